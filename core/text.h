// Bounded texts: every text of the suite lives in a buffer of fixed room, as the DOS
// programs it sits beside do. Text<Room> owns such a buffer (Room counts the
// terminating zero); TextSink is a writable window onto one, so that a function can
// fill a text of any room. Every append is cut at the room left, so an overflow cannot
// happen, and a cut is always visible in the code that asks for it.
#pragma once

#include <cstddef>
#include <string_view>

namespace tav {

/// Length of the zero-terminated text at `chars`, looking at no more than `max` bytes:
/// a field without its terminator ends at its width.
constexpr std::size_t bounded_length(const char* chars, std::size_t max) {
  std::size_t length = 0;
  while (length < max && chars[length] != '\0') {
    ++length;
  }
  return length;
}

/// The ASCII letter `c` in upper case; every other byte as it is (CP437 letters above
/// 127 have no case mapping here, as in the BBS host's own name matching).
constexpr char ascii_upper(char c) {
  return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

/// True when `a` and `b` are equal, ignoring the case of ASCII letters.
constexpr bool equals_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ascii_upper(a[i]) != ascii_upper(b[i])) {
      return false;
    }
  }
  return true;
}

/// A writable window onto a fixed text buffer owned by somebody else.
/// The buffer always holds a terminated text of at most `capacity()` characters.
class TextSink {
 public:
  TextSink(char* chars, std::size_t capacity, std::size_t& length)
      : chars_(chars), capacity_(capacity), length_(length) {}

  std::size_t size() const { return length_; }
  std::size_t capacity() const { return capacity_; }
  bool full() const { return length_ == capacity_; }
  std::string_view view() const { return {chars_, length_}; }

  void clear() { cut_to(0); }

  /// Shortens the text to at most `length` characters.
  void cut_to(std::size_t length) {
    if (length < length_) {
      length_ = length;
      chars_[length_] = '\0';
    }
  }

  /// Appends `c`; returns false (and changes nothing) when the text is full.
  bool push_back(char c) {
    if (full()) {
      return false;
    }
    chars_[length_++] = c;
    chars_[length_] = '\0';
    return true;
  }

  /// Appends as much of `text` as fits.
  void append(std::string_view text) {
    for (char c : text) {
      if (!push_back(c)) {
        return;
      }
    }
  }

  /// Replaces the text by as much of `text` as fits. `text` may be a part of this very
  /// text (say, its view shortened): the copy runs front to back, and such a part never
  /// starts before the buffer does, so no character is overwritten before it is read.
  void assign(std::string_view text) {
    const std::size_t length = text.size() < capacity_ ? text.size() : capacity_;
    for (std::size_t i = 0; i < length; ++i) {
      chars_[i] = text[i];
    }
    length_ = length;
    chars_[length_] = '\0';
  }

  /// Appends blanks until the text is `length` characters long (or full).
  void pad_to(std::size_t length) {
    while (length_ < length && push_back(' ')) {
    }
  }

 private:
  char* chars_;
  std::size_t capacity_;
  std::size_t& length_;
};

/// A text with room for `Room` bytes: at most Room - 1 characters and the terminator.
template <std::size_t Room>
class Text {
  static_assert(Room >= 1, "a text needs room for its terminator");

 public:
  static constexpr std::size_t capacity = Room - 1;

  Text() = default;
  Text(std::string_view text) { assign(text); }  // NOLINT: implicit, like a C string copy

  Text(const Text& other) { assign(other.view()); }
  Text& operator=(const Text& other) {
    assign(other.view());
    return *this;
  }

  TextSink sink() { return TextSink(chars_, capacity, length_); }

  std::size_t size() const { return length_; }
  bool empty() const { return length_ == 0; }
  std::string_view view() const { return {chars_, length_}; }
  const char* c_str() const { return chars_; }
  char operator[](std::size_t i) const { return chars_[i]; }

  void clear() { sink().clear(); }
  void assign(std::string_view text) { sink().assign(text); }
  void append(std::string_view text) { sink().append(text); }
  bool push_back(char c) { return sink().push_back(c); }
  void cut_to(std::size_t length) { sink().cut_to(length); }
  void pad_to(std::size_t length) { sink().pad_to(length); }

  friend bool operator==(const Text& a, const Text& b) { return a.view() == b.view(); }

 private:
  std::size_t length_ = 0;
  char chars_[Room] = {};
};

}  // namespace tav

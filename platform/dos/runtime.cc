// The few run-time functions a freestanding build still calls: the memory functions
// the compiler emits for copies and clears, and the C++ ABI hooks for pure virtual
// calls, deleting destructors and global destructors. A DOS program of the suite has
// no heap and never ends through its static destructors, so these stay minimal.
#include <cstddef>

namespace {

/// Ends the program after a fault in it, with ERRORLEVEL 255: there is no way on.
[[noreturn]] void end_on_fault() {
  asm volatile("int $0x21" : : "a"(0x4cff));
  __builtin_unreachable();
}

}  // namespace

extern "C" {

void* memcpy(void* destination, const void* source, std::size_t count) {
  auto* to = static_cast<unsigned char*>(destination);
  const auto* from = static_cast<const unsigned char*>(source);
  while (count-- != 0) {
    *to++ = *from++;
  }
  return destination;
}

void* memmove(void* destination, const void* source, std::size_t count) {
  auto* to = static_cast<unsigned char*>(destination);
  const auto* from = static_cast<const unsigned char*>(source);
  if (to < from) {
    while (count-- != 0) {
      *to++ = *from++;
    }
  } else {
    while (count != 0) {
      --count;
      to[count] = from[count];
    }
  }
  return destination;
}

void* memset(void* destination, int value, std::size_t count) {
  auto* to = static_cast<unsigned char*>(destination);
  while (count-- != 0) {
    *to++ = static_cast<unsigned char>(value);
  }
  return destination;
}

int memcmp(const void* a, const void* b, std::size_t count) {
  const auto* left = static_cast<const unsigned char*>(a);
  const auto* right = static_cast<const unsigned char*>(b);
  for (; count != 0; --count, ++left, ++right) {
    if (*left != *right) {
      return *left < *right ? -1 : 1;
    }
  }
  return 0;
}

void* memchr(const void* source, int value, std::size_t count) {
  const auto* bytes = static_cast<const unsigned char*>(source);
  for (; count != 0; --count, ++bytes) {
    if (*bytes == static_cast<unsigned char>(value)) {
      return const_cast<unsigned char*>(bytes);
    }
  }
  return nullptr;
}

std::size_t strlen(const char* text) {
  std::size_t length = 0;
  while (text[length] != '\0') {
    ++length;
  }
  return length;
}

/// A pure virtual function was called: a fault in the program.
void __cxa_pure_virtual() {
  end_on_fault();
}

/// Global destructors never run: the program ends through DOS straight from its main.
int __cxa_atexit(void (*)(void*), void*, void*) {
  return 0;
}
void* __dso_handle = nullptr;
}

// Deleting destructors of classes with virtual destructors refer to these; nothing is
// ever allocated, so nothing is ever freed.
void operator delete(void*) noexcept {}
void operator delete(void*, std::size_t) noexcept {}

// The library's checked accessors (std::string_view::substr with a start past the end)
// call this where a hosted build would throw; here it is a fault.
namespace std {
[[noreturn]] void __throw_out_of_range_fmt(const char*, ...) {
  end_on_fault();
}
}  // namespace std

/*
 * Rewrites UTF-8 text byte by byte for chat services. Both escapers take the output of break_links
 * and look only for ASCII characters, which never match a byte inside a longer UTF-8 sequence. The
 * cut and the count share one test for where a code point begins.
 */
#include "web/notify/chat_text.h"

namespace tav::notify {
namespace {

constexpr std::string_view kZeroWidthSpace = "\u200B";
constexpr std::string_view kEllipsis = "\u2026";

bool starts_code_point(char byte) {
  return (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
}

bool is_word_or_slash(char c) {
  // A byte of 0x80 or more counts as a letter, so a dot before "ö" is broken too; so is one before
  // a zero-width space, and a second pass would add another.
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '/' ||
         static_cast<unsigned char>(c) >= 0x80;
}

}  // namespace

std::string break_links(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    out += text[i];
    if ((text[i] == '.' || text[i] == ':') && i + 1 < text.size() &&
        is_word_or_slash(text[i + 1])) {
      out += kZeroWidthSpace;
    }
  }
  return out;
}

std::string discord_plain(std::string_view text) {
  constexpr std::string_view kMarked = "\\*_~`|><#-[]()@:!";
  std::string out;
  for (const char c : break_links(text)) {
    if (kMarked.find(c) != std::string_view::npos) {
      out += '\\';
    }
    out += c;
  }
  return out;
}

std::string slack_plain(std::string_view text) {
  std::string out;
  for (const char c : break_links(text)) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::size_t code_points(std::string_view text) {
  std::size_t count = 0;
  for (const char c : text) {
    count += starts_code_point(c) ? 1 : 0;
  }
  return count;
}

std::string cut_code_points(std::string_view text, std::size_t most) {
  if (code_points(text) <= most || most == 0) {
    return most == 0 ? std::string() : std::string(text);
  }
  std::size_t kept = 0;
  std::size_t end = 0;
  for (; end < text.size(); ++end) {
    // With four "ö" and `most` 3, the loop stops at byte 4, where the third begins: two are kept
    // and the ellipsis is the third.
    if (starts_code_point(text[end]) && ++kept == most) {
      break;  // the room of the last code point goes to the ellipsis
    }
  }
  return std::string(text.substr(0, end)) + std::string(kEllipsis);
}

}  // namespace tav::notify

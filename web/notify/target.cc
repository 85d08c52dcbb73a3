/*
 * Decides which notices a target wants, by kind and by glob patterns on the name and activity.
 * EventChoice::wants takes the texts from a NoticeTexts, which converts each one on first use and
 * keeps it for later patterns and targets.
 */
#include "web/notify/target.h"

#include "outside/board_snapshot.h"

namespace tav::notify {
namespace {

// Changes ASCII letters only, whatever the locale, so the bytes of longer UTF-8 characters stay as
// they are.
char lower(char c) {
  return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

}  // namespace

std::string_view kind_name(TargetKind kind) {
  switch (kind) {
    case TargetKind::discord:
      return "discord";
    case TargetKind::slack:
      return "slack";
    case TargetKind::ntfy:
      return "ntfy";
    case TargetKind::json:
      return "json";
    case TargetKind::exec:
      break;
  }
  return "exec";
}

bool matches_pattern(std::string_view pattern, std::string_view text) {
  // The usual glob walk: on a mismatch, the last `*` takes one more character.
  std::size_t p = 0;
  std::size_t t = 0;
  // npos means no star met yet, so a mismatch is final.
  std::size_t star = std::string_view::npos;
  std::size_t star_text = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      star_text = t;
    } else if (p < pattern.size() && (pattern[p] == '?' || lower(pattern[p]) == lower(text[t]))) {
      if (pattern[p] == '?') {
        // one character: a whole UTF-8 sequence
        while (t + 1 < text.size() && (static_cast<unsigned char>(text[t + 1]) & 0xC0) == 0x80) {
          ++t;
        }
      }
      ++p;
      ++t;
    } else if (star != std::string_view::npos) {
      // For "a*bc" and "abxbc", the star first takes nothing and "bc" fails at x; it then grows to
      // "bx", and the last "bc" matches.
      p = star + 1;
      t = ++star_text;
    } else {
      return false;
    }
  }
  // Stars left over match nothing, so "ab*" fits "ab".
  while (p < pattern.size() && pattern[p] == '*') {
    ++p;
  }
  return p == pattern.size();
}

const std::string& NoticeTexts::name() {
  if (!name_) {
    name_ = utf8_of_cp437(notice_.name);
  }
  return *name_;
}

const std::string& NoticeTexts::activity() {
  if (!activity_) {
    activity_ = utf8_of_cp437(notice_.activity);
  }
  return *activity_;
}

bool EventChoice::wants(const Notice& notice, NoticeTexts& texts) const {
  switch (notice.kind) {
    case NoticeKind::test:
      return true;
    case NoticeKind::log_off:
      // Patterns are not tried for a log-off.
      return off;
    case NoticeKind::log_on:
      // With on unset, a log-on can still be wanted through a pattern.
      if (on) {
        return true;
      }
      break;
    case NoticeKind::activity:
      break;
  }
  for (const std::string& pattern : patterns) {
    // The bare star is tested first, which spares converting the texts.
    if (pattern == "*" || matches_pattern(pattern, texts.name()) ||
        matches_pattern(pattern, texts.activity())) {
      return true;
    }
  }
  return false;
}

}  // namespace tav::notify

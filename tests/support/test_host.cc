/*
 * Plays scripted keys, actions and news against a clock that moves only in advance_to, and keeps
 * what is drawn in a grid of cells. Script entries stay in their lists and are marked once used. A
 * due local key goes to the installed handler first; if that leaves it, it loses its local mark
 * and is read like a remote key. Text is drawn at the cursor and in the colour set by earlier
 * calls, and each write is stamped with the virtual time.
 */
#include "tests/support/test_host.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "core/config_file.h"

namespace tav {
namespace {

std::string upper(std::string text) {
  for (char& c : text) {
    c = char(std::toupper(static_cast<unsigned char>(c)));
  }
  return text;
}

bool on_screen(int column, int row) {
  return column >= 1 && column <= TestHost::kColumns && row >= 1 && row <= TestHost::kRows;
}

}  // namespace

TestHost::TestHost() : cells_(kColumns * kRows) {
  values_.system_dir.assign("./");
  values_.config_dir.assign("./");
}

void TestHost::key_at(std::uint32_t at_ms, std::uint16_t code) {
  script_.push_back({at_ms, code, false});
}

void TestHost::keys_at(std::uint32_t at_ms, const std::string& text) {
  for (char c : text) {
    // The cast keeps a byte above 7Fh a single-byte code: E4h stays 00E4h, where a signed char
    // would widen to FFE4h.
    key_at(at_ms, static_cast<unsigned char>(c));
  }
}

void TestHost::local_key_at(std::uint32_t at_ms, std::uint16_t code) {
  script_.push_back({at_ms, code, true});
  if (local_key_handler() != nullptr) {
    offer_due_local_keys();  // a key pressed now reaches the hook now, as an interrupt would
  }
}

void TestHost::run_at(std::uint32_t at_ms, std::function<void()> action) {
  actions_.push_back({at_ms, std::move(action)});
}

void TestHost::news_at(std::uint32_t at_ms, bool writing, News::Settle settle) {
  news_.push_back({at_ms, writing, settle, false});
}

void TestHost::watch_lost_at(std::uint32_t at_ms) {
  news_.push_back({at_ms, false, News::Settle::quiet, true});
}

// News found due while the watch is not set is marked taken too, so it is dropped and not kept for
// set_up_again. A loss is itself reported, then clears `watching_`, so due entries after it in the
// list are dropped as well.
ChangeWatch::News TestHost::take_news() {
  News taken;
  for (ScriptedNews& news : news_) {
    if (!news.taken && news.at_ms <= now_ms_) {
      news.taken = true;
      if (watching_) {
        taken.add(news.settle);
        taken.writing = news.writing;
        watching_ = !news.lost;
      }
    }
  }
  return taken;
}

void TestHost::set_config(const std::string& key, const std::string& value) {
  config_[upper(key)] = value;
}

void TestHost::set_start_time(int hours, int minutes, int seconds) {
  start_seconds_ = hours * 3600 + minutes * 60 + seconds;
}

// The day wraps at midnight: a start of 23:59:59 and 2000 ms on the clock give 86401 s, which
// reads as 00:00:01.
LocalTime TestHost::local_time() {
  const int seconds = int((start_seconds_ + now_ms_ / 1000) % (24 * 3600));
  return {seconds / 3600, seconds / 60 % 60, seconds % 60};
}

// Cells are stored row by row: column 3 of row 2 is index 82. A place off the screen reads as a
// blank with no writes, so text_at may run past an edge.
const TestHost::Cell& TestHost::cell(int column, int row) const {
  static const Cell off_screen;
  if (!on_screen(column, row)) {
    return off_screen;
  }
  return cells_[(row - 1) * kColumns + (column - 1)];
}

std::string TestHost::text_at(int column, int row, int length) const {
  std::string text;
  for (int i = 0; i < length; ++i) {
    text += cell(column + i, row).character;
  }
  return text;
}

std::string TestHost::row_text(int row) const {
  std::string text = text_at(1, row, kColumns);
  // In an all-blank row the search gives npos, and npos + 1 is 0, so the whole text is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::vector<std::uint8_t> TestHost::attributes_at(int column, int row, int length) const {
  std::vector<std::uint8_t> attributes;
  for (int i = 0; i < length; ++i) {
    attributes.push_back(cell(column + i, row).attribute);
  }
  return attributes;
}

std::vector<std::uint8_t> TestHost::attribute_history(int column, int row) const {
  std::vector<std::uint8_t> history;
  for (const CellWrite& write : cell(column, row).writes) {
    history.push_back(write.attribute);
  }
  return history;
}

void TestHost::clear_write_logs() {
  for (Cell& c : cells_) {
    c.writes.clear();
  }
}

int TestHost::writes_since(std::uint32_t since_ms) const {
  int count = 0;
  for (const Cell& c : cells_) {
    count += int(std::count_if(c.writes.begin(), c.writes.end(),
                               [&](const CellWrite& w) { return w.at_ms > since_ms; }));
  }
  return count;
}

void TestHost::host_goto(int column, int row) {
  cursor_column_ = column;
  cursor_row_ = row;
}

void TestHost::host_colour(std::uint8_t attribute) {
  attribute_ = attribute;
}

void TestHost::show_text(std::string_view text) {
  for (char c : text) {
    if (on_screen(cursor_column_, cursor_row_)) {
      Cell& target = cells_[(cursor_row_ - 1) * kColumns + (cursor_column_ - 1)];
      target.character = c;
      target.attribute = attribute_;
      target.writes.push_back({c, attribute_, now_ms_});
    }
    ++cursor_column_;  // clipped at the right edge, never wrapped
  }
}

void TestHost::offer_due_local_keys() {
  for (ScriptedAction& scripted : actions_) {
    if (!scripted.done && scripted.at_ms <= now_ms_) {
      // Marked before the call, so an action that moves the clock on does not start itself again.
      scripted.done = true;
      scripted.action();
    }
  }
  for (ScriptedKey& key : script_) {
    if (key.done || !key.local || key.at_ms > now_ms_) {
      continue;
    }
    if (local_key_handler() != nullptr && local_key_handler()->handle_key(key.code) == 1) {
      key.done = true;
    } else {
      key.local = false;  // the host handles it: it arrives as a key like any other
    }
  }
}

// Keys are read in the order they were scripted, not by time: one due later holds back those added
// after it. A local key is passed over until the handler has left it.
TestHost::ScriptedKey* TestHost::next_readable_key() {
  for (ScriptedKey& key : script_) {
    if (!key.done && !key.local) {
      return &key;
    }
  }
  return nullptr;
}

// `at_ms` must not lie before the present. From 0 to 100 with a local key at 40 and an action at
// 70, the clock stops at 40, 70 and 100, and what is due runs at each stop.
void TestHost::advance_to(std::uint32_t at_ms) {
  // Local keys and actions due on the way come at their own time, in order.
  for (;;) {
    std::uint32_t next_local = at_ms;
    for (const ScriptedKey& key : script_) {
      if (!key.done && key.local && key.at_ms > now_ms_ && key.at_ms < next_local) {
        next_local = key.at_ms;
      }
    }
    for (const ScriptedAction& scripted : actions_) {
      if (!scripted.done && scripted.at_ms > now_ms_ && scripted.at_ms < next_local) {
        next_local = scripted.at_ms;
      }
    }
    now_ms_ = next_local;
    offer_due_local_keys();
    if (next_local == at_ms) {
      return;
    }
  }
}

std::uint16_t TestHost::host_poll_key() {
  offer_due_local_keys();
  if (now_ms_ >= kTimeLimitMs) {
    ran_out_ = true;
    return 27;
  }
  ScriptedKey* key = next_readable_key();
  if (key == nullptr || key->at_ms > now_ms_) {
    return 0;
  }
  key->done = true;
  return key->code;
}

std::uint16_t TestHost::host_get_key() {
  offer_due_local_keys();
  ScriptedKey* key = next_readable_key();
  if (key == nullptr) {
    ran_out_ = true;  // a real host would wait for ever
    return 0;
  }
  if (key->at_ms > now_ms_) {
    advance_to(key->at_ms);
  }
  key->done = true;
  return key->code;
}

void TestHost::host_pause(std::uint32_t milliseconds) {
  advance_to(now_ms_ + milliseconds);
}

// The wait counts from the end of the previous one, so time paused in between is part of it: if
// that ended at 1000 and it is now 1030, a wait of 100 runs to 1100 and returns 100. A key at 1050
// ends it there and it returns 50. At 1200 no time passes and it still returns 100.
std::uint32_t TestHost::host_wait_key(std::uint32_t milliseconds) {
  ++waits_;
  const std::uint32_t since = last_wait_end_ms_.value_or(now_ms_);
  std::uint32_t until = std::max(now_ms_, since + milliseconds);
  // A key already due but unread brings `until` back to the present, so no wait passes time until
  // it is read.
  for (const ScriptedKey& key : script_) {
    if (!key.done && key.at_ms < until) {
      until = std::max(key.at_ms, now_ms_);
    }
  }
  for (const ScriptedNews& news : news_) {
    if (wake_on_news_ && watching_ && !news.taken && news.at_ms < until) {
      until = std::max(news.at_ms, now_ms_);
    }
  }
  advance_to(until);
  last_wait_end_ms_ = now_ms_;
  return std::min(now_ms_ - since, milliseconds);
}

void TestHost::host_config_entries(const char* file, ConfigEntries& entries) {
  if (std::find(config_files_asked_.begin(), config_files_asked_.end(), file) ==
      config_files_asked_.end()) {
    config_files_asked_.push_back(file);
  }
  if (config_files_ != nullptr) {
    read_config_entries(*config_files_, file, entries);
    return;
  }
  for (const auto& [key, value] : config_) {
    std::size_t max_length = 0;
    // `wants` must run first, as it fills in the length the value is cut to. Entries come sorted
    // by upper-case key, not in the order they were set, and a false from `take` ends them.
    if (entries.wants(key, max_length) &&
        !entries.take(std::string_view(value).substr(0, max_length))) {
      return;
    }
  }
}

void TestHost::host_announce(int /*kind*/, const char* /*text*/) {
  announced_ = true;
}

}  // namespace tav

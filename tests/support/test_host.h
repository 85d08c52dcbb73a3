// A host for tests: a virtual 80x25 screen of character and attribute cells, a
// virtual clock in milliseconds that only host_pause, host_wait_key and a waiting
// host_get_key move on, a script of keys that arrive at virtual times, local keys
// offered to the installed kind-6 handler first, configuration values from a table
// or from real files, and a change watch whose news arrives at scripted times. Like a fake disk
// that keeps public logs, it records every write to every cell so that tests can see a field flash
// or stay untouched.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/change_watch.h"
#include "core/clock.h"
#include "core/file_service.h"
#include "host/host.h"

namespace tav {

class TestHost : public Host, public Clock, public ChangeWatch {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;

  /// One character written to a cell, in the attribute it had, at a virtual time.
  struct CellWrite {
    char character;
    std::uint8_t attribute;
    std::uint32_t at_ms;
  };
  struct Cell {
    char character = ' ';
    std::uint8_t attribute = 7;
    std::vector<CellWrite> writes;  ///< every write, oldest first
  };

  TestHost();

  HostValues& mutable_values() { return values_; }
  const HostValues& values() const override { return values_; }

  // --- Script --------------------------------------------------------------------
  /// A key that arrives through host_poll_key at `at_ms` (a remote terminal's byte).
  void key_at(std::uint32_t at_ms, std::uint16_t code);
  /// Each byte of `text` arriving at `at_ms`, in order.
  void keys_at(std::uint32_t at_ms, const std::string& text);
  /// A local key pressed at `at_ms`: offered to the kind-6 handler when its time comes
  /// (at once when that is now and a handler is installed);
  /// only a key the handler leaves reaches host_poll_key.
  void local_key_at(std::uint32_t at_ms, std::uint16_t code);
  /// Runs `action` (say, a file written by another program) once virtual time
  /// reaches `at_ms`.
  void run_at(std::uint32_t at_ms, std::function<void()> action);
  /// Ten virtual minutes, after which every poll reads Esc, so that a run always ends.
  static constexpr std::uint32_t kTimeLimitMs = 600000;
  /// True once the time limit was needed, or host_get_key found no key left to wait for.
  bool ran_out() const { return ran_out_; }

  // --- Change watch --------------------------------------------------------------
  /// News of a change arriving at `at_ms`; `writing`: a writer's replacement is then
  /// under way; `settle`: what the change needs before it is shown. Only news that
  /// arrives while the watch is set is taken.
  void news_at(std::uint32_t at_ms, bool writing = false,
               News::Settle settle = News::Settle::quiet);
  /// The watch is lost at `at_ms` (the directory renamed): news of that, then none
  /// until set_up_again.
  void watch_lost_at(std::uint32_t at_ms);
  /// The waits host_wait_key made so far.
  int waits() const { return waits_; }
  /// False until the first set_up_again, and after a loss until the next.
  bool watching() const override { return watching_; }
  void set_up_again() override { watching_ = true; }
  void wake_on_news(bool wake) override { wake_on_news_ = wake; }
  News take_news() override;
  std::intptr_t news_handle() const override { return kNoNewsHandle; }

  // --- Configuration -------------------------------------------------------------
  /// Gives the entries of this table (keys ignoring case) for any file.
  void set_config(const std::string& key, const std::string& value);
  /// Gives the entries of the real file it is asked about instead.
  void read_config_files(FileService& files) { config_files_ = &files; }
  /// The file names host_config_entries was asked about, one per distinct name.
  const std::vector<std::string>& config_files_asked() const { return config_files_asked_; }

  // --- Clock ---------------------------------------------------------------------
  void set_start_time(int hours, int minutes, int seconds);
  std::uint32_t now_ms() const { return now_ms_; }
  LocalTime local_time() override;

  // --- Screen --------------------------------------------------------------------
  /// The cell at `column`, `row`, both from 1.
  const Cell& cell(int column, int row) const;
  /// `length` characters of row `row` from `column` on.
  std::string text_at(int column, int row, int length) const;
  /// The whole row, trailing blanks removed.
  std::string row_text(int row) const;
  /// The attributes of `length` cells from `column`, `row` on.
  std::vector<std::uint8_t> attributes_at(int column, int row, int length) const;
  /// The attributes the cell was written in, oldest first.
  std::vector<std::uint8_t> attribute_history(int column, int row) const;
  /// Forgets every cell's writes (the screen content stays).
  void clear_write_logs();
  /// Writes to cells made after `since_ms`, over the whole screen.
  int writes_since(std::uint32_t since_ms) const;
  bool announced() const { return announced_; }

  // --- Host ----------------------------------------------------------------------
  void host_goto(int column, int row) override;
  void host_colour(std::uint8_t attribute) override;
  std::uint16_t host_poll_key() override;
  std::uint16_t host_get_key() override;
  void host_pause(std::uint32_t milliseconds) override;
  /// Moves the clock on to the time the next key arrives (a local one too: the hook
  /// may take it), news arrives while the watch is asked to wake it, or to
  /// `milliseconds` after the previous wait ended, whichever comes first, as a host
  /// that sleeps until a key arrives would.
  std::uint32_t host_wait_key(std::uint32_t milliseconds) override;
  void host_config_entries(const char* file, ConfigEntries& entries) override;
  void host_announce(int kind, const char* text) override;

 protected:
  void show_text(std::string_view text) override;

 private:
  struct ScriptedKey {
    std::uint32_t at_ms;
    std::uint16_t code;
    bool local;
    bool done = false;
  };
  struct ScriptedNews {
    std::uint32_t at_ms;
    bool writing;
    News::Settle settle;
    bool lost;
    bool taken = false;
  };
  struct ScriptedAction {
    std::uint32_t at_ms;
    std::function<void()> action;
    bool done = false;
  };
  /// Offers the local keys due by now to the handler, in order, and runs the actions
  /// due by now.
  void offer_due_local_keys();
  /// The first remote (or left local) key not yet read; null when none.
  ScriptedKey* next_readable_key();
  void advance_to(std::uint32_t at_ms);

  HostValues values_;
  std::vector<Cell> cells_;
  int cursor_column_ = 1;
  int cursor_row_ = 1;
  std::uint8_t attribute_ = 7;
  std::uint32_t now_ms_ = 0;
  int start_seconds_ = 12 * 3600;
  std::vector<ScriptedKey> script_;
  std::vector<ScriptedAction> actions_;
  std::vector<ScriptedNews> news_;
  bool watching_ = false;
  bool wake_on_news_ = false;
  int waits_ = 0;
  std::optional<std::uint32_t> last_wait_end_ms_;
  bool ran_out_ = false;
  bool announced_ = false;
  std::map<std::string, std::string> config_;
  FileService* config_files_ = nullptr;
  std::vector<std::string> config_files_asked_;
};

}  // namespace tav

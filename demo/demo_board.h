// The demo board that tavsim plays: its shape (how many nodes, which one is faked, who
// is disguised), the cast of callers and what they do, the log lines a node writes,
// and the tavlix.ini that shows off the monitor's layout, colours, disguise, scrolling
// and log-derived activities. Texts are code page 437 bytes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tav::demo {

/// Nodes of the board; more than the monitor's display lines, so it scrolls.
inline constexpr int kNodeCount = 12;
/// Display lines of the monitor's screen.
inline constexpr int kVisibleLines = 8;
/// The free node that always shows the fake user.
inline constexpr int kFakeNode = 4;
/// Bytes at the end of a node log that the monitor scans.
inline constexpr int kLogTail = 600;

/// The name the board's on-line list holds for the disguised caller, and what the
/// monitor shows instead.
inline constexpr std::string_view kHiddenCaller = "Heinz Kr\x84mer";
inline constexpr std::string_view kHiddenShownName = "Guest";
inline constexpr std::string_view kHiddenShownActivity = "Browsing the file areas";
/// What a free node is called; its activity then comes from its log.
inline constexpr std::string_view kNobodyName = "No User OnLine";

inline constexpr std::string_view kFakeName = "The Sysop's Cat";

/// Everybody who calls the board, the disguised caller among them.
const std::vector<std::string_view>& callers();
/// What a caller on line may be doing.
const std::vector<std::string_view>& caller_activities();
/// What the fake user is doing.
const std::vector<std::string_view>& fake_activities();
/// The events a free node runs, as its log reports them.
const std::vector<std::string_view>& events();
/// Connection reports of the modem, as they follow CONNECT in a node's log.
const std::vector<std::string_view>& connect_speeds();

/// The log keywords the monitor looks for and the activity each one gives.
struct LogKeyword {
  std::string_view key;
  std::string_view message;
};
const std::vector<LogKeyword>& log_keywords();

/// Node `node`'s log file name in the board directory ("NODE3.LOG").
std::string log_file_name(int node);

/// The board's tavlix.ini (CR LF lines) for the board directory `board_dir` (ending
/// in "/"): the log paths in it are absolute, so the monitor finds them from anywhere.
std::string monitor_config(const std::string& board_dir);

}  // namespace tav::demo

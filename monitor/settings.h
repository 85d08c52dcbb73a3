// The monitor's settings, read once at start from tavlix.ini in the host's
// config_dir. Each field carries the name of its key in the file; a missing key or
// file leaves the default. Numbers are signed decimals held in 16 bits (DELAY and
// LOGSIZE widened to 32), colours are PC text attributes.
#pragma once

#include <array>
#include <cstdint>

#include "core/config_lookup.h"
#include "core/text.h"
#include "host/host.h"
#include "monitor/field_length.h"
#include "monitor/node_status.h"

namespace tav {

/// Display lines the per-line tables hold: a full text screen. A larger VISIBLE is
/// clamped to it.
inline constexpr int kMaxDisplayLines = 25;
/// Nodes the LOGFILE table holds; LOGFILE<n> beyond it is not read.
inline constexpr int kMaxLogNodes = 32;
/// Keyword and message pairs for the log-derived activity.
inline constexpr int kMaxLogKeys = 20;

/// Where and how one display line is drawn.
struct LineLayout {
  std::int16_t NODEX = 1;
  std::int16_t NODEY = 1;
  std::uint8_t NODECOLOR = 15;
  std::int16_t NAMEX = 5;
  std::int16_t NAMEY = 1;
  std::uint8_t NAMECOLOR = 15;
  std::int16_t NAMELENGTH = -1;  ///< see monitor/field_length.h
  std::int16_t ACTIX = 40;
  std::int16_t ACTIY = 1;
  std::uint8_t ACTICOLOR = 15;
  std::int16_t ACTILENGTH = -1;  ///< see monitor/field_length.h
};

struct MonitorSettings {
  /// Nodes in the scrolling range, 1 to LINES; 32 bits, as the host's node count
  /// (its default, like VISIBLE's) goes up to 65,535.
  std::int32_t LINES = 1;
  std::int32_t VISIBLE = 1;   ///< display lines, 1 to VISIBLE (at most kMaxDisplayLines)
  std::int32_t DELAY = 2000;  ///< loop passes between refreshes
  std::int16_t TIMEX = 1;
  std::int16_t TIMEY = 1;
  std::uint8_t TIMECOLOR = 7;
  Text<40> HIDEUSER;      ///< user to disguise; empty disables
  Text<40> HIDENAME;      ///< shown instead of HIDEUSER
  NodeActivity HIDEACTI;  ///< activity shown for the disguised user
  Text<80> LOGNAME;       ///< user whose activity comes from the node's log file
  std::array<Text<256>, kMaxLogNodes> LOGFILE;  ///< LOGFILE[n - 1]: node n's log
  std::int32_t LOGSIZE = 1000;                  ///< bytes at the end of a log that are scanned
  NodeActivity LOGDEFAULT;                      ///< activity when no keyword matches
  std::array<Text<80>, kMaxLogKeys> LOGKEY;
  std::array<NodeActivity, kMaxLogKeys> LOGMSG;
  /// Minutes without a change after which a line counts as stale (a node left on line
  /// by a crash); 0 turns it off. The web page marks such lines; the screen does not.
  std::int16_t STALE = 0;
  /// 0 turns the watch off: the screen and the web then change only at the DELAY
  /// refreshes. Any other value lets a change the platform reports be shown soon
  /// after it happens (where there is no such report, as on DOS, it does nothing).
  std::int16_t WATCH = 1;
  int log_key_count = 0;                            ///< pairs of LOGKEY and LOGMSG read
  std::array<LineLayout, kMaxDisplayLines> layout;  ///< layout[line - 1]
};

/// The settings file's name in the host's config_dir.
inline constexpr std::string_view kSettingsFileName = "tavlix.ini";

/// Replaces `out` by `config_dir` followed by the settings file's name. False when the
/// path does not fit: a cut path could name another file, so nothing is read under
/// it and the defaults stand.
inline bool settings_file_path(PathText& out, std::string_view config_dir) {
  out.assign(config_dir);
  out.append(kSettingsFileName);
  return config_dir.size() + kSettingsFileName.size() <= PathText::capacity;
}

/// Reads tavlix.ini from the host's config_dir into a MonitorSettings.
MonitorSettings read_settings(Host& host);

/// Which display lines' layouts are read: the monitor's VISIBLE ones, or every line
/// the tables hold (for the check, which judges a line's keys whatever VISIBLE says).
enum class LayoutsRead : std::uint8_t { visible, every_line };

/// Reads tavlix.ini from values.config_dir through `config`, for values.node_count
/// nodes: the same settings the host's lookup would give, without a host.
MonitorSettings read_settings(ConfigLookup& config, const HostValues& values,
                              LayoutsRead layouts = LayoutsRead::visible);

}  // namespace tav

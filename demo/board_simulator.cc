/*
 * Plays a bulletin board by writing its files: one on-line list, and an activity file and a log
 * for each node. set_up comes first, since it makes the directory and the starting state; after
 * that each step draws one weighted choice from what the phases of the nodes allow, and play
 * carries it out. The phases and callers in nodes_ are the state behind all of this: the choices,
 * the free callers and the on-line list are worked out from them anew each time. Failures travel
 * up as false, with the reason in error.
 */
#include "demo/board_simulator.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "core/activity_file.h"
#include "core/board_files.h"
#include "core/clock_text.h"
#include "demo/demo_board.h"
#include "host/host.h"
#include "platform/posix/posix_files.h"

namespace tav::demo {
namespace {

/// Marks a directory as the simulator's own: only such a directory (or an empty one)
/// is ever written.
constexpr const char* kMarkerName = "TAVSIM.TXT";
constexpr const char* kMarkerText =
    "This demo board is played by tavsim: every start rewrites its on-line list, logs\r\n"
    "and activity files. TAVLIX.INI is written only when it is missing.\r\n";
constexpr const char* kConfigName = "TAVLIX.INI";

// Serves both as the activity of a node at set-up and as the log line of a node that has become
// free.
constexpr std::string_view kWaiting = "Waiting for a call";
constexpr std::string_view kLoggingOn = "Logging on";
// The number of draws, not of callers reached: a draw that hits the fake node or a node already in
// use is dropped.
constexpr int kCallersAtStart = 6;

/// A node log's line for `text` at `time`, with its DOS line end.
std::string log_line(const LocalTime& time, std::string_view text) {
  return std::string(clock_text(time).view()) + " " + std::string(text) + "\r\n";
}

// Reads errno, so it belongs right after the failed call, before any clean-up that could change
// it.
std::string system_error(const std::string& what) {
  return what + ": " + std::strerror(errno);
}

/// Replaces the file `path` by `content` in one piece.
bool replace_file(FileService& files, const std::string& path, const std::string& content,
                  std::string& error) {
  const FileHandle file = files.begin_replacement(path.c_str());
  if (file == kNoFile) {
    error = system_error("cannot write " + path);
    return false;
  }
  if (!files.write(file, content.data(), int(content.size()))) {
    // The message is built before the replacement is abandoned, because that clean-up may set
    // errno itself.
    error = system_error("cannot write " + path);
    files.abandon_replacement(file);
    return false;
  }
  if (!files.commit_replacement(file)) {
    error = system_error("cannot replace " + path);
    return false;
  }
  return true;
}

}  // namespace

// Touches no file. The seed fixes the whole sequence of std::mt19937, so the same calls in the
// same order draw the same numbers; adding or moving a draw changes everything played after it.
BoardSimulator::BoardSimulator(FileService& files, Pause& pause, Clock& clock,
                               std::string board_dir, std::uint32_t seed)
    : files_(files),
      pause_(pause),
      clock_(clock),
      board_dir_(std::move(board_dir)),
      random_(seed),
      nodes_(kNodeCount) {}

// Accepts a missing directory, which it makes, an empty one, or one that holds the marker file.
// The error_code overloads report failures instead of throwing, and is_empty answers false on an
// error, so a directory that cannot be read is refused like one with foreign files.
bool BoardSimulator::prepare_directory(std::string& error) {
  namespace fs = std::filesystem;
  std::error_code failure;
  const fs::path dir(board_dir_);
  if (!fs::exists(dir, failure)) {
    if (!fs::create_directories(dir, failure)) {
      error = "cannot make " + board_dir_ + ": " + failure.message();
      return false;
    }
  } else if (!fs::is_directory(dir, failure)) {
    error = board_dir_ + " is not a directory";
    return false;
  } else if (posix::find_ignoring_case(board_dir_ + kMarkerName).empty() &&
             !fs::is_empty(dir, failure)) {
    error = board_dir_ + " holds files that tavsim did not make; give an empty or new directory";
    return false;
  }
  // Written on every start and ahead of the other board files, so a set-up broken off later leaves
  // a directory that the next start recognises.
  return replace_file(files_, board_dir_ + kMarkerName, kMarkerText, error);
}

bool BoardSimulator::set_up(std::string& error) {
  if (!prepare_directory(error)) {
    return false;
  }
  // The settings outlive this run and are read from other directories (tavlix
  // --system-dir, tavweb): their log paths name the board from the root.
  if (posix::find_ignoring_case(board_dir_ + kConfigName).empty() &&
      !replace_file(files_, board_dir_ + kConfigName,
                    monitor_config(std::filesystem::absolute(board_dir_).string()), error)) {
    return false;
  }
  // Every node starts free again, to match the logs and activities rewritten below. The random
  // sequence is not restarted.
  nodes_.assign(kNodeCount, Node{});
  for (int node = 1; node <= kNodeCount; ++node) {
    if (!write_history(node, error)) {
      return false;
    }
    // The fake node gets a log like the others, but its activity is written by set_fake_activity
    // at the end.
    if (node != kFakeNode && !set_activity(node, kWaiting, error)) {
      return false;
    }
  }
  // Some callers are on line from the start, so the board looks busy at once.
  for (int caller = 0; caller < kCallersAtStart; ++caller) {
    // pick gives 0 to 11, so the node is 1 to 12.
    const int node = 1 + int(pick(kNodeCount));
    if (node == kFakeNode || nodes_[node - 1].phase != Phase::free) {
      continue;
    }
    // The same three steps, in the same order, that a call goes through when step draws them. play
    // does not look at the weight, so 0 will do.
    if (!play({Action::connect, node, 0}, error) ||
        !play({Action::complete_logon, node, 0}, error) ||
        !play({Action::change_activity, node, 0}, error)) {
      return false;
    }
  }
  // Logons have already written the list, but when every draw above was dropped this is the write
  // that creates it.
  return write_online_list(error) && set_fake_activity(error);
}

// Replaces the node's log with whole lines until it holds at least twice kLogTail, 1200 bytes.
bool BoardSimulator::write_history(int node, std::string& error) {
  // Longer than the tail the monitor scans, whose seek must land inside the file.
  std::string history;
  LocalTime time{6, 0, 0};
  while (history.size() < std::size_t(kLogTail) * 2) {
    history += log_line(time, pick_from(events()));
    // Each event is followed by a waiting line, so the log of a node without a caller ends with
    // the node waiting.
    history += log_line(time, kWaiting);
    time.minutes = (time.minutes + 1 + int(pick(5))) % 60;
  }
  return replace_file(files_, board_dir_ + log_file_name(node), history, error);
}

// Lists what may happen next, each node offering only the actions its phase allows. This is where
// the phase rules are kept: play carries out what it is given without checking it. Weights count
// relative to the sum of the list, so a node with a higher weight moves on sooner.
std::vector<BoardSimulator::Choice> BoardSimulator::choices() const {
  std::size_t busy_callers = 0;
  for (const Node& node : nodes_) {
    // A caller counts as busy from connecting until wait_again clears the name, and so also while
    // hanging up, when the on-line list no longer shows the name.
    busy_callers += node.caller.empty() ? 0 : 1;
  }
  // Connecting is offered only while somebody is free to call; otherwise free_caller would draw
  // from an empty list, a remainder by zero in pick.
  const bool caller_waiting = busy_callers < callers().size();
  std::vector<Choice> list;
  for (int node = 1; node <= kNodeCount; ++node) {
    if (node == kFakeNode) {
      // The only action of this node, so no caller or event ever lands on it. It also keeps the
      // list from being empty.
      list.push_back({Action::change_fake, node, 5});
      continue;
    }
    switch (nodes_[node - 1].phase) {
      case Phase::connecting:
        list.push_back({Action::complete_logon, node, 40});
        break;
      case Phase::hanging_up:
        list.push_back({Action::wait_again, node, 40});
        break;
      case Phase::running_event:
        list.push_back({Action::wait_again, node, 15});
        break;
      case Phase::free:
        if (caller_waiting) {
          list.push_back({Action::connect, node, 15});
        }
        list.push_back({Action::run_event, node, 3});
        break;
      case Phase::on_line:
        list.push_back({Action::change_activity, node, 30});
        list.push_back({Action::log_off, node, 8});
        break;
    }
  }
  return list;
}

bool BoardSimulator::step(std::string& error) {
  const std::vector<Choice> list = choices();
  int total = 0;
  for (const Choice& choice : list) {
    total += choice.weight;
  }
  // Walks the list, taking off each weight passed. With node 1 free and callers waiting, the list
  // starts with connect 15 and run_event 3: a draw of 16 passes the first, leaves 1, and picks the
  // event. The total is at least the fake node's 5, and the draw is below the total, so the loop
  // finds a choice.
  int chosen = int(pick(std::uint32_t(total)));
  for (const Choice& choice : list) {
    if (chosen < choice.weight) {
      return play(choice, error);
    }
    chosen -= choice.weight;
  }
  return true;
}

// The choice must suit the node's present phase. The phase is set before the files are written,
// because write_online_list reads it. The writes are chained, so the first failure skips the rest.
bool BoardSimulator::play(const Choice& choice, std::string& error) {
  Node& node = nodes_[choice.node - 1];
  switch (choice.action) {
    case Action::connect:
      node.phase = Phase::connecting;
      // The name is reserved here, so that no other node can draw this caller, but the on-line
      // list shows it only from complete_logon on.
      node.caller = free_caller();
      return append_log(choice.node, "RING", error) &&
             append_log(choice.node, "CONNECT " + std::string(pick_from(connect_speeds())), error);
    case Action::complete_logon:
      // The activity first: the caller's name never shows beside the last caller's.
      node.phase = Phase::on_line;
      return set_activity(choice.node, kLoggingOn, error) && write_online_list(error) &&
             append_log(choice.node, node.caller + " logged on", error);
    case Action::change_activity:
      return set_activity(choice.node, pick_from(caller_activities()), error);
    case Action::log_off:
      // Leaving on_line takes the name off the list; the caller is kept for the log line below and
      // stays reserved until wait_again.
      node.phase = Phase::hanging_up;
      return write_online_list(error) &&
             append_log(choice.node, node.caller + " logged off", error) &&
             append_log(choice.node, "NO CARRIER", error);
    case Action::run_event:
      node.phase = Phase::running_event;
      return append_log(choice.node, std::string(pick_from(events())), error);
    case Action::wait_again:
      // Ends both a call and an event; after an event the caller is already empty. The activity
      // file is left as it was, which is why complete_logon replaces it before the name appears.
      node.phase = Phase::free;
      node.caller.clear();
      return append_log(choice.node, std::string(kWaiting), error);
    case Action::change_fake:
      return set_fake_activity(error);
  }
  return true;
}

std::string BoardSimulator::free_caller() {
  std::vector<std::string_view> waiting;
  for (std::string_view caller : callers()) {
    bool busy = false;
    for (const Node& node : nodes_) {
      busy = busy || node.caller == caller;
    }
    if (!busy) {
      waiting.push_back(caller);
    }
  }
  return std::string(pick_from(waiting));
}

// Builds the whole list from nodes_, the record of node n at (n - 1) * kOnlineRecordSize. Only
// nodes in on_line get a name; connecting and hanging up look like free ones.
bool BoardSimulator::write_online_list(std::string& error) {
  std::string records(nodes_.size() * kOnlineRecordSize, '\0');
  for (std::size_t i = 0; i < nodes_.size(); ++i) {
    if (nodes_[i].phase == Phase::on_line) {
      // The name and its zero terminator; the rest of the record stays zero.
      const std::string& name = nodes_[i].caller;
      records.replace(i * kOnlineRecordSize,
                      std::min<std::size_t>(name.size(), kOnlineRecordSize - 1), name);
    }
  }
  PathText path;
  if (!online_list_path(path.sink(), board_dir_)) {
    // No system call has failed here, so the message does not use errno.
    error = "board path too long: " + board_dir_;
    return false;
  }
  return replace_file(files_, path.c_str(), records, error);
}

bool BoardSimulator::set_activity(int node, std::string_view activity, std::string& error) {
  PathText path;
  if (!activity_file_path(path.sink(), board_dir_, node)) {
    error = "board path too long: " + board_dir_;
    return false;
  }
  if (write_activity_file(files_, pause_, path.c_str(), activity) != WriteResult::written) {
    error = system_error(std::string("cannot write ") + path.c_str());
    return false;
  }
  return true;
}

// Draws a new activity on each call and writes it together with the fake name, which goes into the
// activity file and not into the on-line list.
bool BoardSimulator::set_fake_activity(std::string& error) {
  PathText path;
  if (!activity_file_path(path.sink(), board_dir_, kFakeNode)) {
    error = "board path too long: " + board_dir_;
    return false;
  }
  if (write_activity_file(files_, pause_, path.c_str(), pick_from(fake_activities()), kFakeName) !=
      WriteResult::written) {
    error = system_error(std::string("cannot write ") + path.c_str());
    return false;
  }
  return true;
}

bool BoardSimulator::append_log(int node, const std::string& text, std::string& error) {
  // One write of a whole line: a reader of the log never sees half of it.
  const std::string line = log_line(clock_.local_time(), text);
  const std::string path = board_dir_ + log_file_name(node);
  // Opened for each line, so no descriptor is held between steps. O_APPEND puts the line at the
  // end of the file as it is at that moment, and O_CREAT makes a missing log.
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) {
    error = system_error("cannot open " + path);
    return false;
  }
  // A short write counts as a failure too. The message is built before the close, which may change
  // errno.
  const bool written = ::write(fd, line.data(), line.size()) == ssize_t(line.size());
  if (!written) {
    error = system_error("cannot append to " + path);
  }
  ::close(fd);
  return written;
}

}  // namespace tav::demo

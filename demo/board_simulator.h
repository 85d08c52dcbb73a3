// tavsim's simulation: it plays the BBS host of the demo board. Callers ring, connect,
// log on at random nodes, change what they do and hang up; free nodes run events and
// wait for calls; one free node keeps a fake user. The on-line list is replaced whole
// at every change, activities go through the same writer the setter and the fake tool
// use, and each node's log grows by whole lines with the keywords the monitor turns
// into activities.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/file_service.h"
#include "core/pause.h"

namespace tav::demo {

class BoardSimulator {
 public:
  /// Plays the board in `board_dir` (ending in "/"); `seed` decides every choice, so
  /// two runs with one seed make the same callers do the same things.
  BoardSimulator(FileService& files, Pause& pause, Clock& clock, std::string board_dir,
                 std::uint32_t seed);

  /// Sets the board up: the directory (made when missing), tavlix.ini (only when
  /// missing, so a user's edits stay), a log with some history for every node, every
  /// node's activity with the fake user on its node, and a few callers on line.
  /// A directory that holds files but was not made by the simulator is refused, so a
  /// real board is never overwritten. False with `error` set when that fails.
  bool set_up(std::string& error);

  /// Plays one event. False with `error` set when a board file could not be written.
  bool step(std::string& error);

 private:
  enum class Phase { free, connecting, on_line, hanging_up, running_event };
  struct Node {
    Phase phase = Phase::free;
    std::string caller;  ///< the caller's name from connecting to hanging up
  };
  enum class Action {
    complete_logon,
    wait_again,
    connect,
    run_event,
    change_activity,
    log_off,
    change_fake
  };
  struct Choice {
    Action action;
    int node;
    int weight;
  };

  bool prepare_directory(std::string& error);
  bool write_history(int node, std::string& error);
  std::vector<Choice> choices() const;
  bool play(const Choice& choice, std::string& error);

  bool write_online_list(std::string& error);
  bool set_activity(int node, std::string_view activity, std::string& error);
  bool set_fake_activity(std::string& error);
  bool append_log(int node, const std::string& text, std::string& error);
  /// A caller who is on no node; connects are chosen only while there is one.
  std::string free_caller();

  std::uint32_t pick(std::uint32_t count) { return random_() % count; }
  template <typename List>
  auto pick_from(const List& list) {
    return list[pick(std::uint32_t(list.size()))];
  }

  FileService& files_;
  Pause& pause_;
  Clock& clock_;
  std::string board_dir_;
  std::mt19937 random_;
  std::vector<Node> nodes_;  ///< nodes_[n - 1] is node n
};

}  // namespace tav::demo

// The calls of a board, told from what the board showed at each refresh: a call
// began, an activity or name changed inside it, it ended; and a free node's activity
// changed (a modem answering is worth keeping). The texts are those shown, so a
// disguised caller is told as disguised. Durations come from a steady clock, so a
// step of the wall clock (NTP, a time-zone change) never makes one negative or huge.
//
// This is the one place that decides what a call is; the record, the notifications
// and the event stream all listen to the events it gives. It knows nothing of how
// the board was read: its input is each refresh's changed nodes as plain texts.
#pragma once

#include <chrono>
#include <ctime>
#include <string>
#include <vector>

namespace tav::history {

/// When a refresh read the board: the wall clock (UTC seconds) for the record, the
/// steady clock for the durations.
struct RefreshMoment {
  std::time_t wall = 0;
  std::chrono::steady_clock::time_point steady;
};

/// What a refresh showed of one node, texts in code page 437.
struct ShownLine {
  int node = 0;
  std::string name;      ///< as shown; "No User OnLine" for a free node
  std::string activity;  ///< as shown
  /// Its files could not be read just now: the texts are not news and change nothing.
  bool unread = false;
  /// False when only the line's staleness changed since the last refresh that read it.
  bool texts_changed = true;
  /// What it showed at that refresh, where the texts changed (a call's end tells the
  /// last texts of the call): the board keeps them, so the events need not.
  std::string before_name{};
  std::string before_activity{};
};

/// For a caller that keeps no board of its own (a test, the demo's made-up day): what
/// each node showed, so that each line given is told with what it showed before.
class ShownBoard {
 public:
  /// `shown` with texts_changed and the texts before filled in.
  ShownLine line(ShownLine shown);

 private:
  struct Texts {
    std::string name;
    std::string activity;
  };
  std::vector<Texts> nodes_;  ///< node n at n - 1; an empty name: not seen yet
};

enum class CallEventKind {
  began,          ///< a caller is on line (name, activity: the first shown)
  changed,        ///< the name or the activity shown changed inside a call
  ended,          ///< the node is free again (name, activity: the last shown)
  free_activity,  ///< a free node shows another activity (name: "No User OnLine")
};

struct CallEvent {
  CallEventKind kind = CallEventKind::began;
  int node = 0;
  std::string name;      ///< the name shown now (ended: the last shown)
  std::string activity;  ///< the activity shown now (ended: the last shown)
  /// When the call began (free_activity: when this activity was shown). False when it
  /// was already so at the first refresh: `start` is then that refresh, not the start.
  bool start_known = true;
  std::time_t start = 0;  ///< wall clock, UTC seconds
  std::time_t at = 0;     ///< wall clock of the refresh that saw this
  /// Steady time from `start` to `at` (ended: the call's duration, at least since its
  /// first sight when the start is not known); 0 for free_activity.
  std::chrono::seconds elapsed{0};
};

/// Turns refreshes into call events; one per board.
class CallEvents {
 public:
  /// The events of the refresh at `moment` whose nodes that changed (all at the first)
  /// showed `changed`, in node order as given; within a node an end comes before what
  /// the free node shows next.
  std::vector<CallEvent> refresh(const std::vector<ShownLine>& changed,
                                 const RefreshMoment& moment);
  /// The same for one changed line at a time, added to `events`: a big board's lines
  /// need not all be copied at once.
  void line(const ShownLine& line, const RefreshMoment& moment, std::vector<CallEvent>& events);

 private:
  /// What a node showed at its last readable refresh, without its texts: a board may
  /// have tens of thousands of nodes, whose texts it keeps already.
  struct Known {
    bool seen = false;
    bool free = false;
    bool start_known = false;
    std::time_t start = 0;
    std::chrono::steady_clock::time_point steady_start;
  };
  /// The events of one node, whose state was `known`.
  void node_events(const ShownLine& line, const RefreshMoment& moment, Known& known,
                   std::vector<CallEvent>& events);

  std::vector<Known> nodes_;  ///< node n at n - 1
};

/// Whether `name` is the one a free node shows.
bool is_free_name(const std::string& name);

}  // namespace tav::history

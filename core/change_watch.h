// News of changes to the board's files, from the platform, so that the monitor can
// refresh soon after a change instead of waiting for its next DELAY refresh. A
// platform that can watch a directory (inotify on Linux, a change notification on
// Windows) implements it; one that cannot (DOS) has none, and the monitor keeps the
// plain DELAY timing. The host's wait for a key is the one wait of the monitor's
// loop: while the watch is asked to wake it, that wait also ends when news arrives.
#pragma once

#include <cstdint>

namespace tav {

class ChangeWatch {
 public:
  virtual ~ChangeWatch() = default;

  /// What was seen since the last take_news.
  struct News {
    /// A watched file changed, or the watch lost track of the board and every file
    /// may have changed.
    bool changed = false;
    /// A writer's replacement of a watched file is under way (its temporary file is
    /// there): a refresh now would catch the board between two writes.
    bool writing = false;
    /// What the changes need before a refresh may show them: the most any of them
    /// needs. A watch that cannot tell one change from another says `quiet` or `pair`.
    enum class Settle : unsigned char {
      /// Each file changed is whole (a writer's temporary renamed onto it, or the
      /// temporary itself), and none is the on-line list: shown at once.
      none,
      /// A file written in place, which may be half written yet: shown once the
      /// board has been quiet for a moment.
      quiet,
      /// The on-line list changed: a caller's activity file may follow it, so the
      /// board is given longer to fall quiet, and the new name is shown with it.
      pair,
    };
    Settle settle = Settle::quiet;

    /// Adds a change that needs `needs`.
    void add(Settle needs) {
      settle = changed && settle > needs ? settle : needs;
      changed = true;
    }
  };

  /// True while the board's system directory is watched: news then comes for every
  /// change made on this machine. False when the watch could not be set up or was lost
  /// (the directory removed, renamed, or more changes than the platform could queue).
  virtual bool watching() const = 0;

  /// Sets up again each watch that could not be set up or was lost, where its
  /// directory is there again. Cheap when every watch is set.
  virtual void set_up_again() = 0;

  /// Whether the host's next waits end when news arrives.
  virtual void wake_on_news(bool wake) = 0;

  /// Takes the news that arrived since the last call. Never waits.
  virtual News take_news() = 0;

  /// What a wait outside the host (an event loop) holds to end when news arrives:
  /// the platform's descriptor that turns readable, or handle that is signalled, as
  /// a number; kNoNewsHandle while nothing is set up. It may change when the watch
  /// is set up again, so a wait asks for it each time.
  virtual std::intptr_t news_handle() const = 0;
  static constexpr std::intptr_t kNoNewsHandle = -1;

  /// For a reader of many nodes (tavweb), which nodes' files changed in the news taken
  /// since the last call: each given to `changed` with `context`, ascending. True, and
  /// none given, when any node's may have or the watch cannot tell (the default).
  virtual bool take_changed_nodes(void (*changed)(void* context, int node), void* context) {
    (void)changed;
    (void)context;
    return true;
  }
  /// True while news comes for every change of every node's files and
  /// take_changed_nodes can tell whose they were, so that nothing need be read until
  /// news comes; false by default.
  virtual bool sees_every_change() const { return false; }
};

}  // namespace tav

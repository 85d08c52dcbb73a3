// The call events from a table of refreshes: each case is the board's changed lines
// at a few moments (wall and steady clock apart, so that a clock step shows) and the
// events each refresh gives, written out as text.
#include "history/call_events.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tav::history {
namespace {

constexpr const char* kFree = "No User OnLine";

// One refresh of the board and what it must give. A node that is not listed counts as unchanged,
// and a fourth value of true in a line marks it unread.
struct Refresh {
  long wall;    ///< wall clock, seconds
  // Counted from the clock's epoch; the events' "for" comes from differences of this, while "from"
  // and "at" come from `wall`.
  long steady;  ///< steady clock, seconds
  std::vector<ShownLine> lines;
  std::vector<std::string> events;
};

// A run of refreshes that share one state: what a later one expects depends on those before it.
struct Case {
  const char* what;
  std::vector<Refresh> refreshes;
};

// Writes an event on one line, so that a failed comparison can be read as it stands. A "?" after
// the start says that it is not known: "began 1 Anna / Reading mail from 1000? at 1000 for 0".
std::string text_of(const CallEvent& event) {
  // Indexed by the enumerator's value, so the order must be that of CallEventKind.
  static const char* const kinds[] = {"began", "changed", "ended", "free"};
  return std::string(kinds[int(event.kind)]) + " " + std::to_string(event.node) + " " + event.name +
         " / " + event.activity + " from " + std::to_string(event.start) +
         (event.start_known ? "" : "?") + " at " + std::to_string(event.at) + " for " +
         std::to_string(event.elapsed.count());
}

// The expected seconds follow the steady clock. Bert begins at steady 20 and is gone at 400, so
// his call ends with 380, and the change of name on the way does not restart it. With the clock
// set back, Emil begins at steady 10 and ends at 60, which gives 50 although the wall clock went
// from 5010 to 1460. In the unread case node 2 is first read at 1020, hence Dirk's "1020?", and
// Anna's call outlives an unread line that carries the free name: it ends at 1040, when the node
// can be read again.
const Case kCases[] = {
    {"the first refresh: who is on line began before it, a free node's activity too",
     {{1000,
       0,
       {{1, "Anna", "Reading mail"}, {2, kFree, "Waiting for call"}},
       {"began 1 Anna / Reading mail from 1000? at 1000 for 0",
        "free 2 No User OnLine / Waiting for call from 1000? at 1000 for 0"}}}},
    {"a whole call: begins, changes activity and name, ends, the node free again",
     {{1000,
       0,
       {{1, kFree, "Waiting for call"}},
       {"free 1 No User OnLine / Waiting for call from 1000? at 1000 for 0"}},
      {1010,
       10,
       {{1, kFree, "Answering"}},
       {"free 1 No User OnLine / Answering from 1010 at 1010 for 0"}},
      {1020,
       20,
       {{1, "Bert", "Logging in"}},
       {"began 1 Bert / Logging in from 1020 at 1020 for 0"}},
      {1080, 80, {{1, "Bert", "Files"}}, {"changed 1 Bert / Files from 1020 at 1080 for 60"}},
      {1100,
       100,
       {{1, "HIDENAME", "HIDEACTI"}},
       {"changed 1 HIDENAME / HIDEACTI from 1020 at 1100 for 80"}},
      {1400,
       400,
       {{1, kFree, "Waiting for call"}},
       {"ended 1 HIDENAME / HIDEACTI from 1020 at 1400 for 380",
        "free 1 No User OnLine / Waiting for call from 1400 at 1400 for 0"}}}},
    {"a caller on line at the first refresh ends with the time since then",
     {{1000, 0, {{3, "Cora", "Chat"}}, {"began 3 Cora / Chat from 1000? at 1000 for 0"}},
      {1300,
       300,
       {{3, kFree, "Waiting for call"}},
       {"ended 3 Cora / Chat from 1000? at 1300 for 300",
        "free 3 No User OnLine / Waiting for call from 1300 at 1300 for 0"}}}},
    {"a node whose files cannot be read changes nothing, at its first sight neither",
     {{1000,
       0,
       {{1, "Anna", "Mail"}, {2, kFree, "", true}},
       {"began 1 Anna / Mail from 1000? at 1000 for 0"}},
      {1010, 10, {{1, "Anna", "Mail", true}}, {}},
      {1020,
       20,
       {{1, "Anna", "Mail"}, {2, "Dirk", "Doors"}},
       {"began 2 Dirk / Doors from 1020? at 1020 for 0"}},
      {1030, 30, {{1, kFree, "", true}}, {}},
      {1040,
       40,
       {{1, kFree, "Idle"}},
       {"ended 1 Anna / Mail from 1000? at 1040 for 40",
        "free 1 No User OnLine / Idle from 1040 at 1040 for 0"}}}},
    {"a line that changed only its staleness gives nothing",
     {{1000, 0, {{1, "Anna", "Mail"}}, {"began 1 Anna / Mail from 1000? at 1000 for 0"}},
      {1600, 600, {{1, "Anna", "Mail"}}, {}}}},
    {"the wall clock an hour back during a call: the duration stays the steady time",
     {{5000, 0, {{1, kFree, "Idle"}}, {"free 1 No User OnLine / Idle from 5000? at 5000 for 0"}},
      {5010, 10, {{1, "Emil", "Mail"}}, {"began 1 Emil / Mail from 5010 at 5010 for 0"}},
      {1420, 20, {{1, "Emil", "Files"}}, {"changed 1 Emil / Files from 5010 at 1420 for 10"}},
      {1460,
       60,
       {{1, kFree, "Idle"}},
       {"ended 1 Emil / Files from 5010 at 1460 for 50",
        "free 1 No User OnLine / Idle from 1460 at 1460 for 0"}}}},
    {"the wall clock an hour forward during a call: the duration stays the steady time",
     {{5000, 0, {{1, kFree, "Idle"}}, {"free 1 No User OnLine / Idle from 5000? at 5000 for 0"}},
      {5010, 10, {{1, "Emil", "Mail"}}, {"began 1 Emil / Mail from 5010 at 5010 for 0"}},
      {8620, 20, {{1, "Emil", "Files"}}, {"changed 1 Emil / Files from 5010 at 8620 for 10"}},
      {8660,
       60,
       {{1, kFree, "Idle"}},
       {"ended 1 Emil / Files from 5010 at 8660 for 50",
        "free 1 No User OnLine / Idle from 8660 at 8660 for 0"}}}},
};

TEST(CallEvents, FromATableOfRefreshes) {
  // The epoch serves as well as any other origin, since the events use differences of steady time.
  const auto origin = std::chrono::steady_clock::time_point();
  for (const Case& test : kCases) {
    SCOPED_TRACE(test.what);
    // Both are made anew for each case: nodes left over from another case would count as seen and
    // turn an unknown start into a known one.
    CallEvents calls;
    ShownBoard board;
    for (const Refresh& refresh : test.refreshes) {
      SCOPED_TRACE("at " + std::to_string(refresh.wall));
      const RefreshMoment moment{std::time_t(refresh.wall),
                                 origin + std::chrono::seconds(refresh.steady)};
      std::vector<std::string> events;
      std::vector<ShownLine> lines;
      for (const ShownLine& line : refresh.lines) {
        // Without this step texts_changed would keep its default of true, and the staleness case
        // would give a "changed" event; an ended call would also lack its last texts.
        lines.push_back(board.line(line));
      }
      for (const CallEvent& event : calls.refresh(lines, moment)) {
        events.push_back(text_of(event));
      }
      // The order counts as well, an end before what the free node shows, and an empty list
      // demands that there be no event. A mismatch does not stop the case, so the later refreshes
      // are still checked.
      EXPECT_EQ(events, refresh.events);
    }
  }
}

}  // namespace
}  // namespace tav::history

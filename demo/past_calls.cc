/*
 * Makes up a day of calls from a seed and feeds it to the history recorder as if a monitor had
 * watched the board. The record is opened and checked for calls first. Then node_day fills one
 * shared list with the lines of each node but kFakeNode, the list is put in order of time, and
 * every line passes through the same CallEvents and ShownBoard into the recorder.
 */
#include "demo/past_calls.h"

#include <algorithm>
#include <random>
#include <tuple>
#include <vector>

#include "demo/demo_board.h"
#include "history/call_events.h"
#include "history/record_queries.h"
#include "history/recorder.h"

namespace tav::demo {
namespace {

constexpr std::time_t kDay = 86400;

/// What one node showed from `at` on.
struct Shown {
  std::time_t at;
  int node;
  std::string name;
  std::string activity;
};

/// The calls of one node over the day before `now`.
void node_day(int node, std::time_t now, std::mt19937& random, std::vector<Shown>& shown,
              long& calls) {
  const auto pick = [&](auto& list) { return list[random() % list.size()]; };
  std::time_t at = now - kDay + std::time_t(random() % 1800);
  shown.push_back({at, node, std::string(kNobodyName), "Waiting for a call"});
  while (true) {
    at += 300 + std::time_t(random() % 7200);  // free for 5 minutes to 2 hours
    const std::time_t length = 240 + std::time_t(random() % 3000);
    // A call that would not end more than 60 seconds before `now` is dropped whole, so the node's
    // last line is always a free one.
    if (at + length + 60 >= now) {
      return;
    }
    const std::string_view caller = pick(callers());
    const bool hidden = caller == kHiddenCaller;
    shown.push_back({at - 20, node, std::string(kNobodyName), "Modem answering"});
    const std::time_t end = at + length;
    const int activities = 2 + int(random() % 5);
    for (int i = 0; i < activities; ++i) {
      // Multiplying before dividing spreads the starts evenly: a call of 1000 seconds with 3
      // activities changes at 0, 333 and 666. The first start is the log-on itself, and the last
      // lies before `end`.
      const std::time_t from = at + length * i / activities;
      shown.push_back({from, node, std::string(hidden ? kHiddenShownName : caller),
                       std::string(hidden ? kHiddenShownActivity : pick(caller_activities()))});
    }
    shown.push_back({end, node, std::string(kNobodyName), "Waiting for a call"});
    at = end;
    ++calls;
  }
}

}  // namespace

bool lay_down_past_calls(const std::string& path, std::uint32_t seed, std::time_t now, long& calls,
                         std::string& error) {
  calls = 0;
  std::vector<std::string> said;
  {
    history::Recorder recorder(path, {}, [&](const std::string& text) { said.push_back(text); });
    if (!recorder.writing() || recorder.paused()) {
      error = said.empty() ? "cannot write the record " + path : said.back();
      return false;
    }
    try {
      if (!history::RecordReader(path).last_calls({}, 1).empty()) {
        error = "the record " + path + " holds calls already: no made-up ones are added";
        return false;
      }
    } catch (const history::DatabaseError& failure) {
      error = "cannot read the record " + path + ": " + failure.what();
      return false;
    }
    // One generator serves the nodes in turn, so an extra draw for one node changes the calls of
    // those after it.
    std::mt19937 random(seed);
    std::vector<Shown> shown;
    for (int node = 1; node <= kNodeCount; ++node) {
      if (node != kFakeNode) {
        node_day(node, now, random, shown, calls);
      }
    }
    // Times within a node strictly rise, so ties are between nodes; the stable sort keeps the
    // lower node first and the order the same for a seed.
    std::stable_sort(shown.begin(), shown.end(),
                     [](const Shown& a, const Shown& b) { return a.at < b.at; });
    history::CallEvents events;
    history::ShownBoard board;
    const auto steady_origin = std::chrono::steady_clock::time_point();
    for (const Shown& line : shown) {
      const history::RefreshMoment moment{
          line.at, steady_origin + std::chrono::seconds(line.at - (now - kDay))};
      recorder.record(events.refresh({board.line({line.node, line.name, line.activity})}, moment),
                      moment);
    }
    if (recorder.paused()) {
      error = said.back();
      return false;
    }
  }
  return true;
}

}  // namespace tav::demo

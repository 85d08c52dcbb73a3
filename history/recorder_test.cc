// The record as tavweb writes it and tavlast reads it, on a file of the test's own:
// calls with their activities and durations (a clock step inside a call too), the
// names kept or not, a restart that goes on with the calls left open, a corrupt file
// set aside (or left whole where it cannot be moved aside), a paused record that
// tries again by itself, a call of under a second among the most on line at once, a
// refresh of many calls, a second recorder that only reads, old rows forgotten, one
// name forgotten, a call of weeks on the timeline of a day long after it began, the
// totals per activity kept beside the rows equal to the rows' own sums in any zone,
// and an older file moved forward.
#include "history/recorder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "history/record_json.h"
#include "history/record_queries.h"
#include "history/record_schema.h"

namespace tav::history {

void PrintTo(const Total& total, std::ostream* out) {
  *out << total.key << ": " << total.calls << " calls, " << total.seconds << " s";
}

namespace {

namespace fs = std::filesystem;
constexpr const char* kFree = "No User OnLine";

class RecorderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("tav_recorder_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    path_ = (dir_ / "history.db").string();
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::unique_ptr<Recorder> recorder(RecordOptions options = {}) {
    return std::make_unique<Recorder>(path_, options,
                                      [this](const std::string& said) { said_.push_back(said); });
  }

  /// One refresh at wall `wall` and steady `steady` seconds showing `lines`.
  void refresh(Recorder& recorder, long wall, long steady, const std::vector<ShownLine>& lines) {
    const RefreshMoment moment{
        wall, std::chrono::steady_clock::time_point() + std::chrono::seconds(steady)};
    std::vector<ShownLine> shown;
    for (const ShownLine& line : lines) {
      shown.push_back(board_.line(line));
    }
    recorder.record(calls_.refresh(shown, moment), moment);
  }

  std::vector<CallRow> all_calls() {
    return RecordReader(path_).calls_between(0, 1L << 40, CallFilter{});
  }

  /// Three days of a busy three-node board, every ten minutes from 2026-03-28 00:00
  /// UTC (Central Europe's clocks go forward on the second), its last calls left open;
  /// then Bert forgotten and the first day's calls expired: when that was.
  long play_three_days() {
    const long first = 1774656000;
    std::mt19937 random(28);
    const char* const names[] = {"Anna", "Bert", "Cora"};
    const char* const activities[] = {"Mail", "Files", "Chat"};
    std::vector<ShownLine> lines = {
        {1, kFree, "Waiting"}, {2, kFree, "Waiting"}, {3, kFree, "Waiting"}};
    long at = first;
    {
      auto writer = recorder();
      for (; at < first + 3 * 86400; at += 600) {
        for (ShownLine& line : lines) {
          if (random() % 3 == 0) {
            const bool free = random() % 3 == 0;
            line.name = free ? kFree : names[random() % 3];
            line.activity = free ? "Waiting" : activities[random() % 3];
          }
        }
        refresh(*writer, at, at - first, lines);
      }
    }
    EXPECT_GT(forget_name(path_, "Bert"), 0);
    calls_ = CallEvents();
    board_ = ShownBoard();
    auto expiring = recorder({true, 2});
    refresh(*expiring, at, at - first, lines);
    return at;
  }

  /// The totals per activity of the calls `filter` takes, summed from their rows.
  std::vector<Total> totals_from_rows(const CallFilter& filter) {
    Database db(path_, false);
    Statement query(
        db.handle(),
        "SELECT a.text, count(DISTINCT call), sum(max(coalesce(a.duration, "
        "calls.duration - a.offset), 0)) AS seconds FROM calls JOIN activities a ON "
        "a.call = calls.id WHERE (?1 = 0 OR node = ?1) AND (?2 IS NULL OR calls.name "
        "= ?2 COLLATE NOCASE) AND (?3 IS NULL OR coalesce(end, start + calls.duration) >= "
        "?3) AND (?4 IS NULL OR start < ?4) GROUP BY a.text ORDER BY seconds DESC, 1");
    query.bind(filter.node, filter.name, filter.since, filter.until);
    std::vector<Total> totals;
    while (query.step()) {
      totals.push_back({query.text(0), query.integer(1), query.integer(2)});
    }
    return totals;
  }

  fs::path dir_;
  std::string path_;
  CallEvents calls_;
  ShownBoard board_;
  std::vector<std::string> said_;
};

TEST_F(RecorderTest, KeepsEachCallWithItsActivitiesAndStepsOfTheClockChangeNoDuration) {
  {
    auto writer = recorder();
    refresh(*writer, 10000, 0, {{1, kFree, "Waiting"}, {2, "Anna", "Mail"}});
    refresh(*writer, 10100, 100, {{1, "HIDENAME", "HIDEACTI"}});
    // The wall clock goes back an hour, then forward two: the steady clock does not.
    refresh(*writer, 6760, 160, {{1, "HIDENAME", "Files"}});
    refresh(*writer, 14050, 250, {{1, kFree, "Waiting"}, {2, "Anna", "Chat"}});
  }
  const std::vector<CallRow> calls = all_calls();
  ASSERT_EQ(calls.size(), 2u);
  const CallRow& hidden = calls[0];
  EXPECT_EQ(hidden.node, 1);
  EXPECT_EQ(hidden.name, "HIDENAME");
  EXPECT_EQ(hidden.start, 10100);
  EXPECT_TRUE(hidden.start_known);
  EXPECT_EQ(hidden.end, 14050);
  EXPECT_EQ(hidden.duration, 150);
  EXPECT_EQ(hidden.most, "Files");
  ASSERT_EQ(hidden.activities.size(), 2u);
  EXPECT_EQ(hidden.activities[0].text, "HIDEACTI");
  EXPECT_EQ(hidden.activities[0].duration, 60);
  EXPECT_EQ(hidden.activities[1].offset, 60);
  EXPECT_EQ(hidden.activities[1].duration, 90);
  const CallRow& anna = calls[1];
  EXPECT_EQ(anna.name, "Anna");
  EXPECT_FALSE(anna.start_known);
  EXPECT_FALSE(anna.end.has_value());
  EXPECT_EQ(anna.duration, 250);  // up to the last refresh, written at the stop
  const std::vector<Total> activities = RecordReader(path_).totals_per_activity({});
  ASSERT_EQ(activities.size(), 4u);
  EXPECT_EQ(activities[0].key, "Mail");
  EXPECT_EQ(activities[0].seconds, 250);
  EXPECT_TRUE(said_.empty());
}

TEST_F(RecorderTest, WithoutNamesOnlyCountsAndTimesAreKept) {
  {
    auto writer = recorder({false, 365});
    refresh(*writer, 10000, 0, {{1, kFree, "Waiting"}});
    refresh(*writer, 10010, 10, {{1, "Anna", "Mail"}});
    refresh(*writer, 10070, 70, {{1, "Bert", "Mail"}});
    refresh(*writer, 10090, 90, {{1, kFree, "Waiting"}});
  }
  const std::vector<CallRow> calls = all_calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_FALSE(calls[0].name.has_value());
  for (const ActivitySpan& activity : calls[0].activities) {
    EXPECT_FALSE(activity.name.has_value());
  }
  EXPECT_EQ(calls[0].duration, 80);
  std::ifstream file(path_, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(file)), {});
  EXPECT_EQ(bytes.find("Anna"), std::string::npos);
  EXPECT_EQ(bytes.find("Bert"), std::string::npos);
}

TEST_F(RecorderTest, ARestartGoesOnWithTheCallersStillOnLineAndMarksTheGap) {
  {
    auto writer = recorder();
    refresh(*writer, 10000, 0, {{1, kFree, "Waiting"}, {2, kFree, "Waiting"}});
    refresh(*writer, 10010, 10, {{1, "Anna", "Mail"}, {2, "Bert", "Files"}});
    refresh(*writer, 10050, 50, {{1, "Anna", "Mail"}});
  }  // stopped after the refresh at 10050
  {
    calls_ = CallEvents();
    board_ = ShownBoard();
    auto writer = recorder();
    // 100 s later: Anna is still on node 1, doing something else; Bert has gone.
    refresh(*writer, 10150, 1000, {{1, "Anna", "Chat"}, {2, kFree, "Waiting"}});
    refresh(*writer, 10170, 1020, {{1, kFree, "Waiting"}});
  }
  const std::vector<CallRow> calls = all_calls();
  ASSERT_EQ(calls.size(), 2u);
  const CallRow& anna = calls[0];
  EXPECT_EQ(anna.start, 10010);
  EXPECT_TRUE(anna.start_known);
  EXPECT_EQ(anna.end, 10170);
  EXPECT_TRUE(anna.end_known);
  EXPECT_GT(anna.gap, 0);
  EXPECT_EQ(anna.duration, 160);
  ASSERT_EQ(anna.activities.size(), 2u);
  EXPECT_EQ(anna.activities[1].text, "Chat");
  EXPECT_EQ(anna.activities[1].duration, 20);
  const CallRow& bert = calls[1];
  EXPECT_FALSE(bert.end_known);
  EXPECT_EQ(bert.activities.size(), 1u);
}

TEST_F(RecorderTest, APausedRecordTriesAgainByItselfOnAQuietBoard) {
  auto writer = recorder();
  refresh(*writer, 10000, 0, {{1, kFree, "Waiting"}});
  {
    // Another program holds the file locked while a call comes and goes.
    Database holder(path_, true, 0);
    holder.exec("BEGIN EXCLUSIVE");
    refresh(*writer, 10010, 10, {{1, "Anna", "Mail"}});
    EXPECT_TRUE(writer->paused());
    refresh(*writer, 10040, 40, {{1, kFree, "Waiting"}});
  }
  // The lock is gone and the board stays quiet: no refresh comes to try again.
  for (int wait = 0; wait < 600 && writer->paused(); ++wait) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_FALSE(writer->paused()) << "the record did not try again within a minute";
  const std::vector<CallRow> calls = all_calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].name, "Anna");
  EXPECT_EQ(calls[0].end, 10040);
  EXPECT_EQ(calls[0].duration, 30);
  ASSERT_EQ(said_.size(), 2u);
  EXPECT_NE(said_[0].find("cannot be written (another program holds it locked)"), std::string::npos)
      << said_[0];
  EXPECT_NE(said_[1].find("is written again"), std::string::npos) << said_[1];
}

TEST_F(RecorderTest, ACallOfMoreThanAWeekIsOnTheTimelineOfEachDayItWasOnLine) {
  const long week = 7 * 86400;
  {
    auto writer = recorder();
    refresh(*writer, 10000, 0, {{1, kFree, "Waiting"}, {2, kFree, "Waiting"}});
    refresh(*writer, 10010, 10, {{1, "Anna", "Mail"}, {2, "Bert", "Files"}});
    refresh(*writer, 10010 + 2 * week, 2 * week, {{1, kFree, "Waiting"}, {2, "Bert", "Chat"}});
  }
  // Ended two weeks on, and still on line, both begun long before the day.
  const std::vector<CallRow> calls =
      RecordReader(path_).calls_between(10000 + 2 * week - 3600, 10000 + 2 * week + 3600, {});
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].name, "Anna");
  EXPECT_EQ(calls[0].end, 10010 + 2 * week);
  EXPECT_EQ(calls[1].name, "Bert");
  EXPECT_FALSE(calls[1].end.has_value());
  EXPECT_EQ(calls[1].most, "Files");
}

TEST_F(RecorderTest, ARefreshOfManyCallsIsWrittenWholeBeforeItReturns) {
  // Enough lines that their writes go to the record's own thread, as a big board's do.
  std::vector<ShownLine> callers, gone;
  for (int node = 1; node <= 600; ++node) {
    callers.push_back({node, "Caller " + std::to_string(node), "Mail"});
    gone.push_back({node, kFree, "Waiting"});
  }
  auto writer = recorder();
  refresh(*writer, 10000, 0, callers);
  EXPECT_EQ(all_calls().size(), 600u);
  refresh(*writer, 10060, 60, gone);
  const std::vector<CallRow> calls = all_calls();
  ASSERT_EQ(calls.size(), 600u);
  for (const CallRow& call : calls) {
    EXPECT_EQ(call.end, 10060) << call.node;
    EXPECT_EQ(call.duration, 60) << call.node;
  }
}

TEST_F(RecorderTest, ACorruptFileIsSetAsideAndANewOneStarted) {
  {
    std::ofstream garbage(path_, std::ios::binary);
    garbage << std::string(8192, 'x');
  }
  {
    auto writer = recorder();
    refresh(*writer, 10000, 0, {{1, "Anna", "Mail"}});
    EXPECT_TRUE(writer->writing());
  }
  ASSERT_EQ(said_.size(), 1u);
  EXPECT_NE(said_[0].find("damaged"), std::string::npos) << said_[0];
  EXPECT_NE(said_[0].find(".corrupt-"), std::string::npos) << said_[0];
  int kept_aside = 0;
  for (const auto& entry : fs::directory_iterator(dir_)) {
    if (entry.path().filename().string().find("history.db.corrupt-") == 0 &&
        fs::file_size(entry.path()) == 8192) {
      ++kept_aside;
    }
  }
  EXPECT_EQ(kept_aside, 1);
  EXPECT_EQ(all_calls().size(), 1u);
}

TEST_F(RecorderTest, ACorruptFileThatCannotBeMovedAsideIsLeftWholeAndTheRecordPauses) {
  {
    std::ofstream garbage(path_, std::ios::binary);
    garbage << std::string(8192, 'x');
  }
  // Every name it could be moved to in the next two minutes is a directory that is
  // not empty, so the move fails.
  for (std::time_t at = std::time(nullptr); at < std::time(nullptr) + 120; ++at) {
    std::tm utc{};
    ::gmtime_r(&at, &utc);
    char stamp[24];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    const fs::path taken = path_ + ".corrupt-" + stamp;
    fs::create_directories(taken / "taken");
  }
  {
    auto writer = recorder();
    refresh(*writer, 10000, 0, {{1, "Anna", "Mail"}});
    EXPECT_TRUE(writer->paused());
  }
  ASSERT_EQ(said_.size(), 1u);
  EXPECT_NE(said_[0].find("cannot be kept aside as " + path_ + ".corrupt-"), std::string::npos)
      << said_[0];
  std::ifstream kept(path_, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), std::string(8192, 'x'));
}

TEST_F(RecorderTest, ACallOfUnderASecondCountsAmongTheMostOnLineAtOnce) {
  {
    auto writer = recorder();
    refresh(*writer, 10000, 0, {{1, kFree, "Waiting"}, {2, kFree, "Waiting"}});
    refresh(*writer, 10050, 50, {{1, kFree, "Waiting"}, {2, "Bert", "Logging on"}});
    refresh(*writer, 10050, 50, {{1, kFree, "Waiting"}, {2, kFree, "Waiting"}});
  }
  EXPECT_EQ(RecordReader(path_).peaks({}).most_at_once, 1) << "a record of one call of 0 s";
  {
    auto writer = recorder();
    refresh(*writer, 10100, 100, {{1, "Anna", "Mail"}, {2, kFree, "Waiting"}});
    refresh(*writer, 10150, 150, {{1, "Anna", "Mail"}, {2, "Cora", "Logging on"}});
    refresh(*writer, 10150, 150, {{1, "Anna", "Mail"}, {2, kFree, "Waiting"}});
    refresh(*writer, 10200, 200, {{1, kFree, "Waiting"}, {2, kFree, "Waiting"}});
  }
  const Peaks peaks = RecordReader(path_).peaks({});
  EXPECT_EQ(peaks.most_at_once, 2) << "a call of 0 s inside a longer one";
  EXPECT_EQ(peaks.most_at_once_at, 10150);
}

TEST_F(RecorderTest, ASecondRecorderOnOneFileSaysSoAndOnlyReads) {
  auto first = recorder();
  auto second = recorder();
  EXPECT_TRUE(first->writing());
  EXPECT_FALSE(second->writing());
  ASSERT_EQ(said_.size(), 1u);
  EXPECT_NE(said_[0].find("only reads"), std::string::npos) << said_[0];
  refresh(*second, 10000, 0, {{1, "Anna", "Mail"}});
  EXPECT_TRUE(all_calls().empty());
}

TEST_F(RecorderTest, OldCallsAreForgottenAndOneNameOnRequest) {
  {
    auto writer = recorder({true, 1});
    refresh(*writer, 10000, 0, {{1, kFree, "Waiting"}});
    refresh(*writer, 10010, 10, {{1, "Anna", "Mail"}});
    refresh(*writer, 10020, 20, {{1, kFree, "Waiting"}});
    refresh(*writer, 10030, 30, {{1, "Bert", "Mail"}});
    refresh(*writer, 10040, 40, {{1, "HIDENAME", "Mail"}});
    refresh(*writer, 10050, 50, {{1, kFree, "Waiting"}});
    refresh(*writer, 10060, 60, {{1, "Cora", "Mail"}});
    refresh(*writer, 10070, 70, {{1, kFree, "Waiting"}});
  }
  EXPECT_EQ(forget_name(path_, "bert"), 1);  // found by the name shown meanwhile too
  std::vector<CallRow> calls = all_calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].name, "Anna");
  EXPECT_EQ(calls[1].name, "Cora");
  {
    calls_ = CallEvents();
    board_ = ShownBoard();
    auto writer = recorder({true, 1});
    refresh(*writer, 10000 + 86400 + 25, 0, {{1, kFree, "Waiting"}});
  }
  calls = all_calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].name, "Cora");
  // Forgetting in a record that is not there makes none.
  const std::string missing = (dir_ / "mistyped.db").string();
  EXPECT_THROW(forget_name(missing, "Cora"), DatabaseError);
  EXPECT_FALSE(fs::exists(missing));
}

/// Sets the zone TZ names for the life of the guard.
class LocalZone {
 public:
  explicit LocalZone(const char* zone) {
    if (const char* before = std::getenv("TZ")) {
      before_ = before;
    }
    ::setenv("TZ", zone, 1);
    ::tzset();
  }
  ~LocalZone() {
    if (before_) {
      ::setenv("TZ", before_->c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
  }

 private:
  std::optional<std::string> before_;
};

/// The filters the totals are checked on, over the days play_three_days() plays: the
/// whole record, a node, a name; local days in zones a whole hour, half an hour and
/// three quarters off UTC, one with the change to summer time; a span of a few hours
/// on odd minutes, one open at its end, one open at its start; a day of one node.
std::vector<CallFilter> filters_to_check() {
  std::vector<CallFilter> filters = {{}, {2, {}, {}, {}}, {0, "anna", {}, {}}};
  for (const char* zone :
       {"UTC0", "CET-1CEST,M3.5.0,M10.5.0/3", "IST-5:30", "NPT-5:45", "EST5EDT,M3.2.0,M11.1.0"}) {
    const LocalZone local(zone);
    for (std::int64_t at = 1774656000 - 86400; at < 1774656000 + 4 * 86400; at += 86400) {
      const LocalDay day = local_day_of(at);
      filters.push_back({0, {}, day.from, day.to});
    }
  }
  filters.push_back({0, {}, 1774656000 + 86400 + 7 * 60, 1774656000 + 86400 + 5 * 3600 + 13});
  filters.push_back({0, {}, 1774656000 + 36 * 3600 + 1, {}});
  filters.push_back({0, {}, {}, 1774656000 + 50 * 3600 - 1});
  filters.push_back({3, "cora", 1774656000 + 2 * 86400, 1774656000 + 3 * 86400});
  return filters;
}

std::string described(const CallFilter& filter) {
  return "node " + std::to_string(filter.node) + " " + filter.name.value_or("") + " from " +
         std::to_string(filter.since.value_or(0)) + " to " +
         std::to_string(filter.until.value_or(0));
}

TEST_F(RecorderTest, TheTotalsPerActivityAreTheRowsOwnSumsForEverySpanAndZone) {
  const long forgotten = play_three_days();
  RecordReader record(path_);
  int with_calls = 0;
  for (const CallFilter& filter : filters_to_check()) {
    const std::vector<Total> expected = totals_from_rows(filter);
    EXPECT_EQ(record.totals_per_activity(filter), expected) << described(filter);
    with_calls += !expected.empty();
  }
  EXPECT_GT(with_calls, 10);
  // Bert's calls went, and the first day's.
  EXPECT_TRUE(record.totals_per_user({0, "Bert", {}, forgotten}).empty());
  EXPECT_TRUE(totals_from_rows({0, {}, {}, 1774656000 + 86400 - 3600}).empty());
}

// The totals per user and per day of a span take its calls through the indices: the
// same as every call read and judged one by one.
TEST_F(RecorderTest, TheTotalsPerUserAndDayAreThoseOfEveryCallReadForEverySpan) {
  play_three_days();
  RecordReader record(path_);
  Database db(path_, false);
  const auto from_each_call = [&](const char* select, const char* group, const CallFilter& filter) {
    Statement query(db.handle(),
                    std::string(select) +
                        " FROM calls WHERE (?1 = 0 OR node = ?1) AND (?2 IS NULL OR name = ?2 "
                        "COLLATE NOCASE) AND (?3 IS NULL OR coalesce(end, start + duration) >= "
                        "?3) AND (?4 IS NULL OR start < ?4) " +
                        group);
    query.bind(filter.node, filter.name, filter.since, filter.until);
    std::vector<Total> totals;
    while (query.step()) {
      totals.push_back({query.text(0), query.integer(1), query.integer(2)});
    }
    return totals;
  };
  int with_calls = 0;
  for (const CallFilter& filter : filters_to_check()) {
    const std::vector<Total> users =
        from_each_call("SELECT coalesce(name, ''), count(*), sum(duration) AS seconds",
                       "GROUP BY name ORDER BY seconds DESC, 1", filter);
    EXPECT_EQ(record.totals_per_user(filter), users) << described(filter);
    EXPECT_EQ(record.totals_per_day(filter),
              from_each_call("SELECT date(start, 'unixepoch', 'localtime') AS day, count(*), "
                             "sum(duration)",
                             "GROUP BY day ORDER BY day", filter))
        << described(filter);
    with_calls += !users.empty();
  }
  EXPECT_GT(with_calls, 10);
}

TEST_F(RecorderTest, AnOlderRecordGetsItsTotalsBuiltOnceFromItsRows) {
  play_three_days();
  const std::vector<Total> expected = totals_from_rows({});
  {
    Database older(path_, true);
    older.exec("DROP TABLE activity_days; DROP INDEX calls_by_end; PRAGMA user_version = 1;");
  }
  // Read as it is, then moved forward by the next writer.
  EXPECT_EQ(RecordReader(path_).totals_per_activity({}), expected);
  { auto writer = recorder(); }
  Database db(path_, false);
  EXPECT_EQ(check_record_version(db), kRecordVersion);
  Statement days(db.handle(), "SELECT count(*) FROM activity_days");
  ASSERT_TRUE(days.step());
  EXPECT_GT(days.integer(0), 0);
  EXPECT_EQ(RecordReader(path_).totals_per_activity({}), expected);
  const LocalDay day = local_day_of(1774656000 + 2 * 86400);
  EXPECT_EQ(RecordReader(path_).totals_per_activity({0, {}, day.from, day.to}),
            totals_from_rows({0, {}, day.from, day.to}));
}

}  // namespace
}  // namespace tav::history

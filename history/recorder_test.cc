// The record as tavweb writes it and tavlast reads it, on a file of the test's own:
// calls with their activities and durations (a clock step inside a call too), the
// names kept or not, a restart that goes on with the calls left open, a corrupt file
// set aside, a paused record that tries again by itself, a second recorder that only
// reads, old rows forgotten, one name forgotten.
#include "history/recorder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "history/record_queries.h"

namespace tav::history {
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
}

}  // namespace
}  // namespace tav::history

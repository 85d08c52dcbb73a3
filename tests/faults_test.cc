// Faults around the programs: writers facing a missing directory, a directory where
// the file should be, a full disk or a failing rename; a monitor whose board files
// vanish and come back, or whose whole system directory goes. The old file always
// survives a failed write, and nothing is left open or behind.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/activity_file.h"
#include "faketool/fake_tool.h"
#include "monitor/main_loop.h"
#include "monitor/screen.h"
#include "setter/setter.h"
#include "tests/support/as_ordinary_user.h"
#include "tests/support/captured_streams.h"
#include "tests/support/fixture_board.h"
#include "tests/support/memory_files.h"
#include "tests/support/test_host.h"
#include "tests/support/virtual_pause.h"

namespace tav {
namespace {

/// The names in `dir`, so a test can tell that nothing was left behind.
std::set<std::string> entries_of(const std::string& dir) {
  std::set<std::string> names;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ignored)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

int open_descriptors() {
  return int(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                           std::filesystem::directory_iterator()));
}

// --- Writers on a real file system ---------------------------------------------------

struct DiskCase {
  const char* label;
  std::function<std::string(FixtureBoard&)> target;  ///< makes the fault; the path to write
};

class WriterOnDisk : public ::testing::TestWithParam<DiskCase> {};

TEST_P(WriterOnDisk, GivesUpAfterSevenAttemptsAndChangesNothing) {
  FixtureBoard board;
  board.write_file("USERDOES.3", "alt\r\nName\r\n");
  const std::string path = GetParam().target(board);
  const std::set<std::string> before = entries_of(board.dir());
  VirtualPause pause;
  EXPECT_EQ(write_activity_file(board.files(), pause, path.c_str(), "neu", "Gast"),
            WriteResult::gave_up);
  EXPECT_EQ(pause.pauses, std::vector<std::uint32_t>(7, 500));
  EXPECT_EQ(entries_of(board.dir()), before);
  EXPECT_EQ(board.read_file("USERDOES.3"), "alt\r\nName\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Faults, WriterOnDisk,
    ::testing::Values(DiskCase{"directory_missing",
                               [](FixtureBoard& b) { return b.path("gone/USERDOES.3"); }},
                      DiskCase{"name_is_a_directory",
                               [](FixtureBoard& b) {
                                 EXPECT_EQ(::mkdir(b.path("USERDOES.4").c_str(), 0755), 0);
                                 return b.path("userdoes.4");
                               }},
                      DiskCase{"path_through_a_file",
                               [](FixtureBoard& b) { return b.path("USERDOES.3/USERDOES.3"); }}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(WriterOnDisk, ReadOnlyDirectoryAsAnOrdinaryUser) {
  FixtureBoard board;
  board.write_file("USERDOES.3", "alt\r\n");
  // Neither the directory nor the file may be written, whoever owns them.
  ASSERT_EQ(::chmod(board.path("USERDOES.3").c_str(), 0444), 0);
  ASSERT_EQ(::chmod(board.dir().c_str(), 0555), 0);
  {
    const AsOrdinaryUser user;  // root writes anywhere
    ASSERT_TRUE(user.ordinary());
    VirtualPause pause;
    EXPECT_EQ(write_activity_file(board.files(), pause, board.path("USERDOES.3").c_str(), "neu"),
              WriteResult::gave_up);
  }
  ::chmod(board.dir().c_str(), 0755);
  EXPECT_EQ(board.read_file("USERDOES.3"), "alt\r\n");
}

// --- Writers on a disk that fills up or a rename that fails ------------------------

struct StorageCase {
  const char* label;
  MemoryFileService::Faults faults;
};

class WriterOnFaultyStorage : public ::testing::TestWithParam<StorageCase> {};

TEST_P(WriterOnFaultyStorage, OldFileStaysWholeAndEveryAttemptIsCleanedUp) {
  MemoryFileService files;
  files.files["/board/USERDOES.3"] = "alt\r\nName\r\n";
  files.faults = GetParam().faults;
  VirtualPause pause;
  EXPECT_EQ(write_activity_file(files, pause, "/board/USERDOES.3", "neue Aktivitaet", "Gast"),
            WriteResult::gave_up);
  EXPECT_EQ(files.files["/board/USERDOES.3"], "alt\r\nName\r\n");
  EXPECT_EQ(files.files.size(), 1u);
  EXPECT_EQ(files.begins, kWriteAttempts);
  EXPECT_EQ(files.open_handles(), 0);
}

INSTANTIATE_TEST_SUITE_P(Faults, WriterOnFaultyStorage,
                         ::testing::Values(StorageCase{"disk_full", {0, 0, false, false}},
                                           StorageCase{"disk_full_midway", {0, 10, false, false}},
                                           StorageCase{"rename_fails", {0, -1, true, false}}),
                         [](const auto& info) { return std::string(info.param.label); });

// What a writer did when every attempt failed.
struct GiveUp {
  bool gave_up = false;         ///< its result says so
  std::string shown;            ///< the message, up to its tab, where the writer shows it
  std::uint64_t waited_ms = 0;  ///< the pauses between its attempts
  std::string hook;             ///< tavfake's critical-error hook: "installed restored"
  std::string error;            ///< what it wrote to standard error
};

GiveUp setter_on_a_board_that_refuses(MemoryFileService& files) {
  TestHost host;
  host.mutable_values().system_dir.assign("/board/");
  host.mutable_values().node_number = 3;
  const char* argv[] = {"tavset", "Lesen", nullptr};
  std::string output;
  GiveUp result;
  CapturedStreams streams(output, result.error);
  result.gave_up = set_activity(host, files, 2, argv, InputEncoding::cp437, streams, "tavset") ==
                   SetterResult::gave_up;
  const std::string line = host.text_at(1, 1, 80);
  result.shown = line.substr(0, line.find('\t'));
  result.waited_ms = host.now_ms();
  result.hook = "installed restored";  // the host's own business, not the setter's
  return result;
}

GiveUp fake_tool_on_a_board_that_refuses(MemoryFileService& files) {
  struct Captured {
    std::string text;
  } console;
  GiveUp result;
  CapturedStreams both(console.text, result.error);
  struct Hook : CriticalErrorHook {
    std::string log;
    void install() override { log += "installed "; }
    void restore() override { log += "restored"; }
  } hook;
  VirtualPause pause;
  FakeToolServices services{both, files, pause, hook, '/'};
  const char* argv[] = {"tavfake", "3", "Gast", "Lesen", nullptr};
  result.gave_up = fake_tool_main(services, 4, argv, "/board") == kFakeToolGaveUp;
  result.shown = console.text.substr(0, console.text.find('\t'));
  result.waited_ms = pause.elapsed;
  result.hook = hook.log;
  return result;
}

// The documented outcome of each writer when every attempt fails: seven attempts half
// a second apart, then the give-up message, the reason on standard error, and nothing
// written.
TEST(WriterGiveUp, EachWriterShowsTheMessageAfterSevenAttempts) {
  struct Case {
    GiveUp (*run)(MemoryFileService&);
    const char* name;
  };
  for (const Case& c : {Case{setter_on_a_board_that_refuses, "tavset"},
                        Case{fake_tool_on_a_board_that_refuses, "tavfake"}}) {
    SCOPED_TRACE(c.name);
    MemoryFileService files;
    files.files["/board/ONLINE.PRO"] = "";
    files.faults.failing_begins = -1;
    const GiveUp result = c.run(files);
    EXPECT_TRUE(result.gave_up);
    EXPECT_EQ(result.shown, "\xFEhler bei der Datei \"/board/USERDOES.3\"... \x07[ENTER]");
    EXPECT_EQ(result.error,
              std::string(c.name) + ": cannot write \"/board/USERDOES.3\": Permission denied\n");
    EXPECT_EQ(result.waited_ms, 7u * 500u);
    EXPECT_EQ(result.hook, "installed restored");
    EXPECT_EQ(files.begins, 7);
    EXPECT_EQ(files.files.size(), 1u) << "nothing but the on-line list";
  }
}

// --- The monitor while its files come and go -------------------------------------

class MonitorFiles : public ::testing::Test {
 protected:
  MonitorFiles() : services{host, board.files(), host} {
    host.mutable_values().system_dir.assign(board.dir());
    host.mutable_values().node_count = 2;
    host.set_config("VISIBLE", "2");
    for (const char* line : {"1", "2"}) {
      host.set_config(std::string("NAMELENGTH") + line, "14");
      host.set_config(std::string("ACTILENGTH") + line, "19");
    }
    settings = read_settings(host);
  }

  void write_board() {
    board.write_online({"Anna", ""});
    board.write_activity(1, {"Lesen"});
    board.write_activity(2, {"Spielen", "Gast"});
  }

  /// Names and activities as shown, line by line.
  std::string shown() {
    screen.refresh_screen(0);
    return host.text_at(5, 1, 14) + "|" + host.text_at(40, 1, 19) + "|" + host.text_at(5, 2, 14) +
           "|" + host.text_at(40, 2, 19);
  }

  TestHost host;
  FixtureBoard board;
  MonitorServices services;
  MonitorSettings settings;
  Screen screen{services, settings};
};

TEST_F(MonitorFiles, FilesVanishAndReappearBetweenRefreshes) {
  const std::string full = "Anna          |Lesen              |Gast          |Spielen            ";
  const std::string gone = "No User OnLine|zur Zeit keine Info|No User OnLine|zur Zeit keine Info";
  write_board();
  EXPECT_EQ(shown(), full);
  for (const char* name : {"ONLINE.PRO", "USERDOES.1", "USERDOES.2"}) {
    ASSERT_EQ(::unlink(board.path(name).c_str()), 0);
  }
  EXPECT_EQ(shown(), gone);
  write_board();
  EXPECT_EQ(shown(), full);
}

TEST_F(MonitorFiles, SystemDirectoryRemovedAndMadeAgain) {
  write_board();
  shown();
  const int descriptors = open_descriptors();
  std::filesystem::remove_all(board.dir());
  EXPECT_EQ(shown(), "No User OnLine|zur Zeit keine Info|No User OnLine|zur Zeit keine Info");
  std::filesystem::create_directory(board.dir());
  write_board();
  EXPECT_EQ(shown(), "Anna          |Lesen              |Gast          |Spielen            ");
  for (int refresh = 0; refresh < 200; ++refresh) {
    shown();
  }
  EXPECT_EQ(open_descriptors(), descriptors);
}

}  // namespace
}  // namespace tav

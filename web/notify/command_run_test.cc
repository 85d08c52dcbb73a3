/*
 * Runs real shell scripts through CommandRun and checks the lines it logs, then checks which files
 * PrivateFiles accepts. The fixture makes a fresh directory under /tmp, script() writes a program
 * into it, and run_to_end() drives step() until the run is done. KeptLog keeps the lines in the
 * order they were logged, so the expectations can compare them by position, with the status line
 * last.
 */
#include "web/notify/command_run.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "web/notify/private_files.h"

namespace tav::notify {
namespace {

class KeptLog : public NotifyLog {
 public:
  void line(const std::string& text) override {
    std::lock_guard<std::mutex> lock(mutex_);
    lines.push_back(text);
  }
  std::vector<std::string> lines;

 private:
  std::mutex mutex_;
};

class CommandRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp() writes the new name over the X's, so it needs a writable array and not a string
    // literal.
    char name[] = "/tmp/tav_command_XXXXXX";
    ASSERT_NE(::mkdtemp(name), nullptr);
    dir_ = name;
  }
  void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }

  std::string script(const std::string& name, const std::string& body, mode_t mode = 0755) {
    const std::string path = dir_ + "/" + name;
    // The temporary stream closes at the end of this statement: a script still open for writing
    // could not be executed (ETXTBSY). The chmod() after it sets the mode exactly, whatever the
    // umask.
    std::ofstream(path) << "#!/bin/sh\n" << body;
    ::chmod(path.c_str(), mode);
    return path;
  }

  // Comes to an end even for a command that hangs: step() sends SIGTERM at the deadline and
  // SIGKILL two seconds later.
  static void run_to_end(CommandRun& run) {
    while (!run.step()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  std::string dir_;
  KeptLog log_;
};

TEST_F(CommandRunTest, FieldsComeInTheEnvironmentAndOnStandardInputAndRunNothing) {
  ::setenv("TAV_SECRET_HOOK", "https://discord.com/api/webhooks/1/TOKEN", 1);
  const std::string path =
      script("show",
             "printf '%s|%s|%s|%s|%s\\n' \"$TAV_EVENT\" \"$TAV_NODE\" \"$TAV_NAME\" "
             "\"$TAV_DURATION\" \"$TAV_SECRET_HOOK\"\nhead -n 1\nexit 3\n");
  // Quotes, a semicolon, $() and backticks each try to create a file of their own, so a shell that
  // interpreted the name would leave semi, sub or tick behind.
  const std::string hostile =
      "A'\"; touch " + dir_ + "/semi; $(touch " + dir_ + "/sub) `touch " + dir_ + "/tick`\"";
  CommandRun run(path, {NoticeKind::log_off, 4, hostile, "Mail", 75, 0}, "exec show", log_,
                 std::chrono::seconds(20));
  run_to_end(run);
  ::unsetenv("TAV_SECRET_HOOK");
  ASSERT_EQ(log_.lines.size(), 3u);
  // The last field is empty because command_environment() does not pass TAV_SECRET_HOOK on.
  EXPECT_EQ(log_.lines[0], "exec show: off|4|" + hostile + "|75|");
  const auto json = nlohmann::json::parse(log_.lines[1].substr(std::string("exec show: ").size()));
  EXPECT_EQ(json["event"], "off");
  EXPECT_EQ(json["name"], hostile);
  EXPECT_EQ(json["duration"], 75);
  EXPECT_EQ(log_.lines[2], "exec show: exit status 3");
  EXPECT_FALSE(run.succeeded());
  for (const char* made : {"semi", "sub", "tick"}) {
    EXPECT_NE(::access((dir_ + "/" + made).c_str(), F_OK), 0) << made;
  }
}

TEST_F(CommandRunTest, ACommandThatHangsIsEndedWithWhatItStarted) {
  // The sleep stays in the script's process group, so the signal to the group must reach it too;
  // its id goes to a file so that the test can look for it afterwards.
  const std::string path =
      script("hang", "echo started\nsleep 600 &\necho $! >" + dir_ + "/child\nwait\n");
  CommandRun run(path, {NoticeKind::log_on, 1, "Anna", "", -1, 0}, "exec hang", log_,
                 std::chrono::milliseconds(300));
  run_to_end(run);
  EXPECT_EQ(log_.lines, (std::vector<std::string>{"exec hang: started",
                                                  "exec hang: still running after its time "
                                                  "bound: ended",
                                                  "exec hang: ended by signal 15 (Terminated)"}));
  std::ifstream child_file(dir_ + "/child");
  pid_t child = 0;
  child_file >> child;
  ASSERT_GT(child, 0);
  // The sleep got the same signal: it is gone, or a zombie until something reaps it.
  const auto running = [child] {
    // The first three fields are the id, the name in parentheses and the state. When the process
    // is gone the file does not open, the reads fail and the answer is false.
    std::ifstream stat("/proc/" + std::to_string(child) + "/stat");
    std::string pid, name, state;
    return stat >> pid >> name >> state && state != "Z";
  };
  for (int tries = 0; tries < 500 && running(); ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_FALSE(running());
}

// The output never runs dry, so without the kReadsPerStep cap read_output() could keep looping and
// step() would not get to its deadline check.
TEST_F(CommandRunTest, ACommandThatNeverStopsWritingIsEndedByItsBound) {
  CommandRun run(script("chatty", "exec yes\n"), {NoticeKind::log_on, 1, "Anna", "", -1, 0},
                 "exec chatty", log_, std::chrono::milliseconds(300));
  run_to_end(run);
  ASSERT_GE(log_.lines.size(), 3u);
  EXPECT_EQ(log_.lines[20], "exec chatty: (more output, not logged)");
  EXPECT_NE(std::find(log_.lines.begin(), log_.lines.end(),
                      "exec chatty: still running after its time bound: ended"),
            log_.lines.end());
  EXPECT_EQ(log_.lines.back(), "exec chatty: ended by signal 15 (Terminated)");
}

// The constructor logs the failure and marks the run done, so step() returns true at once and adds
// no second line.
TEST_F(CommandRunTest, ACommandThatCannotStartIsLogged) {
  CommandRun run(dir_ + "/missing", {}, "exec missing", log_, std::chrono::seconds(1));
  EXPECT_TRUE(run.step());
  ASSERT_EQ(log_.lines.size(), 1u);
  EXPECT_EQ(log_.lines[0].rfind("exec missing: cannot start: ", 0), 0u);
}

TEST_F(CommandRunTest, SecretsAndCommandsMustBeTheOwnersAlone) {
  PrivateFiles files;
  const std::string hook = dir_ + "/hook";
  std::ofstream(hook) << "  https://discord.com/api/webhooks/1/T \nsecond line\n";
  ::chmod(hook.c_str(), 0600);
  // Only the first line counts, without the blanks around it.
  EXPECT_EQ(files.read_private_file(hook).value, "https://discord.com/api/webhooks/1/T");
  ::chmod(hook.c_str(), 0640);
  EXPECT_EQ(files.read_private_file(hook).fault,
            "others may read " + hook + " (it must be yours, chmod 600)");
  ::chmod(hook.c_str(), 0600);
  // The link is refused although the file it leads to has mode 0600 again.
  ASSERT_EQ(::symlink(hook.c_str(), (dir_ + "/link").c_str()), 0);
  EXPECT_EQ(files.read_private_file(dir_ + "/link").fault, dir_ + "/link is a symbolic link");

  EXPECT_FALSE(files.command_fault(script("good", "exit 0\n", 0755)));
  // 0775 lets the group write to the command, 0644 lets nobody execute it, and the last case is a
  // directory.
  EXPECT_TRUE(files.command_fault(script("shared", "exit 0\n", 0775)));
  EXPECT_TRUE(files.command_fault(script("plain", "exit 0\n", 0644)));
  EXPECT_TRUE(files.command_fault(dir_));
}

}  // namespace
}  // namespace tav::notify

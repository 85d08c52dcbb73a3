#include "platform/posix/terminal_host.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <chrono>

#include <atomic>
#include <csignal>
#include <cstring>
#include <string>
#include <thread>

#include "monitor/main_loop.h"
#include "monitor/settings.h"
#include "platform/posix/posix_clock.h"
#include "platform/posix/raw_terminal.h"
#include "tests/support/fixture_board.h"
#include "tests/support/hanging_file_service.h"

namespace tav::posix {
namespace {

/// The settings of the terminal that matter for a restore, comparable as a whole.
std::string settings_of(int fd) {
  termios settings{};
  EXPECT_EQ(::tcgetattr(fd, &settings), 0);
  std::string bytes;
  bytes.append(reinterpret_cast<const char*>(&settings.c_iflag), sizeof settings.c_iflag);
  bytes.append(reinterpret_cast<const char*>(&settings.c_oflag), sizeof settings.c_oflag);
  bytes.append(reinterpret_cast<const char*>(&settings.c_cflag), sizeof settings.c_cflag);
  bytes.append(reinterpret_cast<const char*>(&settings.c_lflag), sizeof settings.c_lflag);
  bytes.append(reinterpret_cast<const char*>(settings.c_cc), sizeof settings.c_cc);
  return bytes;
}

/// What raw mode turns off: line editing and echo, Enter's translation, flow control
/// (Ctrl-S would freeze the screen until Ctrl-Q) and the stripping of the 8th bit.
constexpr tcflag_t kCookedLocalFlags = ICANON | ECHO | ECHONL | IEXTEN;
constexpr tcflag_t kCookedInputFlags = ICRNL | INLCR | IGNCR | IXON | IXOFF | ISTRIP;

bool is_raw(int fd) {
  termios settings{};
  ::tcgetattr(fd, &settings);
  return !(settings.c_lflag & kCookedLocalFlags) && (settings.c_lflag & ISIG) &&
         !(settings.c_iflag & kCookedInputFlags) && settings.c_cc[VMIN] == 0 &&
         settings.c_cc[VTIME] == 0;
}

/// A pseudo terminal: the host works on its slave side, the test plays the user's
/// terminal on the master side.
class TerminalHostTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(::openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0);
    // Every setting raw mode turns off is on at first, so that each is seen turned off
    // and given back.
    termios settings{};
    ASSERT_EQ(::tcgetattr(slave_, &settings), 0);
    settings.c_lflag |= kCookedLocalFlags | ISIG;
    settings.c_iflag |= kCookedInputFlags;
    ASSERT_EQ(::tcsetattr(slave_, TCSANOW, &settings), 0);
    cooked_settings_ = settings;
    values_.system_dir.assign(board_.dir());
    values_.config_dir.assign(board_.dir());
    cooked_ = settings_of(slave_);
  }
  void TearDown() override {
    ::close(master_);
    if (slave_ >= 0) {
      ::close(slave_);
    }
  }

  /// What the host has sent to the terminal so far, waiting up to `ms` for the first
  /// byte.
  std::string screen_bytes(int ms = 0) {
    std::string bytes;
    pollfd readable{master_, POLLIN, 0};
    while (::poll(&readable, 1, bytes.empty() ? ms : 0) > 0) {
      char chunk[256];
      const ssize_t count = ::read(master_, chunk, sizeof chunk);
      if (count <= 0) {
        break;
      }
      bytes.append(chunk, static_cast<std::size_t>(count));
    }
    return bytes;
  }

  /// Reads until `wanted` shows up in what the host sent, for at most about 5 s. What
  /// came after it is kept for the next call: one read may bring two awaited sequences.
  bool screen_shows(const std::string& wanted) {
    std::string bytes = std::move(unmatched_);
    unmatched_.clear();
    for (int tries = 0; tries < 100 && bytes.find(wanted) == std::string::npos; ++tries) {
      bytes += screen_bytes(50);
    }
    const std::size_t found = bytes.find(wanted);
    if (found == std::string::npos) {
      return false;
    }
    unmatched_ = bytes.substr(found + wanted.size());
    return true;
  }

  void type(std::string_view keys) {
    ASSERT_EQ(::write(master_, keys.data(), keys.size()), ssize_t(keys.size()));
  }

  FixtureBoard board_;
  HostValues values_;
  TerminalStyle style_;
  int master_ = -1;
  int slave_ = -1;
  std::string cooked_;
  termios cooked_settings_{};
  std::string unmatched_;  ///< bytes after the last match of screen_shows
};

/// The status the guard's run ended with; -1 while it has not.
std::atomic<int> stalled_run_status{-1};
void record_stalled_end(int status) {
  stalled_run_status = status;
}

// A refresh stuck in a read that hangs (a dead network share): Enter still ends the run,
// the terminal given back as on every way out, while the read goes on hanging. The loop
// finds the Enter too once the read comes back.
TEST_F(TerminalHostTest, EnterEndsTheRunWhileAReadHangs) {
  board_.write_online({"Anna"});
  board_.write_activity(1, {"Im Forum"});
  HangingFileService files(board_.files());
  files.hang_reads_of("USERDOES.1");
  PosixClock clock;
  TerminalHost host(values_, style_, board_.files(), slave_, slave_);
  ASSERT_TRUE(host.enter_raw_mode());
  ASSERT_TRUE(host.guard_against_stalls(record_stalled_end));
  MonitorServices services{host, files, clock};
  int loop_status = -1;
  std::thread loop([&] { loop_status = monitor_main(services, 0, nullptr); });
  ASSERT_TRUE(files.wait_for_hang(std::chrono::seconds(10)));
  type("\x1b[A\r");  // a cursor key, which ends nothing, then Enter
  for (int tries = 0; tries < 200 && stalled_run_status < 0; ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_EQ(stalled_run_status, 0);
  EXPECT_TRUE(files.wait_for_hang(std::chrono::milliseconds(0))) << "the read still hangs";
  EXPECT_EQ(settings_of(slave_), cooked_);
  EXPECT_TRUE(screen_shows("\x1b[?25h"));
  files.release();
  loop.join();
  EXPECT_EQ(loop_status, 0);
}

TEST_F(TerminalHostTest, RawModeIsEnteredOnlyWhenAskedAndRestoredAtTheEnd) {
  TerminalHost host(values_, style_, board_.files(), slave_, slave_);
  host.host_goto(3, 2);
  host.host_print("cooked");
  host.host_pause(0);
  EXPECT_EQ(settings_of(slave_), cooked_);
  EXPECT_EQ(screen_bytes(1000), "\x1b[2;3Hcooked");

  ASSERT_TRUE(host.enter_raw_mode());
  EXPECT_TRUE(is_raw(slave_));
  EXPECT_EQ(screen_bytes(1000), "\x1b[?25l") << "the cursor is hidden, nothing else sent";
  EXPECT_FALSE(TerminalHost(values_, style_, board_.files(), slave_, slave_).enter_raw_mode())
      << "a second host in raw mode";

  host.host_colour(0x1F);
  host.host_print("%s", "x");
  host.finish();
  EXPECT_EQ(settings_of(slave_), cooked_);
  EXPECT_EQ(screen_bytes(1000), "\x1b[0;1;37;44mx\x1b[3;1H\x1b[0m\x1b[?25h")
      << "the cursor goes under what was drawn";
  host.finish();
  EXPECT_EQ(screen_bytes(), "");
}

TEST_F(TerminalHostTest, InputThatIsNoTerminalIsLeftAsItIs) {
  int pipe_ends[2];
  ASSERT_EQ(::pipe(pipe_ends), 0);
  TerminalHost host(values_, style_, board_.files(), pipe_ends[0], slave_);
  EXPECT_FALSE(host.enter_raw_mode());
  ASSERT_EQ(::write(pipe_ends[1], "q", 1), 1);
  ::close(pipe_ends[1]);
  EXPECT_EQ(host.host_get_key(), 'q');
  // Its end is no key: a monitor fed from a script goes on showing the board.
  EXPECT_EQ(host.host_poll_key(), 0);
  EXPECT_EQ(host.host_poll_key(), 0);
  EXPECT_EQ(host.host_wait_key(20), 20u) << "a wait on the ended input lasts its time";
  ::close(pipe_ends[0]);
}

// Output that is no terminal is drawn for an 80x25 screen and cut at its last column,
// as on DOS and Windows.
TEST_F(TerminalHostTest, RedirectedOutputIsCutAtColumn80) {
  int pipe_ends[2];
  ASSERT_EQ(::pipe(pipe_ends), 0);
  {
    TerminalHost host(values_, style_, board_.files(), slave_, pipe_ends[1]);
    host.host_goto(75, 1);
    host.host_print("0123456789");
    host.finish();
  }
  ::close(pipe_ends[1]);
  std::string bytes;
  char block[256];
  for (ssize_t count; (count = ::read(pipe_ends[0], block, sizeof block)) > 0;) {
    bytes.append(block, std::size_t(count));
  }
  ::close(pipe_ends[0]);
  EXPECT_NE(bytes.find("\x1b[1;75H012345"), std::string::npos) << bytes;
  EXPECT_EQ(bytes.find("6789"), std::string::npos) << bytes;
}

TEST_F(TerminalHostTest, DisplayModeHoldsTheOutputAndLeavesTheSettings) {
  int pipe_ends[2];
  ASSERT_EQ(::pipe(pipe_ends), 0);
  TerminalHost host(values_, style_, board_.files(), pipe_ends[0], slave_);
  ASSERT_TRUE(host.enter_display_mode());
  EXPECT_EQ(settings_of(slave_), cooked_);
  EXPECT_EQ(screen_bytes(1000), "\x1b[?25l") << "the cursor is hidden";
  EXPECT_NE(raw_terminal_wait_mask(), nullptr) << "the signals are handled";
  host.host_goto(1, 2);
  host.host_colour(0x1E);
  host.host_print("x");
  host.finish();
  EXPECT_EQ(settings_of(slave_), cooked_);
  EXPECT_EQ(screen_bytes(1000), "\x1b[2;1H\x1b[0;1;33;44mx\x1b[3;1H\x1b[0m\x1b[?25h");
  EXPECT_EQ(raw_terminal_wait_mask(), nullptr);
  ::close(pipe_ends[0]);
  ::close(pipe_ends[1]);
}

TEST_F(TerminalHostTest, KeysArriveByteByByteAndPollingNeverWaits) {
  TerminalHost host(values_, style_, board_.files(), slave_, slave_);
  ASSERT_TRUE(host.enter_raw_mode());
  EXPECT_EQ(host.host_poll_key(), 0);
  using namespace std::string_literals;  // the keys hold a zero byte
  type("\x1b[A\0x\x1bOB\x1bOP\r"s);
  EXPECT_EQ(host.host_get_key(), 27);
  EXPECT_EQ(host.host_poll_key(), '[');
  EXPECT_EQ(host.host_poll_key(), 'A');
  EXPECT_EQ(host.host_poll_key(), 'x') << "a zero byte is no key";
  EXPECT_EQ(host.host_poll_key(), 27);
  EXPECT_EQ(host.host_poll_key(), '[') << "a cursor key in application form comes as normal";
  EXPECT_EQ(host.host_poll_key(), 'B');
  EXPECT_EQ(host.host_poll_key(), 27);
  EXPECT_EQ(host.host_poll_key(), 'O') << "other keys stay as they are (F1)";
  EXPECT_EQ(host.host_poll_key(), 'P');
  EXPECT_EQ(host.host_poll_key(), 13) << "Enter stays a carriage return";
  EXPECT_EQ(host.host_poll_key(), 0);
  type("\xe4");
  EXPECT_EQ(host.host_get_key(), 0xe4);

  type("\x1bOA\x1bOB\x1bOC\x1bOD\x1bOE");
  for (char key : {'A', 'B', 'C', 'D'}) {
    EXPECT_EQ(host.host_get_key(), 27);
    EXPECT_EQ(host.host_poll_key(), '[') << "each cursor key in application form: " << key;
    EXPECT_EQ(host.host_poll_key(), key);
  }
  EXPECT_EQ(host.host_get_key(), 27);
  EXPECT_EQ(host.host_poll_key(), 'O') << "the letter after the cursor keys stays";
  EXPECT_EQ(host.host_poll_key(), 'E');
}

TEST_F(TerminalHostTest, AFloodOfApplicationCursorKeysComesWholeAcrossReads) {
  TerminalHost host(values_, style_, board_.files(), slave_, slave_);
  ASSERT_TRUE(host.enter_raw_mode());
  std::string flood;
  for (int key = 0; key < 50; ++key) {
    flood += "\x1bOB";
  }
  type(flood);
  for (int key = 0; key < 50; ++key) {
    ASSERT_EQ(host.host_get_key(), 27) << "key " << key;
    ASSERT_EQ(host.host_poll_key(), '[') << "key " << key << " came in its application form";
    ASSERT_EQ(host.host_poll_key(), 'B') << "key " << key;
  }
  EXPECT_EQ(host.host_poll_key(), 0);
}

TEST_F(TerminalHostTest, EndOfTheTerminalReadsAsEnter) {
  TerminalHost host(values_, style_, board_.files(), slave_, slave_);
  ASSERT_TRUE(host.enter_raw_mode());
  ::close(master_);
  master_ = ::open("/dev/null", O_RDONLY);
  EXPECT_EQ(host.host_get_key(), 13);
  EXPECT_EQ(host.host_poll_key(), 13);
}

// A settings file saved by an editor on this system is UTF-8: its texts become code
// page 437, as typed arguments do; a path stays as written, and any other file is
// code page 437 already.
TEST_F(TerminalHostTest, SettingsWrittenInUtf8GiveCodePage437Texts) {
  struct Case {
    std::string file;
    std::string hideuser;
    std::string logfile;
  };
  const std::string a38(38, 'a');
  const Case cases[] = {
      {"HIDEUSER=Heinz Kr\xC3\xA4mer\r\nLOGFILE1=/b/J\xC3\xBC.log\r\n", "Heinz Kr\x84mer",
       "/b/J\xC3\xBC.log"},
      {"HIDEUSER=Heinz Kr\x84mer\r\nLOGFILE1=/b/n.log\r\n", "Heinz Kr\x84mer", "/b/n.log"},
      {"\xEF\xBB\xBFHIDEUSER=Heinz\r\n", "Heinz", ""},
      {"HIDEUSER=Kr\x84mer \xC3\xA4\r\n", "Kr\x84mer \xC3\xA4", ""},
      {"HIDEUSER=" + a38 + "\xC3\xA4\xC3\xA4\r\n", a38 + "\x84", ""},
  };
  for (const Case& c : cases) {
    board_.write_file("tavlix.ini", c.file);
    TerminalHost host(values_, style_, board_.files(), slave_, slave_);
    const MonitorSettings settings = read_settings(host);
    EXPECT_EQ(settings.HIDEUSER.view(), c.hideuser) << c.file;
    EXPECT_EQ(settings.LOGFILE[0].view(), c.logfile) << c.file;
  }
}

TEST_F(TerminalHostTest, ConfigurationValuesAndKeyHandler) {
  board_.write_file("tavlix.ini", "; comment\r\nDELAY = 200\r\n");
  TerminalHost host(values_, style_, board_.files(), slave_, slave_);
  Text<16> value;
  EXPECT_TRUE(host.host_config_value(board_.path("tavlix.ini").c_str(), "delay", value.sink(), 10));
  EXPECT_EQ(value.view(), "200");
  EXPECT_FALSE(
      host.host_config_value(board_.path("tavlix.ini").c_str(), "LINES", value.sink(), 10));
  EXPECT_FALSE(host.host_config_value(board_.path("none.ini").c_str(), "DELAY", value.sink(), 10));

  struct Handler : KeyHandler {
    int handle_key(std::uint16_t) override { return 1; }
  } handler, other;
  host.host_install_handler(kLocalKeyHandler, &handler);
  EXPECT_EQ(host.local_key_handler(), &handler);
  host.host_remove_handler(kLocalKeyHandler, &other);
  EXPECT_EQ(host.local_key_handler(), &handler);
  host.host_remove_handler(kLocalKeyHandler, &handler);
  EXPECT_EQ(host.local_key_handler(), nullptr);
}

/// Runs a host in raw mode in a child process that draws "x" in colour 7 and waits
/// for a key up to 5 ms, over and over, until a signal ends it (a key is drawn as
/// "k<code>"). Its id; the child writes one byte to `ready` once raw mode is on.
/// `ignored`: a signal the child ignores before it starts (0: none).
pid_t start_drawing_child(const HostValues& values, FileService& files, int terminal, int ready,
                          int ignored = 0) {
  const pid_t child = ::fork();
  if (child == 0) {
    ::setpgid(0, 0);  // a process group of its own, so that Ctrl-Z may stop it
    if (ignored != 0) {
      ::signal(ignored, SIG_IGN);
    }
    TerminalStyle style;
    TerminalHost host(values, style, files, terminal, terminal);
    if (!host.enter_raw_mode() || ::write(ready, "r", 1) != 1) {
      ::_exit(3);
    }
    for (;;) {
      host.host_goto(1, 2);
      host.host_colour(0x07);
      host.host_print("x");
      host.host_wait_key(5);
      if (const std::uint16_t key = host.host_poll_key()) {
        host.host_print("k%u", unsigned(key));
      }
    }
  }
  return child;
}

/// A child drawing in raw mode as above, and the pipe it says it is ready on.
struct DrawingChild {
  DrawingChild(const HostValues& values, FileService& files, int terminal, int ignored = 0) {
    EXPECT_EQ(::pipe(ready), 0);
    pid = start_drawing_child(values, files, terminal, ready[1], ignored);
    char byte;
    EXPECT_EQ(::read(ready[0], &byte, 1), 1);
  }
  ~DrawingChild() {
    if (::waitpid(pid, nullptr, WNOHANG) == 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
    ::close(ready[0]);
    ::close(ready[1]);
  }
  /// The status it ended with, waiting for it.
  int wait() {
    int status = 0;
    EXPECT_EQ(::waitpid(pid, &status, 0), pid);
    return status;
  }
  int ready[2] = {-1, -1};
  pid_t pid = -1;
};

TEST_F(TerminalHostTest, EveryEndingSignalGivesTheTerminalBackThenEndsTheProcess) {
  for (int signal : {SIGHUP,    SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT,  SIGBUS,  SIGFPE,
                     SIGUSR1,   SIGSEGV, SIGUSR2, SIGPIPE, SIGALRM, SIGTERM,  SIGXCPU, SIGXFSZ,
                     SIGVTALRM, SIGPROF, SIGIO,   SIGSYS,  SIGPWR,  SIGRTMIN, SIGRTMAX}) {
    SCOPED_TRACE(strsignal(signal));
    DrawingChild child(values_, board_.files(), slave_);
    EXPECT_TRUE(is_raw(slave_));
    unmatched_.clear();
    ASSERT_TRUE(screen_shows("x\x1b[H")) << "a field drawn, the cursor parked";
    ::kill(child.pid, signal);
    const int status = child.wait();
    // Under a sanitizer its crash handler ends the process instead of the signal.
    EXPECT_TRUE((WIFSIGNALED(status) && WTERMSIG(status) == signal) ||
                (WIFEXITED(status) && WEXITSTATUS(status) != 0));
    EXPECT_EQ(settings_of(slave_), cooked_);
    EXPECT_TRUE(screen_shows("\x1b[3;1H\x1b[0m\x1b[?25h"))
        << "the cursor under what was drawn, colours reset, cursor shown";
  }
}

TEST_F(TerminalHostTest, ASignalIgnoredAtTheStartStaysIgnored) {
  for (int signal : {SIGINT, SIGHUP, SIGPIPE, SIGTSTP}) {
    SCOPED_TRACE(strsignal(signal));
    DrawingChild child(values_, board_.files(), slave_, signal);
    ::kill(child.pid, signal);
    unmatched_.clear();
    screen_bytes(50);
    ASSERT_TRUE(screen_shows("x")) << "still drawing";
    EXPECT_TRUE(is_raw(slave_));
    ::kill(child.pid, SIGTERM);
    child.wait();
  }
}

TEST_F(TerminalHostTest, StopGivesTheTerminalBackAndContinueRedrawsInRawMode) {
  DrawingChild child(values_, board_.files(), slave_);
  ASSERT_TRUE(screen_shows("\x1b[0;37;40mx"));

  ::kill(child.pid, SIGTSTP);
  int status = 0;
  ASSERT_EQ(::waitpid(child.pid, &status, WUNTRACED), child.pid);
  ASSERT_TRUE(WIFSTOPPED(status));
  EXPECT_EQ(settings_of(slave_), cooked_);
  EXPECT_TRUE(screen_shows("\x1b[0m\x1b[?25h"));

  ::kill(child.pid, SIGCONT);
  EXPECT_TRUE(screen_shows("\x1b[?25l")) << "the cursor is hidden again";
  EXPECT_TRUE(screen_shows("\x1b[0;37;40mk12"))
      << "the colour is sent again, and Ctrl-L asks for every field again";
  EXPECT_TRUE(is_raw(slave_));

  ::kill(child.pid, SIGTERM);
  child.wait();
  EXPECT_EQ(settings_of(slave_), cooked_);
}

TEST_F(TerminalHostTest, AStopSentByKillIsFollowedByRawModeAgainWhenContinued) {
  DrawingChild child(values_, board_.files(), slave_);
  ASSERT_TRUE(screen_shows("\x1b[0;37;40mx"));

  // SIGSTOP cannot be caught: the monitor learns of the stop only from SIGCONT, and
  // whoever had the terminal meanwhile (a shell) left it in their own settings.
  ::kill(child.pid, SIGSTOP);
  int status = 0;
  ASSERT_EQ(::waitpid(child.pid, &status, WUNTRACED), child.pid);
  ASSERT_TRUE(WIFSTOPPED(status));
  ASSERT_EQ(::tcsetattr(slave_, TCSANOW, &cooked_settings_), 0);

  ::kill(child.pid, SIGCONT);
  EXPECT_TRUE(screen_shows("\x1b[0;37;40mk12")) << "Ctrl-L asks for every field again";
  EXPECT_TRUE(is_raw(slave_));

  ::kill(child.pid, SIGTERM);
  child.wait();
  EXPECT_EQ(settings_of(slave_), cooked_);
}

TEST_F(TerminalHostTest, ANewSizeClearsTheScreenAndAsksForEveryField) {
  DrawingChild child(values_, board_.files(), slave_);
  ASSERT_TRUE(screen_shows("x\x1b[H")) << "between draws the cursor waits at the top left";
  const winsize small{10, 20, 0, 0};
  ASSERT_EQ(::ioctl(master_, TIOCSWINSZ, &small), 0);
  ::kill(child.pid, SIGWINCH);  // the pseudo terminal is not the child's own terminal
  EXPECT_TRUE(screen_shows("\x1b[H\x1b[2J"));
  EXPECT_TRUE(screen_shows("k12"));
  ::kill(child.pid, SIGWINCH);  // the same size: the screen stays
  EXPECT_TRUE(screen_shows("k12"));
  EXPECT_EQ((unmatched_ + screen_bytes(100)).find("\x1b[2J"), std::string::npos);
  EXPECT_TRUE(is_raw(slave_));
  ::kill(child.pid, SIGTERM);
  child.wait();
}

TEST_F(TerminalHostTest, AWaitEndsWhenAKeyArrivesOrItsTimeIsUp) {
  TerminalHost host(values_, style_, board_.files(), slave_, slave_);
  ASSERT_TRUE(host.enter_raw_mode());
  EXPECT_EQ(host.host_wait_key(30), 30u) << "the whole time with no key";
  type("q");
  // The pseudo terminal hands the byte on a moment later.
  EXPECT_LT(host.host_wait_key(10000), 5000u) << "a key ends the wait";
  EXPECT_EQ(host.host_poll_key(), 'q');
  host.finish();
}

// A key that stays unread ends every wait at once, as a flood of keys or board events
// does: the waits' milliseconds still add up to the time that passed, so the clock and
// the DELAY refresh keep going. Every millisecond counted was waited for, and at most
// the part of one is left out. Each wait counts from the end of the one before, so the
// sum is the time from the end of the first wait to the end of the last: the clock
// read just before and just after each of those two calls brackets its end, however
// long a busy machine holds the test between a call and a clock read.
TEST_F(TerminalHostTest, EarlyWakeUpsLoseNoTime) {
  TerminalHost host(values_, style_, board_.files(), slave_, slave_);
  ASSERT_TRUE(host.enter_raw_mode());
  type("q");
  using Clock = std::chrono::steady_clock;
  const auto whole_ms = [](Clock::duration time) {
    return std::uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(time).count());
  };
  const auto first_called = Clock::now();
  ASSERT_LT(host.host_wait_key(10000), 5000u) << "the key has arrived";
  const auto first_returned = Clock::now();
  std::uint64_t counted = 0;
  auto last_called = first_returned;
  while (Clock::now() - first_returned < std::chrono::milliseconds(50)) {
    last_called = Clock::now();
    counted += host.host_wait_key(10000);
  }
  const auto last_returned = Clock::now();
  EXPECT_LE(counted, whole_ms(last_returned - first_called)) << "no millisecond counted twice";
  EXPECT_GE(counted + 1, whole_ms(last_called - first_returned)) << "no millisecond lost";
  host.finish();
}

}  // namespace
}  // namespace tav::posix

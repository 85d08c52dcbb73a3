// tavsim: plays the BBS host on a demo board directory, so that the monitor has a
// board that lives. It runs until SIGTERM, SIGINT or SIGHUP, until its parent ends, or for a
// given number of events.
#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <string_view>

#include "core/program_messages.h"
#include "core/program_options.h"
#include "demo/board_simulator.h"
#include "demo/past_calls.h"
#include "platform/posix/posix_clock.h"
#include "platform/posix/posix_files.h"
#include "platform/posix/sleeping_pause.h"
#include "platform/posix/standard_streams.h"

namespace {

constexpr const char* kHelpHead =
    "Usage: tavsim --board DIR [--seed N] [--rate EVENTS_PER_SECOND] [--events N]\n"
    "\n"
    "Plays the BBS host on the demo board in DIR: callers log on and off at random\n"
    "nodes, change what they do and hang up, free nodes write their logs, and one\n"
    "free node shows a fake user. Watch it with: tavlix --system-dir DIR\n"
    "\n";

constexpr const char* kHelpTail =
    "\n"
    "Ends on SIGTERM, SIGINT or SIGHUP and when the process that started it ends.\n"
    "Exit status: 0 when stopped or after its events, 1 when the board cannot be set\n"
    "up or written, 2 for a wrong option.\n";

// The closing 2 is the status of a wrong call; it has to agree with the exit statuses listed in
// kHelpTail.
constexpr tav::ProgramDescription kSimulatorProgram{
    "tavsim",
    "tavsim",
    tav::OptionSet{tav::ProgramOption::board, tav::ProgramOption::seed, tav::ProgramOption::rate,
                   tav::ProgramOption::events, tav::ProgramOption::past_calls,
                   tav::ProgramOption::help, tav::ProgramOption::version},
    false,
    false,
    kHelpHead,
    kHelpTail,
    2};
constexpr tav::ProgramCall kProgram = tav::program_call(kSimulatorProgram, tav::OptionStyle::posix);

// The handler's only link to the loops. A volatile sig_atomic_t may be written from a signal
// handler, and each loop reads it afresh.
volatile std::sig_atomic_t stop_requested = 0;

void request_stop(int) {
  stop_requested = 1;
}

// The command line after checking. The initial values are the defaults for options that were not
// given.
struct Options {
  std::string board;
  std::uint32_t seed = 0;
  // Kept apart from `seed` because 0 is a seed the user may ask for; without it main() could not
  // tell \"--seed 0\" from no seed.
  bool seeded = false;
  double rate = 2;
  long events = -1;        ///< -1: until stopped
  std::string past_calls;  ///< the record to lay a made-up day in; empty: none
};

// Takes the text only when strtod used all of it: an empty text leaves `end` at its start, and
// \"2x\" leaves it at the x. `value` is overwritten even when the result is false.
bool parse_number(const char* text, double& value) {
  char* end = nullptr;
  value = std::strtod(text, &end);
  return end != text && *end == '\0';
}

// Like parse_number, but for decimal whole numbers. Refusing negative ones keeps -1 free to mean
// \"until stopped\" in Options::events.
bool parse_count(const char* text, long& value) {
  char* end = nullptr;
  value = std::strtol(text, &end, 10);
  return end != text && *end == '\0' && value >= 0;
}

/// Reads the command line into `options`: -1 to go on, else the exit status after the
/// help, the version or a message about a wrong call.
int read_options(int argc, char** argv, Options& options) {
  tav::posix::StandardStreams output;
  tav::ProgramOptions given;
  const int status = tav::read_options(kProgram, argc, argv, output, given);
  if (status != tav::kGoOn) {
    return status;
  }
  const auto wrong_value = [&output](const char* option, const char* wanted, const char* value) {
    const std::string message =
        std::string(option) + " wants " + wanted + ", not \"" + value + "\"";
    return tav::wrong_call(kProgram, output, message.c_str());
  };
  long count = 0;
  if (given.seed != nullptr) {
    if (!parse_count(given.seed, count)) {
      return wrong_value("--seed", "a whole number from 0 up", given.seed);
    }
    options.seed = std::uint32_t(count);
    options.seeded = true;
  }
  // The range is written as what is accepted and then negated, so that \"nan\", which strtod reads
  // and which fails every comparison, is refused too.
  if (given.rate != nullptr &&
      !(parse_number(given.rate, options.rate) && options.rate > 0 && options.rate <= 1000)) {
    return wrong_value("--rate", "a number above 0 and up to 1000", given.rate);
  }
  if (given.events != nullptr && !parse_count(given.events, options.events)) {
    return wrong_value("--events", "a whole number from 0 up", given.events);
  }
  // An empty directory counts as none: main() looks at the last character of the board's name,
  // which must therefore exist.
  if (given.board == nullptr || given.board[0] == '\0') {
    return tav::wrong_call(kProgram, output, "--board DIR is needed");
  }
  options.board = given.board;
  if (given.past_calls != nullptr) {
    if (given.past_calls[0] == '\0') {
      return tav::wrong_call(kProgram, output, "--past-calls wants the path of a record");
    }
    options.past_calls = given.past_calls;
  }
  return -1;
}

/// Sleeps `seconds`, waking early when a stop is requested.
void wait_for_next_event(double seconds) {
  const double slice = 0.1;
  while (seconds > 0 && !stop_requested) {
    tav::posix::SleepingPause().pause(std::uint32_t((seconds < slice ? seconds : slice) * 1000));
    seconds -= slice;
  }
}

void install_stop_handlers() {
  struct sigaction action {};
  action.sa_handler = request_stop;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    ::sigaction(signal, &action, nullptr);
  }
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  const int status = read_options(argc, argv, options);
  if (status >= 0) {
    return status;
  }
  // Installed before the parent-death signal is asked for, so that this SIGTERM too ends the run
  // through the flag and not by the default action.
  install_stop_handlers();
  // A demo left running after its monitor is gone would write forever.
  const pid_t parent = ::getppid();
  ::prctl(PR_SET_PDEATHSIG, SIGTERM);
  // The kernel signals only a parent's death that comes after the prctl call. If the parent ended
  // between the two getppid calls, the process has a new parent by now and no signal would come,
  // so it ends here.
  if (::getppid() != parent) {
    return 0;
  }
  if (!options.seeded) {
    options.seed = std::uint32_t(std::time(nullptr));
  }
  std::string board = options.board;
  if (board.back() != '/') {
    board += '/';
  }
  tav::posix::PosixFileService files;
  tav::posix::SleepingPause pause;
  tav::posix::PosixClock clock;
  tav::demo::BoardSimulator simulator(files, pause, clock, board, options.seed);
  std::string error;
  if (!simulator.set_up(error)) {
    std::fprintf(stderr, "tavsim: %s\n", error.c_str());
    return 1;
  }
  // Done after set_up, so a board that cannot be set up leaves the record untouched. The same seed
  // serves the past day and the simulator.
  if (!options.past_calls.empty()) {
    long calls = 0;
    if (tav::demo::lay_down_past_calls(options.past_calls, options.seed, std::time(nullptr), calls,
                                       error)) {
      std::printf("tavsim: %ld made-up calls of the past day laid down in %s\n", calls,
                  options.past_calls.c_str());
      // Standard output to a pipe or file is buffered in full, so without the flush the line could
      // stay unseen until the program ends.
      std::fflush(stdout);
    } else {
      std::fprintf(stderr, "tavsim: %s\n", error.c_str());  // the board plays all the same
    }
  }
  // The first event comes at once and the waits lie between events: \"--events 3\" waits twice,
  // and \"--events 0\" sets the board up and plays nothing. The flag is read after the wait, so a
  // stop during it plays no further event.
  for (long played = 0; options.events < 0 || played < options.events; ++played) {
    if (played > 0) {
      wait_for_next_event(1 / options.rate);
    }
    if (stop_requested) {
      break;
    }
    if (!simulator.step(error)) {
      std::fprintf(stderr, "tavsim: %s\n", error.c_str());
      return 1;
    }
  }
  return 0;
}

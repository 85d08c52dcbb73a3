// tavlast: the report on the record of calls tavweb keeps, read from tavweb's default
// file in the XDG state directory or the one --history names.
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>

#include "history/tavlast_program.h"
#include "platform/posix/standard_streams.h"
#include "platform/posix/state_directory.h"

namespace {

/// The columns of the terminal standard output is, 0 when it is none (a pipe, a file).
std::size_t terminal_columns() {
  winsize size{};
  return ::isatty(STDOUT_FILENO) && ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 ? size.ws_col
                                                                                   : 0;
}

}  // namespace

int main(int argc, char** argv) {
  const tav::ProgramCall program = tav::history::tavlast_program_call(tav::OptionStyle::posix);
  tav::posix::StandardStreams output;
  tav::ProgramOptions options;
  const int status = tav::read_options(program, argc, argv, output, options);
  if (status != tav::kGoOn) {
    return status;
  }
  const tav::history::LastReport report = tav::history::run_tavlast(
      options, options.history != nullptr ? options.history : tav::posix::default_history_path(),
      std::time(nullptr), terminal_columns());
  std::fwrite(report.output.data(), 1, report.output.size(), stdout);
  std::fwrite(report.error.data(), 1, report.error.size(), stderr);
  return report.status;
}

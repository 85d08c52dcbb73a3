// tavset on POSIX: the terminal host plays the BBS host, with the system directory
// from the command line and the node number from --node or from a DOOR.SYS drop file.
// Options end at the first word that is not one, or at "--", so any activity can be
// given. The terminal stays as it is: tavset only prints and pauses.
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/posix/command_line.h"
#include "platform/posix/posix_files.h"
#include "platform/posix/standard_streams.h"
#include "platform/posix/terminal_host.h"
#include "setter/setter.h"
#include "setter/setter_program.h"

namespace {

constexpr tav::ProgramCall kProgram =
    tav::program_call(tav::kSetterProgram, tav::OptionStyle::posix);

}  // namespace

int main(int argc, char** argv) {
  tav::posix::PosixFileService files;
  tav::ProgramOptions options;
  tav::posix::HostSetup setup;
  const int status = tav::posix::read_command_line(kProgram, argc, argv, files, options, setup);
  if (status != tav::kGoOn) {
    return status;
  }
  tav::OptionMessage error;
  if (!tav::take_drop_file_node(options, files, setup.values, error)) {
    tav::posix::StandardStreams output;
    return tav::wrong_call(kProgram, output, error.c_str());
  }
  setup.style.controls = tav::TextControls::for_layout;
  if (!options.has_charset) {
    // As tavfake's: a file or a pipe outside a UTF-8 locale gets the give-up
    // message's code page 437 bytes, not their ASCII stand-ins.
    setup.style.charset = tav::posix::message_charset(STDOUT_FILENO);
  }
  tav::posix::TerminalHost host(setup.values, setup.style, files);
  tav::posix::StandardStreams messages;
  const tav::SetterResult result =
      tav::set_activity_of_command_line(host, files, argc, argv, options.first_word,
                                        messages.typed_encoding(), messages, kProgram.name);
  host.finish();
  return tav::setter_exit_status(result);
}

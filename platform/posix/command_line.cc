/*
 * Turns the command line and the process environment into the host values and terminal style a
 * program runs with. Options are read first; only if they let the program go on are the
 * environment and the directories looked at. An error found there goes out through the same
 * channel as a wrong option, and its status becomes the program's.
 */
#include "platform/posix/command_line.h"

#include <langinfo.h>
#include <sys/stat.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>

namespace tav::posix {
DirectoryState directory_state(const PathText& directory) {
  // With the separator at its end, stat fails with ENOTDIR for anything else.
  struct stat status;
  if (::stat(directory.c_str(), &status) == 0) {
    return DirectoryState::directory;
  }
  // Any other failure counts as missing, a refused search of a parent directory included.
  return errno == ENOTDIR ? DirectoryState::not_a_directory : DirectoryState::missing;
}

namespace {

constexpr DirectoryRules kPosixDirectories{'/', "./", directory_state};

}  // namespace

HostEnvironment HostEnvironment::current() {
  HostEnvironment environment;
  // Unset and set but empty are kept apart: the optional stays without a value only when the
  // variable is unset.
  if (const char* proboard = std::getenv("PROBOARD")) {
    environment.proboard = proboard;
  }
  const char* no_colour = std::getenv("NO_COLOR");
  // Only emptiness is tested, so NO_COLOR=0 turns colours off too.
  environment.no_colour = no_colour != nullptr && no_colour[0] != '\0';
  // Must come before nl_langinfo, which would otherwise describe the "C" locale every program
  // starts in.
  std::setlocale(LC_CTYPE, "");
  environment.codeset = ::nl_langinfo(CODESET);
  return environment;
}

Charset charset_of_codeset(std::string_view codeset) {
  return equals_ignoring_case(codeset, "UTF-8") || equals_ignoring_case(codeset, "utf8")
             ? Charset::utf8
             : Charset::ascii;
}

bool resolve_host_setup(const OptionRules& rules, const ProgramOptions& options,
                        const HostEnvironment& environment, FileService& files, HostSetup& setup,
                        std::string& error) {
  OptionMessage message;
  if (!resolve_host_values(rules, options, kPosixDirectories,
                           environment.proboard ? environment.proboard->c_str() : nullptr, files,
                           setup.values, message)) {
    error = message.view();
    return false;
  }
  // An explicit character set wins over the locale. The style is filled in only after the
  // directories were accepted.
  setup.style.charset =
      options.has_charset ? options.charset : charset_of_codeset(environment.codeset);
  setup.style.colour = !environment.no_colour;
  return true;
}

int read_command_line(const ProgramCall& program, int count, char** arguments, FileService& files,
                      ProgramOptions& options, HostSetup& setup) {
  StandardStreams output;
  const int status = read_options(program, count, arguments, output, options);
  std::string error;
  if (status == kGoOn && !resolve_host_setup(program.rules, options, HostEnvironment::current(),
                                             files, setup, error)) {
    return wrong_call(program, output, error.c_str());
  }
  return status;
}

}  // namespace tav::posix

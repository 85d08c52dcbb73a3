/*
 * Checks how options, environment and the files on a board combine into host values and a terminal
 * style. Words are parsed as the monitor's options, then resolved against a hand-made environment,
 * so the variables of the process running the tests play no part in the results. The fixture's
 * resolve is for calls that must succeed; the error cases call resolve_host_setup directly.
 */
#include "platform/posix/command_line.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "platform/posix/posix_files.h"
#include "tests/support/fixture_board.h"

namespace tav::posix {
namespace {

constexpr OptionRules kMonitorRules{OptionStyle::posix, kMonitorOptions};

/// Parses `words` as tavlix's options in the POSIX form.
struct Parsed {
  ProgramOptions options;
  // Empty when the words were parsed without a complaint.
  std::string error;
};

Parsed parse(std::vector<std::string> words) {
  // Stands where argv has the program's name, so that the real options begin at index 1.
  words.insert(words.begin(), "tavlix");
  // Static, so the text outlives this call together with the returned options; a deque, because
  // adding at its end does not move earlier strings, whose c_str() pointers are already handed
  // out.
  static std::deque<std::string> kept;  // the options view the words, as they view argv
  std::vector<const char*> arguments;
  for (const std::string& word : words) {
    arguments.push_back(kept.emplace_back(word).c_str());
  }
  Parsed parsed;
  OptionMessage error;
  if (!parse_program_options(kMonitorRules, int(arguments.size()), arguments.data(), parsed.options,
                             error)) {
    parsed.error = error.view();
  }
  return parsed;
}

class HostSetupTest : public testing::Test {
 protected:
  HostSetup resolve(const Parsed& parsed, const HostEnvironment& environment) {
    // A parse error shows up here as its own text rather than as a puzzling failure of the
    // resolving step.
    EXPECT_EQ(parsed.error, "");
    HostSetup setup;
    EXPECT_TRUE(
        resolve_host_setup(kMonitorRules, parsed.options, environment, files_, setup, error_))
        << error_;
    return setup;
  }
  std::string error_;
  PosixFileService files_;
  FixtureBoard board_;
};

TEST_F(HostSetupTest, DirectoriesEndInASeparatorAndDefaultInOrder) {
  // The separator is cut off so that the expected values prove it is put back.
  const std::string dir = board_.dir().substr(0, board_.dir().size() - 1);  // no "/"
  HostEnvironment environment;
  environment.proboard = dir;

  HostSetup setup = resolve(parse({}), environment);
  EXPECT_EQ(setup.values.system_dir.view(), board_.dir());
  EXPECT_EQ(setup.values.config_dir.view(), board_.dir());

  // Options win over PROBOARD, and "/" must stay as it is rather than become "//".
  setup = resolve(parse({"--system-dir", "/", "--config-dir", dir}), environment);
  EXPECT_EQ(setup.values.system_dir.view(), "/");
  EXPECT_EQ(setup.values.config_dir.view(), board_.dir());

  environment.proboard = "";  // set but empty: the current directory
  EXPECT_EQ(resolve(parse({}), environment).values.system_dir.view(), "./");
  environment.proboard.reset();
  EXPECT_EQ(resolve(parse({}), environment).values.system_dir.view(), "./");
}

TEST_F(HostSetupTest, MissingOrOverlongDirectoriesAreErrors) {
  // The expected texts fix how a path is quoted: a missing directory with the separator added, a
  // file in a directory's place as it was given, with or without the "/".
  const struct {
    std::vector<std::string> words;
    std::string error;
  } cases[] = {
      {{"--system-dir", board_.dir() + "nothere"},
       "the system directory \"" + board_.dir() + "nothere/\" does not exist"},
      {{"--system-dir", board_.dir(), "--config-dir", board_.path("ONLINE.PRO")},
       "\"" + board_.path("ONLINE.PRO") +
           "\" is not a directory (given as the configuration directory)"},
      {{"--system-dir", board_.path("ONLINE.PRO") + "/"},
       "\"" + board_.path("ONLINE.PRO") + "/\" is not a directory (given as the system directory)"},
      {{"--system-dir="}, "the system directory name is empty"},
      {{"--system-dir", board_.dir() + std::string(300, '/')},
       "the system directory name is too long (at most 245 characters)"},
  };
  // Makes ONLINE.PRO a regular file, without which the two "not a directory" cases would find
  // nothing there and report a missing directory.
  board_.write_online({"Anna"});
  for (const auto& c : cases) {
    HostSetup setup;
    std::string error;
    EXPECT_FALSE(
        resolve_host_setup(kMonitorRules, parse(c.words).options, {}, files_, setup, error));
    EXPECT_EQ(error, c.error);
  }
}

TEST_F(HostSetupTest, NodesCountWholeRecordsOfTheOnLineList) {
  const Parsed in_board = parse({"--system-dir", board_.dir()});
  EXPECT_EQ(resolve(in_board, {}).values.node_count, 1);  // no list at all

  // 64 * 3 + 20 = 212 bytes hold three whole records of 64; the 20 left over do not count as a
  // node.
  board_.write_file("online.pro", std::string(64 * 3 + 20, '\0'));  // lower case, a part
  EXPECT_EQ(resolve(in_board, {}).values.node_count, 3);

  // Ten bytes hold no whole record, and the count then stays at 1 rather than falling to 0.
  board_.write_file("online.pro", std::string(10, '\0'));
  EXPECT_EQ(resolve(in_board, {}).values.node_count, 1);

  // The option overrules the file, which is still there with its ten bytes.
  EXPECT_EQ(resolve(parse({"--system-dir", board_.dir(), "--nodes", "40"}), {}).values.node_count,
            40);
}

// The table varies colour and character set separately, so that neither can be seen to depend on
// the other. ANSI_X3.4-1968 is the name glibc gives the codeset of the plain "C" locale. "ASCII"
// and "utf8" as option values show that letter case and the missing dash do not matter.
TEST_F(HostSetupTest, CharsetFollowsTheLocaleUnlessGivenAndNoColorTurnsColoursOff) {
  const struct {
    const char* codeset;
    std::vector<std::string> words;
    bool no_colour;
    Charset charset;
  } cases[] = {
      {"UTF-8", {}, false, Charset::utf8},
      {"utf8", {}, true, Charset::utf8},
      {"ANSI_X3.4-1968", {}, false, Charset::ascii},
      {"ISO-8859-1", {}, false, Charset::ascii},
      {"UTF-8", {"--charset", "cp437"}, false, Charset::cp437},
      {"UTF-8", {"--charset", "ASCII"}, false, Charset::ascii},
      {"ISO-8859-1", {"--charset", "utf8"}, true, Charset::utf8},
  };
  for (const auto& c : cases) {
    HostEnvironment environment;
    environment.codeset = c.codeset;
    environment.no_colour = c.no_colour;
    std::vector<std::string> words = c.words;
    // A directory that exists lets the resolving succeed, so only the style is under test.
    words.push_back("--system-dir=" + board_.dir());
    const HostSetup setup = resolve(parse(words), environment);
    EXPECT_EQ(setup.style.charset, c.charset) << c.codeset;
    EXPECT_EQ(setup.style.colour, !c.no_colour) << c.codeset;
  }
}

}  // namespace
}  // namespace tav::posix

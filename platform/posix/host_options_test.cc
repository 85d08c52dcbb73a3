/*
 * Checks the command line on its own and then what it resolves to. A helper feeds a word list
 * through parse_host_option as a program's main loop would, and the first tests compare the
 * options or the error that come out. The later tests share a fixture that passes parsed options
 * and a hand-made HostEnvironment to resolve_host_setup, so the real environment of the test
 * process plays no part. Directory and node tests run against a temporary board, whose files are
 * written before the call that should see them.
 */
#include "platform/posix/host_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/fixture_board.h"

namespace tav {
namespace {

/// Parses `words` as a program with only the host options would: the options, or
/// the first error ("unknown ..." for an argument no host option takes).
struct Parsed {
  HostOptions options;
  std::string error;
};

// Takes the words by value because the parser wants writable char pointers; the options hold
// strings of their own, so the result outlives the words.
Parsed parse(std::vector<std::string> words) {
  std::vector<char*> arguments;
  for (std::string& word : words) {
    arguments.push_back(word.data());
  }
  Parsed parsed;
  const int count = static_cast<int>(arguments.size());
  // Ends at the first error, so later words cannot replace it.
  for (int index = 0; index < count && parsed.error.empty();) {
    const int used =
        parse_host_option(count, arguments.data(), index, parsed.options, parsed.error);
    // A return of 0 leaves the error empty, so the message is made here; for -1 the parser has
    // already set it.
    if (used == 0) {
      parsed.error = "unknown " + words[index];
    }
    // Steps over an option with its value: "--nodes" at index 4 with "12" at 5 uses 2 and goes on
    // at 6. The step of 1 after a failure hardly matters, as the error ends the loop.
    index += used > 0 ? used : 1;
  }
  return parsed;
}

TEST(HostOptionsTest, TakesEveryOptionInBothForms) {
  const Parsed spaced = parse({"--system-dir", "/b", "--config-dir", "/c", "--nodes", "12",
                               "--charset", "cp437", "--help", "--version"});
  const Parsed joined = parse(
      {"--system-dir=/b", "--config-dir=/c", "--nodes=12", "--charset=CP437", "-h", "--version"});
  for (const Parsed& parsed : {spaced, joined}) {
    ASSERT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.options.system_dir, "/b");
    EXPECT_EQ(parsed.options.config_dir, "/c");
    EXPECT_EQ(parsed.options.nodes, 12);
    EXPECT_EQ(parsed.options.charset, Charset::cp437);
    EXPECT_TRUE(parsed.options.help);
    EXPECT_TRUE(parsed.options.version);
  }
  EXPECT_EQ(parse({"--charset", "UTF-8"}).options.charset, Charset::utf8);
  EXPECT_EQ(parse({"--nodes", "65535"}).options.nodes, 65535);
}

// The numbers sit just outside both ends of the range. An empty value ("--nodes" followed by "")
// is a bad number, while no further argument is a missing value. "--system-directory=/b" begins
// like a known option but must not match it.
TEST(HostOptionsTest, RejectsBadValues) {
  const struct {
    std::vector<std::string> words;
    const char* error;
  } cases[] = {
      {{"--nodes", "0"}, "--nodes wants a number from 1 to 65535, not \"0\""},
      {{"--nodes", "65536"}, "--nodes wants a number from 1 to 65535, not \"65536\""},
      {{"--nodes=3x"}, "--nodes wants a number from 1 to 65535, not \"3x\""},
      {{"--nodes", "-2"}, "--nodes wants a number from 1 to 65535, not \"-2\""},
      {{"--nodes", ""}, "--nodes wants a number from 1 to 65535, not \"\""},
      {{"--charset", "latin1"}, "--charset wants utf8, cp437 or ascii, not \"latin1\""},
      {{"--system-dir"}, "--system-dir needs a value"},
      {{"--nodes"}, "--nodes needs a value"},
      {{"--system-directory=/b"}, "unknown --system-directory=/b"},
      {{"board"}, "unknown board"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parse(c.words).error, c.error) << c.words[0];
  }
}

class HostSetupTest : public testing::Test {
 protected:
  // Uses EXPECT rather than ASSERT because a fatal assertion can only return from a void function,
  // and this one returns the setup.
  HostSetup resolve(const Parsed& parsed, const HostEnvironment& environment) {
    EXPECT_EQ(parsed.error, "");
    HostSetup setup;
    EXPECT_TRUE(resolve_host_setup(parsed.options, environment, setup, error_)) << error_;
    return setup;
  }
  std::string error_;
  FixtureBoard board_;
};

TEST_F(HostSetupTest, DirectoriesEndInASeparatorAndDefaultInOrder) {
  const std::string dir = board_.dir().substr(0, board_.dir().size() - 1);  // no "/"
  HostEnvironment environment;
  environment.proboard = dir;

  // With no options the system directory comes from proboard and the configuration directory
  // follows it; both gain the "/" that was cut off above.
  HostSetup setup = resolve(parse({}), environment);
  EXPECT_EQ(setup.values.system_dir.view(), board_.dir());
  EXPECT_EQ(setup.values.config_dir.view(), board_.dir());

  // The root already ends in a separator and must not become "//".
  setup = resolve(parse({"--system-dir", "/", "--config-dir", dir}), environment);
  EXPECT_EQ(setup.values.system_dir.view(), "/");
  EXPECT_EQ(setup.values.config_dir.view(), board_.dir());

  environment.proboard = "";  // set but empty: the current directory
  EXPECT_EQ(resolve(parse({}), environment).values.system_dir.view(), "./");
  environment.proboard.reset();
  EXPECT_EQ(resolve(parse({}), environment).values.system_dir.view(), "./");
}

TEST_F(HostSetupTest, MissingOrOverlongDirectoriesAreErrors) {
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
       "the system directory name \"" + board_.dir() + std::string(300, '/') + "\" is too long"},
  };
  // The file must exist, or the cases that name it would report a missing directory instead of "is
  // not a directory".
  board_.write_online({"Anna"});
  for (const auto& c : cases) {
    HostSetup setup;
    std::string error;
    EXPECT_FALSE(resolve_host_setup(parse(c.words).options, {}, setup, error));
    EXPECT_EQ(error, c.error);
  }
}

// Only whole records count: 64 * 3 + 20 = 212 bytes hold 3 and leave 20 over, and 10 bytes hold
// none, which is raised to 1. The same options give new counts because the list is read at each
// resolve.
TEST_F(HostSetupTest, NodesCountWholeRecordsOfTheOnLineList) {
  const Parsed in_board = parse({"--system-dir", board_.dir()});
  EXPECT_EQ(resolve(in_board, {}).values.node_count, 1);  // no list at all

  board_.write_file("online.pro", std::string(64 * 3 + 20, '\0'));  // lower case, a part
  EXPECT_EQ(resolve(in_board, {}).values.node_count, 3);

  board_.write_file("online.pro", std::string(10, '\0'));
  EXPECT_EQ(resolve(in_board, {}).values.node_count, 1);

  // The option wins over the 10-byte list still on disk.
  EXPECT_EQ(resolve(parse({"--system-dir", board_.dir(), "--nodes", "40"}), {}).values.node_count,
            40);
}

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
    // Names the board explicitly, since the environment here has no proboard and the result would
    // otherwise depend on the directory the test runs in.
    words.push_back("--system-dir=" + board_.dir());
    const HostSetup setup = resolve(parse(words), environment);
    EXPECT_EQ(setup.style.charset, c.charset) << c.codeset;
    EXPECT_EQ(setup.style.colour, !c.no_colour) << c.codeset;
  }
}

}  // namespace
}  // namespace tav

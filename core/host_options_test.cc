/*
 * Checks what command lines mean in a POSIX and a DOS form: the options read, the error messages,
 * the host values worked out from them and the status a program ends with. Tables of rows drive
 * the tests except for the one on help. arguments_of builds the argument array, and outcome folds
 * a whole parse into one string. The directory and node tests parse first and hand the options to
 * resolve_host_values, with a pretend platform and files in memory. That platform reads two sets
 * at file level, which the fixture refills before each test.
 */
#include "core/host_options.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/version.h"
#include "tests/memory_files.h"

namespace tav {
namespace {

using Words = std::vector<std::string>;

/// `words` as a program's arguments, behind `program` as argument 0.
std::vector<const char*> arguments_of(const char* program, const Words& words) {
  std::vector<const char*> arguments = {program};
  for (const std::string& word : words) {
    // Only the pointer is stored, so the strings must outlive the returned vector and stay
    // unchanged while it is in use.
    arguments.push_back(word.c_str());
  }
  return arguments;
}

/// What `words` (after the program's name) mean to a program of `rules`: the options
/// it said, in a line, or "error: " and the message.
std::string outcome(const OptionRules& rules, const Words& words) {
  const std::vector<const char*> arguments = arguments_of("PROGRAM", words);
  HostOptions options;
  OptionMessage error;
  if (!parse_host_options(rules, int(arguments.size()), arguments.data(), options, error)) {
    return "error: " + std::string(error.view());
  }
  std::string said;
  // Joins the parts with single spaces in the order of the calls below, not in the order given:
  // --node=3 --system-dir B reads system=B node=3.
  const auto say = [&said](bool given, const std::string& text) {
    if (given) {
      said += (said.empty() ? "" : " ") + text;
    }
  };
  // The text for say is built before say looks at its flag, and a std::string must not be built
  // from a null pointer, so an option not given becomes an empty text here.
  const auto text = [](const char* given) { return given != nullptr ? given : ""; };
  // Tests the pointer and not the text: an option given with an empty value shows as system= and
  // differs from one not given.
  say(options.system_dir != nullptr, "system=" + std::string(text(options.system_dir)));
  say(options.config_dir != nullptr, "config=" + std::string(text(options.config_dir)));
  // 0 can stand for not given because a call that says --nodes 0 is an error.
  say(options.nodes != 0, "nodes=" + std::to_string(options.nodes));
  say(options.has_charset, options.charset == Charset::utf8    ? "utf8"
                           : options.charset == Charset::cp437 ? "cp437"
                                                               : "ascii");
  say(options.node != 0, "node=" + std::to_string(options.node));
  say(options.dropfile != nullptr, "dropfile=" + std::string(text(options.dropfile)));
  say(options.help, "help");
  say(options.version, "version");
  std::string words_given = "words:";
  // first_word counts from the program's name at 0: for PROGRAM /N:3 Reading mail it is 2, and the
  // loop takes Reading and mail.
  for (std::size_t i = std::size_t(options.first_word); i < arguments.size(); ++i) {
    words_given += " " + std::string(arguments[i]);
  }
  // Shown even when no words are there, so tavset's --help reads "help words:" with nothing behind
  // it.
  say(rules.words_follow, words_given);
  return said;
}

/// One command in both forms. `meaning` is what both say, or, for an error, what the
/// POSIX form says; `dos_error` is what the DOS form says where that differs.
struct Case {
  bool setter;  ///< tavset's options and words, else tavlix's options
  Words posix;
  // Left empty where only the POSIX form is tried, as for --charset, an unknown option in the DOS
  // form.
  Words dos;
  std::string meaning;
  std::string dos_error = "";
};

// The rows pin down how names match and where options end. DOS names ignore case and take : or =
// before a value. The first plain word ends the options, so --nodes behind 3 stays a word, and a
// -- before the words is dropped. Leading zeros are allowed: 00003 is 3.
TEST(HostOptionsTest, BothFormsOfACommandMeanTheSame) {
  const Case cases[] = {
      {false, {}, {}, ""},
      {false, {"--system-dir", "B"}, {"/S:B"}, "system=B"},
      {false, {"--system-dir=B"}, {"--SYSTEM-DIR:B"}, "system=B"},
      {false, {"--system-dir", ""}, {"/s:"}, "system="},
      {false, {"--config-dir=C", "--nodes", "12"}, {"/c=C", "--nodes", "12"}, "config=C nodes=12"},
      {false, {"--nodes", "65535"}, {"/NODES:65535"}, "nodes=65535"},
      {false, {"--nodes=00003"}, {"/Nodes:00003"}, "nodes=3"},
      {false, {"--help"}, {"/?"}, "help"},
      {false, {"-h", "--version"}, {"--HELP", "--version"}, "help version"},
      {false, {"--charset", "UTF-8"}, {}, "utf8"},
      {false, {"--charset=cp437"}, {}, "cp437"},
      {false, {"--charset", "ASCII"}, {}, "ascii"},
      {true,
       {"--node", "3", "Reading", "mail"},
       {"/N:3", "Reading", "mail"},
       "node=3 words: Reading mail"},
      {true,
       {"--node=3", "--system-dir", "B", "--", "-x"},
       {"--node:3", "/S:B", "--", "-x"},
       "system=B node=3 words: -x"},
      {true,
       {"--node", "12", "3", "--nodes"},
       {"/n:12", "3", "--nodes"},
       "node=12 words: 3 --nodes"},
      {true, {"--help"}, {"/?"}, "help words:"},
      {true,
       {"--dropfile", "DOOR.SYS", "Chat"},
       {"/D:DOOR.SYS", "Chat"},
       "dropfile=DOOR.SYS words: Chat"},
  };
  for (const Case& c : cases) {
    const OptionSet accepted = c.setter ? kSetterOptions : kMonitorOptions;
    EXPECT_EQ(outcome({OptionStyle::posix, accepted, c.setter}, c.posix), c.meaning)
        << testing::PrintToString(c.posix);
    // Skips the DOS run of a row without a DOS form, but lets the row with both lists empty
    // through, since a call without arguments is valid in both forms.
    if (!c.dos.empty() || c.posix.empty()) {
      EXPECT_EQ(outcome({OptionStyle::dos, accepted, c.setter}, c.dos), c.meaning)
          << testing::PrintToString(c.dos);
    }
  }
}

// A message about a value names the option without it, in the form of the call: /NODES:0 is
// reported as /NODES, but --nodes:65536 as --nodes even in a DOS call. An unknown option is quoted
// with the value attached to it. POSIX names heed case, so --Help is unknown. For tavset the
// message adds the hint about --, because a word of the activity may look like an option.
TEST(HostOptionsTest, WrongCallsSayWhatIsWrongInTheFormGiven) {
  const Case cases[] = {
      {false,
       {"--nodes", "0"},
       {"/NODES:0"},
       "error: --nodes wants a number from 1 to 65535, not \"0\"",
       "error: /NODES wants a number from 1 to 65535, not \"0\""},
      {false,
       {"--nodes=65536"},
       {"--nodes:65536"},
       "error: --nodes wants a number from 1 to 65535, not \"65536\""},
      {false,
       {"--nodes", "3x"},
       {"--nodes", "3x"},
       "error: --nodes wants a number from 1 to 65535, not \"3x\""},
      {false,
       {"--nodes", "-2"},
       {"--nodes=-2"},
       "error: --nodes wants a number from 1 to 65535, not \"-2\""},
      {false,
       {"--nodes="},
       {"--nodes="},
       "error: --nodes wants a number from 1 to 65535, not \"\""},
      {false,
       {"--system-dir"},
       {"/S"},
       "error: --system-dir needs a value",
       "error: /S needs a value"},
      {false,
       {"--charset", "latin1"},
       {},
       "error: --charset wants utf8, cp437 or ascii, not \"latin1\""},
      {false,
       {"--system-directory=B"},
       {"/SYSTEM:B"},
       "error: unknown option \"--system-directory=B\"",
       "error: unknown option \"/SYSTEM:B\""},
      {false, {"board"}, {"board"}, "error: unexpected argument \"board\""},
      {false,
       {"--node", "3"},
       {"/N:3"},
       "error: unknown option \"--node\"",
       "error: unknown option \"/N:3\""},
      {false,
       {"--Help"},
       {"--charset=cp437"},
       "error: unknown option \"--Help\"",
       "error: unknown option \"--charset=cp437\""},
      {true,
       {"--nodes", "3", "Chat"},
       {"/C:X", "Chat"},
       "error: unknown option \"--nodes\" (use \"--\" before such a word)",
       "error: unknown option \"/C:X\" (use \"--\" before such a word)"},
      {true,
       {"Chat"},
       {"Chat"},
       "error: which node? give --node N or --dropfile PATH",
       "error: which node? give /N:N or /D:PATH"},
      {true,
       {"--node", "3"},
       {"/N:3", "--"},
       "error: no words of an activity given; the activity file is left as it was"},
      {true,
       {"--node", "3", "--dropfile", "D", "Chat"},
       {"/N:3", "/d:D", "Chat"},
       "error: give --node N or --dropfile PATH, not both",
       "error: give /N:N or /D:PATH, not both"},
      {true, {"--dropfile=", "Chat"}, {}, "error: --dropfile wants the path of a drop file"},
      {true,
       {"--node", "x", "Chat"},
       {"/N:x", "Chat"},
       "error: --node wants a number from 1 to 65535, not \"x\"",
       "error: /N wants a number from 1 to 65535, not \"x\""},
  };
  for (const Case& c : cases) {
    const OptionSet accepted = c.setter ? kSetterOptions : kMonitorOptions;
    EXPECT_EQ(outcome({OptionStyle::posix, accepted, c.setter}, c.posix), c.meaning)
        << testing::PrintToString(c.posix);
    if (!c.dos.empty()) {
      // An empty dos_error means the same message as in the POSIX form, not that the call should
      // succeed.
      EXPECT_EQ(outcome({OptionStyle::dos, accepted, c.setter}, c.dos),
                c.dos_error.empty() ? c.meaning : c.dos_error)
          << testing::PrintToString(c.dos);
    }
  }
}

// The DOS help of tavlix must leave out --node and --dropfile, which are tavset's, and --charset,
// which a DOS call refuses. The whole text is compared, so column widths and line breaks count
// too.
TEST(HostOptionsTest, HelpListsOnlyWhatTheProgramTakesInItsForms) {
  Text<2048> help;  // tavset's POSIX help is in the ReadOptionsTest
  append_option_help(help.sink(), {OptionStyle::dos, kMonitorOptions});
  EXPECT_EQ(help.view(),
            "  /S:DIR, --system-dir DIR  the board's system directory (default: PROBOARD,\n"
            "                            else the current directory)\n"
            "  /C:DIR, --config-dir DIR  where tavlix.ini is (default: the system directory)\n"
            "  /NODES:N, --nodes N       nodes of the board, 1-65535 (default: the whole\n"
            "                            64-byte records in ONLINE.PRO, at least 1)\n"
            "  /?, --help                show this help and end\n"
            "  --version                 show the version and end\n");
}

/// Directories of a pretend platform, which end in "\" or ":": those named in
/// `existing`; a name of `files` with a separator behind it is no directory.
std::set<std::string> existing;
// The platform's state function is reached through a plain function pointer, which carries no
// object, so it can share these sets with the fixture only outside the class.
std::set<std::string> files;
DirectoryState state(const PathText& directory) {
  const std::string name(directory.view());
  return existing.count(name) != 0                           ? DirectoryState::directory
         : files.count(name.substr(0, name.size() - 1)) != 0 ? DirectoryState::not_a_directory
                                                             : DirectoryState::missing;
}
constexpr DirectoryRules kDirectories{"\\:", "", state};

class HostValuesTest : public testing::Test {
 protected:
  // Assigns both sets anew before each test, so a name that one test inserts is gone in the next.
  void SetUp() override {
    existing = {"C:\\PB\\", "C:\\CFG\\", "D:"};
    files = {"C:\\PB\\ONLINE.PRO"};
  }

  /// The values for `words` (tavlix's options in the DOS form, unless `rules` are
  /// another program's) and PROBOARD, or the error.
  std::string resolve(const Words& words, const char* proboard, HostValues& values,
                      const OptionRules& rules = {OptionStyle::dos, kMonitorOptions}) {
    const std::vector<const char*> arguments = arguments_of("TAVLIX", words);
    HostOptions options;
    OptionMessage error;
    // Reports a failed parse as a test failure with its message. The fatal ASSERT_TRUE cannot be
    // used here, because it needs a function that returns void.
    EXPECT_TRUE(parse_host_options(rules, int(arguments.size()), arguments.data(), options, error))
        << error.view();
    if (!resolve_host_values(rules, options, kDirectories, proboard, files_, values, error)) {
      return std::string(error.view());
    }
    return "";
  }
  // Holds the contents read for the node count. It is separate from files, which only answers
  // whether a name is a directory, so a list counted here needs no entry there.
  MemoryFileService files_;
};

// The rows go down the order of defaults: /S wins over PROBOARD, an empty PROBOARD counts as not
// set, and without both the system directory is the empty current one. The configuration directory
// follows the system directory unless /C is given.
TEST_F(HostValuesTest, DirectoriesEndInASeparatorAndDefaultInOrder) {
  const struct {
    Words words;
    const char* proboard;
    const char* system_dir;
    const char* config_dir;
  } cases[] = {
      {{}, nullptr, "", ""},  // the current directory
      {{}, "", "", ""},
      {{}, "C:\\PB", "C:\\PB\\", "C:\\PB\\"},
      {{}, "D:", "D:", "D:"},
      {{"/S:C:\\PB\\"}, "D:", "C:\\PB\\", "C:\\PB\\"},
      {{"/S:C:\\PB", "/C:C:\\CFG"}, nullptr, "C:\\PB\\", "C:\\CFG\\"},
  };
  for (const auto& c : cases) {
    HostValues values;
    EXPECT_EQ(resolve(c.words, c.proboard, values), "");
    EXPECT_EQ(values.system_dir.view(), c.system_dir);
    EXPECT_EQ(values.config_dir.view(), c.config_dir);
  }
}

// Length is judged before existence: the overlong names are not in existing, yet their rows expect
// the message about length. An empty /S: is an error and does not fall back to PROBOARD.
TEST_F(HostValuesTest, EmptyMissingOrOverlongDirectoriesAreErrors) {
  const std::string longest(kLongestDirectory - 1, 'x');
  // The directory must exist, else the longest name would fail as missing and its row would prove
  // nothing about length.
  existing.insert(longest + "\\");
  const std::string overlong = longest + "x\\";
  const struct {
    Words words;
    const char* proboard;
    std::string error;
  } cases[] = {
      {{"/S:"}, "C:\\PB", "the system directory name is empty"},
      {{"/S:C:\\NO"}, nullptr, "the system directory \"C:\\NO\\\" does not exist"},
      {{}, "C:\\NO", "the system directory \"C:\\NO\\\" does not exist"},
      {{"/C:C:\\NO"}, "C:\\PB", "the configuration directory \"C:\\NO\\\" does not exist"},
      {{"/C:C:\\PB\\ONLINE.PRO"},
       "C:\\PB",
       "\"C:\\PB\\ONLINE.PRO\" is not a directory (given as the configuration directory)"},
      {{"/S:" + longest}, nullptr, ""},
      {{"/S:" + longest + "x"},
       nullptr,
       "the system directory name is too long (at most 245 characters)"},
      {{}, overlong.c_str(), "the system directory name is too long (at most 245 characters)"},
  };
  for (const auto& c : cases) {
    HostValues values;
    EXPECT_EQ(resolve(c.words, c.proboard, values), c.error) << testing::PrintToString(c.words);
  }
}

// Each row carries /N:3 and the word w, because a tavset call without a node or without words
// fails in the parse, before any directory is looked at.
TEST_F(HostValuesTest, ASetterMeetsItsSystemDirectoryInItsAttemptsAndMayUseTheWholeRoom) {
  // The last true is writes_into_system_dir, which leaves only the check that the name fits: C:\NO
  // is not in existing and is taken all the same.
  const OptionRules setter{OptionStyle::dos, kSetterOptions, true, true};
  // 256 letters and the separator fill the 257 characters of a PathText exactly.
  const std::string longest(PathText::capacity - 1, 'x');
  const struct {
    Words words;
    const char* proboard;
    std::string system_dir;
    std::string error;
  } cases[] = {
      {{"/N:3", "/S:C:\\NO", "w"}, nullptr, "C:\\NO\\", ""},
      {{"/N:3", "w"}, "C:\\PB\\ONLINE.PRO", "C:\\PB\\ONLINE.PRO\\", ""},
      {{"/N:3", "/S:" + longest, "w"}, nullptr, longest + "\\", ""},
      {{"/N:3", "/S:" + longest + "x", "w"},
       nullptr,
       "",
       "the system directory name is too long (at most 257 characters)"},
      {{"/N:3", "/S:", "w"}, nullptr, "", "the system directory name is empty"},
  };
  for (const auto& c : cases) {
    HostValues values;
    EXPECT_EQ(resolve(c.words, c.proboard, values, setter), c.error)
        << testing::PrintToString(c.words);
    if (c.error.empty()) {
      EXPECT_EQ(values.system_dir.view(), c.system_dir);
    }
  }
}

// Only whole records count: 64 * 3 + 20 is 212 bytes, which makes 3 records and a rest that is
// dropped. Ten bytes hold no whole record, and the count is raised to 1. With /NODES:40 the 3
// records of the list do not matter.
TEST_F(HostValuesTest, NodesCountWholeRecordsOfTheOnLineListUnlessGiven) {
  const struct {
    std::string online;  ///< the list's content; "-" for none
    Words words;
    int nodes;
  } cases[] = {
      {"-", {}, 1},
      {std::string(10, '\0'), {}, 1},
      {std::string(64 * 3 + 20, '\0'), {}, 3},
      {std::string(64 * 3, '\0'), {"/NODES:40"}, 40},
  };
  for (const auto& c : cases) {
    // The rows share one fixture, so a list left by the row before would still be there.
    files_.files.clear();
    if (c.online != "-") {
      files_.files["C:\\PB\\ONLINE.PRO"] = c.online;
    }
    HostValues values;
    EXPECT_EQ(resolve(c.words, "C:\\PB", values), "");
    EXPECT_EQ(values.node_count, c.nodes);
    EXPECT_EQ(files_.open_handles(), 0);
  }
}

/// The streams of a program, kept.
struct CapturedOutput : ProgramOutput {
  // Two strings, so that text sent to the wrong stream fails a row. Both only grow, so it does not
  // matter in how many pieces a text is written.
  std::string output;
  std::string error;
  void write_output(std::string_view text) override { output += text; }
  void write_error(std::string_view text) override { error += text; }
};

// A wrong option beats --version in the same call: that row expects the error and status 7, with
// nothing on the output.
TEST(ReadOptionsTest, HelpVersionAndWrongCallsEndTheProgramWithTheirStatus) {
  // The 7 is the status for wrong calls, and HEAD and TAIL must frame the list of options in the
  // help.
  const ProgramCall program{
      "tavset", {OptionStyle::posix, kSetterOptions, true}, "HEAD\n", "TAIL\n", 7};
  const struct {
    Words words;
    int status;
    std::string output;
    std::string error;
  } cases[] = {
      {{"--node", "3", "Chat"}, kGoOn, "", ""},
      {{"--version", "--node"},
       7,
       "",
       "tavset: --node needs a value\n"
       "Try 'tavset --help' for more information.\n"},
      {{"--version"}, 0, "tavset " + std::string(kSuiteVersion) + "\n", ""},
      {{"-h"},
       0,
       "HEAD\n"
       "  --node N              the node, 1-65535\n"
       "  --dropfile PATH       take the node from a DOOR.SYS drop file (its 4th line)\n"
       "  --system-dir DIR      the board's system directory (default: PROBOARD,\n"
       "                        else the current directory)\n"
       "  -h, --help            show this help and end\n"
       "  --version             show the version and end\n"
       "TAIL\n",
       ""},
  };
  for (const auto& c : cases) {
    // Made anew for each row, since the captured text is never cleared.
    CapturedOutput streams;
    HostOptions options;
    const std::vector<const char*> arguments = arguments_of("tavset", c.words);
    EXPECT_EQ(read_options(program, int(arguments.size()), arguments.data(), streams, options),
              c.status);
    EXPECT_EQ(streams.output, c.output);
    EXPECT_EQ(streams.error, c.error);
  }
}

}  // namespace
}  // namespace tav

/*
 * Runs made-up command lines through parse_program_options, append_option_help and read_options
 * and compares the results with expected text. The parsing tests pass through outcome(), which
 * flattens the parsed options or the error message into one line, so that a table row can state
 * its whole expectation as a string. Two of the tables give a command in its POSIX and its DOS
 * form and run each under its own style. The read_options tests collect both output streams in
 * memory and check them together with the exit status. Help and messages are compared literally,
 * so a change of wording or column in the program needs the same change here.
 */
#include "core/program_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/program_messages.h"
#include "core/version.h"
#include "tests/support/command_words.h"

namespace tav {
namespace {

/// What `words` (after the program's name) mean to a program of `rules`: the options
/// it said, in a line, or "error: " and the message.
std::string outcome(const OptionRules& rules, const Words& words) {
  // The program's name takes index 0, which the parser skips. The texts in the parsed options
  // point into these arguments, so they are read here while `words` is still alive.
  const std::vector<const char*> arguments = arguments_of("PROGRAM", words);
  ProgramOptions options;
  OptionMessage error;
  if (!parse_program_options(rules, int(arguments.size()), arguments.data(), options, error)) {
    return "error: " + std::string(error.view());
  }
  std::string said;
  // The order of the say() calls below fixes the order in a meaning, whatever the order typed:
  // "--ONCE --Json /nodes=4" gives "nodes=4 once json". An option that has no call here leaves no
  // trace in the line, so a case for one needs a call added first.
  const auto say = [&said](bool given, const std::string& text) {
    if (given) {
      said += (said.empty() ? "" : " ") + text;
    }
  };
  // The text handed to say() is built even when the option was not given, and a std::string must
  // not be made from a null pointer.
  const auto text = [](const char* given) { return given != nullptr ? given : ""; };
  say(options.system_dir != nullptr, "system=" + std::string(text(options.system_dir)));
  say(options.config_dir != nullptr, "config=" + std::string(text(options.config_dir)));
  // 0 can stand for "not given" because the parser refuses it as a value.
  say(options.nodes != 0, "nodes=" + std::to_string(options.nodes));
  // utf8 is also the default, so only has_charset tells a charset that was asked for from none.
  say(options.has_charset, options.charset == Charset::utf8    ? "utf8"
                           : options.charset == Charset::cp437 ? "cp437"
                                                               : "ascii");
  say(options.node != 0, "node=" + std::to_string(options.node));
  say(options.dropfile != nullptr, "dropfile=" + std::string(text(options.dropfile)));
  say(options.once, "once");
  say(options.json, "json");
  say(options.help, "help");
  say(options.version, "version");
  std::string words_given = "words:";
  // first_word counts the program's name: for "--node 3 Reading mail" it is 3, and the words are
  // arguments 3 and 4. For "--help" alone it must lie past the end, or the program's name and the
  // option would be listed as words.
  for (std::size_t i = std::size_t(options.first_word); i < arguments.size(); ++i) {
    words_given += " " + std::string(arguments[i]);
  }
  say(rules.words_follow, words_given);
  return said;
}

/// One command in both forms. `meaning` is what both say, or, for an error, what the
/// POSIX form says; `dos_error` is what the DOS form says where that differs.
struct Case {
  // Chooses the set of options and also whether words follow them.
  bool setter;  ///< tavset's options and words, else tavlix's options
  Words posix;
  Words dos;
  std::string meaning;
  // Empty when both forms give the same message; only the test of wrong calls reads it.
  std::string dos_error = "";
};

TEST(ProgramOptionsTest, BothFormsOfACommandMeanTheSame) {
  // The rows include edges: 65535 is the largest number of nodes, "00003" is read as decimal 3,
  // and "/s:" gives an empty value, which still counts as given ("system="). In the setter's rows
  // the first argument that is no option ends the options, so the later "--nodes" is a word; "--"
  // ends them too, is itself dropped, and lets "-x" be a word.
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
    // An empty DOS list beside a POSIX command means that the option has no DOS form, as with
    // --charset. When both are empty, the row is the call without arguments, which is run in both
    // styles.
    if (!c.dos.empty() || c.posix.empty()) {
      EXPECT_EQ(outcome({OptionStyle::dos, accepted, c.setter}, c.dos), c.meaning)
          << testing::PrintToString(c.dos);
    }
  }
}

TEST(ProgramOptionsTest, WrongCallsSayWhatIsWrongInTheFormGiven) {
  // A message about a value names the option as typed without the value ("/N" for "/N:x"), while
  // an unknown option is quoted whole ("/N:3"). 65536 is the first number too large, and "-2"
  // after "--nodes" is taken as its value, not as another option. The two commands of a row need
  // not match: "--Help" is wrong only in POSIX, where letter case counts, so its DOS side holds a
  // different wrong call.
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
    // Here an empty DOS list simply means there is nothing to run; no row tests the call without
    // arguments.
    if (!c.dos.empty()) {
      EXPECT_EQ(outcome({OptionStyle::dos, accepted, c.setter}, c.dos),
                c.dos_error.empty() ? c.meaning : c.dos_error)
          << testing::PrintToString(c.dos);
    }
  }
}

TEST(ProgramOptionsTest, WindowsTakesTheDosFormsAndTheLongOptionsOfAHostedPlatform) {
  struct StyleCase {
    OptionStyle style;
    Words words;
    std::string meaning;
  };
  // In the Windows style --charset is refused because it is taken out of the set. The DOS row
  // below gets the full set, so there it is the style that refuses --once.
  const OptionSet windows_monitor = kMonitorOptions.without(ProgramOption::charset);
  // Long options ignore letter case here as in DOS, and "-h" stays a POSIX form. --json alone is
  // an error although the option is known, because it needs --once beside it.
  const StyleCase cases[] = {
      {OptionStyle::windows, {"/S:B", "--once"}, "system=B once"},
      {OptionStyle::windows, {"--ONCE", "--Json", "/nodes=4"}, "nodes=4 once json"},
      {OptionStyle::windows, {"/?"}, "help"},
      {OptionStyle::windows, {"--json"}, "error: --json goes with --once"},
      {OptionStyle::windows, {"--charset=cp437"}, "error: unknown option \"--charset=cp437\""},
      {OptionStyle::windows, {"-h"}, "error: unknown option \"-h\""},
      {OptionStyle::dos, {"--once"}, "error: unknown option \"--once\""},
  };
  for (const StyleCase& c : cases) {
    const OptionSet accepted = c.style == OptionStyle::windows ? windows_monitor : kMonitorOptions;
    EXPECT_EQ(outcome({c.style, accepted}, c.words), c.meaning) << testing::PrintToString(c.words);
  }
}

// The set passed in also holds --charset, --once, --json and --check, but the DOS style has no
// form for them, so the help must leave them out. The lines follow the order of the ProgramOption
// values, and a long meaning goes on under its own column.
TEST(ProgramOptionsTest, HelpListsOnlyWhatTheProgramTakesInItsForms) {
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

/// The streams of a program, kept.
struct CapturedOutput : ProgramOutput {
  std::string output;
  std::string error;
  // Appends, so that a text written in several pieces is compared as one.
  void write_output(std::string_view text) override { output += text; }
  void write_error(std::string_view text) override { error += text; }
};

// The longest help, the POSIX monitor's, is printed whole: its last option too.
TEST(ReadOptionsTest, TheLongestHelpIsPrintedWhole) {
  // The head and tail are empty, so the output is the option lines alone; the status 2 is for
  // wrong calls and must not come back here.
  const ProgramCall program{"tavlix", {OptionStyle::posix, kMonitorOptions}, "", "", 2};
  const char* arguments[] = {"tavlix", "--help"};
  CapturedOutput streams;
  ProgramOptions options;
  EXPECT_EQ(read_options(program, 2, arguments, streams, options), 0);
  // --check is looked for because it is one of the options that only the hosted styles list.
  EXPECT_NE(streams.output.find("--check"), std::string::npos);
  EXPECT_NE(streams.output.find("  --version             show the version and end\n"),
            std::string::npos)
      << streams.output;
}

TEST(ReadOptionsTest, HelpVersionAndWrongCallsEndTheProgramWithTheirStatus) {
  // 7 is neither 0 nor kGoOn, so a returned 7 can only be this program's own status for a wrong
  // call.
  const ProgramCall program{
      "tavset", {OptionStyle::posix, kSetterOptions, true}, "HEAD\n", "TAIL\n", 7};
  // "--version --node" ends with 7 and prints no version: the missing value is found before the
  // version is acted on. "--version" and "-h" alone succeed although this program otherwise needs
  // a node and a word.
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
       "  --dropfile PATH       the node from a DOOR.SYS drop file (its 4th line)\n"
       "  --system-dir DIR      the board's system directory (default: PROBOARD,\n"
       "                        else the current directory)\n"
       "  -h, --help            show this help and end\n"
       "  --version             show the version and end\n"
       "TAIL\n",
       ""},
  };
  for (const auto& c : cases) {
    CapturedOutput streams;
    ProgramOptions options;
    const std::vector<const char*> arguments = arguments_of("tavset", c.words);
    EXPECT_EQ(read_options(program, int(arguments.size()), arguments.data(), streams, options),
              c.status);
    // Both streams are compared in every case, so an empty string demands that nothing was written
    // there: help and version leave standard error empty, and a wrong call leaves standard output
    // empty.
    EXPECT_EQ(streams.output, c.output);
    EXPECT_EQ(streams.error, c.error);
  }
}

}  // namespace
}  // namespace tav

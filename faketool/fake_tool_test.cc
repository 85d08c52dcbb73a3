/*
 * Runs fake_tool_main against a fixture board directory and compares the exact bytes of the
 * activity file, both output streams and the exit status. The fixture's run() builds the argument
 * list and the services; FlakyFileService makes opens fail on demand, VirtualPause notes the
 * waits, and LoggedHook notes when the critical-error hook goes in and out. Members keep what
 * earlier runs left, so tests with several cases clear the streams, logs or counters they compare.
 */
#include "faketool/fake_tool.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/captured_streams.h"
#include "tests/support/fixture_board.h"
#include "tests/support/flaky_file_service.h"
#include "tests/support/virtual_pause.h"

namespace tav {
namespace {

/// One stream's text.
struct CapturedConsole {
  std::string output;
};

// Notes the calls in order, so one comparison shows that the hook was installed once and restored
// once afterwards.
class LoggedHook : public CriticalErrorHook {
 public:
  void install() override { log.push_back("install"); }
  void restore() override { log.push_back("restore"); }
  std::vector<std::string> log;
};

const std::vector<std::string> kInstalledAndRestored = {"install", "restore"};
// The give-up message in two parts, with the path of the activity file between them.
const std::string kGiveUp = "\xFEhler bei der Datei \"";
const std::string kGiveUpEnd = "\"... \x07[ENTER]\t\n";

class FakeToolTest : public ::testing::Test {
 protected:
  FakeToolTest() : files(board.files()) {}

  /// Runs the tool with `words` after its name and PROBOARD set to `proboard`
  /// (unset when null); the exit status.
  int run(std::vector<std::string> words, const char* proboard) {
    // The name goes in before any pointer is taken: inserting moves the strings, which would leave
    // earlier c_str() pointers dangling.
    words.insert(words.begin(), "tavfake");
    std::vector<const char*> arguments;
    for (const std::string& word : words) {
      arguments.push_back(word.c_str());
    }
    // Ends the list with a null as main's argv does; the count passed on is that of `words` and
    // leaves it out.
    arguments.push_back(nullptr);
    FakeToolServices services{streams, files, pause, hook, '/'};
    services.directory_state = directory_state;
    return fake_tool_main(services, int(words.size()), arguments.data(), proboard);
  }

  /// The board directory without its trailing separator.
  std::string bare_dir() const { return board.dir().substr(0, board.dir().size() - 1); }

  // The order of the members matters: `files` is built from the board, and `streams` from the two
  // consoles, so those must be constructed first.
  FixtureBoard board;
  FlakyFileService files;
  VirtualPause pause;
  CapturedConsole console;  ///< standard output
  CapturedConsole errors;   ///< standard error
  CapturedStreams streams{console.output, errors.output};
  LoggedHook hook;
  /// The directories the tool asks about: null takes every one as there.
  DirectoryState (*directory_state)(const PathText&) = nullptr;
};

/// What `directory` (ending in a separator) names on the disk.
DirectoryState state_on_disk(const PathText& directory) {
  std::string name(directory.view());
  // With the separator left on, the status of a plain file's name would fail and the file would
  // pass for a missing one.
  name.pop_back();
  // Given an error code, status() reports a missing name in its result and does not throw.
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(name, error);
  return std::filesystem::is_directory(status) ? DirectoryState::directory
         : std::filesystem::exists(status)     ? DirectoryState::not_a_directory
                                               : DirectoryState::missing;
}

/// What the tool says on standard error about a wrong call.
std::string wrong_call(const std::string& message) {
  return "tavfake: " + message + "\nTry 'tavfake --help' for more information.\n";
}

TEST_F(FakeToolTest, EarlyEndsTouchNeitherFilesNorTheHook) {
  struct Case {
    std::vector<std::string> words;
    const char* proboard;
    std::string output;
    int status;
  };
  const std::string dir = board.dir();
  const std::string usage = "Aufruf: tavfake <Node#> \"<Fake-User-Name>\" <Aktivit\x84t>\n";
  const std::string no_board = "Umgebungsvariable PROBOARD mu\xE1 gesetzt sein!\n";
  // The third case lacks both a word and PROBOARD and gets the usage line, which fixes the order
  // of the two checks. An empty PROBOARD counts as unset.
  const Case cases[] = {
      {{"3", "Guest"}, dir.c_str(), usage, 0},
      {{}, dir.c_str(), usage, 0},
      {{"3", "Guest"}, nullptr, usage, 0},
      {{"3", "Guest", "Reading"}, nullptr, no_board, 1},
      {{"3", "Guest", "Reading"}, "", no_board, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output);
    console.output.clear();
    EXPECT_EQ(run(c.words, c.proboard), c.status);
    EXPECT_EQ(console.output, c.output);
    EXPECT_EQ(files.replacements_begun, 0);
    EXPECT_TRUE(hook.log.empty());
  }

  // Started with no arguments at all, not even its name.
  console.output.clear();
  // With a count of 0 the name must come from the tool itself, not from arguments[0], which is
  // null here.
  const char* none[] = {nullptr};
  // Both streams go to one string, so a stray message on standard error would make the comparison
  // fail as well.
  CapturedStreams both(console.output, console.output);
  FakeToolServices services{both, files, pause, hook, '/'};
  EXPECT_EQ(fake_tool_main(services, 0, none, dir.c_str()), 0);
  EXPECT_EQ(console.output, usage);
}

TEST_F(FakeToolTest, WritesActivityThenNameWithTheHookInstalledMeanwhile) {
  // The old file has a single line; the comparison below shows that it is replaced, not added to.
  board.write_file("USERDOES.3", "Old one line\r\n");
  EXPECT_EQ(run({"3", "Ann Other", "Reading", "the", "news"}, bare_dir().c_str()), 0);
  EXPECT_EQ(board.read_file("USERDOES.3"), "Reading the news\r\nAnn Other\r\n");
  EXPECT_EQ(console.output, "");
  EXPECT_EQ(hook.log, kInstalledAndRestored);
  // The first attempt succeeds, so there is nothing to wait for.
  EXPECT_TRUE(pause.pauses.empty());
}

TEST_F(FakeToolTest, NodeIsReadLikeAtoiAndTheSeparatorAddedOnlyWhenMissing) {
  struct Case {
    const char* node;
    bool trailing_separator;
    const char* file;
  };
  // Covers trailing letters, a leading blank with a plus sign, leading zeros and the highest node.
  // The flag switches between a PROBOARD with its separator and one without; both must lead to the
  // same file.
  const Case cases[] = {
      {"3", false, "USERDOES.3"},        {"3", true, "USERDOES.3"},
      {"7x", true, "USERDOES.7"},        {" +12", false, "USERDOES.12"},
      {"65535", true, "USERDOES.65535"}, {"00001", false, "USERDOES.1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.node);
    const std::string dir = c.trailing_separator ? board.dir() : bare_dir();
    EXPECT_EQ(run({c.node, "Guest", "Here"}, dir.c_str()), 0);
    EXPECT_EQ(board.read_file(c.file), "Here\r\nGuest\r\n");
  }
}

TEST_F(FakeToolTest, ANodeOutsideOneTo65535IsRefusedBeforeAnyAttempt) {
  // Texts without digits, zero, negative numbers, the first number above the range, and
  // 4294967299, which is 2^32 + 3 and would become node 3 if it were cut to 32 bits.
  for (const char* node : {"abc", "x", "", "0", "-3", "-2", "65536", "99999", "4294967299"}) {
    SCOPED_TRACE(node);
    errors.output.clear();
    EXPECT_EQ(run({node, "Guest", "Here"}, board.dir().c_str()), 1);
    EXPECT_EQ(errors.output, wrong_call("the node must be a number from 1 to 65535, not \"" +
                                        std::string(node) + "\""));
    EXPECT_EQ(console.output, "");
  }
  // Checked once after the loop, since the counter and the log add up over all the nodes tried.
  EXPECT_EQ(files.replacements_begun, 0);
  EXPECT_TRUE(hook.log.empty());
}

TEST_F(FakeToolTest, DataInAMessageNeverActsOnTheTerminal) {
  // The escape, bell and line feed each come out as a question mark, while the printable \"[2J\"
  // between them stays.
  EXPECT_EQ(run({"\x1b[2J\a\n", "Guest", "Here"}, board.dir().c_str()), 1);
  EXPECT_EQ(errors.output, wrong_call("the node must be a number from 1 to 65535, not \"?[2J??\""));

  // Makes every open fail, so the run gives up and has to quote the odd directory in its messages
  // on both streams.
  files.failing_opens = FlakyFileService::kAlways;
  const std::string odd_dir = board.dir() + "odd\x1b]0;x\x07";
  console.output.clear();
  errors.output.clear();
  EXPECT_EQ(run({"3", "Guest", "Here"}, odd_dir.c_str()), 2);
  const std::string shown_dir = board.dir() + "odd?]0;x?/";
  EXPECT_EQ(console.output, kGiveUp + shown_dir + "USERDOES.3" + kGiveUpEnd);
  // (Before it, where the file system takes such a name, the warning about a
  // directory without an on-line list, which quotes it likewise.)
  const std::string reason =
      "tavfake: cannot write \"" + shown_dir + "USERDOES.3\": held by another program\n";
  // Stops the test when the text is too short; the subtraction in the next check would otherwise
  // wrap around.
  ASSERT_GE(errors.output.size(), reason.size());
  EXPECT_EQ(errors.output.substr(errors.output.size() - reason.size()), reason);
  // Looks at all of standard error, so it covers the possible warning too. Standard output is left
  // out because the give-up message ends with a bell of its own.
  EXPECT_EQ(errors.output.find_first_of("\x1b\x07"), std::string::npos);
}

// A PROBOARD that names no directory is told at once: no attempt, no waiting.
TEST_F(FakeToolTest, APROBOARDThatNamesNoDirectoryIsAWrongCall) {
  // Without this the tool would take every directory as there, and neither message could come up.
  directory_state = state_on_disk;
  board.write_file("PLAIN", "x");
  for (const auto& [proboard, why] : {std::pair{board.dir() + "nope", "which does not exist"},
                                      std::pair{board.dir() + "PLAIN", "which is no directory"}}) {
    errors.output.clear();
    EXPECT_EQ(run({"3", "Guest", "Here"}, proboard.c_str()), 1);
    // The message shows the directory after joining, hence the slash that PROBOARD itself did not
    // have.
    EXPECT_EQ(errors.output, wrong_call("PROBOARD names \"" + proboard + "/\", " + why));
    EXPECT_EQ(files.replacements_begun, 0);
    EXPECT_EQ(pause.elapsed, 0u);
  }
}

TEST_F(FakeToolTest, WarnsAboutADirectoryWithoutAnOnLineListAndWritesThere) {
  // The case without the on-line list has to come first, because the list written for the second
  // pass stays on the board.
  for (const bool board_files : {false, true}) {
    SCOPED_TRACE(board_files);
    if (board_files) {
      board.write_online({"Anna"});
    }
    errors.output.clear();
    // The status is 0 with and without the warning, and the file is the same.
    EXPECT_EQ(run({"3", "Guest", "Here"}, board.dir().c_str()), 0);
    EXPECT_EQ(board.read_file("USERDOES.3"), "Here\r\nGuest\r\n");
    EXPECT_EQ(errors.output, board_files ? ""
                                         : "tavfake: warning: no ONLINE.PRO in \"" + board.dir() +
                                               "\":\ntavfake: is it the board's system "
                                               "directory? Written all the same.\n");
    EXPECT_EQ(console.output, "");
  }
}

// One set of arguments in a given encoding and the file they must lead to. `label` becomes the
// last part of the test's name.
struct EncodingCase {
  const char* label;
  InputEncoding encoding;
  std::string name;
  std::string activity;
  std::string file;  ///< the bytes written
};

class FakeToolEncodingTest : public FakeToolTest,
                             public ::testing::WithParamInterface<EncodingCase> {};

TEST_P(FakeToolEncodingTest, WritesTheArgumentsAsCodePage437) {
  const EncodingCase& c = GetParam();
  // Calls the tool directly because run() leaves the encoding at its default. The count of 4
  // covers the name, the node, the user name and a single activity argument.
  std::vector<const char*> arguments = {"tavfake", "3", c.name.c_str(), c.activity.c_str(),
                                        nullptr};
  CapturedStreams both(console.output, console.output);
  FakeToolServices services{both, files, pause, hook, '/', c.encoding};
  EXPECT_EQ(fake_tool_main(services, 4, arguments.data(), board.dir().c_str()), 0);
  EXPECT_EQ(board.read_file("USERDOES.3"), c.file);
}

// UTF-8 words are cut after they are made CP437: 59 and 127 characters, not bytes.
const std::string kSixtyUmlauts = [] {
  std::string text;
  for (int i = 0; i < 130; ++i) {
    text += "\xC3\xBC";
  }
  return text;
}();

INSTANTIATE_TEST_SUITE_P(
    Arguments, FakeToolEncodingTest,
    ::testing::Values(
        EncodingCase{"utf8_letters", InputEncoding::utf8,
                     "J\xC3\xBCrgen Stra\xC3\x9F"
                     "e",
                     "\xE2\x96\xA0 Men\xC3\xBC",
                     "\xFE Men\x81\r\nJ\x81rgen Stra\xE1"
                     "e\r\n"},
        EncodingCase{"utf8_not_in_cp437", InputEncoding::utf8, "\xE6\x97\xA5\xE2\x82\xAC",
                     "caf\xC3\xA9 \xF0\x9F\x98\x80", "caf\x82 ?\r\n??\r\n"},
        EncodingCase{"utf8_invalid_bytes", InputEncoding::utf8, "\xFF\xC3(\xE2\x96",
                     "\xC0\xAF\xED\xA0\x80x",
                     "?????x\r\n??"
                     "(??\r\n"},
        EncodingCase{"utf8_cut_by_characters", InputEncoding::utf8, kSixtyUmlauts, kSixtyUmlauts,
                     std::string(127, '\x81') + "\r\n" + std::string(59, '\x81') + "\r\n"},
        EncodingCase{"cp437_bytes_as_they_are", InputEncoding::cp437, "J\x81rgen \xC3\xBC",
                     "\xFE \xE2\x96\xA0", "\xFE \xE2\x96\xA0\r\nJ\x81rgen \xC3\xBC\r\n"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(FakeToolTest, NameAndActivityAreCutToTheirRoom) {
  std::vector<std::string> words = {"3", std::string(70, 'n')};
  for (int i = 0; i < 30; ++i) {
    words.push_back("word");  // 30 words of 4 and 29 blanks: 149 characters
  }
  EXPECT_EQ(run(words, board.dir().c_str()), 0);
  std::string activity;
  for (int i = 0; i < 30; ++i) {
    activity += i ? " word" : "word";
  }
  // The cut counts characters and takes no heed of words: 25 words with their blanks make 125, so
  // the line ends in \"wo\".
  EXPECT_EQ(board.read_file("USERDOES.3"),
            activity.substr(0, 127) + "\r\n" + std::string(59, 'n') + "\r\n");
}

TEST_F(FakeToolTest, GivesUpAfterSevenWaitsLeavingTheOldFileAndRestoringTheHook) {
  board.write_file("USERDOES.3", "Old\r\nName\r\n");
  files.failing_opens = FlakyFileService::kAlways;
  EXPECT_EQ(run({"3", "Guest", "Reading"}, board.dir().c_str()), 2);
  EXPECT_EQ(console.output, kGiveUp + board.dir() + "USERDOES.3" + kGiveUpEnd);
  // Seven waits of 500 ms are 3.5 seconds, which VirtualPause only notes down.
  EXPECT_EQ(pause.pauses, std::vector<std::uint32_t>(7, 500));
  // A run that gives up must leave the earlier activity file whole, neither emptied nor half
  // written.
  EXPECT_EQ(board.read_file("USERDOES.3"), "Old\r\nName\r\n");
  EXPECT_EQ(hook.log, kInstalledAndRestored);
}

TEST_F(FakeToolTest, APathLongerThan257IsRefusedNeverCut) {
  files.failing_opens = FlakyFileService::kAlways;  // so a path that fits shows in full
  struct Case {
    std::string proboard;
    int status;
  };
  const std::string fits = std::string(246, 'd') + "/";  // 257 with USERDOES.3
  // Without its slash the directory of 246 characters leads to the same path as `fits`, so both
  // share one expected message. With 247 the path is 247 + 1 + 10 = 258 characters, one too many.
  const Case cases[] = {
      {fits, 2},
      {std::string(246, 'd'), 2},
      {std::string(247, 'd'), 1},
      {std::string(257, 'd'), 1},
      {std::string(300, 'd') + "/", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.proboard.size());
    console.output.clear();
    errors.output.clear();
    hook.log.clear();
    files.replacements_begun = 0;
    EXPECT_EQ(run({"3", "Guest", "Reading"}, c.proboard.c_str()), c.status);
    // Holds for the refused paths too, as the hook goes in before the path is put together.
    EXPECT_EQ(hook.log, kInstalledAndRestored);
    if (c.status == 2) {
      EXPECT_EQ(console.output, kGiveUp + fits + "USERDOES.3" + kGiveUpEnd);
    } else {
      EXPECT_EQ(files.replacements_begun, 0);
      EXPECT_EQ(errors.output, wrong_call("the directory in PROBOARD is too long: a file name "
                                          "may have at most 257 characters"));
    }
  }
}

}  // namespace
}  // namespace tav

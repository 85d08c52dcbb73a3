/*
 * Tests set_activity on a real fixture directory, with a file service that can be told to fail and
 * a host that records what it shows. The fixture points the host at node 3 of the board, and run()
 * calls the setter as a menu entry would. Tests then compare the file, the host's text, the error
 * stream and the host's clock, which tells how long the setter waited.
 */
#include "setter/setter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/captured_streams.h"
#include "tests/support/fixture_board.h"
#include "tests/support/flaky_file_service.h"
#include "tests/support/test_host.h"

namespace tav {
namespace {

/// The test host, keeping every byte shown besides the screen it paints.
class ShowingHost : public TestHost {
 public:
  std::string shown;

 protected:
  void show_text(std::string_view text) override {
    // Records first and then passes the text on, so the test host still paints its screen.
    shown.append(text);
    TestHost::show_text(text);
  }
};

class SetterTest : public ::testing::Test {
 protected:
  SetterTest() : files(board.files()) {
    host.mutable_values().system_dir.assign(board.dir());
    host.mutable_values().node_number = 3;
  }

  SetterResult run(std::vector<const char*> words) {
    // Argument 0 goes in front and a null at the end. The null is not counted: one word gives a
    // count of 2.
    words.insert(words.begin(), "TAVSET");
    words.push_back(nullptr);
    return set_activity(host, files, int(words.size()) - 1, words.data(), InputEncoding::cp437,
                        streams, "tavset");
  }

  FixtureBoard board;
  // Built from board.files(), so it must be declared after board.
  FlakyFileService files;
  ShowingHost host;
  std::string output;  ///< standard output: nothing, the host shows the give-up message
  std::string error;   ///< standard error
  // Writes into the two strings above, so it must be declared after them.
  CapturedStreams streams{output, error};
};

/// The warning about a directory without an on-line list.
std::string no_board_warning(const std::string& dir) {
  return "tavset: warning: no ONLINE.PRO in \"" + dir +
         "\":\ntavset: is it the board's system directory? Written all the same.\n";
}

TEST_F(SetterTest, WordsJoinedBySingleBlanksReplaceBothLines) {
  board.write_file("USERDOES.3", "Old activity\r\nFake Name\r\n");
  EXPECT_EQ(run({"Reading", "the", "news"}), SetterResult::written);
  EXPECT_EQ(board.read_file("USERDOES.3"), "Reading the news\r\n");
  EXPECT_EQ(host.shown, "");
  // The clock has not moved: the first attempt succeeded without a pause.
  EXPECT_EQ(host.now_ms(), 0u);
}

TEST_F(SetterTest, OneWordNodeTwelveAndALongText) {
  host.mutable_values().node_number = 12;
  EXPECT_EQ(run({"Chatting"}), SetterResult::written);
  EXPECT_EQ(board.read_file("USERDOES.12"), "Chatting\r\n");

  const std::string long_word(100, 'w');
  EXPECT_EQ(run({long_word.c_str(), long_word.c_str()}), SetterResult::written);
  // The joined text has 201 characters. The cut at 127 leaves 100 letters, the blank and 26
  // letters, and the line end comes after the cut.
  EXPECT_EQ(board.read_file("USERDOES.12"), (long_word + " " + long_word).substr(0, 127) + "\r\n");
}

TEST_F(SetterTest, WithoutWordsTheFileKeepsWhatItHad) {
  board.write_file("USERDOES.3", "Still here\r\n");
  EXPECT_EQ(run({}), SetterResult::no_words);
  EXPECT_EQ(board.read_file("USERDOES.3"), "Still here\r\n");
  // The file was not even rewritten with the same text.
  EXPECT_EQ(files.replacements_begun, 0);
  EXPECT_EQ(host.shown, "");
}

TEST_F(SetterTest, RetriesThroughHostPauseThenShowsTheGiveUpMessage) {
  struct Case {
    int failing_opens;
    std::uint32_t waited_ms;
    bool written;
  };
  // Each failed open costs a pause of 500 ms: 2 failures make 1000, and 6 make 3000 before the
  // seventh attempt succeeds. Seven failures make 3500, so a pause follows the last one too.
  const Case cases[] = {
      {2, 1000, true},
      {6, 3000, true},
      {FlakyFileService::kAlways, 3500, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failing_opens);
    board.write_file("USERDOES.3", "Old\r\n");
    FlakyFileService flaky(board.files());
    flaky.failing_opens = c.failing_opens;
    // A new host for each case starts its clock at 0 and has shown nothing yet; it takes over only
    // the directory and node settings.
    ShowingHost fresh;
    fresh.mutable_values() = host.values();
    // The on-line list keeps the warning about the directory out of the error text compared below.
    board.write_online({"Anna"});
    error.clear();

    const char* words[] = {"TAVSET", "New", nullptr};
    EXPECT_EQ(set_activity(fresh, flaky, 2, words, InputEncoding::cp437, streams, "tavset"),
              c.written ? SetterResult::written : SetterResult::gave_up);

    EXPECT_EQ(fresh.now_ms(), c.waited_ms);
    EXPECT_EQ(board.read_file("USERDOES.3"), c.written ? "New\r\n" : "Old\r\n");
    EXPECT_EQ(fresh.shown, c.written ? ""
                                     : "\xFEhler bei der Datei \"" + board.dir() +
                                           "USERDOES.3\"... \x07[ENTER]\t\n");
    EXPECT_EQ(error, c.written ? ""
                               : "tavset: cannot write \"" + board.dir() +
                                     "USERDOES.3\": held by another program\n");
    EXPECT_EQ(output, "");
  }
}

TEST_F(SetterTest, WarnsAboutADirectoryWithoutAnOnLineListAndWritesThere) {
  EXPECT_EQ(run({"New"}), SetterResult::written);
  EXPECT_EQ(board.read_file("USERDOES.3"), "New\r\n");
  EXPECT_EQ(error, no_board_warning(board.dir()));
  EXPECT_EQ(host.shown, "");

  board.write_online({"Anna"});
  // The captured text adds up over calls, so the first warning has to go before the second run.
  error.clear();
  EXPECT_EQ(run({"Newer"}), SetterResult::written);
  EXPECT_EQ(error, "");
}

TEST_F(SetterTest, APathThatDoesNotFitIsNeverWritten) {
  // Pads the directory to 257 characters, the full capacity named in the message below, so that it
  // is USERDOES.3 that no longer fits. The fixture's own directory must not be longer than that,
  // or the subtraction would wrap.
  host.mutable_values().system_dir.assign(board.dir() + std::string(257 - board.dir().size(), 'd'));
  EXPECT_EQ(run({"New"}), SetterResult::path_too_long);
  EXPECT_EQ(files.replacements_begun, 0);
  EXPECT_EQ(host.shown,
            "Systemverzeichnis zu lang: ein Dateiname darf h\x94"
            "chstens 257 Zeichen haben!\n");
}

}  // namespace
}  // namespace tav

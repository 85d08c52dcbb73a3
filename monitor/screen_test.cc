/*
 * Drives a Screen directly, without the monitor's loop, and checks which cells each refresh
 * writes, in what colours and at which virtual times. The fixture joins a test host, a board on
 * disk and a screen; a test sets its configuration, calls start to read it, refreshes, changes the
 * board and refreshes again. Clearing the write logs before the second refresh leaves only that
 * refresh's writes to be checked. Many tests move the clock to row 20, since by default it shares
 * row 1 with the first node.
 */
#include "monitor/screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/fixture_board.h"
#include "tests/support/screen_probe.h"
#include "tests/support/test_host.h"

namespace tav {
namespace {

using Attributes = std::vector<std::uint8_t>;
// What a changed field's first cell goes through: the four flash colours, then 15, the field's own
// colour in these tests.
const Attributes kFlashThen15 = {1, 9, 3, 11, 15};

// A board with three nodes on the test host's screen, refreshed directly.
class ScreenTest : public ::testing::Test {
 protected:
  // The host is passed twice, as screen and as clock, so a pause on it also moves the time that
  // the clock shows.
  ScreenTest() : services{host, board.files(), host} {
    host.mutable_values().system_dir.assign(board.dir());
    host.mutable_values().node_count = 3;
    board.write_online({"Anna", "", "Sysop"});
    board.write_activity(1, {"Downloading file 12"});
    board.write_activity(2, {"Wartet", "Fake Max"});
    board.write_activity(3, {"Liest Mails"});
  }

  // The screen holds a reference to settings, so assigning to it in place is enough for the next
  // refresh to use the new values. Forgetting the texts lets a test call start again in a loop and
  // have its first refresh draw plainly instead of flashing. The scroll offset last drawn is not
  // reset.
  void start() {
    settings = read_settings(host);
    screen.forget_field_texts();
  }

  /// Refreshes and tells how many virtual ms it took.
  std::uint32_t refresh() {
    // Only pauses are expected to move the virtual time here: 0 means that nothing flashed, 300
    // that there was one flash.
    const std::uint32_t before = host.now_ms();
    screen.refresh_screen(scroll_offset);
    return host.now_ms() - before;
  }

  /// The writes of the last refresh, the clock's eight cells excepted.
  int field_writes_since(std::uint32_t since_ms) const { return host.writes_since(since_ms) - 8; }

  // The order of the members matters: services binds to host and board, and screen to services and
  // settings, so each must be declared after what it refers to.
  TestHost host;
  FixtureBoard board;
  MonitorServices services;
  MonitorSettings settings;
  Screen screen{services, settings};
  std::int32_t scroll_offset = 0;
};

TEST_F(ScreenTest, FirstRefreshDrawsEverythingPlainly) {
  host.set_start_time(9, 5, 7);
  host.set_config("TIMECOLOR", "14");
  host.set_config("TIMEY", "20");
  start();
  EXPECT_EQ(refresh(), 0u);
  EXPECT_EQ(host.text_at(1, 20, 8), "09:05:07");
  EXPECT_EQ(host.attributes_at(1, 20, 8), Attributes(8, 14));
  EXPECT_EQ(host.row_text(1), " 1  Anna                               Downloading file 12");
  EXPECT_EQ(host.row_text(2), " 2  Fake Max                           Wartet");
  EXPECT_EQ(host.row_text(3), " 3  Sysop                              Liest Mails");
  EXPECT_EQ(host.text_at(40, 1, 19), "Downloading file 12");
  EXPECT_EQ(host.attribute_history(5, 2), Attributes{15});
  EXPECT_EQ(host.attribute_history(40, 3), Attributes{15});
  EXPECT_EQ(host.attribute_history(1, 3), Attributes{15});
}

TEST_F(ScreenTest, FieldsAppearWhereAndHowTheSettingsSay) {
  host.set_config("TIMEX", "70");
  host.set_config("TIMEY", "25");
  host.set_config("NODEX2", "3");
  host.set_config("NODEY2", "10");
  host.set_config("NODECOLOR2", "2");
  host.set_config("NAMEX2", "10");
  host.set_config("NAMEY2", "11");
  host.set_config("NAMECOLOR2", "30");
  host.set_config("ACTIX2", "20");
  host.set_config("ACTIY2", "12");
  host.set_config("ACTICOLOR2", "79");
  start();
  refresh();
  EXPECT_EQ(host.text_at(70, 25, 8), "12:00:00");
  EXPECT_EQ(host.text_at(3, 10, 2), " 2");
  EXPECT_EQ(host.attributes_at(3, 10, 2), Attributes(2, 2));
  EXPECT_EQ(host.text_at(10, 11, 8), "Fake Max");
  EXPECT_EQ(host.attributes_at(10, 11, 8), Attributes(8, 30));
  EXPECT_EQ(host.text_at(20, 12, 6), "Wartet");
  EXPECT_EQ(host.attributes_at(20, 12, 6), Attributes(6, 79));
  // The number went to row 10, the name to row 11 and the activity to row 12, so nothing may be
  // left on the row they would have shared.
  EXPECT_EQ(host.row_text(2), "");  // line 2's defaults were moved away
}

TEST_F(ScreenTest, NothingChangedDrawsOnlyTheClock) {
  start();
  refresh();
  host.host_pause(1000);
  // The first refresh wrote 1000 ms ago, so a limit one ms back leaves its writes out and takes in
  // those of the refresh that follows.
  const std::uint32_t since = host.now_ms() - 1;
  EXPECT_EQ(refresh(), 0u);
  EXPECT_EQ(field_writes_since(since), 0);
  EXPECT_EQ(host.text_at(1, 1, 8), "12:00:01");
}

// Every change of the text is seen, also one that keeps the same characters.
TEST_F(ScreenTest, AChangedFieldFlashesAndSettles) {
  struct Change {
    std::string name_before, name_after, activity_before, activity_after;
  };
  // The pairs cover one letter replaced, the same letters in another order, a text that grows, one
  // that shrinks and one that gains only a trailing blank.
  const Change changes[] = {
      {"Anna", "Bnna", "Downloading file 12", "Downloading file 21"},
      {"Anna", "Anna Berg", "ab", "ba"},
      {"Otto", "Ott", "Chat", "Chat "},
  };
  for (const Change& c : changes) {
    board.write_online({c.name_before});
    board.write_activity(1, {c.activity_before});
    host.set_config("TIMEY", "20");
    host.set_config("VISIBLE", "1");
    start();
    refresh();
    board.write_online({c.name_after});
    board.write_activity(1, {c.activity_after});
    // Drops the plain drawing from the logs, so that the histories below hold the flash alone.
    host.clear_write_logs();
    EXPECT_EQ(refresh(), 300u) << c.name_after;  // both fields in one flash
    EXPECT_EQ(host.attribute_history(5, 1), kFlashThen15) << c.name_after;
    EXPECT_EQ(host.attribute_history(40, 1), kFlashThen15) << c.activity_after;
    EXPECT_EQ(host.text_at(5, 1, int(c.name_after.size())), c.name_after);
    EXPECT_EQ(host.text_at(40, 1, int(c.activity_after.size())), c.activity_after);
    host.clear_write_logs();
    EXPECT_EQ(refresh(), 0u);  // settled: the next refresh leaves it alone
    EXPECT_EQ(host.attribute_history(5, 1), Attributes{});
  }
}

TEST_F(ScreenTest, FlashShowsEachColourFor75Ms) {
  host.set_config("TIMEY", "20");
  start();
  refresh();
  board.write_activity(3, {"Spielt"});
  host.clear_write_logs();
  const std::uint32_t start_ms = host.now_ms();
  refresh();
  std::vector<std::uint32_t> times;
  for (const auto& write : host.cell(40, 3).writes) {
    times.push_back(write.at_ms - start_ms);
  }
  // Four colours at 75 ms steps begin at 0, 75, 150 and 225; the fifth write, at 300, is the field
  // settling in its own colour.
  EXPECT_EQ(times, (std::vector<std::uint32_t>{0, 75, 150, 225, 300}));
}

// However many fields changed, they flash in step: a refresh holds the loop for one
// flash, and fields that did not change stay untouched meanwhile.
TEST_F(ScreenTest, TheChangesOfOneRefreshFlashTogether) {
  board.write_online({"Anna", "", "Sysop", "Kurt"});
  host.mutable_values().node_count = 4;
  host.set_config("TIMEY", "20");
  start();
  refresh();
  board.write_online({"Berta", "", "Gast", "Kurt"});
  board.write_activity(1, {"Spielt"});
  board.write_activity(2, {"Chattet", "Fake Moritz"});
  board.write_activity(3, {"Liest News"});
  host.clear_write_logs();
  const std::uint32_t start_ms = host.now_ms();
  // Six fields changed, the name and activity of nodes 1 to 3. Flashed one after another they
  // would take 6 * 300 = 1800 ms.
  EXPECT_EQ(refresh(), 300u);
  for (int row = 1; row <= 3; ++row) {
    for (int column : {5, 40}) {
      std::vector<std::uint32_t> times;
      for (const auto& write : host.cell(column, row).writes) {
        times.push_back(write.at_ms - start_ms);
      }
      EXPECT_EQ(times, (std::vector<std::uint32_t>{0, 75, 150, 225, 300})) << column << "," << row;
      EXPECT_EQ(host.attribute_history(column, row), kFlashThen15) << column << "," << row;
    }
  }
  // Kurt's line is the control: neither its name nor its activity changed, so it gets no write
  // during the flash.
  EXPECT_EQ(host.attribute_history(5, 4), Attributes{});
  EXPECT_EQ(host.attribute_history(40, 4), Attributes{});
  EXPECT_EQ(host.row_text(2), " 2  Fake Moritz                        Chattet");
}

TEST_F(ScreenTest, FieldLengthPadsAndCuts) {
  board.write_online({"Anna", "", "Eva"});
  host.set_config("TIMEY", "20");
  host.set_config("NAMELENGTH2", "10");
  host.set_config("NAMELENGTH3", "10");
  host.set_config("ACTILENGTH1", "11");
  start();
  refresh();
  // Written after the first refresh, so the three checks below still see the old texts; the change
  // shows only after the second refresh.
  board.write_activity(2, {"Wartet"});  // no fake name any more
  // The checks read one cell more than the field is long: "Fake Max" is padded from 8 to 10
  // characters, and the eleventh cell is a blank outside the field.
  EXPECT_EQ(host.text_at(5, 2, 11), "Fake Max   ");
  EXPECT_EQ(host.text_at(5, 3, 11), "Eva        ");
  EXPECT_EQ(host.text_at(40, 1, 12), "Downloading ");
  refresh();
  // The 14 characters of "No User OnLine" are cut to 10.
  EXPECT_EQ(host.text_at(5, 2, 11), "No User On ");
}

// A zero byte ends a text: the padding covers what a longer text left, and a change
// behind the zero is no change.
TEST_F(ScreenTest, AZeroByteEndsTheTextOfALine) {
  using namespace std::string_literals;
  host.set_config("TIMEY", "20");
  host.set_config("ACTILENGTH1", "12");
  board.write_activity(1, {"0123456789ABCDEF"});
  start();
  refresh();
  board.write_activity(1, {"ab\0cd"s});
  refresh();
  // The length of 12 pads "ab" with ten blanks, which wipe out all that the first refresh showed
  // of the longer text.
  EXPECT_EQ(host.text_at(40, 1, 13), "ab           ");
  board.write_activity(1, {"ab\0xy"s});
  host.clear_write_logs();
  // Only the bytes behind the zero differ from the last text, so both compare as "ab" and nothing
  // flashes.
  EXPECT_EQ(refresh(), 0u);
  EXPECT_EQ(host.attribute_history(40, 1), Attributes{});
}

TEST_F(ScreenTest, DisguisedUserShowsTheHiddenNameAndActivity) {
  struct Case {
    const char* hide_acti;
    const char* shown_activity;
  };
  // The order of the cases matters, as nothing is cleared between them: "Liest Mails" covers the
  // shorter "Schlaeft", while the other way round its last three letters would remain. An empty
  // HIDEACTI leaves the real activity in place. The user is stored as "Sysop", so HIDEUSER is
  // matched without regard to letter case.
  const Case cases[] = {{"Schlaeft", "Schlaeft"}, {"", "Liest Mails"}};
  for (const Case& c : cases) {
    host.set_config("TIMEY", "20");
    host.set_config("HIDEUSER", "SYSOP");
    host.set_config("HIDENAME", "Gast");
    host.set_config("HIDEACTI", c.hide_acti);
    start();
    refresh();
    EXPECT_EQ(host.row_text(3),
              std::string(" 3  Gast                               ") + c.shown_activity);
  }
}

TEST_F(ScreenTest, LogNameTakesTheActivityFromTheLog) {
  board.write_file("node2.log", "x\r\n12:00 CONNECT 2400\r\n12:01 Menue\r\n");
  host.set_config("TIMEY", "20");
  host.set_config("LOGNAME", "no user online");
  host.set_config("LOGFILE2", board.path("node2.log"));
  host.set_config("LOGKEY1", "CONNECT");
  host.set_config("LOGMSG1", "Online: %l");
  // Rewrites the file without its second line. Node 2 then has no fake name and falls back to "No
  // User OnLine", which LOGNAME matches although its letter case differs.
  board.write_activity(2, {"Wartet"});
  start();
  refresh();
  // In the message %l stands for the log line from the key on, so the time before CONNECT is not
  // shown.
  EXPECT_EQ(host.text_at(40, 2, 20), "Online: CONNECT 2400");
  EXPECT_EQ(host.text_at(40, 1, 19), "Downloading file 12");  // Anna is not LOGNAME
}

// Without LOGNAME no name is taken for it, not even an empty fake name.
TEST_F(ScreenTest, EmptyLogNameTakesNoActivityFromALog) {
  board.write_activity(2, {"Wartet", ""});
  host.set_config("TIMEY", "20");
  host.set_config("LOGDEFAULT", "aus dem Log");
  start();
  refresh();
  EXPECT_EQ(host.row_text(2), " 2                                     Wartet");
}

TEST_F(ScreenTest, AfterAScrollEverythingIsDrawnPlainlyAgain) {
  board.write_online({"Anna", "", "Sysop", "Kurt"});
  board.write_activity(4, {"Spielt"});
  host.mutable_values().node_count = 4;
  host.set_config("VISIBLE", "3");
  host.set_config("TIMEY", "20");
  start();
  refresh();
  scroll_offset = 1;
  // Each line now shows another node. Without this call the new texts would count as changes and
  // flash for 300 ms.
  screen.forget_field_texts();
  host.clear_write_logs();
  EXPECT_EQ(refresh(), 0u);
  // Nothing is cleared: a shorter text leaves the rest of the longer one.
  EXPECT_EQ(host.row_text(1), " 2  Fake Max                           Wartetading file 12");
  EXPECT_EQ(host.text_at(1, 3, 8), " 4  Kurt");
  EXPECT_EQ(host.text_at(40, 3, 6), "Spielt");
  EXPECT_EQ(host.attribute_history(5, 1), Attributes{15});
  // Column 2 holds the last digit of the number, which "%2d" sets to the right. It is drawn again
  // because the offset went from 0 to 1.
  EXPECT_EQ(host.attribute_history(2, 3), Attributes{15});
  EXPECT_EQ(ScreenProbe::last_drawn_offset(screen), 1);
  // Node numbers are drawn only when the offset changed.
  host.clear_write_logs();
  refresh();
  EXPECT_EQ(host.attribute_history(2, 3), Attributes{});
}

TEST_F(ScreenTest, FieldsOffTheScreenAreCutThere) {
  host.set_config("TIMEY", "20");
  host.set_config("ACTIX1", "75");
  host.set_config("NAMEY1", "30");
  start();
  refresh();
  // From column 75 an 80-column row has six cells left, so six of the 19 characters appear. For
  // the name on row 30 the refresh only has to get through.
  EXPECT_EQ(host.text_at(75, 1, 6), "Downlo");
}

}  // namespace
}  // namespace tav

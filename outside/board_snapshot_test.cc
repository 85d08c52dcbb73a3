/*
 * Checks the text and JSON forms of one small board held in memory, in three charsets, with a
 * stale node and with no nodes. SetUp fills the on-line list, the activity files and the settings,
 * and views() reads them afresh through view_board, so a test changes the settings before it calls
 * views(). The expected strings spell out whole outputs, so a changed field order, escape or
 * fallback text shows up here.
 */
#include "outside/board_snapshot.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

#include "tests/support/memory_files.h"
#include "tests/support/time_zone.h"

namespace tav {
namespace {

// Pads `name` with zero bytes to 64: "Anna Berg" takes 9 and 55 zeros follow. A longer name would
// wrap the unsigned count and make std::string throw.
std::string record(const std::string& name) {
  return name + std::string(64 - name.size(), '\0');
}

// Node 1 a user on line, node 2 free with a fake user, node 3 the disguised sysop,
// node 4 a CP437 name with bytes that would act on a terminal or a tab-separated
// reader, node 5 free and taking its activity from a log that cannot be opened (its
// path stays on this machine: LOGDEFAULT shows), node 6 free without any file.
class BoardSnapshot : public ::testing::Test {
 protected:
  void SetUp() override {
    // The records follow each other in node order, so node 4 starts at byte 192.
    files_.files["/b/ONLINE.PRO"] = record("Anna Berg") + record("") + record("Sysop") +
                                    record("\x01\x82lo\t<b>\x1b[2J\"") + record("") + record("");
    files_.files["/b/USERDOES.1"] = "Reading mail\r\n";
    files_.files["/b/USERDOES.2"] = "Downloading\r\nFake Fred\r\n";
    files_.files["/b/USERDOES.3"] = "Edits the user base\r\n";
    files_.files["/b/USERDOES.4"] = "Chat \x03\x7f\xdb\r\n";
    settings_.LINES = 6;
    // Fewer than LINES, so the tests also show that a snapshot goes past the visible lines.
    settings_.VISIBLE = 2;
    settings_.layout[0].NAMELENGTH = 4;  // the snapshot shows texts before the lengths
    settings_.HIDEUSER.assign("sysop");
    settings_.HIDENAME.assign("Gast");
    settings_.HIDEACTI.assign("Liest Mails");
    settings_.LOGNAME.assign("No User OnLine");
    settings_.LOGDEFAULT.assign("zur Zeit keine Info");
    // The index counts from 0, so entry 4 belongs to node 5.
    settings_.LOGFILE[4].assign("/var/bbs/node5.log");
  }

  std::vector<LineView> views() { return view_board(settings_, files_, "/b/"); }

  MemoryFileService files_;
  MonitorSettings settings_;
};

TEST_F(BoardSnapshot, TextLinesInEachCharset) {
  EXPECT_EQ(snapshot_text(views(), Charset::utf8),
            "1\tAnna Berg\tReading mail\n"
            "2\tFake Fred\tDownloading\n"
            "3\tGast\tLiest Mails\n"
            "4\t☺élo○<b>←[2J\"\tChat ♥⌂█\n"
            "5\tNo User OnLine\tzur Zeit keine Info\n"
            "6\tNo User OnLine\tzur Zeit keine Info\n");
  const std::string cp437 = snapshot_text(views(), Charset::cp437);
  // The bytes 82h and DBh pass unchanged, the control bytes become "?"; the line ends around the
  // pattern pin the whole of node 4's line.
  EXPECT_NE(cp437.find("\n4\t?\x82lo?<b>?[2J\"\tChat ??\xdb\n5\t"), std::string::npos) << cp437;
  const std::string ascii = snapshot_text(views(), Charset::ascii);
  EXPECT_NE(ascii.find("\n4\t?elo?<b>?[2J\"\tChat ??#\n5\t"), std::string::npos) << ascii;
  EXPECT_EQ(files_.open_handles(), 0);
}

TEST_F(BoardSnapshot, JsonWithLocalTimeAndOffset) {
  // A POSIX zone counts west as positive, so "CET-1" is one hour east of UTC.
  set_time_zone("CET-1");
  const std::time_t time = 1798078800;  // 2026-12-24 02:20:00 UTC
  EXPECT_EQ(snapshot_json(views(), time),
            R"({"time":"2026-12-24T03:20:00+01:00","nodes":[)"
            R"({"node":1,"name":"Anna Berg","activity":"Reading mail"},)"
            R"({"node":2,"name":"Fake Fred","activity":"Downloading"},)"
            R"({"node":3,"name":"Gast","activity":"Liest Mails"},)"
            R"({"node":4,"name":"☺élo○<b>←[2J\"","activity":"Chat ♥⌂█"},)"
            R"({"node":5,"name":"No User OnLine","activity":"zur Zeit keine Info"},)"
            R"({"node":6,"name":"No User OnLine","activity":"zur Zeit keine Info"}]})");
  set_time_zone(nullptr);
}

TEST_F(BoardSnapshot, ANodeWhoseFilesCouldNotBeReadJustNowIsMarkedStale) {
  std::vector<LineView> board = views();
  // Index 1 is node 2; the flag is set by hand because the files in memory can be read.
  board[1].unread = true;
  // An ordered_json keeps the keys as written, where plain json would sort "activity" first.
  const nlohmann::ordered_json nodes =
      nlohmann::ordered_json::parse(snapshot_json(board, 0))["nodes"];
  EXPECT_EQ(nodes[1].dump(),
            R"({"node":2,"name":"Fake Fred","activity":"Downloading","stale":true})");
  EXPECT_FALSE(nodes[0].contains("stale"));
}

TEST_F(BoardSnapshot, NoLinesForAnEmptyRange) {
  settings_.LINES = 0;
  EXPECT_EQ(snapshot_text(views(), Charset::utf8), "");
  EXPECT_EQ(nlohmann::ordered_json::parse(snapshot_json(views(), 0))["nodes"].dump(), "[]");
}

}  // namespace
}  // namespace tav

#include "monitor/line_view.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

#include "tests/support/line_views.h"
#include "tests/support/memory_files.h"

namespace tav {
namespace {

// Node 2 of a board in memory: Anna on line at node 1, Sysop at node 2, node 3 free
// with a fake name, node 4 free without an activity file. Node 2 has a log whose last
// keyword line is "12:01 CONNECT 2400".
struct ViewCase {
  // Also the source of the test's name, so two rows must still differ once blanks and punctuation
  // have become underscores.
  const char* what;
  int node;
  // Settings; empty leaves the default.
  std::string log_name, hide_user, hide_name, hide_acti, log_file;
  int name_length, acti_length;
  // Expected view.
  std::string name, activity, fitted_name, fitted_activity;
  bool log_file_error;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's title in a failure
// instead of the struct's raw bytes.
void PrintTo(const ViewCase& c, std::ostream* out) {
  *out << c.what;
}

class LineViewCases : public ::testing::TestWithParam<ViewCase> {};

TEST_P(LineViewCases, ShowsTheTextsTheRulesGive) {
  const ViewCase& c = GetParam();
  MemoryFileService files;
  // Each node has 64 bytes here: "Anna" and 60 zero bytes, "Sysop" and 59, then 128 zero bytes for
  // the free nodes 3 and 4. The counted string constructor is needed because a literal would end
  // at its first zero byte.
  files.files["/b/ONLINE.PRO"] = std::string("Anna") + std::string(60, '\0') + "Sysop" +
                                 std::string(59, '\0') + std::string(128, '\0');
  files.files["/b/USERDOES.1"] = "Downloading\r\n";
  files.files["/b/USERDOES.2"] = "Liest Mails\r\n";
  // The second line is the fake name, which shows only because node 3 has no user on line.
  files.files["/b/USERDOES.3"] = "Wartet\r\nFake Max\r\n";
  files.files["/b/node2.log"] = "x\r\n12:00 Menue\r\n12:01 CONNECT 2400\r\n";

  MonitorSettings settings;
  settings.LOGDEFAULT.assign("zur Zeit keine Info");
  settings.LOGKEY[0].assign("CONNECT");
  // For the log line "12:01 CONNECT 2400", %l is the part after the first blank, so the activity
  // becomes "Online: CONNECT 2400".
  settings.LOGMSG[0].assign("Online: %l");
  settings.log_key_count = 1;
  settings.LOGNAME.assign(c.log_name);
  settings.HIDEUSER.assign(c.hide_user);
  settings.HIDENAME.assign(c.hide_name);
  settings.HIDEACTI.assign(c.hide_acti);
  // Logs are indexed by node, the layout below by line, both from 0. Rows whose node is not 2
  // would fail if view_line mixed the two up.
  settings.LOGFILE[c.node - 1].assign(c.log_file);
  settings.layout[1].NAMELENGTH = std::int16_t(c.name_length);
  settings.layout[1].ACTILENGTH = std::int16_t(c.acti_length);

  const LineView view = view_line(settings, files, "/b/", 2, c.node);
  EXPECT_EQ(view.node, c.node);
  EXPECT_EQ(view.name.view(), c.name);
  EXPECT_EQ(view.activity.view(), c.activity);
  EXPECT_EQ(view.fitted_name.view(), c.fitted_name);
  EXPECT_EQ(view.fitted_activity.view(), c.fitted_activity);
  EXPECT_EQ(view.activity_is_log_file_error, c.log_file_error);
  // Every path through the rules, including a log that fails to open, must close what it opened.
  EXPECT_EQ(files.open_handles(), 0);
}

const char* const kLog = "/b/node2.log";
// Has no entry in the files above, so opening it fails and the file-error text appears.
const char* const kNoLog = "/b/none.log";

// Where several rules meet, a row sets them all and expects the winner's text. In the row for a
// log that cannot be opened, ACTILENGTH 12 keeps "cannot open " with its blank, while the unfitted
// activity still holds the whole path and the error flag is set.
INSTANTIATE_TEST_SUITE_P(
    Board, LineViewCases,
    ::testing::Values(
        ViewCase{"user on line", 1, "", "", "", "", "", -1, -1, "Anna", "Downloading", "Anna",
                 "Downloading", false},
        ViewCase{"free node shows its fake name", 3, "", "", "", "", "", -1, -1, "Fake Max",
                 "Wartet", "Fake Max", "Wartet", false},
        ViewCase{"free node without files", 4, "", "", "", "", "", -1, -1, "No User OnLine",
                 "zur Zeit keine Info", "No User OnLine", "zur Zeit keine Info", false},
        ViewCase{"lengths pad and cut", 4, "", "", "", "", "", 10, 22, "No User OnLine",
                 "zur Zeit keine Info", "No User On", "zur Zeit keine Info   ", false},
        ViewCase{"length 0 empties the field", 1, "", "", "", "", "", 0, 0, "Anna", "Downloading",
                 "", "", false},
        ViewCase{"disguise", 2, "", "sysop", "Gast", "Schlaeft", "", 3, -1, "Gast", "Schlaeft",
                 "Gas", "Schlaeft", false},
        ViewCase{"disguise without HIDEACTI keeps the activity", 2, "", "SYSOP", "Gast", "", "", -1,
                 -1, "Gast", "Liest Mails", "Gast", "Liest Mails", false},
        ViewCase{"LOGNAME takes the log", 2, "sysop", "", "", "", kLog, -1, -1, "Sysop",
                 "Online: CONNECT 2400", "Sysop", "Online: CONNECT 2400", false},
        ViewCase{"LOGNAME for free nodes", 4, "No User OnLine", "", "", "", kLog, -1, -1,
                 "No User OnLine", "Online: CONNECT 2400", "No User OnLine", "Online: CONNECT 2400",
                 false},
        ViewCase{"LOGNAME matches the name before the disguise only", 3, "Gast", "Fake Max", "Gast",
                 "", kLog, -1, -1, "Gast", "Wartet", "Gast", "Wartet", false},
        ViewCase{"the disguise wins over LOGNAME", 2, "Sysop", "Sysop", "Gast", "Schlaeft", kLog,
                 -1, -1, "Gast", "Schlaeft", "Gast", "Schlaeft", false},
        ViewCase{"the disguise without HIDEACTI wins over LOGNAME too", 2, "Sysop", "Sysop", "Gast",
                 "", kLog, -1, -1, "Gast", "Liest Mails", "Gast", "Liest Mails", false},
        ViewCase{"a log that cannot be opened", 2, "Sysop", "", "", "", kNoLog, -1, 12, "Sysop",
                 "cannot open \"/b/none.log\"...", "Sysop", "cannot open ", true},
        ViewCase{"the disguise hides a log that cannot be opened", 2, "Sysop", "Sysop", "Gast",
                 "Schlaeft", kNoLog, -1, -1, "Gast", "Schlaeft", "Gast", "Schlaeft", false}),
    [](const ::testing::TestParamInfo<ViewCase>& info) {
      std::string name = info.param.what;
      for (char& c : name) {
        // GoogleTest allows only letters, digits and underscores in these names. The cast matters
        // because isalnum is undefined for a negative char.
        c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      }
      return name;
    });

TEST(LineView, TheLastLineOfTheLayoutTablesIsFittedAndALineBeyondThemIsNot) {
  MemoryFileService files;
  MonitorSettings settings;
  for (LineLayout& layout : settings.layout) {
    layout.NAMELENGTH = 3;
  }
  // Line kMaxDisplayLines uses the last table entry, so the name is cut to three characters, the
  // third being a blank. The next line must not index past the table.
  EXPECT_EQ(view_line(settings, files, "/b/", kMaxDisplayLines, 29).fitted_name.view(), "No ");
  const LineView view = view_line(settings, files, "/b/", kMaxDisplayLines + 1, 30);
  EXPECT_EQ(view.node, 30);
  EXPECT_EQ(view.fitted_name.view(), "No User OnLine");
}

}  // namespace
}  // namespace tav

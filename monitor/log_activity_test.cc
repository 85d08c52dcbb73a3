#include "monitor/log_activity.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/fixture_board.h"
#include "tests/support/forwarding_file_service.h"

namespace tav {
namespace {

/// The board's files, with a count of what stays open and of the bytes read, and
/// reads that can be made to fail.
class WatchedFiles : public ForwardingFileService {
 public:
  using ForwardingFileService::ForwardingFileService;

  int open_files = 0;
  long bytes_read = 0;
  // Makes read_at fail while opening still works, which leads to the "error seeking" text rather
  // than "cannot open".
  bool reads_fail = false;

  FileHandle open_read(const char* path) override {
    const FileHandle file = ForwardingFileService::open_read(path);
    // Adds 1 only for a successful open, so a failed one needs no matching close.
    open_files += file != kNoFile;
    return file;
  }
  int read_at(FileHandle file, FilePosition position, char* buffer, int size) override {
    if (reads_fail) {
      return -1;
    }
    const int count = ForwardingFileService::read_at(file, position, buffer, size);
    // A failed read returns a negative count, which must not lower the total.
    bytes_read += count > 0 ? count : 0;
    return count;
  }
  void close(FileHandle file) override {
    // Counts every call, so a second close, or one after a failed open, would leave the count
    // below 0 and fail the fixture's check.
    --open_files;
    ForwardingFileService::close(file);
  }
};

using Keys = std::vector<std::pair<std::string, std::string>>;

// Ends every line with CR LF, the last one too; an empty string gives a blank line.
std::string crlf(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    text += line + "\r\n";
  }
  return text;
}

class LogActivity : public ::testing::Test {
 protected:
  LogActivity() : files_(board_.files()) {
    settings_.LOGDEFAULT.assign("zur Zeit keine Info");
    use_keys({{"CONNECT", "Online: %l"}, {"Waiting", "wartet"}});
  }

  // Takes at most kMaxLogKeys pairs. Slots past the new count keep the texts of an earlier call,
  // so log_key_count alone decides which pairs are live.
  void use_keys(const Keys& keys) {
    settings_.log_key_count = int(keys.size());
    for (std::size_t k = 0; k < keys.size(); ++k) {
      settings_.LOGKEY[k].assign(keys[k].first);
      settings_.LOGMSG[k].assign(keys[k].second);
    }
  }

  /// Node 1's activity with `log` as its log file.
  std::string derive(const std::string& log) {
    board_.write_file("NODE1.LOG", log);
    settings_.LOGFILE[0].assign(board_.path("NODE1.LOG"));
    return derive_for(1);
  }

  /// Node `node`'s activity, the same whether the tail is read whole and scanned from
  /// its end or read forward in blocks.
  std::string derive_for(int node) {
    // The old text shows that the result replaces what `out` held. With no room given, any tail
    // longer than 0 bytes is read forward.
    Text<80> forward("left over");
    derive_log_activity(settings_, files_, node, forward.sink());
    EXPECT_EQ(files_.open_files, 0) << "the log stays open";
    // As large as the widest tail, so the second call takes the whole-tail path. Static keeps
    // 32767 bytes off the stack; bytes of an earlier log stay in it, and the scan must stop at the
    // count just read.
    static char room[kWidestLogTail];
    Text<80> backward("left over");
    derive_log_activity(settings_, files_, node, backward.sink(), {room, sizeof room});
    EXPECT_EQ(files_.open_files, 0) << "the log stays open";
    EXPECT_EQ(backward.view(), forward.view()) << "read whole and scanned from the end";
    return std::string(forward.view());
  }

  // Must be declared before files_, which is constructed from it.
  FixtureBoard board_;
  WatchedFiles files_;
  MonitorSettings settings_;
};

struct ScanCase {
  const char* what;
  Keys keys;
  std::vector<std::string> log;
  std::string expected;
};

TEST_F(LogActivity, LastKeywordLineOfTheLogPicksTheMessage) {
  const Keys connect_waiting = {{"CONNECT", "Online: %l"}, {"Waiting", "wartet"}};
  const std::string long_tail(120, 't');
  const ScanCase cases[] = {
      {"keyword line",
       connect_waiting,
       {"12:00 up", "12:01 CONNECT V34", "12:02 menu"},
       "Online: CONNECT V34"},
      {"a later keyword wins", connect_waiting, {"12:01 CONNECT V34", "12:05 Waiting"}, "wartet"},
      {"and the latest line",
       connect_waiting,
       {"Waiting", "12:09 CONNECT 2400", ""},
       "Online: CONNECT 2400"},
      {"no keyword line", {{"CONNECT", "x"}}, {"12:00 up", "12:01 down"}, "zur Zeit keine Info"},
      {"letter case counts", {{"CONNECT", "x"}}, {"12:01 connect 2400"}, "zur Zeit keine Info"},
      {"a broken match is not retried", {{"aab", "found"}}, {"xaaab"}, "zur Zeit keine Info"},
      {"a plain repeat matches", {{"aab", "found"}}, {"xaab"}, "found"},
      {"a breaking character is not tried as a first one",
       {{"ab", "found"}},
       {"aab"},
       "zur Zeit keine Info"},
      {"but the next one is", {{"ab", "found"}}, {"aaab", "xab"}, "found"},
      {"a zero byte ends the line",
       {{"CONNECT", "x"}},
       {std::string("up\0 CONNECT", 11)},
       "zur Zeit keine Info"},
      {"before it the line counts",
       {{"CONNECT", "Online: %l"}},
       {std::string("t CONNECT\0 V34", 14), "menu"},
       "Online: CONNECT"},
      {"the earlier keyword at the same character",
       {{"BC", "first"}, {"ABC", "second"}},
       {"ABC"},
       "first"},
      {"in either order", {{"ABC", "first"}, {"BC", "second"}}, {"ABC"}, "first"},
      {"the keyword completed first in the line",
       {{"ABC", "first"}, {"XY", "second"}},
       {"XY ABC"},
       "second"},
      {"an empty keyword never matches",
       {{"", "empty"}, {"B", "b"}},
       {"AAA"},
       "zur Zeit keine Info"},
      {"not even a zero byte", {{"", "empty"}}, {std::string("x\0y", 3)}, "zur Zeit keine Info"},
      {"only counted pairs are looked for", {}, {"12:01 CONNECT V34"}, "zur Zeit keine Info"},
      {"%l twice in a row", {{"CONNECT", "%l%l"}}, {"t CONNECT"}, "CONNECT%l"},
      {"%l twice one apart", {{"CONNECT", "%l-%l"}}, {"t CONNECT"}, "CONNECT-%l"},
      {"%l twice two apart", {{"CONNECT", "%l, %l"}}, {"t CONNECT"}, "CONNECT, CONNECT"},
      {"the rest after the first blank",
       {{"CONNECT", "[%l]"}},
       {"12:01  CONNECT  V34 "},
       "[ CONNECT  V34 ]"},
      {"an inserted %l is not expanded", {{"CONNECT", "%l!"}}, {"t CONNECT%l"}, "CONNECT%l!"},
      {"a matched line without a blank", {{"CONNECT", "Online: %l"}}, {"CONNECT"}, "Online: %l"},
      {"cut to 79",
       {{"CONNECT", "Online: %l"}},
       {"t CONNECT" + long_tail},
       ("Online: CONNECT" + long_tail).substr(0, 79)},
      {"a line is read 126 characters at a time",
       {{"CONNECT", "Online: %l"}},
       {std::string(125, 'x') + " CONNECT 9600"},
       "Online: 9600"},
      // The piece where a keyword cut by the 126 characters ends holds it.
      {"a keyword across the cut",
       {{"CONNECT", "Online: %l"}},
       {std::string(122, 'x') + " CONNECT 9600"},
       "Online: 9600"},
      {"and across the cut of a third piece",
       {{"CONNECT", "Online: %l"}},
       {std::string(250, 'x') + " CONNECT 9600"},
       "Online: 9600"},
  };
  for (const ScanCase& c : cases) {
    SCOPED_TRACE(c.what);
    use_keys(c.keys);
    EXPECT_EQ(derive(crlf(c.log)), c.expected);
  }
}

// Scanning a whole tail from its end gives what reading it forward line by line
// gives, on many random logs made of keyword pieces, blanks, CR, LF, zero bytes,
// Ctrl-Z and lines longer than a read, for random tail sizes.
TEST_F(LogActivity, TheScanFromTheEndAgreesWithTheForwardScanOnRandomLogs) {
  // The keywords share letters and one contains a blank, so partial and competing matches are
  // frequent.
  use_keys({{"ab", "first %l"}, {"CONNECT", "Online: %l"}, {"b a", "third"}});
  // The fixed seed gives the same logs on every run. Taking remainders keeps that true across
  // standard libraries, whose distributions may differ.
  std::mt19937 random(20261224);
  // The zero byte needs the counted constructor, since "\0" as a literal would be an empty string.
  // The 130 y exceed a piece of 126 and so force a split.
  const std::vector<std::string> parts = {"a",       "b",
                                          "ab",      "aab",
                                          "CONNECT", "CONN",
                                          " ",       "x",
                                          "\r\n",    "\n",
                                          "\r",      std::string(1, '\0'),
                                          "\x1A",    std::string(130, 'y')};
  for (int log = 0; log < 3000; ++log) {
    std::string text;
    const int length = int(random() % 60);
    for (int part = 0; part < length; ++part) {
      text += parts[random() % parts.size()];
    }
    // From 1 to 400: a LOGSIZE of 0 would leave no tail to scan, and small sizes often start
    // inside a line, a CR LF pair or a long piece.
    settings_.LOGSIZE = std::int32_t(1 + random() % 400);
    SCOPED_TRACE(::testing::PrintToString(text) + " LOGSIZE " + std::to_string(settings_.LOGSIZE));
    derive(text);  // compares the two ways
  }
}

TEST_F(LogActivity, DefaultKeepsItsPercentL) {
  // The default is written as it stands; only the message of a matched keyword goes through the
  // expansion.
  settings_.LOGDEFAULT.assign("keine %l Info");
  EXPECT_EQ(derive(crlf({"12:00 up"})), "keine %l Info");
}

TEST_F(LogActivity, OnlyTheTailIsRead) {
  // 19 + 7 bytes: a tail of 26 starts at the first byte, so the first line is whole
  // and scanned; a tail of 25 starts inside it, and that line is thrown away.
  const std::string log = crlf({"12:01 CONNECT V34", "quiet"});
  settings_.LOGSIZE = 26;
  EXPECT_EQ(derive(log), "Online: CONNECT V34");
  settings_.LOGSIZE = 25;
  EXPECT_EQ(derive(log), "zur Zeit keine Info");
  // Larger than the log, so the start is 0 rather than negative and the first line counts. The
  // size stays in force for the rest of the test.
  settings_.LOGSIZE = 1000;
  EXPECT_EQ(derive(log), "Online: CONNECT V34");

  std::string head;
  while (head.size() < 5000) {
    head += crlf({"12:01 CONNECT V34"});
  }
  // 200 lines of 8 bytes are 1600 bytes, more than LOGSIZE, so the tail holds none of the CONNECT
  // lines before them.
  const std::string quiet_tail = crlf(std::vector<std::string>(200, "menu 3"));
  // Drops what the earlier calls read, so that the bound covers a single derive.
  files_.bytes_read = 0;
  EXPECT_EQ(derive(head + quiet_tail), "zur Zeit keine Info");
  EXPECT_LE(files_.bytes_read, 2 * 1000);  // the tail, read whole and read forward
  EXPECT_EQ(derive(head + quiet_tail + crlf({"12:30 Waiting"})), "wartet");
}

TEST_F(LogActivity, EmptyLogGivesTheDefault) {
  // A size of 0 returns before either scan starts; the two blank lines below do reach the scans
  // and match nothing.
  EXPECT_EQ(derive(""), "zur Zeit keine Info");
  EXPECT_EQ(derive(crlf({"", ""})), "zur Zeit keine Info");
}

TEST_F(LogActivity, NodeWithoutLogGivesTheDefault) {
  EXPECT_EQ(derive_for(1), "zur Zeit keine Info");
  // One past the table: the range check must come before LOGFILE is indexed.
  EXPECT_EQ(derive_for(kMaxLogNodes + 1), "zur Zeit keine Info");
}

TEST_F(LogActivity, TheLastNodeOfTheTableReadsItsLog) {
  board_.write_file("LAST.LOG", crlf({"12:00 Waiting"}));
  settings_.LOGFILE[kMaxLogNodes - 1].assign(board_.path("LAST.LOG"));
  EXPECT_EQ(derive_for(kMaxLogNodes), "wartet");
}

TEST_F(LogActivity, FailuresShowThePath) {
  settings_.LOGFILE[0].assign("/no/such/dir/NODE1.LOG");
  EXPECT_EQ(derive_for(1), "cannot open \"/no/such/dir/NODE1.LOG\"...");

  const std::string deep = "/no/such/" + std::string(100, 'd') + "/NODE1.LOG";
  settings_.LOGFILE[0].assign(deep);
  // The opening words and quote take 13 characters, which leaves 66 for the path. The closing
  // quote and dots are cut off, so the expected text omits them.
  EXPECT_EQ(derive_for(1), ("cannot open \"" + deep).substr(0, 79));

  // The log is written by the board itself and still opens; only its reads fail. The whole-tail
  // path sees a negative count, the forward path asks read_failed, and both must give the same
  // text.
  files_.reads_fail = true;
  const std::string path = board_.path("NODE1.LOG");
  EXPECT_EQ(derive(crlf({"12:01 CONNECT V34"})),
            ("error seeking \"" + path + "\"...").substr(0, 79));
}

}  // namespace
}  // namespace tav

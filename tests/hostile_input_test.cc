// Hostile and broken input to every reader: the configuration file, the on-line list,
// activity files, logs, keys and the tools' arguments. Whatever they hold, the readers
// keep to their rooms, fall back to their documented texts, read only what they need,
// close what they open, and nothing from the files can reach a terminal as a control.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/board_files.h"
#include "core/terminal_output.h"
#include "faketool/fake_tool.h"
#include "monitor/keys.h"
#include "monitor/log_activity.h"
#include "monitor/main_loop.h"
#include "monitor/node_status.h"
#include "monitor/settings.h"
#include "setter/setter.h"
#include "tests/support/captured_streams.h"
#include "tests/support/fixture_board.h"
#include "tests/support/forwarding_file_service.h"
#include "tests/support/memory_files.h"
#include "tests/support/terminal_safety.h"
#include "tests/support/test_host.h"
#include "tests/support/virtual_pause.h"

namespace tav {
namespace {

// A mebibyte, 1,048,576 characters, is sixteen times the 64 KB that are read of a configuration
// file, so whatever follows it there is out of reach.
const std::string kMegabyte(1 << 20, 'x');

// --- tavlix.ini ---------------------------------------------------------------------

struct ConfigCase {
  const char* label;
  std::string ini;
  std::function<void(const MonitorSettings&)> check;
};

// 37 is odd, so b * 37 taken modulo 256 meets each byte value once per round: 0, 37, 74, 111 and
// so on. The round number shifts the run by one, so the eight rounds differ. The result is 2048
// bytes with line ends and zero bytes among them.
std::string every_byte_value() {
  std::string bytes;
  for (int round = 0; round < 8; ++round) {
    for (int b = 0; b < 256; ++b) {
      bytes.push_back(char((b * 37 + round) & 0xFF));
    }
  }
  return bytes;
}

// For files in which no key may be recognised, so a value picked up by mistake shows as a
// difference from these.
void expect_defaults(const MonitorSettings& s) {
  EXPECT_EQ(s.LINES, 4);
  EXPECT_EQ(s.VISIBLE, 4);
  EXPECT_EQ(s.DELAY, 2000);
  EXPECT_EQ(s.LOGSIZE, 1000);
  EXPECT_EQ(s.log_key_count, 0);
}

class HostileConfig : public ::testing::TestWithParam<ConfigCase> {};

// The file takes the whole way: written to a real directory, read by the host, then turned into
// settings. The upper bound on VISIBLE is checked for each case here; what else matters is left to
// the case's own check.
TEST_P(HostileConfig, SettingsStayWithinTheirTables) {
  FixtureBoard board;
  board.write_file("tavlix.ini", GetParam().ini);
  TestHost host;
  host.mutable_values().config_dir.assign(board.dir());
  host.mutable_values().node_count = 4;
  host.read_config_files(board.files());
  const MonitorSettings settings = read_settings(host);
  EXPECT_LE(settings.VISIBLE, kMaxDisplayLines);
  GetParam().check(settings);
}

INSTANTIATE_TEST_SUITE_P(
    Files, HostileConfig,
    ::testing::Values(
        ConfigCase{"binary_garbage", every_byte_value(), expect_defaults},
        ConfigCase{"long_line_then_key", "HIDENAME=" + std::string(60000, 'x') + "\r\nDELAY=5\r\n",
                   [](const MonitorSettings& s) {
                     // The value keeps 39 characters and the rest of the 60,000 is skipped up to
                     // the line end. The whole file is 60,020 bytes, still within 64 KB, so DELAY
                     // on the next line is found.
                     EXPECT_EQ(s.HIDENAME.view(), std::string(39, 'x'));
                     EXPECT_EQ(s.DELAY, 5);
                   }},
        // Only the first 64 KB of the file are read.
        ConfigCase{"megabyte_line_then_key", "HIDENAME=" + kMegabyte + "\r\nDELAY=5\r\n",
                   [](const MonitorSettings& s) {
                     // The long value is cut as before, but the DELAY line now starts after more
                     // than a million bytes, so its default stands.
                     EXPECT_EQ(s.HIDENAME.view(), std::string(39, 'x'));
                     EXPECT_EQ(s.DELAY, 2000);
                   }},
        ConfigCase{"zero_byte_ends_a_value",
                   std::string("HIDENAME=Gast\0Sysop\r\nDELAY=5\0 9\r\n", 33),
                   [](const MonitorSettings& s) {
                     // The string needs its length, 33, because a plain literal would stop at the
                     // first zero byte. The zero ends the value but not the line: "Sysop" is
                     // dropped and the DELAY line after it still counts.
                     EXPECT_EQ(s.HIDENAME.view(), "Gast");
                     EXPECT_EQ(s.DELAY, 5);
                   }},
        ConfigCase{"megabyte_line_hiding_a_key", kMegabyte + "DELAY=5\r\n", expect_defaults},
        ConfigCase{"key_repeated", "DELAY=10\r\nDELAY=20\r\ndelay=30\r\n",
                   [](const MonitorSettings& s) { EXPECT_EQ(s.DELAY, 10); }},
        ConfigCase{"numbers_without_digits", "DELAY=abc\r\nLINES=-\r\nLOGSIZE=x\r\nNODEX1=\r\n",
                   [](const MonitorSettings& s) {
                     // A value without digits reads as 0 and does not bring the default back, so
                     // DELAY is 0 and not 2000. LOGSIZE differs: "x" leaves it at 1000.
                     EXPECT_EQ(s.DELAY, 0);
                     EXPECT_EQ(s.LINES, 0);
                     EXPECT_EQ(s.LOGSIZE, 1000);
                     EXPECT_EQ(s.layout[0].NODEX, 0);
                   }},
        ConfigCase{"beyond_16_bits",
                   "LINES=70000\r\nVISIBLE=65537\r\nDELAY=99999999999\r\nNODEX1=99999\r\n"
                   "TIMECOLOR=300\r\nLOGSIZE=4000000\r\n",
                   [](const MonitorSettings& s) {
                     EXPECT_EQ(s.LINES, 700);  // three characters read
                     EXPECT_EQ(s.VISIBLE, kMaxDisplayLines);
                     // The file has eleven nines and ten of them count. 9999999999 is 0x2540BE3FF;
                     // its low 16 bits, 0xE3FF, are 58367 unsigned and -7169 as a signed number.
                     EXPECT_EQ(s.DELAY, std::int16_t(9999999999LL & 0xFFFF));  // 16 bits, widened
                     EXPECT_EQ(s.layout[0].NODEX, 999);
                     // A colour keeps its low byte: 300 becomes 44.
                     EXPECT_EQ(s.TIMECOLOR, 300 & 0xFF);
                     // "4000000" is cut to "400000", and 400000 less six times 65536 leaves 6784.
                     EXPECT_EQ(s.LOGSIZE, std::int16_t(400000));  // six characters, 16 bits
                   }},
        ConfigCase{"negative_positions_and_colours", "NODEX1=-5\r\nNAMEY1=-99\r\nNODECOLOR1=-1\r\n",
                   [](const MonitorSettings& s) {
                     // Positions keep their sign and size, so the drawing code has to cope with
                     // negative ones. A colour is one byte, so -1 becomes 255.
                     EXPECT_EQ(s.layout[0].NODEX, -5);
                     EXPECT_EQ(s.layout[0].NAMEY, -99);
                     EXPECT_EQ(s.layout[0].NODECOLOR, 0xFF);
                   }},
        ConfigCase{"negative_counts", "VISIBLE=-3\r\nLINES=-3\r\n",
                   [](const MonitorSettings& s) {
                     // Counts have an upper bound but no lower one. Code that loops over VISIBLE
                     // or LINES must take a negative number as no lines; the layout test below
                     // runs the monitor with -3.
                     EXPECT_EQ(s.VISIBLE, -3);
                     EXPECT_EQ(s.LINES, -3);
                   }},
        ConfigCase{"field_lengths_beyond_the_field",
                   "NAMELENGTH1=-7\r\nACTILENGTH1=500\r\nNAMELENGTH2=999\r\n",
                   [](const MonitorSettings& s) {
                     // Unlike positions and counts, a negative length does not keep its size: -7
                     // comes back as -1. For lengths that are too large only the upper limit is
                     // checked, not the exact result.
                     EXPECT_EQ(s.layout[0].NAMELENGTH, -1);
                     EXPECT_LE(s.layout[0].ACTILENGTH, kMaxFieldLength);
                     EXPECT_LE(s.layout[1].NAMELENGTH, kMaxFieldLength);
                   }},
        ConfigCase{"every_logkey_without_logmsg",
                   [] {
                     // Twenty keywords, none with a message. A keyword without its LOGMSG must not
                     // be counted, so log_key_count stays 0.
                     std::string ini;
                     for (int n = 1; n <= 20; ++n) {
                       ini += "LOGKEY" + std::to_string(n) + "=k\r\n";
                     }
                     return ini;
                   }(),
                   [](const MonitorSettings& s) { EXPECT_EQ(s.log_key_count, 0); }}),
    [](const auto& info) { return std::string(info.param.label); });

// A screen drawn from settings that point anywhere: off the screen, negative, no
// lines at all. The monitor runs and ends as always.
TEST(HostileLayout, PositionsOffTheScreenStillRunAndEnd) {
  // Two values ask for no lines at all, and two for more lines than the two nodes can fill.
  for (const char* visible : {"-3", "0", "9", "25"}) {
    FixtureBoard board;
    board.write_online({"Anna", "Bert"});
    TestHost host;
    host.mutable_values().system_dir.assign(board.dir());
    host.mutable_values().node_count = 2;
    host.set_config("VISIBLE", visible);
    host.set_config("DELAY", "10");
    host.set_config("NODEX1", "-5");
    host.set_config("NAMEX1", "200");
    host.set_config("ACTIY1", "-99");
    host.set_config("TIMEX", "999");
    host.set_config("TIMEY", "-1");
    // Enter is the one key scheduled. With DELAY at 10 it comes late enough for the screen to be
    // drawn with these positions first.
    host.key_at(100, kKeyEnter);
    MonitorServices services{host, board.files(), host};
    EXPECT_EQ(monitor_main(services, 0, nullptr), 0) << visible;
    EXPECT_FALSE(host.ran_out()) << visible;
  }
}

// --- The on-line list ------------------------------------------------------------

struct OnlineCase {
  const char* label;
  std::function<void(FixtureBoard&)> make;
  int node;
  std::string name;
};

// One record of the on-line list: 64 bytes, filled up with zeros. "Anna" is followed by 60 of
// them; a name of 64 characters or more leaves no zero byte at all.
std::string record(const std::string& name) {
  std::string r = name.substr(0, 64);
  r.resize(64, '\0');
  return r;
}

class HostileOnlineList : public ::testing::TestWithParam<OnlineCase> {};

// Node 2 gets an activity file with a fake name before the case builds its list. So the result
// tells two failures apart: a readable list without a name for the node gives "Fake Guest", while
// a list that cannot be read gives kNoUserOnline although the fake name is there.
TEST_P(HostileOnlineList, NameFallsBackOrStaysInItsRoom) {
  FixtureBoard board;
  board.write_activity(2, {"Lesen", "Fake Guest"});
  GetParam().make(board);
  NodeStatus status(board.files(), board.dir());
  NodeName name;
  status.read_node_name(GetParam().node, name);
  EXPECT_EQ(name.view(), GetParam().name);
}

// The partial list has 68 bytes, 64 for Anna and 4 of Bert, so node 2 has no whole record and gets
// the fake name. The 128 N's give node 2 a full record without a zero byte, and the name must stop
// at 63 characters and not run on.
INSTANTIATE_TEST_SUITE_P(
    Files, HostileOnlineList,
    ::testing::Values(
        OnlineCase{"empty", [](FixtureBoard& b) { b.write_file("ONLINE.PRO", ""); }, 2,
                   "Fake Guest"},
        OnlineCase{"partial_last_record",
                   [](FixtureBoard& b) { b.write_file("ONLINE.PRO", record("Anna") + "Bert"); }, 2,
                   "Fake Guest"},
        OnlineCase{"record_without_zero_byte",
                   [](FixtureBoard& b) { b.write_file("ONLINE.PRO", std::string(128, 'N')); }, 2,
                   std::string(63, 'N')},
        OnlineCase{"record_of_control_bytes",
                   [](FixtureBoard& b) {
                     // The name comes back with its control bytes unchanged. Reading does not
                     // filter; turning such bytes into glyphs is left to the terminal output,
                     // which expect_terminal_safe checks further down.
                     b.write_file("ONLINE.PRO", record("A") + record("\x1b]0;x\x07\x1b[2J"));
                   },
                   2, "\x1b]0;x\x07\x1b[2J"},
        OnlineCase{"huge_sparse_file",
                   [](FixtureBoard& b) {
                     const int fd = ::open(b.path("ONLINE.PRO").c_str(), O_WRONLY | O_CREAT, 0644);
                     // A failed ASSERT returns from this lambda only. The test that called it goes
                     // on, and then reports the wrong name as well.
                     ASSERT_GE(fd, 0);
                     const std::string last = record("Zeno");
                     // Nodes count from 1, so node 32767 has record 32766, at byte 2,097,024. What
                     // lies before it is a hole that takes no writing. Multiplying in off_t keeps
                     // the offset out of 16-bit arithmetic.
                     ASSERT_EQ(::pwrite(fd, last.data(), 64, off_t(32766) * 64), 64);
                     ::close(fd);
                   },
                   32767, "Zeno"},
        OnlineCase{"node_beyond_a_huge_file",
                   [](FixtureBoard& b) {
                     b.write_file("ONLINE.PRO", record("Anna"));
                     // truncate lengthens the file to 1 GiB with zeros. Node 2's record therefore
                     // exists but holds 64 zero bytes, which is an empty name and leads to the
                     // fake one.
                     ASSERT_EQ(::truncate(b.path("ONLINE.PRO").c_str(), 1 << 30), 0);
                   },
                   2, "Fake Guest"},
        // Not a file that can be read: as without an on-line list.
        OnlineCase{
            "directory_of_that_name",
            [](FixtureBoard& b) { ASSERT_EQ(::mkdir(b.path("ONLINE.PRO").c_str(), 0755), 0); }, 2,
            std::string(kNoUserOnline)},
        OnlineCase{
            "fifo_of_that_name",
            [](FixtureBoard& b) { ASSERT_EQ(::mkfifo(b.path("ONLINE.PRO").c_str(), 0644), 0); }, 2,
            std::string(kNoUserOnline)},
        OnlineCase{"endless_device_of_that_name",
                   [](FixtureBoard& b) {
                     // /dev/zero gives zeros for ever. Read as a list it would yield an empty
                     // record and so "Fake Guest", as the lengthened file does; kNoUserOnline
                     // shows that it was not taken for a list.
                     ASSERT_EQ(::symlink("/dev/zero", b.path("ONLINE.PRO").c_str()), 0);
                   },
                   2, std::string(kNoUserOnline)},
        OnlineCase{"negative_node",
                   [](FixtureBoard& b) {
                     b.write_online({"Anna", "Bert"});
                   },
                   -1, std::string(kNoUserOnline)}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(HostileOnlineList, UnreadableFilesGiveTheFallbacks) {
  MemoryFileService files;
  files.files["/b/ONLINE.PRO"] = record("Anna");
  files.files["/b/USERDOES.1"] = "Lesen\r\n";
  // Both files exist but cannot be opened, so each fallback text must also cover a refused open
  // and not just a missing file.
  files.faults.unreadable = true;
  NodeStatus status(files, "/b/");
  NodeName name;
  NodeActivity activity;
  status.read_node_name(1, name);
  status.read_node_activity(1, activity);
  EXPECT_EQ(name.view(), kNoUserOnline);
  EXPECT_EQ(activity.view(), kNoActivityInfo);
}

// --- Activity files and logs, on their way to the terminal ---------------------------

/// What the terminal gets for `text` in both charsets, checked for controls.
void expect_terminal_safe(std::string_view text) {
  struct Capture : ByteWriter {
    std::string bytes;
    void write(std::string_view more) override { bytes.append(more); }
  };
  for (Charset charset : {Charset::utf8, Charset::cp437}) {
    Capture capture;
    TerminalStyle style;
    style.charset = charset;
    TerminalOutput output(style, capture);
    // The move and the colour put the encoder's own escape sequences in front of the text. The
    // check has to accept these and still find any control that came from `text`.
    output.move_to(40, 3);
    output.set_attribute(0x1F);
    output.text(text);
    const TerminalSafety rules{charset == Charset::utf8, false};
    EXPECT_EQ(terminal_safety_fault(capture.bytes, rules), "")
        << ::testing::PrintToString(capture.bytes);
  }
}

struct DataCase {
  const char* label;
  std::string line;
};

// Some literals are split because a \x escape takes in all hex digits that follow: "\x1bc" would
// be one number too large for a char, and "\x9b2" likewise. The control byte case leaves out zero,
// LF, CR and 0x1A. The last case gives its length, 9, to keep both zero bytes.
const DataCase kHostileData[] = {
    {"title_change", "\x1b]0;owned\x07 Lesen"},
    {"screen_clear",
     "\x1b[2J\x1b[H\x1b"
     "c"},
    {"osc52_clipboard", "\x1b]52;c;cm0gLXJmIH4=\x07"},
    {"c1_csi",
     "\x9b"
     "2J\x9d"
     "0;x\x9c"},
    {"every_control_byte",
     std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0b\x0c\x0e\x0f\x10\x11\x12\x13\x14"
                 "\x15\x16\x17\x18\x19\x1b\x1c\x1d\x1e\x1f\x7f")},
    {"nul_bytes", std::string("vor\0nach\0", 9)},
};

class HostileData : public ::testing::TestWithParam<DataCase> {};

/// Node 1's log at `path`, with one keyword: CONNECT gives "Online: %l".
MonitorSettings connect_log_settings(const std::string& path) {
  MonitorSettings settings;
  settings.LOGFILE[0].assign(path);
  settings.LOGKEY[0].assign("CONNECT");
  // %l stands for the log line from the keyword on, without what comes before it: "12:01 CONNECT
  // V34" gives "Online: CONNECT V34".
  settings.LOGMSG[0].assign("Online: %l");
  // These settings do not pass through read_settings, so the count has to be set by hand to match
  // the one keyword filled in.
  settings.log_key_count = 1;
  return settings;
}

/// `line` as a zero-ended text: up to its first zero byte.
std::string zero_ended(const std::string& line) {
  // Without a zero byte find gives npos, and substr then returns the whole line. "vor\0nach\0"
  // gives "vor".
  return line.substr(0, line.find('\0'));
}

TEST_P(HostileData, ActivityFileReachesTheTerminalOnlyAsGlyphs) {
  FixtureBoard board;
  // The empty name in the list sends read_node_name to the second line of the activity file. That
  // is why the hostile line is written twice: the first copy is read as the activity, the second
  // as the fake name.
  board.write_online({""});
  board.write_file("USERDOES.1", GetParam().line + "\r\n" + GetParam().line);  // no final newline
  NodeStatus status(board.files(), board.dir());
  NodeName name;
  NodeActivity activity;
  status.read_node_name(1, name);
  status.read_node_activity(1, activity);
  EXPECT_EQ(activity.view(), zero_ended(GetParam().line).substr(0, 79));
  EXPECT_EQ(name.view(), zero_ended(GetParam().line).substr(0, kFakeNameLength));
  expect_terminal_safe(name.view());
  expect_terminal_safe(activity.view());
}

TEST_P(HostileData, LogLineReachesTheTerminalOnlyAsGlyphs) {
  const MonitorSettings settings = connect_log_settings("/logs/1.log");
  MemoryFileService files;
  // The hostile text follows the keyword, so it enters the activity through %l. It is the last
  // line and has no line end, so the reader must take an unfinished line too.
  files.files["/logs/1.log"] = "start\r\n12:01 CONNECT " + GetParam().line;
  Text<80> activity;
  derive_log_activity(settings, files, 1, activity.sink());
  // The cut at 79 applies to the finished text, message included, since Text<80> keeps one place
  // for its end.
  EXPECT_EQ(activity.view(), ("Online: CONNECT " + zero_ended(GetParam().line)).substr(0, 79));
  expect_terminal_safe(activity.view());
}

INSTANTIATE_TEST_SUITE_P(Bytes, HostileData, ::testing::ValuesIn(kHostileData),
                         [](const auto& info) { return std::string(info.param.label); });

/// Passes everything to a real file service and counts the bytes read.
class CountingFileService : public ForwardingFileService {
 public:
  using ForwardingFileService::ForwardingFileService;
  long long bytes_read = 0;
  int read_at(FileHandle file, FilePosition position, char* buffer, int size) override {
    const int count = ForwardingFileService::read_at(file, position, buffer, size);
    bytes_read += count > 0 ? count : 0;
    return count;
  }
};

// Sparse logs of 1 and 3 GiB (positions beyond 32 bits), each read forward in blocks
// and whole: only the tail is read, at most LOGSIZE bytes.
TEST(HostileLog, OfGigabytesOnlyTheTailIsRead) {
  for (const off_t hole : {off_t(1) << 30, off_t(3) << 30}) {
    FixtureBoard board;
    const std::string path = board.path("NODE1.LOG");
    const std::string tail = "12:00 Waiting\r\n12:01 CONNECT V34\r\n12:02 nothing\r\n";
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, tail.data(), tail.size(), hole), ssize_t(tail.size()));
    ::close(fd);

    MonitorSettings settings = connect_log_settings(path);
    settings.LOGSIZE = 1000;
    static char room[4096];
    for (const TailRoom tail_room : {TailRoom{}, TailRoom{room, sizeof room}}) {
      CountingFileService files(board.files());
      Text<80> activity;
      derive_log_activity(settings, files, 1, activity.sink(), tail_room);
      EXPECT_EQ(activity.view(), "Online: CONNECT V34") << hole;
      EXPECT_LE(files.bytes_read, 1000);
    }
  }
}

TEST(HostileLog, TenMegabyteLinesAreNeverReadWhole) {
  const std::string ten_megabytes(10 << 20, 'y');
  const MonitorSettings settings = connect_log_settings("/logs/1.log");
  MemoryFileService files;
  Text<80> activity;

  // The keyword line after the long one decides.
  files.files["/logs/1.log"] = ten_megabytes + "\r\n12:01 CONNECT V34\r\n";
  derive_log_activity(settings, files, 1, activity.sink());
  EXPECT_EQ(activity.view(), "Online: CONNECT V34");

  // A tail inside one long line is read in pieces of 126 characters; the keyword
  // in its last piece decides, and the earlier keyword line is never reached.
  files.files["/logs/1.log"] = "12:01 CONNECT V34\r\n" + ten_megabytes + " CONNECT";
  derive_log_activity(settings, files, 1, activity.sink());
  // "CONNECT" alone proves which line decided: the earlier one would have given "CONNECT V34".
  EXPECT_EQ(activity.view(), "Online: CONNECT");
  EXPECT_EQ(files.open_handles(), 0);
}

// The search for line 2 ends after a few KB: then there is no fake name.
TEST(HostileActivity, TenMegabyteFirstLineGivesItsStartAndNoFakeName) {
  FixtureBoard board;
  // An empty name makes the reader look for a fake one, which stands behind ten megabytes of first
  // line.
  board.write_online({""});
  board.write_file("USERDOES.1", std::string(10 << 20, 'z') + "\r\nFake Guest\r\n");
  NodeStatus status(board.files(), board.dir());
  NodeName name;
  NodeActivity activity;
  status.read_node_name(1, name);
  status.read_node_activity(1, activity);
  EXPECT_EQ(activity.view(), std::string(79, 'z'));
  EXPECT_EQ(name.view(), kNoUserOnline);
}

// --- Keys ----------------------------------------------------------------------------

TEST(HostileKeys, EveryByteValueReadsAsItselfOrAsNoKey) {
  for (int byte = 0; byte < 256; ++byte) {
    TestHost host;
    KeyReader keys(host);
    host.key_at(0, std::uint16_t(byte));
    const int first = keys.read_key();
    const int expected = byte == 0 ? kNoKey : byte;
    // Byte 27 is the slow case: it could begin a sequence, so the reader has to wait before giving
    // it as the Esc key. The next read must find nothing left over, and both together stay within
    // 500 ms on the host's clock.
    EXPECT_EQ(first, expected) << byte;
    EXPECT_EQ(keys.read_key(), kNoKey) << byte;
    EXPECT_LE(host.now_ms(), 500u) << byte;
  }
}

struct KeyCase {
  const char* label;
  std::string bytes;
  std::vector<int> keys;  ///< what the reads give; the next one gives no key
};

class HostileKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(HostileKeys, CutOffSequencesEndWithinHalfASecond) {
  TestHost host;
  KeyReader keys(host);
  host.keys_at(0, GetParam().bytes);
  std::vector<int> read;
  // The number of reads comes from the case. Stopping at the first kNoKey would not do, because an
  // unknown sequence also gives kNoKey with more keys behind it.
  for (std::size_t i = 0; i < GetParam().keys.size(); ++i) {
    read.push_back(keys.read_key());
  }
  EXPECT_EQ(read, GetParam().keys);
  EXPECT_EQ(keys.read_key(), kNoKey);
  EXPECT_LE(host.now_ms(), 1000u);
}

// A bracket sequence that breaks off or is unknown is swallowed whole: "\x1b[Zq" gives one kNoKey
// and then 'q'. After Esc Esc nothing is joined any more, so an arrow behind an Esc falls apart
// into Esc, Esc, '[' and 'A'. A number inside an arrow sequence does not change the key.
INSTANTIATE_TEST_SUITE_P(
    Sequences, HostileKeys,
    ::testing::Values(KeyCase{"esc_alone", "\x1b", {kKeyEsc}}, KeyCase{"esc_bracket", "\x1b[", {}},
                      KeyCase{"esc_bracket_unknown", "\x1b[Zq", {kNoKey, 'q'}},
                      KeyCase{"esc_esc", "\x1b\x1b", {kKeyEsc, kKeyEsc}},
                      KeyCase{"esc_then_up", "\x1b\x1b[A", {kKeyEsc, kKeyEsc, '[', 'A'}},
                      KeyCase{"two_ups", "\x1b[A\x1b[1A", {kKeyUp, kKeyUp}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(HostileKeys, AFloodOfKeysIsWorkedOffAndEnterStillEnds) {
  FixtureBoard board;
  board.write_online({"Anna", "Bert", "Cleo"});
  TestHost host;
  host.mutable_values().system_dir.assign(board.dir());
  host.mutable_values().node_count = 3;
  host.set_config("VISIBLE", "2");
  host.set_config("DELAY", "50");
  std::string flood;
  for (int i = 0; i < 300; ++i) {
    // Each round is 10 bytes, 3000 in all. Three nodes on two lines leave one step to scroll, and
    // the up arrow near the end of the round puts node 1 back on top, so only the final 2 can
    // bring node 2 there.
    flood += "28x\x1b[B\x1b[A\x01";
  }
  // One more scroll down at the end, so that the screen tells a flood that was worked
  // off (node 2 on line 1) from one that was dropped (node 1, as the first refresh).
  host.keys_at(0, flood + "2\r");
  MonitorServices services{host, board.files(), host};
  EXPECT_EQ(monitor_main(services, 0, nullptr), 0);
  EXPECT_FALSE(host.ran_out());
  EXPECT_EQ(host.text_at(1, 1, 2), " 2");
}

// --- Arguments -----------------------------------------------------------------------

struct ArgumentCase {
  const char* label;
  std::vector<std::string> arguments;  ///< after the tool's name
  int status;
  std::string file;  ///< "USERDOES.<node>=" and its content afterwards; empty: none written
};

class NoCriticalErrors : public CriticalErrorHook {
 public:
  void install() override {}
  void restore() override {}
};

class Discard : public ProgramOutput {
 public:
  void write_output(std::string_view) override {}
  void write_error(std::string_view) override {}
};

const std::string kHundredKilobytes(100 << 10, 'w');
// Bytes that are not UTF-8 in several ways: 0xff and 0xfe never occur in it, 0xc3 lacks its second
// byte because 0x28 is a plain '(', and 0xe1 at the end starts a sequence that is cut off.
const std::string kNonUtf8 = "\xff\xfe\xc3\x28\x80\x84\xe1";

class HostileArguments : public ::testing::TestWithParam<ArgumentCase> {};

TEST_P(HostileArguments, FakeToolCutsOrRefusesAndNeverOverruns) {
  MemoryFileService files;
  VirtualPause pause;
  NoCriticalErrors hook;
  Discard console;
  FakeToolServices services{console, files, pause, hook, '/'};
  std::vector<const char*> argv{"tavfake"};
  for (const std::string& argument : GetParam().arguments) {
    argv.push_back(argument.c_str());
  }
  // As in a real main, a null pointer ends the list and is not counted, hence size() - 1 below.
  // The pointers lead into the parameter's strings, which outlive the call.
  argv.push_back(nullptr);
  EXPECT_EQ(fake_tool_main(services, int(argv.size() - 1), argv.data(), "/board"),
            GetParam().status);
  std::string written;  // the name too, so that a wrong node cannot pass
  // All files are joined into one text, so a second file written by mistake fails the comparison
  // as well.
  for (const auto& [path, content] : files.files) {
    written += path.substr(path.rfind('/') + 1) + "=" + content;
  }
  EXPECT_EQ(written, GetParam().file);
}

// The activity, given after the name, is written first. It is cut at 127 characters and the name
// at 59. CR, LF and 0x1A each become a blank, so "a\r\nb" turns into "a", two blanks and "b" and
// cannot add a line. Node 70000 is refused and does not wrap round to 4464.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, HostileArguments,
    ::testing::Values(
        ArgumentCase{"empty_strings", {"3", "", ""}, kFakeToolDone, "USERDOES.3=\r\n\r\n"},
        ArgumentCase{"empty_node", {"", "", ""}, kFakeToolBadNode, ""},
        ArgumentCase{
            "hundred_kilobytes",
            {"3", kHundredKilobytes, kHundredKilobytes, kHundredKilobytes},
            kFakeToolDone,
            "USERDOES.3=" + std::string(127, 'w') + "\r\n" + std::string(59, 'w') + "\r\n"},
        ArgumentCase{"hundred_kilobyte_node",
                     {std::string(100 << 10, '9'), "Gast", "x"},
                     kFakeToolBadNode,
                     ""},
        ArgumentCase{"non_utf8",
                     {"3", kNonUtf8, kNonUtf8},
                     kFakeToolDone,
                     "USERDOES.3=" + kNonUtf8 + "\r\n" + kNonUtf8 + "\r\n"},
        ArgumentCase{"line_ends_inside",
                     {"3", "a\r\nb", "c\x1a\nd"},
                     kFakeToolDone,
                     "USERDOES.3=c  d\r\na  b\r\n"},
        ArgumentCase{"node_beyond_16_bits", {"70000", "Gast", "x"}, kFakeToolBadNode, ""}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(HostileArguments, HugeProboardIsRefusedNotCut) {
  MemoryFileService files;
  VirtualPause pause;
  NoCriticalErrors hook;
  Discard console;
  FakeToolServices services{console, files, pause, hook, '/'};
  const char* argv[] = {"tavfake", "3", "Gast", "Lesen", nullptr};
  EXPECT_EQ(fake_tool_main(services, 4, argv, kHundredKilobytes.c_str()), kFakeToolPathTooLong);
  EXPECT_TRUE(files.files.empty());
  // begins counts attempts, failed ones too, so 0 shows that the path was refused before any file
  // was touched.
  EXPECT_EQ(files.begins, 0);
}

TEST(HostileArguments, SetterCutsHundredKilobyteWords) {
  MemoryFileService files;
  TestHost host;
  host.mutable_values().system_dir.assign("/board/");
  host.mutable_values().node_number = 3;
  const char* argv[] = {"tavset", kHundredKilobytes.c_str(), "", kNonUtf8.c_str(), nullptr};
  std::string output;
  std::string error;
  CapturedStreams streams(output, error);
  EXPECT_EQ(set_activity(host, files, 4, argv, InputEncoding::cp437, streams, "tavset"),
            SetterResult::written);
  // The first word alone fills the 127 characters, so the empty word and the non-UTF-8 one after
  // it leave no trace. Unlike a path, an activity that is too long is cut and still reported as
  // written.
  EXPECT_EQ(files.files["/board/USERDOES.3"], std::string(127, 'w') + "\r\n");
}

}  // namespace
}  // namespace tav

/*
 * Supplies the demo board's fixed texts and builds the monitor configuration that matches them.
 * Each list is a static vector made on the first call and returned by reference, and its views
 * point at string literals, so they stay valid for the whole run. monitor_config() draws on the
 * same constants, keywords and log file names as the rest of the demo, which keeps the
 * configuration and the played board in step.
 */
#include "demo/demo_board.h"

namespace tav::demo {

const std::vector<std::string_view>& callers() {
  // A hex escape takes in every hex digit after it. Where the next letter is one of a to f, the
  // literal is split: "\xA4" "a" is two characters, while "\xA4a" would be a single escape too
  // large for a char. The two halves have no comma between them and form one name.
  static const std::vector<std::string_view> names = {
      "J\x81rgen M\x81ller",
      "Bj\x94rn \x8Fkesson",
      "Fran\x87ois L\x82ger",
      "Ulrike Wei\xE1",
      "Ana Pe\xA4"
      "a",
      "Sandra K\x94hler",
      "Mike O'Hara",
      "Lisa Chen",
      "Tom Becker",
      "Olaf Grabowski",
      "Ingrid Sch\x94nberg",
      "Ren\x82 Dubois",
      kHiddenCaller,
  };
  return names;
}

const std::vector<std::string_view>& caller_activities() {
  // The split after "\x84" is needed for the same reason, since "d" is a hex digit.
  static const std::vector<std::string_view> activities = {
      "Reading the news",
      "Reading messages in FIDO.GER",
      "Writing a message to the sysop",
      "Downloading DOOM2.ZIP",
      "Uploading NEWFILES.LZH",
      "Playing Legend of the Red Dragon",
      "Playing Trade Wars 2002",
      "Chatting with the sysop",
      "Browsing the file areas",
      "Reading the bulletins",
      "Answering the new user questionnaire",
      "Changing the terminal settings",
      "Liest die Nachrichten",
      "L\x84"
      "dt PKZ204G.EXE herunter",
      "Schreibt an J\x81rgen",
  };
  return activities;
}

const std::vector<std::string_view>& fake_activities() {
  // BoardSimulator::pick_from() takes a remainder by the list's size, so a list handed to it must
  // not be empty.
  static const std::vector<std::string_view> activities = {
      "Sleeping on the keyboard",
      "Chasing the mouse cursor",
      "Purring at 2400 baud",
      "Guarding the modem",
  };
  return activities;
}

const std::vector<std::string_view>& events() {
  // Each text starts with "Event", a key in log_keywords(); rename one and the other has to
  // follow.
  static const std::vector<std::string_view> names = {
      "Event: polling the mail hub",
      "Event: packing the message base",
      "Event: sorting the file lists",
  };
  return names;
}

const std::vector<std::string_view>& connect_speeds() {
  // The longest entry has 18 characters, so "Answering: CONNECT " plus it makes 37, within the 45
  // that monitor_config() gives an activity.
  static const std::vector<std::string_view> speeds = {
      "2400", "9600/ARQ", "14400/ARQ/V42BIS", "28800/ARQ/V34/LAPM", "33600/ARQ/V34",
  };
  return speeds;
}

const std::vector<LogKeyword>& log_keywords() {
  // An entry's position gives the number of its LOGKEY and LOGMSG pair in the configuration.
  static const std::vector<LogKeyword> keywords = {
      {"CONNECT", "Answering: %l"},
      {"RING", "The phone rings"},
      {"NO CARRIER", "Caller hung up"},
      {"Waiting", "Waiting for a caller"},
      {"Event", "%l"},
  };
  return keywords;
}

std::string log_file_name(int node) {
  return "NODE" + std::to_string(node) + ".LOG";
}

namespace {

void add(std::string& config, const std::string& line) {
  config += line;
  config += "\r\n";
}

// Joins key and number without a gap: "NODEX", 3, 2 becomes "NODEX3=2". Values are written in
// decimal, so 0x1E appears as 30.
void add(std::string& config, const std::string& key, int number, int value) {
  add(config, key + std::to_string(number) + "=" + std::to_string(value));
}

}  // namespace

std::string monitor_config(const std::string& board_dir) {
  std::string config;
  add(config, "; The demo board's monitor settings. tavsim writes this file only when it is");
  add(config, "; missing, so changes made here stay. The LOGFILE paths name this directory:");
  add(config, "; after moving it, delete this file and tavsim writes it anew.");
  add(config, "LINES=" + std::to_string(kNodeCount));
  add(config, "VISIBLE=" + std::to_string(kVisibleLines));
  add(config, "DELAY=1000");
  add(config, "TIMEX=72");
  add(config, "TIMEY=2");
  add(config, "TIMECOLOR=14");
  add(config,
      "; The sysop calls in as " + std::string(kHiddenCaller) + " and is shown as a guest.");
  add(config, "HIDEUSER=" + std::string(kHiddenCaller));
  add(config, "HIDENAME=" + std::string(kHiddenShownName));
  add(config, "HIDEACTI=" + std::string(kHiddenShownActivity));
  add(config, "; A free node shows what its log says.");
  add(config, "LOGNAME=" + std::string(kNobodyName));
  add(config, "LOGSIZE=" + std::to_string(kLogTail));
  add(config, "LOGDEFAULT=Idle");
  for (int node = 1; node <= kNodeCount; ++node) {
    // The directory and file name are simply joined, so board_dir must end in "/": "/demo/" gives
    // "LOGFILE3=/demo/NODE3.LOG".
    add(config, "LOGFILE" + std::to_string(node) + "=" + board_dir + log_file_name(node));
  }
  const auto& keywords = log_keywords();
  for (std::size_t i = 0; i < keywords.size(); ++i) {
    // The keys count from 1 and the vector from 0, so the first entry becomes LOGKEY1 and LOGMSG1.
    const std::string number = std::to_string(i + 1);
    add(config, "LOGKEY" + number + "=" + std::string(keywords[i].key));
    add(config, "LOGMSG" + number + "=" + std::string(keywords[i].message));
  }
  add(config, "; One line per display line, in bars of alternating colour.");
  // Layout is per display line, not per node: 8 sets of positions serve 12 nodes.
  for (int line = 1; line <= kVisibleLines; ++line) {
    const int row = 3 + line;
    const bool shaded = line % 2 == 1;
    add(config, "NODEX", line, 2);
    add(config, "NODEY", line, row);
    add(config, "NODECOLOR", line, shaded ? 0x1E : 0x0E);
    add(config, "NAMEX", line, 6);
    add(config, "NAMEY", line, row);
    add(config, "NAMECOLOR", line, shaded ? 0x1B : 0x0B);
    // A name covers columns 6 to 32 and the activity 34 to 78, leaving column 33 as a gap;
    // widening one means moving the other.
    add(config, "NAMELENGTH", line, 27);
    add(config, "ACTIX", line, 34);
    add(config, "ACTIY", line, row);
    add(config, "ACTICOLOR", line, shaded ? 0x1F : 0x07);
    add(config, "ACTILENGTH", line, 45);
  }
  return config;
}

}  // namespace tav::demo

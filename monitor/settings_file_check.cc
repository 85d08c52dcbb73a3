// The settings check's first step: which file is read, how it is written, and each of
// its lines as the reader meets it.
#include <algorithm>

#include "core/config_file.h"
#include "core/format.h"
#include "core/input_text.h"
#include "core/number.h"
#include "core/text_encoding.h"
#include "monitor/check_steps.h"
#include "monitor/node_status.h"

namespace tav {
namespace {

/// A key of the file as the key table knows it.
struct KeyMatch {
  enum class Kind {
    known,             ///< `key` with number `n` (0 for a key without one)
    unknown,           ///< no key of the table; `key` is the nearest one
    number_missing,    ///< `key` wants a number after its word
    number_unexpected  ///< `key` takes no number after its word
  };
  Kind kind = Kind::unknown;
  /// The key as the table knows it, or for an unknown one the nearest within a slip
  /// of a letter or two; null when none is so near.
  const SettingKey* key = nullptr;
  int n = 0;
  /// For a word sysops write for something else (COLOUR, NODES), what it means.
  const char* meaning = nullptr;
};

/// The number of letter changes that turn `a` into `b` (Levenshtein), letter case
/// ignored; long names count as far apart.
int distance(std::string_view a, std::string_view b) {
  constexpr std::size_t kLongest = 24;
  if (a.size() > kLongest || b.size() > kLongest) {
    return int(kLongest);
  }
  int row[kLongest + 1];
  for (std::size_t j = 0; j <= b.size(); ++j) {
    row[j] = int(j);
  }
  for (std::size_t i = 1; i <= a.size(); ++i) {
    int diagonal = row[0];
    row[0] = int(i);
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const int above = row[j];
      const int change = ascii_upper(a[i - 1]) == ascii_upper(b[j - 1]) ? 0 : 1;
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + change});
      diagonal = above;
    }
  }
  return row[b.size()];
}

/// Words sysops write for something the file sets otherwise, and what to write.
struct SysopWord {
  const char* word;
  const char* meaning;
};

constexpr const char* kColoursMeaning =
    "each field has a colour key of its own: TIMECOLOR for the clock, NODECOLOR<n>, "
    "NAMECOLOR<n> and ACTICOLOR<n> for display line n";
constexpr const char* kNodesMeaning =
    "the board's nodes are no key: tavlix --nodes N (/NODES:N on DOS) gives them; LINES=N "
    "sets the nodes to scroll through";

constexpr SysopWord kSysopWords[] = {
    {"COLOR", kColoursMeaning},   {"COLOUR", kColoursMeaning}, {"COLORS", kColoursMeaning},
    {"COLOURS", kColoursMeaning}, {"NODES", kNodesMeaning},    {"NODECOUNT", kNodesMeaning},
};

/// The farthest a key may be from `word` to be suggested for it: a slip of a letter
/// or two, fewer in a short word, so that no key is proposed for an unrelated word.
int farthest_suggestion(std::string_view word) {
  return word.size() < 5 ? 1 : 2;
}

KeyMatch match_key(std::string_view name) {
  const KeyNameParts parts = split_key_name(name);
  const std::string_view word = parts.word;
  const std::string_view digits = parts.digits;
  const bool plain_number = parts.n != 0;
  KeyMatch match;
  match.n = parts.n;
  for (const SysopWord& sysop_word : kSysopWords) {
    if (equals_ignoring_case(word, sysop_word.word)) {
      match.meaning = sysop_word.meaning;
      return match;
    }
  }
  int nearest = farthest_suggestion(word) + 1;
  for (const SettingKey* key : kSettingKeys) {
    const bool numbered = key->numbering != KeyNumbering::none;
    if (equals_ignoring_case(word, key->word)) {
      match.key = key;
      if (numbered == !digits.empty() && (!numbered || plain_number)) {
        match.kind = KeyMatch::Kind::known;
      } else if (numbered) {
        match.kind = digits.empty() ? KeyMatch::Kind::number_missing : KeyMatch::Kind::unknown;
        match.n = plain_number ? match.n : 1;
      } else {
        match.kind = KeyMatch::Kind::number_unexpected;
      }
      return match;
    }
    const int apart = distance(word, key->word);
    if (apart < nearest) {
      nearest = apart;
      match.key = key;
    }
  }
  if (match.key != nullptr && match.key->numbering != KeyNumbering::none && match.n == 0) {
    match.n = 1;
  }
  return match;
}

/// The highest number a numbered key is read for with these settings.
int highest_number_read(const SettingKey& key, const MonitorSettings& settings) {
  switch (key.numbering) {
    case KeyNumbering::display_line:
      return int(settings.VISIBLE);
    case KeyNumbering::log_node:
      return settings.LINES < kMaxLogNodes ? int(settings.LINES) : kMaxLogNodes;
    case KeyNumbering::log_pair:
      return kMaxLogKeys;
    case KeyNumbering::none:
      break;
  }
  return 0;
}

/// Characters of `value` as the monitor takes them: a UTF-8 character counts once.
std::size_t characters_of(std::string_view value, InputEncoding encoding) {
  std::size_t count = 0;
  std::size_t used = 0;
  while (!value.empty()) {
    next_cp437(value, encoding, used);
    value.remove_prefix(used);
    ++count;
  }
  return count;
}

/// Room of a value as the check reads it: more than any key reads, so that a value
/// the monitor cuts is seen to be cut.
using ValueText = Text<800>;

class LineCheck {
 public:
  explicit LineCheck(CheckContext& context) : context_(context) {}

  void check(const ConfigLine& line, ConfigReader& reader) {
    line_ = line.number;
    texts_ = encoding_of_text(line.text);  // as the monitor reads the line
    if (line.after_byte_order_mark) {
      Finding finding = at_line(Severity::note);
      finding.what.assign("the file begins with a UTF-8 byte-order mark");
      finding.instead.assign("it is skipped, on DOS too");
      context_.sink.add(finding);
    }
    if (line.kind == ConfigLine::Kind::no_equals) {
      Finding finding = at_line(Severity::problem);
      finding.what.assign("this line is no KEY=value: ");
      append_quoted(finding.what.sink(), line.text, texts_);
      finding.instead.assign("the line is skipped");
      finding.mend.assign("write KEY=value, or begin a comment with \";\"");
      context_.sink.add(finding);
      return;
    }
    if (line.kind != ConfigLine::Kind::entry) {
      return;
    }
    if (line.key.empty()) {
      Finding finding = at_line(Severity::problem);
      finding.what.assign("no key before the \"=\"");
      finding.instead.assign("the line is skipped");
      finding.mend.assign("write KEY=value");
      context_.sink.add(finding);
      return;
    }
    const KeyMatch match = match_key(line.key);
    if (match.kind != KeyMatch::Kind::known) {
      report_unknown(line.key, match);
      return;
    }
    const SettingKey& key = *match.key;
    if (!context_.key_lines.record(key, match.n, line_)) {
      report_repeat(line.key, context_.key_lines.line_of(key, match.n));
      return;
    }
    const int highest = highest_number_read(key, context_.input.settings);
    // Without a display line VISIBLE's own finding says that no line is read.
    const bool no_lines = key.numbering == KeyNumbering::display_line && highest < 1;
    if (key.numbering != KeyNumbering::none && match.n > highest && !no_lines) {
      report_not_read(line.key, key, highest);
      return;
    }
    ValueText value;
    value.append(line.value);
    reader.append_rest_of_value(value.sink(), ValueText::capacity);
    texts_ = encoding_of_text(value.view());  // the whole line, not only its first piece
    check_value(key, line.key, value.view());
  }

 private:
  Finding at_line(Severity severity, std::string_view key = {}) const {
    Finding finding = context_.about_file(severity, context_.settings_path.view());
    finding.line = line_;
    append_for_message(finding.key.sink(), key, texts_);
    return finding;
  }

  void report_unknown(std::string_view name, const KeyMatch& match) {
    Finding finding = at_line(Severity::problem, name);
    finding.instead.assign("the line is not read");
    if (match.key == nullptr) {
      finding.what.assign("no such key");
      finding.mend.assign(match.meaning != nullptr
                              ? match.meaning
                              : "write a key as tavlix(1) lists it, or begin a comment "
                                "with \";\"");
      context_.sink.add(finding);
      return;
    }
    KeyName nearest;
    format_key_name(nearest.sink(), *match.key, match.n);
    switch (match.kind) {
      case KeyMatch::Kind::number_missing:
        format_text(finding.what.sink(), "the key wants the number of its %s after %s",
                    match.key->numbering == KeyNumbering::log_pair   ? "pair"
                    : match.key->numbering == KeyNumbering::log_node ? "node"
                                                                     : "display line",
                    match.key->word);
        break;
      case KeyMatch::Kind::number_unexpected:
        append_formatted(finding.what.sink(), "%s takes no number", nearest.c_str());
        break;
      default:
        finding.what.assign("no such key");
        break;
    }
    format_text(finding.mend.sink(), "did you mean %s?", nearest.c_str());
    context_.sink.add(finding);
  }

  void report_repeat(std::string_view name, int first_line) {
    Finding finding = at_line(Severity::problem, name);
    format_text(finding.what.sink(), "the key is given again (first on line %d)", first_line);
    format_text(finding.instead.sink(), "the first one counts: this line is not read");
    finding.mend.assign("remove one of the two lines");
    context_.sink.add(finding);
  }

  void report_not_read(std::string_view name, const SettingKey& key, int highest) {
    Finding finding = at_line(Severity::problem, name);
    switch (key.numbering) {
      case KeyNumbering::display_line:
        format_text(finding.what.sink(), "the key is for a display line beyond VISIBLE (%d)",
                    highest);
        finding.mend.assign("raise VISIBLE, or remove the line");
        break;
      case KeyNumbering::log_node:
        format_text(finding.what.sink(),
                    "LOGFILE is read for nodes 1 to %d (LINES, at most %d) only", highest,
                    kMaxLogNodes);
        finding.mend.assign("raise LINES, or remove the line");
        break;
      default:
        format_text(finding.what.sink(), "only the pairs 1 to %d are read", highest);
        finding.mend.assign("remove the line");
        break;
    }
    finding.instead.assign("the line is not read");
    context_.sink.add(finding);
  }

  void check_value(const SettingKey& key, std::string_view name, std::string_view value) {
    if (key.kind == SettingKind::text || key.kind == SettingKind::path) {
      check_text(key, name, value);
    } else {
      check_number(key, name, value);
      check_field_length(key, name, value);
    }
  }

  /// A NAMELENGTH or ACTILENGTH the field text has no room for, or below -1.
  void check_field_length(const SettingKey& key, std::string_view name, std::string_view value) {
    if (&key != &kNameLengthKey && &key != &kActiLengthKey) {
      return;
    }
    const std::int16_t length = read_int16(value.substr(0, key.chars_read));
    if (usable_field_length(length) == length) {
      return;
    }
    Finding finding = at_line(Severity::problem, name);
    format_text(finding.what.sink(), "%d is no length from 0 to %d, nor -1", length,
                kMaxFieldLength);
    if (length > kMaxFieldLength) {
      format_text(finding.instead.sink(), "the field is cut to %d characters", kMaxFieldLength);
    } else {
      finding.instead.assign(
          "it counts as -1: the text is not fitted, so a shorter one leaves the tail of a "
          "longer one");
    }
    finding.mend.assign("give the columns up to the next field");
    context_.sink.add(finding);
  }

  void check_text(const SettingKey& key, std::string_view name, std::string_view value) {
    const InputEncoding encoding = key.kind == SettingKind::text ? texts_ : InputEncoding::cp437;
    const std::size_t length = characters_of(value, encoding);
    if (length <= key.chars_read) {
      if (key.kind == SettingKind::text) {
        check_cp437_room(key, name, value, encoding);
      }
      if (&key == &kHideUserKey && length > kFakeNameLength) {
        report_beyond_fake_names(name, length);
      }
      return;
    }
    Finding finding = at_line(Severity::problem, name);
    format_text(finding.what.sink(), "the value is %u characters long; the key reads %u",
                unsigned(length), unsigned(key.chars_read));
    Text<kPathRoom> kept;
    append_as_cp437(kept.sink(), value, encoding);
    kept.cut_to(key.chars_read);
    finding.instead.assign("it reads ");
    append_quoted(finding.instead.sink(), kept.view());
    if (&key == &kHideUserKey || &key == &kLogNameKey) {
      finding.instead.append(", which matches no longer name");
    }
    format_text(finding.mend.sink(), "shorten it to %u characters", unsigned(key.chars_read));
    context_.sink.add(finding);
  }

  /// A character of a UTF-8 text that code page 437, the board's character set, does
  /// not have: the monitor shows it as "?", and a name holding it is never matched.
  void check_cp437_room(const SettingKey& key, std::string_view name, std::string_view value,
                        InputEncoding encoding) {
    if (encoding != InputEncoding::utf8) {
      return;  // every byte is a code page 437 character
    }
    for (std::size_t used = 0; !value.empty(); value.remove_prefix(used)) {
      const char shown = next_cp437(value, encoding, used);
      if (shown != kUnknownCharacter || value[0] == kUnknownCharacter) {
        continue;
      }
      Finding finding = at_line(Severity::problem, name);
      // A UTF-8 line is well-formed throughout: `value` starts with a character.
      finding.what.assign("the value holds a character code page 437 does not have");
      Text<12> code;
      format_text(code.sink(), "%04lx", static_cast<unsigned long>(utf8_code_point(value)));
      finding.what.append(" (U+");
      for (const char digit : code.view()) {
        finding.what.push_back(ascii_upper(digit));
      }
      finding.what.push_back(')');
      finding.instead.assign("it becomes \"?\"");
      if (&key == &kHideUserKey || &key == &kLogNameKey) {
        finding.instead.append(", so no name on the board, which is code page 437, matches");
      }
      finding.mend.assign(
          "write it with the letters code page 437 has, as the board's files hold them");
      context_.sink.add(finding);
      return;
    }
  }

  /// A HIDEUSER longer than the longest fake name the monitor compares with it.
  void report_beyond_fake_names(std::string_view name, std::size_t length) {
    Finding finding = at_line(Severity::problem, name);
    format_text(finding.what.sink(), "HIDEUSER is %u characters; a fake name holds at most %u",
                unsigned(length), unsigned(kFakeNameLength));
    format_text(finding.instead.sink(),
                "a fake user is never disguised: the monitor cuts a fake name to %u characters",
                unsigned(kFakeNameLength));
    format_text(finding.mend.sink(), "give the name as the node shows it, at most %u characters",
                unsigned(kFakeNameLength));
    context_.sink.add(finding);
  }

  void check_number(const SettingKey& key, std::string_view name, std::string_view whole) {
    const std::string_view value = whole.substr(0, key.chars_read);
    const LeadingDecimal number = read_leading_decimal(value);
    const std::int16_t read = read_int16(value);
    const bool colour = key.kind == SettingKind::colour;
    Finding finding = at_line(Severity::problem, name);
    if (number.digits == 0) {
      finding.what.assign(colour ? "the colour is not a number: " : "the value is not a number: ");
      append_quoted(finding.what.sink(), whole, texts_);
      finding.instead.assign("it reads 0");
      if (colour) {
        finding.instead.append(", black on black");
      }
      finding.mend.assign(colour ? "give the colour as a number: foreground 0-15 + 16 x "
                                   "background 0-7 (14 yellow on black, 31 white on blue)"
                                 : "write the number in digits");
      context_.sink.add(finding);
      return;
    }
    const std::string_view rest = value.substr(value.find_first_of("0123456789") + number.digits);
    const bool cut = whole.size() > value.size();
    const bool wraps = number.beyond_32_bits ||
                       (number.negative ? number.magnitude > 32768u : number.magnitude > 32767u);
    if (!cut && rest.find_first_not_of(" \t") == std::string_view::npos && !wraps &&
        !(colour && (read < 0 || read > 255))) {
      return;
    }
    finding.what.assign("the value ");
    append_quoted(finding.what.sink(), whole, texts_);
    if (cut) {
      format_text(finding.instead.sink(),
                  "the key reads %u characters: ", unsigned(key.chars_read));
      append_quoted(finding.instead.sink(), value, texts_);
      finding.instead.append(", ");
    }
    if (wraps) {
      finding.what.append(" is beyond the 16-bit range -32768 to 32767");
      append_formatted(finding.instead.sink(), "it wraps to %d", int(read));
      finding.mend.assign("give a number from -32768 to 32767");
    } else if (colour && (read < 0 || read > 255)) {
      finding.what.append(" is no colour from 0 to 255");
      append_formatted(finding.instead.sink(), "only its low byte counts: colour %d",
                       int(read & 0xFF));
      finding.mend.assign("give a colour from 0 to 255");
    } else {
      finding.what.append(cut ? " is longer than the key reads" : " is not a plain number");
      append_formatted(finding.instead.sink(), "it reads %d", int(read));
      format_text(finding.mend.sink(), "write the number alone, in at most %u characters",
                  unsigned(key.chars_read));
    }
    context_.sink.add(finding);
  }

  CheckContext& context_;
  InputEncoding texts_ = InputEncoding::cp437;  ///< how the line being checked is written
  int line_ = 0;
};

/// Says which settings file is read and how; false when there is none to read.
bool report_settings_file(CheckContext& context) {
  PathText found;
  context.input.probe.find(context.settings_path.c_str(), found.sink());
  context.settings_path = found;
  const char* path = context.settings_path.c_str();
  ReasonText reason;
  const FileProbe::State state = context.input.probe.probe(path, reason.sink());
  if (state == FileProbe::State::missing) {
    Finding finding = context.about_file(Severity::note, context.input.values.config_dir.view());
    finding.what.assign("no tavlix.ini here");
    finding.instead.assign("the defaults apply");
    context.sink.add(finding);
    return false;
  }
  const ConfigEncoding encoding = read_config_encoding(context.input.files, path);
  if (state == FileProbe::State::unreadable || !encoding.opened) {
    report_unreadable_settings_file(context.settings_path.view(), reason.view(), context.sink);
    return false;
  }
  constexpr const char* kForDos =
      "TAVLIX.COM reads it so too, but a DOS editor shows its UTF-8 letters as others: for "
      "one, convert it with iconv -f UTF-8 -t CP437 tavlix.ini > TAVLIX.INI";
  Finding finding = context.about_file(Severity::note, context.settings_path.view());
  if (encoding.mixed()) {
    format_text(finding.what.sink(),
                "the settings file mixes code page 437 (%d line%s, the first line %d) and UTF-8 "
                "(%d line%s, the first line %d)",
                encoding.cp437_lines, encoding.cp437_lines == 1 ? "" : "s",
                encoding.first_cp437_line, encoding.utf8_lines, encoding.utf8_lines == 1 ? "" : "s",
                encoding.first_utf8_line);
    finding.instead.assign(
        "each line is read as it is written: the UTF-8 lines' texts become code page 437, as "
        "typed arguments do");
    finding.mend.assign(
        "an editor that saves the whole file in one of them may turn the other lines' "
        "letters into others: keep it in one, code page 437 for DOS");
  } else if (encoding.utf8_text() || (encoding.byte_order_mark && encoding.cp437_lines == 0)) {
    finding.what.assign("the settings file, read as UTF-8 (an editor on this system saved it so)");
    finding.instead.assign("its texts become code page 437, as typed arguments do");
    finding.mend.assign(kForDos);
  } else {
    finding.what.assign("the settings file, read as code page 437 like the board's files");
  }
  context.sink.add(finding);
  return true;
}

/// The number `line` gives `key` into `given`, when it is the key's first line: the
/// value as written, before the monitor holds it to what it can use.
void take_given_number(const CheckContext& context, const ConfigLine& line, const SettingKey& key,
                       std::int32_t& given) {
  if (line.kind == ConfigLine::Kind::entry && equals_ignoring_case(line.key, key.word) &&
      context.key_lines.line_of(key) == 0) {
    given = read_int16(line.value.substr(0, key.chars_read));
  }
}

}  // namespace

void report_unreadable_settings_file(std::string_view path, std::string_view reason,
                                     FindingSink& sink) {
  Finding finding;
  finding.file = path;
  finding.what.assign("the settings file cannot be read");
  append_reason(finding.what.sink(), reason);
  finding.instead.assign("the defaults apply");
  finding.mend.assign("let the monitor's user read it, or put a readable file in its place");
  sink.add(finding);
}

void check_settings_file(CheckContext& context) {
  context.settings_readable = report_settings_file(context);
  if (!context.settings_readable) {
    return;
  }
  ConfigReader reader(context.input.files, context.settings_path.c_str());
  LineCheck check(context);
  ConfigLine line;
  while (reader.next(line)) {
    take_given_number(context, line, kVisibleKey, context.visible_given);
    take_given_number(context, line, kStaleKey, context.stale_given);
    check.check(line, reader);
  }
}

}  // namespace tav

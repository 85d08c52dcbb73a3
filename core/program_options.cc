/*
 * Turns a command line into ProgramOptions and writes the option list of the help, both from one
 * table filtered by the program's OptionRules. Parsing walks the arguments from left to right:
 * take_option finds the first offered row that matches, take checks and stores its value, and
 * check_together judges the whole once every option is in. A failed step leaves its message in the
 * caller's error text, while options taken before it stay set, so the options mean something only
 * after success. read_options wraps this for a program's start: it answers help, version and wrong
 * calls itself and returns an exit status, or kGoOn when the program should do its work.
 */
#include "core/program_options.h"

#include "core/format.h"
#include "core/node_number.h"
#include "core/number.h"
#include "core/program_messages.h"

namespace tav {
namespace {

// One row of the option table. Matching and help both read it, so a changed form or value name
// changes what is accepted and what is explained together. An empty form matches nothing.
struct OptionEntry {
  ProgramOption option;
  const char* long_form;    ///< "--system-dir"
  const char* posix_short;  ///< "-h"; empty when there is none
  const char* dos_short;    ///< "/S"; empty when there is none
  // True for a row that the DOS style neither accepts nor lists, even when the program's rules
  // name the option.
  bool hosted_only;
  const char* value_name;  ///< "DIR"; empty when the option takes no value
  /// What it does, for the help; "%u" stands for the highest node number, "\n" begins
  /// a line of its own.
  const char* meaning;
};

/// An option only the hosted platforms (POSIX, Windows) offer. The freestanding DOS
/// build, where nothing can name it, keeps none of its texts.
constexpr OptionEntry hosted_option(ProgramOption option, const char* long_form,
                                    const char* value_name, const char* meaning) {
  // In a freestanding build the row stays, with empty texts, because entry_of finds rows by
  // position: leaving it out would shift every later one.
  return __STDC_HOSTED__ ? OptionEntry{option, long_form, "", "", true, value_name, meaning}
                         : OptionEntry{option, "", "", "", true, "", ""};
}

// Row order must be the order of ProgramOption, and it is also the order of the help. Two rows
// share the form "--json"; take_option takes the first one the program's rules accept, so the
// rules decide which is meant.
constexpr OptionEntry kOptionTable[] = {
    {ProgramOption::node, "--node", "", "/N", false, "N", "the node, 1-%u"},
    {ProgramOption::dropfile, "--dropfile", "", "/D", false, "PATH",
     "the node from a DOOR.SYS drop file (its 4th line)"},
    {ProgramOption::system_dir, "--system-dir", "", "/S", false, "DIR",
     "the board's system directory (default: PROBOARD,\nelse the current directory)"},
    {ProgramOption::config_dir, "--config-dir", "", "/C", false, "DIR",
     "where tavlix.ini is (default: the system directory)"},
    {ProgramOption::nodes, "--nodes", "", "/NODES", false, "N",
     "nodes of the board, 1-%u (default: the whole\n64-byte records in ONLINE.PRO, at least 1)"},
    hosted_option(ProgramOption::charset, "--charset", "utf8|cp437|ascii",
                  "how texts reach the terminal:\nUTF-8, code page 437 as it is (for a terminal "
                  "that\nshows it), or plain ASCII (default: utf8 in a UTF-8\nlocale, else ascii)"),
    hosted_option(
        ProgramOption::once, "--once", "",
        "print the board once and end: a line\nNODE<TAB>NAME<TAB>ACTIVITY for each node of "
        "LINES,\nthe texts whole, not cut to NAMELENGTH/ACTILENGTH"),
    hosted_option(ProgramOption::json, "--json", "",
                  "with --once: the board as one JSON object\n{\"time\", \"nodes\"}, UTF-8"),
    hosted_option(ProgramOption::check, "--check", "",
                  "check tavlix.ini and the board as the monitor would\nread them, name each "
                  "problem and how to mend it"),
    hosted_option(ProgramOption::listen, "--listen", "ADDR:PORT",
                  "where to listen (IPv6 as [ADDR]:PORT, or localhost:PORT)"),
    hosted_option(ProgramOption::max_connections, "--max-connections", "N",
                  "connections open at a time, 1-100000 (default: 1000)"),
    hosted_option(ProgramOption::per_address, "--max-per-address", "N",
                  "connections of one client address (default: a\ntenth of --max-connections)"),
    hosted_option(ProgramOption::allow_host, "--allow-host", "NAMES",
                  "names (NAME,NAME...) the page is served under besides\nthis machine's loopback "
                  "names and IP "
                  "addresses"),
    hosted_option(ProgramOption::notify, "--notify", "FILE",
                  "tell the targets of FILE (webhooks, commands) when\ncallers log on, log off "
                  "or do what its patterns name"),
    hosted_option(ProgramOption::notify_test, "--notify-test", "",
                  "with --notify: send each target a test message, say\nwhat each answered "
                  "and end"),
    hosted_option(ProgramOption::board, "--board", "DIR",
                  "the board directory; made when missing. A directory\nthat holds files "
                  "tavsim did not make is refused."),
    hosted_option(ProgramOption::seed, "--seed", "N",
                  "the seed of every choice (default: from the clock);\none seed plays the "
                  "same callers doing the same things"),
    hosted_option(ProgramOption::rate, "--rate", "R",
                  "events per second, above 0 and up to 1000 (default 2)"),
    hosted_option(ProgramOption::events, "--events", "N",
                  "stop after N events; 0 only sets the board up\n(default: run until "
                  "stopped)"),
#if __STDC_HOSTED__
    hosted_option(ProgramOption::history, "--history", "FILE",
                  "the record of calls (default:\n$XDG_STATE_HOME/tavlix/history.db)"),
    hosted_option(ProgramOption::no_history, "--no-history", "", "keep no record of calls"),
    hosted_option(ProgramOption::no_names, "--no-names", "",
                  "the record keeps no names: counts and times only"),
    hosted_option(ProgramOption::keep_days, "--keep-days", "N",
                  "days the record keeps a call, 0 for ever (default 365)"),
    hosted_option(ProgramOption::forget, "--forget", "NAME",
                  "forget every call of NAME in the record, and end"),
    hosted_option(ProgramOption::name, "--name", "NAME", "only the calls of NAME (as shown)"),
    hosted_option(ProgramOption::since, "--since", "TIME",
                  "only calls on line since TIME: YYYY-MM-DD [HH:MM],\nHH:MM (today), today, "
                  "yesterday, or -Nd/-Nh ago"),
    hosted_option(ProgramOption::until, "--until", "TIME", "only calls begun before TIME"),
    hosted_option(ProgramOption::last, "--last", "N", "the last N calls (default 20)"),
    hosted_option(ProgramOption::totals, "--totals", "WHAT",
                  "in place of the calls, the totals per WHAT: day,\nactivity or user; or WHAT "
                  "peaks: the most callers\nat once, the busiest hour and day"),
    hosted_option(ProgramOption::json_report, "--json", "", "the report as JSON, UTF-8"),
    hosted_option(ProgramOption::past_calls, "--past-calls", "FILE",
                  "first lay down a made-up day of past calls in the\nrecord FILE "
                  "(tavweb --history FILE), if it has none"),
#endif
    {ProgramOption::help, "--help", "-h", "/?", false, "", "show this help and end"},
    {ProgramOption::version, "--version", "", "", false, "", "show the version and end"},
};

// Proves at compile time what entry_of relies on: row i holds the option whose value is i. The
// count is compared too, since a table that merely ended early would pass the loop; this also
// makes version the last option there is.
constexpr bool table_in_option_order() {
  for (unsigned i = 0; i < std::size(kOptionTable); ++i) {
    if (unsigned(kOptionTable[i].option) != i) {
      return false;
    }
  }
  return std::size(kOptionTable) == unsigned(ProgramOption::version) + 1;
}
static_assert(table_in_option_order(), "the table holds each option once, in its order");

// Indexes without a search or a range check, which table_in_option_order makes valid for every
// option up to version.
const OptionEntry& entry_of(ProgramOption option) {
  return kOptionTable[unsigned(option)];
}

/// Where the meanings begin in the help, counted from the start of the line.
/// The widest line of a help: an 80-column terminal's.
constexpr std::size_t kHelpWidth = 80;

// The DOS and Windows styles need the wider column because a short form stands before the long
// one: "  /C:DIR, --config-dir DIR  " takes exactly 28 characters. With long forms alone, "
// --max-connections N  " takes 23 and fits before 24.
constexpr std::size_t help_column(OptionStyle style) {
  return style == OptionStyle::posix ? 24 : 28;
}

// The one filter for both parsing and help. An option that is not offered is passed over in
// matching, so typing it ends as an unknown option.
bool offered(const OptionEntry& entry, const OptionRules& rules) {
  return rules.accepted.has(entry.option) &&
         (rules.style != OptionStyle::dos || !entry.hosted_only);
}

// The Windows style shares the DOS forms; the text is empty, not null, when the option has no
// short form.
const char* short_form(const OptionEntry& entry, OptionStyle style) {
  return style == OptionStyle::posix ? entry.posix_short : entry.dos_short;
}

bool takes_value(const OptionEntry& entry) {
  return entry.value_name[0] != '\0';
}

// Whether `c` is one of `characters`; an empty list, as for POSIX short forms, holds nothing.
bool holds(const char* characters, char c) {
  for (; *characters != '\0'; ++characters) {
    if (*characters == c) {
      return true;
    }
  }
  return false;
}

/// One option written on the command line.
struct Match {
  // take_option gives a positive count back to the parsing loop as the step to the next argument,
  // so a match must never leave it at 0.
  int used = 0;                 ///< arguments taken: 1 or 2; 0 no match; -1 its value is missing
  const char* form = "";        ///< the table's form it matched
  // Points into the argument itself, not to a copy, so it stays usable only as long as the
  // argument array's texts do.
  const char* value = nullptr;  ///< its value, when it takes one
};

/// Matches `arguments[index]` against `form` of `entry`, ignoring letter case on DOS.
/// A value follows after one of `separators`, or as the next argument where
/// `value_may_be_next`.
Match match_form(const OptionEntry& entry, const char* form, const char* separators,
                 bool value_may_be_next, OptionStyle style, int count, const char* const* arguments,
                 int index) {
  Match match;
  const char* argument = arguments[index];
  std::size_t length = 0;
  // The loop cannot run past the argument: its terminator differs from every character of the
  // form, so a shorter argument stops it there.
  while (form[length] != '\0' && (style == OptionStyle::posix ? argument[length] == form[length]
                                                              : ascii_upper(argument[length]) ==
                                                                    ascii_upper(form[length]))) {
    ++length;
  }
  // The whole form must have matched. The first test keeps an empty form, which would otherwise
  // count as matched in full, from matching every argument.
  if (length == 0 || form[length] != '\0') {
    return match;
  }
  match.form = form;
  // The argument is the bare form. A following argument is taken as the value whatever it looks
  // like: in "--node --help" the value is "--help", which the number check then refuses.
  if (argument[length] == '\0') {
    if (!takes_value(entry)) {
      match.used = 1;
    } else if (value_may_be_next && index + 1 < count) {
      match.value = arguments[index + 1];
      match.used = 2;
    } else {
      // Not the same as no match: it stops the search, so the user reads that "/N" needs a value
      // and not that it is unknown.
      match.used = -1;
    }
  } else if (takes_value(entry) && holds(separators, argument[length])) {
    // Only one separator is dropped, so "/C:C:\PB" gives "C:\PB", and "--node=" gives an empty
    // value that the option's own check must judge. Any other character after the form leaves
    // `used` at 0, which is why "--nodes" does not match "--node" and "--once=x" matches nothing.
    match.value = argument + length + 1;
    match.used = 1;
  }
  return match;
}

Match match_entry(const OptionEntry& entry, OptionStyle style, int count,
                  const char* const* arguments, int index) {
  const bool posix = style == OptionStyle::posix;
  // The long form is tried first, and a long form without its value is final too. It may take its
  // value from the next argument; a short form may not, so "/N:3" and "/N=3" work while "/N 3" is
  // reported as lacking its value.
  const Match long_match =
      match_form(entry, entry.long_form, posix ? "=" : "=:", true, style, count, arguments, index);
  if (long_match.used != 0) {
    return long_match;
  }
  return match_form(entry, short_form(entry, style), posix ? "" : ":=", false, style, count,
                    arguments, index);
}

/// Appends the form of `entry` a message names: "/N:N" on DOS where there is a short
/// one, else "--node N".
void append_named_form(TextSink out, const OptionEntry& entry, OptionStyle style) {
  const char* short_name = short_form(entry, style);
  if (style != OptionStyle::posix && short_name[0] != '\0') {
    append_formatted(out, "%s:%s", short_name, entry.value_name);
  } else {
    append_formatted(out, "%s %s", entry.long_form, entry.value_name);
  }
}

// `node` is written only when the whole value is a number from 1 to 65535. As 0 is refused, a node
// of 0 in the options can stand for "not given", which check_together relies on.
bool take_node_number(const Match& match, std::uint16_t& node, TextSink error) {
  if (!parse_node_number(match.value, node)) {
    format_text(error, "%s wants a number from 1 to %u, not \"%s\"", match.form,
                unsigned(kHighestNodeNumber), match.value);
    return false;
  }
  return true;
}

/// The most connections a count option takes.
constexpr std::uint32_t kMostConnections = 100000;

bool take_connection_count(const Match& match, std::uint32_t& count, TextSink error) {
  const LeadingDecimal number = read_leading_decimal(match.value);
  // `digits` counts digits only, not blanks or a sign before them, so the terminator is found at
  // that index only when the text is nothing but digits: "12" has it at index 2, while " 12" and
  // "+12" have a "2" there and are refused, as is "12x".
  const bool whole = number.digits > 0 && match.value[number.digits] == '\0' && !number.negative;
  // The wrap must be tested besides the range: 4294967297 wraps to 1 in 32 bits and would pass as
  // a single connection.
  if (!whole || number.beyond_32_bits || number.magnitude < 1 ||
      number.magnitude > kMostConnections) {
    format_text(error, "%s wants a number from 1 to %lu, not \"%s\"", match.form,
                static_cast<unsigned long>(kMostConnections), match.value);
    return false;
  }
  count = number.magnitude;
  return true;
}

bool take_charset(const Match& match, Charset& charset, TextSink error) {
  const std::string_view value = match.value;
  if (equals_ignoring_case(value, "utf8") || equals_ignoring_case(value, "utf-8")) {
    charset = Charset::utf8;
  } else if (equals_ignoring_case(value, "cp437")) {
    charset = Charset::cp437;
  } else if (equals_ignoring_case(value, "ascii")) {
    charset = Charset::ascii;
  } else {
    format_text(error, "%s wants utf8, cp437 or ascii, not \"%s\"", match.form, match.value);
    return false;
  }
  return true;
}

/// Puts what `match` of an option only the hosted platforms offer into `options`.
bool take_hosted(ProgramOption option, const Match& match, ProgramOptions& options,
                 TextSink error) {
  switch (option) {
    case ProgramOption::charset:
      // Tells a charset the user asked for from the value `charset` holds anyway, as every Charset
      // value is also a valid choice.
      options.has_charset = true;
      return take_charset(match, options.charset, error);
    case ProgramOption::once:
      options.once = true;
      return true;
    case ProgramOption::json:
      options.json = true;
      return true;
    case ProgramOption::check:
      options.check = true;
      return true;
    case ProgramOption::listen:
      options.listen = match.value;
      return true;
    case ProgramOption::max_connections:
      return take_connection_count(match, options.max_connections, error);
    case ProgramOption::per_address:
      return take_connection_count(match, options.per_address, error);
    case ProgramOption::allow_host:
      options.allow_host = match.value;
      return true;
    case ProgramOption::notify:
      options.notify = match.value;
      return true;
    case ProgramOption::notify_test:
      options.notify_test = true;
      return true;
    case ProgramOption::board:
      options.board = match.value;
      return true;
    case ProgramOption::seed:
      options.seed = match.value;
      return true;
    case ProgramOption::rate:
      options.rate = match.value;
      return true;
    case ProgramOption::events:
      options.events = match.value;
      return true;
#if __STDC_HOSTED__
    case ProgramOption::history:
      options.history = match.value;
      return true;
    case ProgramOption::no_history:
      options.no_history = true;
      return true;
    case ProgramOption::no_names:
      options.no_names = true;
      return true;
    case ProgramOption::keep_days:
      options.keep_days = match.value;
      return true;
    case ProgramOption::forget:
      options.forget = match.value;
      return true;
    case ProgramOption::name:
      options.name = match.value;
      return true;
    case ProgramOption::since:
      options.since = match.value;
      return true;
    case ProgramOption::until:
      options.until = match.value;
      return true;
    case ProgramOption::last:
      options.last = match.value;
      return true;
    case ProgramOption::totals:
      options.totals = match.value;
      return true;
    case ProgramOption::json_report:
      // Shares the flag of the other "--json"; check_together therefore looks at which of the two
      // the program accepts before it demands "--once".
      options.json = true;
      return true;
    case ProgramOption::past_calls:
      options.past_calls = match.value;
      return true;
#endif
    default:
      return false;
  }
}

/// Puts what `match` of `option` says into `options`.
bool take(ProgramOption option, const Match& match, ProgramOptions& options, TextSink error) {
  // The text values are stored as typed, apart from the drop file's path, which may not be empty;
  // what a seed, rate, date or count of days must look like is not judged here.
  switch (option) {
    case ProgramOption::system_dir:
      options.system_dir = match.value;
      return true;
    case ProgramOption::config_dir:
      options.config_dir = match.value;
      return true;
    case ProgramOption::nodes:
      return take_node_number(match, options.nodes, error);
    case ProgramOption::node:
      return take_node_number(match, options.node, error);
    case ProgramOption::dropfile:
      if (match.value[0] == '\0') {
        format_text(error, "%s wants the path of a drop file", match.form);
        return false;
      }
      options.dropfile = match.value;
      return true;
    case ProgramOption::help:
      options.help = true;
      return true;
    case ProgramOption::version:
      options.version = true;
      return true;
    default:
      // The DOS build, where nothing can name a hosted option, keeps none of their code.
      return __STDC_HOSTED__ && take_hosted(option, match, options, error);
  }
}

// A lone "-" or "/" is a plain word, and so is anything that starts with "/" in the POSIX style,
// where it may be a path.
bool looks_like_option(const char* argument, OptionStyle style) {
  return (argument[0] == '-' || (style != OptionStyle::posix && argument[0] == '/')) &&
         argument[1] != '\0';
}

/// Takes the option at `arguments[index]`: the arguments used, or 0 with `error` set.
int take_option(const OptionRules& rules, int count, const char* const* arguments, int index,
                ProgramOptions& options, TextSink error) {
  for (const OptionEntry& entry : kOptionTable) {
    if (!offered(entry, rules)) {
      continue;
    }
    const Match match = match_entry(entry, rules.style, count, arguments, index);
    if (match.used < 0) {
      // Names the table's form, not the typed one, so "/n" is reported as "/N".
      format_text(error, "%s needs a value", match.form);
      return 0;
    }
    if (match.used > 0) {
      // Once a row matches, a refused value ends the search with that option's own message in
      // `error`; later rows are not tried.
      return take(entry.option, match, options, error) ? match.used : 0;
    }
  }
  // The hint at "--" is given only where words may follow, since there a word such as "-away"
  // looks like an option but may be meant as text.
  const char* const message =
      !looks_like_option(arguments[index], rules.style) ? "unexpected argument \"%s\""
      : rules.words_follow ? "unknown option \"%s\" (use \"--\" before such a word)"
                           : "unknown option \"%s\"";
  format_text(error, message, arguments[index]);
  return 0;
}

/// The checks of what the options say together.
bool check_together(const OptionRules& rules, int count, const ProgramOptions& options,
                    TextSink error) {
  // Only the POSIX monitor has --check (the DOS build keeps no text of it).
  if (__STDC_HOSTED__ && options.check && options.once) {
    format_text(error, "%s and %s do not go together", entry_of(ProgramOption::check).long_form,
                entry_of(ProgramOption::once).long_form);
    return false;
  }
  // The accepted set is asked because a report's "--json" sets the same flag and needs no
  // "--once".
  if (__STDC_HOSTED__ && options.json && !options.once && rules.accepted.has(ProgramOption::json)) {
    format_text(error, "%s goes with %s", entry_of(ProgramOption::json).long_form,
                entry_of(ProgramOption::once).long_form);
    return false;
  }
  // A program that takes a drop file must know its node; elsewhere --node is a filter.
  if (rules.accepted.has(ProgramOption::dropfile)) {
    const OptionEntry& dropfile = entry_of(ProgramOption::dropfile);
    Text<24> node_form;
    // Built from the table in the style of the call, so that the messages name what the user can
    // type: "/N:N" in the DOS style, "--node N" in the POSIX one.
    append_named_form(node_form.sink(), entry_of(ProgramOption::node), rules.style);
    Text<24> dropfile_form;
    append_named_form(dropfile_form.sink(), dropfile, rules.style);
    if (options.node != 0 && options.dropfile != nullptr) {
      format_text(error, "give %s or %s, not both", node_form.c_str(), dropfile_form.c_str());
      return false;
    }
    if (options.node == 0 && options.dropfile == nullptr) {
      format_text(error,
                  offered(dropfile, rules) ? "which node? give %s or %s" : "which node? give %s",
                  node_form.c_str(), dropfile_form.c_str());
      return false;
    }
  }
  // Needs first_word, so the parser must set it before these checks run.
  if (rules.words_follow && options.first_word >= count) {
    error.assign("no words of an activity given; the activity file is left as it was");
    return false;
  }
  return true;
}

}  // namespace

// Starts at 1 because argument 0 is the program's name. Each round takes one option with its
// value, or ends the options at the first word where the rules let words follow.
bool parse_program_options(const OptionRules& rules, int count, const char* const* arguments,
                           ProgramOptions& options, OptionMessage& error) {
  const TextSink message = error.sink();
  int index = 1;
  while (index < count) {
    const char* argument = arguments[index];
    // "--" is dropped and everything after it is words, even those that look like options: after
    // "--node 3 -- -away" the first word is "-away". Where no words follow, "--" gets no such
    // meaning and is refused as unknown.
    if (rules.words_follow && argument[0] == '-' && argument[1] == '-' && argument[2] == '\0') {
      ++index;
      break;
    }
    if (rules.words_follow && !looks_like_option(argument, rules.style)) {
      break;
    }
    const int used = take_option(rules, count, arguments, index, options, message);
    if (used == 0) {
      return false;
    }
    index += used;
  }
  // Equals `count` when nothing is left over: a value is taken from the next argument only when
  // there is one, so the index never passes the end.
  options.first_word = index;
  // Help and version skip the joint checks, so that "--help" works without naming a node. An
  // unknown option or a bad value elsewhere on the line has already failed by then.
  return options.help || options.version || check_together(rules, count, options, message);
}

void append_option_help(TextSink out, const OptionRules& rules) {
  for (const OptionEntry& entry : kOptionTable) {
    if (!offered(entry, rules)) {
      continue;
    }
    // Columns are counted from here, not from the start of `out`, which already holds the lines
    // before.
    const std::size_t line_start = out.size();
    const char* short_name = short_form(entry, rules.style);
    const char* value_separator = takes_value(entry) ? " " : "";
    if (short_name[0] != '\0') {
      append_formatted(out, "  %s%s%s, ", short_name, takes_value(entry) ? ":" : "",
                       entry.value_name);
    } else {
      out.append("  ");
    }
    // The two blanks at the end keep a gap when the forms run past the column: "  --charset
    // utf8|cp437|ascii" is 28 characters wide, beyond the POSIX column of 24.
    append_formatted(out, "%s%s%s  ", entry.long_form, value_separator, entry.value_name);
    const std::size_t column = help_column(rules.style);
    out.pad_to(line_start + column);
    // A meaning with its number filled in must fit in 159 characters and the terminator; this
    // bounds new texts in the table.
    Text<160> meaning;
    format_text(meaning.sink(), entry.meaning, unsigned(kHighestNodeNumber));
    // The meaning's own line breaks stand. On a hosted platform, whose styles have
    // long options besides the DOS forms, a line that would run past the help's width
    // is broken before the word that does not fit.
    std::size_t this_line = line_start;
    std::size_t word_start = out.size();
    for (char c : meaning.view()) {
      if (__STDC_HOSTED__ && (c == ' ' || c == '\n')) {
        // Marks the blank before the next word, which is the place where the line can be cut.
        word_start = out.size();
      }
      out.push_back(c);
      // The width is tested after each character, so a word moves as soon as it crosses column 80.
      // In the Windows style the first line of "--allow-host" would reach 28 + 53 = 81, so
      // "besides" goes to the next line. The second test leaves the first word of a line in place,
      // as moving it would gain no room.
      if (__STDC_HOSTED__ && out.size() - this_line > kHelpWidth &&
          word_start > this_line + column) {
        // Moves the word begun at word_start (after its blank) to a line of its own.
        Text<80> word;
        // Has to be copied before the cut removes it from `out`. It fits easily, since it began
        // beyond the column of the meanings.
        word.assign(out.view().substr(word_start + 1));
        out.cut_to(word_start);
        out.push_back('\n');
        this_line = out.size();
        out.pad_to(this_line + column);
        // Stands for the blank that is no longer there. It lies just before the column, so the
        // moved word is not moved again until a new blank is met.
        word_start = out.size() - 1;
        out.append(word.view());
      }
      if (c == '\n') {
        this_line = out.size();
        out.pad_to(this_line + column);
      }
    }
    out.push_back('\n');
  }
}

// Help wins when both help and version are given. The status is returned and not acted on, so the
// caller must end the program with any result other than kGoOn.
int read_options(const ProgramCall& program, int count, const char* const* arguments,
                 ProgramOutput& output, ProgramOptions& options) {
  OptionMessage error;
  if (!parse_program_options(program.rules, count, arguments, options, error)) {
    // The message quotes arguments as they were typed; wrong_call makes them fit to show before
    // writing them.
    return wrong_call(program, output, error.c_str());
  }
  if (options.help) {
    // Room for the longest list, the POSIX monitor's (about 1.1 KB); only the help
    // path, which ends the program, holds it on the stack.
    Text<2048> lines;
    append_option_help(lines.sink(), program.rules);
    write_help_text(output, program.help_head, program.rules.style);
    output.write_output(lines.view());
    write_help_text(output, program.help_tail, program.rules.style);
    return 0;
  }
  if (options.version) {
    Text<64> line;
    format_version_line(line.sink(), program.name);
    output.write_output(line.view());
    return 0;
  }
  return kGoOn;
}

// True only for a call whose single argument asks for help or version. It parses into options of
// its own and drops the error, so it writes nothing and a later read_options starts afresh.
bool asks_for_help_or_version(const ProgramCall& program, int count, const char* const* arguments) {
  ProgramOptions options;
  OptionMessage error;
  return count == 2 && parse_program_options(program.rules, count, arguments, options, error) &&
         (options.help || options.version);
}

// Writes the text piece by piece, choosing one form from each "{{POSIX||DOS||Windows}}" by style.
// From "Use {{-h||/?}} now" it writes "Use ", then "-h" or "/?", then " now".
void write_help_text(ProgramOutput& output, std::string_view help, OptionStyle style) {
  if constexpr (!__STDC_HOSTED__) {
    output.write_output(help);  // TAV_FORMS left the DOS forms alone
    return;
  }
  constexpr std::string_view kOpen = "{{", kOr = "||", kClose = "}}";
  while (!help.empty()) {
    const std::size_t open = help.find(kOpen);
    output.write_output(help.substr(0, open));
    if (open == std::string_view::npos) {
      return;
    }
    help.remove_prefix(open + kOpen.size());
    const std::size_t either = help.find(kOr);
    // The search starts behind the "||" that was found, so the close always lies after it and the
    // lengths computed below cannot go negative.
    const std::size_t close =
        either == std::string_view::npos ? either : help.find(kClose, either + kOr.size());
    if (close == std::string_view::npos) {
      return;  // an unclosed form is no help text of the suite's
    }
    // A third form, when there is one, is the Windows style's; else it shows the DOS form.
    const std::size_t dos = either + kOr.size();
    // Looks only before the close; otherwise the "||" of a later form in the text would be taken
    // for a third form of this one.
    const std::size_t third = help.substr(0, close).find(kOr, dos);
    const std::size_t dos_end = third == std::string_view::npos ? close : third;
    if (style == OptionStyle::posix) {
      output.write_output(help.substr(0, either));
    } else if (style == OptionStyle::windows && third != std::string_view::npos) {
      output.write_output(help.substr(third + kOr.size(), close - third - kOr.size()));
    } else {
      output.write_output(help.substr(dos, dos_end - dos));
    }
    help.remove_prefix(close + kClose.size());
  }
}

}  // namespace tav

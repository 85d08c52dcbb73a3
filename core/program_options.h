// The options by which a program of the suite, run in the BBS host's place, is told
// what to do: one table for both platforms, each option in its POSIX form (--nodes N)
// and its DOS form (/NODES:N, or the long form), with one matcher and one help layout.
// Each program says which options it takes, and an option means the same on both
// platforms; what the options say about the host is worked out in core/host_values.h.
//
// POSIX forms are matched as written and take their value after "=" or as the next
// argument. DOS forms ignore letter case; a long form takes its value after "=", ":"
// or as the next argument, a short one after ":" or "=".
//
// A program's help is written once for every platform: where they differ, a help text
// holds TAV_FORMS("posix form", "DOS form") or TAV_THREE_FORMS(posix, dos, windows)
// (any may be empty), and the help shows the form of the program's style. The
// freestanding DOS build keeps only the DOS forms.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/program_output.h"
#include "core/terminal_output.h"
#include "core/text.h"

/// Both forms of a help text, marked "{{posix||dos}}" for write_help_text (the
/// Windows style shows the DOS form); the DOS form alone where nothing can show the
/// other. TAV_THREE_FORMS gives the Windows style a form of its own, for what only the
/// hosted programs do (a change watch, --check) in the DOS forms' words.
#if __STDC_HOSTED__
#define TAV_FORMS(posix, dos) "{{" posix "||" dos "}}"
#define TAV_THREE_FORMS(posix, dos, windows) "{{" posix "||" dos "||" windows "}}"
#else
#define TAV_FORMS(posix, dos) dos
#define TAV_THREE_FORMS(posix, dos, windows) dos
#endif

namespace tav {

/// How a platform's programs write their options: POSIX forms; DOS forms; or, on
/// Windows, the DOS forms together with the long options only a hosted platform
/// offers (--once, --json, --listen).
enum class OptionStyle { posix, dos, windows };

/// The options, in the order the help lists them.
enum class ProgramOption : std::uint8_t {
  node,
  dropfile,
  system_dir,
  config_dir,
  nodes,
  charset,
  once,
  json,
  check,
  listen,
  max_connections,
  per_address,
  allow_host,
  notify,
  notify_test,
  board,
  seed,
  rate,
  events,
#if __STDC_HOSTED__
  // The record's options (tavweb, tavlast, tavsim): the hosted build's alone, so that
  // the DOS build's sets of options stay one word.
  history,
  no_history,
  no_names,
  keep_days,
  forget,
  name,
  since,
  until,
  last,
  totals,
  json_report,
  past_calls,
#endif
  help,
  version,
};

/// The options one program takes.
class OptionSet {
 public:
  template <class... Options>
  constexpr explicit OptionSet(Options... options) : bits_((bit(options) | ... | Bits(0))) {}
  constexpr bool has(ProgramOption option) const { return (bits_ & bit(option)) != 0; }
  /// The same options but `option`.
  constexpr OptionSet without(ProgramOption option) const {
    OptionSet set = *this;
    set.bits_ &= ~bit(option);
    return set;
  }
  /// The same options and `option`.
  constexpr OptionSet with(ProgramOption option) const {
    OptionSet set = *this;
    set.bits_ |= bit(option);
    return set;
  }

 private:
  /// One bit per option: the hosted build has more options than a DOS word holds.
#if __STDC_HOSTED__
  using Bits = std::uint64_t;
#else
  using Bits = std::uint32_t;
#endif
  static constexpr Bits bit(ProgramOption option) {
    return Bits(1) << unsigned(option);
  }
  Bits bits_;
};

inline constexpr OptionSet kMonitorOptions{
    ProgramOption::system_dir, ProgramOption::config_dir, ProgramOption::nodes,
    ProgramOption::charset,    ProgramOption::once,       ProgramOption::json,
    ProgramOption::check,      ProgramOption::help,       ProgramOption::version};
inline constexpr OptionSet kWebOptions{ProgramOption::system_dir,      ProgramOption::config_dir,
                                       ProgramOption::nodes,           ProgramOption::listen,
                                       ProgramOption::max_connections, ProgramOption::per_address,
                                       ProgramOption::allow_host,      ProgramOption::help,
                                       ProgramOption::version};
#if __STDC_HOSTED__
inline constexpr OptionSet kLastOptions{ProgramOption::history, ProgramOption::node,
                                        ProgramOption::name,    ProgramOption::since,
                                        ProgramOption::until,   ProgramOption::last,
                                        ProgramOption::totals,  ProgramOption::json_report,
                                        ProgramOption::help,    ProgramOption::version};
#endif
inline constexpr OptionSet kFakeToolOptions{ProgramOption::help, ProgramOption::version};
inline constexpr OptionSet kSetterOptions{ProgramOption::node, ProgramOption::dropfile,
                                          ProgramOption::system_dir, ProgramOption::help,
                                          ProgramOption::version};

/// How one program reads its command line.
struct OptionRules {
  OptionStyle style;
  OptionSet accepted;
  /// Words follow the options (tavset): the options end at the first argument that
  /// is none or after "--", and at least one word must follow. Otherwise every
  /// argument must be an option.
  bool words_follow = false;
  /// The program writes its file straight into the system directory (tavset): the
  /// directory may be as long as the path of that file allows. Otherwise it must
  /// leave room for any 8.3 name. Either way it must exist: a wrong one is a wrong
  /// call, told at once, not a file that cannot be written after seven attempts.
  bool writes_into_system_dir = false;
};

/// What the options said; the texts are the arguments' own (or their ends after "="),
/// which outlive it; null when not given.
struct ProgramOptions {
  const char* system_dir = nullptr;
  const char* config_dir = nullptr;
  std::uint16_t nodes = 0;  ///< 0: count the records of ONLINE.PRO
  Charset charset = Charset::utf8;
  bool has_charset = false;
  std::uint16_t node = 0;  ///< 0: not given
  const char* dropfile = nullptr;
  bool once = false;                  ///< print the board once (tavlix)
  bool json = false;                  ///< ... as JSON (tavlix); the report as JSON (tavlast)
  bool check = false;                 ///< check the settings and the board (tavlix)
  const char* listen = nullptr;       ///< where to serve the page (tavweb)
  std::uint32_t max_connections = 0;  ///< 0: not given (tavweb)
  std::uint32_t per_address = 0;      ///< 0: not given (tavweb)
  const char* allow_host = nullptr;   ///< names served besides the built-in ones (tavweb)
  const char* notify = nullptr;       ///< the notification targets file (tavweb)
  bool notify_test = false;           ///< send each target a test message and end (tavweb)
  /// The demo board, the seed, the events per second and the events (tavsim), each
  /// as written: the program reads the numbers.
  const char* board = nullptr;
  const char* seed = nullptr;
  const char* rate = nullptr;
  const char* events = nullptr;
#if __STDC_HOSTED__
  /// The record (tavweb, tavlast): its file, whether it is kept and with names, how
  /// many days, a name to forget; which calls to report and how.
  const char* history = nullptr;
  bool no_history = false;
  bool no_names = false;
  const char* keep_days = nullptr;
  const char* forget = nullptr;
  const char* name = nullptr;
  const char* since = nullptr;
  const char* until = nullptr;
  const char* last = nullptr;
  const char* totals = nullptr;
  const char* past_calls = nullptr;  ///< the record tavsim lays made-up calls in
#endif
  bool help = false;
  bool version = false;
  int first_word = 0;  ///< where the words begin, when words follow the options
};

/// Room of a message about the command line or the host values.
using OptionMessage = Text<320>;

/// Reads `arguments` 1 to `count` - 1 by `rules`: true with `options` set, or false
/// with `error` saying what is wrong. After --help or --version nothing more is asked
/// for; otherwise a program that takes --node needs the node (or a drop file), and one
/// whose words follow needs a word.
bool parse_program_options(const OptionRules& rules, int count, const char* const* arguments,
                           ProgramOptions& options, OptionMessage& error);

/// Appends to `out` one line (or more) for each option `rules` takes in its style,
/// its forms and its meaning.
void append_option_help(TextSink out, const OptionRules& rules);

/// What a program says about itself and how it reads its command line.
struct ProgramCall {
  const char* name;  ///< as its messages name it: "tavlix", "TAVLIX"
  OptionRules rules;
  const char* help_head;  ///< the help before the options' lines (see the top of this file)
  const char* help_tail;  ///< the help after them
  int wrong_call_status;  ///< the exit status of a wrong call
};

/// A program as it is written once for every platform: its name in each style, its
/// options and help, the status of a wrong call.
struct ProgramDescription {
  const char* posix_name;  ///< "tavlix"
  const char* dos_name;    ///< "TAVLIX"
  OptionSet accepted;
  bool words_follow;            ///< see OptionRules
  bool writes_into_system_dir;  ///< see OptionRules
  const char* help_head;
  const char* help_tail;
  int wrong_call_status;
};

/// How `program` reads its command line and speaks in `style`.
constexpr ProgramCall program_call(const ProgramDescription& program, OptionStyle style) {
  return {style == OptionStyle::posix ? program.posix_name : program.dos_name,
          {style, program.accepted, program.words_follow, program.writes_into_system_dir},
          program.help_head,
          program.help_tail,
          program.wrong_call_status};
}

/// What read_options returns when the program goes on.
inline constexpr int kGoOn = -1;

/// Reads `program`'s options into `options`: kGoOn when the program goes on; otherwise
/// the exit status it ends with after its help, its version, or the message about a
/// wrong call.
int read_options(const ProgramCall& program, int count, const char* const* arguments,
                 ProgramOutput& output, ProgramOptions& options);

/// True when the one argument `program` gets is its --help or --version: for a program
/// whose arguments are otherwise no options (tavfake).
bool asks_for_help_or_version(const ProgramCall& program, int count, const char* const* arguments);

/// Writes `help` to standard output of `output` in `style`: each "{{posix||dos}}" as
/// the form of that style.
void write_help_text(ProgramOutput& output, std::string_view help, OptionStyle style);

}  // namespace tav

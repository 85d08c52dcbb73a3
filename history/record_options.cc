/*
 * Checks the history options one after another and turns them into a RecordChoice, stopping at the
 * first clash or wrong value with a message in error and false returned.
 */
#include "history/record_options.h"

#include <charconv>
#include <cstring>

namespace tav::history {
namespace {

/// The most days --keep-days takes: a hundred years.
constexpr int kMostKeepDays = 36500;

}  // namespace

bool record_choice(const ProgramOptions& options, const std::string& default_path,
                   RecordChoice& choice, std::string& error) {
  choice = RecordChoice{};
  if (options.no_history) {
    if (options.history != nullptr || options.no_names || options.keep_days != nullptr ||
        options.forget != nullptr) {
      error = "--no-history goes with none of --history, --no-names, --keep-days, --forget";
      return false;
    }
    choice.keep = false;
    return true;
  }
  if (options.history != nullptr && options.history[0] == '\0') {
    error = "--history wants the path of a file";
    return false;
  }
  // An empty default_path passes through as it is; only an empty --history is refused above.
  choice.path = options.history != nullptr ? options.history : default_path;
  choice.options.names = !options.no_names;
  if (options.keep_days != nullptr) {
    const char* end = options.keep_days + std::strlen(options.keep_days);
    int days = -1;
    // from_chars takes no plus sign and stop must reach the end: "30" gives 30, "30x", "+30" and
    // an empty value are refused, and "-1" parses but falls below 0.
    const auto [stop, failure] = std::from_chars(options.keep_days, end, days);
    if (failure != std::errc() || stop != end || days < 0 || days > kMostKeepDays) {
      error = "--keep-days wants a number of days from 0 to " + std::to_string(kMostKeepDays) +
              ", not \"" + options.keep_days + "\"";
      return false;
    }
    choice.options.keep_days = days;
  }
  // Only checked here: the name is not copied into the choice.
  if (options.forget != nullptr && options.forget[0] == '\0') {
    error = "--forget wants a name";
    return false;
  }
  return true;
}

}  // namespace tav::history

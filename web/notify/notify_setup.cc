/*
 * Prepares the notifications from the targets file and the environment. load_targets reads the
 * file and has it parsed, with PrivateFiles as the source of secrets, name_targets logs what was
 * loaded, and retry_time supplies the bound for webhook tries.
 */
#include "web/notify/notify_setup.h"

#include <cstdlib>

#include "web/notify/private_files.h"
#include "web/notify/retry_policy.h"
#include "web/notify/target_file.h"

namespace tav::notify {
namespace {

constexpr std::size_t kTargetFileMost = 64 * 1024;

std::string events_text(const EventChoice& events) {
  std::string text;
  const auto add = [&text](const std::string& choice) {
    // The separator goes before each choice but the first, as in "on, off, match=*".
    text += (text.empty() ? "" : ", ") + choice;
  };
  if (events.on) {
    add("on");
  }
  if (events.off) {
    add("off");
  }
  for (const std::string& pattern : events.patterns) {
    add("match=" + pattern);
  }
  return text;
}

}  // namespace

std::optional<std::vector<Target>> load_targets(const std::string& path, NotifyLog& log) {
  const ReadFile file = read_file(path, kTargetFileMost);
  if (!file.text) {
    log.line("--notify: " + file.fault);
    return std::nullopt;
  }
  const std::size_t slash = path.rfind('/');
  // Keeps the closing slash: "conf/targets" gives "conf/", and a bare file name gives an empty
  // directory.
  const std::string directory = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  PrivateFiles secrets;
  TargetFile targets = read_targets(*file.text, path, directory, file.is_private, secrets);
  // One fault refuses the whole file, even if other targets were read well; all faults are logged
  // first.
  if (!targets.faults.empty()) {
    for (const std::string& fault : targets.faults) {
      log.line(log_safe(fault, 400));
    }
    return std::nullopt;
  }
  return std::move(targets.targets);
}

void name_targets(const std::vector<Target>& targets, NotifyLog& log) {
  for (const Target& target : targets) {
    // Logs shown and not address, because a webhook's address holds its token.
    log.line("notify " + std::string(kind_name(target.kind)) + " " + target.shown + " (" +
             log_safe(events_text(target.events), 200) + ")");
  }
}

std::chrono::milliseconds retry_time() {
  const char* written = std::getenv("TAVWEB_NOTIFY_RETRY");
  char* end = nullptr;
  const long seconds = written != nullptr ? std::strtol(written, &end, 10) : 0;
  // Text after the number ("60s") or no digits at all fall back to the default. A number too large
  // for a long comes back from strtol as the largest or smallest one, which the range refuses.
  if (written == nullptr || end == written || *end != '\0' || seconds < 1 || seconds > 86400) {
    return RetryPolicy{}.retry_for;
  }
  return std::chrono::seconds(seconds);
}

}  // namespace tav::notify

#include "web/notify/target_file.h"

#include <optional>

#include "web/notify/webhook_address.h"

namespace tav::notify {
namespace {

constexpr std::string_view kBlanks = " \t\r";

std::string_view trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) {
    return {};
  }
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

/// The first word of `rest`, which then holds what follows it.
std::string_view next_word(std::string_view& rest) {
  rest = trimmed(rest);
  const std::size_t end = rest.find_first_of(kBlanks);
  const std::string_view word = rest.substr(0, end);
  rest = end == std::string_view::npos ? std::string_view() : trimmed(rest.substr(end));
  return word;
}

std::optional<TargetKind> kind_of(std::string_view word) {
  for (const TargetKind kind : {TargetKind::discord, TargetKind::slack, TargetKind::ntfy,
                                TargetKind::json, TargetKind::exec}) {
    if (word == kind_name(kind)) {
      return kind;
    }
  }
  return std::nullopt;
}

/// Reads the lines of one file, each fault with the file's name and the line.
class TargetReader {
 public:
  TargetReader(const std::string& name, const std::string& directory, bool file_private,
               SecretSource& secrets)
      : name_(name), directory_(directory), file_private_(file_private), secrets_(secrets) {}

  void read_line(std::string_view line, int number, TargetFile& file) {
    line_ = number;
    faults_ = &file.faults;
    std::string_view rest = trimmed(line.substr(0, line.find('#')));
    if (rest.empty()) {
      return;
    }
    const std::string_view kind_word = next_word(rest);
    const auto kind = kind_of(kind_word);
    if (!kind) {
      fault("\"" + std::string(kind_word) +
            "\" is no kind of target: discord, slack, ntfy, json "
            "or exec");
      return;
    }
    const std::string_view address = next_word(rest);
    if (address.empty()) {
      fault(std::string(kind_word) + " wants an address after it");
      return;
    }
    Target target;
    target.kind = *kind;
    target.line = number;
    if (!take_address(target, address) || !take_events(target.events, rest)) {
      return;
    }
    file.targets.push_back(std::move(target));
  }

 private:
  void fault(const std::string& what) {
    faults_->push_back(name_ + ":" + std::to_string(line_) + ": " + what);
  }

  bool take_address(Target& target, std::string_view address) {
    if (target.kind == TargetKind::exec) {
      if (address.front() != '/') {
        fault("exec wants the command's absolute path, not " + std::string(address));
        return false;
      }
      target.address = std::string(address);
      target.shown = target.address;
      if (const auto problem = secrets_.command_fault(target.address)) {
        fault(*problem);
        return false;
      }
      return true;
    }
    if (address.front() == '@') {
      const std::string path(address.substr(1));
      SecretRead read = secrets_.read_private_file(
          path.empty() || path.front() == '/' ? path : directory_ + path);
      if (!read.value) {
        fault(read.fault);
        return false;
      }
      target.address = *read.value;
    } else if (address.front() == '$') {
      const std::string variable(address.substr(1));
      const auto value = secrets_.environment(variable);
      if (!value) {
        fault("the environment variable " + variable + " is not set");
        return false;
      }
      target.address = *value;
    } else if (!file_private_) {
      fault(
          "a webhook address written here, where others may read it: put it in a file only "
          "you may read (@FILE), in the environment ($NAME), or make this file yours alone "
          "(chmod 600)");
      return false;
    } else {
      target.address = std::string(address);
    }
    target.shown = shown_address(target.address);
    if (const auto problem = address_fault(target.address)) {
      fault(*problem + " (" + target.shown + ")");
      return false;
    }
    return true;
  }

  bool take_events(EventChoice& events, std::string_view written) {
    if (written.empty()) {
      events.patterns = {"*"};  // every activity and name as well as the calls
      return true;
    }
    events.on = false;
    events.off = false;
    bool good = true;
    while (!written.empty()) {
      const std::size_t comma = written.find(',');
      const std::string_view choice = trimmed(written.substr(0, comma));
      written = comma == std::string_view::npos ? std::string_view() : written.substr(comma + 1);
      if (choice == "on") {
        events.on = true;
      } else if (choice == "off") {
        events.off = true;
      } else if (choice.starts_with("match=") && choice.size() > 6) {
        events.patterns.emplace_back(choice.substr(6));
      } else {
        fault("\"" + std::string(choice) + "\" is no event: on, off or match=PATTERN");
        good = false;
      }
    }
    return good;
  }

  const std::string& name_;
  const std::string& directory_;
  bool file_private_;
  SecretSource& secrets_;
  int line_ = 0;
  std::vector<std::string>* faults_ = nullptr;
};

}  // namespace

TargetFile read_targets(std::string_view text, const std::string& name,
                        const std::string& directory, bool file_private, SecretSource& secrets) {
  TargetFile file;
  TargetReader reader(name, directory, file_private, secrets);
  int number = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    reader.read_line(text.substr(0, end), ++number, file);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  }
  if (file.targets.empty() && file.faults.empty()) {
    file.faults.push_back(name + ": no target in it");
  }
  return file;
}

}  // namespace tav::notify

#include "monitor/settings_check.h"

#include "core/format.h"
#include "core/input_text.h"
#include "monitor/check_steps.h"

namespace tav {

void append_quoted(TextSink out, std::string_view text, InputEncoding encoding) {
  out.push_back('"');
  append_for_message(out, text, encoding);
  out.push_back('"');
}

void append_reason(TextSink out, std::string_view reason) {
  if (!reason.empty()) {
    out.append(": ");
    out.append(reason);
  }
}

void NumberRuns::add(int number) {
  if (first_ == 0) {
    first_ = number;
  } else if (number != last_ + 1) {
    end_run();
  }
  if (run_start_ == 0) {
    run_start_ = number;
  }
  last_ = number;
  ++count_;
}

void NumberRuns::end_run() {
  if (run_start_ == 0) {
    return;
  }
  if (!runs_.empty()) {
    runs_.append(", ");
  }
  if (run_start_ == last_) {
    append_formatted(runs_.sink(), "%d", run_start_);
  } else {
    append_formatted(runs_.sink(), "%d-%d", run_start_, last_);
  }
  run_start_ = 0;
}

const char* NumberRuns::c_str(const char* one, const char* many) {
  end_run();
  text_.assign(count_ == 1 ? one : many);
  text_.push_back(' ');
  text_.append(runs_.view());
  return text_.c_str();
}

int KeyLines::line_of(const SettingKey& key, int n) const {
  return n < 0 || n > kNumbers ? 0 : lines_[std::size_t(key.id)][n];
}

bool KeyLines::record(const SettingKey& key, int n, int line) {
  if (n < 0 || n > kNumbers) {
    return true;
  }
  std::uint16_t& recorded = lines_[std::size_t(key.id)][n];
  if (recorded != 0) {
    return false;
  }
  recorded = std::uint16_t(line);
  return true;
}

Finding CheckContext::about(Severity severity, const SettingKey& key, int n) const {
  Finding finding;
  finding.severity = severity;
  finding.line = key_lines.line_of(key, n);
  if (finding.line != 0) {
    finding.file = settings_path.view();
  }
  format_key_name(finding.key.sink(), key, n);
  return finding;
}

Finding CheckContext::about_file(Severity severity, std::string_view file) const {
  Finding finding;
  finding.severity = severity;
  finding.file = file;
  return finding;
}

void check_monitor_setup(const CheckInput& input, FindingSink& sink) {
  CheckContext context{input, sink, {}, false, {}, 0, 0};
  if (settings_file_path(context.settings_path, input.values.config_dir.view())) {
    check_settings_file(context);
  } else {
    Finding finding = context.about_file(Severity::problem, input.values.config_dir.view());
    format_text(finding.what.sink(), "the path of tavlix.ini here is longer than %u characters",
                unsigned(PathText::capacity));
    finding.instead.assign("no settings file is read: the defaults apply");
    finding.mend.assign("give a configuration directory with a shorter path");
    sink.add(finding);
  }
  check_settings_values(context);
  check_layout(context);
  check_board(context);
}

}  // namespace tav

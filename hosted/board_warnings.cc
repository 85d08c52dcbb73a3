#include "hosted/board_warnings.h"

#include "core/board_files.h"
#include "core/format.h"
#include "core/input_text.h"
#include "core/path_text.h"
#include "core/text.h"
#include "monitor/settings.h"

namespace tav {
namespace {

/// The path under which the readers find `path`, and why it cannot be read (empty
/// when it can); false when there is no such file.
bool probe_file(FileProbe& probe, const std::string& path, std::string& found, std::string& why) {
  Text<240> reason;
  const FileProbe::State state = probe.probe(path.c_str(), reason.sink());
  if (state == FileProbe::State::missing) {
    return false;
  }
  PathText name;
  probe.find(path.c_str(), name.sink());
  found.assign(name.view());
  why.assign(state == FileProbe::State::unreadable ? reason.view() : std::string_view());
  return true;
}

}  // namespace

std::vector<std::string> board_warnings(Platform& platform, const HostValues& values) {
  std::vector<std::string> warnings;
  FileProbe& probe = platform.probe();
  const std::string system_dir(values.system_dir.view());
  std::string found;
  std::string why;
  if (!probe_file(probe, system_dir + std::string(kOnlineListName), found, why)) {
    warnings.push_back("no " + std::string(kOnlineListName) + " in " + system_dir +
                       ": every node shows as free");
  } else if (!why.empty()) {
    warnings.push_back("cannot read " + found + " (" + why + "): every node shows as free");
  }
  platform.add_board_warnings(values, warnings);
  PathText settings;
  if (settings_file_path(settings, values.config_dir.view()) &&
      probe_file(probe, std::string(settings.view()), found, why) && !why.empty()) {
    warnings.push_back("cannot read " + found + " (" + why + "): the defaults stand");
  }
  return warnings;
}

void print_warnings(const char* program, const std::vector<std::string>& warnings,
                    ProgramOutput& output) {
  for (const std::string& warning : warnings) {
    // Room for two paths and the words around them; a longer line is cut.
    Text<2 * kPathRoom + 200> line;
    format_text(line.sink(), "%s: warning: ", program);
    append_for_message(line.sink(), warning, output.typed_encoding());
    output.write_error(std::string(line.view()) + "\n");
  }
}

}  // namespace tav

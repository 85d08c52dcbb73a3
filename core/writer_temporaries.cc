#include "core/writer_temporaries.h"

#include "core/format.h"

namespace tav {
namespace {

/// Names the owner's temporaries may take before an attempt gives up: each taken one
/// was left by an earlier process of the same id.
constexpr std::uint32_t kOwnNameTries = 100;
constexpr std::size_t kMachinePartRoom = 32;
/// What follows the prefix at most: the owner's part, "BOX-4294967295-4294967295".
constexpr std::size_t kOwnerPartRoom = kMachinePartRoom + 22;

/// Replaces `out` by the start every temporary of `file` has, ".USERDOES.3.tav-";
/// false when it does not fit with room for what follows.
bool temporary_prefix(PathText& out, std::string_view file) {
  out.assign(".");
  out.append(file);
  out.append(kTemporaryMark);
  return out.size() == 1 + file.size() + kTemporaryMark.size() &&
         out.size() + kOwnerPartRoom <= PathText::capacity;
}

/// The name of the temporary in `slot` whose prefix is `prefix`.
PathText slot_name(const PathText& prefix, int slot) {
  PathText name = prefix;
  append_formatted(name.sink(), "%d", slot);
  return name;
}

}  // namespace

std::string_view file_of_temporary(std::string_view entry) {
  const std::size_t mark = entry.rfind(kTemporaryMark);
  if (entry.size() < 2 || entry[0] != '.' || mark == std::string_view::npos || mark < 2) {
    return {};
  }
  return entry.substr(1, mark - 1);
}

void append_machine_part(TextSink out, std::string_view machine) {
  std::size_t taken = 0;
  for (const char c : machine) {
    if (taken == kMachinePartRoom) {
      break;
    }
    const bool plain =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
    out.push_back(plain ? c : '_');
    ++taken;
  }
  if (taken == 0) {
    out.append("host");
  }
}

bool make_writer_temporary(TemporaryFiles& files, std::string_view file,
                           const TemporaryOwner& owner, PathText& made) {
  PathText prefix;
  made.clear();
  if (!temporary_prefix(prefix, file)) {
    return false;
  }
  int taken = -1;
  TemporaryFiles::Made result = TemporaryFiles::Made::name_taken;
  for (int slot = 0; slot < kTemporarySlots && result == TemporaryFiles::Made::name_taken; ++slot) {
    made = slot_name(prefix, slot);
    result = files.make_new(made.c_str());
    taken = slot;
  }
  for (std::uint32_t tries = 0; tries < kOwnNameTries && result == TemporaryFiles::Made::name_taken;
       ++tries) {
    taken = -1;
    made = prefix;
    made.append(owner.machine.substr(0, kMachinePartRoom));
    append_formatted(made.sink(), "-%lu-%lu", static_cast<unsigned long>(owner.process),
                     static_cast<unsigned long>(owner.first_count + tries));
    result = files.make_new(made.c_str());
  }
  std::int64_t fresh = 0;
  if (result != TemporaryFiles::Made::made) {
    made.clear();
    return false;
  }
  if (!files.modified_seconds(made.c_str(), fresh)) {
    return true;  // with no time to go by, no other temporary is taken for a dead one
  }
  for (int slot = 0; slot < kTemporarySlots; ++slot) {
    const PathText other = slot_name(prefix, slot);
    std::int64_t modified = 0;
    if (slot != taken && files.modified_seconds(other.c_str(), modified) &&
        modified < fresh - kAbandonedAfterSeconds) {
      files.remove(other.c_str());
    }
  }
  return true;
}

}  // namespace tav

// The temporaries of the writers that replace a board file by renaming a new file over
// it (POSIX, Windows): their names and the rule by which a dead writer's is found and
// removed, written once so that writers of every platform sharing one directory take
// the same names and clean up after each other.
//
// A temporary of the file USERDOES.3 takes the first free one of eight slot names,
// ".USERDOES.3.tav-0" to ".USERDOES.3.tav-7", made only where the name is free (an
// exclusive create, which network file systems keep too); with every slot taken, a
// name after the machine, the process and a count, ".USERDOES.3.tav-BOX-412-0". Once it
// is made, the other slots are looked at by name: one older by a minute than the
// temporary just made belongs to a writer that died, and goes. The times compared
// both come from the file system holding them, so that the clocks of other machines
// writing to a share do not count, and a live writer's temporary, seconds old at
// most, is never taken for a dead one's. A write never lists the directory, so it
// costs the same in a directory of ten files or of 200,000.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/path_text.h"
#include "core/text.h"

namespace tav {

/// What follows the file's name in the name of each of its temporaries.
inline constexpr std::string_view kTemporaryMark = ".tav-";
/// The slots one file's temporaries take: as many writers of one node's file as ever
/// run together, and more.
inline constexpr int kTemporarySlots = 8;
/// A temporary this many seconds older than one made just now was left by a writer
/// that died: a live writer keeps its temporary for milliseconds.
inline constexpr std::int64_t kAbandonedAfterSeconds = 60;

/// The name of the file whose replacement the directory entry `entry` is the
/// temporary of (".USERDOES.3.tav-..." gives "USERDOES.3"); empty when it is none.
std::string_view file_of_temporary(std::string_view entry);

/// Appends `machine` (a host name as the system gives it) to `out` as a part of a
/// file name: letters, digits and dashes, every other byte as "_", at most 32 of them;
/// "host" when there is none.
void append_machine_part(TextSink out, std::string_view machine);

/// The calls on a directory that making a writer's temporary needs, given by the
/// platform. Each takes a file name in that directory.
class TemporaryFiles {
 public:
  virtual ~TemporaryFiles() = default;

  enum class Made : unsigned char { made, name_taken, failed };
  /// Makes the new file `name`, never over anything there, and keeps it for the
  /// writer: `name_taken` when something has that name.
  virtual Made make_new(const char* name) = 0;
  /// The modification time, in seconds, the file system gives the regular file
  /// `name` (a link, a directory, a device are none); false when there is none.
  virtual bool modified_seconds(const char* name, std::int64_t& seconds) = 0;
  /// Removes the file `name`; a file in use that the platform will not remove stays.
  virtual void remove(const char* name) = 0;
};

/// Who makes a temporary, for its name when every slot is taken.
struct TemporaryOwner {
  std::string_view machine;  ///< as append_machine_part gives it
  std::uint32_t process = 0;
  std::uint32_t first_count = 0;  ///< the counts this process has not given yet
};

/// Makes a temporary for the file `file` through `files`, in its first free slot or
/// else under the name of `owner`, and then removes the temporaries that writers
/// left in the other slots when they died. True with its name in `made`; false, and
/// `made` empty, when none could be made.
bool make_writer_temporary(TemporaryFiles& files, std::string_view file,
                           const TemporaryOwner& owner, PathText& made);

}  // namespace tav

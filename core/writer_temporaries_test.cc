/*
 * Runs make_writer_temporary against a directory held in memory, so that the names taken, the file
 * times and a refusal to create are set by the test rather than by a disk or a clock. The
 * directory gives what it makes the fixed time kNow, and the tests place entries before that time,
 * which makes the one-minute limit exact to the second. A last test feeds the two name helpers
 * from tables of inputs and expected results.
 */
#include "core/writer_temporaries.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace tav {
namespace {

constexpr std::int64_t kNow = 1000000;

/// A directory in memory: each name with its time, as regular files or as others.
class MemoryTemporaries : public TemporaryFiles {
 public:
  // The defaults describe the temporary of a live writer: a regular file as young as the one about
  // to be made. Tests that only need a name to be taken write {}.
  struct Entry {
    std::int64_t modified = kNow;
    bool regular = true;
  };
  std::map<std::string, Entry> entries;
  bool refuse_new = false;

  Made make_new(const char* name) override {
    // Looked at before refuse_new, so a taken name answers name_taken even in a directory that
    // takes no new file.
    if (entries.count(name) != 0) {
      return Made::name_taken;
    }
    if (refuse_new) {
      return Made::failed;
    }
    entries[name] = Entry{};
    return Made::made;
  }
  bool modified_seconds(const char* name, std::int64_t& seconds) override {
    const auto entry = entries.find(name);
    if (entry == entries.end() || !entry->second.regular) {
      return false;
    }
    seconds = entry->second.modified;
    return true;
  }
  void remove(const char* name) override { entries.erase(name); }

  // The map iterates in byte order, so the expected lists must be sorted that way: digits come
  // before "B", and the names of USERDOES.3 before those of USERDOES.4.
  std::vector<std::string> names() const {
    std::vector<std::string> all;
    for (const auto& [name, entry] : entries) {
      all.push_back(name);
    }
    return all;
  }
};

// The slot taken, and which temporaries the writer takes for a dead one's: only a
// regular file in another slot of the same file, older by more than a minute.
TEST(WriterTemporaries, TakesTheFirstFreeSlotAndRemovesOnlyWhatDeadWritersLeft) {
  // One second past the limit: 1000000 - 60 - 1 = 999939. Slot 5 below, at 999940, is exactly 60
  // seconds old and stays. Slot 1 is removed, yet the new file goes to slot 2, because removal
  // comes after the making.
  const std::int64_t old = kNow - kAbandonedAfterSeconds - 1;
  const struct {
    const char* what;
    std::map<std::string, MemoryTemporaries::Entry> before;
    const char* made;
    std::vector<std::string> after;
  } cases[] = {
      {"an empty directory", {}, ".USERDOES.3.tav-0", {".USERDOES.3.tav-0"}},
      {"old and young ones",
       {{".USERDOES.3.tav-0", {kNow - 5, true}},
        {".USERDOES.3.tav-1", {old, true}},
        {".USERDOES.3.tav-5", {kNow - kAbandonedAfterSeconds, true}},
        {".USERDOES.3.tav-6", {old, false}},
        {".USERDOES.3.tav-7", {old, true}},
        {".USERDOES.4.tav-3", {old, true}},
        {".USERDOES.3.tav-BOX-9-0", {old, true}}},
       ".USERDOES.3.tav-2",
       {".USERDOES.3.tav-0", ".USERDOES.3.tav-2", ".USERDOES.3.tav-5", ".USERDOES.3.tav-6",
        ".USERDOES.3.tav-BOX-9-0", ".USERDOES.4.tav-3"}},
  };
  for (const auto& c : cases) {
    MemoryTemporaries directory;
    directory.entries = c.before;
    PathText made;
    EXPECT_TRUE(make_writer_temporary(directory, "USERDOES.3", {"BOX", 412, 7}, made)) << c.what;
    EXPECT_EQ(made.view(), c.made) << c.what;
    EXPECT_EQ(directory.names(), c.after) << c.what;
  }
}

// Every slot taken by live writers: a name of the machine and process, past the counts
// an earlier process of that id left; nothing made where the directory takes no file.
TEST(WriterTemporaries, EverySlotTakenGivesAnOwnNameAndAFailureGivesNone) {
  MemoryTemporaries directory;
  for (int slot = 0; slot < kTemporarySlots; ++slot) {
    directory.entries[".USERDOES.3.tav-" + std::to_string(slot)] = {};
  }
  // The first count offered, 7, is taken as well, so the name has to move on to 8.
  directory.entries[".USERDOES.3.tav-BOX-412-7"] = {};
  PathText made;
  EXPECT_TRUE(make_writer_temporary(directory, "USERDOES.3", {"BOX", 412, 7}, made));
  EXPECT_EQ(made.view(), ".USERDOES.3.tav-BOX-412-8");

  MemoryTemporaries refusing;
  refusing.refuse_new = true;
  // The text still holds the name from the call above, so finding it empty afterwards shows that a
  // failure clears it.
  EXPECT_FALSE(make_writer_temporary(refusing, "USERDOES.3", {"BOX", 412, 0}, made));
  EXPECT_TRUE(made.empty());
  EXPECT_FALSE(make_writer_temporary(directory, std::string(240, 'A'), {"BOX", 1, 0}, made))
      << "a name that does not fit is never cut";
}

TEST(WriterTemporaries, NamesTellTheFileTheyReplaceAndTheMachineAsAPlainPart) {
  const struct {
    const char* entry;
    const char* file;
  } entries[] = {{".USERDOES.3.tav-0", "USERDOES.3"},
                 {".userdoes.12.tav-box-1-2", "userdoes.12"},
                 {"USERDOES.3.tav-0", ""},
                 {".tav-0", ""},
                 {".USERDOES.3", ""}};
  for (const auto& e : entries) {
    EXPECT_EQ(file_of_temporary(e.entry), e.file) << e.entry;
  }
  // The last name has 34 bytes and loses two to the limit of 32.
  const struct {
    const char* machine;
    const char* part;
  } machines[] = {{"bbs-1", "bbs-1"},
                  {"box.local", "box_local"},
                  {"", "host"},
                  {"a234567890123456789012345678901234", "a2345678901234567890123456789012"}};
  for (const auto& m : machines) {
    // Larger than the 32-byte limit, so the cut comes from append_machine_part and not from a full
    // buffer.
    Text<64> part;
    append_machine_part(part.sink(), m.machine);
    EXPECT_EQ(part.view(), m.part) << m.machine;
  }
}

}  // namespace
}  // namespace tav

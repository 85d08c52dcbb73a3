#include "core/host_values.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/support/command_words.h"
#include "tests/support/memory_files.h"

namespace tav {
namespace {

/// Directories of a pretend platform, which joins with "\": those named in
/// `existing`; a name of `files` with a separator behind it is no directory.
std::set<std::string> existing;
std::set<std::string> files;
// Asked only about names from an option or PROBOARD, which are refused earlier when empty. The
// empty current directory never gets here, so there is a last character to cut off.
DirectoryState state(const PathText& directory) {
  const std::string name(directory.view());
  return existing.count(name) != 0                           ? DirectoryState::directory
         : files.count(name.substr(0, name.size() - 1)) != 0 ? DirectoryState::not_a_directory
                                                             : DirectoryState::missing;
}
// With an empty current directory the last default can be told from the others, whose names end in
// \.
constexpr DirectoryRules kDirectories{'\\', "", state};

class HostValuesTest : public testing::Test {
 protected:
  void SetUp() override {
    existing = {"C:\\PB\\", "C:\\CFG\\", "D:\\", "C:\\PB/\\"};
    files = {"C:\\PB\\ONLINE.PRO"};
  }

  /// The values for `words` (tavlix's options in the DOS form, unless `rules` are
  /// another program's) and PROBOARD, or the error.
  std::string resolve(const Words& words, const char* proboard, HostValues& values,
                      const OptionRules& rules = {OptionStyle::dos, kMonitorOptions}) {
    const std::vector<const char*> arguments = arguments_of("TAVLIX", words);
    ProgramOptions options;
    OptionMessage error;
    EXPECT_TRUE(
        parse_program_options(rules, int(arguments.size()), arguments.data(), options, error))
        << error.view();
    if (!resolve_host_values(rules, options, kDirectories, proboard, files_, values, error)) {
      return std::string(error.view());
    }
    return "";
  }
  MemoryFileService files_;
};

TEST_F(HostValuesTest, DirectoriesEndInASeparatorAndDefaultInOrder) {
  const struct {
    Words words;
    const char* proboard;
    const char* system_dir;
    const char* config_dir;
  } cases[] = {
      {{}, nullptr, "", ""},  // the current directory
      {{}, "", "", ""},
      {{}, "C:\\PB", "C:\\PB\\", "C:\\PB\\"},
      // One join for every program: a separator unless the name ends in that one.
      {{}, "D:", "D:\\", "D:\\"},
      {{}, "C:\\PB/", "C:\\PB/\\", "C:\\PB/\\"},
      {{"/S:C:\\PB\\"}, "D:", "C:\\PB\\", "C:\\PB\\"},
      {{"/S:C:\\PB", "/C:C:\\CFG"}, nullptr, "C:\\PB\\", "C:\\CFG\\"},
  };
  for (const auto& c : cases) {
    HostValues values;
    EXPECT_EQ(resolve(c.words, c.proboard, values), "");
    EXPECT_EQ(values.system_dir.view(), c.system_dir);
    EXPECT_EQ(values.config_dir.view(), c.config_dir);
  }
}

TEST_F(HostValuesTest, EmptyMissingOrOverlongDirectoriesAreErrors) {
  // The limit is 12 below the room of a PathText, the length of an 8.3 name with its dot: 257 - 12
  // = 245. The separator is part of it, which leaves 244 letters.
  const std::string longest(kLongestDirectory - 1, 'x');
  existing.insert(longest + "\\");
  const std::string overlong = longest + "x\\";
  const struct {
    Words words;
    const char* proboard;
    std::string error;
  } cases[] = {
      {{"/S:"}, "C:\\PB", "the system directory name is empty"},
      {{"/S:C:\\NO"}, nullptr, "the system directory \"C:\\NO\\\" does not exist"},
      {{}, "C:\\NO", "the system directory \"C:\\NO\\\" does not exist"},
      {{"/C:C:\\NO"}, "C:\\PB", "the configuration directory \"C:\\NO\\\" does not exist"},
      {{"/C:C:\\PB\\ONLINE.PRO"},
       "C:\\PB",
       "\"C:\\PB\\ONLINE.PRO\" is not a directory (given as the configuration directory)"},
      {{"/S:" + longest}, nullptr, ""},
      {{"/S:" + longest + "x"},
       nullptr,
       "the system directory name is too long (at most 245 characters)"},
      {{}, overlong.c_str(), "the system directory name is too long (at most 245 characters)"},
  };
  for (const auto& c : cases) {
    HostValues values;
    EXPECT_EQ(resolve(c.words, c.proboard, values), c.error) << testing::PrintToString(c.words);
  }
}

// A setter's directory may take the whole room of a path less its one file name, but
// must exist: a wrong one is told at once, never met by seven attempts to write.
TEST_F(HostValuesTest, ASetterMayUseTheWholeRoomOfAnExistingDirectory) {
  const OptionRules setter{OptionStyle::dos, kSetterOptions, true, true};
  const std::string longest(PathText::capacity - 1, 'x');
  existing.insert(longest + "\\");
  const struct {
    Words words;
    const char* proboard;
    std::string system_dir;
    std::string error;
  } cases[] = {
      {{"/N:3", "/S:C:\\NO", "w"}, nullptr, "", "the system directory \"C:\\NO\\\" does not exist"},
      {{"/N:3", "w"},
       "C:\\PB\\ONLINE.PRO",
       "",
       "\"C:\\PB\\ONLINE.PRO\" is not a directory (given as the system directory)"},
      {{"/N:3", "/S:" + longest, "w"}, nullptr, longest + "\\", ""},
      {{"/N:3", "/S:" + longest + "x", "w"},
       nullptr,
       "",
       "the system directory name is too long (at most 257 characters)"},
      {{"/N:3", "/S:", "w"}, nullptr, "", "the system directory name is empty"},
  };
  for (const auto& c : cases) {
    HostValues values;
    EXPECT_EQ(resolve(c.words, c.proboard, values, setter), c.error)
        << testing::PrintToString(c.words);
    if (c.error.empty()) {
      EXPECT_EQ(values.system_dir.view(), c.system_dir);
    }
  }
}

// The two large lists lie on both sides of the limit: 65535 records are counted as they are, and
// 65536, which would be 0 in the 16 bits of node_count, stop at 65535.
TEST_F(HostValuesTest, NodesCountWholeRecordsOfTheOnLineListUnlessGiven) {
  const struct {
    std::string online;  ///< the list's content; "-" for none
    Words words;
    int nodes;
  } cases[] = {
      {"-", {}, 1},
      {std::string(10, '\0'), {}, 1},
      {std::string(64 * 3 + 20, '\0'), {}, 3},
      {std::string(64 * 65535, '\0'), {}, 65535},
      {std::string(64 * 65536, '\0'), {}, 65535},  // more than a node number holds
      {std::string(64 * 3, '\0'), {"/NODES:40"}, 40},
  };
  for (const auto& c : cases) {
    files_.files.clear();
    if (c.online != "-") {
      files_.files["C:\\PB\\ONLINE.PRO"] = c.online;
    }
    HostValues values;
    EXPECT_EQ(resolve(c.words, "C:\\PB", values), "");
    EXPECT_EQ(values.node_count, c.nodes);
    // A list left open after its size was read would show here. With /NODES:40 it is not opened at
    // all.
    EXPECT_EQ(files_.open_handles(), 0);
  }
}

}  // namespace
}  // namespace tav

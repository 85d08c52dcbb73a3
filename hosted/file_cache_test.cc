#include "hosted/file_cache.h"

#include <gtest/gtest.h>

#include <string>

#include "core/config_file.h"
#include "tests/support/memory_files.h"

namespace tav {
namespace {

/// Memory files that count the opens.
class CountedOpens : public MemoryFileService {
 public:
  int opens = 0;
  FileHandle open_read(const char* path) override {
    ++opens;
    return MemoryFileService::open_read(path);
  }
};

// The monitor's start-up looks every key up by itself; the file is opened once, and
// a missing one is looked for once.
TEST(FileCache, EachFileIsOpenedOnceAndServedFromMemory) {
  CountedOpens real;
  real.files["/cfg/tavlix.ini"] = "DELAY=5\r\nLINES=7\r\n";
  FileCache files(real, kConfigReadLimit);
  for (int lookup = 0; lookup < 320; ++lookup) {
    Text<16> value;
    EXPECT_TRUE(find_config_value(files, "/cfg/tavlix.ini", "LINES", value.sink(), 3));
    EXPECT_EQ(value.view(), "7");
    EXPECT_FALSE(find_config_value(files, "/cfg/none.ini", "LINES", value.sink(), 3));
  }
  EXPECT_EQ(real.opens, 2);
  EXPECT_EQ(real.open_handles(), 0);
  real.files["/cfg/tavlix.ini"] = "LINES=9\r\n";  // read at start-up, not again
  Text<16> value;
  EXPECT_TRUE(find_config_value(files, "/cfg/tavlix.ini", "LINES", value.sink(), 3));
  EXPECT_EQ(value.view(), "7");
}

TEST(FileCache, ReadsNoMoreThanItsLimit) {
  MemoryFileService real;
  real.files["/f"] = std::string(10000, 'x');
  FileCache files(real, 5000);
  const FileHandle file = files.open_read("/f");
  ASSERT_NE(file, kNoFile);
  EXPECT_EQ(files.size(file), 5000);
  char buffer[100];
  EXPECT_EQ(files.read_at(file, 4950, buffer, 100), 50);
  EXPECT_EQ(files.read_at(file, 5000, buffer, 100), 0);
  files.close(file);
  EXPECT_EQ(files.begin_replacement("/f"), kNoFile);
}

}  // namespace
}  // namespace tav

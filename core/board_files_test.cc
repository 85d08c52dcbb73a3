#include "core/board_files.h"

#include <gtest/gtest.h>

namespace tav {
namespace {

// The one rule of which names are activity files, for the watch and the warnings.
TEST(BoardFiles, AnActivityFileIsTheStemAndDigitsInAnyLetterCase) {
  const struct {
    const char* name;
    bool activity_file;
  } cases[] = {
      {"USERDOES.1", true},   {"userdoes.12", true},   {"UserDoes.65535", true},
      {"USERDOES.", false},   {"USERDOES.OLD", false}, {"USERDOES.1~", false},
      {"XUSERDOES.1", false}, {"USERDOES.-1", false},  {"ONLINE.PRO", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(names_activity_file(c.name), c.activity_file) << c.name;
  }
  Text<64> path;
  EXPECT_TRUE(activity_file_path(path.sink(), "/bbs/", 7));
  EXPECT_EQ(path.view(), "/bbs/USERDOES.7");
  EXPECT_TRUE(names_activity_file(path.view().substr(5)));
}

}  // namespace
}  // namespace tav

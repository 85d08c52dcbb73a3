/*
 * Checks padding and cutting against a shared table, then how given lengths are limited and
 * measured.
 */
#include "monitor/field_length.h"

#include <gtest/gtest.h>

#include "tests/support/case_table.h"

namespace tav {
namespace {

TEST(FitToLengthTest, FitsAsTheSharedTableSays) {
  const auto cases = case_table("fit_cases.txt");
  // Without this an empty table would pass, as the loop would compare nothing.
  ASSERT_FALSE(cases.empty()) << "no table of fit cases";
  for (const auto& c : cases) {
    // A row holds the text, the length and the expected field.
    ASSERT_EQ(c.size(), 3u);
    FieldText text(c[0]);
    fit_to_length(text, std::stoi(c[1]));
    EXPECT_EQ(text.view(), c[2]) << c[0] << "|" << c[1];
  }
}

TEST(FieldLengthTest, ALengthLeftWholeTakesTheWholeText) {
  struct Case {
    std::int16_t given, usable;
    int width;  // with a whole text of 30
  };
  // 100 is the first length held to 99; -32768 and -1 both act as -1.
  for (const Case& c : {Case{-1, -1, 30}, Case{-32768, -1, 30}, Case{0, 0, 0}, Case{12, 12, 12},
                        Case{99, 99, 99}, Case{100, 99, 99}, Case{32767, 99, 99}}) {
    const std::int16_t usable = usable_field_length(c.given);
    EXPECT_EQ(usable, c.usable) << c.given;
    EXPECT_EQ(field_width(usable, 30), c.width) << c.given;
  }
}

}  // namespace
}  // namespace tav

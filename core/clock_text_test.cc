#include "core/clock_text.h"

#include <gtest/gtest.h>

#include <sstream>

#include "tests/support/case_table.h"

namespace tav {
namespace {

TEST(ClockTextTest, ShowsEachTimeOfDayAsTheSharedTableSays) {
  const auto cases = case_table("clock_cases.txt");
  ASSERT_FALSE(cases.empty()) << "no table of clock cases";
  for (const auto& c : cases) {
    ASSERT_EQ(c.size(), 2u);
    LocalTime time;
    std::istringstream(c[0]) >> time.hours >> time.minutes >> time.seconds;
    EXPECT_EQ(clock_text(time).view(), c[1]) << c[0];
  }
}

}  // namespace
}  // namespace tav

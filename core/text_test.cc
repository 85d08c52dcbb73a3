// Bounded texts: a text given a part of itself, as when a reader's line is shortened
// in place, keeps exactly that part.
#include "core/text.h"

#include <gtest/gtest.h>

#include <string>

namespace tav {
namespace {

struct OwnPartCase {
  const char* name;
  std::size_t offset;
  std::size_t length;
  const char* expected;
};

constexpr OwnPartCase kOwnParts[] = {
    {"whole", 0, 9, "activity\n"}, {"prefix", 0, 8, "activity"}, {"suffix", 4, 5, "vity\n"},
    {"middle", 1, 3, "cti"},       {"empty", 3, 0, ""},
};

class TextOwnPart : public ::testing::TestWithParam<OwnPartCase> {};

TEST_P(TextOwnPart, AssignKeepsThatPartAndItsTerminator) {
  const OwnPartCase& c = GetParam();
  Text<16> text("activity\n");
  text.assign(text.view().substr(c.offset, c.length));
  EXPECT_EQ(std::string(text.view()), c.expected);
  EXPECT_EQ(std::string(text.c_str()), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Parts, TextOwnPart, ::testing::ValuesIn(kOwnParts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Text, AssignedToItselfStaysTheSame) {
  Text<8> text("node 3");
  Text<8>& same = text;
  text = same;
  EXPECT_EQ(std::string(text.c_str()), "node 3");
}

TEST(Text, AssignCutsAtTheRoom) {
  Text<5> text("x");
  text.assign("No User OnLine");
  EXPECT_EQ(std::string(text.c_str()), "No U");
}

}  // namespace
}  // namespace tav

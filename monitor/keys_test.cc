#include "monitor/keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/test_host.h"

namespace tav {
namespace {

struct ScriptedInput {
  std::uint32_t at_ms;
  std::string remote;       // bytes from the terminal
  std::uint16_t local = 0;  // a local key offered to the hook, when not 0
};

struct KeyCase {
  const char* what;
  std::vector<ScriptedInput> input;
  std::vector<int> reads;  // what consecutive read_key calls give
  // Grows by 50 ms for each poll after Esc that finds nothing: a bracket sent at 120 ms is missed
  // at 0, 50 and 100 and found at 150. Esc alone uses up all ten tries, 500 ms.
  std::uint32_t elapsed_ms;
};

class KeyCases : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyCases, DecodesTheInput) {
  const KeyCase& c = GetParam();
  TestHost host;
  KeyReader keys(host);
  keys.install_key_hook();
  for (const ScriptedInput& input : c.input) {
    host.keys_at(input.at_ms, input.remote);
    if (input.local != 0) {
      host.local_key_at(input.at_ms, input.local);
    }
  }
  std::vector<int> reads;
  // Reads as often as the case lists results, so a closing kNoKey shows that no further key was
  // waiting.
  for (std::size_t i = 0; i < c.reads.size(); ++i) {
    reads.push_back(keys.read_key());
  }
  EXPECT_EQ(reads, c.reads);
  EXPECT_EQ(host.now_ms(), c.elapsed_ms);
  EXPECT_FALSE(host.ran_out());
}

INSTANTIATE_TEST_SUITE_P(
    Input, KeyCases,
    ::testing::Values(
        KeyCase{"nothing", {}, {kNoKey}, 0},
        KeyCase{"plain characters", {{0, "2\r"}}, {'2', kKeyEnter, kNoKey}, 0},
        KeyCase{"esc alone", {{0, "\x1b"}}, {kKeyEsc, kNoKey}, 500},
        KeyCase{"esc then x", {{0, "\x1bx"}}, {kKeyEsc, 'x', kNoKey}, 0},
        KeyCase{"esc esc", {{0, "\x1b\x1b"}}, {kKeyEsc, kKeyEsc}, 0},
        KeyCase{"up", {{0, "\x1b[A"}}, {kKeyUp, kNoKey}, 0},
        KeyCase{"down", {{0, "\x1b[B"}}, {kKeyDown}, 0},
        KeyCase{"right", {{0, "\x1b[C"}}, {kKeyRight}, 0},
        KeyCase{"left", {{0, "\x1b[D"}}, {kKeyLeft}, 0},
        KeyCase{"up with a 1", {{0, "\x1b[1A"}}, {kKeyUp, kNoKey}, 0},
        KeyCase{"letter after the 1 is waited for", {{0, "\x1b[1"}, {30, "B"}}, {kKeyDown}, 50},
        // A sequence cut off by the line is given up after the bound of a lone Esc.
        KeyCase{"cut off after the 1", {{0, "\x1b[1"}}, {kNoKey, kNoKey}, 500},
        KeyCase{"cut off after the bracket", {{0, "\x1b["}}, {kNoKey, kNoKey}, 500},
        KeyCase{"unknown sequence dropped", {{0, "\x1b[Z"}}, {kNoKey, kNoKey}, 0},
        KeyCase{"bracket after 120 ms", {{0, "\x1b"}, {120, "[A"}}, {kKeyUp}, 150},
        KeyCase{"character after 600 ms", {{0, "\x1b"}, {600, "x"}}, {kKeyEsc, kNoKey}, 500},
        KeyCase{"local cursor down", {{0, "", kKeyDown}}, {kKeyDown, kNoKey}, 0},
        KeyCase{
            "newer local key replaces", {{0, "", kKeyDown}, {0, "", kKeyUp}}, {kKeyUp, kNoKey}, 0},
        KeyCase{"local left and right", {{0, "", kKeyLeft}}, {kKeyLeft}, 0},
        KeyCase{"local non-cursor key left to the host", {{0, "", 'q'}}, {'q', kNoKey}, 0},
        KeyCase{"local key while a sequence is read",
                {{0, "\x1b"}, {20, "", kKeyDown}, {40, "[A"}},
                {kKeyUp, kKeyDown, kNoKey},
                50},
        KeyCase{"local key while the character after esc is waited for",
                {{0, "\x1b"}, {20, "", kKeyDown}, {40, "x"}},
                {kKeyEsc, 'x', kKeyDown, kNoKey},
                50}),
    [](const auto& info) {
      std::string name = info.param.what;
      for (char& ch : name) {
        if (!isalnum(static_cast<unsigned char>(ch))) {
          ch = '_';
        }
      }
      return name;
    });

TEST(KeyHook, TakesOnlyCursorKeys) {
  TestHost host;
  KeyReader keys(host);
  for (std::uint16_t code : {kKeyUp, kKeyDown, kKeyLeft, kKeyRight}) {
    EXPECT_EQ(keys.handle_key(code), 1) << code;
  }
  // 0x4700 has the form of an extended key, with a zero character byte, but its scan code is no
  // cursor key's.
  for (std::uint16_t code : {0x3B00, 0x001B, 0x0032, 0x4700}) {
    EXPECT_EQ(keys.handle_key(code), 0) << code;
  }
}

TEST(KeyHook, InstalledAndRemoved) {
  TestHost host;
  KeyReader keys(host);
  keys.install_key_hook();
  EXPECT_EQ(host.local_key_handler(), &keys);
  keys.remove_key_hook();
  EXPECT_EQ(host.local_key_handler(), nullptr);
}

}  // namespace
}  // namespace tav

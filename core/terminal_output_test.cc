/*
 * Feeds the terminal encoder short runs of screen operations and compares the bytes it sends with
 * a literal. A case brings the style, a function that makes the calls, and the expected bytes; the
 * one test body builds a new encoder over a string for it, so no state passes from case to case.
 * Much of what is checked is what must not be sent: repeated moves and colours, glyphs outside the
 * screen, and control bytes found in data. An expected string therefore has to be worked out from
 * the encoder's remembered state, not from the calls alone.
 */
#include "core/terminal_output.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace tav {
namespace {

// Joins all writes, so a case fixes the bytes and their order but not how they are split into
// writes.
struct StringWriter : ByteWriter {
  std::string bytes;
  void write(std::string_view more) override { bytes.append(more); }
};

// The description goes into the trace of a failure, since the test's own name is only an index.
struct Case {
  const char* what;
  TerminalStyle style;
  std::function<void(TerminalOutput&)> calls;
  std::string expected;
};

// No size is given, so nothing is cut and text runs on at any column.
constexpr TerminalStyle kUtf8{};
// The values after the charset are colour, controls and columns; rows is left out and stays 0,
// unknown.
constexpr TerminalStyle kCp437{Charset::cp437, true, TextControls::as_glyphs, 0};
constexpr TerminalStyle kAscii{Charset::ascii, true, TextControls::as_glyphs, 0};
constexpr TerminalStyle kNoColour{Charset::utf8, false, TextControls::as_glyphs, 0};
constexpr TerminalStyle kMessages{Charset::utf8, true, TextControls::for_layout, 0};
// Only the width is known: text is cut after column 10, but no row counts as below the screen.
constexpr TerminalStyle kWidth10{Charset::utf8, true, TextControls::as_glyphs, 10};
constexpr TerminalStyle kScreen10x3{Charset::utf8, true, TextControls::as_glyphs, 10, 3};

class TerminalOutputTest : public testing::TestWithParam<Case> {};

TEST_P(TerminalOutputTest, SendsTheseBytes) {
  SCOPED_TRACE(GetParam().what);
  StringWriter writer;
  // A new encoder knows neither place nor colour (0 and -1), so the first move and the first
  // colour asked for are sent in full.
  TerminalOutput output(GetParam().style, writer);
  GetParam().calls(output);
  EXPECT_EQ(writer.bytes, GetParam().expected);
}

// GoogleTest takes only letters, digits and underscores in these names, so the last argument
// numbers the cases instead of using their descriptions.
INSTANTIATE_TEST_SUITE_P(
    Encoder, TerminalOutputTest,
    testing::Values(Case{"position and colour before the first text", kUtf8,
                         [](TerminalOutput& t) {
                           // The arguments are column, then row, while the sequence has the row
                           // first: 3;5.
                           t.move_to(5, 3);
                           // 0x1E is background 1 and foreground 14, which is bright plus 6. From
                           // an unknown colour everything is sent: 0 resets, 1 is bright, PC 6
                           // becomes 33 and PC 1 becomes 44.
                           t.set_attribute(0x1E);  // yellow on blue
                           t.text("Hi");
                         },
                         "\x1b[3;5H\x1b[0;1;33;44mHi"},
                    Case{"PC colour order: red is 4 on the PC, 1 in ANSI", kUtf8,
                         [](TerminalOutput& t) {
                           t.set_attribute(0x04);
                           t.text("r");
                           // Only the foreground differs from 0x04, so neither a reset nor the
                           // background is sent: PC 1 gives 34.
                           t.set_attribute(0x01);
                           t.text("b");
                           t.set_attribute(0x06);
                           t.text("y");
                         },
                         "\x1b[0;31;40mr\x1b[34mb\x1b[33my"},
                    Case{"blink, and only the changed part afterwards", kUtf8,
                         [](TerminalOutput& t) {
                           // Bit 7 is blink, so 5 follows the reset; foreground 7 and background 0
                           // give 37 and 40.
                           t.set_attribute(0x87);
                           t.text("a");
                           // Blink and foreground stay and the background goes from 0 to 7, so 47
                           // goes out alone.
                           t.set_attribute(0xF7);
                           t.text("b");
                           // Adding bright needs no reset: 1 is enough.
                           t.set_attribute(0xFF);
                           t.text("c");
                         },
                         "\x1b[0;5;37;40ma\x1b[47mb\x1b[1mc"},
                    Case{"bright or blink switched off needs a reset", kUtf8,
                         [](TerminalOutput& t) {
                           t.set_attribute(0x8F);
                           t.text("a");
                           // Blink goes off here. The reset that does it drops bright and the
                           // colours as well, so 1, 37 and 40 are sent again although they did not
                           // change.
                           t.set_attribute(0x0F);
                           t.text("b");
                           t.set_attribute(0x07);
                           t.text("c");
                         },
                         "\x1b[0;1;5;37;40ma\x1b[0;1;37;40mb\x1b[0;37;40mc"},
                    Case{"unchanged position and colour are not sent again", kUtf8,
                         [](TerminalOutput& t) {
                           t.move_to(1, 1);
                           t.set_attribute(0x07);
                           t.text("ab");
                           t.move_to(3, 1);  // where the cursor already is
                           t.set_attribute(0x07);
                           t.text("c");
                         },
                         "\x1b[1;1H\x1b[0;37;40mabc"},
                    Case{"a move or colour without text sends nothing; the last one counts", kUtf8,
                         [](TerminalOutput& t) {
                           t.move_to(1, 1);
                           t.set_attribute(0x01);
                           t.move_to(7, 2);
                           t.set_attribute(0x02);
                           // Empty text returns before anything is sent and uses up neither the
                           // move nor the colour, so "x" still gets both.
                           t.text("");
                           t.text("x");
                         },
                         "\x1b[2;7H\x1b[0;32;40mx"},
                    Case{"coordinates below 1 count as 1", kUtf8,
                         [](TerminalOutput& t) {
                           t.move_to(0, -4);
                           t.text("x");
                         },
                         "\x1b[1;1Hx"},
                    Case{"forgotten state is sent again", kUtf8,
                         [](TerminalOutput& t) {
                           t.move_to(2, 2);
                           t.set_attribute(0x07);
                           t.text("x");
                           t.forget_state();
                           // After "x" the cursor really is at column 3 of row 2; without
                           // forget_state neither this move nor the same colour would be sent.
                           t.move_to(3, 2);
                           t.set_attribute(0x07);
                           t.text("y");
                         },
                         "\x1b[2;2H\x1b[0;37;40mx\x1b[2;3H\x1b[0;37;40my"},
                    Case{"text is cut at the right edge, so it never wraps", kWidth10,
                         [](TerminalOutput& t) {
                           t.move_to(9, 1);
                           // "a" and "b" fill columns 9 and 10. The remembered column is then 11,
                           // past the width of 10, so "c" and "d" are dropped.
                           t.text("abcd");
                           // A place outside the screen is remembered but not sent, so "e" is
                           // dropped as well.
                           t.move_to(11, 1);
                           t.text("e");
                         },
                         "\x1b[1;9Hab"},
                    Case{"after the edge the next move is sent", kWidth10,
                         [](TerminalOutput& t) {
                           t.move_to(9, 1);
                           t.text("abc");
                           t.move_to(11, 1);
                           t.text("d");
                           // The remembered column is 11, while a real cursor would be held at the
                           // edge; the move back inside has to go out before "e" can be shown.
                           t.move_to(10, 1);
                           t.text("e");
                         },
                         "\x1b[1;9Hab\x1b[1;10He"},
                    Case{"nothing below the last row, so the screen never scrolls", kScreen10x3,
                         [](TerminalOutput& t) {
                           // Row 4 of 3: the move sends nothing, and the whole word is dropped.
                           t.move_to(1, 4);
                           t.text("hidden");
                           t.move_to(8, 3);
                           // "las" fills columns 8 to 10; one more glyph would wrap on the last
                           // row and scroll the screen.
                           t.text("last row");
                         },
                         "\x1b[3;8Hlas"},
                    Case{"nothing drawn, nowhere to leave to", kScreen10x3,
                         [](TerminalOutput& t) {
                           // A glyph at an unknown place does not count for the lowest row, which
                           // stays 0, so leave_below_text does nothing.
                           t.text("x");  // at no known place
                           t.leave_below_text();
                         },
                         "x"},
                    Case{"the end: under the lowest text, at most the last row", kScreen10x3,
                         [](TerminalOutput& t) {
                           t.move_to(1, 1);
                           t.text("x");
                           t.move_to(4, 2);
                           t.text("y");
                           // Drawing further up again leaves the lowest row at 2.
                           t.move_to(1, 1);
                           t.text("z");
                           // Text that is not drawn does not count either, so the first
                           // leave_below_text goes to row 3.
                           t.move_to(1, 5);
                           t.text("below the screen: not drawn");
                           t.leave_below_text();
                           // leave_below_text has just put the cursor here, so no sequence comes
                           // before "w".
                           t.move_to(1, 3);
                           t.text("w");
                           // Row 3 is the last one and now has text, so the cursor goes from
                           // column 2 back to the start of row 3 itself.
                           t.leave_below_text();
                         },
                         "\x1b[1;1Hx\x1b[2;4Hy\x1b[1;1Hz\x1b[3;1Hw\x1b[3;1H"},
                    Case{"a parked cursor waits at the top left", kScreen10x3,
                         [](TerminalOutput& t) {
                           t.move_to(4, 3);
                           t.text("ab");
                           // Keeps column 6 of row 3, where "ab" ended, as the place for the next
                           // text, then sends the cursor home.
                           t.park_cursor();
                           t.park_cursor();  // already there
                           t.text("c");      // goes on where "ab" ended
                           t.move_to(1, 1);
                           t.text("d");
                           t.park_cursor();
                           // A move made after parking replaces the place that was kept, here
                           // column 2.
                           t.move_to(5, 1);
                           t.text("e");
                         },
                         "\x1b[3;4Hab\x1b[H\x1b[3;6Hc\x1b[1;1Hd\x1b[H\x1b[1;5He"},
                    Case{"a cleared screen: colours reset, then all sent anew", kUtf8,
                         [](TerminalOutput& t) {
                           t.move_to(1, 1);
                           t.set_attribute(0x1E);
                           t.text("x");
                           // The reset goes out before the erase. Afterwards the place is known to
                           // be 1, 1 but the colour is unknown, so "y" gets a short move and the
                           // full colour.
                           t.clear_screen();
                           t.move_to(2, 1);
                           t.set_attribute(0x1E);
                           t.text("y");
                         },
                         "\x1b[1;1H\x1b[0;1;33;44mx\x1b[0m\x1b[H\x1b[2J\x1b[1;2H\x1b[0;1;33;44my"},
                    Case{"no colour: no SGR at all", kNoColour,
                         [](TerminalOutput& t) {
                           t.move_to(1, 2);
                           // Ignored in this style, so no colour is ever sent and reset_attributes
                           // has nothing to undo.
                           t.set_attribute(0x9F);
                           t.text("x");
                           t.reset_attributes();
                         },
                         "\x1b[2;1Hx"},
                    Case{"reset at the end only after a colour was sent", kUtf8,
                         [](TerminalOutput& t) {
                           t.text("x");
                           // Sends nothing, as "x" was shown without any colour having been asked
                           // for.
                           t.reset_attributes();
                           t.set_attribute(0x07);
                           t.text("y");
                           t.reset_attributes();
                         },
                         "x\x1b[0;37;40my\x1b[0m"},
                    Case{
                        "utf8: CP437 letters and every control byte as glyphs", kUtf8,
                        [](TerminalOutput& t) { t.text("Aktivit\x84t \x1b[2J\x07\x01\x7f\r\n\t"); },
                        "Aktivit\xC3\xA4t \xE2\x86\x90[2J\xE2\x80\xA2\xE2\x98\xBA\xE2\x8C\x82"
                        "\xE2\x99\xAA\xE2\x97\x99\xE2\x97\x8B"},
                    Case{"cp437: bytes as they are, controls replaced", kCp437,
                         [](TerminalOutput& t) { t.text("Aktivit\x84t \x1b[2J\x07\x7f\x9b\xff"); },
                         "Aktivit\x84t ?[2J??\x9b\xff"},
                    Case{"ascii: one ASCII character a byte, nothing above 127, no control", kAscii,
                         [](TerminalOutput& t) {
                           // The literal is split because a hex escape takes in every hex digit
                           // that follows: joined, the 2 would become part of the escape for 0x9B.
                           // That byte comes out as "c" and 0x9D as "?", so neither reaches a
                           // terminal that would act on it.
                           t.text(
                               "Aktivit\x84t \x9b"
                               "2J\x9d"
                               "0;x\x07\x1b\x7f\xc9\xcd\xbb\xe1\xfa");
                         },
                         "Aktivitat c2J?0;x???+=+s."},
                    Case{"messages: line controls act, escape still shown as a glyph", kMessages,
                         [](TerminalOutput& t) { t.text("\xFEhler\x07[ENTER]\t\n\x1b"); },
                         "\xE2\x96\xA0hler\x07[ENTER]\t\n\xE2\x86\x90"},
                    Case{"messages: after a line end the position is sent again", kMessages,
                         [](TerminalOutput& t) {
                           t.move_to(1, 1);
                           t.text("a\n");
                           // The newline has set the remembered column and row to 0, so this move
                           // is sent whatever it asks for.
                           t.move_to(3, 1);
                           t.text("b");
                         },
                         "\x1b[1;1Ha\n\x1b[1;3Hb"}),
    [](const testing::TestParamInfo<Case>& info) { return "case" + std::to_string(info.index); });

}  // namespace
}  // namespace tav

#include "core/terminal_output.h"

#include "core/cp437.h"
#include "core/cp437_ascii.h"
#include "core/format.h"
#include "core/pc_attribute.h"
#include "core/text.h"

namespace tav {
namespace {

/// The largest row or column sent; keeps every sequence short.
constexpr int kMaxCoordinate = 9999;

/// ANSI's colour number for a PC colour: the PC has blue in bit 0 and red in bit 2,
/// ANSI the other way round.
constexpr int ansi_colour(int pc_colour) {
  constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kAnsi[pc_colour & 7];
}

int clamp_coordinate(int value) {
  return value < 1 ? 1 : (value > kMaxCoordinate ? kMaxCoordinate : value);
}

}  // namespace

void TerminalOutput::move_to(int column, int row) {
  wanted_column_ = clamp_coordinate(column);
  wanted_row_ = clamp_coordinate(row);
}

void TerminalOutput::set_attribute(std::uint8_t attribute) {
  if (style_.colour) {
    wanted_attribute_ = attribute;
  }
}

void TerminalOutput::text(std::string_view cp437) {
  if (cp437.empty()) {
    return;
  }
  send_position();
  send_attribute();
  for (char c : cp437) {
    send_byte(static_cast<unsigned char>(c));
  }
}

void TerminalOutput::forget_state() {
  column_ = 0;
  row_ = 0;
  attribute_ = -1;
}

void TerminalOutput::reset_attributes() {
  if (sent_colour_) {
    out_.write("\x1b[0m");
    attribute_ = -1;
  }
}

void TerminalOutput::leave_below_text() {
  const int row = row_below_text();
  if (row > 0) {
    move_to(1, row);
    send_position();
  }
}

void TerminalOutput::park_cursor() {
  // From an unknown place there would be no way back for text without a move.
  if (column_ == 0 || (column_ == 1 && row_ == 1)) {
    return;
  }
  if (wanted_row_ == 0) {
    // Text without a move of its own goes on where the last one ended.
    wanted_column_ = column_;
    wanted_row_ = row_;
  }
  out_.write("\x1b[H");
  column_ = 1;
  row_ = 1;
}

int TerminalOutput::row_below_text() const {
  if (lowest_row_ == 0) {
    return 0;
  }
  return style_.rows > 0 && lowest_row_ >= style_.rows ? style_.rows : lowest_row_ + 1;
}

void TerminalOutput::clear_screen() {
  reset_attributes();
  out_.write("\x1b[H\x1b[2J");
  forget_state();
  lowest_row_ = 0;
  column_ = 1;
  row_ = 1;
}

void TerminalOutput::send_position() {
  if (wanted_row_ == 0) {
    return;  // no move asked for: text goes where the cursor is
  }
  const bool outside = (style_.columns > 0 && wanted_column_ > style_.columns) ||
                       (style_.rows > 0 && wanted_row_ > style_.rows);
  if (outside) {
    // Nothing is shown there; the terminal's cursor stays where it is.
    column_ = wanted_column_;
    row_ = wanted_row_;
  } else if (wanted_column_ != column_ || wanted_row_ != row_ || off_screen()) {
    // Past the right edge the terminal's cursor stays on the last column, so a move
    // from there is sent whatever the remembered column says.
    Text<16> sequence;
    format_text(sequence.sink(), "\x1b[%d;%dH", wanted_row_, wanted_column_);
    out_.write(sequence.view());
    column_ = wanted_column_;
    row_ = wanted_row_;
  }
  wanted_column_ = 0;
  wanted_row_ = 0;
}

void TerminalOutput::send_attribute() {
  if (wanted_attribute_ < 0 || wanted_attribute_ == attribute_) {
    return;
  }
  const int wanted = wanted_attribute_;
  Text<32> sequence;
  TextSink out = sequence.sink();
  out.append("\x1b[");
  // Bright and blink can only be switched off by a reset, which also drops the
  // colours; from an unknown state a reset is the only sure start.
  const bool reset = attribute_ < 0 ||
                     ((attribute_ & kAttributeBright) && !(wanted & kAttributeBright)) ||
                     ((attribute_ & kAttributeBlink) && !(wanted & kAttributeBlink));
  const int before = reset ? 0 : attribute_;
  const char* separator = "";
  if (reset) {
    out.append("0");
    separator = ";";
  }
  if ((wanted & kAttributeBright) && !(before & kAttributeBright)) {
    append_formatted(out, "%s1", separator);
    separator = ";";
  }
  if ((wanted & kAttributeBlink) && !(before & kAttributeBlink)) {
    append_formatted(out, "%s5", separator);
    separator = ";";
  }
  if (reset || (wanted & 7) != (before & 7)) {
    append_formatted(out, "%s3%d", separator, ansi_colour(wanted));
    separator = ";";
  }
  if (reset || background_of(wanted) != background_of(before)) {
    append_formatted(out, "%s4%d", separator, ansi_colour(background_of(wanted)));
  }
  out.append("m");
  out_.write(sequence.view());
  attribute_ = wanted;
  sent_colour_ = true;
}

void TerminalOutput::send_byte(unsigned char byte) {
  if (style_.controls == TextControls::for_layout && is_layout_control(byte)) {
    const char control = static_cast<char>(byte);
    out_.write(std::string_view(&control, 1));
    if (byte != '\a') {
      column_ = 0;  // where a tab or line end leaves the cursor is the terminal's business
      row_ = 0;
    }
    return;
  }
  if (off_screen()) {
    return;
  }
  char glyph[3];
  std::size_t length = 1;
  if (kOtherCharsets && style_.charset == Charset::utf8) {
    length = cp437_to_utf8(byte, glyph);
  } else if (kOtherCharsets && style_.charset == Charset::ascii) {
    glyph[0] = cp437_to_ascii(byte);
  } else if (byte == 0) {
    glyph[0] = ' ';
  } else {
    glyph[0] = is_control_byte(byte) ? kControlStandIn : static_cast<char>(byte);
  }
  out_.write(std::string_view(glyph, length));
  if (column_ > 0) {
    ++column_;
    lowest_row_ = row_ > lowest_row_ ? row_ : lowest_row_;
  }
}

bool TerminalOutput::off_screen() const {
  return column_ > 0 && ((style_.columns > 0 && column_ > style_.columns) ||
                         (style_.rows > 0 && row_ > style_.rows));
}

}  // namespace tav

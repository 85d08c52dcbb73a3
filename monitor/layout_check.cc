// The settings check's screen step: where the clock and each display line's fields
// land on a screen of the given size, in which colours, and whether a shorter text
// can leave the tail of a longer one behind.
#include <algorithm>

#include "core/format.h"
#include "core/pc_attribute.h"
#include "monitor/check_steps.h"

namespace tav {
namespace {

/// One field the monitor draws: the clock, or a display line's node number, name or
/// activity.
struct Field {
  const char* name;         ///< "the clock", "the name" ...
  int line;                 ///< its display line; 0 for the clock
  const SettingKey* x_key;  ///< the key of its column
  const SettingKey* y_key;  ///< the key of its row
  const SettingKey* colour_key;
  const SettingKey* length_key;  ///< the key of its length; null when it has none
  int column;
  int row;
  int width;         ///< the most characters it may show
  bool width_fixed;  ///< its length is set (or it has a fixed one)
  std::uint8_t colour;

  /// The first and last column it covers, as the terminal clamps a column below 1.
  int first() const { return std::max(column, 1); }
  int last() const { return first() + width - 1; }
};

constexpr int kClockWidth = 8;  // HH:MM:SS
/// The widest name the on-line list holds.
constexpr int kWidestName = int(NodeName::capacity);
constexpr int kWidestActivity = int(NodeActivity::capacity);

constexpr const char* kColourNames[] = {"black", "blue",    "green", "cyan",
                                        "red",   "magenta", "brown", "grey"};

int digits_of(std::int32_t number) {
  int digits = 1;
  for (; number >= 10; number /= 10) {
    ++digits;
  }
  return digits;
}

/// The highest display line the settings file gives a key for; 0 when none.
int highest_laid_out_line(const KeyLines& lines) {
  int highest = 0;
  for (const SettingKey* key : kSettingKeys) {
    if (key->numbering != KeyNumbering::display_line) {
      continue;
    }
    for (int n = highest + 1; n <= kMaxDisplayLines; ++n) {
      if (lines.line_of(*key, n) != 0) {
        highest = n;
      }
    }
  }
  return highest;
}

/// The display lines the check judges: VISIBLE's, or, when VISIBLE gives none, the
/// lines the file lays out, so that their keys are judged whatever VISIBLE says.
int judged_lines(const CheckContext& context) {
  const std::int32_t visible = context.input.settings.VISIBLE;
  if (visible >= 1) {
    return int(std::min<std::int32_t>(visible, kMaxDisplayLines));
  }
  return highest_laid_out_line(context.key_lines);
}

class LayoutCheck {
 public:
  explicit LayoutCheck(CheckContext& context)
      : context_(context), settings_(context.input.settings), screen_(context.input.screen) {
    const MonitorSettings& s = settings_;
    add({"the clock", 0, &kTimeXKey, &kTimeYKey, &kTimeColorKey, nullptr, s.TIMEX, s.TIMEY,
         kClockWidth, true, s.TIMECOLOR});
    const std::int32_t highest_node = std::max(s.LINES, s.VISIBLE);
    lines_ = judged_lines(context);
    for (int n = 1; n <= lines_; ++n) {
      has_rows_[n] = has_row_keys(n);
      const LineLayout& l = s.layout[n - 1];
      add({"the node number", n, &kNodeXKey, &kNodeYKey, &kNodeColorKey, nullptr, l.NODEX, l.NODEY,
           std::max(2, digits_of(highest_node)), true, l.NODECOLOR});
      add({"the name", n, &kNameXKey, &kNameYKey, &kNameColorKey, &kNameLengthKey, l.NAMEX, l.NAMEY,
           field_width(l.NAMELENGTH, kWidestName), fits_to_length(l.NAMELENGTH), l.NAMECOLOR});
      add({"the activity", n, &kActiXKey, &kActiYKey, &kActiColorKey, &kActiLengthKey, l.ACTIX,
           l.ACTIY, field_width(l.ACTILENGTH, kWidestActivity), fits_to_length(l.ACTILENGTH),
           l.ACTICOLOR});
    }
  }

  void run() {
    for (int i = 0; i < count_; ++i) {
      check_colour(fields_[i]);
      check_place(fields_[i]);
    }
    check_lines_without_rows();
    check_lengths(kNameLengthKey, "name");
    check_lengths(kActiLengthKey, "activity");
    for (int i = 0; i < count_; ++i) {
      for (int j = i + 1; j < count_; ++j) {
        if (!said_by_rows_finding(fields_[i], fields_[j])) {
          check_overlap(fields_[i], fields_[j]);
        }
      }
    }
    report_run();
  }

 private:
  void add(const Field& field) { fields_[count_++] = field; }

  /// Appends "the name of line 3" or "the clock".
  static void append_field(TextSink out, const Field& field) {
    out.append(field.name);
    if (field.line != 0) {
      append_formatted(out, " of line %d", field.line);
    }
  }

  void check_colour(const Field& field) {
    const int foreground = foreground_of(field.colour);
    const int background = background_of(field.colour);
    if (foreground != background) {
      return;
    }
    Finding finding = context_.about(Severity::problem, *field.colour_key, field.line);
    format_text(finding.what.sink(), "colour %d is %s on %s", int(field.colour),
                kColourNames[foreground], kColourNames[background]);
    append_field(finding.instead.sink(), field);
    finding.instead.append(" cannot be seen");
    format_text(finding.mend.sink(),
                "give another foreground: colour = foreground 0-15 + 16 x background 0-7, "
                "e.g. %d for yellow on %s",
                14 + 16 * background, kColourNames[background]);
    context_.sink.add(finding);
  }

  void check_place(const Field& field) {
    const bool off_right = field.column > screen_.columns;
    const bool off_bottom = field.row > screen_.rows;
    if (off_right || off_bottom) {
      const SettingKey& key = off_right ? *field.x_key : *field.y_key;
      Finding finding = context_.about(Severity::problem, key, field.line);
      format_text(finding.what.sink(), "%s %d is beyond the screen's %d %s",
                  off_right ? "column" : "row", off_right ? field.column : field.row,
                  off_right ? screen_.columns : screen_.rows, off_right ? "columns" : "rows");
      append_field(finding.instead.sink(), field);
      finding.instead.append(" is not drawn");
      format_text(finding.mend.sink(), "give a %s from 1 to %d", off_right ? "column" : "row",
                  off_right ? screen_.columns : screen_.rows);
      context_.sink.add(finding);
      return;
    }
    if (field.column < 1 || field.row < 1) {
      const SettingKey& key = field.column < 1 ? *field.x_key : *field.y_key;
      Finding finding = context_.about(Severity::problem, key, field.line);
      format_text(finding.what.sink(), "%s %d is before the screen's first",
                  field.column < 1 ? "column" : "row", field.column < 1 ? field.column : field.row);
      append_field(finding.instead.sink(), field);
      append_formatted(finding.instead.sink(), " is drawn at %s 1",
                       field.column < 1 ? "column" : "row");
      finding.mend.assign("columns and rows count from 1");
      context_.sink.add(finding);
    }
    if (field.width_fixed && field.last() > screen_.columns && field.first() <= screen_.columns) {
      const SettingKey& key = field.length_key != nullptr ? *field.length_key : *field.x_key;
      Finding finding = context_.about(Severity::problem, key, field.line);
      append_field(finding.what.sink(), field);
      append_formatted(finding.what.sink(), " runs from column %d to %d, past the screen's %d",
                       field.first(), field.last(), screen_.columns);
      append_formatted(finding.instead.sink(), "it is cut after %d characters",
                       screen_.columns - field.first() + 1);
      if (field.length_key != nullptr) {
        format_text(finding.mend.sink(), "%s%d=%d ends it at the edge", field.length_key->word,
                    field.line, screen_.columns - field.first() + 1);
      } else {
        format_key_name(finding.mend.sink(), *field.x_key, field.line);
        append_formatted(finding.mend.sink(), "=%d ends it at the edge",
                         screen_.columns - field.width + 1);
      }
      context_.sink.add(finding);
    }
  }

  /// One finding for every display line whose `key` (a length) is not set.
  void check_lengths(const SettingKey& key, const char* text) {
    NumberRuns lines;
    int suggestion = 0;
    for (int i = 0; i < count_; ++i) {
      const Field& field = fields_[i];
      if (field.length_key != &key || field.width_fixed) {
        continue;
      }
      if (lines.first() == 0) {
        suggestion = room_after(field);
      }
      lines.add(field.line);
    }
    if (lines.first() == 0) {
      return;
    }
    const int first_line = lines.first();
    Finding finding = context_.about(Severity::problem, key, first_line);
    format_text(finding.what.sink(), "%s is not set for %s", key.word,
                lines.c_str("line", "lines"));
    format_text(finding.instead.sink(),
                "a shorter %s leaves the tail of a longer one on the screen", text);
    format_text(finding.mend.sink(),
                "set it for every line to the room up to the next field, e.g. %s%d=%d", key.word,
                first_line, suggestion);
    context_.sink.add(finding);
  }

  /// True when the file gives display line `n` a row: NODEY, NAMEY or ACTIY.
  bool has_row_keys(int n) const {
    const KeyLines& lines = context_.key_lines;
    return lines.line_of(kNodeYKey, n) != 0 || lines.line_of(kNameYKey, n) != 0 ||
           lines.line_of(kActiYKey, n) != 0;
  }

  static bool overlap(const Field& a, const Field& b) {
    return a.row == b.row && a.width != 0 && b.width != 0 && a.last() >= b.first() &&
           b.last() >= a.first();
  }

  /// True when `a` and `b`, fields of two display lines, meet because one of the
  /// lines has no row keys: the finding of check_lines_without_rows says it.
  bool said_by_rows_finding(const Field& a, const Field& b) const {
    return rows_finding_ && a.line != 0 && b.line != 0 && a.line != b.line &&
           (!has_rows_[a.line] || !has_rows_[b.line]);
  }

  /// Lines without row keys fall on the row of their number (line 9 on row 9); on a
  /// file that lays the other lines out elsewhere they meet those lines. One finding
  /// names the cause and the remedies, a row for each or a smaller VISIBLE, in place
  /// of the column advice each overlap would get.
  void check_lines_without_rows() {
    NumberRuns met;
    NumberRuns meeting;
    bool meets[kMaxDisplayLines + 1] = {};
    bool is_met[kMaxDisplayLines + 1] = {};
    int highest_used_row = 0;
    for (int i = 0; i < count_; ++i) {
      const Field& a = fields_[i];
      if (a.line == 0 || has_rows_[a.line]) {
        highest_used_row = std::max(highest_used_row, a.row);
        continue;
      }
      for (int j = 0; j < count_; ++j) {
        const Field& b = fields_[j];
        if (b.line != 0 && b.line != a.line && has_rows_[b.line] && overlap(a, b)) {
          meets[a.line] = true;
          is_met[b.line] = true;
        }
      }
    }
    NumberRuns without_rows;
    int last_with_rows = 0;
    for (int n = 1; n <= lines_; ++n) {
      if (!has_rows_[n]) {
        without_rows.add(n);
      } else {
        last_with_rows = n;
      }
      if (meets[n]) {
        meeting.add(n);
      }
      if (is_met[n]) {
        met.add(n);
      }
    }
    if (meeting.count() == 0) {
      return;
    }
    rows_finding_ = true;
    const int first = without_rows.first();
    Finding finding = context_.about(Severity::problem, kNodeYKey, first);
    const bool one = without_rows.count() == 1;
    format_text(
        finding.what.sink(), "%s %s no row keys (NODEY, NAMEY, ACTIY)%s",
        without_rows.c_str("line", "lines"), one ? "has" : "have",
        one ? ": it falls on the row of its number" : ": each falls on the row of its number");
    append_formatted(finding.what.sink(), ", where %s meet%s %s", meeting.c_str("line", "lines"),
                     meeting.count() == 1 ? "s" : "", met.c_str("line", "lines"));
    finding.instead.assign("each draws over the other: the screen shows parts of both");
    const int first_free_row = highest_used_row + 1;
    const int last_row = first_free_row + without_rows.count() - 1;
    if (last_row <= screen_.rows) {
      format_text(finding.mend.sink(),
                  "copy line %d's block for %s with rows of %s own: ", last_with_rows,
                  one ? "it" : "each", one ? "its" : "their");
      append_formatted(finding.mend.sink(), "NODEY%d=%d, NAMEY%d=%d, ACTIY%d=%d", first,
                       first_free_row, first, first_free_row, first, first_free_row);
      if (!one) {
        append_formatted(finding.mend.sink(), " and so on, line %d on row %d", without_rows.last(),
                         last_row);
      }
    }
    if (first > last_with_rows) {
      if (!finding.mend.empty()) {
        finding.mend.append("; or ");
      }
      append_formatted(finding.mend.sink(), "VISIBLE=%d, the lines the file lays out",
                       last_with_rows);
    }
    if (finding.mend.empty()) {
      finding.mend.assign("give each display line a row of its own");
    }
    context_.sink.add(finding);
  }

  /// The columns from `field` up to the next field on its row (one blank left), or to
  /// the screen's edge.
  int room_after(const Field& field) const {
    int end = screen_.columns + 1;
    for (int i = 0; i < count_; ++i) {
      const Field& other = fields_[i];
      if (&other != &field && other.row == field.row && other.first() > field.first()) {
        end = std::min(end, other.first() - 1);
      }
    }
    return std::max(end - field.first(), 0);
  }

  /// A row no field is drawn on, 0 when every row holds one.
  int free_row() const {
    for (int row = 1; row <= screen_.rows; ++row) {
      bool used = false;
      for (int i = 1; i < count_ && !used; ++i) {
        used = fields_[i].row == row;
      }
      if (!used) {
        return row;
      }
    }
    return 0;
  }

  /// Two fields of which `left` starts first (or at the same column).
  struct Overlap {
    const Field* left = nullptr;
    const Field* right = nullptr;
  };

  void check_overlap(const Field& a, const Field& b) {
    if (!overlap(a, b)) {
      return;
    }
    const Overlap overlap = a.first() <= b.first() ? Overlap{&a, &b} : Overlap{&b, &a};
    if (continues_run(overlap)) {
      run_last_line_ = overlap.left->line;
      return;
    }
    report_run();
    run_ = overlap;
    run_last_line_ = overlap.left->line;
  }

  /// True when `overlap` is the one of the run's last display line again on the next
  /// line: the same two fields of one line at the same columns. The default layout's
  /// name and activity overlap so on every line, and one finding says it for all.
  bool continues_run(const Overlap& overlap) const {
    const Field& left = *overlap.left;
    const Field& right = *overlap.right;
    return run_.left != nullptr && run_.left->line == run_.right->line && left.line == right.line &&
           left.line == run_last_line_ + 1 && left.x_key == run_.left->x_key &&
           right.x_key == run_.right->x_key && left.first() == run_.left->first() &&
           left.last() == run_.left->last() && right.first() == run_.right->first();
  }

  /// The finding for the run of overlaps begun, if any.
  void report_run() {
    if (run_.left == nullptr) {
      return;
    }
    const Field& left = *run_.left;
    const Field& right = *run_.right;
    const bool many = run_last_line_ != left.line;
    const Field& moved = right.line == 0 ? right : (left.line == 0 ? left : right);
    Finding finding = context_.about(Severity::problem, *moved.x_key, moved.line);
    if (many) {
      format_text(finding.what.sink(),
                  "on lines %d-%d, %s (columns %d-%d) overlaps %s (from column %d)", left.line,
                  run_last_line_, left.name, left.first(), left.last(), right.name, right.first());
    } else {
      append_field(finding.what.sink(), left);
      append_formatted(finding.what.sink(), " (row %d, columns %d-%d) overlaps ", left.row,
                       left.first(), left.last());
      append_field(finding.what.sink(), right);
      append_formatted(finding.what.sink(), " (from column %d)", right.first());
    }
    finding.instead.assign("each draws over the other: the screen shows parts of both");
    const char* each = many ? ", on each of these lines," : "";
    if (left.line == 0 || right.line == 0) {
      const int row = free_row();
      if (row != 0) {
        format_text(finding.mend.sink(), "put the clock on a row of its own: TIMEY=%d, TIMEX=%d",
                    row, screen_.columns - kClockWidth + 1);
      } else {
        finding.mend.assign("put the clock where no field is");
      }
    } else if (left.length_key != nullptr && right.first() > left.first() + 1) {
      format_text(finding.mend.sink(), "%s%d=%d%s ends %s one column before it",
                  left.length_key->word, left.line, right.first() - left.first() - 1, each,
                  left.name);
    } else {
      format_text(finding.mend.sink(), "%s%d=%d%s moves it past %s", right.x_key->word, right.line,
                  left.last() + 2, each, left.name);
    }
    context_.sink.add(finding);
    run_ = {};
  }

  CheckContext& context_;
  const MonitorSettings& settings_;
  ScreenSize screen_;
  Field fields_[1 + 3 * kMaxDisplayLines] = {};
  int count_ = 0;
  int lines_ = 0;                             ///< the display lines judged
  bool has_rows_[kMaxDisplayLines + 1] = {};  ///< has_rows_[n]: line n has a row key
  bool rows_finding_ = false;                 ///< lines without rows were reported
  Overlap run_;                               ///< the first overlap of a run not reported yet
  int run_last_line_ = 0;                     ///< the display line of the run's last overlap
};

}  // namespace

void check_layout(CheckContext& context) {
  LayoutCheck(context).run();
}

}  // namespace tav

// The page of the board: the monitor's screen as a grid of character cells, each
// field at its column and row in its PC colour, and a plain table of every node for
// screen readers. The page itself is static HTML that shows the board at its last
// refresh; web/page.js keeps it live from the event stream. Positions and the grid's
// size come from the layout, in a style sheet of their own (no inline style or script:
// the page's Content-Security-Policy forbids both).
#pragma once

#include <string>

#include "web/board_tracker.h"

namespace tav::web {

/// The grid's size in cells: 80x25, or more where the layout places a field (or a
/// fixed-length field's end) beyond that.
struct GridSize {
  int columns = 80;
  int rows = 25;
};
GridSize grid_size(const MonitorSettings& settings);

/// The display lines the grid shows: those whose node is in the board's range. Display
/// line n shows node n.
int grid_lines(const MonitorSettings& settings);

/// The page's HTML for the board at its last refresh.
std::string page_html(const BoardTracker& board, std::size_t room = 0);

/// The style sheet that places the fields: the grid size and each field's cell.
std::string layout_css(const MonitorSettings& settings);

}  // namespace tav::web

// Stand-in for the line-printer graph routine PRFPLT until the print-out family is built: one
// line of the running graph, drawn as the family draws it.
#include "window/console/line_printer_graph.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "control/env/file_references.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "util/messages/messages.hpp"
#include "window/console/graphics_state.hpp"
#include "window/console/text_window.hpp"

namespace braxo {

// Prints one row of a graph that grows downwards: the value is scaled to a column between two
// colons, and the line goes to the text window when the unit is the screen and IGRFON is above 0,
// else to the unit.
void PRFPLT(int32_t index, float value, float prfmin, float& prfmax, int32_t ncol,
            std::string_view mark, int32_t unit) {
  if (prfmax - prfmin <= 0.0f) {
    WRNR2("PRFMAX", prfmax, "PRFMIN", prfmin);
    WRTX40("PRFMAX LESS THAN PRFMIN. RE-SET TO");
    WRTX40("PRFMIN + 1.0");
    prfmax = prfmin + 1.0f;
  }
  const int32_t width = std::clamp<int32_t>(ncol, 0, 101);
  // With prfmin 0, prfmax 10 and ncol 101, a value of 5 gives 5 * 99 / 10 = 49.5, cut to 49, so
  // the mark stands in column 51. A value below prfmin lands in column 2.
  const float d = std::clamp(std::max(value - prfmin, 0.0f) * static_cast<float>(ncol - 2) /
                                 (TINY + prfmax - prfmin),
                             -1000.0f, 1000.0f);
  const int32_t position = std::clamp(static_cast<int32_t>(d) + 2, 1, 101);
  std::string row(static_cast<size_t>(width), ' ');
  if (width >= 1) {
    row.front() = ':';
    row.back() = ':';
    if (position <= width) row[static_cast<size_t>(position - 1)] = mark.empty() ? ' ' : mark[0];
  }
  const std::string line = recio::format_text("(1X,I4,1X,E10.3,1X,A)", {index, value, row});
  if (unit == screen_unit() && IGRFON > 0) {
    WINLIN(line, true);
  } else {
    recio::write_line(unit, line);
  }
}

}  // namespace braxo

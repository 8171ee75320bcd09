// Graphs drawn with characters in the printed output: one line of a running graph (PRFPLT), and
// the tabulation and framed graph of a set of curves that share one abscissa (PRFTAB).
#pragma once

#include <cstdint>
#include <string_view>

#include "rundata/blocks.hpp"
#include "util/per_run.hpp"

namespace braxo {

// One line of a running graph on `unit`: the index, the value and a row of NCOL characters
// (3..101 are drawn) framed by colons, with the first character of `mark` at the value's place
// between prfmin and prfmax. A range that is not positive is reported and prfmax becomes
// prfmin + 1.0.
void PRFPLT(int32_t index, float value, float prfmin, float& prfmax, int32_t ncol,
            std::string_view mark, int32_t unit);

// The curve list of PRFTAB, filled by its callers: curve k is named NAMEPR(k) (the print list's
// names), its i-th value is F(|L0PR(k)| + 1 + (i-1)*STRIDE) (a negative L0PR(1) asks for
// logarithmic ordinates) and its limits are curve_ymin(k), curve_ymax(k) (ymin < ymax fixes
// the scale; otherwise the data give it, shared by the curves whose ymin is the same non-zero
// number). PRFTAB leaves the scale used and the plain average of each curve here.
inline float curve_ymin[MAX_NPHI + 1];
inline float curve_ymax[MAX_NPHI + 1];
inline float curve_average[MAX_NPHI + 1];
inline const PerRun line_printer_graphs_per_run{curve_ymin, curve_ymax, curve_average};

// Tabulates (MODE 2), draws (MODE 1) or both (other non-zero MODE) NPTS points of NVAR curves.
// The abscissa is F(ABSC + i) when ABSC > 0, else |ABSC| + |STEP|*i; XNAME beginning with "I"
// makes it an integer. ABSIZ and ORSIZ scale the graph (100 by 50 characters at 1). NPTS loses
// a missing (above 1E18) last point of a stride-1 curve; STEP becomes min(STEP, 1) by the
// tabulation. The stores are never changed but for missing values, which take their
// neighbour's.
void PRFTAB(int32_t& NPTS, int32_t STRIDE, int32_t NVAR, int32_t ABSC, float& STEP,
            std::string_view XNAME, float ABSIZ, float ORSIZ, int32_t MODE, int32_t UNIT);

// A line of a printed graph or table on `unit`: to the window's text pane (80 characters) while
// the unit is the screen unit and the graphics are open, otherwise to the unit.
void graph_line(int32_t unit, std::string_view line, bool show);

}  // namespace braxo

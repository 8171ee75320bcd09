// Print-outs shared by the solvers: the title block of a solution's print-out, the monitor
// heading of the conjugate-residual family, the spot-value line and the closing line, and the
// debug prints of arrays and slabs.
#pragma once

#include <cstdint>
#include <string_view>

#include "solvers/solver_state.hpp"

namespace braxo {

// The title line, then "MPHI", "IZSTEP", "ISWEEP", "ISTEP" and "RESREF", "ENDIT" of variable n.
void write_solver_title(std::string_view title, int32_t n);
// The monitor heading: ISOLX, ISOLY, ISOLZ, ISOLBK, LITMAX and the two heading lines.
void write_watch_header(int32_t litmax);
// (1X,'SPOT VAL=',1P,E10.3,1X,'RES/RESREF=',1P,E10.3) through the message sink.
void write_spot_line(float spot, float ratio);
// (1X,'Spot Val=',1P,E10.3,1X,'Res/ResRef=',1P,E10.3) through the message sink: the line of the
// whole-field solvers of the embedded, collocated and multi-block grids.
void write_spot_value_line(float spot, float ratio);
// The same with (1X,'DIF/ENDIT=',1P,E10.3) after it.
void write_spot_line(float spot, float ratio, float change);
// (' Solver operation ended. ITER = ',I4) to the screen unit LUSCRN.
void write_closing_line(int32_t iter);
// One line to the screen unit LUSCRN (the window's text pane when it is the screen).
void write_screen_line(std::string_view line);
// Title and n words after l0, five a line.
void print_array(std::string_view title, int32_t l0, int32_t n);
// One line to the printed output (the window when it is the screen unit).
void write_text_line(std::string_view text);

// Slabs from..to of a whole-field set that a debug print-out shows.
struct SlabRange {
  int32_t from = 1, to = 1;
};
// The solution X and the residual R of the set, each after its heading: of a slab set the slab
// table, of a whole-field set the tables of the slabs of `slabs`, each after "slb nmbr".
void print_solution(const EquationSet& e, std::string_view x_heading, std::string_view r_heading,
                    SlabRange slabs);

}  // namespace braxo

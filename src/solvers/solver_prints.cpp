// Print-outs shared by the solvers.
#include "solvers/solver_prints.hpp"

#include <algorithm>
#include <span>
#include <string>

#include "control/diag/diagnostic_prints.hpp"
#include "control/env/file_references.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "util/messages/messages.hpp"
#include "util/messages/text_window.hpp"

namespace braxo {

// Formats the solvers' print-outs: short labelled blocks and spot lines go to the printed output
// through the message routines, and the closing line goes to the screen unit. The closing line
// passes through write_screen_line, which picks the window or an ordinary record. The debug print
// of a solution runs from print_solution through print_field, which turns a set's array locations
// into one table per slab. Nothing is kept between calls.
void write_solver_title(std::string_view title, int32_t n) {
  WRTX40(title);
  WRNI4("MPHI", n, "IZSTEP", IZSTEP, "ISWEEP", ISWEEP, "ISTEP", ISTEP);
  WRNR2("RESREF", RESREF[n], "ENDIT", ENDIT[n]);
}

void write_watch_header(int32_t litmax) {
  WRNI4("   Isolx", ISOLX, "Isoly   ", ISOLY, "   Isolz", ISOLZ, "Isolbk  ", ISOLBK);
  WRNI1("LITMAX", litmax);
  WRTX40("LOG10s of Normalised Residuals -------->");
  WRTX40("It.No.Value");
}

void write_spot_line(float spot, float ratio) {
  WRLINE(recio::format_text("(1X,'SPOT VAL=',1P,E10.3,1X,'RES/RESREF=',1P,E10.3)",
                            {spot, ratio}));
}

void write_spot_value_line(float spot, float ratio) {
  WRLINE(recio::format_text("(1X,'Spot Val=',1P,E10.3,1X,'Res/ResRef=',1P,E10.3)", {spot, ratio}));
}

void write_spot_line(float spot, float ratio, float change) {
  WRLINE(recio::format_text(
      "(1X,'SPOT VAL=',1P,E10.3,1X,'RES/RESREF=',1P,E10.3,1X,'DIF/ENDIT=',1P,E10.3)",
      {spot, ratio, change}));
}

void write_closing_line(int32_t iter) {
  write_screen_line(recio::format_text("(' Solver operation ended. ITER = ',I4)", {iter}));
}

void write_screen_line(std::string_view line) {
  const int32_t unit = LUSCRN;
  // When LUSCRN is the window's own unit the line goes to its text pane; any other unit gets a
  // plain record.
  if (unit == screen_unit()) {
    WINLIN(line, true);
  } else {
    recio::write_line(unit, line);
  }
}

void print_array(std::string_view title, int32_t l0, int32_t n) {
  if (title.size() > 8) {
    WRTX40(title);
  } else {
    WRTX8(title);
  }
  // An absent array has location 0, so only its title appears.
  if (l0 <= 0) return;
  // F[l0 + i] starts at the first word because l0 points just before it. With n = 12 the rows hold
  // 5, 5 and 2 values; n = 0 prints none.
  for (int32_t i = 1; i <= n; i += 5) {
    const int32_t m = std::min<int32_t>(5, n - i + 1);
    WRLINE(recio::format_text(
        "(1X,1P5E12.3)", {std::span<const float>(&F[l0 + i], static_cast<size_t>(m))}));
  }
}

void write_text_line(std::string_view text) { WRLINE(text); }

namespace {

void print_field(const EquationSet& e, std::string_view heading, int32_t l0, std::string_view title,
                 SlabRange slabs) {
  WRTX40(heading);
  // A slab set has a single table, so the slab range is ignored here.
  if (!e.whole) {
    PRSLBT(l0, title);
    return;
  }
  for (int32_t iz = slabs.from; iz <= slabs.to; ++iz) {
    WRNI1("slb nmbr", iz);
    // Slabs are packed nslab words apart: with nslab = 20, slab 3 starts after l0 + 40.
    PRSLBT(l0 + (iz - 1) * e.nslab, title);
  }
}

}  // namespace

void print_solution(const EquationSet& e, std::string_view x_heading, std::string_view r_heading,
                    SlabRange slabs) {
  print_field(e, x_heading, e.x, "fval", slabs);
  print_field(e, r_heading, e.r, "resi", slabs);
}

}  // namespace braxo

// Thermal-expansion coefficient: SLBTHE and THERMEX.
#include "props/thermal_expansion.hpp"

#include "control/env/trace.hpp"
#include "util/messages/startup_trace.hpp"
#include "util/messages/stop.hpp"
#include "props/property_block.hpp"
#include "props/property_routing.hpp"
#include "props/slab_pattern.hpp"
#include "props/steel_expansion.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"

namespace braxo {

namespace {

using prp::A;
using prp::B;
using prp::C;

// The table at the temperature truncated to a whole degree.
float tabulated_expansion(float t) {
  using steel_expansion::T;
  using steel_expansion::V;
  constexpr int EXPANSION_ROWS = steel_expansion::ROWS;
  const int tr = static_cast<int>(t);
  // Outside the table the end value holds, with no extrapolation. These two returns also keep the
  // search below from running past the last row.
  if (tr < T[0]) return V[0];
  if (tr >= T[EXPANSION_ROWS - 1]) return V[EXPANSION_ROWS - 1];
  int k = 1;
  while (tr >= T[k]) ++k;
  // A temperature of 523.7 truncates to 523 and stops at k = 3, between 473 and 573: f = 0.5,
  // giving 12.79 + 0.69 * 0.5 = 13.135. Without the casts the integer quotient would be 0.
  const float f = static_cast<float>(tr - T[k - 1]) /
                  static_cast<float>(T[k] - T[k - 1]);
  return V[k - 1] + (V[k] - V[k - 1]) * f;
}

[[gnu::cold, noreturn]] void stop_with(const char* text) {
  WRTX40(text);
  error_stop(1);
}

// TEMP0 plus the phase temperature of cell i; the options that need it stop without it.
float absolute_temperature(int32_t i) {
  const int32_t lt = phase_temperature_slab();
  if (lt <= 0) stop_with("DVODT option needs temperature storage");
  return TEMP0 + F[int64_t{lt} + i];
}

}  // namespace

void SLBTHE(int32_t iopt, bool lmat, bool ldbg) {
  // KPROP is the offset in F that the cell loops write from, so 0 would overwrite the start of the
  // work array.
  if (KPROP == 0) {
    WRTX40("kprop = 0 in slbthe; run terminated");
    error_stop(1);
  }
  slab_entry("SLBTHE", FLAG);
  if (DBBRX)
    trace_startup({"slbthe: iopt, lmat, kprop, usegrx, usetlx", iopt, lmat, KPROP,
                   static_cast<bool>(USEGRX), static_cast<bool>(USETLX)});
  if (iopt == 0) {
    slab_user_routine(ldbg);
  } else {
    // THERMEX picks its formula from ITLPX. The cell loops set it again, but the materials-table
    // path does not.
    ITLPX = iopt;
    // Options 2 to 4 have no settings of their own: their coefficients come with the
    // materials of the cells.
    if (iopt >= 2 && iopt <= 4 && (IPRPS == 0 || lmat)) {
      // In both cases THERMEX would be evaluated per cell, and this routine loads no A, B or C for
      // it.
      WRNI1("itlpx", iopt);
      WRTX40("DVODT=TLPX2,3,4 takes its coefficients");
      WRTX40("from the materials table; none in use");
      error_stop(1);
    }
    // Skipped where fluid cells just get PRPRTY and no stored field is read.
    if (!(lmat && iopt == -1)) SETL0P();
    fill_property_slab(THERMEX, iopt, lmat, ldbg, TINY);
  }
  slab_closing_calls(iopt);
  slab_exit("slbthe", ldbg);
}

// Takes the option from ITLPX, so that must be set before a call.
float THERMEX(int32_t i) {
  if (DBBRX) trace_startup({"thermex: itlpx, iprop, ifilep", ITLPX, IPROP, IFILEP});
  switch (ITLPX) {
    case -1:
      return PRPRTY;
    case 1:
      return BUOYD;
    case 2: {
      const float t = absolute_temperature(i);
      return A + B * t + C * t * t;
    }
    case 3: {
      // H1 is read whichever phase the property belongs to.
      if (!LSTORD(stdvar::H1)) stop_with("DVODT option needs enthalpy storage");
      const float h = F[int64_t{L0F(stdvar::H1)} + i];
      return A + B * h + C * h * h;
    }
    case 4:
      return A + B * absolute_temperature(i);
    case 5:
      // Scales the table's units, so 13.135 becomes 1.3135E-5 per degree.
      return tabulated_expansion(absolute_temperature(i)) * 1.0E-6f;
    default:
      WRTX40("Selected option not provided for");
      WRTX40("thermal expansion coefficient!");
      error_stop(1);
  }
}

}  // namespace braxo

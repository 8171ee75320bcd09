// REARAT: the reaction-rate table CHMR of the fluids, its re-computation when CONREA changes, the
// fixed table of the "4X5COMB" variant, and the fluid-profile print both the table and the SCRS
// attributes use.
//
// Along a row of the population the rate follows x**RATEXP * (1 - x), scaled so that a reacting
// row's rates add up to CONREA*(NFLR-1); rows whose mixture coordinate lies outside LOWF..HIGHF
// do not react.
#include <cmath>
#include <initializer_list>
#include <utility>

#include "util/messages/stop.hpp"
#include "assembly/debug_window.hpp"
#include "models/multi_fluid/multi_fluid.hpp"
#include "rundata/blocks.hpp"
#include "rundata/field_print.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "rundata/run_state.hpp"
#include "util/messages/diagnostic_prints.hpp"
#include "util/messages/messages.hpp"
#include "util/messages/trace.hpp"
#include "window/printout/line_printer_graphs.hpp"

namespace braxo {

namespace mfm {

void print_fluid_profiles(std::initializer_list<std::pair<const char*, int32_t>> profiles) {
  constexpr int32_t MAX_PROFILES = 4;
  Text4 names[MAX_PROFILES + 1];
  int32_t pointers[MAX_PROFILES + 1];
  float ymin[MAX_PROFILES + 1], ymax[MAX_PROFILES + 1];
  for (int32_t k = 1; k <= MAX_PROFILES; ++k) {
    names[k] = NAMEPR[k];
    pointers[k] = L0PR[k];
    ymin[k] = curve_ymin[k];
    ymax[k] = curve_ymax[k];
  }
  int32_t k = 0;
  for (auto [name, l0] : profiles) {
    if (++k > MAX_PROFILES) break;
    NAMEPR[k] = name;
    L0PR[k] = l0;
    curve_ymin[k] = curve_ymax[k] = 0.0f;
  }
  int32_t npts = NFLUIDS;
  float step = 1.0f;
  PRFTAB(npts, 1, k, 0, step, "FLNO", ABSIZ, ORSIZ, 3, LUPRT);
  for (int32_t m = 1; m <= MAX_PROFILES; ++m) {
    NAMEPR[m] = names[m];
    L0PR[m] = pointers[m];
    curve_ymin[m] = ymin[m];
    curve_ymax[m] = ymax[m];
  }
}

namespace {

bool traced() { return FLAG || (DBMFM && in_debug_window()); }

// The entries of the fixed table that react.
constexpr int32_t FIXED_REACTING[] = {10, 15, 19};

void set_fixed_rates() {
  float* chmr = F + stores.CHMR;
  for (int32_t j : FIXED_REACTING) chmr[j] = CONREA;
}

}  // namespace

void fixed_table() {
  if (NFLR != 4 || NFLF != 5) {
    WRTX40("nflf or nflr .NE. 4");
    error_stop(1);
  }
  set_fixed_rates();
  float* spvl = F + stores.SPVL;
  for (int32_t j = 1; j <= NFLUIDS; ++j) spvl[j] = SPVLMN;
  for (int32_t j = NFLR + 2, k = 0; k < (NFLUIDS - 2) / NFLR; ++k, j += NFLR) spvl[j] = SPVLMX;
}

void rate_recomputation() {
  const bool at_micromix = IREG >= 1 && IREG <= NUMPAT && NAMPAT[IREG] == "MICROMIX";
  if (!at_micromix || CONREA == CONREP) return;
  // A changed CONREA re-sets the fixed table's three entries; the rate profile belongs to the
  // other variants only.
  if (is_mode("4X5COMB")) {
    set_fixed_rates();
  } else {
    REARAT();
  }
  CONREP = CONREA;
}

}  // namespace mfm

void REARAT() {
  using namespace mfm;
  // Without a population (the four-fluid variant) there is no table.
  if (!MFPOP || stores.CHMR <= 0) return;
  NAMSUB = "REARAT";
  const bool trace = traced();
  if (trace) BANNER(1, "REARAT", 0);
  float* chmr = F + stores.CHMR;
  for (int32_t j = 1; j <= NFLUIDS; ++j) chmr[j] = 0.0f;
  float largest = 0.0f;
  int32_t largest_at = 0;
  if (CONREA <= 0.0f) {
    if (!NULLPR) WRTX40("reaction rates = 0 because conrea = 0");
  } else if (NFLR < 2) {
    // x = (jr-1)/(NFLR-1) has no meaning for a single fluid per row: nothing reacts.
    if (!NULLPR) WRLINE(" reaction rates = 0 because nflr < 2");
  } else {
    if (!NULLPR) {
      WRTX40("rearat entered with ...");
      WRNR2("conrea", CONREA, "ratexp", RATEXP);
      WRNI2("nflf", NFLF, "nflr", NFLR);
    }
    for (int32_t jf = 1; jf <= NFLF; ++jf) {
      float* row = chmr + (jf - 1) * NFLR;
      float total = 1.0E-20f;
      for (int32_t jr = 1; jr <= NFLR; ++jr) {
        const float x = static_cast<float>(jr - 1) / static_cast<float>(NFLR - 1);
        row[jr] = std::pow(x, RATEXP) * (1.0f - x);
        total += row[jr];
      }
      float m = CONREA * static_cast<float>(NFLR - 1) / total;
      if (NFLF != 1) {
        const float y = static_cast<float>(jf - 1) / static_cast<float>(NFLF - 1);
        if (y < LOWF || y > HIGHF) m = 0.0f;
      }
      largest = 0.0f;
      largest_at = 0;
      for (int32_t jr = 1; jr <= NFLR; ++jr) {
        row[jr] *= m;
        if (row[jr] > largest) {
          largest = row[jr];
          largest_at = jr - 1;
        }
      }
    }
    if (!NULLPR) {
      WRTX40("dimensionless reaction rates for fluids");
      WRNR1("maximum", largest);
      WRNI1("fluidno", largest_at);
      PRFIDX(stores.CHMR, NFLUIDS);
      WRTX40("rate vs. fluid number");
      print_fluid_profiles({{"RATE", stores.CHMR}});
    }
  }
  if (trace) BANNER(2, "REARAT", 0);
  NAMSUB = "rearat";
}

}  // namespace braxo

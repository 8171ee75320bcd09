// The built-in user-routine library DORE3: entered by the dispatcher at every call point when
// USEGRX is set, and by the property slab routines at group 9. It reads the call point (IGR,
// ISC, INDVAR, the current patch) from the run state and enters the built-in models that the
// settings, the special values, the patch-name prefixes and the named data ask for; at the end of
// every call the special-purpose application named by NAMTLX.
#pragma once

#include <cstdint>

#include "util/per_run.hpp"
#include "util/word_types.hpp"

namespace braxo {

void DORE3();

// The words DORE3 keeps from call to call; set at group 1 section 1 of each run unless said.
struct LibraryRunState {
  // Patches whose names ask for a model.
  bool kebuoy_found = false;  // a name beginning "KEBUOY"
  bool radi_found = false;    // "RADI"
  bool hocs_found = false;    // "HOCS"
  bool fsqso_found = false;   // "FSQSO"
  // Variable numbers of named stores (0 when absent); WAVE is looked up at section 2.
  int32_t mark = 0, arrt = 0, genk = 0, gnk2 = 0, mach = 0, ptot = 0, vabs = 0;
  int32_t mac2 = 0, pto2 = 0, vab2 = 0, wave = 0;
  bool psiv = false;
  // The two-phase slip velocities: any of SLPU, SLPV, SLPW exists, and the ones taken.
  bool slip = false;
  int32_t slpu = 0, slpv = 0, slpw = 0;
  bool mixture_fraction_chemistry = false;  // TMP1 is TLPX9 or TLPX10
  bool special_work = false;  // an application, WALPRN, YPLS, S2SR or fine grids
  // Set while a time step is being repeated; keeps the reaction sources and the step
  // repetition from acting twice.
  bool piston_repetition_guard = false;
  // Group 19 section 3: the current-slab location of the MARK store.
  int32_t mark_slab = 0;
};
inline LibraryRunState library_state;
inline const PerRun library_per_run{library_state};

}  // namespace braxo

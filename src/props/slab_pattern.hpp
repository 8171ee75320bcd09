// The steps that every slab routine of the properties shares: the entry (routine name, trace,
// the call point group 9 with the property number as section), the user's routine for the
// option 0, the cell loops of a built-in option (without a material-index field, from the
// materials table, or with solid cells set apart), the library and user calls that may amend
// the slab, and the exit.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "control/env/trace.hpp"
#include "props/property_block.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "util/access/flag_bits.hpp"
#include "util/messages/messages.hpp"

namespace braxo {

// Entry: NAMSUB, the entry trace when `trace`, and the call point IGR = 9, ISC = IPROP.
void slab_entry(std::string_view name, bool trace);
// Option 0: TALPEX sets the slab (when USETLX), after the debug lines.
void slab_user_routine(bool ldbg);
// The library (USEGRX), the model property hook, and TALPEX again for a built-in option.
void slab_closing_calls(int32_t iopt);
// Exit: the exit trace (FLAG or ldbg) and the lower-case name in NAMSUB.
void slab_exit(std::string_view name, bool ldbg);
// The slab from the materials table: PRFILE, or the materials-slab routine of the surface
// models (SURF, HOL).
void slab_from_materials(bool ldbg);

// The cell loops of a built-in option: every cell from the point function when no material
// index is stored; the materials table when it is and lmat is false; otherwise solid cells get
// `solid` and the others the point function.
template <class Point>
void fill_property_slab(Point point, int32_t iopt, bool lmat, bool ldbg, float solid) {
  if (IPRPS == 0) {
    ITLPX = iopt;
    float* f = F + KPROP;
    const int32_t n = NXNYST;
    for (int32_t i = 1; i <= n; ++i) f[i] = point(i);
  } else if (!lmat) {
    slab_from_materials(ldbg);
  } else {
    ITLPX = iopt;
    float* f = F + KPROP;
    const int32_t n = NXNYST;
    for (int32_t i = 1; i <= n; ++i) f[i] = LZSLD(i) ? solid : point(i);
  }
}

// Loads the option's coefficients A, B, C, ... from the settings of the property's phase.
void load_coefficients(std::initializer_list<float> phase1, std::initializer_list<float> phase2);

// Whether the option is set up: not for a plain setting that the materials table may not
// replace (then, with ldbg, the line "property is uniform").
bool option_set_up_wanted(int32_t iopt, bool lmat, bool ldbg);

// A slab routine of the common pattern: the entry; the user's routine for option 0; otherwise
// the option set-up, the cell loops with the point function and what the routine does after
// them; the library and user calls; the exit. setup() returns false when it has filled the slab
// itself.
template <class Setup, class Point, class After>
void slab_routine(std::string_view upper, std::string_view lower, int32_t iopt, bool lmat,
                  bool ldbg, Setup setup, Point point, After after, float solid) {
  slab_entry(upper, FLAG || ldbg);
  if (ldbg) WRNI1("iopt", iopt);
  if (iopt == 0) {
    slab_user_routine(ldbg);
  } else {
    ITLPX = iopt;
    const bool cells = option_set_up_wanted(iopt, lmat, ldbg) ? setup() : true;
    if (cells) {
      fill_property_slab(point, iopt, lmat, ldbg, solid);
      after();
    }
  }
  slab_closing_calls(iopt);
  slab_exit(lower, ldbg);
}

}  // namespace braxo

// The steps that every slab routine of the properties shares: the entry (routine name, trace,
// the call point group 9 with the property number as section), the user's routine for the
// option 0, the cell loops of a built-in option (without a material-index field, from the
// materials table, or with solid cells set apart), the library and user calls that may amend
// the slab, and the exit.
#pragma once

#include <cstdint>
#include <string_view>

#include "control/env/trace_banner.hpp"
#include "control/run_state.hpp"
#include "props/property_block.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "util/access/flag_bits.hpp"

namespace braxo {

// Entry: NAMSUB, the entry trace (FLAG or ldbg), IGR = 9, ISC = IPROP, and with ldbg the option.
void slab_entry(std::string_view name, int32_t iopt, bool ldbg);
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

}  // namespace braxo

// The slab-routine frame of the two-phase properties: the common pattern at the property's own
// call point, with the option set-up run for every option but the user's routine, the cell loop
// of the point function (solid cells TINY when a material index is stored, never the materials
// table), and the library and user calls.
#pragma once

#include <cstdint>
#include <string_view>

#include "props/slab_pattern.hpp"
#include "rundata/layout/work_array.hpp"

namespace braxo {

template <class Setup, class Point, class After>
void two_phase_slab(std::string_view upper, std::string_view lower, int32_t group,
                    int32_t section, int32_t iopt, bool ldbg, Setup setup, Point point,
                    After after) {
  slab_entry(upper, FLAG || ldbg);
  IGR = group;
  ISC = section;
  if (ldbg) WRNI1("iopt", iopt);
  if (iopt == 0) {
    slab_user_routine(ldbg);
  } else {
    ITLPX = iopt;
    setup();
    fill_property_slab(point, iopt, true, ldbg, TINY);
    after();
  }
  slab_closing_calls(iopt);
  slab_exit(lower, ldbg);
}

// The word of cell i of the slab at l, 0.0 when the slab is absent.
inline float slab_value(int32_t l, int32_t i) { return l > 0 ? F[int64_t{l} + i] : 0.0f; }

// An option that the property does not have: the property, its setting and the option, then an
// error stop (INIFRC refuses them at start-up; a routine entered by another way meets it here).
[[noreturn]] void two_phase_option_refused(std::string_view setting, int32_t option);

}  // namespace braxo

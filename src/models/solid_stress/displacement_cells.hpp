// Which staggered velocity cells of the current slab touch solid, for the solid-stress hooks.
#pragma once

#include <cstdint>

#include "rundata/blocks.hpp"
#include "rundata/run_state.hpp"
#include "util/access/flag_bits.hpp"

namespace braxo::solid_stress {

// Cell i of the slab k above the current one is solid; a slab beyond the last is fluid.
inline bool solid_above(int32_t i, int32_t k) { return IZ + k <= NZ && LZSLD(i + k * NXNY); }

// The staggered cells of variable mphi (3 U1 east, 5 V1 north, any other W1 high): the offset of
// the second scalar cell, and the last cell visited (U1's last column only on an X-cyclic grid,
// V1's last cell never).
struct Staggering {
  int32_t offset;
  int32_t last;
  int32_t mphi;

  explicit Staggering(int32_t m) : mphi(m) {
    if (m == 3) {
      offset = NY;
      last = XCYCLE ? NXNY : NXNY - NY;
    } else if (m == 5) {
      offset = 1;
      last = NXNY - 1;
    } else {
      offset = NXNY;
      last = NXNY;
    }
  }
  // The staggered cell i touches solid: its own cell, or the second cell where that belongs to
  // the staggered cell (not past the last row for V1 nor past the last column for U1).
  bool touches_solid(int32_t i) const {
    if (LZSLD(i)) return true;
    if (mphi == 3) return (i - 1) / NY + 1 != NX && LZSLD(i + offset);
    if (mphi == 5) return (i - 1) % NY + 1 != NY && LZSLD(i + offset);
    return solid_above(i, 1);
  }
};

// A wall link of v at cell i: the cell tied to a neighbour at rest.
inline void wall_link(float* ap, float* su, const float* phi, int32_t i, float v) {
  ap[i] += v;
  su[i] -= v * phi[i];
}

}  // namespace braxo::solid_stress

// Second-order upwind and central convection on CELL patches named CONM..: a deferred-correction
// source, the face mass flux times (higher-order face value - upwind face value), summed over the
// selected face directions as each cell's net inflow and handed to the source assembly in VAL.
//
// The patch name's fifth character selects the directions: 2 all (east, north, high, low), 3 east,
// 5 north, 7 high and low; a sixth character D limits each face by FNSOLD's bounds and C by its
// combined bounds, a rejected face's correction being multiplied by RG(11). The COVAL value
// selects the scheme: TLPX (group 13 section 12) second-order upwind, TLPX4 (section 16)
// central differencing.
#pragma once

#include <array>
#include <cstdint>

#include "util/per_run.hpp"

namespace braxo {

struct SecondOrderWords {
  int32_t stor = 0;  // "stor": upwind face values, then the limiter (slab)
  int32_t ival = 0;  // "ival": the sum over the directions (slab)
  // The grid is uniform along x, y, z (the first cell width times the count is the length).
  std::array<bool, 3> uniform{true, true, true};
  // Of the current call: the patch's limiter flags (sixth character D, C) and slab range.
  bool limit_d = false, limit_c = false;
  int32_t izf = 1, izl = 1;
  // Of the current direction: interpolate with the cell widths (x, y, z), and the variable is
  // the staggered velocity of the direction.
  std::array<bool, 3> non_uniform{};
  bool staggered = false;
};
inline SecondOrderWords soud;
inline const PerRun second_order_corrections_per_run{soud};

// At every call point: IXL made positive; (1,1) the two slab stores; (1,2) the uniform flags;
// group 13 on a CONM.. patch the correction source over the patch's range, which stays the current
// range (shortened for the staggered velocities) for the rest of the call.
void SOUDGR();
// One face direction DIR (N, E, H, L) added into the slab store at ACC; N is not used. A steady
// run takes only sections 12 and 16.
void SOUDSB(char DIR, int32_t N, bool STEADY, int32_t ACC);
// Second-order upwind face values of variable X (the face towards direction CODE: 1 north,
// 3 east, 5 high, 6 low) into the slab Y, by the sign of the face flux F; STEP is the storage
// step to the neighbour (NY east, 1 north, the stored-slab length for high and low). Faces
// without flux keep Y. Reads reaching past the grid are clamped to its last cell.
void FNSOUD(int32_t Y, int32_t X, int32_t Fl, int32_t CODE, int32_t STEP);
// The limiter of each face: 1, or ALT where the face value leaves the bounds of the current
// scheme (flag C: of both schemes). Same arguments and clamping as FNSOUD.
void FNSOLD(int32_t Y, int32_t X, int32_t Fl, int32_t CODE, int32_t STEP, float ALT);

}  // namespace braxo

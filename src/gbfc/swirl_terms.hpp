// Swirl terms of an axisymmetric flow computed on a body-fitted grid one cell thick in x (NX = 1):
// the grid is a thin wedge in a plane through the z axis, the radius of a point is
// sqrt(x^2 + y^2), and U1 (U2) normal to the plane is the swirl velocity. GXBFSW adds to the
// swirl equation the difference between the angular-momentum form of its convection and
// diffusion and the plain form the assembly builds, and to the in-plane velocities the
// centrifugal and viscous hoop terms, as patch values (group 13 section 12, COVAL value TLPX).
//
// The dispatcher calls it whenever BFC is set, NX = 1 and U1 is solved, whichever method is on:
// group 1 section 2 makes the stores, group 8 section 8 (variables 9 and 10) keeps the phase
// mass fluxes of the north and high faces, group 13 section 12 writes VAL for variables 3..8.
// A cell or face centre on the axis (radius 0) has no swirl form: it stops the run naming it.
#pragma once

#include <cstdint>

#include "util/per_run.hpp"

namespace braxo {

// Stores of the swirl terms, per run (0 while not made). KGM carries the exchange coefficient of
// one slab to the low faces of the next; RVA and RWA (whole field) the north and high face mass
// fluxes of the last convection step. With NZ = 1 the north fluxes are read from the solver's
// own slab store instead, and none of these but KGM2 (two-phase runs) is made.
struct SwirlStores {
  int32_t KGM1 = 0, RVA1 = 0, RWA1 = 0;
  int32_t KGM2 = 0, RVA2 = 0, RWA2 = 0;
};
inline SwirlStores swirl_stores;
inline const PerRun swirl_terms_per_run{swirl_stores};

void GXBFSW();

}  // namespace braxo

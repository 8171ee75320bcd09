// Neighbour coefficients of the slab equation, in the correction form of the assembly: the
// coefficients go to AN/AS, AE/AW and AH/AL, the convection residual at the current values to
// SU, the terms acting on the cell alone to AP.
//
// COMPNS builds one lateral pair (east/west for a negative argument, north/south for a positive
// one) with DIFEN (the + face conductance) and CMNSEW (the final coefficients, the convection
// residual, the polar terms and the explicit diffusion flux of the + face). COMPHL builds the high
// or the low face; its argument is the pointer of the variable's values in the neighbouring slab.
// CENCOR, PWKFLX and SLBDFP serve both while they build a direction.
#pragma once

#include <cstdint>

#include "rundata/blocks.hpp"

namespace braxo {

// An enthalpy link K/cp_from turned into K/cp_to. The face flux of h is K (h/cp - h_nb/cp_nb),
// so its linearisation gives each neighbour's link K over the neighbour's cp and the cell itself
// K over its own: a cell beside a material of other cp (water beside steel) must not take the
// other cell's share. Equal specific heats keep the link bit for bit.
inline float enthalpy_link(float link, float cp_from, float cp_to) {
  return cp_from == cp_to ? link : link * (TINY + cp_from) / (TINY + cp_to);
}

// East/west (n < 0) or north/south (n > 0) coefficients of variable |n| on the current slab.
void COMPNS(int32_t n);

// Fills the + face store of the direction COMPNS has set up with the face diffusion conductance;
// DG and DX are the node-distance and cell-width stores, IN_LINE tells that the variable is the
// velocity along the direction, S the stride of the + neighbour.
void DIFEN(int32_t dg, int32_t dx, bool dbg, bool in_line, int32_t s);

// Final coefficients of the direction COMPNS has set up; VEL is the signed face-flux slab of the
// phase.
void CMNSEW(int32_t n, int32_t vel, bool dbg);

// Sign-preserving addition over N words: F(A+i) += F(B+i), but a sum is never carried past zero
// to the other sign of F(A+i); a zero F(A+i) stays zero.
void ADDSGN(int32_t a, int32_t b, int32_t n);

// High-face (VR > MVAR) or low-face coefficients of the variable INDVAR on the current slab.
void COMPHL(int32_t vr);

// Neighbour values of variable N for the direction NDIREC (rotated for polar velocities; the
// centrifugal force of the radial velocity goes to SU).
void CENCOR(int32_t n, bool debug);

// Convective pressure work through face DIR (1..6) of each cell with outflow C > 0, added to SU.
void PWKFLX(int32_t su, int32_t dir, int32_t c, int32_t rho, int32_t p);

// Debug print of the slab-wise diffusion coefficients COEF of direction DIR (1, 3, 5) and of the
// fluxes they give, formed in FLUX; OFFSET is the word distance of the + neighbour, IXPRL the x
// print range word (restored on return).
void SLBDFP(int32_t dir, int32_t coef, int32_t flux, int32_t iz, int32_t n, int32_t offset,
            int32_t& ixprl, int32_t unit);

}  // namespace braxo

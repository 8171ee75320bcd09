// The updates after the solutions of the unstructured method. After a Cartesian velocity
// component: UNFVEL adds the solver's increment to the component, forms its pseudo-velocity
// without the pressure force, and the face coefficient D and predicted velocity of every cell's
// plus face by momentum interpolation (UNFINT; UNFVLK at a link face with several far cells).
// After the pressure correction: UNPCOR (with MBON) or UNPCOS moves the pressure by the relaxed
// correction and corrects every face velocity with D and the correction difference (UNPCL1,
// UNPCL2 in the link slots). AUTDTS sets a new false time step from the solved equation.
//
// The face velocities converge to the interpolation of the unrelaxed equations: the pseudo-
// velocities are those of the component's equation without its relaxation (the method's factor
// and, for one phase, the false time step), and each face moves by the share of them that its
// relaxed coefficient holds, as its cells do. The relaxation and the inner iterations change how
// a run gets there, not the face velocities it converges to.
//
// The per-cell face-coefficient work d of UNFVEL is kept in the solver's work store ZINC, and d
// without the false step in MQDIR, so that DIAG still holds the solver's diagonal when AUTDTS
// reads it after the update.
#pragma once

#include <cstdint>

namespace braxo {

// n: the solved component; phi: the pointer word of the solution store (the increment per cell,
// cleared on return).
void UNFVEL(int32_t n, int32_t phi);
// Face coefficient df and pseudo-velocity uf of the face between cell l and cell l + off from the
// flag store lflag, the coefficient store ld and the pseudo-velocity store lu: one-sided when
// either cell is flagged, else the means.
void UNFINT(int32_t l, int32_t off, int32_t lflag, int32_t ld, int32_t lu, float area, float& df, float& uf);
// The same at link face f of cell l with several far cells, into the phase's slots; pp the cell's
// pressure. Returns the magnitudes of the terms the slots' velocities are formed of, times their
// areas: their flows' round-off over epsilon.
float UNFVLK(int32_t n, int32_t f, int32_t ix, int32_t iy, int32_t iz, int32_t l, int32_t phi, float pp);
// pc: the pointer word of the pressure-correction store (cleared on return).
void UNPCOR(int32_t pc);
void UNPCOS(int32_t pc);
// The slot velocities of link face f of cell l (far cells a..b) corrected by the correction
// differences: phase 1, or both phases.
void UNPCL1(int32_t l, int32_t f, int32_t a, int32_t b, int32_t pc, float pcp);
void UNPCL2(int32_t l, int32_t f, int32_t a, int32_t b, int32_t pc, float pcp);
// New false time step of variable n (and of n-1 when both); nothing for ILTLS or a grid without
// a fluid cell.
void AUTDTS(int32_t n, bool both);

}  // namespace braxo

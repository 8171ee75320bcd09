// The fine-grid solution of one variable, at the user-solver call point (group 8, section 14),
// after the assembly has built the variable's whole-field coefficients and residual SU in every
// domain.
//
// SOLVFG: completes the equations of the parent cells next to embedded grids (FGSCA), clears the
//   sources under embedded grids and at closed velocity faces (FGZRSF), solves every domain
//   together (FGEMSL), and with one outer pass (NITR 1) applies the result: the relaxed
//   correction (FGADPH), X and SU cleared, fresh ghost values and parent averages; for the
//   pressure correction the velocities of every domain are corrected first.
// FGSCA(IVAR): a parent cell's link towards the box taken out of its SU and the links of the fine
//   patch cells put in (diffusion terms for a scalar, mass fluxes for the pressure correction);
//   nothing for velocities, nor for links whose face has ratio 1.
// FGZRSF(IVAR): SU 0 in the parent cells under every embedded grid (for a velocity, one cell
//   further on the low side of its direction) and, for a velocity, at closed cut-cell faces.
// FGADPH: phi += RLX * X over the active cells of INDVAR in every domain; RLX = -DTFALS when
//   DTFALS <= 0 (linear relaxation), else 1.
// FGVRCF(IVAR): the normalised residual at the start of the variable's last fine-grid solution
//   (TOTFG), which the assembly takes as the variable's residual; 0 without the store.
#pragma once

#include <cstdint>

namespace braxo {

void SOLVFG();
void FGSCA(int32_t ivar);
void FGZRSF(int32_t ivar);
void FGADPH();
float FGVRCF(int32_t ivar);

}  // namespace braxo

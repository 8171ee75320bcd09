// Gradient and derivative functions of the current slab: the nine velocity gradients, the
// scalar gradients, the squared velocity magnitude, the face average and the copy of a
// body-fitted geometric item. Each works on whole slabs (not on a patch range) and writes its
// result into the store of its first argument, given as a variable number or storage code.
//
// Staggered velocities: U (variables 3, 4) lies on the east face of a cell, V (5, 6) on the
// north face, W (7, 8) on the high face; cell I = IY + (IX-1)*NY. The work stores KD5..KD8 and
// KDSTAG are overwritten. Divisions by the geometric stores are unguarded except where TINY is
// named. Where a direction has too few cells for a difference the result is 0.0: dU/dx with
// NX <= 2, dV/dy with NY <= 2, dU/dy with NY = 1, dV/dx with NX = 1 or NY = 1, the other x- and
// y-derivatives with NX = 1 or NY = 1, and the z-derivatives that need a low slab with NZ = 1.
#pragma once

#include <cstdint>
#include <string_view>

namespace braxo {

void FNDUDX(int32_t y, int32_t u);  // dU/dx (plus V/r on polar grids)
void FNDUDY(int32_t y, int32_t u);  // dU/dy (minus U/r on polar grids)
void FNDUDZ(int32_t y, int32_t u);
void FNDVDX(int32_t y, int32_t v);
void FNDVDY(int32_t y, int32_t v);
void FNDVDZ(int32_t y, int32_t v);
void FNDWDX(int32_t y, int32_t w);
void FNDWDY(int32_t y, int32_t w);
void FNDWDZ(int32_t y, int32_t w);  // only on slabs 1 < IZ < NZ; Y is not written otherwise
void FNDSDX(int32_t y, int32_t s);  // cell-centred scalar
void FNDSDY(int32_t y, int32_t s);
// Only at group 19 section 4; anywhere else the run stops with the call-point message.
void FNDSDZ(int32_t y, int32_t s);
// U*U + V*V + W*W of phase IPH from the upwind face velocities; the velocity slabs used are
// bounded in place to VARMIN..VARMAX.
void FNVLSQ(int32_t y, int32_t iph);
// Face average of X towards the neighbour named by the first letter of DIR (N S E W H L, either
// case); any other letter stops the run.
void FNAV(int32_t y, int32_t x, std::string_view dir);
// Copies NXNY values of body-fitted geometric item ITEM (slab record LOC) into Y.
void FNGBFC(int32_t y, int32_t item, int32_t loc);

// Slab helpers (pointers; DZV a REAL, 0.0 for no scaling).
void DUDZ1(int32_t lout, int32_t lu, int32_t lwork, float dzv);
void DVDZ1(int32_t lout, int32_t lu, int32_t lwork, float dzv);
void DWDX1(int32_t lout, int32_t ls, int32_t lw1, int32_t lw2, int32_t ldg);
void DWDY1(int32_t lout, int32_t ls, int32_t lw1, int32_t lw2, int32_t ldg);
void DSDZ1(int32_t lout, int32_t ls, int32_t lwork, float dzv);

// The call-point check of FNDSDZ: writes the message and stops the run.
[[noreturn]] void ONLYGS();

}  // namespace braxo

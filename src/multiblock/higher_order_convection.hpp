// The higher-order convection of the CCM and multi-block methods ("CCM-NLCS"): a deferred
// correction on top of the upwind coefficients. For each open plus face (E, N, H) of every
// non-solid cell with mass flux F (FFLUX, positive along the grid direction, of the phase being
// solved), the limited face value of the scheme ISCHM(N) (1 MINMOD, 2 SUPERBEE, 3 SMART, 4 QUICK)
// gives C = F*(phi_face - phi_upwind), taken from K3SU of the cell and given to the cell across
// the face: the sum of K3SU over the field is unchanged.
//
// The schemes work on half-slopes (difference over the sum of two full widths), so they hold on
// non-uniform grids; a direction that GRDUNI found uniform takes every width as 0.5. Upstream of
// the upwind cell a wall takes its value from NLCSWL, an inlet (face-condition attribute) from
// VALIO (SAME: zero gradient), a shut face otherwise leaves the upstream slopes equal to the
// downstream one (central face value). In an x-cyclic slab the rows wrap both for values and
// widths: the cell beyond E of row NX-1 is row 1, of row NX row 2.
#pragma once

#include <cstdint>

namespace braxo {

// The whole correction for variable N on a grid without links / with block links.
void NLCSCC(int32_t N);
void NLCSMB(int32_t N);
// The correction through plus face d of cell (IX, IY, IZ) = L when the face carries a block
// link: one far cell takes the place of E (flux FFLUX(d) of the cell); several far cells each
// take their part of the face with the flux of their slot in the link face-flux store.
void NLCSLK(int32_t d, int32_t IX, int32_t IY, int32_t IZ, int32_t L, int32_t N);
// The wall value of variable N at face d of the cell whose value is PHIC: the COVAL value of the
// last wall patch of face d covering the cell (PHIC without one); a k-like or e-like variable
// needs VAL = TLPX2 unless IENUTA is 3, 4 or 8, else the run stops.
float NLCSWL(int32_t d, int32_t N, int32_t IX, int32_t IY, int32_t IZ, float PHIC);
// The inlet at face d of the cell: FLAG 0 none, 1 an inlet with VALUE, 2 an inlet with SAME.
// An inlet (mass COVAL FIXFLU) without a COVAL of N stops the run.
void VALIO(int32_t d, int32_t N, int32_t IX, int32_t IY, int32_t IZ, int32_t& FLAG, float& VALUE);

// Limited increments of half-slopes; 0 where the downstream and upstream slopes differ in sign
// or one is 0 (for SMART: the central and upstream slopes).
float NLMINM(float gD, float gU);
float NLSUPB(float gD, float gU);
// K: the width factor (2 on a uniform grid). For K >= 8 the upper break of the curve would be
// infinite or negative; there the curve takes its limit from below (no upper break).
float NLSMRT(float K, float gC, float gD, float gU);
float NLQUIK(float gC, float gD, float gU);

}  // namespace braxo

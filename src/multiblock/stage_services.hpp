// Stage services of the multi-block method: the whole-field specific heat (CPSTOR), automatic
// relaxation on the first sweep (AUTDTF), Cartesian velocities from a potential field (POTGRD),
// the uniform-spacing switches (GRDUNI), and the cell services they use.
#pragma once

#include <cstdint>

namespace braxo {

// The whole-field store of stored variable n (slab IZ at + (IZ-1)*NFM); 0 when n is not stored.
int32_t whole_field_store(int32_t n);

void CPSTOR(int32_t isc, int32_t iz);
void AUTDTF(int32_t n, int32_t iz);
// Density of a cell: RHO1 (ph1) or RHO2; the method keeps constant phase densities here.
float CELDEN(int32_t l, int32_t s, bool ph1);
// Cell volume: DX*DY*DZ of the grid stores, or the body-fitted volume at L with BFC.
float CELVOL(int32_t ix, int32_t iy, int32_t iz, int32_t l);
void POTGRD(int32_t npot);
// Mean of the field over the far cells of the link on face d minus the cell's own value (N, E,
// H), or the reverse (S, W, L); flag true reads with slab stride NX*NY, false with NFM.
float LNKDIF(int32_t d, int32_t l, int32_t lv, bool flag);
// Jacobian of the cell: DET and the derivatives of x, y, z along the three grid directions.
void CELJAC(int32_t ix, int32_t iy, int32_t iz, float& det, float& x1, float& x2, float& x3,
            float& y1, float& y2, float& y3, float& z1, float& z2, float& z3);
void GRDUNI();
// Extremes of a store over a box, passing over porous and vacant cells; LV > 0 slab stride NX*NY,
// LV < 0 stride NFM at |LV|.
void STRMNX(int32_t lv, int32_t ixf, int32_t ixl, int32_t iyf, int32_t iyl, int32_t izf,
            int32_t izl, float& vmin, float& vmax);

}  // namespace braxo

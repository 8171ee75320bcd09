// Face areas of a slab where cut cells lie: pressure and velocities see only the fluid part of a
// cut cell's faces, TEM1 none of them (its cut cells are linked by PBCLINK instead); every other
// variable keeps the geometric areas. ZEROPOR closes one cell's faces in the porosity fields.
#pragma once

#include <cstdint>

namespace braxo {

// Direction codes of a slab of face areas: the positive face of each axis.
inline constexpr int32_t AREA_NORTH = 1, AREA_EAST = 3, AREA_HIGH = 5;

// The face areas of direction idir (1 north, 3 east, other high) of slab iz for variable var
// into F(l0d+1 .. l0d+NXd*NYd).
void PBCAREA(int32_t var, int32_t iz, int32_t idir, int32_t l0d);
// The cut cells' faces into that slab: mode 1 their fluid areas, mode 0 zeros.
void SETPBAR(int32_t iz, int32_t idir, int32_t l0d, int32_t mode);
// Closes the six faces of cell (i, j, k), ij = (i-1)*NY + j, in the stored porosity fields.
void ZEROPOR(int32_t i, int32_t j, int32_t k, int32_t ij);

}  // namespace braxo

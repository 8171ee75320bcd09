// The per-cell terms that SORVUN adds to the equation of a Cartesian velocity component of the
// unstructured method: the buoyancy force (UNBUOY), the rotating-frame force (UNROTF), the
// laminar friction of a flagged face (UNWFRC), the source a sliding block puts on the tangential
// component at the sliding interface (UNSLDS), the curvature part of a moving wall's friction
// (curved_wall_friction), and the cell porosity of one direction (UNPORC
// with UNAVNZ), which SORVUN and UNFVEL apply to the pressure force.
//
// Forces are per unit volume along the direction e/Lw of the component (e the component's base
// vector, Lw its length). Cells and faces as in unstructured_stores.hpp.
#pragma once

#include <cstdint>

namespace braxo {

// Buoyancy force of the cell by the buoyancy law (1..4) of the start checks; law 4 is not
// projected on e.
float UNBUOY(int32_t ix, int32_t iy, int32_t iz, float ex, float ey, float ez, float lw);
// Coriolis and (unless IROTAA = 1) centrifugal force of the rotating frame along e/Lw.
float UNROTF(int32_t ix, int32_t iy, int32_t iz, float ex, float ey, float ez, float lw);
// Laminar friction of face f of cell l (field index w) on variable n: Gamma*2*area/width into the
// central coefficient at F(lap) and the matching source at F(lsu); nothing on a wall-patch face.
void UNWFRC(int32_t ix, int32_t iy, int32_t iz, int32_t l, int64_t w, int32_t f, int32_t n, int64_t lap,
            int64_t lsu);
// The source of the sliding interface on the U component n, added to K3SU.
void UNSLDS(int32_t n);
// The curvature part of the friction of the moving walls on a body-fitted grid, for the wall
// patches (COVAL) of the Cartesian component n along which it runs: added to each patch's total
// of the sweep (its nett source), not to the equation. Laminar runs only (Gamma the viscosity).
void curved_wall_friction(int32_t n);
// p := DIFZ, filled with the cell porosity of direction f (3 x, 1 y, 5 z): the mean of the face
// porosities on the cell's two faces of the direction (UNAVNZ), the grid's end faces counting 0;
// flag := true.
void UNPORC(int32_t& p, int32_t f, bool& flag);
// b when a = 0; else a when b = 0; else the mean.
float UNAVNZ(float a, float b);

}  // namespace braxo

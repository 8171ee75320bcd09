// The cooling-tower module NOFUGR of the special application NOFU: warm water falls through the
// spray, fill and rain zones of a wet cooling tower while air rises through them. The solver
// computes the air flow, the air enthalpy H1 (measured from the ambient enthalpy HAMB) and the
// vapour fraction C1; the module supplies the moist-air density and viscosity, the drag of the
// zones, the heat and mass transfer between water and air as linearised sources, the inlet and
// eliminator losses, and marches the water temperature TWTR and flow WFLR down the water zone at
// the end of every sweep.
//
// z is vertical, slab 1 at the bottom. The water zone is slabs 1..IG(1), rows IY 1..IG(2) of every
// column. Settings: RG(1..40), IG(1, 2, 5, 6) and LG(1..8) of the user arrays; on body-fitted
// grids the wind profile PROFIL sets the outer boundary. The horizontal area of a cell is its
// high-face (z-face) area: the body-fitted surface item ASURFH, or AHIGH on a Cartesian grid.
//
// DORE3 enters NOFUGR at the end of each of its calls when NAMTLX is "NOFU".
#pragma once

#include <cstdint>

#include "apps/moist_air.hpp"

namespace braxo {

void NOFUGR();

// The stored variables of the module, all of which must be stored; C1 found by name too.
struct TowerVariables {
  int32_t TAIR = 0, TWTR = 0, WFLR = 0, AIRF = 0, GCST = 0, GHST = 0, ACST = 0, ALFA = 0,
          GHFS = 0, BETA = 0, HTCF = 0, MTCF = 0, GQ = 0, WEVP = 0, C1 = 0;
};

// The tower's performance totals.
struct TowerTotals {
  float AREA = 0.0f, TOUTLET = 0.0f, outgoing = 0.0f, AIRMSFLX = 0.0f, CONLOSS = 0.0f,
        AIRWRMUP = 0.0f, DRYAIRMF = 0.0f, WATCOOL = 0.0f, WATEVAPR = 0.0f;
};

struct CoolingTowerWords {
  moist_air::AmbientState ambient;
  TowerVariables var;
  TowerTotals totals;
};
CoolingTowerWords& cooling_tower_words();

// The dry-air mass flux below which the air counts as still: the water-air ratio WFLR/AIRF of the
// zone correlations takes it in place of a smaller flux, so that a start from rest has finite
// coefficients.
inline constexpr float STILL_AIR_FLUX = 0.01f;  // kg/(m2 s)

// The zone's transfer coefficient |lda*WFLR*r|^n per unit volume; none where no water falls (a
// zero base), where a negative exponent would make it infinite.
float zone_transfer(float lda, float wflr, float r, float n);

// A water or air temperature limited to TAMB..TINI (RG(3)..RG(18)).
float limit_water(float t);

// The horizontal (z-face) areas of the cells of slab iz, a[c] for c = 1..NX*NY; valid until the
// next call.
const float* tower_slab_areas(int32_t iz);

// The group-19 steps (cooling_tower_water.cpp).
void tower_start_of_slab();
void tower_end_of_slab();
void tower_end_of_sweep();

}  // namespace braxo

// The cooling-tower module NOFUGR of the special application NOFU: warm water falls through the
// spray, fill and rain zones of a wet tower while air is drawn up through them. The module gives
// the moist air's properties, the zones' drag, the heat and mass transfer between air and water
// as linearised sources, the inlet and eliminator losses, and marches the water temperature and
// flow down the water zone at the end of every sweep. z is vertical, slab 1 at the bottom; the
// water zone is slabs 1..IG(1), rows 1..IG(2) of every column.
#pragma once

#include <cstdint>

namespace braxo {

// The moist-air relations (T in degrees Celsius, P absolute in Pa, c the vapour mass fraction).
namespace moist_air {
inline constexpr float M_AIR = 28.97f, M_VAPOUR = 18.02f, R_UNIVERSAL = 8314.0f;
inline constexpr float CP_AIR = 1004.832f, CP_VAPOUR = 1800.3f, CP_WATER = 4179.0f;
inline constexpr float LATENT_0 = 2501300.0f;
// Saturation pressure of water vapour.
float saturation_pressure(float t);
// Saturation mass fraction at pressure p.
float saturation_fraction(float t, float p);
// Enthalpy relative to 0 degrees.
float enthalpy(float c, float t);
// Density at pressure p.
float density(float c, float t, float p);
}  // namespace moist_air

// The ambient state from PAMB, TAMB and TWAMB: humidity ratio X, vapour fraction CAMB, enthalpy
// HAMB and density DAMB.
struct AmbientState {
  float x = 0.0f, camb = 0.0f, hamb = 0.0f, damb = 0.0f;
};
AmbientState ambient_state(float pamb, float tamb, float twamb);

// Variable numbers found by name at group 1; every one must be stored.
struct TowerVariables {
  int32_t TAIR = 0, TWTR = 0, WFLR = 0, AIRF = 0, GCST = 0, GHST = 0, ACST = 0, ALFA = 0,
          GHFS = 0, BETA = 0, HTCF = 0, MTCF = 0, GQ = 0, WEVP = 0, C1 = 0;
};

// The tower's totals of the sweep.
struct TowerTotals {
  float area = 0.0f, toutlet = 0.0f, water_out = 0.0f, airmsflx = 0.0f, conloss = 0.0f,
        airwrmup = 0.0f, dryairmf = 0.0f, watcool = 0.0f, watevapr = 0.0f;
};

struct CoolingTowerWords {
  AmbientState ambient;
  TowerVariables var;
  TowerTotals totals;
};
inline CoolingTowerWords cooling_tower_words;

void NOFUGR();

}  // namespace braxo

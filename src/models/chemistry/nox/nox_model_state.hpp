// The NOx model's saved state and the steps GXNOX runs at its call points.
#pragma once

#include <cstdint>

#include "util/per_run.hpp"

namespace braxo {

// Molecular weights of the model, kg/kmol.
namespace nox_weight {
inline constexpr float H = 1.00797f, O = 15.9994f, N = 14.0067f, NO = 30.0061f, N2 = 28.0134f,
                       OH = 17.00737f, O2 = 31.9988f, CO2 = 44.00995f, H2O = 18.01534f,
                       CO = 28.01055f, H2 = 2.01594f;
}  // namespace nox_weight

// Settings of the Q1 block NOXD. They start at zero when the program starts and a block that
// leaves one out keeps the value of the run before: they live for the process.
struct NoxSettings {
  int32_t NS = 0;
  int32_t NR = 0;
  float GN2OX = 0.0f, GN2PR = 0.0f, GCO2PR = 0.0f, GH2OPR = 0.0f;
  int32_t JXDBCK = 0, JYDBCK = 0, JZDBCK = 0, JSDBCK = 0;
  bool CRKBUG = false, DBGNOX = false;
};
inline NoxSettings nox_settings;

inline constexpr int32_t NOX_SPECIES = 7;    // 1 H, 2 N, 3 NO, 4 N2, 5 O, 6 OH, 7 O2
inline constexpr int32_t NOX_REACTIONS = 3;

// What the set-up of a run finds; every number is 0 for a name that is not stored.
struct NoxRun {
  bool species_form = true;  // NOX1 (wins over NOX2)
  int32_t xno = 0, xn = 0, xo = 0, xh = 0, xoh = 0, nosr = 0, crkt = 0, xo2 = 0;
  int32_t yco2 = 0, yh2 = 0, yh2o = 0, yco = 0, equi = 0, degf = 0, yn2 = 0, yo2 = 0;
  int32_t tmp1 = 0, prod = 0, oxid = 0;
  bool equilibrium_pending = false;
  int32_t spr2 = 0, spr3 = 0, spr4 = 0;  // F locations of the work slabs
  // The OUTLET sums, carried from the patch's first slab to its last within a sweep.
  float flow = 0.0f, no_flow = 0.0f, no_mole_flow = 0.0f;
  float carbon = 0.0f, hydrogen = 0.0f, oxygen = 0.0f, nitrogen = 0.0f;
};
inline NoxRun nox_run;
inline const PerRun nox_model_state_per_run{nox_run};

// The model's floor of the equilibrium input mole numbers.
inline constexpr float NOX_SMALL = 1.0E-10f;

// The sources of one cell from its concentrations per unit mass c[1..7] (kmol/kg; floored at
// TINY for the first NS species), its N mass fraction, temperature and density, with the first
// NR reactions: the XN coefficient SPR2, the NO mass source SPR3 (kg/m3/s), the XN value SPR4.
struct ZeldovichSources {
  float spr2 = 0.0f, spr3 = 0.0f, spr4 = 0.0f;
};
ZeldovichSources zeldovich_cell(float (&c)[NOX_SPECIES + 1], float xn, float t, float rho,
                                int32_t ns, int32_t nr);

// The steps of GXNOX.
void nox_setup();
void nox_equilibrium_slab();
void nox_rates_slab();
void nox_derived_fields();
void nox_outlet_summary();
void nox_last_slab_summary();

}  // namespace braxo

// The coal-combustion module's rates (group 19 sections 3 and 6) and the cell formulas they use.
#pragma once

#include <cstdint>

namespace braxo {

struct CoalSettings;
struct CoalWords;

// Section 3: the rates of the slab; section 6: the closing of the composition.
void coal_rates();

// The kinetic and eddy-break-up rates of the volatiles (1) and of CO (2) in one cell.
struct CombustionRates {
  float kin1 = 0.0f, kin2 = 0.0f, ebu1 = 0.0f, ebu2 = 0.0f;
};
CombustionRates combustion_rates(const CoalSettings& s, float rho, float t1, float ychx,
                                 float yo2, float yco, float yco2, float yh2o, float ke, float ep);
// The char kinetic coefficient kc of correlation MODHET (1..7) at particle temperature tp.
float char_kinetic_coefficient(int32_t modhet, float tp);
// The char burnout rate per unit volume before RG55: first or half order in the oxygen pressure.
float char_rate(const CoalWords& w, float t1, float t2, float d, float r2, float po2);

// PRNDTL(H1)^0.333, the Prandtl factor of the particle Nusselt number; a PRNDTL(H1) that is not
// positive stops the run.
float coal_prandtl_power();
// The particle Nusselt number 2 + 0.65 Pr^0.333 Re^0.5, Re at least 1E-10.
float particle_nusselt(float pr_power, float reyn);
// The mixture molecular weight of the gas: 1 over the sum of the mass fractions over their molar
// masses, x the H/C ratio of the volatile hydrocarbon CHx.
float mixture_weight(float x, float ychx, float yo2, float yn2, float yco, float yco2, float yh2o);

}  // namespace braxo

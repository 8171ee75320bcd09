// Specific heat (SPEHT1, SPEHT2), kept as enthalpy over absolute temperature: the slab routine
// SLBSPH, the point function SPHVAL and the option set-up SPHSET.
//
// Options: -1 the setting; 1 to 5 the mean heat capacity of a linear, quadratic, logarithmic and
// two root laws; 6 melting over one degree with latent heat; 7 linear in the first
// concentration; 8 the deposition module; 9 the kinetics library; 10 fuel, product and oxidant.
#pragma once

#include <cstdint>

namespace braxo {

void SLBSPH(int32_t iopt, bool lmat, bool ldbg);
float SPHVAL(int32_t i);
void SPHSET();

}  // namespace braxo

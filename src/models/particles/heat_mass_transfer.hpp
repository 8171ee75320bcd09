// The particle's evaporation (PRMASS) and its temperature (PRHEAT).
//
// PRMASS: d(D^2)/dt = -GMCSAA D^2 + GMCSCC with GMCSCC = -4 Sh k ln(1 + B) / (cp_v rho_p), B the
// mass-transfer number from the vapour fraction at the surface (saturation pressure over the gas
// pressure) and in the gas; the classical d-squared law. A particle at saturation keeps its size;
// one that shrinks to DIAMIN (or meets a wall of condition 4) vanishes: STATE 2.
//
// PRHEAT: dT/dt = -GHCSAA T + GHCSBB T_gas + GHCSCC, convection with Nu from property 2, the
// latent heat of the evaporated mass, and for the phase-change model (GPTYPE 50) melting or
// solidification between the phase-change temperatures; integrated exactly for constant
// coefficients. A temperature below 0 K (without phase change) gives STATE 2.
//
// Mode 1 sets the coefficients and limits GDT (from TRAKDT, before the move); mode 2 advances the
// particle over GDT from its old state. A property that a formula divides by (specific heats,
// latent heats, densities, the saturation pressure) must be positive, else the program stops
// with Fatal Error 311 naming it.
#pragma once

#include <cstdint>

namespace braxo {

void PRMASS(int32_t& STATE, int32_t MODE, int32_t MVSTAT);
void PRHEAT(int32_t& STATE, int32_t MODE);

// The value of tracker property K at X, stopped with Fatal Error 311 naming `name` unless it is
// positive and finite.
float positive_property(int32_t K, float X, const char* name);

}  // namespace braxo

// GPROPS: the particle and gas properties of the tracker, by property number.
//
// The setting S of a property (GPRSET of the tracker's settings) is a constant, or the
// special value TLPX1 for the built-in correlation, or TLPX2 for the linear laws of properties 5
// and 8. A property whose setting selects nothing (a special value left over) stops the program
// with "GPROPS  K is required but no constant or function has been supplied !".
//
// The correlations (X as each caller passes it):
//   1  drag coefficient at Reynolds number X
//   2  Nusselt/Sherwood number at Reynolds number X, with the gas Prandtl number and, with
//      evaporation, the blowing factor ln(1+B)/B
//   4  conductivity at temperature X (K)
//   6  gas temperature from enthalpy X: X / GASCPM
//   7  temperature from enthalpy X by the linear law (X - TMP1A) / TMP1B
//   8  specific heat of the liquid, 9 latent heat of evaporation, at temperature X (K)
//   10 solid fraction at temperature X between the phase-change temperatures
//   12 liquid density 1000
//   14 saturation vapour pressure (Pa) at temperature X (K), from the steam tables' fit
//   15 specific heat of the vapour, 19 enthalpy of the liquid, at temperature X (K)
//   20 saturation temperature at pressure X (Pa)
// TLPX2: 5 gives 1000 X - 1.3E6, 8 gives 0.1 X + 1000.
#pragma once

#include <cstdint>

namespace braxo {

float GPROPS(int32_t K, float X, float S);

// The built-in correlation K at X; false when K has none.
bool built_in_property(int32_t K, float X, float& value);

}  // namespace braxo

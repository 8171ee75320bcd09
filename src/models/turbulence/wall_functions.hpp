// The wall functions of wall patches whose COVAL coefficient or value is TLPX1..TLPX5: the law
// of the wall gives the cells next to the wall a friction or transfer coefficient and fixes the
// turbulence quantities there.
//
// Laws (the number n of TLPXn): 1 the power law of a smooth wall, 2 the log law solved for the
// friction velocity, 3 the log law on the velocity scale sqrt(KE) (its cells take their KE source
// from the wall), 4 for scalars beside a law-3 or law-2 wall, 5 the fully rough wall.
// The skin friction of a patch is renewed once per iteration, at its first group-13 call
// (the patch's bit, set at the iteration's start, is cleared by FNSKIN).
#pragma once

#include <cstdint>

namespace braxo {

// The entry: group 1 section 2 (constants), group 19 section 4 (start of an iteration), group 13
// (the coefficient and value of the current patch and variable).
void GXWFUN();
// Skin friction, wall stress, y+ and the wall generation of the patch IREG; law ISC - 1.
void FNSKIN();
// The wall coefficient of the variable being assembled from the skin friction: a velocity
// (veloc true; prl and prtl unused) or a scalar of laminar and turbulent Prandtl numbers
// prl and prtl.
void FNCOEF(float prl, float prtl, bool veloc);
// The patch-wise print-out of y+, wall stress, skin friction and Stanton number.
void GXYPLS();

// The wall constants of the run, set at group 1 section 2.
struct WallConstants {
  float rttdke = 0.0f;  // CMUCD^0.25
  float taudke = 0.0f;  // sqrt(CMUCD)
  float acon = 0.0f;    // 0.5*CMUCD^0.75/AK
  float rttdke_ak = 0.0f, rttdke_ewal = 0.0f;
  bool wall_generation = false;  // some wall COVAL coefficient is TLPX1, TLPX2 or TLPX3
};
const WallConstants& wall_constants();

}  // namespace braxo

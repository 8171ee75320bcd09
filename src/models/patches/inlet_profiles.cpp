// Inlet profiles of a turbulent boundary layer (GXPROF) and the uniform stream that crosses a
// polar grid at an angle (GXIPOL).
#include <algorithm>
#include <cmath>

#include "models/patches/patch_models.hpp"
#include "models/patches/patch_support.hpp"
#include "props/turbulence_constants.hpp"
#include "rundata/blocks.hpp"
#include "rundata/call_points.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/storage_access.hpp"
#include "util/fieldfn/field_function_frame.hpp"
#include "util/misc/comparisons.hpp"

namespace braxo {

using patch_models::kstore;

namespace {

// The power-law velocity of the layer at wall distance y, never above the free stream.
float layer_velocity(float y) {
  // Equals PROFD*(y/PROFB)^PROFC: with PROFD 10, PROFB 0.1 and PROFC 0.5, y = 0.025 gives 5. The
  // clamp on y keeps a negative distance from giving pow a negative base.
  const float u = PROFD / std::pow(PROFB, PROFC) * std::pow(std::max(y, 0.0f), PROFC);
  return std::min(u, PROFD);
}

}  // namespace

// Fills VAL for the one variable in INDVAR; at other sections, or for variables without a profile,
// it returns with VAL untouched and before the settings are checked.
void GXPROF(int32_t den1, float rho1, float h1init) {
  NAMSUB = "GXPROF";
  if (ISC != source_value_section(3)) return;
  const int32_t v = INDVAR;
  if (v != stdvar::W1 && v != stdvar::P1 && v != stdvar::KE && v != stdvar::EP &&
      v != stdvar::H1)
    return;
  // Written as a negation so that a NaN thickness stops too.
  if (!(PROFB > 0.0f))
    patch_models::settings_stop("GXPROF", "the boundary-layer thickness PROFB is not positive",
                                "set PROFB to the thickness of the layer");
  // The H1 profile divides by PROFD; W1 and P1 accept 0 and simply get no flow.
  if (PROFD == 0.0f && (v == stdvar::H1 || v == stdvar::KE || v == stdvar::EP))
    patch_models::settings_stop("GXPROF", "the free-stream velocity PROFD is 0.0",
                                "set PROFD to the velocity outside the layer");
  const int32_t y = kstore(KXYYG);
  const float delta = PROFB;
  if (v == stdvar::W1) {
    fieldfn::cells("GXPROF", {VAL, y}, [](float& val, float& yc) { val = layer_velocity(yc); });
  } else if (v == stdvar::P1) {
    // ISTLPX decides whether the density is read cell by cell from den1 or rho1 is used as one
    // constant.
    if (ISTLPX(rho1)) {
      fieldfn::cells("GXPROF", {VAL, y, den1}, [](float& val, float& yc, float& rho) {
        val = layer_velocity(yc) * rho;
      });
    } else {
      fieldfn::cells("GXPROF", {VAL, y},
                     [rho1](float& val, float& yc) { val = layer_velocity(yc) * rho1; });
    }
  } else if (v == stdvar::KE) {
    const float k0 = 0.5f * PROFA * PROFD * PROFD / std::sqrt(CMUCD);
    fieldfn::cells("GXPROF", {VAL, y}, [k0, delta](float& val, float& yc) {
      // The cubic falls from 1 at the wall to 0 at the edge, with 0.5 at half thickness. It would
      // rise again beyond eta = 1, so the clamp holds it at 0 there.
      const float eta = std::min(yc / delta, 1.0f);
      val = k0 * (1.0f - 3.0f * eta * eta + 2.0f * eta * eta * eta);
    });
  } else if (v == stdvar::EP) {
    // k is read from the KE field, not from the profile above, so the result follows whatever that
    // field holds at this call.
    fieldfn::cells("GXPROF", {VAL, y, stdvar::KE}, [delta](float& val, float& yc, float& k) {
      // The length grows with wall distance until it reaches 0.09 of the thickness; TINY covers a
      // zero length at the wall.
      const float l = std::min(AK * yc, 0.09f * delta);
      val = CD / (l + TINY) * std::pow(k, 1.5f);
    });
  } else {
    fieldfn::cells("GXPROF", {VAL, y}, [h1init](float& val, float& yc) {
      // Linear in velocity: TEMP0 at zero velocity, h1init at PROFD, and halfway between at half
      // of PROFD.
      val = TEMP0 + (h1init - TEMP0) / PROFD * layer_velocity(yc);
    });
  }
}

// Projects one uniform stream on the grid directions; for variables other than the four velocities
// VAL is left alone.
void GXIPOL() {
  NAMSUB = "GXIPOL";
  const bool angular = INDVAR == stdvar::U1 || INDVAR == stdvar::U2;
  const bool radial = INDVAR == stdvar::V1 || INDVAR == stdvar::V2;
  if (angular || radial) {
    const bool phase1 = INDVAR == stdvar::U1 || INDVAR == stdvar::V1;
    // The initial value of V holds the stream's speed and that of U its angle in radians, so both
    // components must read the same pair.
    const float v0 = FIINIT[phase1 ? stdvar::V1 : stdvar::V2];
    const float alpha = FIINIT[phase1 ? stdvar::U1 : stdvar::U2];
    float* val = F + L0F(VAL);
    // Each component takes the angle at its own x position. The added 1.570795, about a quarter
    // turn, makes the angular part -v0*sin(x + alpha): at x + alpha = 0 the stream is wholly
    // radial.
    const float* x = F + (angular ? KXYXU : KXYXG);
    // The whole slab: the patch range is not used.
    for (int32_t i = 1; i <= NXNY; ++i)
      val[i] = angular ? v0 * std::cos(x[i] + alpha + 1.570795f) : v0 * std::cos(x[i] + alpha);
  }
  NAMSUB = "gxipol";
}

}  // namespace braxo

// Coriolis and centrifugal sources of a rotating frame: GXROTA.
#include "bfc/rotation_buoyancy.hpp"
#include "models/patches/patch_models.hpp"
#include "models/patches/patch_support.hpp"
#include "rundata/blocks.hpp"
#include "rundata/call_points.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/fieldfn/copies_products.hpp"
#include "assembly/slab_gradients.hpp"

namespace braxo {

using patch_models::kstore;

void GXROTA(bool bfc, int32_t nx) {
  if (ISC < SOURCE_VALUE) return;
  NAMSUB = "GXROTA";
  const float omega = ANGVEL;
  if (bfc) {
    const float a[3] = {ROTAXA, ROTAYA, ROTAZA};
    const float b[3] = {ROTAXB, ROTAYB, ROTAZB};
    // The body-fitted branch hands over two points, A and B, for the axis along with the speed,
    // and skips the polar formulas below.
    BFCROT(VAL, a, b, omega, IROTAA);
    NAMSUB = "gxrota";
    return;
  }
  // Polar grid: x the angle, y the radius. Each velocity takes its partner at its own face.
  const int32_t v = INDVAR;
  const int32_t uc1 = IVARNM("UC1"), vc1 = IVARNM("VC1");
  if (v == stdvar::U1 || v == stdvar::U2) {
    // The offset of 2 relies on the numbering of the standard variables, where each V lies two
    // above its U; the V branch goes back by the same 2.
    FNAV(VAL, v + 2, "S");
    // With a single cell in x there is no neighbour to average with, so this second pass is left
    // out.
    if (nx > 1) FNAV(VAL, VAL, "E");
    FN25(VAL, -2.0f * omega);
  } else if (v == stdvar::V1 || v == stdvar::V2) {
    FNAV(VAL, v - 2, "N");
    if (nx > 1) FNAV(VAL, VAL, "W");
    FN25(VAL, 2.0f * omega);
    // The centrifugal part omega^2*r is added to the Coriolis part only when IROTAA is 0; omega =
    // 10 and r = 0.5 add 50.
    if (IROTAA == 0) FN34(VAL, kstore(KXYRV), omega * omega);
  } else if (uc1 != 0 && v == uc1) {
    // UC1 and VC1 take each other's values directly, without the face averaging used above.
    FN2(VAL, vc1, 0.0f, -2.0f * omega);
  } else if (vc1 != 0 && v == vc1) {
    FN2(VAL, uc1, 0.0f, 2.0f * omega);
    if (IROTAA == 0) FN34(VAL, kstore(KXYRV), omega * omega);
  }
  NAMSUB = "gxrota";
}

}  // namespace braxo

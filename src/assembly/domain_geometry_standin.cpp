// Stand-in for the domain geometry until it is built: GEOM gives a Cartesian grid its x, y and z
// arrays from the fraction arrays (MESH1D) and the radii 1.0, and nothing else; the slab stores
// of areas and volumes stay as the layout left them. A polar or body-fitted grid records the call
// and stops with "GEOM is not built yet".
#include <cmath>

#include "assembly/grid_geometry.hpp"
#include "control/not_built.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "util/slab/tables.hpp"

namespace braxo {

void MESH1D(int32_t frac, int32_t nfrac, float total, int32_t n, int32_t kg, int32_t kd,
            int32_t kv, int32_t kdg, bool /*debug*/, float start) {
  if (n < 1 || kg <= 0 || kd <= 0 || kv <= 0 || kdg <= 0) return;
  const float first = frac > 0 ? F[frac + 1] : 0.0f;
  float low = 0.0f;
  for (int32_t i = 1; i <= n; ++i) {
    float d = 0.0f;
    GRDINT(i, frac, nfrac, total, d, start);
    F[kd + i] = d;
    F[kv + i] = low + d;
    F[kg + i] = 0.5f * (low + F[kv + i]);
    if (i > 1) F[kdg + i - 1] = F[kg + i] - F[kg + i - 1];
    low = F[kv + i];
  }
  F[kdg + n] = 0.5f * (F[kd + 1] + F[kd + n]);
  if (frac > 0) F[frac + 1] = first;
}

void GEOM() {
  if (!CARTES || BFC) {
    MODEL_NOT_BUILT("GEOM");
    return;
  }
  XULAST = std::fabs(XULAST);
  YVLAST = std::fabs(YVLAST);
  ZWLAST = std::fabs(ZWLAST);
  MESH1D(XFRAC, NXFR1, XULAST, NX, KXXG, KXDX, KXXU, KXDXG, false, 0.0f);
  MESH1D(YFRAC, NYFR1, YVLAST, NY, KYYG, KYDY, KYYV, KYDYG, false, 0.0f);
  for (int32_t iy = 1; iy <= NY; ++iy) {
    for (int32_t k : {KYR, KYR2, KYRV, KYRV2}) {
      if (k > 0) F[k + iy] = 1.0f;
    }
  }
  MESH1D(ZFRAC, NZFR1, ZWLAST, NZ, KZZG, KZDZ, KZZW, KZDZG, false, 0.0f);
}

}  // namespace braxo

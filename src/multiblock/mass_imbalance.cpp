// UNMFLW.
#include "multiblock/mass_imbalance.hpp"

#include <cstdint>

#include "multiblock/link_lookup.hpp"
#include "multiblock/multiblock_data.hpp"
#include "multiblock/stage_services.hpp"
#include "multiblock/link_face_terms.hpp"
#include "rundata/blocks.hpp"
#include "rundata/input/property_flags.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/scoped_word.hpp"

namespace braxo {

void UNMFLW() {
  // The link faces give mass fluxes while the imbalance is formed.
  const ScopedWord<Logical> mass(DENPCO, Logical(true));
  const bool ph1 = LTPHS1(1);
  const int32_t target = ph1 ? mb_imbc : mb_imbs;
  if (target <= 0) return;
  const int32_t u = mb_vel[ph1 ? 3 : 4], v = mb_vel[ph1 ? 5 : 6], w = mb_vel[ph1 ? 7 : 8];
  const int32_t kept = ph1 ? KIMBC : KIMBS;
  const int32_t kmin = ph1 ? KMIN1 : KMIN2, kmout = ph1 ? KMOUT1 : KMOUT2;
  const bool varying = ph1 ? VARRH1 : VARRH2;
  const float rho_const = ph1 ? RHO1 : RHO2;
  auto face = [](int32_t p, int64_t s) { return p > 0 ? F[p + s] : 0.0f; };
  auto area = [](int32_t f, int32_t l) { return AREA[f] > 0 ? F[int64_t{AREA[f]} + l] : 0.0f; };
  for (int32_t iz = 1; iz <= NZ; ++iz) {
    for (int32_t ix = 1; ix <= NX; ++ix) {
      for (int32_t iy = 1; iy <= NY; ++iy) {
        const int32_t l = cell_index(ix, iy, iz);
        const int64_t s = storage_index(ix, iy, iz);
        float net = 0.0f;
        if (!LWSLD(l)) {
          const float rho = varying ? CELDEN(l, static_cast<int32_t>(s), ph1) : rho_const;
          // The flux through the face of a direction: from the link, 0 at the grid's end, else
          // the face velocity times the area with the density of the cell the flow comes from.
          // dl, ds: the offsets of the neighbour; minus: the face on the low side.
          auto flux = [&](int32_t f, bool edge, int32_t p, int32_t af, int32_t dl, int64_t ds, bool minus) {
            if (CSTATP(f, l)) return UNLKCF(f, ix, iy, iz, l, 0);
            if (edge) return 0.0f;
            const int32_t lf = minus ? l + dl : l;
            const int64_t sf = minus ? s + ds : s;
            const float un = face(p, sf);
            const bool inflow = minus ? un > 0.0f : un < 0.0f;
            const float r = varying && inflow ? CELDEN(l + dl, static_cast<int32_t>(s + ds), ph1) : rho;
            return r * un * area(af, lf);
          };
          if (LDIR[3]) {
            net += flux(4, ix == 1, u, 3, -NY, -NY, true) - flux(3, ix == NX, u, 3, NY, NY, false);
          }
          if (LDIR[1]) {
            net += flux(2, iy == 1, v, 1, -1, -1, true) - flux(1, iy == NY, v, 1, 1, 1, false);
          }
          if (LDIR[5]) {
            net += flux(6, iz == 1, w, 5, -NXNYST, -NFM, true) - flux(5, iz == NZ, w, 5, NXNYST, NFM, false);
          }
        }
        if (NZ > 1) {
          F[target + s] = net + (kept > 0 ? F[int64_t{kept} + l] : 0.0f);
        } else {
          const float in = kmin > 0 ? F[int64_t{kmin} + l] : 0.0f;
          const float out = kmout > 0 ? F[int64_t{kmout} + l] : 0.0f;
          F[target + s] = in - out + net;
        }
      }
    }
  }
}

}  // namespace braxo

#include "finegrid/cut_cell_terms.hpp"

#include <algorithm>

#include "control/env/trace.hpp"
#include "assembly/assembly_words.hpp"
#include "finegrid/cut_cell_register.hpp"
#include "finegrid/domain_services.hpp"
#include "finegrid/face_area_standin.hpp"
#include "rundata/blocks.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"

namespace braxo {
namespace {

// The record word of the fluid-centroid coordinate along the direction of face d.
int32_t centroid_word(int32_t d) { return d == 1 ? 8 : d == 3 ? 7 : 9; }

// Face of a face or wall patch type; 0 for the other types.
int32_t patch_face(int32_t type) {
  switch (type) {
    case 2: case 17: return 3;
    case 3: case 18: return 4;
    case 4: case 19: return 1;
    case 5: case 20: return 2;
    case 6: case 21: return 5;
    case 7: case 22: return 6;
    default: return 0;
  }
}

}  // namespace

void FGPBGM(int32_t iz) {
  if (FLAG) {
    BANNER(1, "FGPBGM", 0);
    WRTX40("%% modifies geometry quantities for pb cells");
    WRTX40("%% but not yet for h1, tem1, t3");
  }
  const int32_t n = IDMN;
  const bool skip = INDVAR == stdvar::H1 || INDVAR == stdvar::H2 ||
                    (INDVAR != 0 && (INDVAR == IVARNM("T3") || INDVAR == ITEM1 || INDVAR == ITEM2));
  if (!skip && L0VRTC[n] != 0) {
    const int32_t width_store[6] = {KXYDY, 0, KXYDX, 0, KXYDZ};
    const int32_t distance_store[6] = {KXYDYG, 0, KXYDXG, 0, KXYDZG};
    const int32_t ny = NYDOM[n];
    for (int32_t ix = 1; ix <= NXDOM[n]; ++ix) {
      for (int32_t iy = 1; iy <= ny; ++iy) {
        const int32_t j = iy + (ix - 1) * ny;
        const int32_t c = j + (iz - 1) * NXNYD[n];
        const bool cut = cell_is_cut(n, c);
        if (cut && KXYVOL != 0) F[KXYVOL + j] = PBFVOL(n, c);
        SETCUR_CELL(ix, iy, iz);
        for (int32_t d : {1, 3, 5}) {
          if (!FACEON[d] || ICURF[d] == IDLIM[n][d]) continue;
          const int32_t nb = c + NBWFD[n][d];
          const bool nb_cut = cell_is_cut(n, nb);
          if (!cut && !nb_cut) continue;
          const int32_t i = ICURF[d];
          const float centre = cell_centre(n, d, i);
          float xp = centre, xn = cell_centre(n, d, i + 1), w = cell_width(n, d, i);
          if (cut) {
            // Twice the distance from the fluid centroid to the nearer face of the cell.
            xp = F[PBIDX2(n, c) + centroid_word(d)];
            w = 2.0f * std::min((centre + 0.5f * w) - xp, xp - (centre - 0.5f * w));
          }
          if (nb_cut) xn = F[PBIDX2(n, nb) + centroid_word(d)];
          if (width_store[d - 1] != 0) F[width_store[d - 1] + j] = w;
          if (DOMBLK(n, nb, false) && distance_store[d - 1] != 0)
            F[distance_store[d - 1] + j] = xn - xp;
        }
      }
    }
  }
  if (FLAG) BANNER(2, "fgpbgm", 0);
}

void FGZRDF() {
  if (FLAG) BANNER(1, "FGZRDF", 0);
  const int32_t fv = VELFCE(INDVAR);
  const int32_t d = NDIREC;
  const int32_t n = IDMN, iz = IZSTEP;
  // Only the velocities. A low face (2, 4, 6) is never the face a velocity sits on, so it takes
  // the cross-direction rule: its control-volume face touches the cell, the cell below along d,
  // the velocity's neighbour cell and the one below that.
  if (fv != 0 && d >= 1 && d <= NFACES) {
    auto solid = [n](int32_t c) { return DOMBLK(n, c, false); };
    const int32_t step = NBWFD[n][d];
    for (int32_t ix = 1; ix <= NXDOM[n]; ++ix) {
      for (int32_t iy = 1; iy <= NYDOM[n]; ++iy) {
        const int32_t j = iy + (ix - 1) * NYDOM[n];
        const int32_t c = j + (iz - 1) * NXNYD[n];
        SETCUR_CELL(ix, iy, iz);
        const bool last = ICURF[d] == IDLIM[n][d];
        bool zero = solid(c);
        if (!zero && d == fv) {
          zero = (!last && solid(c + step)) ||
                 (ICURF[d] <= IDLIM[n][d] - 2 && solid(c + 2 * step));
        } else if (!zero) {
          if (!last && solid(c + step)) {
            zero = true;
          } else if (ICURF[fv] != IDLIM[n][fv]) {
            const int32_t nb = c + NBWFD[n][fv];
            // Beyond the domain's last cell along the direction there is no neighbour to test.
            zero = solid(nb) || (!last && solid(nb + step));
          }
        }
        if (zero) F[KD11 + j] = 0.0f;
      }
    }
  }
  if (FLAG) BANNER(2, "fgzrdf", 0);
}

void PBFACS(int32_t lv, int32_t la, int32_t type, int32_t ixf, int32_t ixl, int32_t iyf,
            int32_t iyl, int32_t iz) {
  const int32_t face = patch_face(type);
  if (face == 0) return;
  const int32_t n = IDMN;
  for (int32_t ix = ixf; ix <= ixl; ++ix) {
    for (int32_t iy = iyf; iy <= iyl; ++iy) {
      const int32_t j = iy + (ix - 1) * NYDOM[n];
      const int32_t c = j + (iz - 1) * NXNYD[n];
      if (cell_is_cut(n, c)) {
        // A face of no area has no open share to scale by.
        const float full = F[la + j];
        if (full != 0.0f) F[lv + j] = F[lv + j] * F[PBIDX2(n, c) + 12 + face] / full;
      } else if (DOMBLK(n, c, false)) {
        F[lv + j] = 0.0f;
      }
    }
  }
}

void FGFLXB() {
  const int32_t n = IDMN;
  if (!DOMMOV(n)) return;
  const int32_t iz = IZSTEP;
  const float u = VSLIDE[n][3], v = VSLIDE[n][1], w = VSLIDE[n][5];
  for (int32_t ix = 1; ix <= NXDOM[n]; ++ix) {
    for (int32_t iy = 1; iy <= NYDOM[n]; ++iy) {
      const int32_t j = iy + (ix - 1) * NYDOM[n];
      const int32_t c = j + (iz - 1) * NXNYD[n];
      if (DOMBLK(n, c, false)) continue;
      float q = 0.0f;
      if (cell_is_cut(n, c)) {
        const int32_t l = PBIDX2(n, c);
        q = u * F[l + 19] + v * F[l + 20] + w * F[l + 21];
      } else {
        SETCUR_CELL(ix, iy, iz);
        for (int32_t k = 1; k <= NFACES; ++k) {
          if (VSLIDE[n][k] == 0.0f || ICURF[k] == IDLIM[n][k]) continue;
          if (!DOMBLK(n, c + NBWFD[n][k], false)) continue;
          const float s = k % 2 == 1 ? -1.0f : 1.0f;
          q += s * FGFARE(n, ix, iy, iz, k) * VSLIDE[n][k];
        }
      }
      F[KSU + j] += q * F[KRHO1 + j];
    }
  }
}

}  // namespace braxo

// UNWFRC and UNSLDS: the laminar friction of a flagged face and the source of the sliding
// interface on a Cartesian velocity component; the curvature part of a moving wall's friction.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "bfc/cell_geometry.hpp"
#include "bfc/geometry_access.hpp"
#include "bfc/geometry_storage.hpp"
#include "multiblock/diffusion_correction.hpp"
#include "multiblock/link_lookup.hpp"
#include "multiblock/link_sums.hpp"
#include "multiblock/multiblock_data.hpp"
#include "multiblock/unstructured_stores.hpp"
#include "multiblock/velocity_source_terms.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/misc/comparisons.hpp"

namespace braxo {

void UNWFRC(int32_t ix, int32_t iy, int32_t iz, int32_t l, int64_t w, int32_t f, int32_t n, int64_t lap,
            int64_t lsu) {
  if (LWWP(l, f)) return;
  float area, width;
  if (BFC) {
    const int32_t items[7] = {0, ASURFN, ASURFS, ASURFE, ASURFW, ASURFH, ASURFL};
    area = word_or_zero(L0B[items[f]], l);
    width = word_or_zero(WIDTH[f], l);
  } else {
    const int32_t c = (ix - 1) * NY + iy;
    const float dx = word_or_zero(KXYDX, c), dy = word_or_zero(KYDY, iy), dz = word_or_zero(KZDZ, iz);
    auto radius_ratio = [](int32_t j) {
      const float r = word_or_zero(KYR, j);
      return KYRV > 0 && KYR > 0 && r != 0.0f ? F[int64_t{KYRV} + j] / r : 1.0f;
    };
    if (f == 1) {
      width = dy, area = dx * radius_ratio(iy) * dz;
    } else if (f == 2) {
      // The south face of the first row has no row below it: the cell's own row gives it.
      width = dy;
      area = iy > 1 ? word_or_zero(KXYDX, c - 1) * radius_ratio(iy - 1) * dz : dx * radius_ratio(iy) * dz;
    } else if (f <= 4) {
      width = dx, area = dy * dz;
    } else {
      width = dz, area = dx * dy;
    }
  }
  if (width == 0.0f) return;
  const float t = word_or_zero(KGAMMA, l) * 2.0f * area / width;
  F[lap] += t;
  F[lsu] -= t * word_or_zero(IPHUN[n], w);
}

namespace {

// The sliding interface's velocity seen from far cell c: the block's speed, or, for a rotating
// link, ANGVEL times the far cell's distance from the axis.
float interface_velocity(int32_t c) {
  if (sliding_shift) return -SLDSPD;
  int32_t x, y, z;
  IJKCEL(c, x, y, z);
  const float dx = CELCRN(x, y, z, 1) - ROTAXA, dy = CELCRN(x, y, z, 2) - ROTAYA;
  return ANGVEL * std::sqrt(dx * dx + dy * dy);
}


}  // namespace

void UNSLDS(int32_t n) {
  const bool harm = LSHARM(n);
  const int32_t phase = LTPHS1(n) ? 1 : 2;
  for (int32_t s = 1; s <= 2; ++s) {
    const int32_t ip = SLDPAT[s];
    if (ip <= 0) continue;
    const int32_t ixf = patch_extent(ip, 3), ixl = patch_extent(ip, 4), iyf = patch_extent(ip, 5),
                  iyl = patch_extent(ip, 6), izf = patch_extent(ip, 7), izl = patch_extent(ip, 8);
    const int32_t kd = patch_type(ip) == 4 ? 1 : 2, ko = kd == 1 ? 2 : 1;
    const bool inside = ixf >= RGNBOX[1] && ixl <= RGNBOX[2] && iyf >= RGNBOX[3] && iyl <= RGNBOX[4] &&
                        izf >= RGNBOX[5] && izl <= RGNBOX[6];
    const float sgn = static_cast<float>(SLDSGN) * (inside ? 1.0f : -1.0f);
    const int32_t flux_store = face_flux_store(phase, kd);
    for (int32_t iz = izf; iz <= izl; ++iz) {
      for (int32_t ix = ixf; ix <= ixl; ++ix) {
        const int32_t l = cell_index(ix, iyf, iz);
        if (!CSTATP(kd, l)) continue;
        int32_t a = 0, b = 0;
        LNKAB(kd, l, a, b);
        a = std::abs(a), b = std::abs(b);
        const float own_width = word_or_zero(WIDTH[kd], l);
        // (inflow + diffusion) times the interface velocity of far cell c.
        auto term = [&](int32_t c, float area, float flow) {
          const float fl = std::max(flow, 0.0f);
          const float dist = 0.5f * (own_width + word_or_zero(WIDTH[ko], c));
          const float g = UNGMLK(harm, l, kd, c, ko);
          const float d = dist > 0.0f ? std::max(g * area / dist - std::fabs(fl) * DIFCUT, 0.0f) : 0.0f;
          return (fl + d) * sgn * interface_velocity(c);
        };
        if (a == b) {
          float area, flow;
          if (kd == 1) {
            area = word_or_zero(AREA[1], l), flow = -word_or_zero(flux_store, field_index_of(l));
          } else {
            const LinkPlace& p = link_place(ko, a);
            if (!CSTATP(ko, a) || std::abs(p.a) == std::abs(p.b)) {
              area = word_or_zero(AREA[ko], a), flow = word_or_zero(face_flux_store(phase, ko), field_index_of(a));
            } else {
              int32_t x, y, z;
              IJKCEL(p.first, x, y, z);
              const int32_t k = ICLCNT(l, x, y, z, x + p.nx - 1, y + p.ny - 1, z + p.nz - 1);
              const int64_t ar = link_record(subface::AREA, ko, a), fr = link_record(subface::flux(phase), ko, a);
              area = ar > 0 ? F[ar + k] : 0.0f, flow = fr > 0 ? F[fr + k] : 0.0f;
            }
          }
          F[int64_t{K3SU} + l] += term(a, area, flow);
          continue;
        }
        const int64_t ar = link_record(subface::AREA, kd, l), fr = link_record(subface::flux(phase), kd, l);
        int32_t ya, xa, za;
        IJKCEL(a, xa, ya, za);
        float sum = 0.0f;
        int32_t k = 0;
        for_far_cells(a, b, [&](int32_t, int32_t y, int32_t, int32_t c) {
          if (y != ya) return;
          ++k;
          float area, flow;
          if (kd == 1) {
            area = ar > 0 ? F[ar + k] : 0.0f, flow = fr > 0 ? -F[fr + k] : 0.0f;
          } else {
            area = word_or_zero(AREA[ko], c), flow = word_or_zero(face_flux_store(phase, ko), field_index_of(c));
          }
          sum += term(c, area, flow);
        });
        F[int64_t{K3SU} + l] += sum;
      }
    }
  }
}

namespace {

constexpr int32_t WALL_FACE[6] = {3, 4, 1, 2, 5, 6};  // of EWALL, WWALL, NWALL, SWALL, HWALL, LWALL
constexpr int32_t FACE_AXIS[7] = {0, 1, 1, 0, 0, 2, 2};

}  // namespace

// A wall moving along itself at u_w pulls the fluid with mu (kappa u_w - du/dn) per unit area, n
// into the fluid and kappa the curvature of the wall along the motion (positive where the wall
// bulges into the fluid): a rotating cylinder's shear mu r d(u/r)/dr. The wall patch's
// coefficient gives the plain mu du/dn, and so does the equation rightly: the corrections that
// project the neighbours' velocities on the cell's own direction put the curvature (the -u/r^2
// of circular flow) into every cell's volume, the wall cells' included; a wall patch that took
// mu kappa u_w as well would count it twice. What the wall exerts, its nett source, has it: an
// inner cylinder turning in fluid at rest would otherwise report little more than half its
// torque, and the two walls' torques would not balance. kappa from the grid (wall_curvature). A
// wall value of SAME, OPPVAL or one set in the user's ground is taken as at rest.
void curved_wall_friction(int32_t n) {
  if (!BFC || !LAMIN || KGAMMA <= 0 || LITHYD != ITHY) return;
  const int32_t axis = n == NUC1 || n == NUC2 ? 0 : n == NVC1 || n == NVC2 ? 1 : 2;
  const int32_t entries = I0PHCL[n] / COVENT_WORDS;
  for (int32_t k = 0; k < entries; ++k) {
    const int64_t q = int64_t{I0PHCV[n]} + int64_t{COVENT_WORDS} * k;
    const int32_t ip = static_cast<int32_t>(std::lround(F[q + 1] + 0.1f));
    if (ip < 1 || ip > IR2 || !is_wall_type(patch_type(ip))) continue;
    const float wall = F[q + 3];
    if (F[q + 2] == 0.0f || wall == 0.0f || wall == SAME || wall == OPPVAL || ISTLPX(wall)) continue;
    if (!STEADY && !(std::abs(patch_extent(ip, 9)) <= ISTEP && ISTEP <= patch_extent(ip, 10))) continue;
    const int32_t f = WALL_FACE[patch_type(ip) - TYPE_EWALL];
    if (FACE_AXIS[f] == axis) continue;  // the component crosses the wall: no motion along it
    const int32_t items[7] = {0, ASURFN, ASURFS, ASURFE, ASURFW, ASURFH, ASURFL};
    float sum = 0.0f;
    for (int32_t iz = std::max(1, patch_extent(ip, 7)); iz <= std::min(NZ, patch_extent(ip, 8)); ++iz) {
      for (int32_t ix = std::max(1, patch_extent(ip, 3)); ix <= std::min(NX, patch_extent(ip, 4)); ++ix) {
        for (int32_t iy = std::max(1, patch_extent(ip, 5)); iy <= std::min(NY, patch_extent(ip, 6)); ++iy) {
          const int32_t l = cell_index(ix, iy, iz);
          if (LWSLD(l) || !LWWP(l, f)) continue;
          const float kappa = wall_curvature(axis, f, ix, iy, iz, word_or_zero(WIDTH[f], l));
          sum += word_or_zero(KGAMMA, l) * word_or_zero(L0B[items[f]], l) * kappa * wall;
        }
      }
    }
    F[q + 4] += sum;
  }
}

}  // namespace braxo

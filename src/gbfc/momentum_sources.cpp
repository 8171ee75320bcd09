// Pressure-gradient, velocity-projection and cyclic-link sources of the collocated body-fitted
// method.
#include "gbfc/momentum_sources.hpp"

#include <algorithm>
#include <cmath>

#include "gbfc/block_loops.hpp"
#include "gbfc/cell_tests.hpp"
#include "gbfc/direction_services.hpp"
#include "gbfc/face_fluxes.hpp"
#include "gbfc/gbfs_words.hpp"
#include "gbfc/linear_solver.hpp"
#include "multiblock/vector_frames.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "util/messages/trace.hpp"

namespace braxo {

namespace {

// Adds force and correction terms for one Cartesian velocity component to a source that must
// already be filled, since the terms are accumulated and a second call would count them twice.
// APRSR and ADVCR write to SU, while ADXCL writes to the store T it is given. Cells are addressed
// by K for geometry, fluxes and sources and by K' for solved variables. A location of 0 reads as
// 0, so a term whose store is not made drops out.
inline float at(int32_t l0, int32_t K) { return l0 ? F[l0 + K] : 0.0f; }

bool active(int32_t k) { return (k <= 2 ? NY : k <= 4 ? NX : NZ) > 1; }

// Component index (0 x, 1 y, 2 z) and own direction of a Cartesian velocity variable.
int component_index(int32_t ivar) { return ivar == IUC1 ? 0 : ivar == IVC1 ? 1 : 2; }

// Not normalised: the caller divides by the length of c to get the velocity along c.
float cartesian_dot(int32_t KP, const float* c) {
  return at(gbpt.cartesian_item[FACE_E], KP) * c[0] + at(gbpt.cartesian_item[FACE_N], KP) * c[1] +
         at(gbpt.cartesian_item[FACE_H], KP) * c[2];
}

}  // namespace

void APRSR(int32_t IVAR) {
  if (FLAG) BANNER(1, "APRSR", 0);
  const int c = component_index(IVAR);
  const int32_t own = CMPFAC(IVAR);
  float* su = F + gbls.K3SU;
  over_block_cells(BlockRange::Solution, [&](int32_t, int32_t ix, int32_t iy, int32_t iz) {
    const int32_t K = gbfs_k(ix, iy, iz), KP = gbfs_kp(ix, iy, iz);
    if (CELBLK(KP)) return;
    float s = 0.0f;
    if (!gbfs.lsg[2]) {
      for (int32_t m : {FACE_E, FACE_N, FACE_H}) {
        // A direction one cell thick has no gradient to add, but the component's own direction is
        // kept even then.
        if (m != own && !active(m)) continue;
        const std::array<int32_t, 7>& b = c == 0 ? gbpt.b_x : c == 1 ? gbpt.b_y : gbpt.b_z;
        // Chain rule: the derivative along grid direction m times the Cartesian part b of that
        // direction, summed with a minus sign because the force points down the gradient.
        s -= at(gbpt.pressure_derivative[m], K) * at(b[m], K);
      }
    } else {
      s = -at(gbpt.pressure_derivative[own], K) / BFDVLN(K, own);
    }
    su[K] += s * at(gbpt.volume, K);
  });
  if (FLAG) BANNER(2, "aprsr", 0);
}

void ADVCR(int32_t IVAR) {
  if (FLAG) BANNER(1, "ADVCR", 0);
  const int32_t k = CMPFAC(IVAR);
  const bool coriolis = std::fabs(CORIOL) > 0.0f && (k == FACE_N || k == FACE_E);
  const float sign = k == FACE_E ? 1.0f : -1.0f;
  const int32_t partner = coriolis ? IPHUN[k == FACE_E ? IVC1 : IUC1] : 0;
  const int32_t l0 = IPHUN[IVAR];
  float* su = F + gbls.K3SU;
  over_block_cells(BlockRange::Solution, [&](int32_t b, int32_t ix, int32_t iy, int32_t iz) {
    const int32_t K = gbfs_k(ix, iy, iz), KP = gbfs_kp(ix, iy, iz);
    if (CELBLK(KP)) return;
    float c[3];
    BFDVEC(ix, iy, iz, K, k, c[0], c[1], c[2]);
    const float len = VLEN3(c[0], c[1], c[2]);
    const bool cyclic = x_cyclic_slab(iz);
    const int32_t idx[7] = {0, iy, iy, ix, ix, iz, iz};
    float s = 0.0f;
    for (int32_t f = 1; f <= 6; ++f) {
      if (!active(f)) continue;
      // The flux is positive towards increasing index, so inflow is negative on faces 1, 3, 5 and
      // positive on 2, 4, 6. An east flux of -3 and a west flux of 3 both give m = 3; outflow
      // gives 0.
      const float sf = f % 2 == 1 ? -1.0f : 1.0f;
      const int32_t flux = gbpt.mass_flux[f];
      if (idx[f] != gbbl.extent[f][b]) {
        if (FACBLK(KP, f)) continue;
        const int32_t N = K + gbfs_faces.offset_k[f], NP = KP + gbfs_faces.offset_kp[f];
        // A low face's flux is kept at the low neighbour, hence N instead of K.
        const float m = std::max(sf * at(flux, f % 2 == 1 ? K : N), 0.0f);
        // Swaps the neighbour's own component, as carried in by the inflow, for its velocity
        // projected on this cell's direction c.
        s += m * (cartesian_dot(NP, c) / len - F[l0 + NP]);
      } else if (cyclic && (f == FACE_E || f == FACE_W)) {
        // Both end cells use the one flux stored at the east face of NX; sf makes it an inflow for
        // just one of them. The projection here is on g, taken at an index outside the grid, not
        // on c.
        const int32_t px = f == FACE_E ? 1 : NX;
        const int32_t PP = gbfs_kp(px, iy, iz);
        const float m = std::max(sf * at(gbpt.mass_flux[FACE_E], gbfs_k(NX, iy, iz)), 0.0f);
        float g[3];
        BFDVEC(f == FACE_E ? 0 : NX + 1, iy, iz, gbfs_k(px, iy, iz), k, g[0], g[1], g[2]);
        s += m * (cartesian_dot(PP, g) / VLEN3(g[0], g[1], g[2]) - F[l0 + PP]);
      }
    }
    const float p = ((NX > 1 ? at(gbst.SCRU, K) * c[0] : 0.0f) +
                     (NY > 1 ? at(gbst.SCRV, K) * c[1] : 0.0f) +
                     (NZ > 1 ? at(gbst.SCRW, K) * c[2] : 0.0f)) / len;
    // The E component gets +CORIOL times the N component, and the N component gets -CORIOL times
    // the E one; partner is 0 for the third component or a zero CORIOL.
    const float cor =
        partner ? sign * CORIOL * F[partner + KP] * cell_density(K, KP) * at(gbpt.volume, K) : 0.0f;
    su[K] += p + s + cor;
  });
  if (FLAG) BANNER(2, "advcr", 0);
}

void ADXCL(int32_t IVAR, int32_t T, bool LC) {
  if (FLAG) BANNER(1, "ADXCL", 0);
  const int32_t l0 = IPHUN[IVAR];
  for (int32_t b = 1; b <= gbbl.NBLK; ++b)
    for (int32_t iz = gbbl.solution[FACE_L][b]; iz <= gbbl.solution[FACE_H][b]; ++iz)
      for (int32_t iy = gbbl.solution[FACE_S][b]; iy <= gbbl.solution[FACE_N][b]; ++iy) {
        const int32_t ka = gbfs_k(1, iy, iz), kb = gbfs_k(NX, iy, iz);
        const int32_t pa = gbfs_kp(1, iy, iz), pb = gbfs_kp(NX, iy, iz);
        if (CELBLK(pa)) continue;
        const float fa = F[l0 + pa], fb = F[l0 + pb];
        float ce = at(gbls.K3AE, kb), cw = at(gbls.K3AW, ka);
        if (LC) {
          // Together with the subtraction below this leaves (g1 - fa) * ce, so the plain value
          // across the seam is replaced by the converted one. With fb 4, fa 1, g1 2, ce 0.5: 1.5 -
          // 1.0 = 0.5.
          F[T + kb] += (fb - fa) * ce;
          F[T + ka] += (fa - fb) * cw;
        } else {
          const float flux = at(gbst.RUA, kb);
          // Takes the upwind inflow out of the coefficients: with ce = cw = 5 and flux = 2, ce
          // stays 5 and cw becomes 3.
          ce -= std::max(-flux, 0.0f);
          cw -= std::max(flux, 0.0f);
        }
        float va[3], vb[3];
        BFUPRJ(1, iy, iz, va[0], va[1], va[2]);
        BFUPRJ(NX, iy, iz, vb[0], vb[1], vb[2]);
        const float g1 = BFUCAR(IVAR, NX + 1, iy, iz, va[0], va[1], va[2]);
        const float g2 = BFUCAR(IVAR, 0, iy, iz, vb[0], vb[1], vb[2]);
        F[T + kb] -= (fb - g1) * ce;
        F[T + ka] -= (fa - g2) * cw;
      }
  if (FLAG) BANNER(2, "adxcl", 0);
}

}  // namespace braxo

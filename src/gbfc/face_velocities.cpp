// NPCVAL: face velocities of the collocated body-fitted method from the Cartesian velocities.
#include "gbfc/face_velocities.hpp"

#include "bfc/geometry_storage.hpp"
#include "gbfc/cell_tests.hpp"
#include "gbfc/diffusion_fluxes.hpp"
#include "gbfc/geometry_primitives.hpp"
#include "gbfc/gbfs_words.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "util/messages/trace.hpp"
#include "util/slab/slab_primitives.hpp"

namespace braxo {

namespace {

inline float at(int32_t l0, int32_t K) { return l0 ? F[l0 + K] : 0.0f; }

// Component c = 0 x, 1 y, 2 z and its paired direction.
constexpr int32_t kPaired[3] = {FACE_E, FACE_N, FACE_H};

struct ComponentStores {
  int32_t den, ap;
};
ComponentStores component(int c) {
  if (c == 0) return {gbst.UDEN, gbst.UAP};
  if (c == 1) return {gbst.VDEN, gbst.VAP};
  return {gbst.WDEN, gbst.WAP};
}

}  // namespace

void NPCVAL(int32_t IVAR, int32_t IZ) {
  int32_t d = 0, kd = 0, dp = 0;
  if (IVAR == stdvar::U1) d = FACE_E, kd = KDU, dp = gbst.DUDP;
  else if (IVAR == stdvar::V1) d = FACE_N, kd = KDV, dp = gbst.DVDP;
  else if (IVAR == stdvar::W1) d = FACE_H, kd = KDW, dp = gbst.DWDP;
  const int32_t lu = d ? IPHUN[IVAR] : 0;
  if (!lu) return;
  if (FLAG) BANNER(1, "NPCVAL", 0);
  if (kd) ZERON(kd, NXNYST);
  const float alpha = gbfs.GBRLX1;
  const bool lsg1 = gbfs.lsg[1], lsg8 = gbfs.lsg[8];
  const int32_t vol = gbpt.volume, area = L0B[gbpt.projected_item[d]];
  // The store locations the cell loop reads, taken once: the loop calls out of this file, after
  // which the tables would be read again at every cell.
  const int32_t wx = lsg8 ? gbpt.b_x[d] : gbpt.a_x[d], wy = lsg8 ? gbpt.b_y[d] : gbpt.a_y[d],
                wz = lsg8 ? gbpt.b_z[d] : gbpt.a_z[d];
  struct Component {
    bool active;
    int32_t bx, by, bz;  // base vector of the paired direction
    int32_t pd;          // the pressure's index derivative along it
    int32_t den, ap;     // the component's denominator and centre coefficient
    int32_t u, saved;    // the component and its value before the sweep
  };
  Component comp[3];
  for (int c = 0; c < 3; ++c) {
    const int32_t m = kPaired[c];
    const ComponentStores cs = component(c);
    comp[c] = {gbfs_faces.active[m],  gbpt.b_x[m], gbpt.b_y[m],
               gbpt.b_z[m],           gbpt.pressure_derivative[m],
               cs.den,                cs.ap,
               gbpt.cartesian_item[m], gbpt.saved_cartesian[m]};
  }
  for (int32_t b = 1; b <= gbbl.NBLK; ++b) {
    const int32_t last = gbbl.extent[d][b];
    for (int32_t ix = gbbl.extent[FACE_W][b]; ix <= gbbl.extent[FACE_E][b]; ++ix) {
      for (int32_t iy = gbbl.extent[FACE_S][b]; iy <= gbbl.extent[FACE_N][b]; ++iy) {
        const int32_t K = gbfs_k(ix, iy, IZ), KP = gbfs_kp(ix, iy, IZ);
        const int32_t I = iy + (ix - 1) * NY;
        gbfs_cell[1] = iy, gbfs_cell[3] = ix, gbfs_cell[5] = IZ;
        const int32_t idx = d == FACE_N ? iy : d == FACE_E ? ix : IZ;
        const bool interior = idx != last;
        const bool cyclic = !interior && CLFCYC(K, d);
        if (!CLFOPN(K, d) || (!interior && !cyclic)) {
          F[lu + KP] = 0.0f;
          if (dp) F[dp + K] = 0.0f;
          if (kd) F[kd + I] = 0.0f;
          continue;
        }
        const int32_t N = interior ? K + gbfs_faces.offset_k[d] : gbfs_k(1, iy, IZ);
        const int32_t NP = interior ? KP + gbfs_faces.offset_kp[d] : gbfs_kp(1, iy, IZ);
        const float vk = at(vol, K), vn = at(vol, N);
        float wk[3] = {at(wx, K), at(wy, K), at(wz, K)}, wn[3];
        if (lsg8) {
          wn[0] = at(wx, N), wn[1] = at(wy, N), wn[2] = at(wz, N);
          for (int c = 0; c < 3; ++c) wk[c] *= vk, wn[c] *= vn;
        } else if (interior) {
          for (int c = 0; c < 3; ++c) wn[c] = wk[c];
        } else {
          float n[3], a = 0.0f;
          BFFNRM(1, iy, IZ, FACE_W, n[0], n[1], n[2], a);
          for (int c = 0; c < 3; ++c) wn[c] = -a * n[c];
        }
        // The Cartesian pressure gradients of the two cells.
        float gk[3] = {0.0f, 0.0f, 0.0f}, gn[3] = {0.0f, 0.0f, 0.0f};
        float ek[3] = {}, en[3] = {}, dw[3] = {}, ew[3] = {};
        // Element by element: values stored one by one and read back as a pair stall the
        // loop far longer than the arithmetic takes.
#pragma GCC unroll 3
        for (int c = 0; c < 3; ++c) {
          const Component& q = comp[c];
          if (!q.active) continue;
          const float pk = at(q.pd, K), pn = at(q.pd, N);
          gk[0] += pk * at(q.bx, K), gk[1] += pk * at(q.by, K), gk[2] += pk * at(q.bz, K);
          gn[0] += pn * at(q.bx, N), gn[1] += pn * at(q.by, N), gn[2] += pn * at(q.bz, N);
          ek[c] = vk * at(q.den, K), en[c] = vn * at(q.den, N);
          dw[c] = 0.5f * (ek[c] + en[c]);
          if (!lsg1) ew[c] = 0.5f * (vk * at(q.ap, K) + vn * at(q.ap, N));
        }
        float x1 = 0.0f, x2 = 0.0f, x3 = 0.0f;
        CRSDFW(ix, iy, IZ, K, KP, d, dw[0], dw[1], dw[2], x1, x2, ew[0], ew[1], ew[2], x3);
        const float a = F[area + K];
        const float d1 = a > 0.0f ? x2 / a : 0.0f, d2 = a > 0.0f ? x3 / a : 0.0f;
        float tk = 0.0f, tn = 0.0f, s = 0.0f;
        for (int c = 0; c < 3; ++c) {
          tk += wk[c] * gk[c] * ek[c];
          tn += wn[c] * gn[c] * en[c];
          const Component& q = comp[c];
          if (!q.active) continue;
          s += 0.5f * (wk[c] * (at(q.u, KP) - (1.0f - alpha) * at(q.saved, K)) +
                       wn[c] * (at(q.u, NP) - (1.0f - alpha) * at(q.saved, N)));
        }
        const float x = (0.5f * tk + 0.5f * tn - x1) / (TINY + a);
        F[lu + KP] = (1.0f - alpha) * F[lu + KP] + s / (TINY + a) + x;
        const float deriv = lsg1 ? d1 : d2;
        if (dp) F[dp + K] = deriv;
        if (kd) F[kd + I] = deriv;
      }
    }
  }
  if (FLAG) BANNER(2, "npcval", 0);
}

}  // namespace braxo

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

void vector_at(int32_t d, int32_t K, const std::array<int32_t, 7>& x,
               const std::array<int32_t, 7>& y, const std::array<int32_t, 7>& z, float* v) {
  v[0] = at(x[d], K), v[1] = at(y[d], K), v[2] = at(z[d], K);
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
  for (int32_t b = 1; b <= gbbl.NBLK; ++b) {
    for (int32_t ix = gbbl.extent[FACE_W][b]; ix <= gbbl.extent[FACE_E][b]; ++ix) {
      for (int32_t iy = gbbl.extent[FACE_S][b]; iy <= gbbl.extent[FACE_N][b]; ++iy) {
        const int32_t K = gbfs_k(ix, iy, IZ), KP = gbfs_kp(ix, iy, IZ);
        const int32_t I = iy + (ix - 1) * NY;
        gbfs_cell[1] = iy, gbfs_cell[3] = ix, gbfs_cell[5] = IZ;
        const int32_t idx = d == FACE_N ? iy : d == FACE_E ? ix : IZ;
        const bool interior = idx != gbbl.extent[d][b];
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
        float wk[3], wn[3];
        if (lsg8) {
          vector_at(d, K, gbpt.b_x, gbpt.b_y, gbpt.b_z, wk);
          vector_at(d, N, gbpt.b_x, gbpt.b_y, gbpt.b_z, wn);
          for (int c = 0; c < 3; ++c) wk[c] *= vk, wn[c] *= vn;
        } else {
          vector_at(d, K, gbpt.a_x, gbpt.a_y, gbpt.a_z, wk);
          if (interior) {
            for (int c = 0; c < 3; ++c) wn[c] = wk[c];
          } else {
            float n[3], a = 0.0f;
            BFFNRM(1, iy, IZ, FACE_W, n[0], n[1], n[2], a);
            for (int c = 0; c < 3; ++c) wn[c] = -a * n[c];
          }
        }
        // The Cartesian pressure gradients of the two cells.
        float gk[3] = {0.0f, 0.0f, 0.0f}, gn[3] = {0.0f, 0.0f, 0.0f};
        float ek[3] = {}, en[3] = {}, dw[3] = {}, ew[3] = {};
        for (int c = 0; c < 3; ++c) {
          const int32_t m = kPaired[c];
          if (!gbfs_faces.active[m]) continue;
          float bk[3], bn[3];
          vector_at(m, K, gbpt.b_x, gbpt.b_y, gbpt.b_z, bk);
          vector_at(m, N, gbpt.b_x, gbpt.b_y, gbpt.b_z, bn);
          const int32_t pd = gbpt.pressure_derivative[m];
          for (int x = 0; x < 3; ++x) gk[x] += at(pd, K) * bk[x], gn[x] += at(pd, N) * bn[x];
          const ComponentStores s = component(c);
          ek[c] = vk * at(s.den, K), en[c] = vn * at(s.den, N);
          dw[c] = 0.5f * (ek[c] + en[c]);
          if (!lsg1) ew[c] = 0.5f * (vk * at(s.ap, K) + vn * at(s.ap, N));
        }
        float x1 = 0.0f, x2 = 0.0f, x3 = 0.0f;
        CRSDFW(ix, iy, IZ, K, KP, d, dw[0], dw[1], dw[2], x1, x2, ew[0], ew[1], ew[2], x3);
        const float a = F[area + K];
        const float d1 = a > 0.0f ? x2 / a : 0.0f, d2 = a > 0.0f ? x3 / a : 0.0f;
        float tk = 0.0f, tn = 0.0f, s = 0.0f;
        for (int c = 0; c < 3; ++c) {
          tk += wk[c] * gk[c] * ek[c];
          tn += wn[c] * gn[c] * en[c];
          const int32_t m = kPaired[c];
          if (!gbfs_faces.active[m]) continue;
          const int32_t u = gbpt.cartesian_item[m], saved = gbpt.saved_cartesian[m];
          s += 0.5f * (wk[c] * (at(u, KP) - (1.0f - alpha) * at(saved, K)) +
                       wn[c] * (at(u, NP) - (1.0f - alpha) * at(saved, N)));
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

// NPCVAL: face velocities of the collocated body-fitted method from the Cartesian velocities.
#include "gbfc/face_velocities.hpp"

#include "assembly/false_step.hpp"
#include "bfc/geometry_storage.hpp"
#include "gbfc/cell_tests.hpp"
#include "gbfc/diffusion_fluxes.hpp"
#include "gbfc/face_fluxes.hpp"
#include "gbfc/geometry_primitives.hpp"
#include "gbfc/gbfs_words.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/trace.hpp"
#include "util/slab/slab_primitives.hpp"

namespace braxo {

namespace {

inline float at(int32_t l0, int32_t K) { return l0 ? F[l0 + K] : 0.0f; }

// Component c = 0 x, 1 y, 2 z and its paired direction.
constexpr int32_t kPaired[3] = {FACE_E, FACE_N, FACE_H};

struct ComponentStores {
  int32_t den, ap, variable;
};
ComponentStores component(int c) {
  if (c == 0) return {gbst.UDEN, gbst.UAP, IUC1};
  if (c == 1) return {gbst.VDEN, gbst.VAP, IVC1};
  return {gbst.WDEN, gbst.WAP, IWC1};
}

// The mass of a cell as the coefficient assembly weighs its false time step: volume, density
// and, where R1 is stored, its fraction.
float false_step_mass(float volume, int32_t K, int32_t KP) {
  const int32_t fraction = LSTORD(stdvar::R1) ? IPHUN[stdvar::R1] : 0;
  return volume * cell_density(K, KP) * (fraction ? F[fraction + KP] : 1.0f);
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
    float rate;          // 1/DTFALS of its false time step, 0 without one
  };
  Component comp[3];
  bool false_steps = false;
  for (int c = 0; c < 3; ++c) {
    const int32_t m = kPaired[c];
    const ComponentStores cs = component(c);
    comp[c] = {gbfs_faces.active[m],  gbpt.b_x[m], gbpt.b_y[m],
               gbpt.b_z[m],           gbpt.pressure_derivative[m],
               cs.den,                cs.ap,
               gbpt.cartesian_item[m], gbpt.saved_cartesian[m],
               false_step_rate_of(cs.variable)};
    false_steps = false_steps || (comp[c].active && comp[c].rate > 0.0f);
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
        const float mk = false_steps ? false_step_mass(vk, K, KP) : 0.0f;
        const float mn = false_steps ? false_step_mass(vn, N, NP) : 0.0f;
        // The Cartesian pressure gradients of the two cells.
        float gk[3] = {0.0f, 0.0f, 0.0f}, gn[3] = {0.0f, 0.0f, 0.0f};
        float ek[3] = {}, en[3] = {}, dw[3] = {}, dwa[3] = {}, ew[3] = {};
        // Each cell's ratio r = alpha/beta, beta the share of its unrelaxed equation that its
        // relaxed one moves it by: its denominator holds alpha over the centre coefficient a
        // plus the false step's mass/DTFALS, so beta = alpha a/(a + mass/DTFALS). 1 without a
        // false step, and where the step leaves beta no positive share.
        float rk[3] = {1.0f, 1.0f, 1.0f}, rn[3] = {1.0f, 1.0f, 1.0f};
        // Element by element: values stored one by one and read back as a pair stall the
        // loop far longer than the arithmetic takes.
#pragma GCC unroll 3
        for (int c = 0; c < 3; ++c) {
          const Component& q = comp[c];
          if (!q.active) continue;
          const float pk = at(q.pd, K), pn = at(q.pd, N);
          gk[0] += pk * at(q.bx, K), gk[1] += pk * at(q.by, K), gk[2] += pk * at(q.bz, K);
          gn[0] += pn * at(q.bx, N), gn[1] += pn * at(q.by, N), gn[2] += pn * at(q.bz, N);
          const float ck = at(q.den, K), cn = at(q.den, N);
          ek[c] = vk * ck, en[c] = vn * cn;
          dw[c] = 0.5f * (ek[c] + en[c]);
          if (!lsg1) ew[c] = 0.5f * (vk * at(q.ap, K) + vn * at(q.ap, N));
          if (q.rate > 0.0f) {
            const float bk = alpha - q.rate * mk * ck, bn = alpha - q.rate * mn * cn;
            if (bk > 0.0f) rk[c] = alpha / bk;
            if (bn > 0.0f) rn[c] = alpha / bn;
          }
          dwa[c] = 0.5f * (ek[c] * rk[c] + en[c] * rn[c]);
        }
        const FaceGradient f = pressure_face_gradient(ix, iy, IZ, K, KP, d);
        // X1 the face gradient weighted by alpha/a, X2 and X2a the contravariant part weighted
        // by the relaxed and by alpha/a, X3 by the relaxed centre coefficients.
        float x1 = 0.0f, x2 = 0.0f, x2a = 0.0f, x3 = 0.0f;
        float tk = 0.0f, tn = 0.0f, s = 0.0f;
        for (int c = 0; c < 3; ++c) {
          x1 += dwa[c] * f.area[c] * f.grad[c];
          x2 += dw[c] * f.area[c] * f.ak[c];
          x2a += dwa[c] * f.area[c] * f.ak[c];
          if (!lsg1) x3 += ew[c] * f.area[c] * f.ak[c];
          tk += wk[c] * gk[c] * (ek[c] * rk[c]);
          tn += wn[c] * gn[c] * (en[c] * rn[c]);
          const Component& q = comp[c];
          if (!q.active) continue;
          // Alpha times the velocity of the unrelaxed equation less its pressure part: the
          // relaxed velocity less (1 - alpha) times the saved one, times r, less the part of the
          // saved velocity the false step held, alpha (r - 1) times it.
          const float sk = at(q.saved, K), sn = at(q.saved, N);
          s += 0.5f * (wk[c] * (rk[c] * (at(q.u, KP) - (1.0f - alpha) * sk) - alpha * (rk[c] - 1.0f) * sk) +
                       wn[c] * (rn[c] * (at(q.u, NP) - (1.0f - alpha) * sn) - alpha * (rn[c] - 1.0f) * sn));
        }
        const float a = F[area + K];
        const float d1 = a > 0.0f ? x2 / a : 0.0f, d2 = a > 0.0f ? x3 / a : 0.0f;
        const float x = (0.5f * tk + 0.5f * tn - x1) / (TINY + a);
        // The face relaxes by alpha r, r its share beyond alpha of its cells' false steps (1
        // without): a run that converges keeps the unrelaxed interpolation, whatever its
        // relaxation and inner iterations.
        const float r = x2a != 0.0f ? x2 / x2a : 1.0f;
        F[lu + KP] = (1.0f - alpha * r) * F[lu + KP] + r * s / (TINY + a) + r * x;
        const float deriv = lsg1 ? d1 : d2;
        if (dp) F[dp + K] = deriv;
        if (kd) F[kd + I] = deriv;
      }
    }
  }
  if (FLAG) BANNER(2, "npcval", 0);
}

}  // namespace braxo

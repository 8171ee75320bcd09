// UPRDCT: the stress productions P_ij = -(<u_i u_k> dU_j/dx_k + <u_j u_k> dU_i/dx_k), the
// production of KE and, under SSG, the anisotropy, strain-rate and rotation tensors. UPROD2: the
// tensor D_ij = -(<u_i u_k> dU_k/dx_j + <u_j u_k> dU_k/dx_i) of the quasi-isotropic option, the
// same products with the gradient tensor transposed.
//
// The shear terms use continuity (U_x + V_y + W_z = 0) to write the terms of the stress itself
// with the third normal gradient; a shear stress that does not exist contributes nothing, and a
// shear term of it is not written.
#include <algorithm>
#include <utility>

#include "models/turbulence/reynolds_stress/model_helpers.hpp"
#include "models/turbulence/reynolds_stress/reynolds_stress.hpp"

namespace braxo {
namespace {

using rsm::at;
using rsm::present;
rsm::Words& W = rsm::words;

// The fields of one cell loop: the stresses (null when absent) and the nine gradients.
struct CellFields {
  const float *uu, *vv, *ww, *uv, *uw, *vw;
  const float *ux, *uy, *uz, *vx, *vy, *vz, *wx, *wy, *wz;
};
const float* optional(rsm::Field f) { return present(f) ? at(f) : nullptr; }
CellFields cell_fields() {
  return {rsm::read(rsm::U2RS), rsm::read(rsm::V2RS), rsm::read(rsm::W2RS),     optional(rsm::UVRS),
          optional(rsm::UWRS), optional(rsm::VWRS), at(rsm::DUDX), at(rsm::DUDY),
          at(rsm::DUDZ),     at(rsm::DVDX),     at(rsm::DVDY),     at(rsm::DVDZ),
          at(rsm::DWDX),     at(rsm::DWDY),     at(rsm::DWDZ)};
}

// The values of one cell: the stresses (0 when absent) and the gradients. Inlined into the cell
// loops.
struct Cell {
  float uu, vv, ww, uv, uw, vw;
  float ux, uy, uz, vx, vy, vz, wx, wy, wz;
};
[[gnu::always_inline]] inline Cell values(const CellFields& c, int32_t i) {
  return {c.uu[i], c.vv[i], c.ww[i], c.uv ? c.uv[i] : 0.0f, c.uw ? c.uw[i] : 0.0f,
          c.vw ? c.vw[i] : 0.0f, c.ux[i], c.uy[i], c.uz[i], c.vx[i], c.vy[i], c.vz[i],
          c.wx[i], c.wy[i], c.wz[i]};
}

// The same fields with the two indices of the gradient tensor exchanged: dU_j/dx_i read in the
// place of dU_i/dx_j.
CellFields transposed(CellFields c) {
  std::swap(c.uy, c.vx);
  std::swap(c.uz, c.wx);
  std::swap(c.vz, c.wy);
  return c;
}

// Which stresses exist, and which velocities are stored (a term of a velocity that is not stored
// is left out).
struct Present {
  bool uv, uw, vw, u1, v1, w1;
};
Present present_terms(const CellFields& c) {
  return {c.uv != nullptr, c.uw != nullptr, c.vw != nullptr,
          W.u1_stored,     W.v1_stored,     W.w1_stored};
}

// The stores of a symmetric tensor's six components.
struct TensorStores {
  float *xx, *yy, *zz, *xy, *xz, *yz;
};

// Stores at cell i the six components of T_ij = -(<u_i u_k> G_jk + <u_j u_k> G_ik) for the
// gradient tensor G of the cell: with G_jk = dU_j/dx_k they are the productions P_ij, with the
// transposed tensor the D_ij of the quasi-isotropic option. A shear component is formed and
// stored only for a stress that exists. Returns the trace T_xx + T_yy + T_zz. Inlined: it is the
// body of the cell loops.
[[gnu::always_inline]] inline float store_stress_products(Present has, TensorStores out,
                                                          int32_t i, const Cell& v) {
  const auto [uu, vv, ww, uv, uw, vw, ux, uy, uz, vx, vy, vz, wx, wy, wz] = v;
  float xx = -2.0f * uu * ux, yy = -2.0f * vv * vy, zz = -2.0f * ww * wz;
  if (has.uv) {
    xx -= 2.0f * uv * uy;
    yy -= 2.0f * uv * vx;
    float xy = uv * wz - uu * vx - vv * uy;
    if (has.w1) xy -= uw * vz + vw * uz;
    out.xy[i] = xy;
  }
  if (has.uw) {
    xx -= 2.0f * uw * uz;
    zz -= 2.0f * uw * wx;
    float xz = uw * vy - uu * wx - ww * uz;
    if (has.v1) xz -= uv * wy + vw * uy;
    out.xz[i] = xz;
  }
  if (has.vw) {
    yy -= 2.0f * vw * vz;
    zz -= 2.0f * vw * wy;
    float yz = vw * ux - vv * wy - ww * vz;
    if (has.u1) yz -= uv * wx + uw * vx;
    out.yz[i] = yz;
  }
  out.xx[i] = xx;
  out.yy[i] = yy;
  out.zz[i] = zz;
  return xx + yy + zz;
}

constexpr float THIRD = 1.0f / 3.0f;

}  // namespace

void UPRDCT() {
  NAMSUB = "UPRDCT";
  const CellFields c = cell_fields();
  const TensorStores p{at(rsm::PU2), at(rsm::PV2), at(rsm::PW2),
                       at(rsm::PUV), at(rsm::PUW), at(rsm::PVW)};
  float* pk = at(rsm::PK);
  const float* ke = at(rsm::KE);
  const bool ssg = rsm::is_ssg();
  float* b[6] = {};
  float* s[6] = {};
  float* o[6] = {};
  if (ssg)
    for (int k = 0; k < 6; ++k) {
      b[k] = at(static_cast<rsm::Field>(rsm::BU2 + k));
      s[k] = at(static_cast<rsm::Field>(rsm::SU2 + k));
      o[k] = at(static_cast<rsm::Field>(rsm::OU2 + k));
    }
  const Present has = present_terms(c);
  for (int32_t i = 1; i <= W.nxny; ++i) {
    const Cell v = values(c, i);
    const float trace = store_stress_products(has, p, i, v);
    if (ssg) {
      const auto [uu, vv, ww, uv, uw, vw, ux, uy, uz, vx, vy, vz, wx, wy, wz] = v;
      const float rk = 1.0f / rsm::bounded(ke[i]);
      b[0][i] = 0.5f * uu * rk - THIRD;
      b[1][i] = 0.5f * vv * rk - THIRD;
      b[2][i] = 0.5f * ww * rk - THIRD;
      b[3][i] = b[4][i] = b[5][i] = 0.0f;
      s[0][i] = ux;
      s[1][i] = vy;
      s[2][i] = wz;
      s[3][i] = s[4][i] = s[5][i] = 0.0f;
      for (int k = 0; k < 6; ++k) o[k][i] = 0.0f;
      if (has.uv) {
        b[3][i] = 0.5f * uv * rk;
        s[3][i] = 0.5f * (uy + vx);
        o[3][i] = 0.5f * (uy - vx);
      }
      if (has.uw) {
        b[4][i] = 0.5f * uw * rk;
        s[4][i] = 0.5f * (uz + wx);
        o[4][i] = 0.5f * (uz - wx);
      }
      if (has.vw) {
        b[5][i] = 0.5f * vw * rk;
        s[5][i] = 0.5f * (vz + wy);
        o[5][i] = 0.5f * (vz - wy);
      }
    }
    pk[i] = std::max(0.0f, 0.5f * trace);
  }
  NAMSUB = "uprdct";
}

void UPROD2() {
  NAMSUB = "UPROD2";
  const CellFields c = transposed(cell_fields());
  const TensorStores d{at(rsm::DU2), at(rsm::DV2), at(rsm::DW2),
                       at(rsm::DUV), at(rsm::DUW), at(rsm::DVW)};
  const Present has = present_terms(c);
  for (int32_t i = 1; i <= W.nxny; ++i)
    store_stress_products(has, d, i, values(c, i));
  NAMSUB = "uprod2";
}

}  // namespace braxo

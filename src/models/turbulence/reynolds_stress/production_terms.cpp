// UPRDCT: the stress productions P_ij = -(<u_i u_k> dU_j/dx_k + <u_j u_k> dU_i/dx_k), the
// production of KE and, under SSG, the anisotropy, strain-rate and rotation tensors. UPROD2: the
// tensor D_ij = -(<u_i u_k> dU_k/dx_j + <u_j u_k> dU_k/dx_i) of the quasi-isotropic option.
//
// The shear terms use continuity (U_x + V_y + W_z = 0) to write the terms of the stress itself
// with the third normal gradient; a shear stress that does not exist contributes nothing, and a
// shear term of it is not written.
#include <algorithm>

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

// The values of one cell: the stresses (0 when absent) and the gradients.
struct Cell {
  float uu, vv, ww, uv, uw, vw;
  float ux, uy, uz, vx, vy, vz, wx, wy, wz;
};
Cell values(const CellFields& c, int32_t i) {
  return {c.uu[i], c.vv[i], c.ww[i], c.uv ? c.uv[i] : 0.0f, c.uw ? c.uw[i] : 0.0f,
          c.vw ? c.vw[i] : 0.0f, c.ux[i], c.uy[i], c.uz[i], c.vx[i], c.vy[i], c.vz[i],
          c.wx[i], c.wy[i], c.wz[i]};
}

constexpr float THIRD = 1.0f / 3.0f;

}  // namespace

void UPRDCT() {
  NAMSUB = "UPRDCT";
  const CellFields c = cell_fields();
  float *pu2 = at(rsm::PU2), *pv2 = at(rsm::PV2), *pw2 = at(rsm::PW2);
  float *puv = at(rsm::PUV), *puw = at(rsm::PUW), *pvw = at(rsm::PVW);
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
  const bool u1 = W.u1_stored, v1 = W.v1_stored, w1 = W.w1_stored;
  for (int32_t i = 1; i <= W.nxny; ++i) {
    const auto [uu, vv, ww, uv, uw, vw, ux, uy, uz, vx, vy, vz, wx, wy, wz] = values(c, i);
    float p11 = -2.0f * uu * ux, p22 = -2.0f * vv * vy, p33 = -2.0f * ww * wz;
    float rk = 0.0f;
    if (ssg) {
      rk = 1.0f / rsm::bounded(ke[i]);
      b[0][i] = 0.5f * uu * rk - THIRD;
      b[1][i] = 0.5f * vv * rk - THIRD;
      b[2][i] = 0.5f * ww * rk - THIRD;
      b[3][i] = b[4][i] = b[5][i] = 0.0f;
      s[0][i] = ux;
      s[1][i] = vy;
      s[2][i] = wz;
      s[3][i] = s[4][i] = s[5][i] = 0.0f;
      for (int k = 0; k < 6; ++k) o[k][i] = 0.0f;
    }
    if (c.uv) {
      p11 -= 2.0f * uv * uy;
      p22 -= 2.0f * uv * vx;
      float p = uv * wz - uu * vx - vv * uy;
      if (w1) p -= uw * vz + vw * uz;
      puv[i] = p;
      if (ssg) {
        b[3][i] = 0.5f * uv * rk;
        s[3][i] = 0.5f * (uy + vx);
        o[3][i] = 0.5f * (uy - vx);
      }
    }
    if (c.uw) {
      p11 -= 2.0f * uw * uz;
      p33 -= 2.0f * uw * wx;
      float p = uw * vy - uu * wx - ww * uz;
      if (v1) p -= uv * wy + vw * uy;
      puw[i] = p;
      if (ssg) {
        b[4][i] = 0.5f * uw * rk;
        s[4][i] = 0.5f * (uz + wx);
        o[4][i] = 0.5f * (uz - wx);
      }
    }
    if (c.vw) {
      p22 -= 2.0f * vw * vz;
      p33 -= 2.0f * vw * wy;
      float p = vw * ux - vv * wy - ww * vz;
      if (u1) p -= uv * wx + uw * vx;
      pvw[i] = p;
      if (ssg) {
        b[5][i] = 0.5f * vw * rk;
        s[5][i] = 0.5f * (vz + wy);
        o[5][i] = 0.5f * (vz - wy);
      }
    }
    pu2[i] = p11;
    pv2[i] = p22;
    pw2[i] = p33;
    pk[i] = std::max(0.0f, 0.5f * (p11 + p22 + p33));
  }
  NAMSUB = "uprdct";
}

void UPROD2() {
  NAMSUB = "UPROD2";
  const CellFields c = cell_fields();
  float *du2 = at(rsm::DU2), *dv2 = at(rsm::DV2), *dw2 = at(rsm::DW2);
  float *duv = at(rsm::DUV), *duw = at(rsm::DUW), *dvw = at(rsm::DVW);
  const bool u1 = W.u1_stored, v1 = W.v1_stored, w1 = W.w1_stored;
  for (int32_t i = 1; i <= W.nxny; ++i) {
    const auto [uu, vv, ww, uv, uw, vw, ux, uy, uz, vx, vy, vz, wx, wy, wz] = values(c, i);
    float d11 = -2.0f * uu * ux, d22 = -2.0f * vv * vy, d33 = -2.0f * ww * wz;
    if (c.uv) {
      d11 -= 2.0f * uv * vx;
      d22 -= 2.0f * uv * uy;
      float d = uv * wz - uu * uy - vv * vx;
      if (w1) d -= uw * wy + vw * wx;
      duv[i] = d;
    }
    if (c.uw) {
      d11 -= 2.0f * uw * wx;
      d33 -= 2.0f * uw * uz;
      float d = uw * vy - uu * uz - ww * wx;
      if (v1) d -= uv * vz + vw * vx;
      duw[i] = d;
    }
    if (c.vw) {
      d22 -= 2.0f * vw * wy;
      d33 -= 2.0f * vw * vz;
      float d = vw * ux - vv * vz - ww * wy;
      if (u1) d -= uv * uz + uw * uy;
      dvw[i] = d;
    }
    du2[i] = d11;
    dv2[i] = d22;
    dw2[i] = d33;
  }
  NAMSUB = "uprod2";
}

}  // namespace braxo

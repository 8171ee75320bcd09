// UREDIS: the rapid part of the pressure-strain correlation of the option IRSMHM into the D
// stores, and under SSG its quadratic, strain and rotation terms (D, R3, R4, R5). The slow part
// and the dissipation are applied with the sources (UTURSO).
#include <cmath>

#include "models/turbulence/reynolds_stress/model_helpers.hpp"
#include "models/turbulence/reynolds_stress/reynolds_stress.hpp"

namespace braxo {
namespace {

using rsm::Field;
using rsm::at;
rsm::Words& W = rsm::words;

constexpr float THIRD = 1.0f / 3.0f;
constexpr float TWO_THIRDS = 2.0f / 3.0f;

float* component(Field family, int k) { return at(static_cast<Field>(family + k)); }

// The six-component index of tensor entry (a, b), a and b in 0..2.
constexpr int SIX[3][3] = {{0, 3, 4}, {3, 1, 5}, {4, 5, 2}};
// ROW and COL undo SIX: k = 4 is entry (0, 2), and SIX[0][2] is 4.
constexpr int ROW[6] = {0, 1, 2, 0, 0, 1};
constexpr int COL[6] = {0, 1, 2, 1, 2, 2};

// Under SSG the D stores receive the quadratic term, not the tensor of UPROD2. The B, S and O
// stores must already hold what UPRDCT formed for this slab.
void ssg_terms() {
  const rsm::Constants& c = W.c;
  float *b[6], *s[6], *o[6], *d[6], *r3[6], *r4[6], *r5[6];
  for (int k = 0; k < 6; ++k) {
    b[k] = component(rsm::BU2, k);
    s[k] = component(rsm::SU2, k);
    o[k] = component(rsm::OU2, k);
    d[k] = component(rsm::DU2, k);
    r3[k] = component(rsm::R3U2, k);
    r4[k] = component(rsm::R4U2, k);
    r5[k] = component(rsm::R5U2, k);
  }
  const float* ke = at(rsm::KE);
  const float* ep = at(rsm::EP);
  for (int32_t i = 1; i <= W.nxny; ++i) {
    float B[3][3], S[3][3], O[3][3];
    for (int a = 0; a < 3; ++a)
      for (int e = 0; e < 3; ++e) {
        const int k = SIX[a][e];
        B[a][e] = b[k][i];
        S[a][e] = s[k][i];
        // W_ji = -W_ij; the stores hold the entries with i <= j.
        O[a][e] = a <= e ? o[k][i] : -o[k][i];
      }
    // The sum b_ij b_ij over all nine entries; each shear component stands for two of them, hence
    // the factor 2. It is 0 for isotropic stresses, and strain below is then SSGC3*KE.
    const float ii = B[0][0] * B[0][0] + B[1][1] * B[1][1] + B[2][2] * B[2][2] +
                     2.0f * (B[0][1] * B[0][1] + B[0][2] * B[0][2] + B[1][2] * B[1][2]);
    const float t = B[0][0] * S[0][0] + B[1][1] * S[1][1] + B[2][2] * S[2][2] +
                    2.0f * (B[0][1] * S[0][1] + B[0][2] * S[0][2] + B[1][2] * S[1][2]);
    const float quad = c.RSC2 * ep[i];
    const float strain = (c.SSGC3 - c.SSGC3S * std::sqrt(ii)) * ke[i];
    const float r4k = c.SSGC4 * ke[i];
    const float r5k = c.SSGC5 * ke[i];
    for (int k = 0; k < 6; ++k) {
      const int a = ROW[k], e = COL[k];
      const float delta = a == e ? 1.0f : 0.0f;
      float bb = 0.0f, bs = 0.0f, bw = 0.0f;
      for (int m = 0; m < 3; ++m) {
        bb += B[a][m] * B[m][e];
        bs += B[a][m] * S[e][m] + B[e][m] * S[a][m];
        bw += B[a][m] * O[e][m] + B[e][m] * O[a][m];
      }
      // Taking a third of ii from each normal component leaves a trace of 0, so the term only
      // moves energy between the normal stresses. For normal b of 0.2, -0.1, -0.1 and no shear, ii
      // = 0.06 and the bracket is 0.02, -0.01, -0.01.
      d[k][i] = quad * (bb - THIRD * ii * delta);
      r3[k][i] = strain * S[a][e];
      // The trace of bs is 2t, so two thirds of t comes off each normal component.
      r4[k][i] = r4k * (bs - TWO_THIRDS * t * delta);
      r5[k][i] = r5k * bw;
    }
  }
}

// Works in place: D_ij from UPROD2 is read and then overwritten by the pressure strain, so UPROD2
// has to refill the stores before each call.
void quasi_isotropic() {
  const rsm::Constants& c = W.c;
  const float* pk = at(rsm::PK);
  const float* ke = at(rsm::KE);
  const float* grad[3] = {at(rsm::DUDX), at(rsm::DVDY), at(rsm::DWDZ)};
  const float *uy = at(rsm::DUDY), *vx = at(rsm::DVDX), *uz = at(rsm::DUDZ), *wx = at(rsm::DWDX),
              *vz = at(rsm::DVDZ), *wy = at(rsm::DWDY);
  float *p[6], *d[6];
  for (int k = 0; k < 6; ++k) {
    p[k] = component(rsm::PU2, k);
    d[k] = component(rsm::DU2, k);
  }
  for (int32_t i = 1; i <= W.nxny; ++i) {
    const float pp = TWO_THIRDS * pk[i];
    const float g = c.RSGAM * ke[i];
    for (int k = 0; k < 3; ++k)
      d[k][i] = -c.RSALF * (p[k][i] - pp) - c.RSBET * (d[k][i] - pp) - 2.0f * g * grad[k][i];
    d[3][i] = -c.RSALF * p[3][i] - c.RSBET * d[3][i] - g * (uy[i] + vx[i]);
    d[4][i] = -c.RSALF * p[4][i] - c.RSBET * d[4][i] - g * (uz[i] + wx[i]);
    d[5][i] = -c.RSALF * p[5][i] - c.RSBET * d[5][i] - g * (vz[i] + wy[i]);
  }
}

// Does not read D, so it needs no UPROD2. Normal productions 3, 0, 0 give PK = 1.5 and pp = 1;
// with RSALF = 0.6 the result is -1.2, 0.6, 0.6, which sums to 0. Where UPRDCT has cut a negative
// PK to 0 the sum is not 0.
void isotropisation_of_production() {
  const float alpha = W.c.RSALF;
  const float* pk = at(rsm::PK);
  float *p[6], *d[6];
  for (int k = 0; k < 6; ++k) {
    p[k] = component(rsm::PU2, k);
    d[k] = component(rsm::DU2, k);
  }
  for (int32_t i = 1; i <= W.nxny; ++i) {
    const float pp = TWO_THIRDS * pk[i];
    for (int k = 0; k < 3; ++k) d[k][i] = -alpha * (p[k][i] - pp);
    for (int k = 3; k < 6; ++k) d[k][i] = -alpha * p[k][i];
  }
}

}  // namespace

// SSG is tested first because its RSBET is 0 as well. The P and D stores exist from RSMODE 2 up
// only, and UPRDCT must have run for the slab.
void UREDIS() {
  NAMSUB = "UREDIS";
  if (rsm::is_ssg()) {
    ssg_terms();
  } else if (W.c.RSBET != 0.0f) {
    quasi_isotropic();
  } else {
    isotropisation_of_production();
  }
  NAMSUB = "uredis";
}

}  // namespace braxo

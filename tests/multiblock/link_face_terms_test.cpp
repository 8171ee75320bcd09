// The link-face mass fluxes and coefficients across a turned link (one far cell a face) and
// across a coarse face meeting four fine cells.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "multiblock/link_face_terms.hpp"
#include "multiblock/link_lookup.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "unstructured_grid.hpp"
#include "util/access/storage_access.hpp"

namespace braxo {
namespace {

using testing_support::UnstructuredGrid;

class LinkFaceTerms : public UnstructuredGrid {
 protected:
  // Net flow into each cell through its link faces, as the pressure-correction source sums it:
  // minus through N, E, H faces, plus through S, W, L faces.
  double net_link_inflow() {
    double total = 0.0;
    for (int32_t iz = 1; iz <= NZ; ++iz)
      for (int32_t ix = 1; ix <= NX; ++ix)
        for (int32_t iy = 1; iy <= NY; ++iy) {
          const int32_t l = cell_index(ix, iy, iz);
          for (int32_t f = 1; f <= 6; ++f) {
            if (!LDIR[f] || !CSTATP(f, l)) continue;
            const float q = UNLKCF(f, ix, iy, iz, l, 0);
            total += f % 2 == 1 ? -q : q;
          }
        }
    return total;
  }
  void first_phase_variable(int32_t n) { ITERMS[n] = 11; }
};

// A uniform face velocity through a turned link: the flux of each face is rho*u*area exactly, the
// net flux seen from either side is u*area, and what leaves block 1 enters block 2.
TEST_F(LinkFaceTerms, UniformFlowThroughTurnedLink) {
  turned_link();
  face_geometry(0.25f, 0.5f, 1.0f, 0.5f, 0.5f, 1.0f);
  flux_stores();
  RHO1 = 2.0f;
  first_phase_variable(stdvar::P1);
  const float u = 0.75f;
  for (int32_t iy = 1; iy <= 4; ++iy)
    for (int32_t ix = 1; ix <= 4; ++ix) at_field(mb_vel[stdvar::U1], ix, iy) = u;
  UNLKFL(stdvar::P1);
  const int32_t east = mb_flux[0][0][2];
  for (int32_t iy = 1; iy <= 2; ++iy) EXPECT_EQ(at_field(east, 2, iy), 2.0f * u * 0.5f);
  EXPECT_EQ(at_field(east, 1, 1), 0.0f);  // not a link face: left alone
  // Seen from block 2's south faces the same flow comes in.
  for (const int32_t ix : {3, 4}) {
    const int32_t l = cell_index(ix, 3, 1);
    ASSERT_TRUE(CSTATP(2, l));
    EXPECT_EQ(UNLKCF(2, ix, 3, 1, l, 0), u * 0.5f);
  }
  EXPECT_EQ(UNLKCF(3, 2, 1, 1, cell_index(2, 1, 1), 0), u * 0.5f);
  EXPECT_EQ(net_link_inflow(), 0.0);
  // With DENPCO the net flux is the mass flux.
  DENPCO = true;
  EXPECT_EQ(UNLKCF(2, 4, 3, 1, cell_index(4, 3, 1), 0), 2.0f * u * 0.5f);
}

// Four far cells: the coarse face's flux goes into one slot per far cell, the fine cells each
// find their own slot back, and the coarse outflow equals the fine inflow.
TEST_F(LinkFaceTerms, FluxesOfFaceWithFourFarCells) {
  fine_above();
  face_geometry(1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f);
  flux_stores();
  RHO1 = 1.5f;
  first_phase_variable(stdvar::P1);
  const int32_t coarse = cell_index(1, 1, 2);
  float* area = slots(subface::AREA, 5, coarse);
  float* w = slots(subface::velocity(1), 5, coarse);
  for (int32_t k = 1; k <= 4; ++k) area[k] = 0.25f * k, w[k] = 2.0f;
  UNLKFL(stdvar::P1);
  const float* flux = slots(subface::flux(1), 5, coarse);
  for (int32_t k = 1; k <= 4; ++k) EXPECT_FLOAT_EQ(flux[k], 1.5f * 2.0f * 0.25f * k);
  EXPECT_FLOAT_EQ(UNLKCF(5, 1, 1, 2, coarse, 0), 2.0f * (0.25f + 0.5f + 0.75f + 1.0f));
  // The fine cell (2, 1, 3) is the third far cell in box order (IX outer, IY inner).
  EXPECT_FLOAT_EQ(UNLKCF(6, 2, 1, 3, cell_index(2, 1, 3), 0), 2.0f * 0.75f);
  EXPECT_NEAR(net_link_inflow(), 0.0, 1e-5);
}

// Link coefficients of a diffused variable are the same from both sides of a face; with a flux
// the two differ by the flux, the upwind side's share.
TEST_F(LinkFaceTerms, CoefficientsSymmetric) {
  turned_link();
  const int32_t n = 20;
  lay_out({{n, "C1", field()}});
  face_geometry(0.25f, 0.5f, 1.0f, 0.4f, 0.6f, 1.0f);
  flux_stores();
  DIFCUT = 0.5f;
  ITERMS[n] = 5 * 11;  // diffusion, first phase
  KGAMMA = per_cell([](int32_t ix, int32_t iy, int32_t) { return 0.1f * ix + 0.05f * iy; });
  INDVAR = n;
  for (const bool harmonic : {false, true}) {
    link_harmonic = harmonic;
    const float from1 = UNLKCF(3, 2, 1, 1, cell_index(2, 1, 1), 2);
    const float from2 = UNLKCF(2, 4, 3, 1, cell_index(4, 3, 1), 2);
    EXPECT_GT(from1, 0.0f);
    EXPECT_FLOAT_EQ(from1, from2) << "harmonic " << harmonic;
  }
  link_harmonic = false;
  const float d = UNLKCF(3, 2, 1, 1, cell_index(2, 1, 1), 2);
  // Gamma_f = mean of 0.25 and 0.55; D = Gamma_f*2*area/(width_x + width_y).
  EXPECT_FLOAT_EQ(d, 0.5f * (0.25f + 0.55f) * 2.0f * 0.5f / (0.6f + 0.4f));
  ITERMS[n] = 3 * 5 * 11;  // and convection
  at_field(mb_flux[0][0][2], 2, 1) = 0.01f;  // from block 1 into block 2, less than D
  const float out = UNLKCF(3, 2, 1, 1, cell_index(2, 1, 1), 2);
  const float in = UNLKCF(2, 4, 3, 1, cell_index(4, 3, 1), 2);
  EXPECT_NEAR(in - out, 0.01f, 1e-6f);
  EXPECT_FLOAT_EQ(out, d - 0.01f * 0.5f);
}

// The pressure-correction coefficient is area times D of the describing face; for a face with
// several far cells the values go into the slots and the result is 0. A solid far cell gives 0.
TEST_F(LinkFaceTerms, PressureCorrectionCoefficients) {
  fine_above();
  face_geometry(1.0f, 1.0f, 2.0f, 1.0f, 1.0f, 1.0f);
  flux_stores();
  KDFACE[5] = uniform(0.3f);
  const int32_t coarse = cell_index(1, 1, 2);
  float* area = slots(subface::AREA, 5, coarse);
  float* d = slots(subface::coefficient_d(1), 5, coarse);
  for (int32_t k = 1; k <= 4; ++k) area[k] = 0.5f, d[k] = 0.1f * k;
  EXPECT_EQ(UNLKCF(5, 1, 1, 2, coarse, 1), 0.0f);
  const float* c = slots(subface::coefficients(true), 5, coarse);
  for (int32_t k = 1; k <= 4; ++k) EXPECT_FLOAT_EQ(c[k], 0.5f * 0.1f * k);
  // A fine cell's low face is described by the coarse cell's slot at its position.
  EXPECT_FLOAT_EQ(UNLKCF(6, 1, 2, 3, cell_index(1, 2, 3), 1), 0.5f * 0.2f);
  // A solid far cell passes nothing.
  set_flag(1, 1, 2, 13);
  EXPECT_EQ(UNLKCF(6, 1, 1, 3, cell_index(1, 1, 3), 1), 0.0f);
  EXPECT_EQ(UNLKCF(6, 1, 1, 3, cell_index(1, 1, 3), 0), 0.0f);
}

// A fraction variable's AP and SU are held scaled: a call on a face with nothing to add gives
// them back unchanged, and a call with an inflow adds exactly that inflow to the plain values.
TEST_F(LinkFaceTerms, FractionScalingRoundTrip) {
  turned_link();
  lay_out({{stdvar::R1, "R1", field()}, {30, "MDOT", field()}});
  face_geometry(0.25f, 0.5f, 1.0f, 0.5f, 0.5f, 1.0f);
  flux_stores();
  ONEPHS = false;
  IPHUN[stdvar::R1] = L0WF(stdvar::R1);
  IPHUN[30] = L0WF(30);
  INTMDT = 30;
  PRNDTL[stdvar::P2] = 0.5f;
  ITERMS[stdvar::R1] = 3 * 11;  // convection only
  INDVAR = stdvar::R1;
  const float r = 0.4f, m = 0.2f, su = -0.5f, ap = 2.0f;  // plain values
  at_field(IPHUN[stdvar::R1], 4, 3) = r;
  at_field(IPHUN[30], 4, 3) = m;
  const int32_t l = cell_index(4, 3, 1);
  auto store_scaled = [&](float s, float a) {
    F[K3SU + l] = s + m;
    F[K3AP + l] = (a + std::fabs(s) * 0.5f) / (TINY + r);
  };
  store_scaled(su, ap);
  const float su_s = F[K3SU + l], ap_s = F[K3AP + l];
  EXPECT_EQ(UNLKCF(2, 4, 3, 1, l, 9), 0.0f);  // no diffusion, no flux
  EXPECT_FLOAT_EQ(F[K3SU + l], su_s);
  EXPECT_FLOAT_EQ(F[K3AP + l], ap_s);
  at_field(mb_flux[0][0][2], 2, 1) = 0.1f;  // the far cell's east flux: an inflow of 0.1
  UNLKCF(2, 4, 3, 1, l, 9);
  EXPECT_NEAR(F[K3SU + l], su_s + 0.1f, 1e-6f);
  EXPECT_NEAR(F[K3AP + l], (ap + 0.1f + std::fabs(su + 0.1f) * 0.5f) / r, 1e-5f);
}

// The wall-distance variable sees a blocked far cell as a wall (1E10) or a blocked boundary
// (1E-10); any other variable gets 0 there.
TEST_F(LinkFaceTerms, BlockedFarCellOfWallDistance) {
  turned_link();
  face_geometry(0.25f, 0.5f, 1.0f, 0.5f, 0.5f, 1.0f);
  flux_stores();
  const int32_t l = cell_index(2, 2, 1);  // facing (3, 3)
  set_flag(3, 3, 1, 13);                   // the far cell is solid
  ITERMS[20] = 5 * 11;
  INDVAR = 20;
  ILTLS = 21;
  EXPECT_EQ(UNLKCF(3, 2, 2, 1, l, 2), 0.0f);
  INDVAR = ILTLS = 20;
  EXPECT_EQ(UNLKCF(3, 2, 2, 1, l, 2), 0.0f);
  set_flag(3, 3, 1, 3);
  EXPECT_EQ(UNLKCF(3, 2, 2, 1, l, 2), 1.0e10f);
  set_flag(3, 3, 1, 9);
  EXPECT_EQ(UNLKCF(3, 2, 2, 1, l, 2), 1.0e-10f);
}

// The heat exchange through a link face: the far and own values' difference times the inflow and
// the diffusion, and the pressure work with the source switch.
TEST_F(LinkFaceTerms, HeatExchange) {
  turned_link();
  const int32_t n = 20;
  lay_out({{stdvar::P1, "P1", field()}, {n, "H1", field()}});
  face_geometry(0.25f, 0.5f, 1.0f, 0.5f, 0.5f, 1.0f);
  flux_stores();
  IPHUN[stdvar::P1] = L0WF(stdvar::P1);
  IPHUN[n] = L0WF(n);
  ITERMS[n] = 3 * 5 * 11;
  INDVAR = n;
  RHO1 = 2.0f;
  HUNIT = 1.0f;
  KGAMMA = uniform(0.2f);
  at_field(IPHUN[n], 2, 1) = 10.0f;
  at_field(IPHUN[n], 4, 3) = 4.0f;
  at_field(IPHUN[stdvar::P1], 2, 1) = 3.0f;
  at_field(IPHUN[stdvar::P1], 4, 3) = 1.0f;
  at_field(mb_flux[0][0][2], 2, 1) = 0.05f;  // from block 1 into block 2
  const float d = 0.2f * 2.0f * 0.5f / 1.0f;
  const int32_t own = cell_index(4, 3, 1);
  EXPECT_FLOAT_EQ(UNLKEN(IPHUN[n], 2, own), (10.0f - 4.0f) * (0.05f + (d - 0.05f * DIFCUT)));
  link_source = true;
  EXPECT_FLOAT_EQ(UNLKEN(IPHUN[n], 2, own), (1.0f - 3.0f) * 0.05f / 2.0f + (10.0f - 4.0f) * (0.05f + d - 0.05f * DIFCUT));
  // The upstream cell has no inflow: diffusion only.
  link_source = false;
  EXPECT_FLOAT_EQ(UNLKEN(IPHUN[n], 3, cell_index(2, 1, 1)), (4.0f - 10.0f) * (d - 0.05f * DIFCUT));
  set_flag(4, 3, 1, 14);  // a vacant far cell exchanges nothing
  EXPECT_EQ(UNLKEN(IPHUN[n], 3, cell_index(2, 1, 1)), 0.0f);
}

}  // namespace
}  // namespace braxo

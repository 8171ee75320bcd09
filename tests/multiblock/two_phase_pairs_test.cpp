// The pair coupling of two phases (the interface form, the heat balance and the elimination) and
// the relaxed correction and volume-fraction updates, on a 2 x 2 grid of point equations.
#include <gtest/gtest.h>

#include <cmath>

#include "multiblock/conjugate_residual.hpp"
#include "multiblock/solution_driver.hpp"
#include "multiblock/two_phase_pairs.hpp"
#include "unstructured_grid.hpp"
#include "util/access/storage_access.hpp"

namespace braxo {
namespace {

using testing_support::UnstructuredGrid;

class TwoPhasePairs : public UnstructuredGrid {
 protected:
  static constexpr int32_t kPhi1 = 20, kPhi2 = 21;
  void pair_grid() {
    grid_with_patches(2, 2, 1);
    close_boundaries();
    lay_out({{kPhi1, "C1", field()}, {kPhi2, "C2", field()}, {stdvar::R1, "R1", field()},
             {stdvar::R2, "R2", field()}, {30, "MDOT", field()}});
    method_words();
    ONEPHS = false;
    for (const int32_t n : {kPhi1, kPhi2, stdvar::R1, stdvar::R2, 30}) IPHUN[n] = L0WF(n);
    ITERMS[kPhi1] = ITERMS[stdvar::R1] = 11;
    ITERMS[kPhi2] = ITERMS[stdvar::R2] = 1;
    PHINT[kPhi1] = PHINT[kPhi2] = -20220.0f;
    for (int32_t p = 1; p <= 2; ++p) {
      PHCOEF[1][p] = words(cells());  // SU
      PHCOEF[2][p] = words(cells());  // AP
    }
    for (int32_t k = 1; k <= 4; ++k) KPH2P[k] = words(cells());
  }
  float& su(int32_t p, int32_t l) { return F[PHCOEF[1][p] + l]; }
  float& ap(int32_t p, int32_t l) { return F[PHCOEF[2][p] + l]; }
  float& value(int32_t n, int32_t l) {
    int32_t ix, iy, iz;
    IJKCEL(l, ix, iy, iz);
    return at_field(IPHUN[n], ix, iy, iz);
  }
  // Cell l's coefficients and exchange: s, a, c, y per phase and the two current values.
  void cell_values(int32_t l, float s1, float a1, float s2, float a2, float c1, float c2, float y1, float y2,
                   float p1, float p2) {
    su(1, l) = s1, ap(1, l) = a1, su(2, l) = s2, ap(2, l) = a2;
    F[IPCOF1 + l] = c1, F[IPCOF2 + l] = c2, F[IPVAL1 + l] = y1, F[IPVAL2 + l] = y2;
    value(kPhi1, l) = p1, value(kPhi2, l) = p2;
  }
};

// The interface form adds c*(y - phi) and c to each phase; zero coefficients change nothing.
TEST_F(TwoPhasePairs, InterfaceForm) {
  pair_grid();
  PHINT[kPhi1] = PHINT[kPhi2] = 0.0f;
  cell_values(1, 1.0f, 2.0f, 3.0f, 4.0f, 0.0f, 0.0f, 9.0f, 9.0f, 5.0f, 6.0f);
  cell_values(2, 1.0f, 2.0f, 3.0f, 4.0f, 0.5f, 0.25f, 7.0f, 8.0f, 5.0f, 6.0f);
  UNIPHC(kPhi2);
  EXPECT_EQ(su(1, 1), 1.0f);
  EXPECT_EQ(ap(2, 1), 4.0f);
  EXPECT_FLOAT_EQ(su(1, 2), 1.0f + 0.5f * (7.0f - 5.0f));
  EXPECT_FLOAT_EQ(su(2, 2), 3.0f + 0.25f * (8.0f - 6.0f));
  EXPECT_FLOAT_EQ(ap(1, 2), 2.5f);
  EXPECT_FLOAT_EQ(ap(2, 2), 4.25f);
  EXPECT_EQ(K3SU, PHCOEF[1][2]);  // the K3 stores are phase 2's afterwards
}

// The interface heat balance of the phase-2 enthalpy: the transfer rate M goes to the phase that
// receives it, M = 0 takes the M <= 0 branch, and equal interface values give M = 0, not NaN.
TEST_F(TwoPhasePairs, HeatBalance) {
  pair_grid();
  IDAT[46] = kPhi2;
  CMDOT = HEATBL = 1234.0f;
  INTMDT = 30;
  // E1 = 0.5*(5-3) = 1, E2 = 0.25*(4-2) = 0.5, Q = 1/(3-4) = -1: M = -0.5.
  cell_values(1, 1.0f, 2.0f, 3.0f, 4.0f, 0.5f, 0.25f, 3.0f, 4.0f, 5.0f, 2.0f);
  // E1 = 1*(2-1) = 1, E2 = 1*(3-2) = 1: M = 0.
  cell_values(2, 1.0f, 2.0f, 3.0f, 4.0f, 1.0f, 1.0f, 1.0f, 3.0f, 2.0f, 2.0f);
  // E1 = 0.5*(5-3) = 1, E2 = 0.25*(1+1) = 0.5, Q = 1/(3-1): M = 0.25 > 0.
  cell_values(3, 1.0f, 2.0f, 3.0f, 4.0f, 0.5f, 0.25f, 3.0f, 1.0f, 5.0f, -1.0f);
  // Equal interface values.
  cell_values(4, 1.0f, 2.0f, 3.0f, 4.0f, 0.5f, 0.25f, 3.0f, 3.0f, 5.0f, 1.0f);
  UNIPHC(kPhi2);
  EXPECT_FLOAT_EQ(su(1, 1), 1.0f - 1.0f);
  EXPECT_FLOAT_EQ(ap(1, 1), 2.5f);
  EXPECT_FLOAT_EQ(su(2, 1), 3.0f + 0.5f + 0.5f * (4.0f - 2.0f));
  EXPECT_FLOAT_EQ(ap(2, 1), 4.0f + 0.25f + (-1.0f) * -0.5f + 0.5f);
  EXPECT_FLOAT_EQ(value(30, 1), -0.5f);
  EXPECT_FLOAT_EQ(su(1, 2), 0.0f);
  EXPECT_FLOAT_EQ(su(2, 2), 4.0f);
  EXPECT_FLOAT_EQ(ap(2, 2), 4.0f + 1.0f + 0.5f * 1.0f);
  EXPECT_FLOAT_EQ(su(1, 3), 1.0f - 1.0f + 0.25f * (3.0f - 5.0f));
  EXPECT_FLOAT_EQ(ap(1, 3), 2.0f + 0.5f + 0.5f * 1.0f + 0.25f);
  EXPECT_FLOAT_EQ(su(2, 3), 3.5f);
  EXPECT_FLOAT_EQ(ap(2, 3), 4.25f);
  EXPECT_EQ(value(30, 4), 0.0f);
  EXPECT_TRUE(std::isfinite(ap(2, 4)) && std::isfinite(su(2, 4)));
}

// The elimination form solves the pair of point equations exactly: SU/AP of each phase is the
// solution of the coupled pair (a + c)x - c*x' = s +- c*(phi2 - phi1). One member's PHINT alone
// does not choose the interface form.
TEST_F(TwoPhasePairs, EliminationEqualsCoupledSolution) {
  pair_grid();
  PHINT[kPhi1] = 0.0f;
  const float v[4][8] = {{1.0f, 2.0f, 3.0f, 4.0f, 0.5f, 0.25f, 5.0f, 6.0f},
                         {-2.0f, 1.5f, 0.5f, 3.0f, 2.0f, 1.0f, 1.0f, -1.0f},
                         {0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f, 2.0f, 3.0f},
                         {4.0f, 8.0f, -1.0f, 0.5f, 10.0f, 0.1f, 0.0f, 0.0f}};
  for (int32_t l = 1; l <= 4; ++l) {
    const float* c = v[l - 1];
    cell_values(l, c[0], c[1], c[2], c[3], c[4], c[5], 0.0f, 0.0f, c[6], c[7]);
  }
  UNIPHC(kPhi2);
  for (int32_t l = 1; l <= 4; ++l) {
    const float* c = v[l - 1];
    const double a1 = c[1], a2 = c[3], c1 = c[4], c2 = c[5], d = c[7] - c[6];
    const double r1 = c[0] + c1 * d, r2 = c[2] - c2 * d;
    const double det = (a1 + c1) * (a2 + c2) - c1 * c2;
    const double x1 = (r1 * (a2 + c2) + c1 * r2) / det, x2 = ((a1 + c1) * r2 + c2 * r1) / det;
    EXPECT_NEAR(su(1, l) / ap(1, l), x1, 1e-5 * (1.0 + std::fabs(x1))) << "cell " << l;
    EXPECT_NEAR(su(2, l) / ap(2, l), x2, 1e-5 * (1.0 + std::fabs(x2))) << "cell " << l;
  }
  EXPECT_FLOAT_EQ(ap(1, 3), 1.0f);  // no coupling: the full diagonal
}

// Before elimination each AP becomes the full diagonal (the neighbour coefficients added, a
// blocked face's zeroed); for a Cartesian pair both diagonals carry 1/alpha and the face
// coefficients D of both components come out of the new diagonals.
TEST_F(TwoPhasePairs, EliminationOfCartesianPair) {
  pair_grid();
  NUC1 = kPhi1, NUC2 = kPhi2;
  for (int32_t c = 1; c <= 2; ++c) KSUFV[c] = uniform(1.0f * c), KDFACE[c] = words(cells());
  PHCOEF[3][1] = uniform(0.5f);  // AE of phase 1
  mb_velocity_relaxation = 0.5f;
  const int32_t l = cell_index(1, 1, 1);
  cell_values(l, 1.0f, 2.0f, 3.0f, 4.0f, 1.0f, 2.0f, 0.0f, 0.0f, 0.0f, 0.0f);
  value(stdvar::R1, l) = 0.3f, value(stdvar::R2, l) = 0.7f;
  UNIPHC(kPhi2);
  const float a1 = 2.0f * (2.0f + 0.5f), a2 = 2.0f * 4.0f;  // full diagonals over alpha
  const float g1 = 1.0f / (a2 + 2.0f), g2 = 2.0f / (a1 + 1.0f);
  EXPECT_FLOAT_EQ(ap(1, l), a1 + g1 * a2);
  EXPECT_FLOAT_EQ(ap(2, l), a2 + g2 * a1);
  EXPECT_FLOAT_EQ(at_cell(KDFACE[1], 1, 1), (0.3f + g1 * 0.7f) / ap(1, l));
  EXPECT_FLOAT_EQ(at_cell(KDFACE[2], 1, 1), (0.7f + g2 * 0.3f) / ap(2, l));
  EXPECT_FLOAT_EQ(at_cell(KSUFV[1], 1, 1), 1.0f + g1 * 2.0f);
  EXPECT_FLOAT_EQ(at_cell(KSUFV[2], 1, 1), 2.0f + g2 * 1.0f);
  // The east face of the cell at the grid's east edge is blocked: not added, and zeroed.
  EXPECT_EQ(F[PHCOEF[3][1] + cell_index(2, 1, 1)], 0.0f);
}

// The relaxed correction: a negative DTFALS is the factor, 0 or a false step adds it whole; the
// correction store is cleared.
TEST_F(TwoPhasePairs, RelaxedCorrection) {
  pair_grid();
  for (const float dtf : {-0.5f, 0.0f, 3.0f}) {
    DTFALS[kPhi1] = dtf;
    for (int32_t l = 1; l <= 4; ++l) value(kPhi1, l) = 1.0f, F[KSOL + l] = 0.5f * l;
    UNADDC(kPhi1, KSOL);
    const float c = dtf < 0.0f ? 0.5f : 1.0f;
    for (int32_t l = 1; l <= 4; ++l) {
      EXPECT_FLOAT_EQ(value(kPhi1, l), 1.0f + c * 0.5f * l);
      EXPECT_EQ(F[KSOL + l], 0.0f);
    }
  }
}

// After R2 the fractions are normalised to sum to 1 when R1 is solved, R1 is 1 - R2 when it is
// not; both are clipped to 1 and to VARMIN; a solid cell holds only phase 1.
TEST_F(TwoPhasePairs, FractionsSumToOne) {
  pair_grid();
  VARMIN[stdvar::R1] = 0.01f;
  VARMIN[stdvar::R2] = 0.02f;
  F[L0ISL + stdvar::R1] = 1.0f;  // R1 solved
  value(stdvar::R1, 1) = 0.6f, value(stdvar::R2, 1) = 0.6f;
  value(stdvar::R1, 2) = 0.2f, value(stdvar::R2, 2) = 0.5f;
  value(stdvar::R1, 3) = 0.0f, value(stdvar::R2, 3) = 0.0f;
  value(stdvar::R1, 4) = 0.3f, value(stdvar::R2, 4) = 0.9f;
  set_flag(2, 2, 1, 13);
  UNVFRC(stdvar::R2, KSOL);
  EXPECT_FLOAT_EQ(value(stdvar::R1, 1), 0.5f);
  EXPECT_FLOAT_EQ(value(stdvar::R1, 2) + value(stdvar::R2, 2), 1.0f);
  EXPECT_FLOAT_EQ(value(stdvar::R1, 2), 0.2f / 0.7f);
  EXPECT_FLOAT_EQ(value(stdvar::R1, 3), 0.01f);
  EXPECT_FLOAT_EQ(value(stdvar::R2, 3), 0.02f);
  EXPECT_EQ(value(stdvar::R1, 4), 1.0f);
  EXPECT_EQ(value(stdvar::R2, 4), TINY);
  F[L0ISL + stdvar::R1] = 0.0f;  // R1 not solved
  value(stdvar::R2, 1) = 1.3f;
  value(stdvar::R2, 2) = 0.25f;
  UNVFRC(stdvar::R2, KSOL);
  EXPECT_EQ(value(stdvar::R2, 1), 1.0f);
  EXPECT_EQ(value(stdvar::R1, 1), 0.01f);
  EXPECT_FLOAT_EQ(value(stdvar::R1, 2), 0.75f);
}

// With diffusion the fraction exchange sum A*(R_nb - R_P) over the faces joins the phase's
// inflow store.
TEST_F(TwoPhasePairs, FractionExchangeIntoInflow) {
  pair_grid();
  ITERMS[stdvar::R1] = 5 * 11;
  KMIN1 = words(cells());
  K3AE = uniform(0.5f), K3AN = uniform(0.25f);
  for (int32_t l = 1; l <= 4; ++l) value(stdvar::R1, l) = 0.1f * l;
  UNVFRC(stdvar::R1, KSOL);
  // Cell (1, 1) = 1: east neighbour (2, 1) = 3, north neighbour (1, 2) = 2.
  EXPECT_FLOAT_EQ(F[KMIN1 + 1], 0.5f * (0.3f - 0.1f) + 0.25f * (0.2f - 0.1f));
  EXPECT_EQ(F[KMIN1 + 4], 0.0f);  // (2, 2) has no east or north neighbour in the grid
}

// A pair solved point by point across a link with four far cells a face (a coarse block under a
// fine one): each member's diagonal gains the link sum of its own phase's sub-face coefficients,
// in the pair's elimination (the full diagonal, links counted, then counted again by the solver)
// and in its solution, although both happen during the phase-2 member's call.
TEST_F(TwoPhasePairs, LinkedPairReadsEachPhasesSubfaceCoefficients) {
  for (const bool eliminate : {false, true}) {
    SCOPED_TRACE(eliminate ? "elimination" : "interface");
    fine_above();
    lay_out({{kPhi1, "C1", field()}, {kPhi2, "C2", field()}});
    ONEPHS = false;
    NHOLEF = 2;
    for (const int32_t n : {kPhi1, kPhi2}) {
      IPHUN[n] = L0WF(n);
      ISLN[n] = 3 * 7;  // solved point by point
      NAME[n] = n == kPhi1 ? "C1" : "C2";
    }
    ITERMS[kPhi1] = 11, ITERMS[kPhi2] = 1;
    PHINT[kPhi1] = PHINT[kPhi2] = eliminate ? -20220.0f : 0.0f;
    for (int32_t k = 1; k <= 4; ++k) KPH2P[k] = words(cells());  // no interphase exchange
    K3PHI = KSOL, K3BB = words(cells());
    for (int32_t* p : {&IPSU, &IPAP, &IPAE, &IPAW, &IPAN, &IPAS, &IPAH, &IPAL, &IPSU2, &IPAP2, &IPAE2, &IPAW2,
                       &IPAN2, &IPAS2, &IPAH2, &IPAL2}) {
      *p = words(cells());
    }
    for (int32_t l = 1; l <= cells(); ++l) F[IPAP + l] = F[IPAP2 + l] = 1.0f;
    // The high face of each coarse top cell: slots 1, 2, 3, 4 in phase 1, 100 each in phase 2.
    const int32_t l = cell_index(1, 1, 2);
    for (int32_t k = 1; k <= 4; ++k) slots(1, 5, l)[k] = static_cast<float>(k), slots(2, 5, l)[k] = 100.0f;
    F[IPAP + l] = F[IPAP2 + l] = 2.0f;
    F[IPSU + l] = 24.0f, F[IPSU2 + l] = 804.0f;
    INDVAR = kPhi1;
    SOLVUN();  // the phase-1 member waits for its partner
    INDVAR = kPhi2;
    SOLVUN();
    const float links1 = eliminate ? 20.0f : 10.0f, links2 = eliminate ? 800.0f : 400.0f;
    EXPECT_FLOAT_EQ(at_field(IPHUN[kPhi1], 1, 1, 2), 24.0f / (2.0f + links1));
    EXPECT_FLOAT_EQ(at_field(IPHUN[kPhi2], 1, 1, 2), 804.0f / (2.0f + links2));
    EXPECT_FLOAT_EQ(F[IPAP + l], 2.0f + links1);
    EXPECT_EQ(INDVAR, kPhi2);
  }
}

}  // namespace
}  // namespace braxo

// COMP2P and FILLKF on a three-cell column: the exchange with each phase's own interface value,
// the partial elimination of each cell's pair against a direct solve of the pair, the shift of
// phase 1 undone, the heat-balance mass transfer, the loop lengths of U and V and the CINT error.
#include "models/two_phase/interphase_coupling.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "util/messages/stop.hpp"
#include "multiblock/two_phase_pairs.hpp"
#include "pair_slab.hpp"
#include "props/property_block.hpp"

namespace braxo {
namespace {

using testing_support::solve2;

// Fixture for COMP2P on the pair H1 and its partner n + 1. SetUp fills fields, coefficients and
// mass transfer, then installs a hook in place of the property router. A test sets PHINT and CINT,
// calls COMP2P and compares the slabs with values worked out independently.
class Comp2p : public testing_support::PairSlab {
 protected:
  static constexpr int32_t n = stdvar::H1;
  void SetUp() override {
    PairSlab::SetUp();
    // With CMDOT at 0 the tests use the mass transfer that fill_pair puts in KMDOT; only the
    // heat-balance test replaces it.
    CMDOT = 0.0f;
    IENTH1 = n;
    fill_pair();
    // The property router's slabs: interface values (KD1) and transfer coefficients.
    indprp_hook = [](int32_t iprop, int32_t) {
      // Both interface values go to the same slab KD1, so the second request overwrites the first.
      // Cell 1 gets 11 for phase 1 and 0.75 for phase 2. The coefficients 2 and 6 equal the
      // numeric CINTs of the tests, so TLPX and numeric cases share expected results.
      for (int32_t i = 1; i <= NXNY; ++i) {
        if (iprop == INTVL1) F[KD1 + i] = 10.0f + i;
        if (iprop == INTVL2) F[KD1 + i] = 0.5f + 0.25f * i;
        if (iprop == INTRC1) F[KD7 + i] = 2.0f;
        if (iprop == INTRC2) F[KD8 + i] = 6.0f;
      }
    };
  }
  // COMP2P changes sources and coefficients in place, so every further case must refill first. The
  // mass transfer 0.4, -0.4, 0 covers both signs and none; phase 1 holds 1.5, 2, 2.5 and phase 2
  // holds 2.75, 2.5, 2.25.
  static void fill_pair() {
    set(M0F[n], [](int i) { return 1.0f + 0.5f * i; });
    set(M0F[n + 1], [](int i) { return 3.0f - 0.25f * i; });
    set(KSU, [](int i) { return 0.1f * i; });
    set(KSU2, [](int i) { return -0.2f * i; });
    set(KAP, [](int i) { return 1.0f + i; });
    set(KAP2, [](int) { return 2.0f; });
    set(KAN, [](int) { return 0.5f; });
    set(KAS, [](int) { return 0.25f; });
    set(KAN2, [](int) { return 0.3f; });
    set(KAS2, [](int) { return 0.7f; });
    set(KS12, [](int) { return 1.0f; });
    set(KMDOT, [](int i) { return i == 1 ? 0.4f : i == 2 ? -0.4f : 0.0f; });
  }
};

// After partial elimination each phase's source over its coefficient total must equal the
// correction that a direct 2x2 solution gives for the same cell.
TEST_F(Comp2p, PartialEliminationEqualsTheDirectSolutionOfEachCellsPair) {
  struct Case {
    const char* what;
    float phint1, phint2, cint1, cint2;
  };
  const Case cases[] = {
      {"KASE 2, numeric CINT", PHINT_NOT_SET, PHINT_NOT_SET, 2.0f, 6.0f},
      {"KASE 2, TLPX CINT", PHINT_NOT_SET, PHINT_NOT_SET, TLPX, TLPX},
      {"KASE 3, numeric shift", PHINT_NOT_SET, 0.5f, 2.0f, 6.0f},
      {"KASE 3, TLPX shift", PHINT_NOT_SET, TLPX, 2.0f, 6.0f},
      {"KASE 4, numeric divisor", 2.0f, PHINT_NOT_SET, 2.0f, 6.0f},
      {"KASE 4, TLPX divisor", TLPX, PHINT_NOT_SET, 2.0f, 6.0f},
  };
  for (const Case& c : cases) {
    fill_pair();
    PHINT[n] = c.phint1;
    PHINT[n + 1] = c.phint2;
    CINT[n] = c.cint1;
    CINT[n + 1] = c.cint2;
    // The case follows from which PHINT is set: neither gives 2, only the second gives 3, the
    // first gives 4. Both set is a different path, tested in the next test.
    const int kase = c.phint1 == PHINT_NOT_SET ? (c.phint2 == PHINT_NOT_SET ? 2 : 3) : 4;
    const std::vector<float> phase1 = cells(M0F[n], 3);
    struct Before {
      double su1, su2, t1, t2, phi1, phi2;
    } b[4];
    // Taken before the call, because COMP2P overwrites the sources and totals that the direct
    // solution needs. The array has four entries so that cells count from 1.
    for (int i = 1; i <= 3; ++i)
      b[i] = {F[KSU + i], F[KSU2 + i], total(false, i), total(true, i), phi(n, i), phi(n + 1, i)};
    COMP2P(n, 2);
    for (int i = 1; i <= 3; ++i) {
      const double m = F[KMDOT + i];
      const double kd1 = 0.5 + 0.25 * i;  // interface value of phase 2 from the router
      double f1 = 2.0, f2 = 6.0, shifted = b[i].phi1;
      if (kase == 3) shifted += c.phint2 == TLPX ? kd1 : c.phint2;
      // Dividing phase 1 by the factor goes with multiplying its coefficient by it. In cell 1 with
      // divisor 2, 1.5 becomes 0.75 and f1 goes from 2 to 4.
      if (kase == 4) {
        const double factor = c.phint1 == TLPX ? kd1 : c.phint1;
        shifted /= factor;
        f1 *= factor;
      }
      // Both phases share the harmonic mean, 2*2*6/8 = 3 without a divisor. Mass transfer is added
      // afterwards and only to the receiving phase, so cell 1 has 3.4 and 3, cell 2 has 3 and 3.4.
      f1 = f2 = 2.0 * f1 * f2 / (f1 + f2);
      if (m > 0) f1 += m;
      if (m < 0) f2 -= m;
      // The unknowns are corrections, so the present difference between the phases enters as an
      // explicit source, with opposite signs in the two equations.
      const double d = b[i].phi2 - shifted;
      const auto direct = solve2(b[i].t1 + f1, -f1, -f2, b[i].t2 + f2, b[i].su1 + f1 * d,
                                 b[i].su2 - f2 * d);
      EXPECT_NEAR(F[KSU + i] / total(false, i), direct.x1, 1.0E-5 * (1 + std::fabs(direct.x1)))
          << c.what << ", cell " << i;
      EXPECT_NEAR(F[KSU2 + i] / total(true, i), direct.x2, 1.0E-5 * (1 + std::fabs(direct.x2)))
          << c.what << ", cell " << i;
    }
    // Cell 3 has no mass transfer, so its coefficient shows the bare mean.
    if (kase == 2 && c.cint1 == 2.0f) {
      EXPECT_EQ(F[KD7 + 3], 3.0f) << "harmonic mean of 2 and 6";
    }
    // The shift or division is applied to the stored phase 1 field during the call, so it must be
    // undone exactly.
    EXPECT_EQ(cells(M0F[n], 3), phase1) << c.what << ": phase 1 is given back as it was";
  }
}

// With both PHINTs set the phases are not coupled to each other: each source gains F*(V - phi) and
// each diagonal gains F, and the coefficients stay 2 and 6 instead of their mean.
TEST_F(Comp2p, EachPhaseExchangesWithItsOwnInterfaceValue) {
  struct Case {
    const char* what;
    float phint1, phint2;
  };
  for (const Case& c : {Case{"numeric", 1.5f, 2.5f}, Case{"TLPX", TLPX, TLPX}}) {
    fill_pair();
    PHINT[n] = c.phint1;
    PHINT[n + 1] = c.phint2;
    CINT[n] = 2.0f;
    CINT[n + 1] = 6.0f;
    COMP2P(n, 2);
    for (int i = 1; i <= 3; ++i) {
      const float m = i == 1 ? 0.4f : i == 2 ? -0.4f : 0.0f;
      const float f1 = 2.0f + std::max(m, 0.0f), f2 = 6.0f - std::min(m, 0.0f);
      const float v1 = c.phint1 == TLPX ? 10.0f + i : 1.5f;
      const float v2 = c.phint2 == TLPX ? 0.5f + 0.25f * i : 2.5f;
      const float phi1 = 1.0f + 0.5f * i, phi2 = 3.0f - 0.25f * i;
      EXPECT_FLOAT_EQ(F[KSU + i], 0.1f * i + f1 * (v1 - phi1)) << c.what << " " << i;
      EXPECT_FLOAT_EQ(F[KAP + i], 1.0f + i + f1) << c.what << " " << i;
      EXPECT_FLOAT_EQ(F[KSU2 + i], -0.2f * i + f2 * (v2 - phi2)) << c.what << " " << i;
      EXPECT_FLOAT_EQ(F[KAP2 + i], 2.0f + f2) << c.what << " " << i;
    }
  }
  // Cell 1, numeric values, by hand: F1 = 2 + 0.4, SU = 0.1 + 2.4 * (1.5 - 1.5).
  fill_pair();
  // The loop ended on the TLPX case, so the numeric values are set again; CINT still holds 2 and
  // 6.
  PHINT[n] = 1.5f;
  PHINT[n + 1] = 2.5f;
  COMP2P(n, 2);
  EXPECT_FLOAT_EQ(F[KSU + 1], 0.1f);
  EXPECT_FLOAT_EQ(F[KAP + 1], 4.4f);
  EXPECT_FLOAT_EQ(F[KSU2 + 1], -0.2f + 6.0f * (2.5f - 2.75f));
}

// With CCM the slab's transfer coefficients and interface values go to the method's inter-phase
// stores at the slab's cells, and the equations are left for the method to couple.
TEST_F(Comp2p, CcmTakesTheSlabIntoTheInterPhaseStores) {
  PHINT[n] = 1.5f;
  PHINT[n + 1] = 2.5f;
  CINT[n] = 2.0f;
  CINT[n + 1] = 6.0f;
  CCM = true;
  for (int32_t k = 1; k <= 4; ++k) KPH2P[k] = store(kFree + k);
  COMP2P(n, 2);
  for (int32_t i = 1; i <= NXNY; ++i) {
    EXPECT_EQ(F[IPCOF1 + i], F[KD7 + i]);
    EXPECT_EQ(F[IPCOF2 + i], F[KD8 + i]);
    EXPECT_EQ(F[IPVAL1 + i], F[KD9 + i]);
    EXPECT_EQ(F[IPVAL2 + i], F[KD11 + i]);
  }
  EXPECT_FLOAT_EQ(F[IPCOF1 + 1], 2.4f);  // 2 + the mass transfer 0.4 into phase 1
  EXPECT_FLOAT_EQ(F[IPVAL2 + 2], 2.5f);
  // Source and diagonal still hold what fill_pair gave them, so nothing was added to the
  // equations.
  EXPECT_FLOAT_EQ(F[KSU + 1], 0.1f);
  EXPECT_FLOAT_EQ(F[KAP + 1], 2.0f);
}

TEST_F(Comp2p, HeatBalanceMassTransferBoundedRelaxedAndAddedOnce) {
  PHINT[n] = 1.5f;
  PHINT[n + 1] = 2.5f;
  CINT[n] = 2.0f;
  CINT[n + 1] = 6.0f;
  CMDOT = HEATBL;
  INTMDT = kMdot;
  VARMIN[kMdot] = -0.3f;
  VARMAX[kMdot] = 0.3f;
  DTFALS[kMdot] = -0.5f;
  solid(2);
  // Mode 1 only forms the rates; mode 2 also adds the transfer to the equations. The old rates are
  // refilled each time because the call overwrites them and relaxation starts from them.
  for (int32_t mode : {1, 2}) {
    fill_pair();
    set(M0F[kMdot], [](int i) { return i == 3 ? 0.5f : 0.1f; });
    COMP2P(n, mode);
    // Cell 1: q1 = 0, q2 = 6*(2.5 - 2.75), r = -1: m = -1.5, bounded -0.3, relaxed -0.1.
    // Cell 3: q1 = 2, q2 = 1.5: m = -0.5, bounded -0.3, relaxed 0.5*0.5 - 0.15 = 0.1.
    EXPECT_FLOAT_EQ(F[KMDOT + 1], -0.1f);
    EXPECT_EQ(F[KMDOT + 2], 0.0f) << "solid cell";
    EXPECT_FLOAT_EQ(F[KMDOT + 3], 0.1f);
    EXPECT_EQ(cells(M0F[kMdot], 3), cells(KMDOT, 3)) << "the stored field takes the rates";
    if (mode == 1) {
      EXPECT_FLOAT_EQ(F[KSU + 1], 0.1f) << "mode 1 leaves the equations alone";
      continue;
    }
    // A negative rate puts its terms in phase 1: the diagonal is 2 + 2 - 0.1 = 3.9, while phase 2
    // gets only its heat flow, -0.2 - 1.5 = -1.7.
    const float q1_1 = 0.0f, q2_1 = -1.5f, r = -1.0f, m1 = -0.1f;
    EXPECT_FLOAT_EQ(F[KSU + 1], 0.1f - q1_1 + m1 * (1.5f - 1.5f));
    EXPECT_FLOAT_EQ(F[KAP + 1], 2.0f + 2.0f + r * q1_1 + m1);
    EXPECT_FLOAT_EQ(F[KSU2 + 1], -0.2f + q2_1) << "phase 2 takes its transfer once";
    EXPECT_FLOAT_EQ(F[KAP2 + 1], 2.0f + 6.0f);
    // A positive rate puts them in phase 2 instead: source -0.6 + 1.5 - 0.1*0.25 = 0.875, diagonal
    // 2 + 6 + 1.5 - 0.1 = 9.4.
    const float q1_3 = 2.0f, q2_3 = 1.5f, m3 = 0.1f;
    EXPECT_FLOAT_EQ(F[KSU + 3], 0.3f - q1_3);
    EXPECT_FLOAT_EQ(F[KAP + 3], 4.0f + 2.0f);
    EXPECT_FLOAT_EQ(F[KSU2 + 3], -0.6f + q2_3 - m3 * (2.5f - 2.25f));
    EXPECT_FLOAT_EQ(F[KAP2 + 3], 2.0f + 6.0f - r * q2_3 - m3);
    EXPECT_EQ(F[KSU + 2], 0.2f) << "solid cell";
  }
}

// On the 4 by 3 grid U couples (4 - 1)*3 = 9 cells and V 4*3 - 1 = 11. Sources start at 1, so a
// cell beyond the count must still hold exactly 1.
TEST_F(Comp2p, VelocityPairsCoupleUOverNxm1nyAndVOverNxnyLessOne) {
  use_grid(4, 3);
  struct Case {
    int32_t n, ndir, count;
  };
  for (const Case& c : {Case{stdvar::U1, 3, 9}, Case{stdvar::V1, 1, 11}}) {
    UVLCTY = c.n == stdvar::U1;
    VVLCTY = !UVLCTY;
    VELCTY = STAG = true;
    NDIR = c.ndir;
    CVM = 0.0f;
    for (int32_t l : {KSU, KSU2, KAE, KAW, KAE2, KAW2, KAN, KAS, KAN2, KAS2})
      set(l, [](int) { return 1.0f; });
    set(KAP, [](int) { return 1.0f; });
    set(KAP2, [](int) { return 1.0f; });
    set(KS12, [](int) { return 1.0f; });
    set(KMDOT, [](int) { return 0.0f; });
    set(M0F[c.n], [](int) { return 1.0f; });
    set(M0F[c.n + 1], [](int) { return 2.0f; });
    CINT[c.n] = CINT[c.n + 1] = 1.0f;
    COMP2P(c.n, 2);
    for (int i = 1; i <= 12; ++i) {
      if (i <= c.count) {
        EXPECT_NE(F[KSU + i], 1.0f) << "variable " << c.n << " cell " << i;
      } else {
        EXPECT_EQ(F[KSU + i], 1.0f) << "variable " << c.n << " cell " << i;
      }
    }
    // A shortened loop length must not outlast the call, since later slab loops rely on NXNY.
    EXPECT_EQ(NXNY, 12);
  }
}

// With every total and transfer coefficient zero, the partner's share would be 0/0; one NaN here
// would spread through the solution.
TEST_F(Comp2p, AnEmptyCellTakesNoShareAndStaysFinite) {
  // A velocity pair whose cells have no coefficients at all and no transfer (F1 = F2 = 0).
  const int32_t u = stdvar::U1;
  CINT[u] = CINT[u + 1] = 0.0f;
  for (int32_t l : {KAP, KAP2, KAN, KAS, KAN2, KAS2, KMDOT, KD6, KD10})
    set(l, [](int) { return 0.0f; });
  set(KDU, [](int) { return 1.0f; });
  set(KDU2, [](int) { return 2.0f; });
  GETDVL = true;
  COMP2P(u, 2);
  for (int i = 1; i <= 3; ++i) {
    for (int32_t l : {KSU, KSU2, KAP, KAP2}) EXPECT_TRUE(std::isfinite(F[l + i])) << i;
    EXPECT_EQ(F[KDU + i], 1.0f) << "no share of the partner's velocity correction";
    EXPECT_EQ(F[KDU2 + i], 2.0f);
  }
}

// Phase 1 must still hold its own values when the run stops.
TEST_F(Comp2p, IllegalNegativeCintStopsTheRun) {
  runs_left();
  CINT[n] = -1.0f;
  EXPECT_THROW(COMP2P(n, 2), RunStop);
  EXPECT_TRUE(testing_support::has_line(printed(), "CINT has illegal negative value."));
  EXPECT_EQ(cells(M0F[n], 3), (std::vector<float>{1.5f, 2.0f, 2.5f}));
}

// At the last iteration of a slab in a sweep whose fields are printed, each phase's transfer
// F*(phi - interface value) is summed over the slabs of the sweep: the rates that the field
// print-out reports. The first slab starts the sums afresh; other sweeps and iterations leave them.
TEST_F(Comp2p, TransferRatesAreSummedOverTheSlabsOfAPrintedSweep) {
  PHINT[n] = 1.5f;
  PHINT[n + 1] = 2.0f;
  CINT[n] = 2.0f;
  CINT[n + 1] = 6.0f;
  double s1 = 0.0, s2 = 0.0;
  // Summed by hand, s1 = 0 + 1 + 2 = 3 and s2 = 4.5 + 3.2 + 1.5 = 9.2. The sign is opposite to
  // that of the source term.
  for (int i = 1; i <= 3; ++i) {
    const double m = i == 1 ? 0.4 : i == 2 ? -0.4 : 0.0;
    s1 += (2.0 + std::max(m, 0.0)) * (1.0 + 0.5 * i - 1.5);
    s2 += (6.0 - std::min(m, 0.0)) * (3.0 - 0.25 * i - 2.0);
  }
  FLXSUM[n] = FLXSUM[n + 1] = 99.0f;  // left from an earlier sweep
  ITHY = LITHYD = 2;
  ISWEEP = 3;
  LSWEEP = 10;
  output_sweep = true;
  struct Step {
    const char* what;
    int32_t iz, ithy;
    bool printed;
    double times;  // the sums now hold this many slabs' worth
  };
  // The steps build on each other, so their order matters. The last two use slab 1 again, where a
  // missing check on iteration or sweep would restart the sums and show up as 1 instead of 2.
  const Step steps[] = {{"first slab", 1, 2, true, 1.0},
                        {"second slab adds", 2, 2, true, 2.0},
                        {"not the last iteration", 1, 1, true, 2.0},
                        {"a sweep not printed", 1, 2, false, 2.0}};
  for (const Step& st : steps) {
    fill_pair();
    IZ = st.iz;
    ITHY = st.ithy;
    output_sweep = st.printed;
    COMP2P(n, 2);
    EXPECT_NEAR(FLXSUM[n], st.times * s1, 1.0E-5) << st.what;
    EXPECT_NEAR(FLXSUM[n + 1], st.times * s2, 1.0E-5) << st.what;
  }
}

// In a single-phase run only incoming mass counts, carrying the value PHINT. Cell 1 gains 0.4*(7 -
// 1.5) = 2.2 in its source and 0.4 on its diagonal; cell 2, with -0.4, is unchanged.
TEST_F(Comp2p, AVariableWithoutPartnerTakesTheMassEnteringIt) {
  TWOPHS = false;
  MVAR = M0F[n];
  PHINT[n] = 7.0f;
  COMP2P(n, 2);
  EXPECT_FLOAT_EQ(F[KSU + 1], 0.1f + 0.4f * (7.0f - 1.5f));
  EXPECT_FLOAT_EQ(F[KAP + 1], 2.4f);
  EXPECT_FLOAT_EQ(F[KSU + 2], 0.2f) << "mass leaving the phase adds nothing";
}

}  // namespace
}  // namespace braxo

// The emission-absorption exchange between T3 and the gas energy (LXMLD(0,0,0), LXMTEM) and the
// radiative surface resistance of T3's solid-fluid links (LXMLD(1/3/5)) on fabricated slabs,
// against the formulas by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "assembly/assembly_words.hpp"
#include "control/run_state.hpp"
#include "luxomere_fixture.hpp"
#include "models/radiation/luxomere_assembly.hpp"
#include "props/property_block.hpp"
#include "rundata/blocks.hpp"

namespace braxo::testing_support {
namespace {

class T3Coupling : public LuxomereSlab {
 protected:
  static constexpr int32_t kTlink = 9000;  // the whole-field store: slab 2 from kTlink + 12

  void SetUp() override {
    LuxomereSlab::SetUp();
    T3ONLY = false;
    TLINK = kTlink;
    for (int32_t k = 1; k <= 3 * kNxny; ++k) F[kTlink + k] = kSentinel;
    fill_slab(kT3, 2, [](int32_t i) { return stored(800.0 + 20.0 * i); });
    // Cell 4 has T3 = T: no source, and TLINK = 16 SIGMA V a T^3.
    fill_slab(kTem1, 2, [](int32_t i) { return stored(i == 4 ? 880.0 : 600.0 + 10.0 * i); });
    fill(KEMISS, [](int32_t i) { return 0.5f * i; });
    fill(IVOL, [](int32_t i) { return 0.01f * i; });
    mark(2, 7, {kSolid});
  }
  static float tlink(int32_t i) { return F[kTlink + kNxny + i]; }
  static double absolute(int32_t n, int32_t i) { return F[slab_of(n, 2) + i] + double{kTemp0}; }
  // K (T3a - Ta) of a fluid cell with volume v.
  static double exchange(int32_t i, double v) {
    const double t3 = absolute(kT3, i), t = absolute(kTem1, i);
    return 4.0 * kSigma * v * F[KEMISS + i] * (t * t + t3 * t3) * (t3 + t) * (t3 - t);
  }
};

// LXMLD(0) takes from T3 what LXMTEM(1) gives the gas, cell by cell, and both leave the same
// TLINK: K in fluid cells (16 SIGMA V a T^3 where T3 = T), the signed difference T3a - Ta in a
// solid cell, whose sources stay as they were.
TEST_F(T3Coupling, SinkAndSourceAreEqualAndOpposite) {
  fill(KSU, [](int32_t i) { return 1.0f * i; });
  LXMLD(0, 0, 0);
  const std::vector<float> sink = cells(KSU), tlink_sink(&F[kTlink + kNxny + 1],
                                                         &F[kTlink + 2 * kNxny + 1]);
  fill(KSU, [](int32_t i) { return 1.0f * i; });
  for (int32_t i = 1; i <= kNxny; ++i) F[kTlink + kNxny + i] = kSentinel;
  LXMTEM(1);
  for (int32_t i = 1; i <= kNxny; ++i) {
    const size_t c = static_cast<size_t>(i - 1);
    EXPECT_EQ(sink[c] - static_cast<float>(i), -(F[KSU + i] - static_cast<float>(i))) << i;
    EXPECT_EQ(tlink_sink[c], tlink(i)) << i;
    if (i == 7) {
      EXPECT_EQ(F[KSU + i], 7.0f);
      EXPECT_TRUE(near(tlink(i), absolute(kT3, 7) - absolute(kTem1, 7), 1.0e-6));
      continue;
    }
    EXPECT_TRUE(near(F[KSU + i] - i, exchange(i, 0.01 * i), 1.0e-5)) << i;
  }
  const double t = 880.0;
  EXPECT_TRUE(near(tlink(4), 16.0 * kSigma * 0.04 * 2.0 * t * t * t, 1.0e-6));
  EXPECT_EQ(F[KSU + 4], 4.0f);
  // Only the current slab of TLINK is written.
  EXPECT_EQ(F[kTlink + 1], kSentinel);
  EXPECT_EQ(F[kTlink + 2 * kNxny + 1], kSentinel);
  EXPECT_EQ(prp::LTEMP[1], L0F(kTem1));  // the property routines' phase-1 temperature
}

// The volume fraction R1, when stored, weights the exchange.
TEST_F(T3Coupling, VolumeFractionWeightsTheExchange) {
  lay_out_model(true);
  fill_slab(kT3, 2, [](int32_t i) { return stored(800.0 + 20.0 * i); });
  fill_slab(kTem1, 2, [](int32_t i) { return stored(600.0 + 10.0 * i); });
  fill_slab(kR1, 2, [](int32_t i) { return 0.1f * i; });
  fill(KEMISS, [](int32_t i) { return 0.5f * i; });
  fill(KSU, [](int32_t) { return 0.0f; });
  LXMTEM(1);
  for (int32_t i = 1; i <= kNxny; ++i) {
    if (i == 7) continue;
    EXPECT_TRUE(near(F[KSU + i], exchange(i, 0.01 * i * 0.1 * i), 1.0e-5)) << i;
  }
}

// T3 alone: neither routine changes a source or TLINK.
TEST_F(T3Coupling, NothingWhenT3IsSolvedAlone) {
  T3ONLY = true;
  fill(KSU, [](int32_t i) { return 1.0f * i; });
  LXMLD(0, 0, 0);
  LXMTEM(1);
  for (int32_t i = 1; i <= kNxny; ++i) {
    EXPECT_EQ(F[KSU + i], 1.0f * i);
    EXPECT_EQ(tlink(i), kSentinel);
  }
}

// Phase 2 (TEM2, variable 15 here): its exchange enters T3's sink and its own energy equation,
// never TLINK.
TEST_F(T3Coupling, SecondPhaseWritesNoTlink) {
  NAME[15] = "TEM2";
  ITEM1 = 0;
  ITEM2 = kTem1;  // the gas temperature of phase 2
  ENTHEQ = false;
  fill(KSU, [](int32_t) { return 0.0f; });
  LXMTEM(2);
  for (int32_t i = 1; i <= kNxny; ++i) {
    EXPECT_EQ(tlink(i), kSentinel) << i;
    if (i != 7) {
      EXPECT_TRUE(near(F[KSU + i], exchange(i, 0.01 * i), 1.0e-5)) << i;
    }
  }
  EXPECT_EQ(prp::LTEMP[2], L0F(kTem1));
}

// ---- Solid-fluid links ----------------------------------------------------------------------------

class T3Links : public LuxomereSlab {
 protected:
  void SetUp() override {
    LuxomereSlab::SetUp();
    for (int32_t iz = 1; iz <= 3; ++iz) {
      fill_slab(kT3, iz, [iz](int32_t i) { return stored(700.0 + 15.0 * i + 50.0 * iz); });
      fill_slab(kWgap, iz, [iz](int32_t i) { return 0.2f + 0.05f * i + 0.1f * iz; });
      fill_slab(kEmis, iz, [iz](int32_t i) { return 0.1f * i + 0.05f * iz; });
      fill_slab(kScat, iz, [iz](int32_t i) { return 0.02f * i * iz; });
    }
    fill(KGAM, [](int32_t i) { return 1.0f + 0.5f * i; });
    fill(KGAMH, [](int32_t i) { return 3.0f + 0.25f * i; });
    // A stretched grid: every cell its own widths.
    fill(KXYDX, [](int32_t i) { return 0.1f + 0.01f * i; });
    fill(KXYDY, [](int32_t i) { return 0.2f + 0.02f * i; });
    fill(KXYDZ, [](int32_t i) { return 0.3f + 0.01f * i; });
    fill(KXYDZG, [](int32_t i) { return 0.4f + 0.02f * i; });
  }
  // One side of a link: its slab (2 current, 3 high), cell, width and exchange coefficient.
  struct Side {
    int32_t iz, i;
    double width, gamma;
  };
  // RESOLD - RESNEW by hand.
  static double correction(const Side& solid, const Side& gas) {
    auto at = [](int32_t n, const Side& s) { return double{F[slab_of(n, s.iz) + s.i]}; };
    const double geom = 0.5 * gas.width;
    const double resold = geom / (TINY + gas.gamma);
    const double eps = at(kEmis, solid);
    if (eps <= 1.0E-7) return resold - 1.0 / TINY;
    const double ts = at(kT3, solid) + kTemp0, tg = at(kT3, gas) + kTemp0;
    const double w = at(kWgap, gas);
    const double awgap = w / (0.75 * (at(kEmis, gas) + at(kScat, gas)) * w + 1.0);
    return resold -
           (1.0 / eps + geom / awgap - 1.0) / (kSigma * (ts * ts + tg * tg) * (ts + tg));
  }
  static float width(int32_t l, int32_t i) { return F[l + i]; }
};

// North and east links of a black solid cell (5: IX 2, IY 2) with its fluid neighbours, both ways
// round: the fluid half-cell resistance is that of the fluid cell's own width and Gamma. Cells
// without a solid-fluid face, the last row and the last column, and a vacant cell get nothing.
TEST_F(T3Links, NorthAndEastLinksOfASolidCell) {
  SOLIDM = true;
  const int32_t solid = cell_index(2, 2);
  F[slab_of(kEmis, 2) + solid] = 1.0f;
  mark(2, solid, {kSolid, kNorthFace, kEastFace});
  mark(2, cell_index(2, 1), {kNorthFace});  // south neighbour, fluid
  mark(2, cell_index(1, 2), {kEastFace});   // west neighbour, fluid
  mark(2, cell_index(3, 3), {kNorthFace});  // last row: no neighbour
  mark(2, cell_index(4, 1), {kEastFace});   // last column, not cyclic
  mark(2, cell_index(3, 1), {kVacant, kNorthFace});
  auto gamma = [](int32_t i) { return double{F[KGAM + i]}; };
  const int32_t kan = store(21), kae = store(22);
  fill(kan, [](int32_t) { return 0.0f; });
  fill(kae, [](int32_t) { return 0.0f; });
  LXMLD(1, kan, KXYDY);
  LXMLD(3, kae, KXYDX);
  for (int32_t i = 1; i <= kNxny; ++i) {
    double north = 0.0, east = 0.0;
    const int32_t s = cell_index(2, 1), w = cell_index(1, 2);
    if (i == solid) {
      north = correction({2, solid, 0, 0}, {2, solid + 1, width(KXYDY, solid + 1), gamma(solid + 1)});
      east = correction({2, solid, 0, 0}, {2, solid + kNy, width(KXYDX, solid + kNy),
                                           gamma(solid + kNy)});
    }
    if (i == s) north = correction({2, solid, 0, 0}, {2, s, width(KXYDY, s), gamma(s)});
    if (i == w) east = correction({2, solid, 0, 0}, {2, w, width(KXYDX, w), gamma(w)});
    EXPECT_TRUE(near(F[kan + i], north, 1.0e-5)) << "north, cell " << i << ": " << F[kan + i];
    EXPECT_TRUE(near(F[kae + i], east, 1.0e-5)) << "east, cell " << i << ": " << F[kae + i];
  }
  EXPECT_TRUE(sentinels_intact(kan));
}

// An emissivity at or below 1E-7 closes the link: RESOLD - 1/TINY. With X-cyclic boundaries the
// last column's east link reaches the first column of its row.
TEST_F(T3Links, NonEmittingSurfaceAndCyclicSeam) {
  SOLIDM = true;
  TINY = 1.0E-20f;
  const int32_t solid = cell_index(1, 3), last = cell_index(4, 3);
  mark(2, solid, {kSolid});
  mark(2, last, {kEastFace});
  fill_slab(kEmis, 2, [solid](int32_t i) { return i == solid ? 1.0E-7f : 0.1f * i; });
  const int32_t kae = store(22);
  fill(kae, [](int32_t) { return 0.0f; });
  XCYCLE = true;
  LXMLD(3, kae, KXYDX);
  XCYCLE = false;
  const double resold = 0.5 * width(KXYDX, last) / (TINY + F[KGAM + last]);
  EXPECT_TRUE(near(F[kae + last], resold - 1.0 / TINY)) << F[kae + last];
  EXPECT_LT(F[kae + last], -1.0E19f);
  for (int32_t i = 1; i <= kNxny; ++i)
    if (i != last) {
      EXPECT_EQ(F[kae + i], 0.0f) << i;
    }
}

// High links: a current slab of fluid whose high slab holds a solid cell; and a solid current cell
// under a fluid high cell. The high cell's width is 2 KXYDZG - KXYDZ, its Gamma KGAMH, its T3,
// WGAP, EMIS and SCAT those of the high slab. A slab without solids (and none above) computes
// nothing; the last slab has no high links.
TEST_F(T3Links, HighLinks) {
  const int32_t kah = store(21);
  fill(kah, [](int32_t) { return 0.0f; });
  mark(2, 2, {kHighFace});  // fluid under a solid high cell
  mark(3, 2, {kSolid});
  mark(2, 9, {kSolid, kHighFace});  // solid under a fluid high cell
  SOLIDM = false;
  SOLIDN = false;
  LXMLD(5, kah, KXYDZ);
  for (int32_t i = 1; i <= kNxny; ++i) EXPECT_EQ(F[kah + i], 0.0f) << "no solids";
  SOLIDN = true;
  LXMLD(5, kah, KXYDZ);
  const double under = correction({3, 2, 0, 0}, {2, 2, width(KXYDZ, 2), F[KGAM + 2]});
  EXPECT_TRUE(near(F[kah + 2], under, 1.0e-5)) << F[kah + 2] << " " << under;
  SOLIDM = true;
  LXMLD(5, kah, KXYDZ);
  const double high_width = 2.0 * width(KXYDZG, 9) - width(KXYDZ, 9);
  const double over = correction({2, 9, 0, 0}, {3, 9, high_width, F[KGAMH + 9]});
  EXPECT_TRUE(near(F[kah + 9], over, 1.0e-5)) << F[kah + 9] << " " << over;
  EXPECT_TRUE(near(F[kah + 2], under, 1.0e-5));

  fill(kah, [](int32_t) { return 0.0f; });
  IZ = IZSTEP = NZ;
  LXMLD(5, kah, KXYDZ);
  for (int32_t i = 1; i <= kNxny; ++i) EXPECT_EQ(F[kah + i], 0.0f) << "last slab";
}

}  // namespace
}  // namespace braxo::testing_support

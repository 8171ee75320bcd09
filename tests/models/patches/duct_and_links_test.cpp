// Fully developed duct flow (GXFDFS), linked directional variables (GXCLDA) and time-step
// repetition (GXRSET) on a fabricated slab.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "control/time_step_words.hpp"
#include "models/patches/patch_slab.hpp"
#include "rundata/layout/layout_state.hpp"

namespace braxo {
namespace {

namespace fs = std::filesystem;
using testing_support::append_patch_record;
using testing_support::has_line;

// ---- Fully developed duct flow ------------------------------------------------------------------

class DevelopedDuct : public testing_support::PatchSlab {
 protected:
  void SetUp() override {
    PatchSlab::SetUp();
    NSOL = 11;  // the solved variables of the property slab
    NFTOT = 18000;
    NFMAX = 19000;
    ZWLAST = 2.0f;
    KAP = 11850;
    fill(KAP, [](int i) { return 0.5f + 0.1f * static_cast<float>(i); });
    // The links, 0.1 each: the central coefficient is AP + 0.6.
    int32_t at = 11900;
    for (int32_t* k : {&KAE, &KAW, &KAN, &KAS, &KAH, &KAL}) {
      *k = at;
      at += 20;
      fill(*k, [](int) { return 0.1f; });
    }
    fill(IAHZ, [](int i) { return 0.01f * static_cast<float>(i); });
    flow_ = append_patch_record("FDFW1DP", 1, {1, kNx, 1, kNy, 1, 1, 1, 100});
    wall_ = append_patch_record("FDFCWT", 1, {1, kNx, 1, kNy, 1, 1, 1, 100});
  }
  void set_up() {
    IGR = 1;
    ISC = 1;
    GXFDFS();
  }
  // The calls of one iteration before its end: W1's central coefficient (group 8 section 12),
  // then the flow patch's source (group 13 section 13); the end of iteration is left to the test.
  static void before_the_end_of_iteration() {
    IGR = 8;
    ISC = 12;
    INDVAR = stdvar::W1;
    GXFDFS();
    IGR = 13;
    ISC = 13;
    CURPAT = "FDFW1DP";
    GXFDFS();
    IGR = 19;
    ISC = 5;
  }
  static float w1(int i) { return F[M0F[stdvar::W1] + i]; }
  static double flow_rate() {
    double s = 0.0;
    for (int i = 1; i <= kNxny; ++i) s += density(i) * w1(i) * F[IAHZ + i];
    return s;
  }
  int32_t flow_ = 0, wall_ = 0;
};

TEST_F(DevelopedDuct, FlowHeldAtItsTargetByTheAxialGradient) {
  coval(flow_, stdvar::W1, 3.0f, TLPXN(1));
  coval(wall_, stdvar::H1, 0.7f, 400.0f);
  set_up();
  const DevelopedDuctState& d = developed_duct_state();
  EXPECT_EQ(d.target_flow, 3.0f);
  EXPECT_EQ(F[I0PHCV[stdvar::W1] + 2], FIXFLU) << "the flow COVAL is now a fixed flux";
  EXPECT_EQ(F[I0PHCV[stdvar::H1] + 2], FIXFLU);
  EXPECT_EQ(F[I0PHCV[stdvar::H1] + 3], TLPXN(1)) << "its value supplied by the routine";
  const int32_t k = 8;  // H1 is the eighth solved variable
  EXPECT_EQ(F[d.dphbdz + k], 0.7f);
  EXPECT_EQ(F[d.phwall + k], 400.0f);

  // One iteration: the central coefficient, the flow patch's source, the correction.
  fill(M0F[stdvar::W1], [](int i) { return 0.1f * static_cast<float>(i); });
  before_the_end_of_iteration();
  EXPECT_EQ(val(1), 0.0f) << "dp/dz before any correction";
  double s = 0.0;
  for (int i = 1; i <= kNxny; ++i)
    s += density(i) * F[IAHZ + i] * F[IAHZ + i] / (F[KAP + i] + 0.6);
  const double delta = (3.0 - flow_rate()) / s;
  GXFDFS();
  EXPECT_NEAR(flow_rate(), 3.0, 1.0E-5);
  EXPECT_NEAR(d.dpdz, delta / 2.0, 1.0E-5 * std::fabs(delta));
  // A second iteration at the target changes nothing.
  IGR = 8;
  ISC = 12;
  GXFDFS();
  IGR = 19;
  ISC = 5;
  GXFDFS();
  EXPECT_NEAR(d.dpdz, delta / 2.0, 1.0E-4 * std::fabs(delta));
}

TEST_F(DevelopedDuct, ScalarSourcesFromRestAndAtTheWallValue) {
  coval(flow_, stdvar::W1, 3.0f, TLPXN(1));
  coval(wall_, stdvar::H1, 0.7f, 400.0f);
  set_up();
  // From rest: no flow, no bulk value; the source is finite and 0.
  IGR = 13;
  ISC = 13;
  CURPAT = "FDFCWT";
  INDVAR = stdvar::H1;
  GXFDFS();
  for (int i = 1; i <= kNxny; ++i) EXPECT_EQ(val(i), 0.0f) << i;
  // With flow: -DPHBDZ*W1 scaled by (PHWALL - phi)/(PHWALL - phi_b).
  fill(M0F[stdvar::W1], [](int) { return 2.0f; });
  fill(M0F[stdvar::H1], [](int i) { return 300.0f + static_cast<float>(i); });
  GXFDFS();
  double flow = 0.0, sum = 0.0;
  for (int i = 1; i <= kNxny; ++i) {
    flow += density(i) * 2.0 * F[IAHZ + i];
    sum += density(i) * 2.0 * (300.0 + i) * F[IAHZ + i];
  }
  const double bulk = sum / flow;
  for (int i : {1, 6, 12}) {
    const double expected = (400.0 - (300.0 + i)) * (-0.7 * 2.0) / (400.0 - bulk);
    EXPECT_NEAR(val(i), expected, 1.0E-4 * std::fabs(expected)) << i;
  }
  // A wall value equal to the bulk value: the factor is 1E10, never a division by zero.
  F[developed_duct_state().phwall + 8] = static_cast<float>(bulk);
  GXFDFS();
  for (int i = 1; i <= kNxny; ++i) EXPECT_TRUE(std::isfinite(val(i))) << i;
}

TEST_F(DevelopedDuct, BadSettingsStop) {
  // A flow patch without its W1 COVAL.
  EXPECT_EQ(stop_of([this] { set_up(); }), 1);
  EXPECT_TRUE(stopped_with("GXFDFS: patch FDFW1DP: the flow patch has no W1 COVAL")) << stop_text();
}

TEST_F(DevelopedDuct, ZeroCentralCoefficientStops) {
  coval(flow_, stdvar::W1, 3.0f, TLPXN(1));
  set_up();
  F[KAP + 4] = 0.0f;
  for (int32_t k : {KAE, KAW, KAN, KAS, KAH, KAL}) F[k + 4] = 0.0f;
  before_the_end_of_iteration();
  EXPECT_EQ(stop_of([] { GXFDFS(); }), 1);
  EXPECT_TRUE(stopped_with("zero central coefficient")) << stop_text();
}

// ---- Linked directional variables ---------------------------------------------------------------

class LinkedDirections : public testing_support::PatchSlab {
 protected:
  void SetUp() override {
    PatchSlab::SetUp();
    current_patch("CLDA");
    NAME[kC1] = "CNOR";
    NAME[kC2] = "CSOU";
    NAME[kC3] = "CEAS";
    NAME[kC4] = "CWES";
    NAME[kFuel] = "CNEW";
    NAME[kOxid] = "COLD";
    NAME[kProd] = "CNEO";
    KCNA = 11700;
    KCEA = 11750;
    KM1 = 11800;
    fill(KM1, [](int) { return 1.0f; });
    for (int32_t v : {kC1, kC2, kC3, kC4, kFuel, kOxid, kProd})
      fill(M0F[v], [v](int i) { return static_cast<float>(100 * v + i); });
    ISC = 13;
  }
  static float part(int32_t v, int i) { return F[M0F[v] + i]; }
  static void fluxes(float north, float east) {
    fill(KCNA, [north](int) { return north; });
    fill(KCEA, [east](int) { return east; });
  }
  static void solve(int32_t v) {
    INDVAR = v;
    GXCLDA();
  }
};

TEST_F(LinkedDirections, UniformSteadyFlowNorthwards) {
  STEADY = true;
  fluxes(2.0f, 0.0f);
  const int c = cell(2, 2);
  solve(kC1);  // N: the mean of E and W
  EXPECT_NEAR(val(c), (part(kC3, c) + part(kC4, c)) / 2.0, 1.0E-3);
  EXPECT_EQ(co(c), 2.0f);
  solve(kC2);  // S: N of the cell below; nothing in the first row
  EXPECT_EQ(val(c), part(kC1, c - 1));
  EXPECT_EQ(val(cell(2, 1)), 0.0f);
  EXPECT_EQ(co(cell(2, 1)), 0.0f);
  solve(kC3);  // E and W: S of the cell
  EXPECT_EQ(val(c), part(kC2, c));
  solve(kC4);
  EXPECT_EQ(val(c), part(kC2, c));
  solve(kFuel);  // NW has no row in the steady form
  EXPECT_EQ(val(c), 0.0f);
  EXPECT_EQ(co(c), 0.0f);
  // Southwards: the north-going part of the top row receives nothing from above.
  fluxes(-2.0f, 0.0f);
  solve(kC1);
  EXPECT_EQ(val(cell(2, kNy)), 0.0f);
  EXPECT_EQ(val(c), part(kC2, c + 1));
  // No flux at all: every weight is 0.
  fluxes(0.0f, 0.0f);
  solve(kC1);
  EXPECT_EQ(val(c), 0.0f);
  EXPECT_EQ(co(c), 0.0f);
}

TEST_F(LinkedDirections, XCyclicNeighboursWrapRoundTheSlab) {
  STEADY = true;
  fluxes(0.0f, 2.0f);
  solve(kC4);  // W of column 1 without XCYCLE: no inflow from the west
  EXPECT_EQ(val(cell(1, 2)), 0.0f);
  XCYCLE = true;
  solve(kC4);
  EXPECT_EQ(val(cell(1, 2)), part(kC3, cell(kNx, 2))) << "E of the last column";
  EXPECT_EQ(val(cell(3, 2)), part(kC3, cell(2, 2)));
}

TEST_F(LinkedDirections, TransientWithoutFlux) {
  STEADY = false;
  DT = 0.5f;  // T = 2
  fluxes(0.0f, 0.0f);
  const int c = cell(2, 2);
  for (int32_t v : {kC1, kC2, kC3, kC4}) {
    solve(v);
    EXPECT_EQ(val(c), part(kOxid, c)) << "a directional part takes OL";
  }
  solve(kFuel);
  EXPECT_NEAR(val(c), (part(kC2, c) + part(kC3, c) + part(kC4, c)) / 3.0, 1.0E-3);
  solve(kOxid);
  EXPECT_EQ(val(c), part(kProd, c)) << "OL takes NO";
  solve(kProd);  // NO has no row: zero sums of its own, not the last cell's
  EXPECT_EQ(val(c), 0.0f);
  EXPECT_EQ(co(c), 0.0f);
  // Coefficient sections set only the first word of CO.
  fill(kCo, [](int) { return -88.0f; });
  ISC = 2;
  solve(kC1);
  EXPECT_EQ(co(1), 0.0f);
  EXPECT_EQ(co(2), -88.0f);
}

TEST_F(LinkedDirections, PreviousNewRefreshedByTheLeadOnce) {
  STEADY = false;
  DT = 0.5f;
  ISWEEP = 1;
  ITHYD = 1;
  ISTEP = 2;
  fluxes(0.0f, 0.0f);
  solve(kC2);  // not the lead: NO stays
  EXPECT_EQ(part(kProd, 4), 100 * kProd + 4);
  solve(kC1);  // the lead (the smallest number): NO := NW on the patch
  EXPECT_EQ(part(kProd, 4), part(kFuel, 4));
  fill(M0F[kFuel], [](int) { return -1.0f; });
  solve(kC1);  // the same slab and step: no second refresh
  EXPECT_EQ(part(kProd, 4), 100 * kFuel + 4);
}

// ---- Time-step repetition -----------------------------------------------------------------------

class StepRepetition : public testing_support::PatchSlab {
 protected:
  static constexpr int32_t kBlock = 18000;
  void SetUp() override {
    PatchSlab::SetUp();
    reset_time_step_repetition();
    ISG[10] = kC1;
    RSG[10] = -0.01f;
    RSG[11] = 0.01f;
    RSG[12] = 0.5f;
    NFTOTQ = kBlock;
    IREWR = 50;
    NFTOT = kBlock + 100;
    NFMAX = kBlock + 1000;
    DT = 2.0f;
    for (int32_t i = 1; i <= IREWR; ++i)
      F[kBlock + i] = std::bit_cast<float>(0x7fa00000u + static_cast<uint32_t>(i));
    IGR = 19;
    ISC = 1;
  }
  static bool block_as_saved() {
    for (int32_t i = 1; i <= 50; ++i)
      if (std::bit_cast<uint32_t>(F[kBlock + i]) != 0x7fa00000u + static_cast<uint32_t>(i))
        return false;
    return true;
  }
  static void scribble() { std::fill(&F[kBlock + 1], &F[kBlock + 51], 1.0f); }
  static void raise_mean(float by) {
    for (int32_t iz : {2, 3})
      for (int i = 1; i <= kNxny; ++i) F[M0F[kC1] + (iz - 2) * kNfm + i] += by;
  }
};

TEST_F(StepRepetition, AcceptRepeatAndTheNewStep) {
  ISTEP = 1;
  GXRSET();  // the first step always accepts and saves
  scribble();
  ISTEP = 2;
  GXRSET();  // mean unchanged: D = 0 lies in the band
  EXPECT_EQ(DT, 2.0f);
  EXPECT_EQ(F[kBlock + 1], 1.0f) << "the accepted fields are saved anew, not restored";
  // Step 3 starts from fields whose mean moved by 0.5 (24 of 36 cells raised by 0.75).
  for (int32_t i = 1; i <= IREWR; ++i)
    F[kBlock + i] = std::bit_cast<float>(0x7fa00000u + static_cast<uint32_t>(i));
  ISTEP = 3;
  GXRSET();  // accepted again
  scribble();
  raise_mean(0.75f);
  ISTEP = 4;
  GXRSET();
  EXPECT_NEAR(DT, 0.01 * 2.0 * 0.5 / 0.5, 1.0E-6) << "RSG(11)*DTREF*RSG(12)/|D|";
  EXPECT_TRUE(block_as_saved()) << "the fields of the last accepted step, bit for bit";
  EXPECT_TRUE(has_line(printed(), "GXRSET requires time-step repetition"));
}

TEST_F(StepRepetition, ARunsFirstCallAcceptsWhateverItsStep) {
  ISTEP = 7;  // a restart, or the next run of a multi-run
  raise_mean(5.0f);
  GXRSET();
  EXPECT_EQ(DT, 2.0f);
  scribble();
  raise_mean(0.75f);  // D = 0.5 against the mean accepted just now
  ISTEP = 8;
  GXRSET();
  EXPECT_NEAR(DT, 0.02, 1.0E-6);
  EXPECT_TRUE(block_as_saved());
}

TEST_F(StepRepetition, RestoredFromTheFileWithoutFreeSpace) {
  const fs::path dir = fs::temp_directory_path() / ("gxrset_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path here = fs::current_path();
  fs::current_path(dir);
  NFMAX = NFTOT + 10;  // less free space than the block
  ISTEP = 1;
  GXRSET();
  EXPECT_TRUE(fs::exists("fldvar"));
  scribble();
  raise_mean(0.75f);
  ISTEP = 2;
  GXRSET();
  EXPECT_TRUE(block_as_saved());
  fs::current_path(here);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace braxo

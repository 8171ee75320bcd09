// The economy loop: with NFMAX forced small through IDEB(11) = -m the layout gives up storage in
// its fixed order of cuts, opens the scratch files of what went out of core, and past the last
// cut marks the run to be skipped after the "F-array too small" report, never writing beyond
// NFMAX.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layout_case.hpp"
#include "util/access/storage_access.hpp"

namespace braxo {
namespace {

using testing_support::add_variable;
using testing_support::BrxdatRun;
using testing_support::layout_run;

constexpr const char* kVelocityCut = "* 3D velocity coeffs stored out of core";
constexpr const char* kPreviousTimeCut = "* last-time variables stored out of core";
constexpr const char* kDependentCut = "* Dependent variables stored out of core";
constexpr const char* kBlockCut = "* BLOCK correction cut to save storage";
constexpr const char* kLuCut = "* LU conjugate gradient solver cut out";
constexpr const char* kCgCut = "* conjugate gradient solver cut out";
constexpr const char* kWholeFieldCut = "*** whf solver cut out to reduce storage";

class LayoutEconomy : public testing_support::LayoutCase {
 protected:
  // The loop start and the end of a generous layout of the run.
  void measure(const BrxdatRun& run) {
    lay_out(run);
    ASSERT_NE(LSWEEP, -999);
    loop_start_ = NFMAK2;
    full_ = NFTOT;
    fresh_state();
  }
  // The run again with NFMAX = limit, through IDEB(11) = -(limit - NX*NY*NZ).
  static BrxdatRun limited(BrxdatRun run, int64_t limit) {
    const int32_t cells = run.get_integer("NX") * run.get_integer("NY") * run.get_integer("NZ");
    run.set("NFMAX", static_cast<int>(-(limit - cells)));
    return run;
  }
  // The screen lines that name a cut, in order (texts stand right-justified in 40 columns).
  static std::vector<std::string> cuts(const std::vector<std::string>& lines) {
    std::vector<std::string> found;
    for (const std::string& line : lines) {
      const size_t first = line.find_first_not_of(' ');
      if (first == std::string::npos) continue;
      const std::string_view text = trim_right(std::string_view(line).substr(first));
      for (const char* cut : {kVelocityCut, kPreviousTimeCut, kDependentCut, kBlockCut, kLuCut,
                              kCgCut, kWholeFieldCut}) {
        if (text == cut) found.emplace_back(cut);
      }
    }
    return found;
  }
  // Words beyond NFMAX that the layout must leave alone.
  static constexpr int64_t kSentinelWords = 20000;
  static void plant_sentinels() {
    for (int64_t k = NFMAX + 1; k <= NFMAX + kSentinelWords; ++k) F[k] = 7.0f;
  }
  static bool sentinels_intact() {
    for (int64_t k = NFMAX + 1; k <= NFMAX + kSentinelWords; ++k)
      if (F[k] != 7.0f) return false;
    return true;
  }

  int64_t loop_start_ = 0;
  int64_t full_ = 0;
};

// Transient, 2 x 2 x 5, P1 whole-field: the run of the layout tests, 1433 words after the loop
// start when all is in core (320 of them the field watch's four copies of the four solved
// fields).
BrxdatRun transient_3d_run() {
  BrxdatRun run = layout_run(2, 2, 5);
  run.set("STEADY", false).set("LSTEP", 1);
  add_variable(run, 1, "P1", 30);
  add_variable(run, 3, "U1", 6);
  add_variable(run, 5, "V1", 6);
  add_variable(run, 7, "W1", 6);
  return run;
}

TEST_F(LayoutEconomy, CutsInOrderUntilItFitsAndOpensTheScratchFiles) {
  const BrxdatRun run = transient_3d_run();
  measure(run);
  ASSERT_EQ(full_ - loop_start_, 1433);
  // Without the d(vel)/dp stores (60 words), with one previous-time slab set in core (64 fewer)
  // and three dependent-variable slab sets (32 fewer), the field watch's copies on its scratch
  // file with a slab of each of its four in core (304 fewer), the run takes 973 words.
  const int64_t limit = loop_start_ + 973;
  lay_out(limited(run, limit));
  ASSERT_EQ(NFMAX, limit);
  const int64_t l = loop_start_;
  EXPECT_EQ(NFTOT, limit);
  EXPECT_NE(LSWEEP, -999);
  EXPECT_FALSE(INCORQ);
  EXPECT_FALSE(INCORJ);
  EXPECT_FALSE(INCORM);
  // The d(vel)/dp stores are the K group's slab stores.
  EXPECT_EQ(IQDU, KDU);
  EXPECT_EQ(IQDW, KDW);
  // Enthalpy stores keep words of their own after NFTOTQ; then one previous-time set, three
  // current sets (low, current, high).
  EXPECT_EQ(NFTOTQ, l + 701);
  EXPECT_EQ(KH01L, l + 709);
  EXPECT_EQ(M0F[3 * NPHI + 1], l + 713);
  EXPECT_EQ(JOFRST, l + 713);
  EXPECT_EQ(M0F[1], l + 745);
  EXPECT_EQ(M0F[NPHI + 1], l + 729);
  EXPECT_EQ(M0F[2 * NPHI + 1], l + 761);
  EXPECT_EQ(M0FRST, l + 745);
  EXPECT_EQ(IREWR, 777 - 701);
  EXPECT_FALSE(blok_field_in_core);

  const std::vector<std::string> s = screen();
  EXPECT_EQ(cuts(s), (std::vector<std::string>{kVelocityCut, kPreviousTimeCut, kDependentCut}));
  const size_t ref2 = find_line(s, "file for previous-time values opened: BRXCON ref 2");
  const size_t ref4 = find_line(s, "file for dependent variables opened:  BRXCON ref 4");
  const size_t ref8 = find_line(s, "file for d(vel)/dp storage opened:    BRXCON ref 8");
  EXPECT_LT(ref2, ref4);
  EXPECT_LT(ref4, ref8);
  EXPECT_LT(ref8, s.size());
  for (int ref : {2, 4, 8}) EXPECT_TRUE(recio::unit_is_open(FREFTB[ref].LU)) << ref;
  EXPECT_TRUE(has_line(printed(), kVelocityCut));
}

TEST_F(LayoutEconomy, PastTheLastCutTheRunIsMarkedToBeSkipped) {
  BrxdatRun run = transient_3d_run();
  run.set("ISOLBK", 1).set("MAXBLK", 2);
  run.variable("P1").set("ENDIT", -10120.0);  // TLPX1: a conjugate-gradient solver
  measure(run);
  read_run(limited(run, loop_start_ + 300));
  ASSERT_TRUE(CGSOLV);
  plant_sentinels();
  runs_left();
  EXPECT_THROW(INDX(), RunStop);
  EXPECT_EQ(LSWEEP, -999);
  EXPECT_TRUE(sentinels_intact());
  // The solver switches stay changed for the run.
  EXPECT_TRUE(JACOB);
  EXPECT_FALSE(CGSOLV);
  EXPECT_FALSE(WHOLEF);
  EXPECT_EQ(ENDIT[1], 0.001f);
  EXPECT_EQ(MAXBLK, 0);
  EXPECT_EQ(ISOLBK, 0);

  // The whole-field cut brings the previous-time and dependent-variable stores back into core,
  // so those two cuts come once more.
  EXPECT_EQ(cuts(screen()),
            (std::vector<std::string>{kVelocityCut, kPreviousTimeCut, kDependentCut, kBlockCut,
                                      kLuCut, kCgCut, kWholeFieldCut, kPreviousTimeCut,
                                      kDependentCut}));
  const std::vector<std::string> p = printed();
  const size_t report = find_line(p, "F-array too small. If your computer has");
  ASSERT_LT(report, p.size());
  EXPECT_LT(find_line(p, "sufficient memory, please increase NFDIM", report), p.size());
  const size_t factor = find_line(p, "factor", report);
  ASSERT_LT(factor, p.size());
  EXPECT_GT(std::stof(p[factor].substr(p[factor].find('=') + 1)), 1.0f);
  EXPECT_LT(find_line(p, "Premature termination", factor), p.size());
}

TEST_F(LayoutEconomy, WithoutPrintOutTheFailureIsSilentButMarked) {
  BrxdatRun run = transient_3d_run();
  run.set("NULLPR", true);
  measure(run);
  read_run(limited(run, loop_start_ + 300));
  plant_sentinels();
  INDX();  // no report, so no stop
  EXPECT_EQ(LSWEEP, -999);
  EXPECT_TRUE(sentinels_intact());
  EXPECT_FALSE(has_line(printed(), "F-array too small"));
  EXPECT_TRUE(cuts(screen()).empty());
}

TEST_F(LayoutEconomy, ARunWithoutZDirectionFailsWithoutCuts) {
  BrxdatRun run = layout_run(4, 3, 1);
  add_variable(run, 1, "P1", 6);
  add_variable(run, 3, "U1", 6);
  measure(run);
  read_run(limited(run, full_ - 1));
  runs_left();
  EXPECT_THROW(INDX(), RunStop);
  EXPECT_EQ(LSWEEP, -999);
  EXPECT_TRUE(cuts(screen()).empty());
  EXPECT_TRUE(has_line(printed(), "F-array too small"));
}

// Steady, 2 x 2 x 3 with block correction: the BLOCK cut comes first, and the variable named BLOK
// stops being stored.
BrxdatRun block_correction_run(bool with_blok) {
  BrxdatRun run = layout_run(2, 2, 3);
  run.set("ISOLBK", 1).set("MAXBLK", 3);
  add_variable(run, 1, "P1", 6);
  add_variable(run, 3, "U1", 6);
  add_variable(run, 5, "V1", 6);
  add_variable(run, 7, "W1", 6);
  if (with_blok) run.variable(12, "BLOK").set("ISLN", 2).set("IPRN", 14);
  add_variable(run, 14, "H1", 6);
  return run;
}

// Every stored variable's index is its place in the stored list.
void expect_consistent_tables() {
  for (int32_t k = 1; k <= NSTO; ++k) EXPECT_EQ(ISTOF(NSTVAR(k)), k) << k;
  int32_t stored = 0;
  for (int32_t n = 1; n <= NPHI; ++n) stored += ISTOF(n) > 0 ? 1 : 0;
  EXPECT_EQ(stored, NSTO);
}

TEST_F(LayoutEconomy, BlockCutRenumbersTheStoredVariablesAfterBlok) {
  const BrxdatRun run = block_correction_run(true);
  measure(run);
  lay_out(limited(run, full_ - 1));
  EXPECT_NE(LSWEEP, -999);
  EXPECT_EQ(cuts(screen()), std::vector<std::string>{kBlockCut});
  EXPECT_EQ(NSTO, 5);
  EXPECT_EQ(ISTOF(12), 0);
  EXPECT_EQ(ISTOF(14), 5);
  EXPECT_EQ(ISLN[12] % 2, 1);
  EXPECT_EQ(IPRN[12], 7);
  EXPECT_EQ(M0F[12], 0);
  EXPECT_EQ(KACO, 0);
  expect_consistent_tables();
  EXPECT_EQ(L0WF(14), M0F[14]);
}

TEST_F(LayoutEconomy, BlockCutWithoutBlokLeavesTheTablesAlone) {
  const BrxdatRun run = block_correction_run(false);
  measure(run);
  lay_out(limited(run, full_ - 1));
  EXPECT_EQ(cuts(screen()), std::vector<std::string>{kBlockCut});
  EXPECT_EQ(NSTO, 5);
  EXPECT_EQ(NSLVAR(NSOL), 14);  // the word before the stored index is the solved list's last
  expect_consistent_tables();
}

TEST_F(LayoutEconomy, PlotBuffersTooLongArePlottedAtAQuarterOfTheRange) {
  BrxdatRun run = layout_run(4, 3, 1);
  run.set("IPLTF", 1).set("IPLTL", 401).set("NPLT", 1);
  add_variable(run, 1, "P1", 6);
  run.variable("P1").set("IPRN", 7 * 11);  // a spot-value table
  measure(run);
  // 401 abscissae and 401 spot values do not fit; 5 of each do.
  lay_out(limited(run, full_ - 700));
  EXPECT_NE(LSWEEP, -999);
  EXPECT_EQ(NPLT, 100);
  EXPECT_EQ(KOR1, KABS + 5);
  EXPECT_EQ(NFTOT, KOR1 + 5);
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(F[KABS + i], 1.0f + 100.0f * (i - 1)) << i;
  EXPECT_TRUE(has_line(screen(), "plots of residual & spot data reduced"));
}

}  // namespace
}  // namespace braxo

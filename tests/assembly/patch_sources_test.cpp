// The patch sources of a slab: the coefficient and source that each kind of COVAL entry gives on
// a row of three cells of widths 1, 2 and 4 (face areas 1), compared with hand finite-volume
// values, and the stops of bad patch names.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "assembly/assembly_words.hpp"
#include "assembly/flux_state.hpp"
#include "assembly/patch_source_words.hpp"
#include "assembly/patch_sources.hpp"
#include "assembly_case.hpp"
#include "util/messages/stop.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "util/patch/patch_access.hpp"
#include "util/slab/slab_primitives.hpp"

namespace braxo {
namespace {

using testing_support::add_variable;
using testing_support::BrxdatRun;
using testing_support::close;

constexpr int kScalar = 16;
constexpr float kGamma = 2.0f;
constexpr float kRho = 1.25f;
constexpr float kPhi[4] = {0.0f, 1.0f, 2.0f, 3.0f};  // phi* of the three cells

class PatchSources : public testing_support::AssemblyCase {
 protected:
  // A row of three cells, widths 1, 2, 4, with U1 and a scalar C1 stored and solved.
  static BrxdatRun row_run() {
    BrxdatRun run = flow_run(3, 1, 1);
    run.set("XULAST", 7.0).set("RHO1", static_cast<double>(kRho));
    run.fractions('X', {1.0f / 7.0f, 3.0f / 7.0f, 1.0f});
    add_variable(run, kScalar, "C1", 6);
    return run;
  }

  void lay_out_row(const BrxdatRun& run) {
    lay_out_case(run);
    GEOM();
    go_to_slab(1);
    ASSERT_GT(KGMLM, 0);
    ASSERT_GT(KRHO1, 0);
    FILLNXY(KGMLM, kGamma);
    FILLNXY(KGAM, kGamma);
    FILLNXY(KRHO1, kRho);
  }

  // The patch sources of variable n at phi* with AP, SU and the d centre cleared first.
  void assemble(int32_t n) {
    MPHI = INDVAR = n;
    MVAR = L0F(n);
    fill(MVAR, [](int ix, int) { return kPhi[ix]; });
    const bool u = n == 3;
    VELCTY = u;
    UVLCTY = u;
    VVLCTY = WVLCTY = false;
    TEM = false;
    GETDVL = u;
    FILLNXY(KAP, 0.0f);
    FILLNXY(KSU, 0.0f);
    FILLNXY(KD6, 0.0f);
    ITHY = LITHYD;
    SODATA(n, KD6);
  }

  static float ap(int ix) { return cell(KAP, ix, 1); }
  static float su(int ix) { return cell(KSU, ix, 1); }
  static float d_centre(int ix) { return cell(KD6, ix, 1); }
  static float total(const char* patch, int n) {
    float w4 = 0.0f;
    GETCV4(IRPAT8(patch), n, w4);
    return w4;
  }
};

TEST_F(PatchSources, EachKindOfEntryGivesTheHandCoefficientAndSource) {
  BrxdatRun run = row_run();
  const float q = 0.5f;
  run.patch("WWALL", "WWALL", {.ixf = 1, .ixl = 1});
  run.coval("WWALL", "C1", 1.0f, 0.0f);
  run.patch("EWALL", "EWALL", {.ixf = 3, .ixl = 3});
  run.coval("EWALL", "C1", 1.0f, 5.0f);
  run.patch("LIN", "CELL", {.ixf = 1, .ixl = 1});
  run.coval("LIN", "C1", 3.0f, 7.0f);
  run.patch("SRC", "VOLUME", {.ixf = 2, .ixl = 2});
  run.coval("SRC", "C1", 1.0e-20f, q);  // FIXFLU: a volumetric source q per unit volume
  lay_out_row(run);
  assemble(kScalar);

  // Walls 2*Gamma*A/width with widths 1 and 4; the density divides and multiplies out.
  EXPECT_TRUE(close(ap(1), 4.0f + 3.0f, 1e-5f)) << ap(1);
  EXPECT_TRUE(close(su(1), 4.0f * (0.0f - kPhi[1]) + 3.0f * (7.0f - kPhi[1]), 1e-5f)) << su(1);
  EXPECT_TRUE(close(ap(3), 1.0f, 1e-5f)) << ap(3);
  EXPECT_TRUE(close(su(3), 1.0f * (5.0f - kPhi[3]), 1e-5f)) << su(3);
  // SU += q*V in the middle cell of volume 2; AP gains only FIXFLU*V.
  EXPECT_TRUE(close(su(2), q * 2.0f, 1e-5f)) << su(2);
  EXPECT_LT(ap(2), 1.0e-15f);
  // The running totals of the last iteration: the sources of the slab.
  EXPECT_TRUE(close(total("LIN", kScalar), 3.0f * (7.0f - kPhi[1]), 1e-5f));
  EXPECT_TRUE(close(total("SRC", kScalar), q * 2.0f, 1e-5f));
  EXPECT_EQ(IXF, 1);
  EXPECT_EQ(IXL, NX);
}

TEST_F(PatchSources, FixvalFixesTheValueInOneSolveAndKeepsTheTotal) {
  BrxdatRun run = row_run();
  run.patch("FIX", "CELL", {.ixf = 2, .ixl = 2});
  run.coval("FIX", "C1", 1.0e10f, 9.0f);
  lay_out_row(run);
  patch_fixes_values = false;
  assemble(kScalar);
  EXPECT_TRUE(patch_fixes_values);
  EXPECT_TRUE(close(ap(2), FIXVAL, 1e-6f)) << ap(2);
  // One solve of AP*dphi = SU (the neighbours are negligible beside FIXVAL): phi = VAL.
  const float phi = kPhi[2] + su(2) / ap(2);
  EXPECT_NEAR(phi, 9.0f, 1e-5f);
  EXPECT_EQ(ap(1), 0.0f);
  EXPECT_EQ(total("FIX", kScalar), 0.0f);
}

TEST_F(PatchSources, WallsOfAVelocityEnterApButNotTheDCentre) {
  BrxdatRun run = row_run();
  run.patch("EWALL", "EWALL", {.ixf = 2, .ixl = 2});
  run.coval("EWALL", "U1", 1.0f, 0.0f);
  run.patch("LIN", "CELL", {.ixf = 1, .ixl = 1});
  run.coval("LIN", "U1", 3.0f, 7.0f);
  lay_out_row(run);
  assemble(3);
  // A wall normal to U: Gamma*A/width, width 2.
  EXPECT_TRUE(close(ap(2), kGamma / 2.0f, 1e-5f)) << ap(2);
  EXPECT_EQ(d_centre(2), 0.0f);
  // A linear source enters both.
  EXPECT_TRUE(close(ap(1), 3.0f, 1e-6f));
  EXPECT_TRUE(close(d_centre(1), 3.0f, 1e-6f));
}

TEST_F(PatchSources, ImbalancePatchesFillTheTable) {
  BrxdatRun run = row_run();
  run.patch("IMBLA", "CELL", {.ixf = 1, .ixl = 2});
  run.coval("IMBLA", "C1", 0.0f, 0.0f);
  lay_out_row(run);
  const int32_t ip = IRPAT8("IMBLA");
  ASSERT_LT(patch_word(ip, 3), 0.0f);  // the name carries a prefix code
  assemble(kScalar);
  ASSERT_EQ(NIMBPAT, 1);
  EXPECT_EQ(IMBPAT[0][1], ip);
  EXPECT_EQ(IMBPAT[1][1], 1);
  EXPECT_EQ(IMBPAT[2][1], 2);
  EXPECT_EQ(ap(1), 0.0f);
}

TEST_F(PatchSources, FiftyOneImbalancePatchesStopTheRun) {
  BrxdatRun run = row_run();
  for (int k = 1; k <= 51; ++k) {
    const std::string name = "IMBL" + std::to_string(k);
    run.patch(name, "CELL", {.ixf = 1, .ixl = 1});
    run.coval(name, "C1", 0.0f, 0.0f);
  }
  lay_out_row(run);
  EXPECT_THROW(assemble(kScalar), RunStop);
  EXPECT_EQ(count_lines(printed(), "50 imbalance patches is the limit"), 1);
}

TEST_F(PatchSources, AMassInflowFeedsContinuityThenConvectsTheScalarsInflowValue) {
  BrxdatRun run = row_run();
  add_variable(run, 9, "R1", 6);
  const float m = 2.0f, c_in = 10.0f;
  run.patch("IN", "WEST", {.ixf = 1, .ixl = 1});
  run.coval("IN", "R1", 1.0e-20f, m);  // FIXFLU: the mass flux per unit area
  run.coval("IN", "C1", 0.0f, c_in);
  lay_out_row(run);
  ASSERT_LT(patch_word(IRPAT8("IN"), 5), 0.0f);  // a mass-flow patch of the first phase
  for (int32_t l : {KMIN1, KMOUT1, KCM1}) FILLNXY(l, 0.0f);
  fill(L0F(1), [](int, int) { return 0.0f; });
  mass_source_flag = false;
  ITHY = LITHYD;
  LITFLX = ITER;
  MVAR = L0F(9);
  SODATA(9, 0);
  EXPECT_TRUE(mass_source_flag);
  EXPECT_TRUE(close(cell(KMIN1, 1, 1), m, 1e-5f)) << cell(KMIN1, 1, 1);
  EXPECT_EQ(cell(KMIN1, 2, 1), 0.0f);
  EXPECT_EQ(cell(KMOUT1, 1, 1), 0.0f);
  EXPECT_TRUE(close(total("IN", 9), m, 1e-5f));

  assemble(kScalar);
  EXPECT_TRUE(close(ap(1), m, 1e-5f)) << ap(1);
  EXPECT_TRUE(close(su(1), m * (c_in - kPhi[1]), 1e-5f)) << su(1);
  EXPECT_TRUE(close(total("IN", kScalar), m * c_in, 1e-5f));
}

struct BadName {
  const char* name;
  float coefficient;
  bool temperature;  // the variable is the radiation temperature
  const char* text;
};

class BadPatchNames : public PatchSources, public ::testing::WithParamInterface<BadName> {};

TEST_P(BadPatchNames, StopWithTheirMessage) {
  const BadName& c = GetParam();
  BrxdatRun run = row_run();
  run.patch(c.name, "CELL", {.ixf = 1, .ixl = 1});
  run.coval(c.name, "C1", c.coefficient, 1.0f);
  lay_out_row(run);
  ASSERT_LT(patch_word(IRPAT8(c.name), 3), 0.0f);
  if (c.temperature) LBT3 = kScalar;
  bool stopped = false;
  try {
    assemble(kScalar);
  } catch (const RunStop&) {
    stopped = true;
  } catch (const ProgramStop&) {
    stopped = true;
  }
  LBT3 = 0;
  EXPECT_TRUE(stopped) << c.name;
  EXPECT_GE(count_lines(printed(), c.text), 1) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Codes, BadPatchNames,
    ::testing::Values(BadName{"$ZZZZ", 1.0f, false, "Name of stored variable is expected as"},
                      BadName{">QQQQ", 1.0f, false, "part of the patch-name for:"},
                      BadName{"*QQQQ", 1.0f, false, "Name of stored variable is expected as"},
                      BadName{"*2X", 1.0f, true, "Integer expected as third character of"},
                      BadName{"*-0", 1.0f, true, "A power of 1/0 is asked for by patch *-0"},
                      BadName{"*23", -10130.0f, true, "TLPX not allowed for patch"},
                      BadName{"&DXX", 1.0f, false, "G12DF ERROR"},
                      BadName{"%MASK", 1.0f, false, "A mask patch needs a patch type"}),
    [](const auto& info) { return std::to_string(info.index); });

}  // namespace
}  // namespace braxo

// What ADDCV, ADDMAS, WALVEL and CHKSET make of prepared patch fields on a row of three cells:
// the convection of an inflow into scalars and staggered U, the mass flux and inflow/outflow
// stores of a mass-flow entry, the wall's relative speed, and the stop of an unset user value.
#include <gtest/gtest.h>

#include <cmath>

#include "assembly/assembly_words.hpp"
#include "assembly/patch_source_entry.hpp"
#include "assembly/patch_source_terms.hpp"
#include "assembly_case.hpp"
#include "util/messages/stop.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "util/patch/patch_access.hpp"
#include "util/slab/slab_primitives.hpp"

namespace braxo {
namespace {

using testing_support::add_variable;
using testing_support::BrxdatRun;
using testing_support::close;

constexpr int kScalar = 16;
constexpr float kRho = 1.25f;

class PatchSourceTerms : public testing_support::AssemblyCase {
 protected:
  void SetUp() override {
    AssemblyCase::SetUp();
    BrxdatRun run = flow_run(3, 1, 1);
    run.set("RHO1", static_cast<double>(kRho));
    add_variable(run, kScalar, "C1", 6);
    run.patch("WALL", "NWALL", {.ixf = 1, .ixl = 3});
    run.coval("WALL", "U1", 1.0f, 1.0f);  // the wall moves with U = 1
    lay_out_case(run);
    GEOM();
    go_to_slab(1);
    FILLNXY(KRHO1, kRho);
    FILLNXY(KAP, 0.0f);
    FILLNXY(KSU, 0.0f);
    FILLNXY(KD6, 0.0f);
    FILLNXY(KD8, 0.0f);
    VELCTY = UVLCTY = VVLCTY = WVLCTY = false;
    TEM = false;
    source_entry = PatchSourceEntry{};
  }

  // The entry state of an inflow patch over cells ixf..ixl of variable n, with the patch mass
  // fluxes m in a scratch block and the value `val`.
  int32_t inflow(int32_t n, int ixf, int ixl, std::initializer_list<float> m, float val) {
    PatchSourceEntry& e = source_entry;
    e.massor = true;
    e.itype = 3;
    e.lastit = true;
    e.phi = L0F(n);
    MVAR = e.phi;
    INDVAR = n;
    IXF = ixf, IXL = ixl, IYF = IYL = 1;
    const int32_t block = KD9;
    int k = 1;
    for (float v : m) F[block + k++] = v;
    FILLNXY(KD11, val);
    return -block;  // a patch-wise number that stands for the location itself
  }

  static float ap(int ix) { return cell(KAP, ix, 1); }
  static float su(int ix) { return cell(KSU, ix, 1); }
};

TEST_F(PatchSourceTerms, InflowConvectsTheValueIntoAScalarAndOutflowCarriesPhiOut) {
  fill(L0F(kScalar), [](int ix, int) { return static_cast<float>(ix); });
  const int32_t block = inflow(kScalar, 1, 2, {2.0f, -3.0f}, 10.0f);
  float sumso = 0.0f;
  ADDCV(sumso, block, true, KD6);
  EXPECT_EQ(ap(1), 2.0f);
  EXPECT_EQ(su(1), 2.0f * (10.0f - 1.0f));
  EXPECT_EQ(cell(KD6, 1, 1), 2.0f);
  EXPECT_EQ(ap(2), 0.0f);
  EXPECT_EQ(su(2), 0.0f);
  // The total: inflow at VAL, outflow at phi.
  EXPECT_EQ(sumso, 2.0f * 10.0f - 3.0f * 2.0f);
}

TEST_F(PatchSourceTerms, InflowOfStaggeredUIsSharedBetweenTheCellsTwoFaces) {
  VELCTY = UVLCTY = true;
  fill(L0F(3), [](int ix, int) { return static_cast<float>(ix); });
  struct Case {
    int ix;
    float ap[4];
  } cases[] = {{1, {0, 4, 0, 0}}, {2, {0, 2, 2, 0}}, {3, {0, 0, 4, 0}}};
  for (const Case& c : cases) {
    FILLNXY(KAP, 0.0f);
    FILLNXY(KSU, 0.0f);
    const int32_t block = inflow(3, c.ix, c.ix, {4.0f}, 10.0f);
    float sumso = 0.0f;
    ADDCV(sumso, block, false, 0);
    for (int ix = 1; ix <= 3; ++ix) {
      EXPECT_EQ(ap(ix), c.ap[ix]) << "patch column " << c.ix << ", cell " << ix;
      EXPECT_EQ(su(ix), c.ap[ix] * (10.0f - static_cast<float>(ix)));
    }
    EXPECT_EQ(sumso, 40.0f);
  }
}

TEST_F(PatchSourceTerms, FixvalRaisesApAndSetsTheSourceToTheDifference) {
  fill(L0F(kScalar), [](int, int) { return 4.0f; });
  inflow(kScalar, 2, 2, {0.0f}, 6.0f);
  source_entry.massor = false;
  source_entry.fixval = true;
  source_entry.cphi = FIXVAL;
  FILLNXY(KD8, FIXVAL);
  float sumso = 0.0f;
  ADDCV(sumso, 0, true, KD6);
  EXPECT_EQ(ap(2), FIXVAL);
  EXPECT_TRUE(close(su(2), FIXVAL * 2.0f));
  EXPECT_EQ(cell(KD6, 2, 1), 0.0f);  // the d centre takes no fixing term
}

TEST_F(PatchSourceTerms, MassFlowEntriesGiveFluxesAndInflowOutflowStores) {
  PatchSourceEntry& e = source_entry;
  e.lastit = true;
  e.rho = KRHO1;
  IXF = 1, IXL = 3, IYF = IYL = 1;
  fill(L0F(1), [](int, int) { return 1.0f; });  // pressure
  const int32_t min = KD1, mout = KD2, cm = KD3;
  struct Case {
    int itype;
    float cmass;
    float vms[4];
    float m[4];
  } cases[] = {
      {3, 2.0f, {0, 5.0f, 0.5f, 1.0f}, {0, 8.0f, -1.0f, 0.0f}},   // linear law
      {15, 2.0f, {0, 5.0f, 0.5f, 1.0f}, {0, 0.0f, -1.0f, 0.0f}},  // OUTFLO: no inflow
      {23, 2.0f, {0, 5.0f, 0.5f, 1.0f}, {0, 8.0f, 0.0f, 0.0f}},   // INFLO: no outflow
      {3, -4.0f, {0, 5.0f, 0.0f, 1.0f}, {0, 4.0f, -2.0f, 0.0f}},  // square-root law
  };
  for (const Case& c : cases) {
    for (int32_t l : {min, mout, cm}) FILLNXY(l, 0.0f);
    e.itype = c.itype;
    e.cphi = c.cmass;
    FILLNXY(KD5, std::fabs(c.cmass));
    fill(KD8, [&](int ix, int) { return c.vms[ix]; });
    float sumso = 0.0f;
    ADDMAS(min, mout, cm, KD11, sumso);
    float total = 0.0f;
    for (int ix = 1; ix <= 3; ++ix) {
      const float m = c.m[ix];
      EXPECT_TRUE(close(cell(KD11, ix, 1), m, 1e-5f)) << c.itype << " " << ix;
      EXPECT_TRUE(close(cell(min, ix, 1), std::max(m, 0.0f), 1e-5f));
      EXPECT_TRUE(close(cell(mout, ix, 1), std::max(-m, 0.0f), 1e-5f));
      total += m;
    }
    EXPECT_TRUE(close(sumso, total, 1e-5f));
  }
  // The mass coefficient per unit density of the linear law.
  e.itype = 3;
  e.cphi = 2.0f;
  FILLNXY(KD5, 2.0f);
  FILLNXY(cm, 0.0f);
  float sumso = 0.0f;
  ADDMAS(min, mout, cm, KD11, sumso);
  EXPECT_TRUE(close(cell(cm, 2, 1), 2.0f / kRho, 1e-6f));
}

TEST_F(PatchSourceTerms, WallVelocityIsTheTangentialSpeedRelativeToTheWall) {
  const int32_t ip = IRPAT8("WALL");
  IREG = ip;
  source_entry.name = "WALL";
  IXF = 1, IXL = 3, IYF = IYL = 1;
  fill(L0F(3), [](int ix, int) { return 2.0f * static_cast<float>(ix); });
  fill(L0F(7), [](int, int) { return 0.0f; });
  std::vector<float> before;
  for (int ix = 1; ix <= 3; ++ix) before.push_back(cell(L0F(3), ix, 1));
  WALVEL(19, true, 1, TLPX, 0, false);
  // Centre U of column 2: (2 + 4)/2 = 3; the wall moves at 1.
  EXPECT_TRUE(close(cell(KD7, 2, 1), 2.0f, 1e-5f)) << cell(KD7, 2, 1);
  for (int ix = 1; ix <= 3; ++ix) EXPECT_EQ(cell(L0F(3), ix, 1), before[ix - 1]);
}

TEST_F(PatchSourceTerms, ChksetStopsOnlyWhileTheMarkerIsThere) {
  const int32_t n = KD8 + 1;
  F[n] = 3.0f;
  CHKSET(n, Text8("INLET"));
  F[n] = TLPX;
  IGR = 13;
  ISC = 14;
  EXPECT_THROW(CHKSET(n, Text8("INLET")), RunStop);
  const auto lines = printed();
  EXPECT_EQ(count_lines(lines, "but no setting made. Please check."), 1);
  EXPECT_EQ(count_lines(lines, " PATCH NAME = INLET"), 1);
}

}  // namespace
}  // namespace braxo

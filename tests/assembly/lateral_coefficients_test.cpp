// East/west and north/south neighbour coefficients on rows of a few cells whose coefficients are
// worked out by hand: diffusion (arithmetic, harmonic with a jump in the exchange coefficient,
// the resistance limit), upwind and hybrid convection of a scalar, the cyclic seam and the
// boundary faces, walls against solid and vacant cells, the staggered velocities, the polar terms
// and the sign rules of the sign-preserving addition.
#include <gtest/gtest.h>

#include <vector>

#include "assembly/assembly_words.hpp"
#include "assembly/flux_state.hpp"
#include "assembly/neighbour_coefficients.hpp"
#include "neighbour_case.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "util/slab/slab_primitives.hpp"

namespace braxo {
namespace {

using namespace testing_support;

// ---- ADDSGN ---------------------------------------------------------------------------------

struct SignCase {
  float a, b, sum;
};

TEST(Addsgn, NeverCarriesASumPastZero) {
  // a*b > 0: plain sum; a > 0: never below 0; a < 0: never above 0; a zero a stays zero
  // whatever b is.
  const SignCase cases[] = {
      {2.0f, 1.0f, 3.0f},   {-2.0f, -1.0f, -3.0f}, {2.0f, -1.0f, 1.0f},  {2.0f, -3.0f, 0.0f},
      {-2.0f, 1.0f, -1.0f}, {-2.0f, 3.0f, 0.0f},   {0.0f, 5.0f, 0.0f},   {0.0f, -5.0f, 0.0f},
      {2.0f, 0.0f, 2.0f},   {-2.0f, 0.0f, -2.0f},  {2.0f, -2.0f, 0.0f},
  };
  const int32_t n = static_cast<int32_t>(std::size(cases));
  const int32_t a = 1000, b = 2000;
  for (int32_t i = 0; i < n; ++i) {
    F[a + 1 + i] = cases[i].a;
    F[b + 1 + i] = cases[i].b;
  }
  ADDSGN(a, b, n);
  for (int32_t i = 0; i < n; ++i) {
    EXPECT_EQ(F[a + 1 + i], cases[i].sum) << cases[i].a << " + " << cases[i].b;
    EXPECT_EQ(F[b + 1 + i], cases[i].b);
  }
}

// ---- A row of three cells, widths 1, 2, 4, face area 1, exchange coefficient 2 ----------------

struct Row {
  bool east;
};

class LateralRow : public NeighbourCase, public ::testing::WithParamInterface<Row> {
 protected:
  void SetUp() override {
    NeighbourCase::SetUp();
    east_ = GetParam().east;
    lay_out_grid(east_ ? 3 : 1, east_ ? 1 : 3, 1);
    set(width(), {1.0f, 2.0f, 4.0f});
    set(distance(), {1.5f, 3.0f, 2.5f});
    FILLNXY(area(), 1.0f);
    FILLNXY(KGAM, 2.0f);
    DIFCUT = 0.0f;
    SELREF = false;
    XCYCLE = false;
  }
  int32_t width() const { return east_ ? KXYDX : KXYDY; }
  int32_t distance() const { return east_ ? KXYDXG : KXYDYG; }
  int32_t area() const { return east_ ? IAEX : IANY; }
  int32_t ap_plus() const { return east_ ? KAE : KAN; }
  int32_t ap_minus() const { return east_ ? KAW : KAS; }
  int32_t flux_store() const { return east_ ? KDRE : KDRN; }
  // The signed face flux f(i) leaving each cell through its + face, and the upwind stores
  // of the scalar cell made from it.
  void face_flux(const std::vector<float>& f) {
    set(east_ ? KCEA : KCNA, f);
    std::vector<float> plus(3), minus(3, 0.0f);
    for (int i = 0; i < 3; ++i) {
      plus[i] = std::max(-f[i], 0.0f);
      minus[(i + 1) % 3] = std::max(f[i], 0.0f);
    }
    set(east_ ? KCE : KCN, plus);
    set(east_ ? KCW : KCS, minus);
  }
  void assemble(int32_t n) { COMPNS(east_ ? -n : n); }

  bool east_ = true;
};

TEST_P(LateralRow, ArithmeticDiffusionGivesHalfSumConductancesAndTheExplicitFlux) {
  classify(kScalar, kDiffusion * kFirstPhase);
  set(MVAR, {1.0f, 2.0f, 4.0f});
  assemble(kScalar);
  // 2*1/1.5 and 2*1/3; the last cell's + face is a boundary.
  expect_slab(ap_plus(), {4.0f / 3.0f, 2.0f / 3.0f, 0.0f}, "a+");
  expect_slab(ap_minus(), {0.0f, 4.0f / 3.0f, 2.0f / 3.0f}, "a-");
  expect_slab(flux_store(), {-4.0f / 3.0f, -4.0f / 3.0f, 0.0f}, "explicit flux");
  // A slab-wise variable keeps its in-slab links out of AP.
  expect_slab(KAP, {0.0f, 0.0f, 0.0f}, "ap");
  EXPECT_EQ(NDIREC, east_ ? 3 : 1);

  classify(kScalar, kDiffusion * kFirstPhase, kStored * kSolved * kPointByPoint);
  assemble(kScalar);
  expect_slab(KAP, {4.0f / 3.0f, 2.0f, 2.0f / 3.0f}, "point-by-point ap");
}

TEST_P(LateralRow, HarmonicDiffusionFollowsAJumpAndDropsAResistanceAboveTheLimit) {
  classify(kScalar, kDiffusion * kFirstPhase, kStored * kSolved * kHarmonic);
  set(MVAR, {0.0f, 0.0f, 0.0f});
  set(KGAM, {1.0f, 4.0f, 2.0f});
  assemble(kScalar);
  // 1/(0.5*(2/4 + 1/1)) and 1/(0.5*(4/2 + 2/4)).
  expect_slab(ap_plus(), {4.0f / 3.0f, 0.8f, 0.0f}, "harmonic");

  classify(kScalar, kDiffusion * kFirstPhase, kStored * kSolved * kHarmonic);
  set(KGAM, {1.0f, 4.0f, 1.0e-16f});
  assemble(kScalar);
  expect_slab(ap_plus(), {4.0f / 3.0f, 0.0f, 0.0f}, "resistance above 1E14");
}

struct ConvectionCase {
  const char* name;
  float flux;  // the signed flux of the two inner faces
  float difcut;
  std::vector<float> a_plus, a_minus, su, explicit_flux;
};

TEST_P(LateralRow, UpwindAndHybridConvectionOfAScalar) {
  const float s = 1.0f / 6.0f;
  const ConvectionCase cases[] = {
      {"upwind, flow to +", 1.0f, 0.0f, {8 * s, 4 * s, 0}, {0, 8 * s + 1, 4 * s + 1}, {0, -1, -2},
       {-8 * s, -8 * s, 0}},
      {"hybrid, flow to +", 1.0f, 0.5f, {5 * s, s, 0}, {0, 5 * s + 1, s + 1}, {0, -1, -2},
       {-5 * s, -2 * s, 0}},
      {"hybrid, flow to -", -1.0f, 0.5f, {5 * s + 1, s + 1, 0}, {0, 5 * s, s}, {1, 2, 0},
       {-5 * s, -2 * s, 0}},
  };
  for (const ConvectionCase& c : cases) {
    SCOPED_TRACE(c.name);
    classify(kScalar, kConvection * kDiffusion * kFirstPhase);
    ASSERT_TRUE(CONV);
    ASSERT_FALSE(RECIP);
    set(MVAR, {1.0f, 2.0f, 4.0f});
    face_flux({c.flux, c.flux, 0.0f});
    DIFCUT = c.difcut;
    SELREF = true;
    const int64_t entry = static_cast<int64_t>(L0TTFL) + solved_entry(kScalar);
    F[entry] = 0.0f;
    assemble(kScalar);
    expect_slab(ap_plus(), c.a_plus, "a+");
    expect_slab(ap_minus(), c.a_minus, "a-");
    expect_slab(KSU, c.su, "su");
    expect_slab(flux_store(), c.explicit_flux, "explicit flux");
    expect_slab(KAP, {0, 0, 0}, "ap");
    // |inflow * neighbour value| summed over both faces of every cell.
    EXPECT_FLOAT_EQ(F[entry], c.flux > 0 ? 1.0f * 1 + 1.0f * 2 : 1.0f * 2 + 1.0f * 4);
  }
}

TEST_P(LateralRow, TheCyclicSeamLinksTheLastCellToTheFirstOnlyEastward) {
  XCYCLE = true;
  classify(kScalar, kConvection * kDiffusion * kFirstPhase);
  set(MVAR, {1.0f, 2.0f, 4.0f});
  face_flux({1.0f, 1.0f, east_ ? 1.0f : 0.0f});
  assemble(kScalar);
  if (east_) {
    // The seam face: 0.5*(2 + 2)*1/2.5, and the inflow of cell 1 comes from cell 3.
    expect_slab(ap_plus(), {4.0f / 3.0f, 2.0f / 3.0f, 0.8f}, "a+");
    expect_slab(ap_minus(), {0.8f + 1.0f, 4.0f / 3.0f + 1.0f, 2.0f / 3.0f + 1.0f}, "a-");
    expect_slab(KSU, {1.0f * (4 - 1), 1.0f * (1 - 2), 1.0f * (2 - 4)}, "su");
  } else {
    // North: the last row is a boundary whatever the cyclic switch says.
    expect_slab(ap_plus(), {4.0f / 3.0f, 2.0f / 3.0f, 0.0f}, "a+");
    expect_slab(ap_minus(), {0.0f, 4.0f / 3.0f + 1.0f, 2.0f / 3.0f + 1.0f}, "a-");
    expect_slab(KSU, {0.0f, 1.0f * (1 - 2), 1.0f * (2 - 4)}, "su");
  }
}

INSTANTIATE_TEST_SUITE_P(EastAndNorth, LateralRow, ::testing::Values(Row{true}, Row{false}),
                         [](const auto& info) { return info.param.east ? "East" : "North"; });

// ---- Walls: a column of three cells, a velocity across its own direction ------------------------

class LateralWalls : public NeighbourCase {
 protected:
  void SetUp() override {
    NeighbourCase::SetUp();
    lay_out_grid(1, 3, 1);
    set(KXYDY, {1.0f, 2.0f, 4.0f});
    set(KXYDYG, {1.5f, 3.0f, 2.5f});
    FILLNXY(IANY, 1.0f);
    FILLNXY(KGAM, 2.0f);
  }
  static void vacant(int32_t iy) {
    const int64_t k = static_cast<int64_t>(L0FACE) + iy;
    set_word_int(k, word_int(k) | (1 << 14));
  }
};

TEST_F(LateralWalls, ASolidNeighbourGivesTheHalfCellConductanceOfTheFluidSide) {
  // U with one column is no staggered velocity here: its north faces are those of the scalar
  // cell, with the wall tests of the velocities.
  make_solid(1, 1, 3);
  classify(3, kDiffusion * kFirstPhase);
  ASSERT_FALSE(STAG);
  COMPNS(3);
  // Cell 2 against solid cell 3: 1/(0.5*2/2).
  expect_slab(KAN, {4.0f / 3.0f, 2.0f, 0.0f}, "wall");

  // A resistance correction left in the store by the wall functions is subtracted.
  classify(3, kDiffusion * kFirstPhase);
  F[KAN + 2] = 0.25f;
  COMPNS(3);
  EXPECT_FLOAT_EQ(F[KAN + 2], 1.0f / (0.5f - 0.25f));

  // A vacant solid cell with nothing on entry gives no link.
  vacant(3);
  classify(3, kDiffusion * kFirstPhase);
  COMPNS(3);
  expect_slab(KAN, {4.0f / 3.0f, 0.0f, 0.0f}, "vacant");

  // Two solid cells give none either; cell 1 against solid cell 2: 1/(0.5*1/2).
  make_solid(1, 1, 2);
  classify(3, kDiffusion * kFirstPhase);
  COMPNS(3);
  expect_slab(KAN, {4.0f, 0.0f, 0.0f}, "two solids");

  // Variables from 12 on take no wall: the plain half sum.
  classify(kScalar, kDiffusion * kFirstPhase);
  COMPNS(kScalar);
  expect_slab(KAN, {4.0f / 3.0f, 2.0f / 3.0f, 0.0f}, "scalar");
}

// A one-slab run marks every cell's high side as the domain's end (HBO). For W that closes the
// face: each lateral link is the wall conductance of the cell's own half. In a fully developed duct
// (FDFSOL) the end is the duct going on and W the axial velocity it solves: plain links, as for a
// scalar; the wall conductance there gave twice the links and a pressure gradient 1.7 times the
// laminar one.
TEST_F(LateralWalls, WOfAOneSlabDuctLinksItsCellsAcrossTheDomainsEnd) {
  for (int32_t iy = 1; iy <= 3; ++iy) {
    const int64_t k = static_cast<int64_t>(L0FACE) + iy;
    set_word_int(k, word_int(k) | (1 << 11));
  }
  IZEQNZ = true;
  classify(stdvar::W1, kDiffusion * kFirstPhase);
  COMPNS(stdvar::W1);
  expect_slab(KAN, {1.0f / (0.5f * 1.0f / 2.0f), 1.0f / (0.5f * 2.0f / 2.0f), 0.0f}, "end closed");

  FDFSOL = true;
  classify(stdvar::W1, kDiffusion * kFirstPhase);
  COMPNS(stdvar::W1);
  FDFSOL = false;
  expect_slab(KAN, {4.0f / 3.0f, 2.0f / 3.0f, 0.0f}, "duct");
}

// ---- Staggered velocities --------------------------------------------------------------------

class StaggeredVelocity : public NeighbourCase {
 protected:
  void lay_out_velocity_grid(int nx, int ny) {
    BrxdatRun run = flow_run(nx, ny, 1);
    run.set("RHO1", run.get_real("TLPX1"));
    add_variable(run, kScalar, "C1", 6);
    lay_out_case(run);
    GEOM();
    go_to_slab(1);
    ASSERT_GT(KRHO1, 0);
    FILLNXY(KGAM, 2.0f);
    DIFCUT = 0.0f;
    XCYCLE = false;
    ONEPHS = true;
  }
};

TEST_F(StaggeredVelocity, InLineUConvectsWithTheNodeVelocitiesIntoApAndLosesTheEastBoundary) {
  lay_out_velocity_grid(4, 1);
  set(KXYDX, {1.0f, 2.0f, 4.0f, 2.0f});
  set(KXYDXG, {1.5f, 3.0f, 3.0f, 1.0f});
  FILLNXY(IAEX, 1.0f);
  FILLNXY(KRHO1, 2.0f);
  classify(3, kConvection * kDiffusion * kFirstPhase * kSource);
  ASSERT_TRUE(STAG);
  ASSERT_TRUE(RECIP);
  set(MVAR, {1.0f, 2.0f, 3.0f, 0.5f});
  ZERNXY(KD6);
  COMPNS(-3);
  // In line, the conductance is that of the scalar cell between the two U nodes: Gamma*A/DX of
  // cell i+1; U by the east boundary (the last two columns) has none.
  expect_slab(KAE, {2.0f / 2.0f, 2.0f / 4.0f, 0.0f, 0.0f}, "ae");
  expect_slab(KAW, {0.0f, 1.0f, 0.5f, 0.0f}, "aw");
  // + face: rho*A*0.5*(U(i) + U(i+1)) = 3, 5 (none in the last two columns); - face at the
  // cell's own scalar node: 0.5*(U(i) + U(i-1))*A*rho = 3, 5, 3.5 (none in the first column).
  // The outflows (the + face's flux leaves, the - face's enters) go to AP as upwind links.
  expect_slab(KAP, {0.0f, 3.0f, 5.0f, 3.5f}, "ap");
  // SU: inflow through the - face times (U(i-1) - U(i)).
  expect_slab(KSU, {0.0f, 3.0f * (1 - 2), 5.0f * (2 - 3), 3.5f * (3 - 0.5f)}, "su");
  // The d-coefficient centre gains the convection links, not the in-slab diffusion links.
  expect_slab(KD6, {0.0f, 3.0f, 5.0f, 3.5f}, "d centre");
}

TEST_F(StaggeredVelocity, TheConvectionMultiplierActsOnceOnEachFaceOfAnInLineVelocity) {
  lay_out_velocity_grid(4, 1);
  FILLNXY(KXYDX, 1.0f);
  FILLNXY(KXYDXG, 1.0f);
  FILLNXY(IAEX, 1.0f);
  FILLNXY(KRHO1, 2.0f);
  classify(3, kConvection * kFirstPhase);
  set(MVAR, {-1.0f, -2.0f, -3.0f, -0.5f});
  // A connection patch's multiplier 2 in every cell.
  G12CNE = true;
  K12CNE = KD5;
  FILLNXY(K12CNE, 2.0f);
  COMPNS(-3);
  G12CNE = false;
  // + face flows -3 and -5 enter the staggered cell; times 2 once.
  expect_slab(KAP, {6.0f, 10.0f, 0.0f, 0.0f}, "ap");
}

TEST_F(StaggeredVelocity, ABlockedFaceGivesAnInLineVNoLink) {
  lay_out_velocity_grid(1, 4);
  FILLNXY(KXYDY, 1.0f);
  FILLNXY(KXYDYG, 1.0f);
  FILLNXY(KRHO1, 1.0f);
  // The scalar cell 2's north face (between V nodes 1 and 2) is blocked.
  set(IANY, {1.0f, 0.0f, 1.0f, 1.0f});
  classify(5, kConvection * kDiffusion * kFirstPhase);
  set(MVAR, {1.0f, 1.0f, 1.0f, 0.0f});
  COMPNS(5);
  // Gamma*A/DY of the scalar cell above each V node; V by the north boundary (the last two
  // rows) has none.
  expect_slab(KAN, {0.0f, 2.0f, 0.0f, 0.0f}, "an");
  // - face flows rho*A(i)*0.5*(V(i) + V(i-1)) into AP: none through cell 2's blocked face.
  expect_slab(KAP, {0.0f, 0.0f, 1.0f, 0.5f}, "ap");
}

TEST_F(StaggeredVelocity, VAcrossItsDirectionAveragesFluxesAndConductancesOverTwoScalarFaces) {
  lay_out_velocity_grid(3, 2);
  FILLNXY(KXYDX, 1.0f);
  FILLNXY(KXYDXG, 1.0f);
  FILLNXY(IAEX, 1.0f);
  // Gamma 2 in column 1 and 4 elsewhere; east fluxes of the scalar cells (column-major cells
  // 1..6, two rows per column).
  set(KGAM, {2.0f, 2.0f, 4.0f, 4.0f, 4.0f, 4.0f});
  set(KCEA, {1.0f, 3.0f, 2.0f, 2.0f, 0.0f, 0.0f});
  classify(5, kConvection * kDiffusion * kFirstPhase);
  ASSERT_TRUE(STAG);
  set(MVAR, {1.0f, 0.0f, 2.0f, 0.0f, 4.0f, 0.0f});
  COMPNS(-5);
  // Scalar conductances 3 (columns 1-2) and 4 (2-3), averaged north onto the V face: row 1
  // takes the mean of rows 1 and 2, row 2 the mean of itself and row 1 of the next column; the
  // last column is the east boundary.
  expect_slab(KAE, {3.0f, 3.5f, 4.0f, 3.5f, 0.0f, 0.0f}, "ae");
  // + face flux: 0.5*(F(i) + F(i+1)) = 2, 2.5, 2, 1, -, -; V is convected with its links in AP.
  expect_slab(KAP, {0.0f, 0.0f, 2.0f, 2.5f, 2.0f, 1.0f}, "ap");
  expect_slab(KSU, {0.0f, 0.0f, 2.0f * (1 - 2), 0.0f, 2.0f * (2 - 4), 0.0f}, "su");
}

// ---- Polar grids -----------------------------------------------------------------------------

class PolarTerms : public NeighbourCase {
 protected:
  // A polar nx*ny slab with exchange coefficient 2.
  void lay_out_polar(int nx, int ny) {
    lay_out_grid(nx, ny, 1, true);
    FILLNXY(KGAM, 2.0f);
  }
};

TEST_F(PolarTerms, RadialVelocityNorthGainsTheViscousHoopTerm) {
  lay_out_polar(1, 3);
  set(KXYDY, {1.0f, 1.0f, 1.0f});
  set(KXYDYG, {1.0f, 1.0f, 1.0f});
  FILLNXY(IANY, 1.0f);
  set(IVOL, {1.0f, 2.0f, 3.0f});
  set(KXYRV, {2.0f, 3.0f, 4.0f});
  classify(5, kDiffusion * kFirstPhase);
  set(MVAR, {1.0f, 2.0f, 0.0f});
  COMPNS(5);
  // W = 0.5*(VOL(i) + VOL(i+1))/RV(i)^2 = 3/8, 5/18; AP += W*Gamma, SU -= W*Gamma*V.
  expect_slab(KAP, {0.75f, 5.0f / 9.0f, 0.0f}, "ap");
  expect_slab(KSU, {-0.75f, -10.0f / 9.0f, 0.0f}, "su");
}

TEST_F(PolarTerms, InLineVOnAPolarGridTakesTheAreaMeanTimesTheNorthPorosity) {
  BrxdatRun run = flow_run(1, 4, 1);
  run.set("CARTES", false).set("NPOR", 20);
  add_variable(run, 20, "NPOR", 2);
  lay_out_case(run);
  GEOM();
  go_to_slab(1);
  ASSERT_GT(KZBLK, 0);
  F[KZBLK + 1] = 3.0f;  // the slab has north-area porosities
  FILLNXY(KGAM, 2.0f);
  FILLNXY(KXYDY, 1.0f);
  FILLNXY(KXYDYG, 1.0f);
  set(IANY, {1.0f, 3.0f, 5.0f, 7.0f});
  F[KXYAS + 1] = 1.0f;
  set(L0F(20), {1.0f, 0.5f, 0.5f, 1.0f});
  classify(5, kDiffusion * kFirstPhase);
  set(MVAR, {0.0f, 0.0f, 0.0f, 0.0f});
  COMPNS(5);
  // Areas of the V cells: (0.5*(1 + 1), 0.5*(3 + 1), 0.5*(5 + 3), 0.5*(7 + 5)) times the
  // porosity = 1, 1, 2, 6; the link of V node i is Gamma*A/DY of node i+1, none in the last two
  // rows.
  expect_slab(KAN, {2.0f, 4.0f, 0.0f, 0.0f}, "an");
}

TEST_F(PolarTerms, AngularVelocityNorthScalesItsLinksByTheRadiusRatios) {
  lay_out_polar(1, 3);
  set(KXYDY, {1.0f, 1.0f, 1.0f});
  set(KXYDYG, {1.0f, 1.0f, 1.0f});
  FILLNXY(IANY, 1.0f);
  set(KXYR, {1.5f, 2.5f, 3.5f});
  set(KXYRV, {2.0f, 3.0f, 4.0f});
  RINNER = 1.0f;
  classify(3, kDiffusion * kFirstPhase);
  set(MVAR, {3.0f, 1.0f, 7.0f});
  COMPNS(3);
  // Rows (r-, rP, r+, RV-, RV) = (1, 1.5, 2.5, 1, 2), (1.5, 2.5, 3.5, 2, 3), (2.5, 3.5, 4.5, 3, 4):
  // fN = fS = 1 except fS = 1.25 in row 1; e = cS*aS + cN*aN = 4/3, 0, -4/7.
  expect_slab(KAN, {2.0f, 2.0f, 0.0f}, "an");
  expect_slab(KAS, {0.0f, 2.0f, 2.0f}, "as");
  expect_slab(KAP, {4.0f / 3.0f, 0.0f, -4.0f / 7.0f}, "ap");
  expect_slab(KSU, {-4.0f, 0.0f, 4.0f}, "su");
}

TEST_F(PolarTerms, AngularVelocityEastCouplesToTheRadialVelocity) {
  lay_out_polar(3, 1);
  set(KXYDX, {1.0f, 1.0f, 1.0f});
  set(KXYDXG, {1.5f, 3.0f, 1.0f});
  FILLNXY(IAEX, 1.0f);
  set(IVOL, {1.0f, 2.0f, 3.0f});
  FILLNXY(KXYR, 2.0f);
  XCYCLE = false;
  set(L0F(5), {1.0f, 3.0f, 6.0f});
  classify(3, kDiffusion * kFirstPhase);
  set(MVAR, {0.0f, 0.0f, 0.0f});
  COMPNS(-3);
  // One row: dV = 2*(V(e) - V(i)) = 4, 6; c = 0.5*(VOL(i) + VOL(e))*Gamma/(DG*R) = 1, 5/6.
  expect_slab(KAP, {1.0f, 5.0f / 6.0f, 0.0f}, "ap");
  expect_slab(KSU, {4.0f, 5.0f, 0.0f}, "su");
}

TEST_F(PolarTerms, RadialVelocityEastScalesItsConductanceByTheRadii) {
  lay_out_polar(3, 2);
  FILLNXY(KXYDX, 1.0f);
  FILLNXY(KXYDXG, 1.0f);
  FILLNXY(IAEX, 1.0f);
  // Rows at radius 1 and 2, V faces at 1.5 and 2.5.
  set(KXYR, {1.0f, 2.0f, 1.0f, 2.0f, 1.0f, 2.0f});
  set(KXYRV, {1.5f, 2.5f, 1.5f, 2.5f, 1.5f, 2.5f});
  XCYCLE = true;
  classify(5, kDiffusion * kFirstPhase);
  set(MVAR, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f});
  COMPNS(-5);
  // Conductance 2 averaged north (2 everywhere), times R(i)*R(i+1)/RV(i)^2: row 1 1*2/2.25,
  // row 2 2*1/6.25 (the north neighbour by the cyclic rule is row 1 of the next column).
  const float r1 = 2.0f * 2.0f / 2.25f, r2 = 2.0f * 2.0f / 6.25f;
  expect_slab(KAE, {r1, r2, r1, r2, r1, r2}, "ae");
}

}  // namespace
}  // namespace braxo

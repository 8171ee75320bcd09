// The whole assembly COMP, with the patch sources, the neighbour coefficients and the solve step
// together, on rows of three cells (along x, along y) and a 1 x 1 x 3 column, uniform (widths
// 1, 1, 1) and stretched (widths 1, 2, 4), face areas 1, Gamma 2 from the laminar viscosity:
// the links, AP and d of a scalar, of an enthalpy (its links divided by cp), of the in-line
// velocity, with walls, hybrid convection and a fixed value, against hand finite-volume values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "assembly/assembly_words.hpp"
#include "assembly/coefficient_assembly.hpp"
#include "assembly/coefficient_assembly_call.hpp"
#include "control/main_loop_words.hpp"
#include "neighbour_case.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/run_state.hpp"
#include "util/slab/slab_primitives.hpp"

namespace braxo {
namespace {

using namespace testing_support;

constexpr int32_t kU = 3, kV = 5, kEnthalpy = 14, kScalar = 16;
constexpr float kGamma = 2.0f;
constexpr float kCp = 2.0f;

struct Grid {
  char axis;  // 'X': 3 x 1 x 1, 'Y': 1 x 3 x 1, 'Z': 1 x 1 x 3
  bool stretched;
};

std::string grid_name(const ::testing::TestParamInfo<Grid>& info) {
  return std::string(1, info.param.axis) + (info.param.stretched ? "Stretched" : "Uniform");
}

class ThroughComp : public NeighbourCase, public ::testing::WithParamInterface<Grid> {
 protected:
  // The run of the grid with C1 and H1 stored and solved, steady, unit density, the given
  // patches added; laid out, its grid made, at slab 1.
  void lay_out_run(const std::function<void(BrxdatRun&)>& patches = {}) {
    const Grid g = GetParam();
    BrxdatRun run = flow_run(g.axis == 'X' ? 3 : 1, g.axis == 'Y' ? 3 : 1, g.axis == 'Z' ? 3 : 1);
    add_variable(run, kScalar, "C1", 6);
    add_variable(run, kEnthalpy, "H1", 6);
    const std::string last = g.axis == 'X' ? "XULAST" : g.axis == 'Y' ? "YVLAST" : "ZWLAST";
    run.set("STEADY", true).set("RHO1", 1.0);
    run.set(last, g.stretched ? 7.0 : 3.0);
    if (g.stretched) run.fractions(g.axis, {1.0f / 7.0f, 3.0f / 7.0f, 1.0f});
    if (patches) patches(run);
    lay_out_case(run);
    GEOM();
    go_to_slab(1);
    ASSERT_GT(KMULM, 0);
    ASSERT_GT(KCP1, 0);
    DIFCUT = 0.0f;
    SELREF = false;
    XCYCLE = false;
    ISWEEP = FSWEEP = 1;
    ITHYD = ITHY = LITHYD = 1;
    for (int32_t n : {kU, kV, kEnthalpy, kScalar}) {
      PRNDTL[n] = 1.0f;
      DTFALS[n] = 1.0E10f;
      LITER[n] = 0;
      ISLN[n] = kStored * kSolved;
    }
  }

  // The assembly of variable n on slab iz with the laminar viscosity of each cell from `gamma`.
  void comp_at(int32_t n, int32_t iz, const std::vector<float>& gamma) {
    go_to_slab(iz);
    if (I1H > 0) KCHA = I1H + (iz - 1) * NXNY;
    if (gamma.size() == 1) {
      FILLNXY(KMULM, gamma[0]);
    } else {
      set(KMULM, gamma);
    }
    // The property stores the main loop fills before the assembly: unit density, cp.
    for (int32_t l : {KRHO1, KRHO1H}) if (l > 0) FILLNXY(l, 1.0f);
    for (int32_t l : {KCP1, KCP1H}) if (l > 0) FILLNXY(l, kCp);
    COMP(n);
  }

  // The column, and the link stores of the grid's direction.
  bool column() const { return GetParam().axis == 'Z'; }
  int32_t plus_link() const {
    return GetParam().axis == 'X' ? KAE : GetParam().axis == 'Y' ? KAN : KAH;
  }
  int32_t minus_link() const {
    return GetParam().axis == 'X' ? KAW : GetParam().axis == 'Y' ? KAS : KAL;
  }
  // The assembly of variable n over the grid; per cell: a+, a-, AP, SU and (when d > 0) d.
  struct Cells {
    std::vector<float> a_plus, a_minus, ap, su, d;
  };
  Cells assemble(int32_t n, const std::vector<float>& gamma, int32_t d = 0) {
    Cells c;
    auto take = [&](int32_t l, std::vector<float>& out) {
      for (float v : values(l)) out.push_back(v);
    };
    for (int32_t iz = 1; iz <= (column() ? 3 : 1); ++iz) {
      comp_at(n, iz, column() ? std::vector<float>{gamma.size() == 1 ? gamma[0] : gamma[iz - 1]}
                              : gamma);
      take(plus_link(), c.a_plus);
      take(minus_link(), c.a_minus);
      take(KAP, c.ap);
      take(KSU, c.su);
      if (d > 0) take(d, c.d);
    }
    return c;
  }

  static void expect_cells(const std::vector<float>& got, const std::vector<float>& expect,
                           const char* what) {
    ASSERT_EQ(got.size(), expect.size()) << what;
    for (size_t i = 0; i < got.size(); ++i) {
      if (std::isnan(expect[i])) continue;
      EXPECT_TRUE(close(got[i], expect[i], 2.0e-6f))
          << what << " cell " << i + 1 << ": " << got[i] << " expected " << expect[i];
    }
  }

  // Hand values of the grid: the conductance 2*Gamma/(w(i) + w(i+1)) of the two inner faces.
  std::vector<float> widths() const {
    return GetParam().stretched ? std::vector<float>{1, 2, 4} : std::vector<float>{1, 1, 1};
  }
  float conductance(int face, float gamma = kGamma) const {
    const auto w = widths();
    return 2.0f * gamma / (w[face] + w[face + 1]);
  }
  static float seed() { return 1000.0f * TINY; }
};

// The cases of a row only: the column's harmonic mean needs a Gamma of its own in the high slab,
// its convection is slab-wise and its walls are the row's turned.
class ThroughCompRow : public ThroughComp {};

// Diffusion with one Gamma: a+ = Gamma*A/distance (4/3, 2/3 stretched), a- its mirror. The
// column's slab-wise scalar holds its z links in AP (ZDIFAC 1); a row's AP holds none. An
// enthalpy has Gamma*cp as its exchange coefficient and its links divided by cp: the same links.
TEST_P(ThroughComp, ArithmeticDiffusionOfAScalarAndAnEnthalpy) {
  lay_out_run();
  ZDIFAC = 1.0f;
  const float c0 = conductance(0), c1 = conductance(1);
  // The top slab has no high face and the first no low face: their stores are not written.
  const float none = column() ? std::nanf("") : 0.0f;
  for (int32_t n : {kScalar, kEnthalpy}) {
    SCOPED_TRACE(n);
    ITERMS[n] = kDiffusion * kFirstPhase;
    const Cells c = assemble(n, {kGamma});
    expect_cells(c.a_plus, {c0, c1, none}, "a+");
    expect_cells(c.a_minus, {none, c0, c1}, "a-");
    if (column()) {
      expect_cells(c.ap, {seed() + c0, seed() + c0 + c1, seed() + c1}, "ap");
    } else {
      expect_cells(c.ap, {seed(), seed(), seed()}, "ap");
    }
    expect_cells(c.su, {0.0f, 0.0f, 0.0f}, "su at a uniform phi*");
  }
  if (GetParam().stretched) {
    EXPECT_TRUE(close(c0, 4.0f / 3.0f) && close(c1, 2.0f / 3.0f));
  }
}

// Harmonic means follow a jump of Gamma (1, 4, 2): 1/(0.5*(w1/G1 + w2/G2)), 4/3 and 0.8 on the
// stretched row.
TEST_P(ThroughCompRow, HarmonicDiffusionFollowsAJump) {
  lay_out_run();
  ITERMS[kScalar] = kDiffusion * kFirstPhase;
  ISLN[kScalar] = kStored * kSolved * kHarmonic;
  const std::vector<float> g = {1.0f, 4.0f, 2.0f};
  const auto w = widths();
  const float h0 = 1.0f / (0.5f * (w[0] / g[0] + w[1] / g[1]));
  const float h1 = 1.0f / (0.5f * (w[1] / g[1] + w[2] / g[2]));
  const Cells c = assemble(kScalar, g);
  expect_cells(c.a_plus, {h0, h1, 0.0f}, "a+");
  expect_cells(c.a_minus, {0.0f, h0, h1}, "a-");
  if (GetParam().stretched) {
    EXPECT_TRUE(close(h0, 4.0f / 3.0f) && close(h1, 0.8f));
  }
}

// Upwind (DIFCUT 0) and hybrid (DIFCUT 0.5) convection of the scalar, a flow of 1 through the
// two inner faces: a+ = max(D - DIFCUT*F, 0), a- = a+ of the cell before + F. Stretched:
// 4/3, 2/3 and 5/6, 1/6; AW(2) 11/6 with DIFCUT 0.5.
TEST_P(ThroughCompRow, UpwindAndHybridConvectionOfAScalar) {
  lay_out_run();
  const bool x = GetParam().axis == 'X';
  for (float difcut : {0.0f, 0.5f}) {
    SCOPED_TRACE(difcut);
    ITERMS[kScalar] = kConvection * kDiffusion * kFirstPhase;
    go_to_slab(1);
    // The face flows leaving each cell through its + face, and the scalar cells' upwind stores.
    set(x ? KCEA : KCNA, {1.0f, 1.0f, 0.0f});
    set(x ? KCE : KCN, {0.0f, 0.0f, 0.0f});
    set(x ? KCW : KCS, {0.0f, 1.0f, 1.0f});
    DIFCUT = difcut;
    const Cells c = assemble(kScalar, {kGamma});
    const float e0 = std::max(conductance(0) - difcut, 0.0f);
    const float e1 = std::max(conductance(1) - difcut, 0.0f);
    expect_cells(c.a_plus, {e0, e1, 0.0f}, "a+");
    expect_cells(c.a_minus, {0.0f, e0 + 1.0f, e1 + 1.0f}, "a-");
    if (GetParam().stretched && difcut > 0.0f) {
      EXPECT_TRUE(close(e0, 5.0f / 6.0f) && close(e0 + 1.0f, 11.0f / 6.0f));
    }
  }
}

// Walls: 2*Gamma*A/width for the scalar (4 by the first cell of width 1, 1 by the stretched last
// cell of width 4), into AP; Gamma*A/width for a wall normal to the in-line velocity (1 by the
// stretched middle cell of width 2), into AP and not the d centre.
TEST_P(ThroughCompRow, WallsEnterAp) {
  const bool x = GetParam().axis == 'X';
  const int32_t vel = x ? kU : kV;
  const char* vname = x ? "U1" : "V1";
  lay_out_run([&](BrxdatRun& run) {
    PatchExtent first, middle, last;
    (x ? first.ixl : first.iyl) = 1;
    (x ? middle.ixf : middle.iyf) = (x ? middle.ixl : middle.iyl) = 2;
    (x ? last.ixf : last.iyf) = (x ? last.ixl : last.iyl) = 3;
    run.patch("LOWWALL", x ? "WWALL" : "SWALL", first);
    run.coval("LOWWALL", "C1", 1.0f, 0.0f);
    run.patch("UPWALL", x ? "EWALL" : "NWALL", last);
    run.coval("UPWALL", "C1", 1.0f, 0.0f);
    run.patch("VELWALL", x ? "EWALL" : "NWALL", middle);
    run.coval("VELWALL", vname, 1.0f, 0.0f);
  });
  const auto w = widths();
  ITERMS[kScalar] = kSource * kDiffusion * kFirstPhase;
  FILLNXY(L0F(kScalar), 0.0f);
  const Cells s = assemble(kScalar, {kGamma});
  expect_cells(s.ap, {seed() + 2.0f * kGamma / w[0], seed(), seed() + 2.0f * kGamma / w[2]}, "ap");
  if (GetParam().stretched) {
    EXPECT_TRUE(close(s.ap[0], 4.0f + seed()) && close(s.ap[2], 1.0f + seed()));
  }

  ITERMS[vel] = kSource * kDiffusion * kFirstPhase;
  FILLNXY(L0F(vel), 0.0f);
  FILLNXY(L0F(1), 0.0f);
  const Cells u = assemble(vel, {kGamma}, x ? KDU : KDV);
  // In line: the conductance of the scalar cell between two nodes, Gamma*A/w(i+1); the velocities
  // by the + boundary (the last two nodes) have no + link; the last, closed, has none at all.
  expect_cells(u.a_plus, {kGamma / w[1], 0.0f, 0.0f}, "velocity a+");
  expect_cells(u.a_minus, {0.0f, kGamma / w[1], 0.0f}, "velocity a-");
  EXPECT_TRUE(close(u.ap[1], seed() + kGamma / w[1])) << u.ap[1];
  EXPECT_TRUE(close(u.ap[0], seed())) << u.ap[0];
  // The d of the middle cell: the wall stays out of its centre, so d sees only AP's seed.
  EXPECT_GT(u.d[1], 1.0e3f);
  EXPECT_EQ(u.d[2], 0.0f);
}

// d of the in-line velocity with ADDDIF and no wall-distance variable: area over the diffusion
// links (1 stretched, 0.5 uniform); 0 in the last column (row).
TEST_P(ThroughCompRow, DOfTheInLineVelocityWithAdddif) {
  const bool x = GetParam().axis == 'X';
  const int32_t vel = x ? kU : kV;
  lay_out_run();
  ADDDIF = true;
  ILTLS = 0;
  ITERMS[vel] = kSource * kDiffusion * kFirstPhase;
  FILLNXY(L0F(vel), 0.0f);
  FILLNXY(L0F(1), 0.0f);
  const auto w = widths();
  const Cells u = assemble(vel, {kGamma}, x ? KDU : KDV);
  // The middle node has lost its + link by the boundary: its centre is its - link alone.
  const float e0 = kGamma / w[1];
  expect_cells(u.d, {1.0f / (seed() + e0), 1.0f / (seed() + e0), 0.0f}, "d");
  ADDDIF = false;
}

// A fixed value: after one assembly and solve phi = VAL in the fixed cell, whatever its links.
TEST_P(ThroughComp, FixvalGivesTheValueAfterOneSolve) {
  lay_out_run([&](BrxdatRun& run) {
    PatchExtent middle;
    const char a = GetParam().axis;
    (a == 'X' ? middle.ixf : a == 'Y' ? middle.iyf : middle.izf) = 2;
    (a == 'X' ? middle.ixl : a == 'Y' ? middle.iyl : middle.izl) = 2;
    run.patch("FIX", "CELL", middle);
    run.coval("FIX", "C1", run.get_real("FIXVAL"), 9.0f);
  });
  ITERMS[kScalar] = kSource * kDiffusion * kFirstPhase;
  LITER[kScalar] = 20;
  RESREF[kScalar] = 1.0E-6f;
  for (int32_t iz = 1; iz <= (column() ? 3 : 1); ++iz) {
    go_to_slab(iz);
    FILLNXY(L0F(kScalar), 1.0f);
  }
  std::vector<float> phi;
  for (int32_t iz = 1; iz <= (column() ? 3 : 1); ++iz) {
    comp_at(kScalar, iz, {kGamma});
    for (float v : values(L0F(kScalar))) phi.push_back(v);
  }
  EXPECT_NEAR(phi[1], 9.0f, 1.0e-4f);
}

INSTANTIATE_TEST_SUITE_P(Grids, ThroughComp,
                         ::testing::Values(Grid{'X', false}, Grid{'X', true}, Grid{'Y', false},
                                           Grid{'Y', true}, Grid{'Z', false}, Grid{'Z', true}),
                         grid_name);
INSTANTIATE_TEST_SUITE_P(Rows, ThroughCompRow,
                         ::testing::Values(Grid{'X', false}, Grid{'X', true}, Grid{'Y', false},
                                           Grid{'Y', true}),
                         grid_name);

}  // namespace
}  // namespace braxo

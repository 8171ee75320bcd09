// The fine-grid linear solver against systems solved directly, its stopping rules and
// print-out, the x-cyclic neighbours of each domain and the coupling of a coarse and a fine
// chain through one link.
#include "finegrid/fine_grid_solver.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "amg/dense_reference.hpp"
#include "util/messages/stop.hpp"
#include "finegrid/embedded_case.hpp"
#include "finegrid/fine_grid_solution.hpp"
#include "rundata/layout/layout_passes.hpp"
#include "rundata/run_state.hpp"
#include "platform/recio/recio.hpp"
#include "util/misc/comparisons.hpp"
#include "window/console/recorded_unit.hpp"

namespace braxo {
namespace {

using testing_support::EmbeddedCase;
using testing_support::RecordedUnit;

constexpr int32_t kH1 = 14;
constexpr int kScreen = 43;

using amg_dense::solve;

class FineGridSolver : public EmbeddedCase {
 protected:
  void SetUp() override {
    EmbeddedCase::SetUp();
    INDVAR = kH1;
    ISWEEP = 1;
    LITER[kH1] = 200;
    RESREF[kH1] = 1.0e-9f;
    // The marker that asks for point Jacobi, as a run sets it: ENDIT 0 then means the
    // conjugate-residual method, not the marker.
    TLPXN(3) = -1.012e4f;
    ENDIT[kH1] = 0.0f;
  }
  // One domain of nx x ny cells with conduction-like links a between neighbours (the east link
  // of a cell the west link of the next), 1.0 in AP, cell 1 held at 2.0 and sources s(c).
  void single_domain(int32_t nx, int32_t ny) {
    main_grid(std::vector<float>(nx, 1.0f), std::vector<float>(ny, 1.0f), {1.0f}, 1);
    finish({{kH1, "H1  ", 0, true}});
    for (int32_t ix = 1; ix <= nx; ++ix)
      for (int32_t iy = 1; iy <= ny; ++iy) {
        const int32_t c = cell(1, ix, iy, 1);
        const float ax = 1.0f + 0.1f * static_cast<float>(ix + iy), ay = 0.5f + 0.05f * iy;
        if (ix < nx) solver(1, -3, c) = solver(1, -4, c + ny) = ax;
        if (iy < ny) solver(1, -1, c) = solver(1, -2, c + 1) = ay;
        solver(1, 3, c) = 1.0f;
        solver(1, 2, c) = std::sin(static_cast<float>(c));
      }
    solver(1, 3, 1) = FIXVAL;
    solver(1, 2, 1) = 2.0f * FIXVAL;
  }
  // The same system solved directly: D x - sum A x(nb) = SU.
  static std::vector<double> expected_single(int32_t nx, int32_t ny) {
    const int32_t n = nx * ny;
    std::vector<std::vector<double>> m(n, std::vector<double>(n, 0.0));
    std::vector<double> b(n);
    for (int32_t c = 1; c <= n; ++c) {
      double d = solver(1, 3, c);
      const int32_t nb[5] = {0, c + 1, c - 1, c + ny, c - ny};
      for (int32_t f = 1; f <= 4; ++f) {
        const float a = solver(1, -f, c);
        if (a == 0.0f) continue;
        d += a;
        m[c - 1][nb[f] - 1] -= a;
      }
      m[c - 1][c - 1] += d;
      b[c - 1] = solver(1, 2, c);
    }
    return solve(m, b);
  }
};

TEST_F(FineGridSolver, OneDomainEqualsADirectSolve) {
  for (const bool jacobi : {false, true}) {
    SCOPED_TRACE(jacobi ? "Jacobi" : "conjugate residual");
    single_domain(5, 4);
    ENDIT[kH1] = jacobi ? TLPXN(3) : 0.0f;
    LITER[kH1] = jacobi ? 3000 : 200;
    RESREF[kH1] = 0.0f;  // every iteration
    FGEMSL();
    const std::vector<double> x = expected_single(5, 4);
    for (int32_t c = 1; c <= 20; ++c) EXPECT_NEAR(solver(1, 1, c), x[c - 1], 1e-6 * 2.0) << c;
    // The normalised residual at the start: the sources of the cells not held, those next to
    // the held cell 1 (X = 2) with its pull: cell 2 to the north, cell 5 to the east.
    double sum = 0.0;
    for (int32_t c = 2; c <= 20; ++c) {
      const float pull = c == 2 ? solver(1, -2, 2) : c == 5 ? solver(1, -4, 5) : 0.0f;
      sum += std::fabs(solver(1, 2, c) + 2.0f * pull);
    }
    EXPECT_NEAR(FGVRCF(kH1), sum / TINY, sum / TINY * 1e-6);
    EXPECT_EQ(F[L0TTRS + 1], FGVRCF(kH1));
    TearDown();
    SetUp();
  }
}

// LITER 0: no iteration; the held cells take SU/AP, the others 0. One Jacobi iteration:
// X = R / D, R the residual of that start (the held cell 1 acting on its neighbours 2 and 3).
TEST_F(FineGridSolver, NoIterationAndOneJacobiStep) {
  single_domain(3, 2);
  LITER[kH1] = 0;
  FGEMSL();
  EXPECT_FLOAT_EQ(solver(1, 1, 1), 2.0f);
  for (int32_t c = 2; c <= 6; ++c) EXPECT_EQ(solver(1, 1, c), 0.0f) << c;
  single_domain(3, 2);
  LITER[kH1] = 1;
  ENDIT[kH1] = TLPXN(3);
  FGEMSL();
  const float held[7] = {0, 0, 2.0f * solver(1, -2, 2), 2.0f * solver(1, -4, 3), 0, 0, 0};
  for (int32_t c = 2; c <= 6; ++c)
    EXPECT_FLOAT_EQ(solver(1, 1, c), (solver(1, 2, c) + held[c]) / solver(1, 10, c)) << c;
}

// The normalised residual at the start is that of the cells not held once the held cells take
// their corrections: a system driven only by a held cell that is not yet at its value (as after
// a relaxed sweep) is not converged, though every cell not held has no source. Once the held
// cell is at its value the same system has nothing left.
TEST_F(FineGridSolver, StartResidualCountsThePullOfHeldCells) {
  for (const float held_su : {2.0f * FIXVAL, 0.0f}) {
    SCOPED_TRACE(held_su);
    single_domain(3, 2);
    for (int32_t c = 2; c <= 6; ++c) solver(1, 2, c) = 0.0f;
    solver(1, 2, 1) = held_su;
    LITER[kH1] = 0;
    RESREF[kH1] = 1.0f;
    FGEMSL();
    // Held cell 1 (X = 2) pulls on its neighbours 2 (north) and 3 (east).
    const float expected =
        held_su == 0.0f ? 0.0f : 2.0f * solver(1, -2, 2) + 2.0f * solver(1, -4, 3);
    EXPECT_FLOAT_EQ(FGVRCF(kH1), expected);
    EXPECT_EQ(F[L0TTRS + 1], FGVRCF(kH1));
    TearDown();
    SetUp();
  }
}

// The print-out: the title, the "Spot Val=" line at the monitor cell when it * 20 is a multiple
// of LITMAX; RESREF <= 0 runs every iteration, the table says how many. A start with no residual
// at all plots from the floor of the logarithm, never from -Infinity.
TEST_F(FineGridSolver, PrintOutAndIterationCount) {
  for (const bool watch : {false, true}) {
    SCOPED_TRACE(watch);
    single_domain(3, 2);
    RecordedUnit screen(kScreen);
    LUSCRN = screen.unit();
    LITER[kH1] = -20;
    RESREF[kH1] = 0.0f;
    ENDIT[kH1] = TLPXN(3);  // point Jacobi: a line for every iteration, also with no residual
    TSTSWP = 1;
    UWATCH = watch;
    IXMON = 2, IYMON = 1, IZMON = 1;
    if (watch) std::fill_n(F + L0PCF[1][8] + 1, 6, 0.0f);
    FGEMSL();
    const std::vector<std::string> lines = screen.records();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_NE(lines[0].find("Print-Out From FGEMSL solver"), std::string::npos);
    if (!watch) {
      ASSERT_EQ(lines.size(), 23u);
      const std::regex spot(R"(^ Spot Val=[ -]\d\.\d{3}E[+-]\d{2} Res/ResRef=[ -]\d\.\d{3}E[+-]\d{2}$)");
      for (size_t i = 3; i < lines.size(); ++i) EXPECT_TRUE(std::regex_match(lines[i], spot)) << lines[i];
      // The spot value is the correction of the monitor cell (2, 1) of the main grid.
      EXPECT_EQ(lines.back().substr(0, 20),
                " Spot Val=" + recio::format_text("(1P,E10.3)", {solver(1, 1, 3)}));
    } else {
      EXPECT_EQ(lines.back(), " Solver operation ended. ITER =   20");
      for (const std::string& l : lines) {
        EXPECT_EQ(l.find("Inf"), std::string::npos) << l;
        EXPECT_EQ(l.find("NaN"), std::string::npos) << l;
      }
    }
    TearDown();
    SetUp();
  }
}

// A pressure-correction system: equal links, next to no AP, and a mass error that alternates
// in sign from cell to cell (odd-even). The conjugate-residual solution must remove it: a
// preconditioner blind to that pattern leaves the residual where it started, sweep after sweep.
TEST_F(FineGridSolver, OddEvenResidualIsRemoved) {
  constexpr int32_t kN = 8;
  main_grid(std::vector<float>(kN, 1.0f), std::vector<float>(kN, 1.0f), {1.0f}, 1);
  finish({{kH1, "H1  ", 0, true}});
  for (int32_t ix = 1; ix <= kN; ++ix)
    for (int32_t iy = 1; iy <= kN; ++iy) {
      const int32_t c = cell(1, ix, iy, 1);
      if (ix < kN) solver(1, -3, c) = solver(1, -4, c + kN) = 1.0f;
      if (iy < kN) solver(1, -1, c) = solver(1, -2, c + 1) = 1.0f;
      solver(1, 3, c) = 1.0e-7f;
      solver(1, 2, c) = (ix + iy) % 2 == 0 ? 1.0e-4f : -1.0e-4f;
    }
  RESREF[kH1] = 0.0f;  // every iteration
  LITER[kH1] = 10;
  FGEMSL();
  // The residual of the correction found, from the equations themselves.
  double start = 0.0, left = 0.0;
  for (int32_t ix = 1; ix <= kN; ++ix)
    for (int32_t iy = 1; iy <= kN; ++iy) {
      const int32_t c = cell(1, ix, iy, 1);
      const int32_t nb[5] = {0, c + 1, c - 1, c + kN, c - kN};
      double r = solver(1, 2, c), d = solver(1, 3, c);
      for (int32_t f = 1; f <= 4; ++f) {
        const float a = solver(1, -f, c);
        if (a == 0.0f) continue;
        d += a;
        r += a * solver(1, 1, nb[f]);
      }
      r -= d * solver(1, 1, c);
      start += std::fabs(solver(1, 2, c));
      left += std::fabs(r);
    }
  EXPECT_LT(left, 1e-3 * start);
}

// Each domain wraps its own x-cyclic slabs, with its own sizes: the main grid's mark does not
// make an embedded grid cyclic, and an embedded grid's wrap stays inside it.
TEST_F(FineGridSolver, XCyclicSlabsOfEachDomain) {
  main_grid(std::vector<float>(4, 1.0f), std::vector<float>(3, 1.0f), {1.0f}, 2);
  embed(2, 1, 1, 4, 2, 2, 1, 1, 1, 2, 1);  // all of x: no x links, 4 fine columns
  finish({{kH1, "H1  ", 0, true}});
  using layout::kword;
  const int32_t main_marks = zeroed(1);
  F[main_marks + 1] = 1.0f;
  KZXCY = KPTRDM[1][kword(KZXCY)] = main_marks;
  for (int32_t n = 1; n <= 2; ++n)
    for (int32_t c = 1; c <= NCELLD[n]; ++c) {
      for (int32_t f = 1; f <= 4; ++f) solver(n, -f, c) = static_cast<float>(f);
      solver(n, 1, c) = static_cast<float>(100 * n + c);
    }
  FGDEN();
  // Domain 1: the west cell of row 1 has its west neighbour (the east end): 1 + 2 + 3 + 4.
  EXPECT_EQ(solver(1, 10, cell(1, 1, 2, 1)), 10.0f);
  // Domain 2 without marks of its own: its west column has no west neighbour.
  const int32_t west = cell(2, 1, 4, 1);
  EXPECT_EQ(solver(2, 10, west), 1.0f + 2.0f + 3.0f);
  const int32_t own = zeroed(1);
  F[own + 1] = 1.0f;
  KPTRDM[2][kword(KZXCY)] = own;
  FGDEN();
  EXPECT_EQ(solver(2, 10, west), 10.0f);
  FGRES();
  // R = sum A X(nb) - D X: the west neighbour of fine column 1 is fine column 4 of domain 2.
  const int32_t east = cell(2, 4, 4, 1);
  const float r = 1.0f * solver(2, 1, west + 1) + 2.0f * solver(2, 1, west - 1) +
                  3.0f * solver(2, 1, west + NYDOM[2]) + 4.0f * solver(2, 1, east) -
                  10.0f * solver(2, 1, west);
  EXPECT_FLOAT_EQ(solver(2, 4, west), r);
}

// A 1-D chain: four coarse cells with a ratio-2 grid over cells 2..3 (fine cells 3..6 active,
// 2 and 7 the ghosts of the west and east links). The coarse cells 1 and 4 see the fine cells
// 3 and 6 through their links (coefficient of the ghost, towards the patch), the fine cells see
// the coarse ones through their ghosts. The solver's answer is that of the coupled system
// written out by hand and solved directly.
TEST_F(FineGridSolver, CoarseAndFineChainCoupledByLinks) {
  main_grid(std::vector<float>(4, 1.0f), {1.0f}, {1.0f}, 2);
  embed(2, 1, 2, 3, 1, 1, 1, 1, 2, 1, 1);
  finish({{kH1, "H1  ", 0, true}});
  ASSERT_EQ(NXDOM[2], 8);
  const float coarse_link[5] = {0, 1.0f, 1.5f, 2.0f, 0};    // between coarse c and c + 1
  const float fine_link[9] = {0, 3, 3.5f, 4, 4.5f, 5, 5.5f, 6, 0};  // fine f and f + 1
  for (int32_t c = 1; c <= 4; ++c) {
    if (c < 4) solver(1, -3, c) = solver(1, -4, c + 1) = coarse_link[c];
    solver(1, 3, c) = 0.5f;
    solver(1, 2, c) = static_cast<float>(c);
  }
  for (int32_t f = 1; f <= 8; ++f) {
    if (f < 8) solver(2, -3, f) = solver(2, -4, f + 1) = fine_link[f];
    solver(2, 3, f) = 0.25f;
    solver(2, 2, f) = -static_cast<float>(f);
  }
  RESREF[kH1] = 0.0f;
  LITER[kH1] = 300;
  FGEMSL();
  // Unknowns: coarse 1..4, then fine 3..6.
  std::vector<std::vector<double>> m(8, std::vector<double>(8, 0.0));
  std::vector<double> b(8);
  auto coarse = [](int32_t c) { return c - 1; };
  auto fine = [](int32_t f) { return 4 + f - 3; };
  for (int32_t c = 1; c <= 4; ++c) {
    double d = 0.5;
    if (c < 4) d += coarse_link[c], m[coarse(c)][coarse(c + 1)] -= coarse_link[c];
    if (c > 1) d += coarse_link[c - 1], m[coarse(c)][coarse(c - 1)] -= coarse_link[c - 1];
    b[coarse(c)] = c;
    m[coarse(c)][coarse(c)] = d;
  }
  // West link: parent 1, patch 3, ghost 2 (its east coefficient towards 3); east link: parent 4,
  // patch 6, ghost 7 (its west coefficient towards 6).
  m[coarse(1)][coarse(1)] += fine_link[2], m[coarse(1)][fine(3)] -= fine_link[2];
  m[coarse(4)][coarse(4)] += fine_link[6], m[coarse(4)][fine(6)] -= fine_link[6];
  for (int32_t f = 3; f <= 6; ++f) {
    const int32_t row = fine(f);
    m[row][row] = 0.25 + fine_link[f] + fine_link[f - 1];
    b[row] = -f;
    if (f < 6) m[row][fine(f + 1)] -= fine_link[f]; else m[row][coarse(4)] -= fine_link[f];
    if (f > 3) m[row][fine(f - 1)] -= fine_link[f - 1]; else m[row][coarse(1)] -= fine_link[f - 1];
  }
  const std::vector<double> x = solve(m, b);
  for (int32_t c = 1; c <= 4; ++c) EXPECT_NEAR(solver(1, 1, c), x[coarse(c)], 1e-6 * 6.0) << c;  // of the largest
  for (int32_t f = 3; f <= 6; ++f) EXPECT_NEAR(solver(2, 1, f), x[fine(f)], 1e-6 * 6.0) << f;
  // The ghosts carry the parents' corrections.
  EXPECT_EQ(solver(2, 1, 2), solver(1, 1, 1));
  EXPECT_EQ(solver(2, 1, 7), solver(1, 1, 4));
}

// The debug print shows each domain's coefficient slabs with NX, NY, NZ of that domain; the
// main grid's come back after it, also when a negative coefficient stops the run inside it.
TEST_F(FineGridSolver, DebugPrintPutsTheMainGridSizesBack) {
  for (const bool negative : {false, true}) {
    SCOPED_TRACE(negative);
    main_grid(std::vector<float>(4, 1.0f), std::vector<float>(3, 1.0f), {1.0f}, 2);
    embed(2, 1, 2, 3, 2, 2, 1, 1, 2, 2, 1);
    finish({{kH1, "H1  ", 0, true}});
    for (int32_t n = 1; n <= 2; ++n)
      for (int32_t c = 1; c <= NCELLD[n]; ++c) solver(n, 3, c) = 1.0f;
    if (negative) solver(2, 3, cell(2, 4, 3, 1)) = -1.0f;
    DBGPHI[kH1] = true;
    DBSOL2 = true;
    ISWDB1 = 1, ISWDB2 = 10;
    NXNY = 12;
    bool stopped = false;
    try {
      FGEMSL();
    } catch (const RunStop&) {
      stopped = true;
    }
    EXPECT_EQ(stopped, negative);
    EXPECT_EQ(NX, 4);
    EXPECT_EQ(NY, 3);
    EXPECT_EQ(NZ, 1);
    EXPECT_EQ(NXNY, 12);
    TearDown();
    SetUp();
  }
}

}  // namespace
}  // namespace braxo

// The unstructured method's whole-field solver: Poisson problems with a known discrete solution in
// every plane and in 3-D with both preconditioners, the same problem cut into two linked blocks,
// the factorisations against the operator, the Jacobi sweeps, the stopping rules and print-outs.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "control/env/file_references.hpp"
#include "util/messages/stop.hpp"
#include "multiblock/cell_sweep.hpp"
#include "multiblock/conjugate_residual.hpp"
#include "multiblock/link_lookup.hpp"
#include "rundata/layout/layout_state.hpp"
#include "unstructured_equations.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/storage_access.hpp"
#include "util/scoped_word.hpp"

namespace braxo {
namespace {

using testing_support::UnstructuredEquations;

class CrSolver : public UnstructuredEquations {
 protected:
  // The Poisson problem over the whole grid with the smooth solution; returns its largest value.
  double whole_grid_problem(int32_t nx, int32_t ny, int32_t nz) {
    equations(nx, ny, nz);
    const auto all = [](int32_t, int32_t, int32_t) { return true; };
    poisson(all);
    source_of(all, smooth, structured);
    double top = 0.0;
    for (int32_t iz = 1; iz <= nz; ++iz)
      for (int32_t ix = 1; ix <= nx; ++ix)
        for (int32_t iy = 1; iy <= ny; ++iy) top = std::max(top, std::fabs(smooth(ix, iy, iz)));
    return top;
  }
  // The largest |x - exact| over the cells inside().
  double error(const CellTest& inside, const Values& exact) const {
    double e = 0.0;
    for (int32_t iz = 1; iz <= NZ; ++iz)
      for (int32_t ix = 1; ix <= NX; ++ix)
        for (int32_t iy = 1; iy <= NY; ++iy) {
          if (inside(ix, iy, iz)) e = std::max(e, std::fabs(x(ix, iy, iz) - exact(ix, iy, iz)));
        }
    return e;
  }
  // Two blocks of 2 x 4 x nz cells, column 3 between them in no block, joined 1:1 by links on
  // block 1's east and block 2's west face.
  void two_blocks(int32_t nz) {
    grid_with_patches(5, 4, nz);
    patch("MBD1", 8, 1, 2, 1, 4, 1, nz);
    patch("MBD2", 8, 4, 5, 1, 4, 1, nz);
    patch("MBL1-2", 2, 2, 2, 1, 4, 1, nz);
    patch("MBL2-1", 3, 4, 4, 1, 4, 1, nz);
    build_links(2);
    equations(5, 4, nz, true);
  }
  // The solver's table goes to the screen unit LUSCRN: here the recorded print unit, the window
  // kept apart.
  void screen_on_print_unit() {
    LUSCRN = kPrintUnit;
    FREFTB[6].LU = 99;
    NULLPR = false;
    TSTSWP = 1;
  }
};

struct Case {
  int32_t nx, ny, nz;
};

// Each plane of a 2-D grid and a 3-D grid, with the LU and the Jacobi preconditioner: the
// discrete solution to 1E-5 of its largest value.
TEST_F(CrSolver, ManufacturedSolutionEveryPlaneBothPreconditioners) {
  for (const Case c : {Case{6, 5, 1}, Case{6, 1, 5}, Case{1, 6, 5}, Case{5, 4, 3}}) {
    for (const bool jacobi : {false, true}) {
      SCOPED_TRACE(std::to_string(c.nx) + "x" + std::to_string(c.ny) + "x" + std::to_string(c.nz) +
                   (jacobi ? " Ja-CR" : " LU-CR"));
      const double top = whole_grid_problem(c.nx, c.ny, c.nz);
      mb_lsg[50] = jacobi;
      try { CRJLUN(x_, r_); } catch (...) { for (auto& l : printed()) ADD_FAILURE() << l; throw; }
      EXPECT_LT(error([](int32_t, int32_t, int32_t) { return true; }, smooth), 1.0E-5 * top);
    }
  }
}

// Cut into two blocks joined by 1:1 links across a column that belongs to neither, the problem
// has the one-block answer, in 2-D and 3-D with both preconditioners (the LU factorises the
// blocks apart, the Jacobi sweeps reach across the links).
TEST_F(CrSolver, TwoLinkedBlocksGiveTheOneBlockAnswer) {
  for (const int32_t nz : {1, 2}) {
    for (const bool jacobi : {false, true}) {
      SCOPED_TRACE(std::to_string(nz) + (jacobi ? " slabs, Ja-CR" : " slabs, LU-CR"));
      // One block of 4 x 4 x nz.
      whole_grid_problem(4, 4, nz);
      mb_lsg[50] = jacobi;
      CRJLUN(x_, r_);
      std::map<std::array<int32_t, 3>, float> one;
      for (int32_t iz = 1; iz <= nz; ++iz)
        for (int32_t ix = 1; ix <= 4; ++ix)
          for (int32_t iy = 1; iy <= 4; ++iy) one[{ix, iy, iz}] = x(ix, iy, iz);
      // The same cut: column ix of the block is column ix (1, 2) or ix + 1 (3, 4) of the grid.
      try { two_blocks(nz); } catch (...) { ADD_FAILURE() << "two_blocks"; for (auto& l : printed()) ADD_FAILURE() << l; throw; }
      mb_lsg[50] = jacobi;
      const auto inside = [](int32_t ix, int32_t, int32_t) { return ix != 3; };
      const auto linked = [](int32_t ix, int32_t, int32_t, int32_t f) { return (ix == 2 && f == 3) || (ix == 4 && f == 4); };
      const auto exact = [](int32_t ix, int32_t iy, int32_t iz) { return smooth(ix < 3 ? ix : ix - 1, iy, iz); };
      const auto far = [&](int32_t ix, int32_t iy, int32_t iz, int32_t f) {
        if (linked(ix, iy, iz, f)) return std::array<int32_t, 3>{ix == 2 ? 4 : 2, iy, iz};
        return structured(ix, iy, iz, f);
      };
      poisson(inside, linked);
      source_of(inside, exact, far);
      ASSERT_TRUE(CSTATP(3, cell_index(2, 1, 1)));
      try { CRJLUN(x_, r_); } catch (...) { for (auto& l : printed()) ADD_FAILURE() << l; throw; }
      for (int32_t iz = 1; iz <= nz; ++iz)
        for (int32_t ix = 1; ix <= 5; ++ix)
          for (int32_t iy = 1; iy <= 4; ++iy) {
            if (ix == 3) continue;
            const std::array<int32_t, 3> same{ix < 3 ? ix : ix - 1, iy, iz};
            EXPECT_NEAR(x(ix, iy, iz), one[same], 2.0E-5f) << ix << " " << iy << " " << iz;
          }
    }
  }
}

// The product of the lower factor and the unit upper factor equals the operator on the 7 (2-D) or
// 13 (3-D) diagonals of the pattern, at every pair of cells of the box.
TEST_F(CrSolver, FactorsReproduceTheOperatorOnTheirDiagonals) {
  for (const Case c : {Case{5, 4, 1}, Case{4, 1, 5}, Case{4, 3, 3}}) {
    SCOPED_TRACE(std::to_string(c.nx) + "x" + std::to_string(c.ny) + "x" + std::to_string(c.nz));
    whole_grid_problem(c.nx, c.ny, c.nz);
    // Unequal links so that no symmetry hides a wrong index.
    for (int32_t l = 1; l <= n_; ++l) {
      for (int32_t k3 : {K3AN, K3AS, K3AE, K3AW, K3AH, K3AL}) {
        if (F[k3 + l] != 0.0f) F[k3 + l] = 0.5f + 0.1f * static_cast<float>((l * 7 + k3) % 9);
      }
    }
    UNDIAG(DIAG);
    // Offsets (dx, dy, dz) of the lower pattern, then the upper one, with their factor stores.
    using Off = std::array<int32_t, 3>;
    std::vector<std::pair<Off, int32_t>> lower, upper;
    int32_t pivot;
    if (c.nz == 1 || c.ny == 1) {
      UNLU2D(false);
      // The plane's first direction (stride 1) and second (stride M) as grid offsets.
      const Off i1 = c.nz == 1 ? Off{0, 1, 0} : Off{1, 0, 0};
      const Off jj = c.nz == 1 ? Off{1, 0, 0} : Off{0, 0, 1};
      auto add = [](Off a, Off b, int32_t sa, int32_t sb) {
        return Off{sa * a[0] + sb * b[0], sa * a[1] + sb * b[1], sa * a[2] + sb * b[2]};
      };
      lower = {{add(i1, jj, -1, 0), LUFAC[1]}, {add(i1, jj, -1, 1), LUFAC[2]}, {add(i1, jj, 0, -1), LUFAC[3]}};
      upper = {{add(i1, jj, 0, 1), LUFAC[5]}, {add(i1, jj, 1, -1), LUFAC[6]}, {add(i1, jj, 1, 0), LUFAC[7]}};
      pivot = LUFAC[4];
    } else {
      UNLU3D(false);
      lower = {{{-1, 0, 0}, LUFAC[1]}, {{0, -1, 0}, LUFAC[2]}, {{1, -1, 0}, LUFAC[3]},
               {{0, 0, -1}, LUFAC[4]}, {{1, 0, -1}, LUFAC[5]}, {{0, 1, -1}, LUFAC[6]}};
      upper = {{{1, 0, 0}, LUFAC[8]},  {{0, 1, 0}, LUFAC[9]},  {{-1, 1, 0}, LUFAC[10]},
               {{0, 0, 1}, LUFAC[11]}, {{-1, 0, 1}, LUFAC[12]}, {{0, -1, 1}, LUFAC[13]}};
      pivot = LUFAC[7];
    }
    auto in_grid = [&](Off p) {
      return p[0] >= 1 && p[0] <= NX && p[1] >= 1 && p[1] <= NY && p[2] >= 1 && p[2] <= NZ;
    };
    auto operator_entry = [&](Off p, Off q) -> double {
      const Off d{q[0] - p[0], q[1] - p[1], q[2] - p[2]};
      const int32_t l = cell_index(p[0], p[1], p[2]);
      if (d == Off{0, 0, 0}) return F[DIAG + l];
      const std::pair<Off, int32_t> faces[6] = {{{0, 1, 0}, K3AN}, {{0, -1, 0}, K3AS}, {{1, 0, 0}, K3AE},
                                                {{-1, 0, 0}, K3AW}, {{0, 0, 1}, K3AH}, {{0, 0, -1}, K3AL}};
      for (const auto& [o, k3] : faces) {
        if (o == d) return -F[k3 + l];
      }
      return 0.0;
    };
    for (int32_t iz = 1; iz <= NZ; ++iz)
      for (int32_t ix = 1; ix <= NX; ++ix)
        for (int32_t iy = 1; iy <= NY; ++iy) {
          const Off p{ix, iy, iz};
          const int32_t l = cell_index(ix, iy, iz);
          // Row p of L*U: L(p, k) U(k, q) over k = p and its lower neighbours.
          std::map<Off, double> row;
          auto add_row = [&](Off k, double lk) {
            const int32_t lkx = cell_index(k[0], k[1], k[2]);
            row[k] += lk;
            for (const auto& [o, s] : upper) {
              const Off q{k[0] + o[0], k[1] + o[1], k[2] + o[2]};
              if (in_grid(q)) row[q] += lk * F[s + lkx];
            }
          };
          add_row(p, F[pivot + l]);
          for (const auto& [o, s] : lower) {
            const Off k{ix + o[0], iy + o[1], iz + o[2]};
            if (in_grid(k)) add_row(k, F[s + l]);
          }
          std::vector<Off> pattern{{0, 0, 0}};
          for (const auto& e : lower) pattern.push_back(e.first);
          for (const auto& e : upper) pattern.push_back(e.first);
          for (const Off& o : pattern) {
            const Off q{ix + o[0], iy + o[1], iz + o[2]};
            if (!in_grid(q)) continue;
            EXPECT_NEAR(row[q], operator_entry(p, q), 1.0E-5) << ix << iy << iz << " to " << o[0] << o[1] << o[2];
          }
        }
  }
}

// No sweep leaves OUT and zeroes WORK; one gives D^-1 IN; two give D^-1 (IN + N D^-1 IN), the
// couplings reaching across the link between the blocks.
TEST_F(CrSolver, JacobiSweeps) {
  two_blocks(1);
  const auto inside = [](int32_t ix, int32_t, int32_t) { return ix != 3; };
  const auto linked = [](int32_t ix, int32_t, int32_t, int32_t f) { return (ix == 2 && f == 3) || (ix == 4 && f == 4); };
  poisson(inside, linked);
  UNDIAG(DIAG);
  const int32_t in = words(n_), out = words(n_);
  for (int32_t l = 1; l <= n_; ++l) F[in + l] = 1.0f + 0.1f * l, F[out + l] = -7.0f, F[JWORK + l] = 3.0f;
  JACBUN(0, in, out, JWORK);
  for (int32_t l = 1; l <= n_; ++l) {
    EXPECT_EQ(F[out + l], -7.0f);
    EXPECT_EQ(F[JWORK + l], 0.0f);
  }
  JACBUN(1, in, out, JWORK);
  const int32_t c = cell_index(2, 2, 1), far = cell_index(4, 2, 1);
  EXPECT_FLOAT_EQ(F[out + c], F[in + c] / F[DIAG + c]);
  JACBUN(2, in, out, JWORK);
  auto once = [&](int32_t l) { return F[in + l] / F[DIAG + l]; };
  // Cell (2, 2): neighbours (1, 2), (2, 1), (2, 3) and across the link (4, 2).
  const float expect = (F[in + c] + once(cell_index(1, 2, 1)) + once(cell_index(2, 1, 1)) + once(cell_index(2, 3, 1)) + once(far)) /
                       F[DIAG + c];
  EXPECT_FLOAT_EQ(F[out + c], expect);
}

// LITER 0: no iteration, x only at the fixed-value cells (AP within 11 % of FIXVAL), ITER 0; all
// sources zero: DEN2 = 0 ends the first iteration; a fixed cell has no residual.
TEST_F(CrSolver, FixedValuesNoIterationAndZeroDenominator) {
  whole_grid_problem(4, 3, 1);
  a(K3AP, 2, 2, 1) = 1.10f * FIXVAL;
  a(K3SU, 2, 2, 1) = 2.2f * FIXVAL;
  a(K3AP, 3, 2, 1) = 1.12f * FIXVAL;  // outside the 11 %: an ordinary cell
  LITER[kVar] = 0;
  CRJLUN(x_, r_);
  EXPECT_EQ(ITER, 0);
  EXPECT_FLOAT_EQ(x(2, 2), 2.0f);
  EXPECT_EQ(x(3, 2), 0.0f);
  EXPECT_EQ(x(1, 1), 0.0f);
  EXPECT_EQ(F[r_ + cell_index(2, 2, 1)], 0.0f);
  // No source: the first direction gives DEN2 = 0 and the iteration stops with x = 0.
  whole_grid_problem(4, 3, 1);
  for (int32_t l = 1; l <= n_; ++l) F[K3SU + l] = 0.0f;
  F[x_ + 5] = 9.0f;
  CRJLUN(x_, r_);
  EXPECT_EQ(ITER, 1);
  for (int32_t l = 1; l <= n_; ++l) EXPECT_EQ(F[x_ + l], 0.0f);
}

// The stops: a residual at most RESREF at once; the pressure at a tenfold, any other variable at a
// hundredfold reduction of its normalised residual; the printed lines show each iteration's ratio.
TEST_F(CrSolver, StoppingRulesAndSpotLines) {
  screen_on_print_unit();
  struct Stop {
    int32_t variable;
    float reduction;
  };
  const Stop stops[2] = {{1, 0.1f}, {kVar, 0.01f}};
  int32_t iterations[2];
  for (int32_t k = 0; k < 2; ++k) {
    whole_grid_problem(12, 10, 1);
    INDVAR = stops[k].variable;
    NAME[1] = "P1";
    LITER[INDVAR] = -20;  // the table printed, a line every iteration
    RESREF[INDVAR] = 1.0E-20f;
    CRJLUN(x_, r_);
    iterations[k] = ITER;
  }
  // A reference that the first residual meets: one iteration.
  whole_grid_problem(12, 10, 1);
  RESREF[kVar] = 1.0E10f;
  CRJLUN(x_, r_);
  EXPECT_EQ(ITER, 1);
  // The two tables, each after its title: one spot-value line per iteration.
  std::vector<std::vector<float>> ratios;
  for (const std::string& line : printed()) {
    if (line == " Print-Out From Unstructured LU-CR solver") ratios.emplace_back();
    const size_t k = line.find("Res/ResRef=");
    if (k == std::string::npos) continue;
    EXPECT_EQ(line.substr(0, 11), " Spot Val= ");
    ASSERT_FALSE(ratios.empty());
    ratios.back().push_back(std::stof(line.substr(k + 11)));
  }
  ASSERT_EQ(ratios.size(), 2u);
  for (int32_t k = 0; k < 2; ++k) {
    SCOPED_TRACE(stops[k].variable);
    const std::vector<float>& r = ratios[k];
    ASSERT_EQ(static_cast<int32_t>(r.size()), iterations[k]);
    ASSERT_GE(r.size(), 2u);
    EXPECT_LT(r.back(), stops[k].reduction * r.front());
    for (size_t j = 1; j + 1 < r.size(); ++j) EXPECT_GE(r[j], stops[k].reduction * r.front());
  }
}

// The spot value printed after an iteration is the solution's at the monitoring cell.
TEST_F(CrSolver, SpotValueIsTheSolutionAtTheMonitoringCell) {
  screen_on_print_unit();
  const ScopedWord<int32_t> ix(IXMON, 3), iy(IYMON, 4), iz(IZMON, 1);
  whole_grid_problem(12, 10, 1);
  LITER[kVar] = -1;  // one iteration, its line printed
  CRJLUN(x_, r_);
  std::string spot;
  for (const std::string& line : printed()) {
    if (line.rfind(" Spot Val=", 0) == 0) spot = line.substr(10, 10);
  }
  char expected[24];
  std::snprintf(expected, sizeof expected, "%10.3E", x(3, 4));
  EXPECT_EQ(spot, expected);
}

// With UWATCH the heading, one plot line per twentieth of LITMAX and the closing line; the Ja-CR
// title; the residual ratio raised to 1.1 in the first sweep.
TEST_F(CrSolver, WatchTableAndFirstSweepRatio) {
  screen_on_print_unit();
  whole_grid_problem(6, 5, 1);
  mb_lsg[50] = true;
  UWATCH = true;
  LITER[kVar] = -40;
  ISWEEP = 1;
  RESREF[kVar] = 1.0E6f;  // the sources are far below it
  CRJLUN(x_, r_);
  const std::vector<std::string> lines = printed();
  auto has = [&](const std::string& text) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
  };
  EXPECT_TRUE(has("Print-Out From Unstructured Ja-CR solver"));
  EXPECT_TRUE(has("LOG10s of Normalised Residuals -------->"));
  EXPECT_TRUE(has(" Solver operation ended. ITER =    1"));
  EXPECT_FLOAT_EQ(ratio(), 1.1f);
}

// A variable whose fourth name character is "%" leaves SU in the variable of its first three
// characters and "R", x in that with "C", in the last-but-one sweep.
TEST_F(CrSolver, ResidualAndCorrectionFields) {
  whole_grid_problem(4, 3, 2);
  const int32_t su = K3SU, xs = x_, rs = r_;
  lay_out({{kVar, "PHI%", field()}, {10, "PHIR", field()}, {11, "PHIC", field()}});
  ISWEEP = LSWEEP - 1;
  CRJLUN(xs, rs);
  for (int32_t iz = 1; iz <= 2; ++iz)
    for (int32_t ix = 1; ix <= 4; ++ix)
      for (int32_t iy = 1; iy <= 3; ++iy) {
        const int32_t l = cell_index(ix, iy, iz);
        EXPECT_EQ(F[at(L0WF(10), ix, iy, iz)], F[su + l]);
        EXPECT_EQ(F[at(L0WF(11), ix, iy, iz)], F[xs + l]);
      }
}

// An x-cyclic slab: the first and last columns are neighbours in the residual and the Jacobi
// sweeps (the LU factorises the columns apart); the periodic problem is solved with both.
TEST_F(CrSolver, CyclicRing) {
  for (const bool jacobi : {false, true}) {
    SCOPED_TRACE(jacobi ? "Ja-CR" : "LU-CR");
    equations(6, 3, 1);
    KZXCY = words(2);
    F[KZXCY + 1] = 1.0f;
    const auto all = [](int32_t, int32_t, int32_t) { return true; };
    const auto seam = [](int32_t ix, int32_t, int32_t, int32_t f) { return (ix == 6 && f == 3) || (ix == 1 && f == 4); };
    const auto far = [&](int32_t ix, int32_t iy, int32_t iz, int32_t f) {
      if (seam(ix, iy, iz, f)) return std::array<int32_t, 3>{ix == 6 ? 1 : 6, iy, iz};
      return structured(ix, iy, iz, f);
    };
    const auto ring = [](int32_t ix, int32_t iy, int32_t) { return std::sin(ix * M_PI / 3.0) + 0.5 * iy; };
    poisson(all, seam);
    source_of(all, ring, far);
    mb_lsg[50] = jacobi;
    CRJLUN(x_, r_);
    EXPECT_LT(error(all, ring), 2.0E-5);
  }
}

// A correction that is no longer a number stops the run with the variable and the cell: a source
// that is not a number, a zero diagonal under the Jacobi sweeps, and sources so large that their
// sum overflows (the cell of the largest named).
TEST_F(CrSolver, NotFiniteStops) {
  whole_grid_problem(4, 3, 1);
  a(K3SU, 3, 2, 1) = std::nanf("");
  EXPECT_THROW(CRJLUN(x_, r_), ProgramStop);
  whole_grid_problem(4, 3, 1);
  for (int32_t k3 : {K3AP, K3AN, K3AS, K3AE, K3AW}) a(k3, 2, 2, 1) = 0.0f;
  mb_lsg[50] = true;
  EXPECT_THROW(CRJLUN(x_, r_), ProgramStop);
  whole_grid_problem(4, 3, 1);
  a(K3SU, 1, 3, 1) = 2.0e38f;
  a(K3SU, 4, 1, 1) = 3.0e38f;
  EXPECT_THROW(CRJLUN(x_, r_), ProgramStop);
  int32_t named = 0;
  std::vector<std::string> cells;
  for (const std::string& line : printed()) {
    named += line.find("variable PHI") != std::string::npos;
    if (line.find("cell IX=") != std::string::npos) cells.push_back(line);
  }
  EXPECT_EQ(named, 3);
  ASSERT_EQ(cells.size(), 3u);
  EXPECT_NE(cells[0].find("cell IX=3 IY=2 IZ=1"), std::string::npos) << cells[0];
  EXPECT_NE(cells[2].find("cell IX=4 IY=1 IZ=1"), std::string::npos) << cells[2];
}

// The substitutions, which advance several rows of a plane together, give every cell the bits of
// the plain walk cell by cell (box by box, the first direction outer, each neighbour outside the
// box left out), on rows longer and more numerous than the rows taken together: each plane of a
// 2-D grid, a 3-D grid, and a 3-D grid cut into two linked blocks. A cell's terms are taken in
// the substitutions' order: those of the neighbouring plane (3-D), then those of the row before,
// the cell's own row's previous cell last.
TEST_F(CrSolver, SubstitutionsGiveThePlainWalksBits) {
  for (const Case c : {Case{40, 37, 1}, Case{37, 1, 40}, Case{1, 40, 37}, Case{21, 19, 9}, Case{3, 11, 4}, Case{20, 18, 6}}) {
    const bool blocks = c.nx == 20;
    SCOPED_TRACE(std::to_string(c.nx) + "x" + std::to_string(c.ny) + "x" + std::to_string(c.nz) +
                 (blocks ? " two blocks" : ""));
    if (blocks) {
      side_by_side(c.nx, c.ny, c.nz, 9);
      equations(c.nx, c.ny, c.nz, true);
    } else {
      equations(c.nx, c.ny, c.nz);
    }
    const auto all = [](int32_t, int32_t, int32_t) { return true; };
    poisson(all);
    // Unequal coefficients and an input of either sign, so that any value read out of turn shows.
    for (int32_t l = 1; l <= n_; ++l) {
      for (int32_t k3 : {K3AN, K3AS, K3AE, K3AW, K3AH, K3AL}) {
        if (F[k3 + l] != 0.0f) F[k3 + l] = 0.5f + 0.1f * static_cast<float>((l * 7 + k3) % 9);
      }
      F[K3SU + l] = 0.3f * static_cast<float>((l * 13) % 17) - 2.0f;
    }
    UNDIAG(DIAG);
    const bool two_d = NDIMS == 2;
    if (two_d) {
      UNLU2D(false);
    } else {
      UNLU3D(false);
    }
    auto w = [](int32_t k) { return &F[LUFAC[k]]; };
    const float* b = &F[K3SU];
    std::vector<float> t(static_cast<size_t>(n_) + 1, 0.0f), out(t.size(), 0.0f);
    if (two_d) {
      // One box over the grid: the first direction has stride 1, the second stride m.
      const int32_t n1 = NZ == 1 ? NY : NY == 1 ? NX : NY, n2 = NZ == 1 ? NX : NZ, m = n1;
      auto at = [&](int32_t i, int32_t j) { return i + (j - 1) * m; };
      for (int32_t i = 1; i <= n1; ++i)
        for (int32_t j = 1; j <= n2; ++j) {
          const int32_t l = at(i, j);
          float v = b[l];
          if (i > 1) {
            v -= w(1)[l] * t[l - 1];
            if (j < n2) v -= w(2)[l] * t[l - 1 + m];
          }
          if (j > 1) v -= w(3)[l] * t[l - m];
          const float reciprocal = 1.0f / (w(4)[l] + TINY);
          t[l] = v * reciprocal;
        }
      for (int32_t i = n1; i >= 1; --i)
        for (int32_t j = n2; j >= 1; --j) {
          const int32_t l = at(i, j);
          float v = t[l];
          if (i < n1) {
            v -= w(7)[l] * out[l + 1];
            if (j > 1) v -= w(6)[l] * out[l + 1 - m];
          }
          if (j < n2) v -= w(5)[l] * out[l + m];
          out[l] = v;
        }
      UNFW2D(K3SU);
      UNBK2D(x_);
    } else {
      const int32_t sx = NY, sz = NXNYST;
      for (int32_t d = 1; d <= NUMDOM; ++d) {
        const int32_t* box = DOMBOX_MB[d];
        for (int32_t iz = box[5]; iz <= box[6]; ++iz)
          for (int32_t iy = box[3]; iy <= box[4]; ++iy)
            for (int32_t ix = box[1]; ix <= box[2]; ++ix) {
              const int32_t l = cell_index(ix, iy, iz);
              const bool ww = ix > box[1], s = iy > box[3], e = ix < box[2], n = iy < box[4], lo = iz > box[5];
              float v = b[l];
              if (lo) v -= w(4)[l] * t[l - sz];
              if (lo && e) v -= w(5)[l] * t[l + sx - sz];
              if (lo && n) v -= w(6)[l] * t[l + 1 - sz];
              if (s) v -= w(2)[l] * t[l - 1];
              if (s && e) v -= w(3)[l] * t[l - 1 + sx];
              if (ww) v -= w(1)[l] * t[l - sx];
              const float reciprocal = 1.0f / (w(7)[l] + TINY);
              t[l] = v * reciprocal;
            }
        for (int32_t iz = box[6]; iz >= box[5]; --iz)
          for (int32_t iy = box[4]; iy >= box[3]; --iy)
            for (int32_t ix = box[2]; ix >= box[1]; --ix) {
              const int32_t l = cell_index(ix, iy, iz);
              const bool ww = ix > box[1], s = iy > box[3], e = ix < box[2], n = iy < box[4], hi = iz < box[6];
              float v = t[l];
              if (hi) v -= w(11)[l] * out[l + sz];
              if (hi && ww) v -= w(12)[l] * out[l - sx + sz];
              if (hi && s) v -= w(13)[l] * out[l - 1 + sz];
              if (n) v -= w(9)[l] * out[l + 1];
              if (n && ww) v -= w(10)[l] * out[l + 1 - sx];
              if (e) v -= w(8)[l] * out[l + sx];
              out[l] = v;
            }
      }
      UNFW3D(K3SU);
      UNBK3D(x_);
    }
    const int32_t substitution = LUFAC[two_d ? 8 : 14];
    int32_t differ = 0;
    for (int32_t l = 1; l <= n_; ++l) {
      differ += std::bit_cast<uint32_t>(F[substitution + l]) != std::bit_cast<uint32_t>(t[l]);
      differ += std::bit_cast<uint32_t>(F[x_ + l]) != std::bit_cast<uint32_t>(out[l]);
    }
    EXPECT_EQ(differ, 0);
  }
}

// The cell sweep tests a cell's link status on its stored code word as CSTATS does on the rounded
// code, at the ends of each rounding interval too.
TEST_F(CrSolver, CodeWordStatusAgreesWithCstats) {
  equations(4, 4, 1);
  const float codes[] = {0.49f, 0.5f, 1.0f, 1.4999f, 1.5f, 2.0f, 3.0f, 100.49f, 100.5f, 101.0f, 101.4999f, 101.5f, 202.0f};
  KCTYP = words(16);
  for (int32_t k = 0; k < static_cast<int32_t>(std::size(codes)); ++k) {
    F[KCTYP + k + 1] = codes[k];
    EXPECT_EQ(status_code(codes[k]), CSTATS(k + 1)) << codes[k];
  }
}

// Solution, residual and work stores that share words stop the run before the iteration writes
// them a row at a time.
TEST_F(CrSolver, SharedStoresStop) {
  whole_grid_problem(4, 3, 1);
  EXPECT_THROW(CRJLUN(x_, x_ + 5), ProgramStop);
  int32_t named = 0;
  for (const std::string& line : printed()) named += line.find("and work stores share words.") != std::string::npos;
  EXPECT_EQ(named, 1);
}

}  // namespace
}  // namespace braxo

// The fine-grid solution of one variable: a conduction field over a main grid with one embedded
// ratio-2 grid, solved by SOLVFG sweep after sweep from the residuals an assembly would hand it,
// ends at the exact linear field in both grids and across the interface; the pieces of the
// parent completion, the cleared sources and the relaxed correction.
#include "finegrid/fine_grid_solution.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "control/not_built.hpp"
#include "finegrid/cut_cell_register.hpp"
#include "finegrid/embedded_case.hpp"
#include "finegrid/interface_values.hpp"
#include "rundata/run_state.hpp"

namespace braxo {
namespace {

using testing_support::EmbeddedCase;

constexpr int32_t kH1 = 14;

class FineGridSolution : public EmbeddedCase {
 protected:
  void SetUp() override {
    EmbeddedCase::SetUp();
    not_built_record_only = true;
    not_built_calls.clear();
    INDVAR = kH1;
    ONEPHS = true;
    LITER[kH1] = 100;
    RESREF[kH1] = 1.0e-7f;
    DTFALS[kH1] = -1.0f;  // the whole correction
  }
  void TearDown() override {
    not_built_record_only = false;
    not_built_calls.clear();
    for (int32_t& l : L0VRTC) l = 0;
    EmbeddedCase::TearDown();
  }

  // A 6 x 6 main grid of unit cells with a ratio-2 grid over parent cells 3..4 x 3..4.
  static void grids() {
    main_grid(std::vector<float>(6, 1.0f), std::vector<float>(6, 1.0f), {1.0f}, 2);
    embed(2, 1, 3, 4, 3, 4, 1, 1, 2, 2, 1);
    finish({{kH1, "H1  ", 0, true}});
  }
  static float exact(int32_t n, int32_t ix, int32_t iy) {
    return 3.0f * cell_centre(n, 3, ix) - 2.0f * cell_centre(n, 1, iy) + 1.0f;
  }
  // Conduction coefficients of unit conductivity in every cell of domain n (face area over
  // centre distance, both cells inside the domain); the main grid's boundary cells are held at
  // the exact field. Then the residual of the present field: SU = sum A (phi_nb - phi) + held.
  static void assemble(int32_t n) {
    const int32_t nx = NXDOM[n], ny = NYDOM[n];
    for (int32_t ix = 1; ix <= nx; ++ix)
      for (int32_t iy = 1; iy <= ny; ++iy) {
        const int32_t c = cell(n, ix, iy, 1);
        const float wx = cell_width(n, 3, ix), wy = cell_width(n, 1, iy);
        for (int32_t f = 1; f <= 4; ++f) solver(n, -f, c) = 0.0f;
        if (ix < nx) solver(n, -3, c) = wy / (cell_centre(n, 3, ix + 1) - cell_centre(n, 3, ix));
        if (ix > 1) solver(n, -4, c) = wy / (cell_centre(n, 3, ix) - cell_centre(n, 3, ix - 1));
        if (iy < ny) solver(n, -1, c) = wx / (cell_centre(n, 1, iy + 1) - cell_centre(n, 1, iy));
        if (iy > 1) solver(n, -2, c) = wx / (cell_centre(n, 1, iy) - cell_centre(n, 1, iy - 1));
        const bool held = n == 1 && (ix == 1 || iy == 1 || ix == nx || iy == ny);
        const float phi = value(n, kH1, ix, iy);
        float su = 0.0f;
        if (ix < nx) su += solver(n, -3, c) * (value(n, kH1, ix + 1, iy) - phi);
        if (ix > 1) su += solver(n, -4, c) * (value(n, kH1, ix - 1, iy) - phi);
        if (iy < ny) su += solver(n, -1, c) * (value(n, kH1, ix, iy + 1) - phi);
        if (iy > 1) su += solver(n, -2, c) * (value(n, kH1, ix, iy - 1) - phi);
        solver(n, 3, c) = held ? FIXVAL : 0.0f;
        solver(n, 2, c) = held ? FIXVAL * (exact(n, ix, iy) - phi) : su;
      }
  }
};

TEST_F(FineGridSolution, LinearConductionIsExactInBothGridsAndAcrossTheInterface) {
  grids();
  for (int32_t sweep = 1; sweep <= 30; ++sweep) {
    assemble(1);
    assemble(2);
    SOLVFG();
  }
  // The parent averages are not built yet: the solution asks for them, and nothing else.
  for (const std::string& c : not_built_calls) EXPECT_EQ(c, "SFNCRS");
  float worst = 0.0f;
  for (int32_t ix = 1; ix <= 6; ++ix)
    for (int32_t iy = 1; iy <= 6; ++iy) {
      if (ix >= 3 && ix <= 4 && iy >= 3 && iy <= 4) continue;  // covered by the fine grid
      worst = std::max(worst, std::fabs(value(1, kH1, ix, iy) - exact(1, ix, iy)));
    }
  // Every fine cell, the first ghost layer included (the interface values).
  for (int32_t ix = 2; ix <= 7; ++ix)
    for (int32_t iy = 2; iy <= 7; ++iy) {
      if ((ix == 2 || ix == 7) && (iy == 2 || iy == 7)) continue;  // corners: no link
      worst = std::max(worst, std::fabs(value(2, kH1, ix, iy) - exact(2, ix, iy)));
    }
  EXPECT_LT(worst, 2e-5f);
  // The residual the assembly takes: that of the start of the last solution, converged.
  EXPECT_LT(FGVRCF(kH1), 1.0f);
  // X and SU are cleared after the solution.
  for (int32_t n = 1; n <= 2; ++n)
    for (int32_t c = 1; c <= NCELLD[n]; ++c) {
      ASSERT_EQ(solver(n, 1, c), 0.0f);
      ASSERT_EQ(solver(n, 2, c), 0.0f);
    }
}

// The parent completion: the link towards the covered cell comes out of the parent's SU and the
// fine links go in, A_O2 of each ghost times the fine difference; a face of ratio 1 is left.
TEST_F(FineGridSolution, ParentCellsTradeTheirCoveredLinkForTheFineOnes) {
  grids();
  assemble(1);
  assemble(2);
  for (int32_t ix = 1; ix <= 6; ++ix)
    for (int32_t iy = 1; iy <= 6; ++iy) value(1, kH1, ix, iy) = static_cast<float>(ix * ix + iy);
  for (int32_t ix = 1; ix <= 8; ++ix)
    for (int32_t iy = 1; iy <= 8; ++iy) value(2, kH1, ix, iy) = static_cast<float>(ix - 2 * iy);
  const int32_t west = cell(1, 2, 3, 1);  // parent west of the box, row 3
  solver(1, 2, west) = 0.5f;
  FGSCA(kH1);
  // Out: A_E (phi(3,3) - phi(2,3)) = 1 * (12 - 7); in: the ghosts of fine rows 3, 4 (x 2) to
  // their patch cells (x 3): A_W of the ghost = 0.5 / 0.5, times (phi(2,y) - phi(3,y)) = -1.
  EXPECT_FLOAT_EQ(solver(1, 2, west), 0.5f - 5.0f - 2.0f * (1.0f * -1.0f));
}

// Sources are cleared under the box (for a velocity one parent cell further on its low side)
// and, for a velocity, at cut cells whose face in its direction is closed.
TEST_F(FineGridSolution, SourcesClearedUnderTheBoxAndAtClosedFaces) {
  grids();
  for (const int32_t ivar : {kH1, 4, 8}) {
    SCOPED_TRACE(ivar);
    for (int32_t n = 1; n <= 2; ++n)
      for (int32_t c = 1; c <= NCELLD[n]; ++c) solver(n, 2, c) = 1.0f;
    L0VRTC[2] = zeroed(NCELLD[2]);
    set_word_int(int64_t{L0VRTC[2]} + cell(2, 4, 4, 1), 1 << (12 + 3));  // east face closed
    FGZRSF(ivar);
    for (int32_t ix = 1; ix <= 6; ++ix)
      for (int32_t iy = 1; iy <= 6; ++iy) {
        const bool box = ix >= (ivar == 4 ? 2 : 3) && ix <= 4 && iy >= 3 && iy <= 4;
        EXPECT_EQ(solver(1, 2, cell(1, ix, iy, 1)), box ? 0.0f : 1.0f) << ix << " " << iy;
      }
    EXPECT_EQ(solver(2, 2, cell(2, 4, 4, 1)), ivar == 4 ? 0.0f : 1.0f);
  }
}

// The relaxed correction: DTFALS -0.7 adds 0.7 of it, a positive DTFALS all of it, 0 none.
TEST_F(FineGridSolution, RelaxedCorrection) {
  grids();
  for (const float dtfals : {-0.7f, 2.0f, 0.0f}) {
    DTFALS[kH1] = dtfals;
    for (int32_t n = 1; n <= 2; ++n) {
      for (int32_t c = 1; c <= NCELLD[n]; ++c) solver(n, 1, c) = 1.0f;
      for (int32_t ix = 1; ix <= NXDOM[n]; ++ix)
        for (int32_t iy = 1; iy <= NYDOM[n]; ++iy) value(n, kH1, ix, iy) = 5.0f;
    }
    FGADPH();
    const float expected = 5.0f + (dtfals <= 0.0f ? -dtfals : 1.0f);
    EXPECT_FLOAT_EQ(value(1, kH1, 1, 1), expected);
    EXPECT_FLOAT_EQ(value(2, kH1, 3, 3), expected);
    EXPECT_EQ(value(2, kH1, 2, 3), 5.0f);  // interface cells are not active
  }
}

// For the pressure correction the parent trades the mass flux through its face towards the box
// for the fluxes through the fine faces of its link: west of the box, the parent's own east
// flux (stored with it) comes out, the fluxes of the ghost cells' east faces go in.
TEST_F(FineGridSolution, PressureParentsTradeMassFluxes) {
  main_grid(std::vector<float>(6, 1.0f), std::vector<float>(6, 1.0f), {1.0f}, 2);
  embed(2, 1, 3, 4, 3, 4, 1, 1, 2, 2, 1);
  finish({{1, "P1  ", 0, true}});
  INDVAR = 1;
  for (int32_t n = 1; n <= 2; ++n) {
    const int32_t l = zeroed(NCELLD[n]);
    for (int32_t f = 1; f <= NFACES; ++f) L0IFS[n][f] = l;
  }
  const int32_t west = cell(1, 2, 3, 1);
  F[L0IFS[1][3] + west] = 5.0f;
  F[L0IFS[2][3] + cell(2, 2, 3, 1)] = 1.5f;
  F[L0IFS[2][3] + cell(2, 2, 4, 1)] = 2.0f;
  solver(1, 2, west) = 0.25f;
  FGSCA(1);
  EXPECT_FLOAT_EQ(solver(1, 2, west), 0.25f + 5.0f - 1.5f - 2.0f);
}

}  // namespace
}  // namespace braxo

// Interface values of embedded grids: the interpolation weights, exact ghosts of a linear field
// (also beside a solid parent cell in a later slab, where slab and whole-field numbers differ),
// scalar ghosts bounded by their parent values, the two layers of the step-wise copy and the
// injection of solver arrays.
#include "finegrid/interface_values.hpp"

#include <gtest/gtest.h>

#include "finegrid/embedded_case.hpp"
#include "finegrid/cell_geometry.hpp"
#include "rundata/run_state.hpp"

namespace braxo {
namespace {

using testing_support::EmbeddedCase;

constexpr int32_t kH1 = 14, kU1 = 3, kPrps = 19;

class InterfaceValues : public EmbeddedCase {
 protected:
  // A 6 x 6 main grid with a ratio-2 grid over parent cells 3..4 x 3..4: fine cells 1..8 each
  // way, 3..6 inside the box.
  void two_dimensional() {
    main_grid(std::vector<float>(6, 1.0f), std::vector<float>(6, 1.0f), {1.0f}, 2);
    embed(2, 1, 3, 4, 3, 4, 1, 1, 2, 2, 1);
    finish({{kU1, "U1  ", 0, true}, {kH1, "H1  ", 0, true}, {kPrps, "PRPS", 0, false}});
  }
  // Every cell of domain n: value of variable ivar := fn(ix, iy, iz).
  template <class Fn>
  static void set_field(int32_t n, int32_t ivar, Fn fn) {
    for (int32_t iz = 1; iz <= NZDOM[n]; ++iz)
      for (int32_t ix = 1; ix <= NXDOM[n]; ++ix)
        for (int32_t iy = 1; iy <= NYDOM[n]; ++iy) value(n, ivar, ix, iy, iz) = fn(ix, iy, iz);
  }
};

TEST_F(InterfaceValues, ScalarGhostsTakeTwoThirdsOfTheWayToTheParent) {
  two_dimensional();
  set_field(1, kH1, [](int, int, int) { return 1.0f; });
  set_field(2, kH1, [](int, int, int) { return 0.0f; });
  FGFLVR(kH1);
  for (int32_t i = 3; i <= 6; ++i) {
    EXPECT_FLOAT_EQ(value(2, kH1, 2, i), 2.0f / 3.0f) << i;  // west ghosts
    EXPECT_FLOAT_EQ(value(2, kH1, 7, i), 2.0f / 3.0f) << i;  // east
    EXPECT_FLOAT_EQ(value(2, kH1, i, 2), 2.0f / 3.0f) << i;  // south
    EXPECT_FLOAT_EQ(value(2, kH1, i, 7), 2.0f / 3.0f) << i;  // north
    EXPECT_EQ(value(2, kH1, 1, i), 0.0f);                    // one layer only
  }
}

TEST_F(InterfaceValues, NormalVelocityGhostsTakeHalfTheWay) {
  two_dimensional();
  set_field(1, kU1, [](int, int, int) { return 1.0f; });
  set_field(2, kU1, [](int, int, int) { return 0.0f; });
  FGFLVR(kU1);
  for (int32_t i = 3; i <= 6; ++i) {
    // Normal to the x faces the ghost velocity lies halfway between the parent face one cell
    // back and the interface: on the west the ghost is fine face 1 (cell 1), on the east 7.
    EXPECT_FLOAT_EQ(value(2, kU1, 1, i), 0.5f) << i;
    EXPECT_FLOAT_EQ(value(2, kU1, 7, i), 0.5f) << i;
    // Along the y faces it is interpolated as a scalar, from fine face x 2 on.
    EXPECT_FLOAT_EQ(value(2, kU1, i, 2), 2.0f / 3.0f) << i;
    EXPECT_FLOAT_EQ(value(2, kU1, i, 7), 2.0f / 3.0f) << i;
  }
  EXPECT_FLOAT_EQ(value(2, kU1, 2, 7), 2.0f / 3.0f);
  EXPECT_FLOAT_EQ(value(2, kU1, 2, 2), 2.0f / 3.0f);
}

// A linear field in both grids of a 4 x 4 x 2 main grid (ratio 2 in x and y over 2..3 x 2..3,
// all of z): every ghost takes the field's value at its centre. Parent cell (1, 1, 2) is solid
// and holds a wild value: the derivative beside it must be one-sided, which only a test of the
// solid bit by whole-field number finds (the slab offset lies 5 words further on).
TEST_F(InterfaceValues, LinearFieldGivesExactGhosts) {
  main_grid(std::vector<float>(4, 1.0f), std::vector<float>(4, 0.5f), {1.0f, 1.0f}, 2);
  embed(2, 1, 2, 3, 2, 3, 1, 2, 2, 2, 1);
  finish({{kH1, "H1  ", 0, true}});
  set_bit(1, cell(1, 1, 1, 2), 13);
  auto exact = [](int32_t n) {
    return [n](int32_t ix, int32_t iy, int32_t iz) {
      return 2.0f * cell_centre(n, 3, ix) - 3.0f * cell_centre(n, 1, iy) +
             0.5f * cell_centre(n, 5, iz) + 1.0f;
    };
  };
  set_field(1, kH1, exact(1));
  value(1, kH1, 1, 1, 2) = 1.0e6f;
  set_field(2, kH1, [](int, int, int) { return -50.0f; });
  for (int32_t iz = 1; iz <= 2; ++iz)
    for (int32_t ix = 3; ix <= 6; ++ix)
      for (int32_t iy = 3; iy <= 6; ++iy) value(2, kH1, ix, iy, iz) = exact(2)(ix, iy, iz);
  FGFLVR(kH1);
  for (int32_t iz = 1; iz <= 2; ++iz)
    for (int32_t i = 3; i <= 6; ++i) {
      SCOPED_TRACE(testing::Message() << "iz " << iz << " i " << i);
      EXPECT_NEAR(value(2, kH1, 2, i, iz), exact(2)(2, i, iz), 1e-5f);
      EXPECT_NEAR(value(2, kH1, 7, i, iz), exact(2)(7, i, iz), 1e-5f);
      EXPECT_NEAR(value(2, kH1, i, 2, iz), exact(2)(i, 2, iz), 1e-5f);
      EXPECT_NEAR(value(2, kH1, i, 7, iz), exact(2)(i, 7, iz), 1e-5f);
    }
}

// A steep parent field along the west face, 0, 1, 10, 10 in rows 2..5, with the fine cells at 0:
// moved to the ghosts' positions with its central gradient (5 in row 3, 4.5 in row 4) the
// parent value would be -0.25 and 2.25, 8.875 and 11.125; it keeps within the values of the
// parent and its neighbours, 0..10, so a positive quantity (k, e) stays positive in the ghosts.
TEST_F(InterfaceValues, ScalarGhostsKeepWithinTheirParentValues) {
  two_dimensional();
  const float column[7] = {0.0f, 0.0f, 0.0f, 1.0f, 10.0f, 10.0f, 10.0f};  // by parent row
  set_field(1, kH1, [&](int, int iy, int) { return column[iy]; });
  set_field(2, kH1, [](int, int, int) { return 0.0f; });
  FGFLVR(kH1);
  const float moved[4] = {0.0f, 2.25f, 8.875f, 10.0f};  // fine rows 3..6
  for (int32_t i = 3; i <= 6; ++i)
    EXPECT_FLOAT_EQ(value(2, kH1, 2, i), 2.0f / 3.0f * moved[i - 3]) << "row " << i;
}

TEST_F(InterfaceValues, StepWiseValuesFillBothLayers) {
  two_dimensional();
  set_field(1, kPrps, [](int ix, int iy, int) { return static_cast<float>(10 * ix + iy); });
  FGFLSL(kPrps);
  for (int32_t i = 3; i <= 6; ++i) {
    const float west = 10.0f * 2 + static_cast<float>((i - 3) / 2 + 3);  // parent (2, 3 or 4)
    EXPECT_EQ(value(2, kPrps, 2, i), west) << i;
    EXPECT_EQ(value(2, kPrps, 1, i), west) << i;
    EXPECT_EQ(value(2, kPrps, 3, i), 0.0f) << i;
  }
}

TEST_F(InterfaceValues, SolverArraysInjectedExceptForVelocities) {
  two_dimensional();
  for (int32_t c = 1; c <= NCELLD[1]; ++c) solver(1, 1, c) = static_cast<float>(c);
  INDVAR = kU1;
  FGFLWH(1);
  for (int32_t c = 1; c <= NCELLD[2]; ++c) ASSERT_EQ(solver(2, 1, c), 0.0f);
  INDVAR = kH1;
  FGFLWH(1);
  // West ghost of fine row 3 (parent row 3): parent cell (2, 3).
  EXPECT_EQ(solver(2, 1, cell(2, 2, 3, 1)), static_cast<float>(cell(1, 2, 3, 1)));
  EXPECT_EQ(solver(2, 1, cell(2, 5, 7, 1)), static_cast<float>(cell(1, 4, 5, 1)));
  EXPECT_EQ(solver(2, 1, cell(2, 1, 3, 1)), 0.0f);  // only the first layer
}

TEST_F(InterfaceValues, CellGeometry) {
  main_grid({1.0f, 2.0f, 4.0f}, {0.5f, 0.25f}, {3.0f}, 1);
  FGPRNB();
  EXPECT_FLOAT_EQ(FGFARE(1, 2, 1, 1, 1), 2.0f * 3.0f);
  EXPECT_FLOAT_EQ(FGFARE(1, 2, 2, 1, 4), 0.25f * 3.0f);
  EXPECT_FLOAT_EQ(FGFARE(1, 3, 1, 1, 6), 4.0f * 0.5f);
  EXPECT_FLOAT_EQ(FGCVOL(1, 3, 2, 1), 4.0f * 0.25f * 3.0f);
  SETCUR_CELL(2, 1, 1);
  EXPECT_FLOAT_EQ(FGCCEN(1, 4), 2.0f);
  EXPECT_FLOAT_EQ(FGCSIZ(1, 3), 2.0f);
  EXPECT_FLOAT_EQ(FGNSIZ(1, 3), 4.0f);
  EXPECT_FLOAT_EQ(FGNCEN(1, 4), 0.5f);
  EXPECT_FLOAT_EQ(FGNCEN(1, 1), 0.625f);
  float xyz[NFACES + 1] = {};
  FGVPOS(1, 0, xyz);
  EXPECT_FLOAT_EQ(xyz[3], 2.0f);
  FGVPOS(1, 3, xyz);
  EXPECT_FLOAT_EQ(xyz[3], 3.0f);
  EXPECT_FLOAT_EQ(xyz[1], 0.25f);
  FGVPOS(1, 2, xyz);
  EXPECT_FLOAT_EQ(xyz[1], 0.0f);
  EXPECT_FLOAT_EQ(xyz[3], 2.0f);
}

// The correction array in whole-field numbering: a linear correction in both grids gives exact
// ghosts, as for a stored scalar.
TEST_F(InterfaceValues, CorrectionGhostsOfALinearCorrection) {
  two_dimensional();
  auto exact = [](int32_t n, int32_t ix, int32_t iy) {
    return 0.5f * cell_centre(n, 3, ix) + 2.0f * cell_centre(n, 1, iy) - 1.0f;
  };
  for (int32_t n = 1; n <= 2; ++n)
    for (int32_t ix = 1; ix <= NXDOM[n]; ++ix)
      for (int32_t iy = 1; iy <= NYDOM[n]; ++iy)
        solver(n, 1, cell(n, ix, iy, 1)) = n == 2 && (ix < 3 || ix > 6 || iy < 3 || iy > 6)
                                               ? 9.0f
                                               : exact(n, ix, iy);
  FGFLXC();
  for (int32_t i = 3; i <= 6; ++i) {
    EXPECT_NEAR(solver(2, 1, cell(2, 2, i, 1)), exact(2, 2, i), 1e-5f) << i;
    EXPECT_NEAR(solver(2, 1, cell(2, 7, i, 1)), exact(2, 7, i), 1e-5f) << i;
    EXPECT_NEAR(solver(2, 1, cell(2, i, 2, 1)), exact(2, i, 2), 1e-5f) << i;
    EXPECT_NEAR(solver(2, 1, cell(2, i, 7, 1)), exact(2, i, 7), 1e-5f) << i;
  }
}

}  // namespace
}  // namespace braxo

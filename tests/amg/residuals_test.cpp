// RESID and AMULT of every arrangement against dense products of the blocks the kinds stand for.
#include <gtest/gtest.h>

#include <vector>

#include "amg/dense_reference.hpp"
#include "amg/residuals.hpp"

namespace braxo {
namespace {

using namespace amg_dense;
using V = std::vector<float>;

void residual_member(const Level& g, const V& a, const V& b, const V& x, V& r, bool unit) {
  switch (g.iar) {
    case 0: RESID0(a.data(), b.data(), x.data(), r.data(), g.ni, g.nj, g.nk, g.npts, g.nv, unit); break;
    case 1: RESID1(a.data(), b.data(), x.data(), r.data(), g.ni, g.nj, g.nk, g.npts, unit); break;
    case 2: RESID2(a.data(), b.data(), x.data(), r.data(), g.ni, g.nj, g.nk, g.npts, unit); break;
    case 3: RESID3(a.data(), b.data(), x.data(), r.data(), g.ni, g.nj, g.nk, g.npts, unit); break;
    case 4: RESID4(a.data(), b.data(), x.data(), r.data(), g.ni, g.nj, g.nk, g.npts, unit); break;
    case 5: RESID5(a.data(), b.data(), x.data(), r.data(), g.ni, g.nj, g.nk, g.npts, unit); break;
  }
}

void product_member(const Level& g, const V& a, const V& x, V& y, bool unit) {
  switch (g.iar) {
    case 0: AMULT0(a.data(), x.data(), y.data(), g.ni, g.nj, g.nk, g.nv, g.npts, unit); break;
    case 1: AMULT1(a.data(), x.data(), y.data(), g.ni, g.nj, g.nk, g.npts, unit); break;
    case 2: AMULT2(a.data(), x.data(), y.data(), g.ni, g.nj, g.nk, g.npts, unit); break;
    case 3: AMULT3(a.data(), x.data(), y.data(), g.ni, g.nj, g.nk, g.npts, unit); break;
    case 4: AMULT4(a.data(), x.data(), y.data(), g.ni, g.nj, g.nk, g.npts, unit); break;
    case 5: AMULT5(a.data(), x.data(), y.data(), g.ni, g.nj, g.nk, g.npts, unit); break;
  }
}

class ResidualOfArrangement : public ::testing::TestWithParam<Level> {};

// Random kinds everywhere, also in the entries that point beyond the grid (they wrap).
TEST_P(ResidualOfArrangement, EqualsDenseProduct) {
  const Level g = GetParam();
  const size_t words = static_cast<size_t>(g.cells()) * g.nv;
  const V a = random_words(static_cast<size_t>(g.ncoef) * g.npts * g.cells(), 11);
  const V x = random_words(words, 12), b = random_words(words, 13);
  for (bool unit : {false, true}) {
    const std::vector<double> ax = multiply(dense_operator(g, a, unit), widen(x));
    V r(words, 7.0f), y(words, 7.0f);
    residual_member(g, a, b, x, r, unit);
    product_member(g, a, x, y, unit);
    for (size_t w = 0; w < words; ++w) {
      EXPECT_NEAR(r[w], b[w] - ax[w], 2e-5) << "IAR " << g.iar << " unit " << unit << " word " << w;
      EXPECT_NEAR(y[w], ax[w], 2e-5) << "IAR " << g.iar << " unit " << unit << " word " << w;
    }
    V r2(words), y2(words);
    residual_of_arrangement(g.iar, a.data(), b.data(), x.data(), r2.data(), g.ni, g.nj, g.nk,
                            g.npts, g.nv, unit);
    product_of_arrangement(g.iar, a.data(), x.data(), y2.data(), g.ni, g.nj, g.nk, g.npts, g.nv,
                           unit);
    EXPECT_EQ(r2, r);
    EXPECT_EQ(y2, y);
    // x = 0: the product is 0 and the residual is b.
    const V zero(words, 0.0f);
    residual_member(g, a, b, zero, r, unit);
    product_member(g, a, zero, y, unit);
    EXPECT_EQ(r, b);
    EXPECT_EQ(y, zero);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Arrangements, ResidualOfArrangement,
    ::testing::Values(Level{3, 1, 1, 3, 0, 1, 1}, Level{3, 1, 1, 3, 0, 2, 4},
                      Level{4, 3, 1, 5, 0, 1, 1}, Level{4, 3, 1, 9, 0, 3, 9},
                      Level{3, 2, 2, 7, 0, 2, 4}, Level{3, 3, 2, 27, 0, 1, 1},
                      Level{4, 3, 1, 5, 1, 5, 7}, Level{3, 1, 4, 5, 1, 5, 7},
                      Level{4, 3, 1, 9, 2, 5, 9}, Level{3, 2, 2, 7, 3, 7, 10},
                      Level{3, 2, 2, 27, 4, 7, 16}, Level{3, 1, 1, 3, 5, 3, 4},
                      Level{1, 4, 1, 3, 5, 3, 4}));

// On a line of 3 cells the west coefficient of cell 1 takes the unknown of cell 3.
TEST(Residual, WestOfTheFirstCellWrapsToTheLast) {
  V a(9, 0.0f);
  a[1] = 2.0f;  // cell 1, entry 2 (west)
  const V x = {0, 0, 5}, b = {1, 1, 1};
  V r(3);
  RESID0(a.data(), b.data(), x.data(), r.data(), 3, 1, 1, 3, 1, false);
  EXPECT_EQ(r, (V{-9, 1, 1}));
}

// IAR 1, unit diagonal, every stored kind 2.0: the centre applied to (1, 1, 1, 1, 1) subtracts
// (2, 2, 1, 1, 5); with every kind 1.0 and no unit diagonal, to (1, 2, 3, 4, 5) it gives
// (7, 7, 1, 2, 8).
TEST(Residual, CentreOfTheTwoDimensionalArrangement) {
  // A 2 x 2 plane with five points; only the centre entries (entry 3) are non-zero.
  V a(7 * 5 * 4, 0.0f);
  auto set_centres = [&](float kind) {
    for (int n = 0; n < 4; ++n)
      for (int w = 0; w < 7; ++w) a[7 * 2 + 7 * 5 * n + w] = kind;
  };
  set_centres(2.0f);
  V x(20, 1.0f), b(20, 0.0f), r(20);
  RESID1(a.data(), b.data(), x.data(), r.data(), 2, 2, 1, 5, true);
  EXPECT_EQ(V(r.begin(), r.begin() + 5), (V{-2, -2, -1, -1, -5}));
  set_centres(1.0f);
  for (int n = 0; n < 4; ++n)
    for (int u = 0; u < 5; ++u) x[5 * n + u] = static_cast<float>(u + 1);
  V y(20);
  AMULT1(a.data(), x.data(), y.data(), 2, 2, 1, 5, false);
  EXPECT_EQ(V(y.begin(), y.begin() + 5), (V{7, 7, 1, 2, 8}));
}

}  // namespace
}  // namespace braxo

// CGOPER: the coarse row as the fine row at the coarse cell with its neighbours interpolated.
#include <gtest/gtest.h>

#include <vector>

#include "amg/coarse_operator.hpp"
#include "amg/grid_levels.hpp"
#include "amg/grid_transfers.hpp"
#include "amg/dense_reference.hpp"

namespace braxo {
namespace {

using namespace amg_dense;

// The line of 5 points with 3-point rows (1 = east, 2 = west, 3 = the point): the middle coarse
// row from fine point 3, and with ITYPE 1 each entry first half its value plus a quarter of the
// same entry at fine points 2 and 4.
TEST(CoarseOperator, RowOfALine) {
  std::vector<float> af(15, 0.0f);
  auto row = [&](int point, float w, float p, float e) {
    af[3 * (point - 1) + 0] = e, af[3 * (point - 1) + 1] = w, af[3 * (point - 1) + 2] = p;
  };
  row(2, -1.0f, 4.0f, -3.0f);
  row(3, -2.0f, 8.0f, -6.0f);
  row(4, -5.0f, 16.0f, -7.0f);
  std::vector<float> ac(9, 99.0f);
  CGOPER(af.data(), ac.data(), 0, 5, 1, 1, 3, 1, 1, 3, 1, 1);
  EXPECT_FLOAT_EQ(ac[3 + 1], -2.0f / 2);
  EXPECT_FLOAT_EQ(ac[3 + 2], 8.0f - 2.0f / 2 - 6.0f / 2);
  EXPECT_FLOAT_EQ(ac[3 + 0], -6.0f / 2);
  CGOPER(af.data(), ac.data(), 1, 5, 1, 1, 3, 1, 1, 3, 1, 1);
  const float w = 0.5f * -2.0f + 0.25f * (-1.0f - 5.0f), p = 0.5f * 8.0f + 0.25f * (4.0f + 16.0f),
              e = 0.5f * -6.0f + 0.25f * (-3.0f - 7.0f);
  EXPECT_FLOAT_EQ(ac[3 + 1], w / 2);
  EXPECT_FLOAT_EQ(ac[3 + 2], p + w / 2 + e / 2);
  EXPECT_FLOAT_EQ(ac[3 + 0], e / 2);
  // A coefficient beyond the grid at point 1 goes half to the point and half beyond.
  std::vector<float> edge(15, 0.0f);
  edge[1] = -4.0f, edge[2] = 3.0f;
  CGOPER(edge.data(), ac.data(), 0, 5, 1, 1, 3, 1, 1, 3, 1, 1);
  EXPECT_FLOAT_EQ(ac[1], -2.0f);
  EXPECT_FLOAT_EQ(ac[2], 1.0f);
}

// Dense restatement: coarse row c = the fine row at c's fine cell (with ITYPE 1 at interior
// coarse cells the axis-averaged row) times the interpolation of MGPROL, for random rows on
// grids with uneven end intervals, with walls (no coefficient points beyond the grid).
struct DenseCase {
  int ni, nj, nk, npts, nv, lev, itype;
};

void PrintTo(const DenseCase& c, std::ostream* os) {
  *os << c.ni << "x" << c.nj << "x" << c.nk << ", " << c.npts << " points, NV " << c.nv
      << ", coarse level " << c.lev + 1 << ", ITYPE " << c.itype;
}

class CoarseOperatorDense : public ::testing::TestWithParam<DenseCase> {};

TEST_P(CoarseOperatorDense, EqualsInjectedRowsTimesInterpolation) {
  const DenseCase c = GetParam();
  const Level fine{c.ni, c.nj, c.nk, c.npts, 0, c.nv, c.nv * c.nv};
  const int nic = NCOARS(2, c.ni), njc = NCOARS(2, c.nj), nkc = NCOARS(2, c.nk);
  const Level coarse{nic, njc, nkc, c.npts, 0, c.nv, fine.ncoef};
  const std::vector<Offset> off = stencil_offsets(c.ni, c.nj, c.nk, c.npts);
  std::vector<float> af = random_words(static_cast<size_t>(fine.ncoef) * c.npts * fine.cells(), 5);
  auto inside = [&](int i, int j, int k) {
    return i >= 0 && i < c.ni && j >= 0 && j < c.nj && k >= 0 && k < c.nk;
  };
  for (int k = 0; k < c.nk; ++k)
    for (int j = 0; j < c.nj; ++j)
      for (int i = 0; i < c.ni; ++i)
        for (int e = 1; e <= c.npts; ++e)
          if (!inside(i + off[e].di, j + off[e].dj, k + off[e].dk))
            for (int w = 0; w < fine.ncoef; ++w)
              af[fine.ncoef * ((e - 1) + c.npts * fine.cell(i, j, k)) + w] = 0.0f;
  std::vector<float> ac(static_cast<size_t>(fine.ncoef) * c.npts * coarse.cells(), 0.0f);
  CGOPER(af.data(), ac.data(), c.itype, c.ni, c.nj, c.nk, nic, njc, nkc, c.npts, fine.ncoef, c.lev);

  // Interpolation: column of coarse unknown u = MGPROL of the unit vector.
  const int nfine = fine.cells() * c.nv, ncoarse = coarse.cells() * c.nv;
  Matrix p(nfine, std::vector<double>(ncoarse, 0.0));
  for (int u = 0; u < ncoarse; ++u) {
    std::vector<float> xc(ncoarse, 0.0f), xf(nfine, 0.0f);
    xc[u] = 1.0f;
    MGPROL(xf.data(), xc.data(), c.ni, c.nj, c.nk, nic, njc, nkc, c.nv, c.lev);
    for (int f = 0; f < nfine; ++f) p[f][u] = xf[f];
  }
  // The fine operator, averaged along the active axes at the fine cells of interior coarse
  // cells when ITYPE is 1.
  std::vector<float> used = af;
  const int dims = (c.ni > 1) + (c.nj > 1) + (c.nk > 1);
  auto interior = [](int ic, int n) { return ic >= std::min(n, 2) && ic <= std::max(n - 1, 1); };
  int offsets[3], ratios[3];
  const int sizes[3] = {c.ni, c.nj, c.nk};
  for (int x = 0; x < 3; ++x) {
    ratios[x] = sizes[x] <= 3 ? 1 : 2;
    offsets[x] = sizes[x] <= 3 ? 0 : (c.lev % 2 ? sizes[x] - 2 * (sizes[x] / 2 + 1) : -1);
  }
  auto fine_of = [&](int x, int ic) {
    return std::min(sizes[x], std::max(1, ratios[x] * ic + offsets[x])) - 1;
  };
  if (c.itype == 1) {
    for (int kc = 1; kc <= nkc; ++kc)
      for (int jc = 1; jc <= njc; ++jc)
        for (int ic = 1; ic <= nic; ++ic) {
          if (!interior(ic, nic) || !interior(jc, njc) || !interior(kc, nkc)) continue;
          const int f[3] = {fine_of(0, ic), fine_of(1, jc), fine_of(2, kc)};
          for (int e = 1; e <= c.npts; ++e)
            for (int w = 0; w < fine.ncoef; ++w) {
              auto word = [&](int i, int j, int k) {
                return af[fine.ncoef * ((e - 1) + c.npts * fine.cell(i, j, k)) + w];
              };
              double s = 0.0;
              for (int x = 0; x < 3; ++x) {
                if (sizes[x] == 1) continue;
                int g[3] = {f[0], f[1], f[2]};
                g[x] = f[x] - 1;
                s += word(g[0], g[1], g[2]);
                g[x] = f[x] + 1;
                s += word(g[0], g[1], g[2]);
              }
              used[fine.ncoef * ((e - 1) + c.npts * fine.cell(f[0], f[1], f[2])) + w] =
                  static_cast<float>(0.5 * word(f[0], f[1], f[2]) + s / (4.0 * dims));
            }
        }
  }
  const Matrix a_used = dense_operator(fine, used, false);
  const Matrix a_coarse = dense_operator(coarse, ac, false);
  for (int kc = 1; kc <= nkc; ++kc)
    for (int jc = 1; jc <= njc; ++jc)
      for (int ic = 1; ic <= nic; ++ic) {
        const int cc = coarse.cell(ic - 1, jc - 1, kc - 1);
        const int fc = fine.cell(fine_of(0, ic), fine_of(1, jc), fine_of(2, kc));
        for (int r = 0; r < c.nv; ++r)
          for (int u = 0; u < ncoarse; ++u) {
            double expected = 0.0;
            for (int f = 0; f < nfine; ++f) expected += a_used[fc * c.nv + r][f] * p[f][u];
            EXPECT_NEAR(a_coarse[cc * c.nv + r][u], expected, 1e-5)
                << "coarse cell " << ic << "," << jc << "," << kc << " row " << r << " col " << u;
          }
      }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, CoarseOperatorDense,
    ::testing::Values(DenseCase{6, 1, 1, 3, 1, 1, 0}, DenseCase{6, 1, 1, 3, 1, 2, 1},
                      DenseCase{7, 6, 1, 5, 1, 1, 0}, DenseCase{7, 6, 1, 5, 1, 2, 1},
                      DenseCase{6, 7, 1, 9, 2, 1, 1}, DenseCase{6, 1, 5, 9, 1, 2, 0},
                      DenseCase{5, 4, 6, 7, 1, 1, 1}, DenseCase{4, 5, 3, 27, 1, 2, 1},
                      DenseCase{5, 3, 4, 27, 2, 1, 0}));

// With a coarse direction of 2 cells there is no interior cell: ITYPE 1 changes nothing.
TEST(CoarseOperator, NoInteriorCellMeansNoAveraging) {
  const std::vector<float> af = random_words(9 * 2 * 6, 3);
  std::vector<float> a0(9 * 2 * 5), a1(9 * 2 * 5);
  CGOPER(af.data(), a0.data(), 0, 2, 6, 1, 2, 4, 1, 9, 1, 1);
  CGOPER(af.data(), a1.data(), 1, 2, 6, 1, 2, 4, 1, 9, 1, 1);
  EXPECT_EQ(a0, a1);
}

// The balance of a coarse velocity-pressure row (IAR 1, five-point stencil: 1 N, 2 W, 3 P, 4 E,
// 5 S; kinds XU, YV, CP at words 0, 1, 2): along a coarsened direction the part two opposite
// momentum links share is halved and the centre keeps the row's sum, the upwinded excess stays;
// links of opposite signs and a direction that was not coarsened keep theirs; the continuity
// row's pressure links, centre included, double; the other kinds stay.
TEST(CoarseOperator, RebalancedVelocityPressureRow) {
  constexpr int32_t NC = 7, NPTS = 5;
  std::vector<float> ac(static_cast<size_t>(NC) * NPTS * 9, 0.0f);
  float* a = ac.data() + NC * NPTS * 4;  // the middle cell of 3 x 3
  auto word = [&](int32_t entry, int32_t kind) -> float& { return a[NC * (entry - 1) + kind]; };
  // XU: diffusion 0.3 on both sides along x, convection 0.2 from the west; 0.1 and -0.1 along y.
  word(2, 0) = 0.5f, word(4, 0) = 0.3f, word(3, 0) = -1.2f;
  word(1, 0) = 0.1f, word(5, 0) = -0.1f;
  // YV: links of -0.2 and -0.6 along y (another sign convention), 0.25 on both sides along x.
  word(1, 1) = -0.2f, word(5, 1) = -0.6f, word(2, 1) = 0.25f, word(4, 1) = 0.25f, word(3, 1) = 1.0f;
  for (int32_t e = 1; e <= NPTS; ++e) word(e, 2) = e == 3 ? -4.0f : 1.0f;
  for (int32_t e = 1; e <= NPTS; ++e) word(e, 3) = 0.7f;  // XP: untouched
  const std::vector<float> before = ac;

  // A fine grid of 5 x 5: both directions coarsened.
  rebalance_coarse_operator(ac.data(), 1, 5, 5, 1, 3, 3, 1, NPTS);
  EXPECT_FLOAT_EQ(word(2, 0), 0.5f - 0.15f);
  EXPECT_FLOAT_EQ(word(4, 0), 0.3f - 0.15f);
  EXPECT_FLOAT_EQ(word(1, 0), 0.1f);
  EXPECT_FLOAT_EQ(word(5, 0), -0.1f);
  EXPECT_FLOAT_EQ(word(3, 0), -1.2f + 0.3f);
  EXPECT_FLOAT_EQ(word(1, 1), -0.2f + 0.1f);
  EXPECT_FLOAT_EQ(word(5, 1), -0.6f + 0.1f);
  EXPECT_FLOAT_EQ(word(2, 1), 0.125f);
  EXPECT_FLOAT_EQ(word(4, 1), 0.125f);
  EXPECT_FLOAT_EQ(word(3, 1), 1.0f - 0.2f + 0.25f);
  for (int32_t e = 1; e <= NPTS; ++e) {
    EXPECT_EQ(word(e, 2), e == 3 ? -8.0f : 2.0f) << e;
    EXPECT_EQ(word(e, 3), 0.7f) << e;
  }

  // A fine grid of 5 x 3: y was not coarsened, its links stay.
  ac = before;
  rebalance_coarse_operator(ac.data(), 1, 5, 3, 1, 3, 3, 1, NPTS);
  EXPECT_FLOAT_EQ(word(2, 0), 0.35f);
  EXPECT_FLOAT_EQ(word(1, 1), -0.2f);
  EXPECT_FLOAT_EQ(word(5, 1), -0.6f);
  EXPECT_FLOAT_EQ(word(3, 1), 1.0f + 0.25f);
}

}  // namespace
}  // namespace braxo

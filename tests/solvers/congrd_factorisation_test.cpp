// CONGRD's incomplete LU factors without partial cancellation: L*U equals A at every position of
// the stencil and at the fill positions the factors keep.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "rundata/blocks.hpp"
#include "solvers/congrd.hpp"
#include "solvers/solver_driver.hpp"
#include "solvers/solver_fixture.hpp"

namespace braxo {
namespace {

using testing_support::Kind;
using testing_support::make_set;
using testing_support::ManufacturedSet;

struct Entry {
  int32_t dx, dy, dz;  // offset of the position from the cell
  int32_t work;        // factor array (0: the unit diagonal of U)
};

class CongrdFactors : public testing_support::SolverRun {
 protected:
  // Runs CONGRD (solver code 1, no iteration) to get its factors of the set.
  void factorise(int32_t nx, int32_t ny, int32_t nz, bool whole) {
    lay_out(nx, ny, nz);
    const ManufacturedSet m = make_set(Kind::Upwind, nx, ny, nz, false, 13);
    load(m, whole);
    if (whole) set_whole_field(kVar);
    ENDIT[kVar] = TLPXN(1);
    LITER[kVar] = 0;
    SOLVER(kVar, nx, ny, whole ? nz : 1);
  }

  // Dense L*U against A = D on the diagonal and minus the links at the neighbours; checked at
  // the diagonal, the stencil and the listed fill positions.
  void check(std::initializer_list<Entry> lower, std::initializer_list<Entry> upper,
             std::initializer_list<Entry> fill) {
    const CongrdWords& w = congrd_words;
    const EquationSet& e = w.set;
    const int32_t nx = e.nxa, ny = e.nya, nz = e.nza, n = e.ncell;
    auto index = [&](int32_t ix, int32_t iy, int32_t iz) {
      if (ix < 1 || ix > nx || iy < 1 || iy > ny || iz < 1 || iz > nz) return 0;
      return iy + (ix - 1) * ny + (iz - 1) * nx * ny;
    };
    std::vector<std::vector<double>> l(n + 1, std::vector<double>(n + 1, 0.0)), u = l, a = l;
    struct Link {
      int32_t dx, dy, dz, l0;
    };
    const Link links[] = {{-1, 0, 0, e.aw}, {1, 0, 0, e.ae}, {0, -1, 0, e.as},
                          {0, 1, 0, e.an},  {0, 0, -1, e.al}, {0, 0, 1, e.ah}};
    for (int32_t iz = 1; iz <= nz; ++iz) {
      for (int32_t ix = 1; ix <= nx; ++ix) {
        for (int32_t iy = 1; iy <= ny; ++iy) {
          const int32_t c = index(ix, iy, iz);
          a[c][c] = F[w.work[CG_D] + c];
          for (const Link& k : links) {
            const int32_t nb = index(ix + k.dx, iy + k.dy, iz + k.dz);
            if (nb > 0) a[c][nb] = -F[k.l0 + c];
          }
          for (const Entry& f : lower) {
            const int32_t nb = index(ix + f.dx, iy + f.dy, iz + f.dz);
            if (nb > 0) l[c][nb] = F[w.work[f.work] + c];
          }
          u[c][c] = 1.0;
          for (const Entry& f : upper) {
            const int32_t nb = index(ix + f.dx, iy + f.dy, iz + f.dz);
            if (nb > 0) u[c][nb] = F[w.work[f.work] + c];
          }
        }
      }
    }
    int32_t checked = 0;
    for (int32_t iz = 1; iz <= nz; ++iz) {
      for (int32_t ix = 1; ix <= nx; ++ix) {
        for (int32_t iy = 1; iy <= ny; ++iy) {
          const int32_t c = index(ix, iy, iz);
          std::vector<int32_t> positions = {c};
          for (const Link& k : links) positions.push_back(index(ix + k.dx, iy + k.dy, iz + k.dz));
          for (const Entry& f : fill) positions.push_back(index(ix + f.dx, iy + f.dy, iz + f.dz));
          for (int32_t j : positions) {
            if (j == 0) continue;
            double s = 0.0;
            for (int32_t k = 1; k <= n; ++k) s += l[c][k] * u[k][j];
            EXPECT_NEAR(s, a[c][j], 1.0e-5 * a[c][c]) << "cell " << c << " position " << j;
            ++checked;
          }
        }
      }
    }
    EXPECT_GT(checked, n);
  }
};

TEST_F(CongrdFactors, TwoDimensionalSlab) {
  factorise(5, 4, 1, false);
  ASSERT_EQ(congrd_words.dim, 2);
  // Direction 1 is y (unit stride), direction 2 is x: M1 = south, M2 = west, M1P2 = (x+1, y-1).
  check({{0, -1, 0, 7}, {1, -1, 0, 8}, {-1, 0, 0, 9}, {0, 0, 0, 10}},
        {{1, 0, 0, 11}, {-1, 1, 0, 12}, {0, 1, 0, 13}},
        {{1, -1, 0, 0}, {-1, 1, 0, 0}});
}

TEST_F(CongrdFactors, ThreeDimensionalField) {
  factorise(4, 3, 3, true);
  ASSERT_EQ(congrd_words.dim, 3);
  check({{0, 0, -1, 7}, {1, 0, -1, 8}, {0, 1, -1, 9}, {0, -1, 0, 10}, {1, -1, 0, 11},
         {-1, 0, 0, 12}, {0, 0, 0, 13}},
        {{1, 0, 0, 14}, {-1, 1, 0, 15}, {0, 1, 0, 16}, {0, -1, 1, 17}, {-1, 0, 1, 18},
         {0, 0, 1, 19}},
        {{1, 0, -1, 0}, {0, 1, -1, 0}, {1, -1, 0, 0}, {-1, 1, 0, 0}, {0, -1, 1, 0},
         {-1, 0, 1, 0}});
}

}  // namespace
}  // namespace braxo

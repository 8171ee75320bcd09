// The library as a solver: scalar model equations with walls through MGSOLV, from a random start
// of unit size with a zero right-hand side, to 1E-6 of the initial rms residual.
#include <gtest/gtest.h>

#include <cmath>

#include "amg/model_equations.hpp"

namespace braxo {
namespace {

using namespace amg_model;

Method method(int igmres) {
  Method m;
  m.icycle = 1;
  m.itype = 1;
  m.igmres = igmres;
  return m;
}

// GMRES with one cycle per step needs few cycles, plain cycles reduce the residual by a factor
// that the coarse operator's averaging keeps well below 1; both reach the target.
TEST(MultigridSolution, PoissonWithWalls) {
  struct Case {
    Grid g;
    double plain_factor;
  } cases[] = {{{64, 64, 1}, 0.8}, {{32, 32, 32}, 0.65}};
  for (const Case& c : cases) {
    const std::vector<float> x0 = random_start(c.g, 7);
    const Solution accelerated = solve(c.g, model_links(1.0f, 0.0f), method(10), x0);
    EXPECT_LE(accelerated.cycles, 15) << c.g.ni;
    // GMRES stops on its own estimate of the residual, which single precision keeps close.
    EXPECT_LE(accelerated.last_rms, 2.0e-6f * accelerated.first_rms);
    const Solution plain = solve(c.g, model_links(1.0f, 0.0f), method(0), x0);
    EXPECT_LE(plain.factor(), c.plain_factor) << c.g.ni;
    EXPECT_LE(plain.last_rms, 1.0e-6f * plain.first_rms);
    // The solution of the homogeneous equations is zero; the start was of unit size.
    double largest = 0.0;
    for (float v : plain.x) largest = std::max(largest, std::fabs(static_cast<double>(v)));
    EXPECT_LT(largest, 1.0e-2);
  }
}

// Strong anisotropy and upwind convection: GMRES cycles grow by at most 3 per refinement.
TEST(MultigridSolution, HarderEquationsPerRefinement) {
  const struct {
    float x_scale, peclet;
  } kinds[] = {{0.01f, 0.0f}, {1.0f, 10.0f}, {1.0f, 100.0f}};
  for (const auto& k : kinds) {
    int previous = 0;
    for (int n : {32, 64, 128}) {
      const Grid g{n, n, 1};
      const Solution s = solve(g, model_links(k.x_scale, k.peclet), method(10), random_start(g, 7));
      EXPECT_LE(s.last_rms, 2.0e-6f * s.first_rms);
      if (previous > 0) {
        EXPECT_LE(s.cycles - previous, 3) << k.x_scale << " " << k.peclet << " " << n;
      }
      previous = s.cycles;
    }
  }
}

// Two unknowns per cell (full 2 x 2 blocks, as for a pair of coupled equations): diffusion of
// each with a coupling of the two in the centre block, walls; every block routine of the
// library takes part.
TEST(MultigridSolution, CoupledPairOfEquations) {
  const Grid g{40, 33, 1};
  std::vector<float> a(4 * 5 * static_cast<size_t>(g.cells()), 0.0f);
  for (int j = 0; j < g.nj; ++j) {
    for (int i = 0; i < g.ni; ++i) {
      float* cell = a.data() + 20 * (i + g.ni * j);
      const bool present[5] = {j < g.nj - 1, i > 0, true, i < g.ni - 1, j > 0};
      for (int e = 0; e < 5; ++e) {
        float* b = cell + 4 * e;
        if (e == 2) {
          b[0] = 4.6f, b[1] = -0.2f, b[2] = -0.3f, b[3] = 5.1f;
        } else if (present[e]) {
          b[0] = -1.0f, b[3] = -1.2f;
        }
      }
    }
  }
  std::vector<float> x0 = random_start(Grid{2 * g.ni, g.nj, 1}, 9);
  const Solution accelerated = solve_system(g, 2, a, method(10), x0);
  EXPECT_LE(accelerated.cycles, 15);
  EXPECT_LE(accelerated.last_rms, 2.0e-6f * accelerated.first_rms);
  const Solution plain = solve_system(g, 2, a, method(0), x0);
  EXPECT_LE(plain.factor(), 0.8);
  EXPECT_LE(plain.last_rms, 1.0e-6f * plain.first_rms);
}

}  // namespace
}  // namespace braxo

// The unstructured method's whole-field solver CRJLUN, with the LU and the Jacobi preconditioner,
// beside the built-in solver of the standard method (SOLVER), on the same Poisson equations of
// 256 x 256 x 1 and 64 x 64 x 64 cells (unit links, a wall link of 2 at the grid's faces,
// sources of either sign), in one run. Reports its own table:
//   - one iteration of each preconditioned solver ((time with 20 iterations - time with none)/20)
//     in plain Jacobi sweeps over the same arrays: at most 8 (LU-CR) and 6 (Ja-CR);
//   - the time to reduce the residual sum to 1E-3 of the sources' (iterations found by the
//     bench's own residual, the solver then timed with that many, set-up included), against the
//     built-in solver's time for the same reduction: at most 3 times;
//   - the grid cut in x into two blocks joined 1:1 by links: one iteration at most 1.5 times the
//     one-block iteration.
//   - the one-block iteration again with the stores laid as a run lays them (MBWORK: work stores
//     a cache line longer than NX*NY*NZ words apart), to show what their placement costs.
// The built-in solver runs with the settings of the solver benchmarks (no block corrections).
// Times are the processor time of the bench's thread, the best of a few runs.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <random>
#include <vector>

#include "../tests/multiblock/unstructured_equations.hpp"
#include "multiblock/conjugate_residual.hpp"
#include "multiblock/link_setup.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_block_spacing.hpp"
#include "solver_bench_setup.hpp"
#include "thread_time.hpp"

namespace braxo::testing_support {
namespace {

constexpr double kReduction = 1.0E-3;
constexpr int32_t kTimedIterations = 20;

// The fixture of the solver's tests as a bench: its stores, its Poisson operator, its blocks.
struct Bench : UnstructuredEquations {
  void TestBody() override {}
  void start() { SetUp(); }
  void finish() { TearDown(); }
  using UnstructuredEquations::equations;
  using UnstructuredEquations::poisson;
  using UnstructuredEquations::side_by_side;
  static constexpr int32_t kVariable = kVar;
  int32_t solution() const { return x_; }
  int32_t residual() const { return r_; }
  // The solver's stores laid as a run lays them: the correction in K3PHI, the residual in K3BB
  // and MBWORK's work stores behind it, in room ending where the run's layout ends it.
  void run_layout(bool jacobi) {
    IPSU = K3SU, IPAP = K3AP, IPAN = K3AN, IPAS = K3AS, IPAE = K3AE, IPAW = K3AW, IPAH = K3AH, IPAL = K3AL;
    K3PHI = x_;
    NHOLEF = 0;
    LSG[50] = jacobi;
    const int32_t n = NX * NY * NZ, blocks = NZ > 1 && NX > 1 && NY > 1 ? 20 : 14;
    const int32_t room = (1 + blocks) * n + blocks * MB_BLOCK_SPACING;
    K3BB = r_ = words(room);
    solver_room_end_whole = K3BB + room;
    MBWORK();
  }
};

// The equation arrays of a grid, 1-based, cells numbered y fastest, then x, then z.
struct Equation {
  const float *an, *as, *ae, *aw, *ah, *al, *ap, *su;
  int32_t nx, ny, nz;
  int64_t cells() const { return int64_t{nx} * ny * nz; }
};

// Sources of either sign, the same for every solver.
std::vector<float> sources(int64_t cells) {
  std::mt19937 gen(1);
  std::uniform_real_distribution<float> u(-0.5f, 0.5f);
  std::vector<float> s(static_cast<size_t>(cells) + 1, 0.0f);
  for (int64_t c = 1; c <= cells; ++c) s[static_cast<size_t>(c)] = u(gen);
  return s;
}

// One plain Jacobi sweep: xnew = (SU + sum of a_nb*x_nb)/(AP + sum of a_nb), neighbours beyond the
// grid standing for the cell itself (their links are zero): the yardstick of the iterations.
void jacobi_sweep(const Equation& e, const float* x, float* xnew) {
  const int32_t ny = e.ny, ns = e.nx * e.ny;
  for (int32_t iz = 1; iz <= e.nz; ++iz) {
    for (int32_t ix = 1; ix <= e.nx; ++ix) {
      const int32_t b = (ix - 1) * ny + (iz - 1) * ns;
      const float* xp = x + b;
      const float* xe = ix < e.nx ? xp + ny : xp;
      const float* xw = ix > 1 ? xp - ny : xp;
      const float* xh = iz < e.nz ? xp + ns : xp;
      const float* xl = iz > 1 ? xp - ns : xp;
      const float *ap = e.ap + b, *su = e.su + b, *ae = e.ae + b, *aw = e.aw + b, *an = e.an + b,
                  *as = e.as + b, *ah = e.ah + b, *al = e.al + b;
      float* out = xnew + b;
      auto cell = [&](int32_t i, float xn, float xs) {
        const float s = su[i] + an[i] * xn + as[i] * xs + ae[i] * xe[i] + aw[i] * xw[i] + ah[i] * xh[i] +
                        al[i] * xl[i];
        out[i] = s / (ap[i] + an[i] + as[i] + ae[i] + aw[i] + ah[i] + al[i]);
      };
      cell(1, xp[ny > 1 ? 2 : 1], xp[1]);
      for (int32_t i = 2; i < ny; ++i) cell(i, xp[i + 1], xp[i - 1]);
      if (ny > 1) cell(ny, xp[ny], xp[ny - 1]);
    }
  }
}

// The residual sum sum |SU + sum a_nb*x_nb - (AP + sum a_nb)*x| over the grid, in double.
double residual_sum(const Equation& e, const float* x) {
  const int64_t ny = e.ny, ns = int64_t{e.nx} * e.ny;
  double sum = 0.0;
  for (int32_t iz = 1; iz <= e.nz; ++iz)
    for (int32_t ix = 1; ix <= e.nx; ++ix)
      for (int32_t iy = 1; iy <= e.ny; ++iy) {
        const int64_t c = iy + (ix - 1) * ny + (iz - 1) * ns;
        double r = e.su[c], d = e.ap[c];
        const auto link = [&](const float* a, bool inside, int64_t nb) {
          if (!inside) return;
          r += double{a[c]} * x[nb];
          d += a[c];
        };
        link(e.an, iy < e.ny, c + 1), link(e.as, iy > 1, c - 1);
        link(e.ae, ix < e.nx, c + ny), link(e.aw, ix > 1, c - ny);
        link(e.ah, iz < e.nz, c + ns), link(e.al, iz > 1, c - ns);
        sum += std::fabs(r - d * x[c]);
      }
  return sum;
}

template <class Work>
double best_of(int32_t n, Work&& work) {
  double best = 1e30;
  for (int32_t i = 0; i < n; ++i) best = std::min(best, bench::seconds(work));
  return best;
}

// The fewest iterations after which solve(k) leaves the residual sum within kReduction of the
// sources' (doubling, then halving the bracket to within 3 %); 0 when none up to `limit` does.
int32_t iterations_to_reduce(const std::function<double(int32_t)>& solve, double source_sum, int32_t limit) {
  const double target = kReduction * source_sum;
  int32_t lo = 0, hi = 1;
  while (solve(hi) > target) {
    lo = hi;
    hi *= 2;
    if (hi > limit) return 0;
  }
  while (hi - lo > std::max(1, lo / 32)) {
    const int32_t mid = lo + (hi - lo) / 2;
    if (solve(mid) > target) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  return hi;
}

struct Grid {
  int32_t nx, ny, nz;
  int64_t cells() const { return int64_t{nx} * ny * nz; }
};

struct CrFigures {
  double iteration = 0.0;  // seconds per iteration
  int32_t iterations = 0;  // to the reduction
  double reduction = 0.0;  // seconds of the call that reaches it
};

// The Poisson equation in the fixture's stores (one block, or cut in x into two linked blocks).
Equation poisson_in_fixture(Bench& b, const Grid& g, bool two_blocks, const std::vector<float>& su) {
  if (two_blocks) {
    b.side_by_side(g.nx, g.ny, g.nz, g.nx / 2);
    b.equations(g.nx, g.ny, g.nz, true);
    const int32_t split = g.nx / 2;
    b.poisson([](int32_t, int32_t, int32_t) { return true; },
              [split](int32_t ix, int32_t, int32_t, int32_t f) {
                return (ix == split && f == 3) || (ix == split + 1 && f == 4);
              });
  } else {
    b.equations(g.nx, g.ny, g.nz);
    b.poisson([](int32_t, int32_t, int32_t) { return true; });
  }
  std::copy(su.begin() + 1, su.end(), &F[K3SU + 1]);
  return {&F[K3AN], &F[K3AS], &F[K3AE], &F[K3AW], &F[K3AH], &F[K3AL], &F[K3AP], &F[K3SU], g.nx, g.ny, g.nz};
}

double cr_seconds(Bench& b, int32_t iterations, int32_t repeats) {
  LITER[Bench::kVariable] = iterations;
  return best_of(repeats, [&] { CRJLUN(b.solution(), b.residual()); });
}

CrFigures cr_figures(Bench& b, const Equation& e, bool reduce) {
  CrFigures c;
  const double none = cr_seconds(b, 0, 7), some = cr_seconds(b, kTimedIterations, 7);
  c.iteration = std::max(some - none, 0.0) / kTimedIterations;
  if (!reduce) return c;
  const double source_sum = residual_sum(e, std::vector<float>(static_cast<size_t>(e.cells()) + 1, 0.0f).data());
  c.iterations = iterations_to_reduce(
      [&](int32_t k) {
        cr_seconds(b, k, 1);
        return residual_sum(e, &F[b.solution()]);
      },
      source_sum, 4096);
  if (c.iterations > 0) c.reduction = cr_seconds(b, c.iterations, 3);
  return c;
}

// The built-in solver on the same equation, in the stores of the solver benchmarks.
struct BuiltinFigures {
  int32_t iterations = 0;
  double reduction = 0.0;
};
BuiltinFigures builtin_figures(const Grid& g, const std::vector<float>& su) {
  const bench_setup::Grid sg{g.nx, g.ny, g.nz};
  bench_setup::lay_out_equation_set(sg);
  const bench_setup::SetArrays a = bench_setup::set_arrays(sg);
  for (int32_t iz = 1; iz <= g.nz; ++iz)
    for (int32_t ix = 1; ix <= g.nx; ++ix)
      for (int32_t iy = 1; iy <= g.ny; ++iy) {
        const int64_t c = iy + (ix - 1) * int64_t{g.ny} + (iz - 1) * int64_t{g.nx} * g.ny;
        float ap = 0.0f;
        const auto link = [&](float* k, bool inside, bool active) {
          k[c] = active && inside ? 1.0f : 0.0f;
          if (active && !inside) ap += 2.0f;
        };
        link(a.an, iy < g.ny, g.ny > 1), link(a.as, iy > 1, g.ny > 1);
        link(a.ae, ix < g.nx, g.nx > 1), link(a.aw, ix > 1, g.nx > 1);
        link(a.ah, iz < g.nz, g.nz > 1), link(a.al, iz > 1, g.nz > 1);
        a.ap[c] = ap;
        a.su[c] = su[static_cast<size_t>(c)];
      }
  const Equation e{a.an, a.as, a.ae, a.aw, a.ah, a.al, a.ap, a.su, g.nx, g.ny, g.nz};
  const int32_t nza = sg.whole() ? g.nz : 1;
  const auto solve = [&](int32_t k) {
    bench_setup::configure_solver(k);
    std::fill(a.x + 1, a.x + g.cells() + 1, 0.0f);
    SOLVER(bench_setup::kSolverVariable, g.nx, g.ny, nza);
  };
  BuiltinFigures f;
  const double source_sum = residual_sum(e, std::vector<float>(static_cast<size_t>(g.cells()) + 1, 0.0f).data());
  f.iterations = iterations_to_reduce(
      [&](int32_t k) {
        solve(k);
        return residual_sum(e, a.x);
      },
      source_sum, 4096);
  if (f.iterations > 0) f.reduction = best_of(3, [&] { solve(f.iterations); });
  return f;
}

int run() {
  bool within = true;
  const auto verdict = [&](double ratio, double limit) {
    within = within && ratio <= limit;
    return ratio <= limit ? "ok" : "OVER";
  };
  for (const Grid g : {Grid{256, 256, 1}, Grid{64, 64, 64}}) {
    const double cells = static_cast<double>(g.cells());
    const std::vector<float> su = sources(g.cells());
    std::printf("\n%d x %d x %d Poisson equation (%lld cells)\n", g.nx, g.ny, g.nz,
                static_cast<long long>(g.cells()));
    CrFigures one[2], two[2], as_run[2];
    double sweep = 0.0;
    {
      Bench b;
      b.start();
      const Equation e = poisson_in_fixture(b, g, false, su);
      std::vector<float> x(static_cast<size_t>(g.cells()) + 1, 0.5f), xnew(x.size());
      sweep = best_of(15, [&] { jacobi_sweep(e, x.data(), xnew.data()); });
      for (const bool jacobi : {false, true}) {
        mb_lsg[50] = jacobi;
        one[jacobi] = cr_figures(b, e, true);
      }
      b.finish();
    }
    {
      Bench b;
      b.start();
      poisson_in_fixture(b, g, false, su);
      for (const bool jacobi : {false, true}) {
        b.run_layout(jacobi);
        mb_lsg[50] = jacobi;
        as_run[jacobi] = cr_figures(b, Equation{}, false);
      }
      b.finish();
    }
    {
      Bench b;
      b.start();
      const Equation e = poisson_in_fixture(b, g, true, su);
      for (const bool jacobi : {false, true}) {
        mb_lsg[50] = jacobi;
        two[jacobi] = cr_figures(b, e, false);
      }
      b.finish();
    }
    const BuiltinFigures builtin = builtin_figures(g, su);
    std::printf("  plain Jacobi sweep            %8.2f ns/cell\n", 1e9 * sweep / cells);
    std::printf("  built-in solver to 1E-3       %5d iterations %10.2f ms\n", builtin.iterations,
                1e3 * builtin.reduction);
    const char* label[2] = {"LU-CR", "Ja-CR"};
    const double sweep_limit[2] = {8.0, 6.0};
    for (const int k : {0, 1}) {
      const double in_sweeps = one[k].iteration / sweep;
      const double to_builtin = builtin.reduction > 0.0 ? one[k].reduction / builtin.reduction : 0.0;
      const double linked = two[k].iteration / one[k].iteration;
      std::printf("  %s iteration                %8.2f ns/cell = %5.2f sweeps (limit %.0f) %s\n", label[k],
                  1e9 * one[k].iteration / cells, in_sweeps, sweep_limit[k], verdict(in_sweeps, sweep_limit[k]));
      std::printf("  %s to 1E-3                %5d iterations %10.2f ms = %5.2f x built-in (limit 3) %s\n",
                  label[k], one[k].iterations, 1e3 * one[k].reduction, to_builtin,
                  one[k].iterations > 0 && builtin.iterations > 0 ? verdict(to_builtin, 3.0) : "no reduction");
      std::printf("  %s iteration, stores as a run %8.2f ns/cell = %5.2f sweeps\n", label[k],
                  1e9 * as_run[k].iteration / cells, as_run[k].iteration / sweep);
      std::printf("  %s two linked blocks        %8.2f ns/cell = %5.2f x one block (limit 1.5) %s\n", label[k],
                  1e9 * two[k].iteration / cells, linked, verdict(linked, 1.5));
    }
  }
  std::printf("\n%s\n", within ? "Every figure within its limit." : "Some figure is over its limit.");
  return 0;
}

}  // namespace
}  // namespace braxo::testing_support

int main() { return braxo::testing_support::run(); }

// The collocated body-fitted method's linear solver on a 128 x 128 and a 32 x 32 x 32 Laplacian:
// CRJLBF with 10 conjugate-residual iterations and with none (its set-up: denominators,
// factorisation, start field), so that one iteration costs (ten - none) / 10; against a plain
// five- (seven-) point residual pass over the same arrays. Figures per cell.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "control/not_built.hpp"
#include "gbfc/block_setup.hpp"
#include "gbfc/gbfs_words.hpp"
#include "gbfc/linear_solver.hpp"
#include "gbfc/start_checks.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_state.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "gbfs_bench_setup.hpp"

namespace braxo {
namespace {

constexpr int32_t kFirst = 100000;
constexpr int32_t kSystem = 20000000;
constexpr int32_t kVar = 1;

// The grid, the method started on it and a Laplacian with AP = 2 at boundary cells in arrays of
// its own.
void system(int32_t nx, int32_t ny, int32_t nz) {
  bench_support::collocated_grid(nx, ny, nz, bench_support::unit_box, true, kFirst);
  const int32_t n = nx * ny * nz;
  int32_t l = kSystem;
  for (int32_t* p : {&gbls.K3AN, &gbls.K3AS, &gbls.K3AE, &gbls.K3AW, &gbls.K3AH, &gbls.K3AL,
                     &gbls.K3AP, &gbls.K3SU, &gbls.KBFPHI, &gbls.KBFRHS}) {
    *p = l;
    std::fill(&F[l], &F[l + n + 1], 0.0f);
    l += n + 16;
  }
  for (int32_t iz = 1; iz <= nz; ++iz)
    for (int32_t ix = 1; ix <= nx; ++ix)
      for (int32_t iy = 1; iy <= ny; ++iy) {
        const int32_t K = gbfs_k(ix, iy, iz);
        bool edge = false;
        const auto link = [&](int32_t a, bool inside, bool on) {
          if (!on) return;
          if (inside) F[a + K] = 1.0f;
          else edge = true;
        };
        link(gbls.K3AN, iy < ny, ny > 1), link(gbls.K3AS, iy > 1, ny > 1);
        link(gbls.K3AE, ix < nx, nx > 1), link(gbls.K3AW, ix > 1, nx > 1);
        link(gbls.K3AH, iz < nz, nz > 1), link(gbls.K3AL, iz > 1, nz > 1);
        F[gbls.K3AP + K] = edge ? 2.0f : 0.0f;
        F[gbls.K3SU + K] = 0.001f * static_cast<float>(ix + 2 * iy + 3 * iz);
      }
  INDVAR = kVar;
  RESREF[kVar] = 0.0f;
  gbfs_solver[kVar] = 0;
  FIXVAL = 1.0E10f;
  fill_guard_words();
}

void BM_CrjlbfIterations(benchmark::State& state) {
  const int32_t n = static_cast<int32_t>(state.range(0)), nz = static_cast<int32_t>(state.range(1));
  system(n, n, nz);
  LITER[kVar] = static_cast<int32_t>(state.range(2));
  try {
    CRJLBF(gbls.KBFPHI, gbls.KBFRHS);
  } catch (...) {
    state.SkipWithError("CRJLBF stopped");
    return;
  }
  for (auto _ : state) CRJLBF(gbls.KBFPHI, gbls.KBFRHS);
  bench_support::per_cell(state, static_cast<int64_t>(n) * n * nz);
}
BENCHMARK(BM_CrjlbfIterations)
    ->Args({128, 1, 0})->Args({128, 1, 10})->Args({32, 32, 0})->Args({32, 32, 10})
    ->Unit(benchmark::kMicrosecond);

// The plain residual r = SU + sum A phi_nb - D phi over the same arrays, no block tests.
void BM_PlainResidualPass(benchmark::State& state) {
  const int32_t n = static_cast<int32_t>(state.range(0)), nz = static_cast<int32_t>(state.range(1));
  system(n, n, nz);
  bench_support::time_plain_residual(state, {F + gbls.K3AN, F + gbls.K3AS, F + gbls.K3AE, F + gbls.K3AW, F + gbls.K3AH,
                                              F + gbls.K3AL, F + gbls.K3AP, F + gbls.K3SU, F + gbls.KBFPHI,
                                              F + gbls.KBFRHS},
                                 n, nz);
}
BENCHMARK(BM_PlainResidualPass)->Args({128, 1})->Args({32, 32})->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace braxo

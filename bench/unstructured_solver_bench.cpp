// The unstructured method's linear solver CRJLUN on a 128 x 128 and a 32 x 32 x 32 Laplacian,
// with the LU and the Jacobi preconditioner: 10 conjugate-residual iterations and none (its
// set-up: diagonal, start field, residual, factorisation), so that one iteration costs
// (ten - none) / 10; against a plain five- (seven-) point residual pass over the same arrays.
// Figures per cell.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "gbfs_bench_setup.hpp"
#include "multiblock/conjugate_residual.hpp"
#include "multiblock/multiblock_data.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_state.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"

namespace braxo {
namespace {

constexpr int32_t kFirst = 100000;
constexpr int32_t kVar = 2;

int32_t x_store = 0, r_store = 0;

// The grid words, one box over the grid, the method's stores and a Laplacian with a wall link of
// 2 at the grid's faces.
void system(int32_t nx, int32_t ny, int32_t nz) {
  NX = NXST = nx, NY = NYST = ny, NZ = nz;
  NXNY = NXNYST = nx * ny;
  NXNYNZ = nx * ny * nz;
  NFM = nx * ny;
  const int32_t n = nx * ny * nz;
  int32_t l = kFirst;
  auto store = [&](int32_t& p) {
    p = l;
    std::fill(&F[l], &F[l + n + 1], 0.0f);
    l += n + 16;
  };
  store(L0FACE);
  for (int32_t* p : {&K3AN, &K3AS, &K3AE, &K3AW, &K3AH, &K3AL, &K3AP, &K3SU, &x_store, &r_store, &RESOLD_MB,
                     &PDIR, &QDIR, &ZINC, &MQDIR, &DIAG, &JWORK}) {
    store(*p);
  }
  for (int32_t k = 1; k <= 14; ++k) store(LUFAC[k]);
  MBON = false;
  NUMDOM = 1;
  const int32_t box[7] = {0, 1, nx, 1, ny, 1, nz};
  std::copy(box, box + 7, DOMBOX_MB[1]);
  LDIR[1] = LDIR[2] = ny > 1, LDIR[3] = LDIR[4] = nx > 1, LDIR[5] = LDIR[6] = nz > 1;
  NDIMS = nz == 1 ? 2 : 3;
  IDIR2D = nz == 1 ? 1 : 0;
  for (int32_t iz = 1; iz <= nz; ++iz)
    for (int32_t ix = 1; ix <= nx; ++ix)
      for (int32_t iy = 1; iy <= ny; ++iy) {
        const int32_t c = cell_index(ix, iy, iz);
        float ap = 0.0f;
        const auto link = [&](int32_t a, bool inside, bool on) {
          if (!on) return;
          if (inside) F[a + c] = 1.0f;
          else ap += 2.0f;
        };
        link(K3AN, iy < ny, ny > 1), link(K3AS, iy > 1, ny > 1);
        link(K3AE, ix < nx, nx > 1), link(K3AW, ix > 1, nx > 1);
        link(K3AH, iz < nz, nz > 1), link(K3AL, iz > 1, nz > 1);
        F[K3AP + c] = ap;
        F[K3SU + c] = 0.001f * static_cast<float>(ix + 2 * iy + 3 * iz);
      }
  NPHI = 3;
  INDVAR = kVar;
  ISLN[kVar] = 3;
  RESREF[kVar] = 0.0f;  // no convergence test: every iteration runs
  ISWEEP = 2;
  FIXVAL = 1.0E10f;
  TINY = 1.0E-30f;
  fill_guard_words();
}

void BM_CrjlunIterations(benchmark::State& state) {
  const int32_t n = static_cast<int32_t>(state.range(0)), nz = static_cast<int32_t>(state.range(1));
  system(n, n, nz);
  LITER[kVar] = static_cast<int32_t>(state.range(2));
  mb_lsg[50] = state.range(3) != 0;
  state.SetLabel(mb_lsg[50] ? "Ja-CR" : "LU-CR");
  try {
    CRJLUN(x_store, r_store);
  } catch (...) {
    state.SkipWithError("CRJLUN stopped");
    return;
  }
  for (auto _ : state) CRJLUN(x_store, r_store);
  bench_support::per_cell(state, static_cast<int64_t>(n) * n * nz);
}
BENCHMARK(BM_CrjlunIterations)
    ->Args({128, 1, 0, 0})->Args({128, 1, 10, 0})->Args({32, 32, 0, 0})->Args({32, 32, 10, 0})
    ->Args({128, 1, 0, 1})->Args({128, 1, 10, 1})->Args({32, 32, 0, 1})->Args({32, 32, 10, 1})
    ->Unit(benchmark::kMicrosecond);

// The plain residual r = SU + sum A x_nb - D x over the same arrays, no box or link tests.
void BM_PlainResidualPass(benchmark::State& state) {
  const int32_t n = static_cast<int32_t>(state.range(0)), nz = static_cast<int32_t>(state.range(1));
  system(n, n, nz);
  bench_support::time_plain_residual(state, {F + K3AN, F + K3AS, F + K3AE, F + K3AW, F + K3AH,
                                              F + K3AL, F + K3AP, F + K3SU, F + x_store, F + r_store},
                                 n, nz);
}
BENCHMARK(BM_PlainResidualPass)->Args({128, 1})->Args({32, 32})->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace braxo

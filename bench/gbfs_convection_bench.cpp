// The collocated body-fitted method's deferred correction BFSRCR with SMART (and CDS) on a
// 128 x 128 grid, against a plain five-point residual pass over the same field (the upwind coefficients of the
// same mass fluxes, as the linear solver's residual reads them). Figures per cell.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

#include "gbfc/convection_correction.hpp"
#include "gbfc/gbfs_words.hpp"
#include "gbfc/linear_solver.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "gbfs_bench_setup.hpp"

namespace braxo {
namespace {

constexpr int32_t kFirst = 100000;
constexpr int32_t kArrays = 20000000;
constexpr int32_t kVar = 16;

// The grid, the field phi = sin x cos y, east and north mass fluxes of both signs, and SU, the
// differences and the boundary planes in arrays of their own.
void field(int32_t n) {
  bench_support::collocated_grid(n, n, 1, bench_support::unit_box, true, kFirst);
  const int32_t cells = n * n;
  int32_t l = kArrays;
  int32_t phi = 0, flux = 0;
  for (int32_t* p : {&phi, &flux, &gbls.K3SU, &gbls.K3AN, &gbls.K3AS, &gbls.K3AE, &gbls.K3AW,
                     &gbls.K3AP, &gbls.KBFRHS, &gbpt.gradient_work[FACE_N],
                     &gbpt.gradient_work[FACE_E], &gbpt.boundary_plane[FACE_N],
                     &gbpt.boundary_plane[FACE_E]}) {
    *p = l;
    std::fill(&F[l], &F[l + cells + 1], 0.0f);
    l += cells + 16;
  }
  gbpt.gradient_work[FACE_S] = gbpt.gradient_work[FACE_N];
  gbpt.gradient_work[FACE_W] = gbpt.gradient_work[FACE_E];
  gbpt.boundary_plane[FACE_S] = gbpt.boundary_plane[FACE_N];
  gbpt.boundary_plane[FACE_W] = gbpt.boundary_plane[FACE_E];
  for (int32_t k = 1; k <= 4; ++k) gbpt.mass_flux[k] = flux;
  IPHUN[kVar] = phi;
  gbfs_scheme[kVar] = 8;
  NUMPAT = 0;
  for (int32_t ix = 1; ix <= n; ++ix)
    for (int32_t iy = 1; iy <= n; ++iy) {
      const int32_t K = gbfs_k(ix, iy, 1);
      F[phi + K] = std::sin(0.1f * ix) * std::cos(0.07f * iy);
      const float m = std::cos(0.05f * (ix + iy));
      F[flux + K] = m;
      F[gbls.K3AN + K] = F[gbls.K3AE + K] = std::max(-m, 0.0f);
      F[gbls.K3AS + K] = F[gbls.K3AW + K] = std::max(m, 0.0f);
      F[gbls.K3AP + K] = 2.0f * std::fabs(m);
    }
  fill_guard_words();  // BFSRCR checks them at its check point
}

void BM_Bfsrcr(benchmark::State& state) {
  const int32_t n = static_cast<int32_t>(state.range(0));
  field(n);
  gbfs_scheme[kVar] = static_cast<int32_t>(state.range(1));
  for (auto _ : state) BFSRCR(kVar);
  bench_support::per_cell(state, static_cast<int64_t>(n) * n);
}
BENCHMARK(BM_Bfsrcr)->Args({128, 8})->Args({128, 1})->Unit(benchmark::kMicrosecond);

// r = SU + sum A phi_nb - AP phi over the same field, no block tests.
void BM_PlainFivePointPass(benchmark::State& state) {
  const int32_t n = static_cast<int32_t>(state.range(0));
  field(n);
  const int32_t cells = n * n;
  const float* phi = F + IPHUN[kVar];
  const float *an = F + gbls.K3AN, *as = F + gbls.K3AS, *ae = F + gbls.K3AE, *aw = F + gbls.K3AW;
  const float *ap = F + gbls.K3AP, *su = F + gbls.K3SU;
  float* r = F + gbls.KBFRHS;
  for (auto _ : state) {
    for (int32_t K = 1; K <= cells; ++K) {
      float s = su[K] - ap[K] * phi[K];
      if (K + 1 <= cells) s += an[K] * phi[K + 1];
      if (K - 1 >= 1) s += as[K] * phi[K - 1];
      if (K + n <= cells) s += ae[K] * phi[K + n];
      if (K - n >= 1) s += aw[K] * phi[K - n];
      r[K] = s;
    }
    benchmark::DoNotOptimize(r);
  }
  bench_support::per_cell(state, cells);
}
BENCHMARK(BM_PlainFivePointPass)->Arg(128)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace braxo

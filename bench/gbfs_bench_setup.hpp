// The grid of the collocated method's benchmarks: laid out as a body-fitted run lays it out, its
// corners set from `corner`, and (when asked) the method started on it without variables.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>

#include "control/not_built.hpp"
#include "gbfc/block_setup.hpp"
#include "gbfc/start_checks.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_state.hpp"
#include "support/body_fitted_grid.hpp"

namespace braxo::bench_support {

template <class Corner>
void collocated_grid(int32_t nx, int32_t ny, int32_t nz, Corner corner, bool start_method,
                     int32_t first_item) {
  NULLPR = true;
  NONORT = true;
  testing_support::body_fitted_grid_words(nx, ny, nz);
  NFM = NXNYST;
  NFMAX = NFDIM;
  testing_support::lay_out_body_fitted_items(first_item);
  testing_support::set_corners_and_geometry(corner);
  if (!start_method) return;
  not_built_record_only = true;  // routines of later work record their calls
  NSTO = NSOL = 0;
  BFSTRT();
  BFINIT();
  GBFSMI();
}

// Cells of 0.01 on a side.
inline void unit_box(int32_t i, int32_t j, int32_t k, float* p) {
  p[0] = 0.01f * (i - 1), p[1] = 0.01f * (j - 1), p[2] = 0.01f * (k - 1);
}

// Reports the time per cell of one iteration as "ns_per_cell".
inline void per_cell(benchmark::State& state, int64_t cells) {
  state.counters["ns_per_cell"] = benchmark::Counter(
      static_cast<double>(cells), benchmark::Counter::kIsIterationInvariantRate |
                                      benchmark::Counter::kInvert);
}

// The plain residual r = SU + sum A x_nb - D x of a structured set whose cells are numbered with
// y fastest (stride 1), then x (sx), then z (sz), no block tests: the yardstick of the solvers'
// iterations. Arrays are 1-based.
struct PlainSet {
  const float *an, *as, *ae, *aw, *ah, *al, *d, *su, *x;
  float* r;
};
inline void plain_residual(const PlainSet& p, int32_t cells, int32_t sx, int32_t sz, bool z) {
  for (int32_t K = 1; K <= cells; ++K) {
    float s = p.su[K] - p.d[K] * p.x[K];
    if (K + 1 <= cells) s += p.an[K] * p.x[K + 1];
    if (K - 1 >= 1) s += p.as[K] * p.x[K - 1];
    if (K + sx <= cells) s += p.ae[K] * p.x[K + sx];
    if (K - sx >= 1) s += p.aw[K] * p.x[K - sx];
    if (z && K + sz <= cells) s += p.ah[K] * p.x[K + sz];
    if (z && K - sz >= 1) s += p.al[K] * p.x[K - sz];
    p.r[K] = s;
  }
}

// Times the plain residual of an n x n x nz set, per cell.
inline void time_plain_residual(benchmark::State& state, const PlainSet& p, int32_t n, int32_t nz) {
  const int32_t cells = n * n * nz;
  for (auto _ : state) {
    plain_residual(p, cells, n, n * n, nz > 1);
    benchmark::DoNotOptimize(p.r);
  }
  per_cell(state, cells);
}

}  // namespace braxo::bench_support

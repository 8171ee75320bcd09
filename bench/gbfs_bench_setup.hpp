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

}  // namespace braxo::bench_support

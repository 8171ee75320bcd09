// The geometry refresh of the collocated body-fitted method, GBFGEO (ADCDIS, ADCDIR, ADARC), over
// skewed grids of 20 x 20 x 10 and 50 x 50 x 20 cells, against the staggered method's two
// geometry passes BGEOM(1) and BGEOM(2) over the same grids. With LSG(15) or LSG(16) the
// collocated refresh runs once per sweep or per step, so its time per cell is the figure to watch.
#include <benchmark/benchmark.h>

#include <cmath>

#include "bfc/geometry_driver.hpp"
#include "control/not_built.hpp"
#include "gbfc/block_setup.hpp"
#include "gbfc/start_checks.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_state.hpp"
#include "gbfs_bench_setup.hpp"
#include "support/body_fitted_grid.hpp"

namespace braxo {
namespace {

constexpr int32_t kFirst = 100000;

void skewed(int32_t i, int32_t j, int32_t k, float* p) {
  const float x = 0.01f * (i - 1), y = 0.01f * (j - 1), z = 0.05f * (k - 1);
  p[0] = x + 0.2f * y * y;
  p[1] = y + 0.1f * std::sin(3.0f * x);
  p[2] = z + 0.02f * x * y;
}

// The grid laid out and its corners set; the collocated method started on it (no variables).
void grid(int32_t nx, int32_t ny, int32_t nz, bool collocated) {
  bench_support::collocated_grid(nx, ny, nz, skewed, collocated, kFirst);
}

void BM_CollocatedGeometryRefresh(benchmark::State& state) {
  const int32_t n = static_cast<int32_t>(state.range(0)), nz = static_cast<int32_t>(state.range(1));
  grid(n, n, nz, true);
  for (auto _ : state) GBFGEO();
  state.counters["cells"] = static_cast<double>(n) * n * nz;
  state.counters["ns_per_cell"] = benchmark::Counter(
      static_cast<double>(n) * n * nz, benchmark::Counter::kIsIterationInvariantRate |
                                           benchmark::Counter::kInvert);
}
BENCHMARK(BM_CollocatedGeometryRefresh)->Args({20, 10})->Args({50, 20})->Unit(benchmark::kMillisecond);

void BM_StaggeredGeometryPasses(benchmark::State& state) {
  const int32_t n = static_cast<int32_t>(state.range(0)), nz = static_cast<int32_t>(state.range(1));
  grid(n, n, nz, false);
  for (auto _ : state) {
    BGEOM(1);
    BGEOM(2);
  }
  state.counters["cells"] = static_cast<double>(n) * n * nz;
  state.counters["ns_per_cell"] = benchmark::Counter(
      static_cast<double>(n) * n * nz, benchmark::Counter::kIsIterationInvariantRate |
                                           benchmark::Counter::kInvert);
}
BENCHMARK(BM_StaggeredGeometryPasses)->Args({20, 10})->Args({50, 20})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace braxo

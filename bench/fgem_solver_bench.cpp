// The fine-grid solver FGEMSL beside the built-in whole-field solver, on the same equation set
// of one domain (64x64x64 and 128x128x4), in nanoseconds per cell and iteration: (time with
// LITER iterations - time with none) / LITER, so that the start (denominators, first residual)
// is left out. FGEMSL's conjugate-residual iteration makes four passes over the arrays (the
// Jacobi step with the correction, the residual with its sums, the new directions with their
// preconditioned copy and sums, the step), each sum in cell order; it should stay within 3 times
// the built-in iteration.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "finegrid/domain_sizes.hpp"
#include "finegrid/fine_grid_solver.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "solver_bench_setup.hpp"

namespace {

using namespace braxo;
using bench_setup::Grid;

constexpr int32_t VAR = bench_setup::kSolverVariable;
const Grid kGrids[] = {{64, 64, 64}, {128, 128, 4}};

// The laid-out set as domain 1 of the fine-grid solver: its coefficient stores, the correction
// K3PHI and eight work arrays; no embedded grid, so no links.
void as_domain_one(const Grid& g) {
  clear_domain_tables();
  NDOMFG = NUMDMN = 1;
  const int32_t lim[7] = {0, g.ny, 1, g.nx, 1, g.nz, 1};
  for (int32_t f = 1; f <= 6; ++f) IDLIM[1][f] = lim[f];
  FACEON[1] = FACEON[2] = g.ny > 1;
  FACEON[3] = FACEON[4] = g.nx > 1;
  FACEON[5] = FACEON[6] = g.nz > 1;
  const int32_t nxy = g.nx * g.ny;
  const int32_t wfd[7] = {0, 1, -1, g.ny, -g.ny, nxy, -nxy};
  for (int32_t f = 1; f <= 6; ++f) NBWFD[1][f] = NBSLB[1][f] = wfd[f];
  NXDOM[1] = g.nx, NYDOM[1] = g.ny, NZDOM[1] = g.nz, NXNYD[1] = nxy;
  NCELLD[1] = g.cells();
  const int32_t set[10] = {0, IPAN, IPAS, IPAE, IPAW, IPAH, IPAL, K3PHI, IPSU, IPAP};
  for (int32_t k = 1; k <= 9; ++k) L0PCF[1][k] = set[k];
  int32_t work = 0;
  bench_setup::solver_block(work, 8 * g.cells());
  std::fill_n(F + work + 1, 8 * g.cells(), 0.0f);
  for (int32_t k = 0; k < 8; ++k) L0PCF[1][10 + k] = work + k * g.cells();
  INDVAR = VAR;
  L0TTRS = 0;
  L0NITR = 0;
}

double fgemsl_seconds(int32_t liter) {
  LITER[VAR] = liter;
  return bench_setup::seconds_of([] { FGEMSL(); });
}

void per_cell(benchmark::State& state, const Grid& g) {
  state.counters["ns/cell"] =
      benchmark::Counter(static_cast<double>(g.cells()) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_BuiltinIteration(benchmark::State& state) {
  const Grid g = kGrids[state.range(0)];
  bench_setup::lay_out_equation_set(g);
  for (auto _ : state) state.SetIterationTime(bench_setup::builtin_iteration_seconds(g, 20));
  per_cell(state, g);
}

void BM_FgemslIteration(benchmark::State& state) {
  const Grid g = kGrids[state.range(0)];
  bench_setup::lay_out_equation_set(g);
  bench_setup::configure_solver(20);
  as_domain_one(g);
  for (auto _ : state) {
    const double none = fgemsl_seconds(0);
    const double some = fgemsl_seconds(20);
    state.SetIterationTime(std::max(some - none, 0.0) / 20.0);
  }
  per_cell(state, g);
}

BENCHMARK(BM_BuiltinIteration)->Arg(0)->Arg(1)->UseManualTime();
BENCHMARK(BM_FgemslIteration)->Arg(0)->Arg(1)->UseManualTime();

}  // namespace

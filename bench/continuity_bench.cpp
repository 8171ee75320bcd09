// The continuity stage's pressure-correction source (FLUX stage 2) of one interior slab of a
// 100 x 100 and a 300 x 300 grid, beside one fused loop that computes the same volumetric mass
// errors cell by cell. Each iteration times both; the counters give the fused loop's time, the
// ratio (the stage should stay within 10 times the fused loop) and the largest difference of the
// two results relative to the largest mass error.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "assembly/assembly_words.hpp"
#include "assembly/continuity.hpp"
#include "assembly/grid_geometry.hpp"
#include "assembly/slab_step.hpp"
#include "control/constant_tables.hpp"
#include "control/setup_switches.hpp"
#include "rundata/blocks.hpp"
#include "rundata/input/run_data_reader.hpp"
#include "rundata/layout/layout_state.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/storage_layout.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "util/access/storage_access.hpp"
#include "util/slab/slab_primitives.hpp"

#include "slab_bench_setup.hpp"

namespace {

using namespace braxo;

constexpr float kRho = 1.25f;

// A steady one-phase run of n x n x 3 cells with P1, U1, V1, W1 solved, laid out by INDX, its
// grid made (stretched in x), standing at slab 2 with smooth face velocities.
void prepare(int n) {
  // Nine variables, up to R1 (not stored): the layout keeps the phase's stored high-face flux
  // for it.
  bench_setup::set_up_steady_run("continuity", n, 9, kRho);
  bench_setup::lay_out_at_slab_2(kRho);
  ITHY = 1;
  FLUX(2, 9);  // the low face's stored flux of the slab below, as the slab before leaves it
}

void finish() { bench_setup::finish_run("continuity"); }

// The volumetric mass error of every cell in one loop: upwind density, the slab's areas, the
// stored low-face mass flux. Writes into `su`; returns nothing.
void fused_mass_errors(std::vector<float>& su, int32_t low_flux) {
  const float* u = F + L0F(3);
  const float* v = F + L0F(5);
  const float* w = F + L0F(7);
  const float* rho = F + KRHO1;
  const float* ae = F + KXYAE;
  const float* an = F + KXYAN;
  const float* ah = F + KXYAH;
  const float* low = F + low_flux;
  const int32_t ny = NY, nx = NX;
  for (int32_t ix = 1; ix <= nx; ++ix) {
    for (int32_t iy = 1; iy <= ny; ++iy) {
      const int32_t i = iy + (ix - 1) * ny;
      auto face = [&](const float* vel, const float* area, int32_t c, int32_t next) {
        return vel[c] * area[c] * rho[vel[c] >= 0.0f ? c : next];
      };
      const float east = ix < nx ? face(u, ae, i, i + ny) : 0.0f;
      const float west = ix > 1 ? face(u, ae, i - ny, i) : 0.0f;
      const float north = iy < ny ? face(v, an, i, i + 1) : 0.0f;
      const float south = iy > 1 ? face(v, an, i - 1, i) : 0.0f;
      const float high = w[i] * ah[i] * rho[i];  // the high slab's density is the same constant
      su[i] = (west - east + south - north + low[i] - high) / (rho[i] + TINY);
    }
  }
}

void BM_FluxStageTwo(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  prepare(n);
  const int32_t low_flux = LOFLUX[9];
  if (low_flux <= 0) {
    state.SkipWithError("no stored flux of the phase");
    finish();
    return;
  }
  std::vector<float> su(static_cast<size_t>(NX * NY) + 1);
  std::vector<float> before(static_cast<size_t>(NX * NY) + 1);
  std::copy(&F[low_flux + 1], &F[low_flux + NX * NY + 1], before.begin() + 1);
  double flux_seconds = 0.0, fused_seconds = 0.0;
  using clock = std::chrono::steady_clock;
  for (auto _ : state) {
    // The stage writes this slab's high flux over the stored flux: each run starts from the
    // slab below's again.
    std::copy(before.begin() + 1, before.end(), &F[low_flux + 1]);
    const auto t0 = clock::now();
    FLUX(2, 9);
    const auto t1 = clock::now();
    std::copy(before.begin() + 1, before.end(), &F[low_flux + 1]);
    const auto t2 = clock::now();
    fused_mass_errors(su, low_flux);
    const auto t3 = clock::now();
    benchmark::DoNotOptimize(su.data());
    flux_seconds += std::chrono::duration<double>(t1 - t0).count();
    fused_seconds += std::chrono::duration<double>(t3 - t2).count();
  }
  double worst = 0.0, largest = 0.0;
  for (int32_t i = 1; i <= NX * NY; ++i) {
    largest = std::max(largest, static_cast<double>(std::fabs(su[i])));
    worst = std::max(worst, static_cast<double>(std::fabs(F[KSU + i] - su[i])));
  }
  worst = worst / std::max(largest, 1.0e-30);

  const double iterations = static_cast<double>(state.iterations());
  state.counters["flux_us"] = 1.0e6 * flux_seconds / iterations;
  state.counters["fused_us"] = 1.0e6 * fused_seconds / iterations;
  state.counters["ratio"] = flux_seconds / std::max(fused_seconds, 1.0e-12);
  state.counters["max_rel_diff"] = worst;
  finish();
}

BENCHMARK(BM_FluxStageTwo)->Arg(100)->Arg(300)->Unit(benchmark::kMicrosecond);

}  // namespace

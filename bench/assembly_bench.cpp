// The coefficient assembly COMP of a convected, diffusing scalar and of U on one interior slab of
// a 400 x 400 x 3 grid, beside a plain loop that forms the 5-point residual of the same slab from
// the same stores (AP, the four lateral links, SU and the variable). Each iteration times both;
// the counters give the plain loop's time and the ratio (the assembly should stay within 25
// times the plain loop).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "assembly/assembly_words.hpp"
#include "assembly/coefficient_assembly.hpp"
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
  // Sixteen variables: R1 (not stored) for the phase's stored high-face flux, C1 the convected
  // scalar.
  bench_setup::set_up_steady_run("assembly", n, 16, kRho);
  NAME[16] = "C1";
  ISLN[16] = 6;
  bench_setup::lay_out_at_slab_2(kRho);
  const double pi = 3.14159265358979;
  for (int ix = 1; ix <= NX; ++ix)
    for (int iy = 1; iy <= NY; ++iy) {
      const int32_t i = iy + (ix - 1) * NY;
      F[L0F(16) + i] = static_cast<float>(std::sin(pi * ix / NX) + 0.5 * iy / NY);
    }
  ITHY = 1;
  FLUX(1, 9);
  for (int v : {3, 16}) {
    LITER[v] = 0;  // assembled and its residual kept, not solved
    DTFALS[v] = 1.0E10f;
    ITERMS[v] = 2 * 3 * 5 * 11;
  }
  ENUL = 1.0e-3f;
  PRNDTL[16] = 0.7f;
  PRNDTL[3] = 1.0f;
}

void finish() { bench_setup::finish_run("assembly"); }

// The 5-point residual SU + sum A*(phi_nb - phi) - AP*phi of every cell, in one loop.
void plain_residual(std::vector<float>& r, int32_t phi) {
  const float* p = F + phi;
  const float* ap = F + KAP;
  const float* ae = F + KAE;
  const float* aw = F + KAW;
  const float* an = F + KAN;
  const float* as = F + KAS;
  const float* su = F + KSU;
  const int32_t ny = NY, nx = NX;
  for (int32_t ix = 1; ix <= nx; ++ix) {
    for (int32_t iy = 1; iy <= ny; ++iy) {
      const int32_t i = iy + (ix - 1) * ny;
      float s = su[i] - ap[i] * p[i];
      if (ix < nx) s += ae[i] * (p[i + ny] - p[i]);
      if (ix > 1) s += aw[i] * (p[i - ny] - p[i]);
      if (iy < ny) s += an[i] * (p[i + 1] - p[i]);
      if (iy > 1) s += as[i] * (p[i - 1] - p[i]);
      r[i] = s;
    }
  }
}

void BM_Comp(benchmark::State& state) {
  const int n = 400;
  const int32_t variable = static_cast<int32_t>(state.range(0));
  prepare(n);
  std::vector<float> r(static_cast<size_t>(NX * NY) + 1);
  double comp_seconds = 0.0, plain_seconds = 0.0;
  using clock = std::chrono::steady_clock;
  for (auto _ : state) {
    const auto t0 = clock::now();
    COMP(variable);
    const auto t1 = clock::now();
    plain_residual(r, L0F(variable));
    const auto t2 = clock::now();
    benchmark::DoNotOptimize(r.data());
    comp_seconds += std::chrono::duration<double>(t1 - t0).count();
    plain_seconds += std::chrono::duration<double>(t2 - t1).count();
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["comp_us"] = 1.0e6 * comp_seconds / iterations;
  state.counters["plain_us"] = 1.0e6 * plain_seconds / iterations;
  state.counters["ratio"] = comp_seconds / std::max(plain_seconds, 1.0e-12);
  finish();
}

// 16: the convected scalar C1; 3: U1.
BENCHMARK(BM_Comp)->Arg(16)->Arg(3)->Unit(benchmark::kMicrosecond);

}  // namespace

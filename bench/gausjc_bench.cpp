// GAUSJC on the largest band system of the deposition module's view factors: 350 zones and 350
// right-hand sides (the Gebhart system of one band), beside a plain column-major loop of the same
// 2 n^3 multiply-adds (n elimination steps over the 2n columns of A and B). The elimination, its
// pivot searches and row exchanges should take no more than three times the plain loop. One run
// each: a run of the elimination is a full solve.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include "models/radiation/gauss_jordan.hpp"
#include "util/slab/slab_words.hpp"

namespace {

using namespace braxo;

constexpr int32_t kN = 350;

// A diagonally dominant matrix and right-hand sides, column-major with leading dimension n.
struct System {
  std::vector<float> a, b;
  System() : a(static_cast<size_t>(kN) * kN), b(static_cast<size_t>(kN) * kN) {
    std::mt19937 random(350);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    for (int32_t k = 0; k < kN; ++k)
      for (int32_t j = 0; j < kN; ++j) {
        a[static_cast<size_t>(j + k * kN)] =
            value(random) + (j == k ? static_cast<float>(kN) : 0.0f);
        b[static_cast<size_t>(j + k * kN)] = value(random);
      }
  }
};

void Gausjc(benchmark::State& state) {
  const System s;
  std::vector<int32_t> use(kN), rows(kN), cols(kN);
  for (auto _ : state) {
    state.PauseTiming();
    System work = s;
    state.ResumeTiming();
    GAUSJC(work.a.data(), kN, kN, work.b.data(), kN, kN, kN, use.data(), rows.data(), cols.data());
    benchmark::DoNotOptimize(work.a.data());
    benchmark::ClobberMemory();
  }
}

// The multiply-adds alone: per step s, every column l of the 2n loses q times column s; built
// for the same vector units as the elimination.
SLAB_KERNEL [[gnu::optimize("vect-cost-model=dynamic")]] void plain_steps(float* x, float* f) {
  for (int32_t step = 0; step < kN; ++step) {
    for (int32_t t = 0; t < kN; ++t) f[t] = 1.0E-3f * x[t + step * kN];
    for (int32_t l = 0; l < 2 * kN; ++l) {
      float* __restrict column = x + static_cast<ptrdiff_t>(l) * kN;
      const float* __restrict g = f;
      const float q = column[step];
      for (int32_t t = 0; t < kN; ++t) column[t] -= q * g[t];
    }
  }
}

void PlainColumnMajor(benchmark::State& state) {
  System s;
  std::vector<float> x(static_cast<size_t>(kN) * 2 * kN);
  std::copy(s.a.begin(), s.a.end(), x.begin());
  std::copy(s.b.begin(), s.b.end(), x.begin() + static_cast<std::ptrdiff_t>(s.a.size()));
  std::vector<float> f(static_cast<size_t>(kN));
  for (auto _ : state) {
    plain_steps(x.data(), f.data());
    benchmark::DoNotOptimize(x.data());
    benchmark::ClobberMemory();
  }
}

BENCHMARK(Gausjc)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainColumnMajor)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

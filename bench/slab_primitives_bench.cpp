// Slab primitives on slabs of 10^4 .. 10^6 words, beside a plain memcpy of the same words: the
// copy, fill, scale and add families are single passes over memory and should move their bytes
// at no less than half the rate of the memcpy. Bytes counted are those each kernel must read
// and write (a fill writes N words, a copy or an in-place scale reads and writes N, an add of
// two stores reads 2N and writes N).
#include <benchmark/benchmark.h>

#include <cstring>

#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "util/slab/slab_combinations.hpp"
#include "util/slab/slab_primitives.hpp"

namespace {

using namespace braxo;

// Three stores of n words, apart in F.
struct Stores {
  int32_t l, a, b;
  explicit Stores(int32_t n) : l(1000), a(1000 + n + 64), b(1000 + 2 * (n + 64)) {
    NXNY = n;
    for (int32_t i = 1; i <= n; ++i) {
      F[l + i] = 1.0f;
      F[a + i] = 0.5f + 1.0E-6f * static_cast<float>(i);
      F[b + i] = 2.0f;
    }
  }
};

// Runs kernel(stores) over slabs of state.range(0) words; `words_moved` words of memory are read
// or written per slab word.
template <class Kernel>
void run(benchmark::State& state, int64_t words_moved, Kernel kernel) {
  const auto n = static_cast<int32_t>(state.range(0));
  Stores s(n);
  for (auto _ : state) {
    kernel(s, n);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * words_moved * n *
                          static_cast<int64_t>(sizeof(float)));
}

void Memcpy(benchmark::State& state) {
  run(state, 2, [](const Stores& s, int32_t n) {
    std::memcpy(F + s.l + 1, F + s.a + 1, static_cast<size_t>(n) * sizeof(float));
  });
}
void Cpynxy(benchmark::State& state) {
  run(state, 2, [](const Stores& s, int32_t) { CPYNXY(s.l, s.a); });
}
void Fillnxy(benchmark::State& state) {
  run(state, 1, [](const Stores& s, int32_t) { FILLNXY(s.l, 3.0f); });
}
void Sclnxy(benchmark::State& state) {
  run(state, 2, [](const Stores& s, int32_t) { SCLNXY(s.l, 1.0f); });
}
void Cmulnxy(benchmark::State& state) {
  run(state, 2, [](const Stores& s, int32_t) { CMULNXY(s.l, s.a, 1.5f); });
}
void Addnxy(benchmark::State& state) {
  run(state, 3, [](const Stores& s, int32_t) { ADDNXY(s.l, s.a); });
}
void Plusnxy(benchmark::State& state) {
  run(state, 3, [](const Stores& s, int32_t) { PLUSNXY(s.l, s.a, s.b); });
}
void Axpynxy(benchmark::State& state) {
  run(state, 3, [](const Stores& s, int32_t) { AXPYNXY(s.l, s.a, 1.0E-7f); });
}

#define SLAB_SIZES RangeMultiplier(10)->Range(10000, 1000000)
BENCHMARK(Memcpy)->SLAB_SIZES;
BENCHMARK(Cpynxy)->SLAB_SIZES;
BENCHMARK(Fillnxy)->SLAB_SIZES;
BENCHMARK(Sclnxy)->SLAB_SIZES;
BENCHMARK(Cmulnxy)->SLAB_SIZES;
BENCHMARK(Addnxy)->SLAB_SIZES;
BENCHMARK(Plusnxy)->SLAB_SIZES;
BENCHMARK(Axpynxy)->SLAB_SIZES;

}  // namespace

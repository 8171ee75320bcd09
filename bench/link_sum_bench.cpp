// LNKSUM over a 128 x 128 plane of link faces, as the method's solver forms the link terms of
// its residual in every iteration: one far cell per face (1:1, 16384 faces) and a coarse half
// plane whose faces meet 2 x 2 far cells each (1:4, 4096 faces, 16384 slots). It should stay
// within four times a plain gather of the same coefficients and values through a precomputed
// index. The counters give both times per coefficient and their ratio; each pass is repeated
// within the one run and its best repetition counts, so that a shared machine measures the code.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "multiblock/link_lookup.hpp"
#include "multiblock/link_sums.hpp"
#include "multiblock/multiblock_data.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"

namespace braxo {
namespace {

constexpr int32_t kN = 128;
constexpr int32_t kFirst = 100000;
constexpr int kRepetitions = 7;
using Clock = std::chrono::steady_clock;

struct Plane {
  std::vector<int32_t> cells;   // the linked cells of slab 1
  std::vector<int32_t> far;     // per coefficient: the far cell
  std::vector<float> coef;      // per coefficient
  std::vector<int32_t> start;   // per linked cell: its first coefficient (and one past the last)
  int32_t x = 0;                // the field, at the linear index
};

int32_t next_word = kFirst;
int32_t take(int32_t n) {
  const int32_t l = next_word;
  next_word += n + 8;
  std::fill(&F[l + 1], &F[l + n + 1], 0.0f);
  return l;
}

// Slab 1 of a 128 x 128 x 2 grid linked across its high face to slab 2: with `ratio` 1 each
// cell to the cell above, with 2 each cell of the 64 x 64 corner to the 2 x 2 cells above it.
Plane lay_out(int32_t ratio) {
  next_word = kFirst;
  NX = NY = kN, NZ = 2;
  NXNY = NXNYST = kN * kN;
  NFM = NXNYST;
  NXNYNZ = 2 * NXNYST;
  TINY = 1.0e-30f;
  MBON = true;
  const int32_t n = NXNYNZ, m = kN / ratio, faces = m * m, slots = ratio * ratio;
  L0FACE = take(n);
  KCTYP = take(n + 4 * faces);
  K3AH = take(n);
  for (int32_t l = 1; l <= n; ++l) F[KCTYP + l] = 1.0f;
  Plane p;
  p.x = take(n);
  for (int32_t l = 1; l <= n; ++l) F[p.x + l] = 0.001f * (l % 97);
  LNKPTR[5] = KCTYP + n;
  link_entries[5] = faces;
  link_face_present[5] = true;
  if (slots > 1) {
    for (int32_t s = 0; s < 2; ++s) LSUBPT[s][5] = KSUBF[s] = take(faces * (slots + 1));
    LRUNPT[5] = take(2);
    run_pairs[5] = 1;
    F[LRUNPT[5] + 1] = static_cast<float>(slots);
    F[LRUNPT[5] + 2] = static_cast<float>(faces);
  }
  int32_t j = 0;
  for (int32_t ix = 1; ix <= m; ++ix) {
    for (int32_t iy = 1; iy <= m; ++iy, ++j) {
      const int32_t l = cell_index(ix, iy, 1);
      F[KCTYP + l] = 11.0f;
      const int32_t a = cell_index(ratio * (ix - 1) + 1, ratio * (iy - 1) + 1, 2);
      const int32_t b = cell_index(ratio * ix, ratio * iy, 2);
      const int64_t e = int64_t{LNKPTR[5]} + 4 * j;
      F[e + 1] = static_cast<float>(l), F[e + 2] = static_cast<float>(a);
      F[e + 3] = static_cast<float>(b), F[e + 4] = 2.0f;
      p.cells.push_back(l);
      p.start.push_back(static_cast<int32_t>(p.far.size()));
      if (slots == 1) {
        F[K3AH + l] = 0.5f + 0.001f * (l % 13);
        p.far.push_back(a);
        p.coef.push_back(F[K3AH + l]);
        continue;
      }
      const int64_t key = int64_t{LSUBPT[1][5]} + int64_t{j} * (slots + 1) + 1;
      F[LSUBPT[0][5] + int64_t{j} * (slots + 1) + 1] = F[key] = static_cast<float>(l);
      int32_t k = 0;
      for_far_cells(a, b, [&](int32_t, int32_t, int32_t, int32_t c) {
        F[key + ++k] = 0.25f + 0.001f * (c % 11);
        p.far.push_back(c);
        p.coef.push_back(F[key + k]);
      });
    }
  }
  p.start.push_back(static_cast<int32_t>(p.far.size()));
  ++link_table_generation;
  return p;
}

double link_pass(const Plane& p, double& sink) {
  const auto t0 = Clock::now();
  float s = 0.0f;
  for (const int32_t l : p.cells) s += LNKSUM(p.x, 5, l);
  sink += s;
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

double gather_pass(const Plane& p, double& sink) {
  const float* x = &F[p.x];
  const auto t0 = Clock::now();
  float s = 0.0f;
  for (size_t c = 0; c + 1 < p.start.size(); ++c) {
    float t = 0.0f;
    for (int32_t k = p.start[c]; k < p.start[c + 1]; ++k) t += p.coef[k] * x[p.far[k]];
    s += t;
  }
  sink += s;
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

void LinkSumAgainstPlainGather(benchmark::State& state) {
  const int32_t ratio = static_cast<int32_t>(state.range(0));
  const Plane p = lay_out(ratio);
  double sink = 0.0, link = 1.0e30, plain = 1.0e30;
  link_pass(p, sink);  // the index is built on first use after the table is written
  for (auto _ : state) {
    for (int r = 0; r < kRepetitions; ++r) {
      link = std::min(link, link_pass(p, sink));
      plain = std::min(plain, gather_pass(p, sink));
    }
  }
  benchmark::DoNotOptimize(sink);
  const double coefficients = static_cast<double>(p.far.size());
  state.counters["link_ns_per_coef"] = link / coefficients * 1.0e9;
  state.counters["gather_ns_per_coef"] = plain / coefficients * 1.0e9;
  state.counters["ratio"] = link / plain;
  state.counters["within_4"] = link / plain <= 4.0 ? 1.0 : 0.0;
}
BENCHMARK(LinkSumAgainstPlainGather)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace braxo

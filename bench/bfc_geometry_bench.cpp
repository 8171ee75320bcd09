// The body-fitted geometry: the in-core item copy REDNUM / WRT1 of a 400 x 400 slab against a
// memcpy of the same words, the slab loading BGEOMZ of a 400 x 400 slab against a memcpy of the
// 16 slabs it copies, and both geometry passes over a 100 x 100 x 20 grid against a plain
// loop writing as many item words.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "bfc/body_fitted_slab.hpp"
#include "bfc/body_fitted_storage.hpp"
#include "bfc/geometry_access.hpp"
#include "bfc/geometry_driver.hpp"
#include "rundata/blocks.hpp"
#include "support/body_fitted_grid.hpp"

namespace braxo {
namespace {

constexpr int32_t kFirst = 100000;

// The items of an nx x ny x nz grid from kFirst on; the FBFC slab stores too when the passes
// are to run (107 slabs of a 400 x 400 grid would not fit beside its items).
void lay_out(int32_t nx, int32_t ny, int32_t nz, bool work_stores) {
  NULLPR = true;
  NONORT = true;
  testing_support::body_fitted_grid_words(nx, ny, nz);
  NFM = NXNYST;
  NFMAX = NFDIM;
  if (work_stores) {
    testing_support::lay_out_body_fitted_items(kFirst);
    return;
  }
  start_layout();
  NFTOT = kFirst;
  BSTART();
}

// The assembly's slab stores of BGEOMZ after the items (no metric slabs: NONORT off).
constexpr int32_t kLoadedSlabs = 16;
void slab_stores() {
  int32_t next = NFTOT + 10;
  for (int32_t* w : {&IAEX, &IANY, &IAHZ, &KARL, &KXYVOL, &KXYAE, &KXYAW, &KXYAN, &KXYAS, &KXYAH,
                     &KXYAL, &KXYDXG, &KXYDX, &KXYDYG, &KXYDY, &KXYDZG, &KXYDZ}) {
    *w = next;
    next += NXNYST + 8;
  }
  IVOL = KXYVOL;
  KXYDZL = 0;
  NONORT = false;
  IZ = IZSTEP = 1;
}

void BM_BgeomzOfA400By400Slab(benchmark::State& state) {
  lay_out(400, 400, 2, false);
  slab_stores();
  for (auto _ : state) {
    BGEOMZ();
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kLoadedSlabs * int64_t{NXNYST} * 4);
}
BENCHMARK(BM_BgeomzOfA400By400Slab);

void BM_MemcpyOfTheSlabsBgeomzCopies(benchmark::State& state) {
  lay_out(400, 400, 2, false);
  slab_stores();
  const int32_t item = L0B[VOLUME];
  const size_t bytes = static_cast<size_t>(NXNYST) * sizeof(float);
  for (auto _ : state) {
    for (int32_t k = 0; k < kLoadedSlabs; ++k)
      std::memcpy(&F[IAEX + 1 + (k % 17) * (NXNYST + 8)], &F[item + 1 + (k % 2) * NXNYST], bytes);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kLoadedSlabs * int64_t{NXNYST} * 4);
}
BENCHMARK(BM_MemcpyOfTheSlabsBgeomzCopies);

void skewed(int32_t i, int32_t j, int32_t k, float* p) {
  const float x = 0.01f * (i - 1), y = 0.01f * (j - 1), z = 0.05f * (k - 1);
  p[0] = x + 0.2f * y * y;
  p[1] = y + 0.1f * std::sin(3.0f * x);
  p[2] = z + 0.02f * x * y;
}

void BM_RednumWrt1InCore(benchmark::State& state) {
  lay_out(400, 400, 2, false);
  const int32_t buffer = NFTOT + 10;
  for (auto _ : state) {
    REDNUM(VOLUME, 1, buffer, NXNYST);
    WRT1(VOLUME, 2, buffer);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * 2 * int64_t{NXNYST} * 4);
}
BENCHMARK(BM_RednumWrt1InCore);

void BM_MemcpySameWords(benchmark::State& state) {
  lay_out(400, 400, 2, false);
  const int32_t buffer = NFTOT + 10, item = L0B[VOLUME];
  const size_t bytes = static_cast<size_t>(NXNYST) * sizeof(float);
  for (auto _ : state) {
    std::memcpy(&F[buffer + 1], &F[item + 1], bytes);
    std::memcpy(&F[item + NXNYST + 1], &F[buffer + 1], bytes);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * 2 * int64_t{NXNYST} * 4);
}
BENCHMARK(BM_MemcpySameWords);

// The item words the passes write: every stored item but the corners, all its slab records.
int64_t item_words() {
  int64_t n = 0;
  for (int32_t k = 1; k <= NGEOIX; ++k)
    if (!corner_item(k) && L0B[k] > 0) n += geometry_item_words(k);
  return n;
}

void BM_BothGeometryPasses(benchmark::State& state) {
  lay_out(100, 100, 20, true);
  testing_support::set_corners_and_geometry(skewed);
  for (auto _ : state) {
    BGEOM(1);
    BGEOM(2);
  }
  state.counters["item_words"] = static_cast<double>(item_words());
}
BENCHMARK(BM_BothGeometryPasses)->Unit(benchmark::kMillisecond);

void BM_PlainLoopWritingTheItemWords(benchmark::State& state) {
  lay_out(100, 100, 20, true);
  for (auto _ : state) {
    for (int32_t k = 1; k <= NGEOIX; ++k) {
      if (corner_item(k) || L0B[k] <= 0) continue;
      float* w = &F[L0B[k] + 1];
      const int64_t n = geometry_item_words(k);
      for (int64_t i = 0; i < n; ++i) w[i] = 0.5f * static_cast<float>(i);
    }
    benchmark::ClobberMemory();
  }
  state.counters["item_words"] = static_cast<double>(item_words());
}
BENCHMARK(BM_PlainLoopWritingTheItemWords)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace braxo

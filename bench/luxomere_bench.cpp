// The LUXOMERE model's slab kernels on one 400 x 400 slab: LXMDIF (the exchange coefficient of
// T3), LXMLD(0,0,0) (T3's emission-absorption sink into SU and TLINK) and LXMTEM(1) (the gas
// energy's source), each beside a plain loop of its formula over the same stores. Each routine
// should take no more than twice its plain loop.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "assembly/assembly_words.hpp"
#include "control/auxiliary_indices.hpp"
#include "models/radiation/luxomere_assembly.hpp"
#include "models/radiation/radiation_words.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/property_selectors.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"

namespace {

using namespace braxo;

constexpr int32_t kN = 400;
constexpr int32_t kCells = kN * kN;
constexpr int32_t kT3 = 16, kWgap = 17, kEmis = 18, kScat = 19, kTem1 = 20;

// Store k of the slab: its location before cell 1.
int32_t slab_store(int32_t k) { return 1000 + k * (kCells + 10); }

// A fluid slab with T3 and the gas temperature near 1000 K, WGAP, absorption and scattering
// varying smoothly; the stored variables' slab pointers, the model's words and the slab stores.
void prepare() {
  static bool done = false;
  if (done) return;
  done = true;
  NX = NY = kN;
  NZ = 1;
  NXNY = NXNYST = kCells;
  NFM = kCells;
  IZ = IZSTEP = 1;
  NPHI = 20;
  NPHI4 = 80;
  L0IST = 200;  // no variable counts as stored in the index table: R1 is not stored
  const int32_t variables[] = {kT3, kWgap, kEmis, kScat, kTem1};
  for (int32_t k = 0; k < 5; ++k) M0F[variables[k]] = slab_store(k + 1);
  LBT3 = kT3;
  LBWGAP = kWgap;
  IEMISS = kEmis;
  ISCATT = kScat;
  ITEM1 = kTem1;
  KEMISS = M0F[kEmis];
  KSCATT = M0F[kScat];
  KSU = slab_store(6);
  IVOL = slab_store(7);
  TLINK = slab_store(8);
  KD1 = slab_store(9);
  L0FACZ = slab_store(10);  // flag words 0: every cell fluid
  T3ONLY = false;
  TEMP0 = 273.0f;
  SIGMA = DEFAULT_SIGMA;
  FOURSG = 4.0f * SIGMA;
  for (int32_t i = 1; i <= kCells; ++i) {
    const float x = static_cast<float>(i % 997) / 997.0f;
    F[M0F[kT3] + i] = 700.0f + 200.0f * x;
    F[M0F[kTem1] + i] = 650.0f + 250.0f * (1.0f - x);
    F[M0F[kWgap] + i] = 0.5f + x;
    F[KEMISS + i] = 0.2f + x;
    F[KSCATT + i] = 0.1f * x;
    F[IVOL + i] = 1.0E-4f;
    F[KSU + i] = 0.0f;
    F[KD1 + i] = 1.0f;
    set_word_int(static_cast<int64_t>(L0FACZ) + i, 0);
  }
}

void Lxmdif(benchmark::State& state) {
  prepare();
  for (auto _ : state) {
    LXMDIF(KD1);
    benchmark::ClobberMemory();
  }
}

void PlainLxmdif(benchmark::State& state) {
  prepare();
  for (auto _ : state) {
    float* g = F + KD1;
    const float* w = F + M0F[kWgap];
    const float* a = F + KEMISS;
    const float* s = F + KSCATT;
    const float* t3 = F + M0F[kT3];
    const float t0 = TEMP0, foursg = FOURSG;
    for (int32_t i = 1; i <= kCells; ++i) {
      const float t = t3[i] + t0;
      g[i] = foursg * t * t * t * w[i] / (0.75f * (a[i] + s[i]) * w[i] + 1.0f);
    }
    benchmark::ClobberMemory();
  }
}

void Lxmld(benchmark::State& state) {
  prepare();
  for (auto _ : state) {
    LXMLD(0, 0, 0);
    benchmark::ClobberMemory();
  }
}

void Lxmtem(benchmark::State& state) {
  prepare();
  for (auto _ : state) {
    LXMTEM(1);
    benchmark::ClobberMemory();
  }
}

// The exchange of the sink and of the source alike: K and the difference of every cell, TLINK
// and SU.
void PlainExchange(benchmark::State& state) {
  prepare();
  for (auto _ : state) {
    const float* t = F + M0F[kTem1];
    const float* t3 = F + M0F[kT3];
    const float* a = F + KEMISS;
    const float* v = F + IVOL;
    float* su = F + KSU;
    float* tlink = F + TLINK;
    const float t0 = TEMP0, foursg = FOURSG;
    for (int32_t i = 1; i <= kCells; ++i) {
      const float ta = t[i] + t0, t3a = t3[i] + t0;
      const float k = foursg * v[i] * a[i] * (ta * ta + t3a * t3a) * (t3a + ta);
      tlink[i] = k;
      su[i] -= k * (t3a - ta);
    }
    benchmark::ClobberMemory();
  }
}

BENCHMARK(Lxmdif)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainLxmdif)->Unit(benchmark::kMicrosecond);
BENCHMARK(Lxmld)->Unit(benchmark::kMicrosecond);
BENCHMARK(Lxmtem)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainExchange)->Unit(benchmark::kMicrosecond);

}  // namespace

// MICRMX on a 100 x 100 slab with a 5 x 5 population (25 fluids, the built-in share rule), the
// call for fluid 1 that forms every fluid's mixing sources of the slab, beside a plain loop that
// forms the same pair products (every pair of fluids that are not neighbours, the parents'
// losses and own-loss coefficients) and writes the same 25 source and coefficient slabs. MICRMX
// also hands each product to the children between the parents; it should stay within 3 times
// the plain loop.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "models/multi_fluid/multi_fluid.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"

namespace {

using namespace braxo;

constexpr int32_t kN = 100;
constexpr int32_t kRow = 5;
constexpr int32_t kFluids = kRow * kRow;
constexpr int32_t kF1 = 11;
constexpr int32_t kRate = kF1 + kFluids;

struct Slab {
  int32_t next = 1000;
  int32_t take(int32_t n) {
    const int32_t l = next;
    next += n + 64;
    return l;
  }
  void variable(int32_t n, const char* name, int32_t k) {
    const int32_t whole = take(NFM);
    NAME[n] = name;
    F[L0IST + n] = static_cast<float>(k);
    F[L0ST + k] = static_cast<float>(n);
    set_word_int(L0ST + NSTO + k, whole);
    M0F[n] = whole;
  }
  Slab() {
    NX = NXST = NY = NYST = kN;
    NZ = 1;
    NXNY = NXNYST = kN * kN;
    NFM = NXNY + 64;
    IZ = IZSTEP = 1;
    TINY = 1.0e-30f;
    NPHI = 40;
    NPHI2 = 80;
    NPHI3 = 120;
    NPHI4 = 160;
    L0IST = take(MAX_NPHI + 1);
    L0ISL = take(MAX_NPHI + 1);
    L0ST = take(2 * MAX_NPHI + 2);
    L0SL = take(MAX_NPHI + 1);
    NSTO = kFluids + 1;
    static const char* names[kFluids] = {"F1",  "F2",  "F3",  "F4",  "F5",  "F6",  "F7",
                                         "F8",  "F9",  "F10", "F11", "F12", "F13", "F14",
                                         "F15", "F16", "F17", "F18", "F19", "F20", "F21",
                                         "F22", "F23", "F24", "F25"};
    for (int32_t j = 1; j <= kFluids; ++j) variable(kF1 + j - 1, names[j - 1], j);
    variable(kRate, "RATE", kFluids + 1);
    L0FACE = L0FACZ = take(NXNY);
    KAP = take(NXNY);
    KSU = take(NXNY);
    KM1 = take(NXNY);
    for (int32_t i = 1; i <= NXNY; ++i) {
      set_word_int(L0FACZ + i, 0);
      F[KM1 + i] = 1.0f;
      F[M0F[kRate] + i] = 1.0f;
      for (int32_t j = 1; j <= kFluids; ++j)
        F[M0F[kF1 + j - 1] + i] = static_cast<float>((i * 7 + j * 13) % 17 + 1) / (17.0f * 9.0f);
    }
    mfm::NFLUIDS = kFluids;
    mfm::NFLR = mfm::NFLF = kRow;
    mfm::ONEDIM = false;
    mfm::MFPOP = true;
    mfm::INDEX = 0;
    mfm::CONMIX = 1.0f;
    mfm::CONREA = 0.0f;
    mfm::FACTOR = 0.0f;
    mfm::IFLU1 = kF1;
    mfm::IFLUN = kF1 + kFluids - 1;
    for (int32_t j = 1; j <= kFluids; ++j) mfm::LBFLU[j] = kF1 + j - 1;
    mfm::fields.RATE = kRate;
    mfm::stores.SUXY = take(kFluids * NXNY);
    mfm::stores.APXY = take(kFluids * NXNY);
    mfm::stores.SUCL = take(kFluids);
    mfm::stores.COCL = take(kFluids);
    mfm::stores.CHMR = take(kFluids);
    INDVAR = kF1;
  }
};

Slab& slab() {
  static Slab s;
  return s;
}

void Micrmx(benchmark::State& state) {
  slab();
  for (auto _ : state) {
    MICRMX();
    benchmark::ClobberMemory();
  }
  state.counters["cells"] = NXNY;
}

// The pair products and the parents' terms only, with the same slab stores.
void PlainPairProducts(benchmark::State& state) {
  slab();
  std::vector<float> f(kFluids + 1), su(kFluids + 1), co(kFluids + 1);
  for (auto _ : state) {
    for (int32_t i = 1; i <= NXNY; ++i) {
      for (int32_t j = 1; j <= kFluids; ++j) {
        f[j] = F[M0F[kF1 + j - 1] + i];
        su[j] = 0.0f;
        co[j] = 1.0e-10f;
      }
      for (int32_t j1 = 1; j1 <= kFluids; ++j1) {
        const int32_t r1 = (j1 - 1) % kRow, f1 = (j1 - 1) / kRow;
        for (int32_t j2 = j1 + 1; j2 <= kFluids; ++j2) {
          const int32_t r2 = (j2 - 1) % kRow, f2 = (j2 - 1) / kRow;
          if (std::abs(r2 - r1) < 2 && f2 - f1 < 2) continue;
          const float p = f[j1] * f[j2];
          su[j1] -= 0.5f * p;
          su[j2] -= 0.5f * p;
          co[j1] += 0.5f * f[j2];
          co[j2] += 0.5f * f[j1];
        }
      }
      const float m = F[KM1 + i];
      for (int32_t j = 1; j <= kFluids; ++j) {
        F[mfm::stores.SUXY + (j - 1) * NXNY + i] = su[j] * m;
        F[mfm::stores.APXY + (j - 1) * NXNY + i] = co[j] * m;
      }
    }
    benchmark::ClobberMemory();
  }
}

BENCHMARK(Micrmx)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainPairProducts)->Unit(benchmark::kMillisecond);

}  // namespace

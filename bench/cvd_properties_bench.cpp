// The deposition module's property kernels at the size of a real run.
//
// Mixture diffusion coefficients (CVDPRP slab mode, MCDOPT 2, BINOPT 4) of 10 gas species on a
// 200 x 200 slab, beside a plain loop of the same formulas over the same fields: the routine's
// own work (blocked-cell tests, the carrier's coefficient, the stores it fills, the checks of
// every coefficient) should cost at most twice the bare arithmetic. And method B of the thermal
// diffusion for one cell (the matrix, its determinant and one bordered determinant) for 5, 10
// and 20 species.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "control/constant_tables.hpp"
#include "models/cvd/collision_integrals.hpp"
#include "models/cvd/mixture_properties.hpp"
#include "models/cvd/module_data.hpp"
#include "models/cvd/thermal_diffusion.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"

namespace {

using namespace braxo;

constexpr int32_t kSide = 200;
constexpr int32_t kCells = kSide * kSide;
constexpr int32_t kSpecies = 10;
constexpr int32_t kTem1 = 13;       // variable numbers: P1 1, species 3..12, TEM1 13
constexpr int32_t kFirstSpecies = 3;

// Slab stores one after the other from `base`.
int32_t slab_store(int32_t k) { return 100000 + k * (kCells + 64); }

// A 200 x 200 slab of a run with ten gas species: pressure, temperature and mass fractions that
// vary from cell to cell, and the module's stores.
void lay_out_slab() {
  NX = NY = kSide;
  NZ = 1;
  NXNY = kCells;
  IZ = 1;
  IGSH = 0;
  NPHI = 20;
  NPHI4 = 80;
  SETIDX();
  TINY = 1.0E-30f;
  TEMP0 = 273.0f;
  PRESS0 = 0.0f;
  TMP1A = 300.0f;
  L0IST = 50000;
  F[L0IST + 1] = 1.0f;  // P1 is stored
  M0F[1] = slab_store(0);
  M0F[kTem1] = slab_store(1);
  for (int32_t c = 1; c <= kCells; ++c) {
    F[M0F[1] + c] = 1.0E5f + 10.0f * static_cast<float>(c % 97);
    F[M0F[kTem1] + c] = 400.0f + static_cast<float>(c % 311);
  }
  for (int32_t j = 1; j <= kSpecies; ++j) {
    const int32_t v = kFirstSpecies + j - 1;
    M0F[v] = slab_store(1 + j);
    for (int32_t c = 1; c <= kCells; ++c) {
      F[M0F[v] + c] = j == 1 ? 0.5f : (0.5f / 9.0f) * (1.0f + 0.1f * static_cast<float>((c + j) % 7 - 3));
    }
  }
  KD1 = slab_store(20);
  using namespace cvd;
  NGAS = kSpecies;
  ICAR = 1;
  for (int32_t j = 1; j <= kSpecies; ++j) ISPVAR[j] = kFirstSpecies + j - 1;
  fields.TEM1 = kTem1;
  L0MOLW = 90000;
  L0STGB = 90100;
  L0EPSK = 90200;
  L0MOLF = 90300;
  for (int32_t j = 1; j <= kSpecies; ++j) {
    F[L0MOLW + j] = 0.002f + 0.005f * static_cast<float>(j);
    F[L0STGB + j] = 2.5f + 0.15f * static_cast<float>(j);
    F[L0EPSK + j] = 30.0f + 25.0f * static_cast<float>(j);
  }
  L0WDIF = slab_store(21);
  MCDOPT = 2;
  BINOPT = 4;
  MCPROP = 3;
  ICURSP = 2;
}

void CvdprpSlabMode(benchmark::State& state) {
  lay_out_slab();
  for (auto _ : state) {
    CVDPRP(F[0], 0, 0, 1);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kCells);
}

// The same coefficients by the formulas alone: the mole fractions, the binary coefficients of
// the species with every other at the cell's T and P, the mixture rule, for the species and the
// carrier.
void PlainLoopOfTheFormulas(benchmark::State& state) {
  lay_out_slab();
  const float* w = &F[cvd::L0MOLW];
  const float* sig = &F[cvd::L0STGB];
  const float* eps = &F[cvd::L0EPSK];
  const float* y[kSpecies + 1];
  for (int32_t j = 1; j <= kSpecies; ++j) y[j] = &F[M0F[kFirstSpecies + j - 1]];
  const float* tem = &F[M0F[kTem1]];
  const float* pre = &F[M0F[1]];
  float* out = &F[KD1];
  float* wdif = &F[cvd::L0WDIF];
  const int32_t k = 2;
  const float tiny = TINY;
  const auto binary = [&](int32_t a, int32_t b, float t, float p) {
    const float e = std::sqrt(eps[a] * eps[b]);
    const float s = (sig[a] + sig[b]) / 2.0f;
    const float m = std::sqrt((w[a] + w[b]) / (w[a] * w[b]));
    return (6.77E-4f - 4.92E-6f * m) * t * std::sqrt(t) * m / (p * s * s * cvd::OM11(t / e));
  };
  for (auto _ : state) {
    for (int32_t c = 1; c <= kCells; ++c) {
      const float t = TEMP0 + tem[c];
      const float p = PRESS0 + pre[c];
      float x[kSpecies + 1];
      float s = 0.0f;
      for (int32_t j = 1; j <= kSpecies; ++j) s += y[j][c] / (w[j] + tiny);
      for (int32_t j = 1; j <= kSpecies; ++j) x[j] = y[j][c] / (s * w[j] + tiny);
      float q = 0.0f, q1 = 0.0f;
      for (int32_t j = 1; j <= kSpecies; ++j) {
        if (j != k) q += x[j] / (tiny + binary(k, j, t, p));
        if (j != 1) q1 += x[j] / (tiny + binary(1, j, t, p));
      }
      out[c] = (1.0f - x[k]) / (tiny + q);
      wdif[kCells + c] = out[c];
      wdif[c] = (1.0f - x[1]) / (tiny + q1);
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kCells);
}

// Method B for one cell: the matrix L with its determinant, and one species' coefficient.
void ThermalDiffusionMethodB(benchmark::State& state) {
  const auto n = static_cast<int32_t>(state.range(0));
  std::vector<float> x(n + 1), w(n + 1), sig(n + 1), eps(n + 1);
  for (int32_t j = 1; j <= n; ++j) {
    x[j] = j == 1 ? 0.5f : 0.5f / static_cast<float>(n - 1);
    w[j] = 0.002f + 0.004f * static_cast<float>(j);
    sig[j] = 2.5f + 0.1f * static_cast<float>(j);
    eps[j] = 30.0f + 15.0f * static_cast<float>(j);
  }
  cvd::ThermalDiffusionMatrices& m = cvd::thermal_matrices;
  float sink = 0.0f;
  for (auto _ : state) {
    cvd::TDMATL(x.data(), n, cvd::MAXSPC, w.data(), eps.data(), sig.data(), 800.0f, 1.0E-6f, m.l,
                m.copy, m.det, 2);
    sink += cvd::TDCOFB(2, x.data(), 1.0E-6f, n, cvd::MAXSPC, w[2], m.l, m.bordered, m.det);
  }
  benchmark::DoNotOptimize(sink);
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK(CvdprpSlabMode)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainLoopOfTheFormulas)->Unit(benchmark::kMillisecond);
BENCHMARK(ThermalDiffusionMethodB)->Arg(5)->Arg(10)->Arg(20)->Unit(benchmark::kMicrosecond);

}  // namespace

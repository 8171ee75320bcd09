// The simple chemically reacting system's cell properties (GXSCRS ICALL 1) with the chemistry
// data block (TMP1 = TLPX10) on a 200 x 200 slab, beside a plain loop of the same composition
// (mixing, fast chemistry, normalisation, molecular weight), the same polynomial evaluations
// (the temperature from the mixed enthalpy by Newton passes over the range polynomials) and the
// same density: the model's own work (its look-ups, the species fields it fills, the stores)
// should cost at most three times the bare arithmetic.
//
// The flame is the mixing layer example's: CH4, O2, CO2, H2O, N2, one constant-cp range each.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "control/run_state.hpp"
#include "util/messages/stop.hpp"
#include "models/chemistry/scrs/scrs_model.hpp"
#include "models/chemistry/scrs/scrs_state.hpp"
#include "rundata/blocks.hpp"
#include "rundata/file_references.hpp"
#include "rundata/input/q1_readers.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "support/named_entries.hpp"
#include "support/scrs_cases.hpp"
#include "support/slab_run.hpp"
#include "util/misc/comparisons.hpp"

namespace {

using namespace braxo;
using testing_support::SlabVariable;

constexpr int32_t kSide = 200;
constexpr int32_t kCells = kSide * kSide;
constexpr int32_t kF = 2, kT = 3, kFirstSpecies = 4, kDen = 9;

int32_t store(int32_t k) { return 200000 + k * (kCells + 64); }

// Lays the slab out and runs the model's set-up on the example's data block.
void set_up() {
  static bool done = false;
  if (done) return;
  done = true;
  testing_support::set_special_values();
  NX = NY = kSide;
  NZ = 1;
  NXNY = NXNYST = kCells;
  NFM = kCells;
  IZ = IZSTEP = 1;
  NPHI = 20;
  NPHI2 = 40;
  NPHI3 = 60;
  NPHI4 = 80;
  TINY = 1.0E-30f;
  L0IST = 100;
  L0ISL = 300;
  L0ST = 500;
  L0SL = 900;
  L0FACE = L0FACZ = store(20);
  const std::vector<SlabVariable> v = {{kF, "F", store(1), true},    {kT, "TMP1", store(2), false},
                                       {4, "CH4", store(3), false},  {5, "O2", store(4), false},
                                       {6, "CO2", store(5), false},  {7, "H2O", store(6), false},
                                       {8, "N2", store(7), false},   {kDen, "DEN1", store(8), false}};
  testing_support::lay_out_variables(v);
  TEMP1 = kT;
  DEN1 = kDen;
  CHSOB = kFirstSpecies;
  TEMP0 = 0.0f;
  PRESS0 = 101325.0f;
  TMP1 = TLPXN(10);
  NFTOT = store(24);
  NFMAX = NFTOT + 10 * kCells;
  LUPRT = 0;
  const std::string q1 = (std::filesystem::temp_directory_path() /
                          ("braxo_scrs_bench_" + std::to_string(::getpid())))
                             .string();
  std::ofstream(q1) << testing_support::mixing_layer_q1();
  FREFTB[Q1_REFERENCE] = FileReference{FixedText<48>(q1), 58, 2, 1, 0};
  for (const testing_support::NamedSetting& n : testing_support::mixing_layer_settings())
    testing_support::add_named("SCRS", n.item, n.type, n.value);
  IGR = 1;
  ISC = 1;
  GXSCRI();
  std::filesystem::remove(q1);
  for (int32_t i = 1; i <= kCells; ++i) F[M0F[kF] + i] = static_cast<float>(i % 1000) / 999.0f;
}

void BM_PropertyCall(benchmark::State& state) {
  set_up();
  for (auto _ : state) {
    IGR = 9;
    ISC = 10;
    GXSCRI();
    benchmark::DoNotOptimize(F[M0F[kT] + kCells / 2]);
  }
  state.counters["cells/s"] =
      benchmark::Counter(static_cast<double>(kCells), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_PropertyCall)->Unit(benchmark::kMillisecond);

// The same arithmetic over plain arrays: mixing and fast chemistry, normalisation, 1/W, the
// enthalpy of the mixed streams, Newton passes of the range polynomials (sums in double) to
// 1E-5 of the temperature, and the density.
void BM_PlainLoop(benchmark::State& state) {
  set_up();
  const float w[5] = {16, 32, 44, 18, 28}, h298[5] = {-4.675E6f, 0, -8.943E6f, -1.3433E7f, 0};
  const float fuel[5] = {1, 0, 0, 0, 0}, air[5] = {0, 0.233f, 0, 0, 0.767f};
  float coefficients[5][7];
  for (int k = 0; k < 5; ++k) {
    const float c[7] = {200, 3000, h298[k] - 1200.0f * 298.0f, 1200.0f, 0, 0, 0};
    std::copy(c, c + 7, coefficients[k]);
  }
  auto poly = [&](const float* r, double T, bool h) {
    return h ? r[2] + r[3] * T + r[4] * T * T / 2 + r[5] * T * T * T / 3
             : r[3] + r[4] * T + r[5] * T * T;
  };
  auto mix = [&](const float* Y, double T, bool h) {
    double s = 0.0;
    for (int k = 0; k < 5; ++k) s += Y[k] * poly(coefficients[k], T, h);
    return s;
  };
  const float h_fuel = static_cast<float>(mix(fuel, 300.0, true));
  const float h_air = static_cast<float>(mix(air, 300.0, true));
  std::vector<float> f(kCells), T(kCells), rho(kCells), y(5 * kCells);
  for (int32_t i = 0; i < kCells; ++i) f[i] = static_cast<float>((i + 1) % 1000) / 999.0f;
  for (auto _ : state) {
    for (int32_t i = 0; i < kCells; ++i) {
      float Y[5];
      for (int k = 0; k < 5; ++k) Y[k] = f[i] * fuel[k] + (1 - f[i]) * air[k];
      const float b = std::min(4.0f * Y[0], Y[1]);
      if (b > 0.0f) {
        Y[1] -= b;
        Y[0] -= b / 4.0f;
        Y[2] += 2.75f * b / 4.0f;
        Y[3] += 2.25f * b / 4.0f;
      }
      double sum = 0.0, rw = 0.0;
      for (int k = 0; k < 5; ++k) sum += Y[k];
      for (int k = 0; k < 5; ++k) {
        Y[k] = static_cast<float>(Y[k] / sum);
        rw += Y[k] / w[k];
        y[5 * i + k] = Y[k];
      }
      const double H = f[i] * h_fuel + (1 - f[i]) * h_air;
      double t = 300.0;
      for (int pass = 0; pass < 5; ++pass) {
        const double step = -(mix(Y, t, true) - H) / mix(Y, t, false);
        t += step;
        if (std::fabs(step) <= 1.0E-5 * t) break;
      }
      T[i] = static_cast<float>(t);
      rho[i] = static_cast<float>(101325.0 / (rw * t * 8314.0));
    }
    benchmark::DoNotOptimize(T.data());
    benchmark::DoNotOptimize(rho.data());
    benchmark::DoNotOptimize(y.data());
  }
  state.counters["cells/s"] =
      benchmark::Counter(static_cast<double>(kCells), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_PlainLoop)->Unit(benchmark::kMillisecond);

}  // namespace

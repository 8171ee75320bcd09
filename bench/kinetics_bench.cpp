// The kinetics library's production rates and mixture enthalpy against the plain loops that do
// the least of their work, on the hand-worked H2-O2 test mechanism (11 species, 11 reactions) and
// on a fabricated one of 50 species and 300 reactions:
//   CKWDOT beside a loop of A*exp(b*ln T - E/(R T)) over the same reactions (one exponential per
//   reaction; CKWDOT also forms equilibrium and reverse constants, fall-off and third bodies and
//   the production rates): it should stay within 4 times the loop;
//   CKHMIX beside a loop that picks each species' fit range and sums Y(k) times its 5-term
//   enthalpy polynomial: within 2 times.
// Each benchmark times both in the same run, in alternating batches of calls, and reports the time
// per call of the fastest batch of each and their ratio (library / plain), and the same of the
// median batches, in processor time: the machine is shared, and the fastest batch is the one least
// disturbed by others' work, but on a loaded machine the thread clock now and then records a batch
// impossibly short, which only the median shrugs off.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "../tests/chemlib/kinetics/kinetics_fixtures.hpp"
#include "thread_time.hpp"
#include "chemlib/kinetics/compositions.hpp"
#include "chemlib/kinetics/kinetics_state.hpp"
#include "chemlib/kinetics/mechanism_queries.hpp"
#include "chemlib/kinetics/mixture_thermodynamics.hpp"
#include "chemlib/kinetics/production_rates.hpp"
#include "chemlib/kinetics/reaction_constants.hpp"

namespace {

using namespace braxo;
using namespace braxo::kinetics_testing;

constexpr int BATCH = 200;

// Times one batch into `batches`.
template <class Work>
void time_batch(std::vector<double>& batches, Work&& work) {
  batches.push_back(bench::seconds([&] {
    for (int n = 0; n < BATCH; ++n) work(n);
  }));
}

double fastest(const std::vector<double>& batches) {
  return *std::min_element(batches.begin(), batches.end());
}

double median(std::vector<double> batches) {
  const auto middle = batches.begin() + static_cast<std::ptrdiff_t>(batches.size() / 2);
  std::nth_element(batches.begin(), middle, batches.end());
  return *middle;
}

Mechanism mechanism_of(int64_t which) {
  return which == 0 ? h2_o2_mechanism() : fabricated_mechanism(50, 300);
}

// An even mixture in mass fractions.
std::vector<double> even_mass_fractions() {
  std::vector<double> y(static_cast<size_t>(CKPTRS.KK), 1.0 / CKPTRS.KK);
  return y;
}

void report(benchmark::State& state, const char* library, const std::vector<double>& t_library,
            const std::vector<double>& t_plain) {
  const double best_library = fastest(t_library), best_plain = fastest(t_plain);
  const double median_library = median(t_library), median_plain = median(t_plain);
  state.counters[std::string(library) + "_us"] = 1e6 * best_library / BATCH;
  state.counters["plain_us"] = 1e6 * best_plain / BATCH;
  state.counters["ratio"] = best_library / best_plain;
  state.counters[std::string(library) + "_median_us"] = 1e6 * median_library / BATCH;
  state.counters["plain_median_us"] = 1e6 * median_plain / BATCH;
  state.counters["median_ratio"] = median_library / median_plain;
  state.counters["species"] = CKPTRS.KK;
  state.counters["reactions"] = CKPTRS.II;
}

void BM_CkwdotAgainstArrheniusLoop(benchmark::State& state) {
  Loaded w = load(mechanism_of(state.range(0)));
  const int32_t II = CKPTRS.II, KK = CKPTRS.KK;
  std::vector<double> A(static_cast<size_t>(II)), b(A), E(A), k(A), wdot(static_cast<size_t>(KK));
  CKARRL(w.ick(), w.rck(), A.data(), b.data(), E.data());
  const std::vector<double> y = even_mass_fractions();
  std::vector<double> t_library, t_plain;
  for (auto _ : state) {
    time_batch(t_library, [&](int n) {
      CKWDOT(PATM, 1500.0 + n, y.data(), w.ick(), w.rck(), wdot.data());
      benchmark::DoNotOptimize(wdot.data());
    });
    time_batch(t_plain, [&](int n) {
      const double T = 1500.0 + n, log_t = std::log(T);
      for (int32_t i = 0; i < II; ++i) k[i] = A[i] * std::exp(b[i] * log_t - E[i] / T);
      benchmark::DoNotOptimize(k.data());
    });
  }
  report(state, "CKWDOT", t_library, t_plain);
}

void BM_CkhmixAgainstPolynomialLoop(benchmark::State& state) {
  Loaded w = load(mechanism_of(state.range(0)));
  const int32_t KK = CKPTRS.KK, NFIT = CKPTRS.NFIT, MXTMP = CKPTRS.MXTMP;
  std::vector<int32_t> nt(static_cast<size_t>(KK));
  std::vector<double> tt(static_cast<size_t>(MXTMP * KK));
  std::vector<double> fits(static_cast<size_t>(NFIT * (MXTMP - 1) * KK));
  std::vector<double> weights(static_cast<size_t>(KK));
  CKTHFT(NFIT, MXTMP - 1, w.ick(), w.rck(), MXTMP, nt.data(), tt.data(), fits.data());
  CKSPWT(w.ick(), w.rck(), weights.data());
  const std::vector<double> y = even_mass_fractions();
  std::vector<double> t_library, t_plain;
  double h = 0.0;
  for (auto _ : state) {
    time_batch(t_library, [&](int n) {
      CKHMIX(900.0 + n, y.data(), w.ick(), w.rck(), h);
      benchmark::DoNotOptimize(h);
    });
    time_batch(t_plain, [&](int n) {
      const double T = 900.0 + n;
      double sum = 0.0;
      for (int32_t s = 0; s < KK; ++s) {
        const double* a = fits.data() + (s * (MXTMP - 1) + (T > tt[s * MXTMP + 1] ? 1 : 0)) * NFIT;
        const double h_rt =
            a[0] + T * (a[1] / 2 + T * (a[2] / 3 + T * (a[3] / 4 + T * a[4] / 5))) + a[5] / T;
        sum += y[s] * RU * T * h_rt / weights[s];
      }
      h = sum;
      benchmark::DoNotOptimize(h);
    });
  }
  report(state, "CKHMIX", t_library, t_plain);
}

BENCHMARK(BM_CkwdotAgainstArrheniusLoop)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CkhmixAgainstPolynomialLoop)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

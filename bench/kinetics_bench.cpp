// The kinetics library's production rates and mixture enthalpy against the plain loops that do
// the least of their work, on the hand-worked H2-O2 test mechanism (11 species, 11 reactions) and
// on a fabricated one of 50 species and 300 reactions:
//   CKWDOT beside a loop of A*exp(b*ln T - E/(R T)) over the same reactions (one exponential per
//   reaction; CKWDOT also forms equilibrium and reverse constants, fall-off and third bodies and
//   the production rates): it should stay within 4 times the loop;
//   CKHMIX beside a loop that picks each species' fit range and sums Y(k) times its 5-term
//   enthalpy polynomial: within 2 times.
// Each benchmark times both in the same run, in alternating batches of calls, and reports the time
// per call of the fastest batch of each and their ratio (library / plain), in processor time: the
// machine is shared, and the fastest batch is the one least disturbed by others' work.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "../tests/chemlib/kinetics/kinetics_fixtures.hpp"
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

double thread_seconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Times one batch; `best` keeps the fastest so far.
template <class Work>
void time_batch(double& best, Work&& work) {
  const double start = thread_seconds();
  for (int n = 0; n < BATCH; ++n) work(n);
  best = std::min(best, thread_seconds() - start);
}

Mechanism mechanism_of(int64_t which) {
  return which == 0 ? h2_o2_mechanism() : fabricated_mechanism(50, 300);
}

// An even mixture in mass fractions.
std::vector<double> even_mass_fractions() {
  std::vector<double> y(static_cast<size_t>(CKPTRS.KK), 1.0 / CKPTRS.KK);
  return y;
}

void report(benchmark::State& state, const char* library, double t_library, double t_plain) {
  state.counters[std::string(library) + "_us"] = 1e6 * t_library / BATCH;
  state.counters["plain_us"] = 1e6 * t_plain / BATCH;
  state.counters["ratio"] = t_library / t_plain;
  state.counters["species"] = CKPTRS.KK;
  state.counters["reactions"] = CKPTRS.II;
}

void BM_CkwdotAgainstArrheniusLoop(benchmark::State& state) {
  Loaded w = load(mechanism_of(state.range(0)));
  const int32_t II = CKPTRS.II, KK = CKPTRS.KK;
  std::vector<double> A(static_cast<size_t>(II)), b(A), E(A), k(A), wdot(static_cast<size_t>(KK));
  CKARRL(w.ick(), w.rck(), A.data(), b.data(), E.data());
  const std::vector<double> y = even_mass_fractions();
  double t_library = 1.0E30, t_plain = 1.0E30;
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
  double t_library = 1.0E30, t_plain = 1.0E30;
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

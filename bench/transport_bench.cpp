// The mixture-averaged transport properties of one gas state (TRVISM + TRCONM + TRDIFM, what
// the chemistry interface asks for per cell) against a plain loop of the same polynomial
// evaluations and exponentials over the same fits (KK viscosities, KK conductivities, KK*KK
// binary diffusion coefficients), for 9 and 50 species of test-written Chapman-Enskog fits
// (NO = 4). The library also forms Wilke's sums, the conductivity's two means and the diffusion
// sums; it should stay within 2 times the loop.
// Both are timed in the same run, in alternating batches of calls; the counters give the time per
// call of the fastest batch of each and their ratio (library / plain), in processor time: the
// machine is shared, and the fastest batch is the one least disturbed by others' work.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "../tests/chemlib/transport/transport_fixtures.hpp"
#include "chemlib/transport/mixture_averaged.hpp"
#include "chemlib/transport/transport_state.hpp"
#include "thread_time.hpp"

namespace {

using namespace braxo;
using namespace braxo::transport_testing;

constexpr int BATCH = 200;

// `species` species drawn in turn from the published set, each its own name.
TransportFile gas_of(int32_t species) {
  const std::vector<Molecule> known = {nitrogen(), oxygen(),   argon(),
                                       helium(),   hydrogen(), water()};
  std::vector<Molecule> list;
  for (int32_t k = 0; k < species; ++k) {
    Molecule m = known[static_cast<size_t>(k) % known.size()];
    m.name = "S" + std::to_string(k + 1);
    m.weight *= 1.0 + 0.01 * k;  // distinct species
    list.push_back(m);
  }
  return transport_file(list);
}

template <class Work>
void time_batch(double& best, Work&& work) {
  const double start = bench::thread_seconds();
  for (int n = 0; n < BATCH; ++n) work(n);
  best = std::min(best, bench::thread_seconds() - start);
}

void BM_MixtureAveragedAgainstFitLoop(benchmark::State& state) {
  const auto KK = static_cast<int32_t>(state.range(0));
  TransportArrays w = load_transport(gas_of(KK), -1);
  const TransportPointers& p = TRPTRS;
  const int32_t NO = p.NO;
  const double* visc = transport::word(w.rmc(), p.viscosity_fits);
  const double* cond = transport::word(w.rmc(), p.conductivity_fits);
  const double* diff = transport::word(w.rmc(), p.diffusion_fits);
  std::vector<double> x(static_cast<size_t>(KK), 1.0 / KK), d(x.size());
  std::vector<double> mu(x.size()), lambda(x.size()), binary(x.size() * x.size());
  double viscosity = 0.0, conductivity = 0.0;
  double t_library = 1.0E30, t_plain = 1.0E30;
  const auto exp_poly = [NO](const double* c, double L) {
    double v = c[NO - 1];
    for (int32_t i = NO - 2; i >= 0; --i) v = v * L + c[i];
    return std::exp(v);
  };
  for (auto _ : state) {
    time_batch(t_library, [&](int n) {
      const double T = 900.0 + n;
      TRVISM(T, x.data(), w.rmc(), viscosity);
      TRCONM(T, x.data(), w.rmc(), conductivity);
      TRDIFM(ONE_ATM, T, x.data(), w.rmc(), d.data());
      benchmark::DoNotOptimize(d.data());
      benchmark::DoNotOptimize(viscosity);
      benchmark::DoNotOptimize(conductivity);
    });
    time_batch(t_plain, [&](int n) {
      const double L = std::log(900.0 + n);
      for (int32_t k = 0; k < KK; ++k) {
        mu[k] = exp_poly(visc + k * NO, L);
        lambda[k] = exp_poly(cond + k * NO, L);
      }
      for (int32_t jk = 0; jk < KK * KK; ++jk) binary[jk] = exp_poly(diff + jk * NO, L);
      benchmark::DoNotOptimize(mu.data());
      benchmark::DoNotOptimize(lambda.data());
      benchmark::DoNotOptimize(binary.data());
    });
  }
  state.counters["library_us"] = 1e6 * t_library / BATCH;
  state.counters["plain_us"] = 1e6 * t_plain / BATCH;
  state.counters["ratio"] = t_library / t_plain;
  state.counters["species"] = KK;
}

BENCHMARK(BM_MixtureAveragedAgainstFitLoop)
    ->Arg(9)
    ->Arg(50)
    ->Iterations(20)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

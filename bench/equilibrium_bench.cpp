// Time of whole equilibrium problems of the element-potential solver, with the arrays laid out
// and filled as the equilibrium package does before every problem: a fixed-state water
// dissociation (type 1), the adiabatic flame of stoichiometric methane-air (type 5, eleven
// species) and the Chapman-Jouguet detonation of stoichiometric hydrogen-oxygen (type 10).
#include <benchmark/benchmark.h>

#include <vector>

#include "../tests/chemlib/equilibrium/equilibrium_fixtures.hpp"

namespace {

using namespace braxo;
using namespace braxo::equilibrium_testing;

constexpr double ONE_ATM = 101325.0;

void run_problem(benchmark::State& state, EquilibriumCase& q, const std::vector<double>& mols,
                 double T, int32_t type, double start_T, double tcj0) {
  int64_t passes = 0;
  for (auto _ : state) {
    equilibrium::reset_saved_values();
    q.load(mols, T, ONE_ATM, 0, QUIET_UNIT, tcj0);
    if (start_T > 0.0) q.state().T = start_T;
    if (q.solve(type) != 0) state.SkipWithError("the problem failed");
    passes += q.run().KPSUM;
  }
  state.counters["passes"] = benchmark::Counter(static_cast<double>(passes),
                                                benchmark::Counter::kAvgIterations);
}

void BM_WaterAt3000K(benchmark::State& state) {
  EquilibriumCase q({"H", "O"}, {"H2O", "H2", "O2", "OH", "H", "O"});
  run_problem(state, q, {1.0, 0, 0, 0, 0, 0}, 3000.0, 1, 0.0, 0.0);
}
BENCHMARK(BM_WaterAt3000K)->Unit(benchmark::kMicrosecond);

void BM_MethaneAirFlame(benchmark::State& state) {
  EquilibriumCase q({"C", "H", "O", "N"},
                    {"CH4", "O2", "N2", "H2O", "CO2", "CO", "H2", "OH", "H", "O", "NO"});
  run_problem(state, q, {1.0, 2.0, 7.52, 0, 0, 0, 0, 0, 0, 0, 0}, 298.15, 5, 2000.0, 0.0);
}
BENCHMARK(BM_MethaneAirFlame)->Unit(benchmark::kMicrosecond);

void BM_HydrogenOxygenDetonation(benchmark::State& state) {
  EquilibriumCase q({"H", "O"}, {"H2", "O2", "H2O", "OH", "H", "O"});
  run_problem(state, q, {2.0, 1.0, 0, 0, 0, 0}, 298.0, 10, 0.0, 3000.0);
}
BENCHMARK(BM_HydrogenOxygenDetonation)->Unit(benchmark::kMicrosecond);

}  // namespace

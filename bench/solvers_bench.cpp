// Linear-solver kernels on a 128x128x1 slab and a 64x64x64 field, in nanoseconds per cell and
// sweep, beside a plain seven-point (five-point on the slab) Jacobi sweep over the same arrays:
//   one application of the incomplete factorisation (FWD + scale + BWD), a whole iteration of
//   the built-in solver, TRISLV over every line of the grid, and CONGRD's substitution pair.
// After the runs a table gives each kernel's time as a multiple of the Jacobi sweep's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "rundata/blocks.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "solver_bench_setup.hpp"
#include "solvers/congrd.hpp"
#include "solvers/equation_sets.hpp"
#include "solvers/factorisation_kernels.hpp"
#include "solvers/line_solver.hpp"
#include "solvers/solver_driver.hpp"
#include "solvers/solver_state.hpp"

namespace {

using namespace braxo;
using bench_setup::configure_solver;
using bench_setup::Grid;
using bench_setup::seconds_of;
using bench_setup::set_arrays;
using bench_setup::SetArrays;

constexpr int32_t VAR = bench_setup::kSolverVariable;

void lay_out(const Grid& g) { bench_setup::lay_out_equation_set(g); }

// A plain Jacobi sweep: xnew = (SU + sum of a_nb*x_nb)/(AP + sum of a_nb); the neighbours beyond
// the grid stand for the cell itself (their links are zero).
void jacobi_sweep(const Grid& g, const SetArrays& a) {
  const int32_t ny = g.ny, ns = g.nx * g.ny;
  for (int32_t iz = 1; iz <= g.nz; ++iz) {
    for (int32_t ix = 1; ix <= g.nx; ++ix) {
      const int32_t b = (ix - 1) * ny + (iz - 1) * ns;
      const float* x = a.x + b;
      const float* xe = ix < g.nx ? x + ny : x;
      const float* xw = ix > 1 ? x - ny : x;
      const float* xh = iz < g.nz ? x + ns : x;
      const float* xl = iz > 1 ? x - ns : x;
      const float *ap = a.ap + b, *su = a.su + b, *ae = a.ae + b, *aw = a.aw + b, *an = a.an + b,
                  *as = a.as + b, *ah = a.ah + b, *al = a.al + b;
      float* out = a.xnew + b;
      auto cell = [&](int32_t i, float xn, float xs) {
        const float s = su[i] + an[i] * xn + as[i] * xs + ae[i] * xe[i] + aw[i] * xw[i] +
                        ah[i] * xh[i] + al[i] * xl[i];
        out[i] = s / (ap[i] + an[i] + as[i] + ae[i] + aw[i] + ah[i] + al[i]);
      };
      cell(1, x[2], x[1]);
      for (int32_t i = 2; i < ny; ++i) cell(i, x[i + 1], x[i - 1]);
      cell(ny, x[ny], x[ny - 1]);
    }
  }
}

void per_cell(benchmark::State& state, const Grid& g) {
  state.counters["ns/cell"] =
      benchmark::Counter(static_cast<double>(g.cells()) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

const Grid kGrids[] = {{128, 128, 1}, {64, 64, 64}};

void BM_Jacobi(benchmark::State& state) {
  const Grid g = kGrids[state.range(0)];
  lay_out(g);
  const SetArrays a = set_arrays(g);
  for (int32_t c = 1; c <= g.cells(); ++c) a.x[c] = 0.0f;
  for (auto _ : state) {
    jacobi_sweep(g, a);
    benchmark::DoNotOptimize(a.xnew[1]);
  }
  per_cell(state, g);
}

// One application of the factorisation: FWD, R := R*D, BWD, on the factors of a SOLVER call.
void BM_FactorisationSweep(benchmark::State& state) {
  const Grid g = kGrids[state.range(0)];
  lay_out(g);
  configure_solver(0);
  SOLVER(VAR, g.nx, g.ny, g.whole() ? g.nz : 1);  // pointers and factors, no iteration
  const EquationSet& e = solver_set;
  float* r = &F[e.r];
  const SetArrays a = set_arrays(g);
  for (auto _ : state) {
    for (int32_t c = 1; c <= e.ncell; ++c) r[c] = a.su[c];
    apply_factorisation();
    benchmark::DoNotOptimize(r[1]);
  }
  per_cell(state, g);
}

// A whole iteration of the built-in solver: (time of SOLVER with 20 iterations - time with
// none) / 20, so that the set-up and the factorisation are left out.
void BM_BuiltinIteration(benchmark::State& state) {
  const Grid g = kGrids[state.range(0)];
  lay_out(g);
  for (auto _ : state) state.SetIterationTime(bench_setup::builtin_iteration_seconds(g, 20));
  per_cell(state, g);
}

// TRISLV along every y-line of the grid (contiguous lines), from fresh coefficients each time.
void BM_TrislvAllLines(benchmark::State& state) {
  const Grid g = kGrids[state.range(0)];
  lay_out(g);
  const SetArrays a = set_arrays(g);
  const int32_t n = g.cells();
  std::vector<float> ap(a.ap + 1, a.ap + 1 + n), su(a.su + 1, a.su + 1 + n);
  const bool w = g.whole();
  const int32_t l_ap = w ? IPAP : KAP, l_su = w ? IPSU : KSU, l_an = w ? IPAN : KAN,
                l_as = w ? IPAS : KAS, l_x = w ? K3PHI : KD7;
  for (auto _ : state) {
    std::copy(ap.begin(), ap.end(), a.ap + 1);
    std::copy(su.begin(), su.end(), a.su + 1);
    const double t = seconds_of([&] {
      for (int32_t line = 0; line < n / g.ny; ++line) {
        const int32_t o = line * g.ny;
        TRISLV(l_ap + o, l_an + o, l_as + o, l_su + o, l_x + o, g.ny);
      }
    });
    state.SetIterationTime(t);
  }
  per_cell(state, g);
}

// CONGRD's forward and backward substitution with the incomplete LU factors of a call.
void BM_CongrdSubstitution(benchmark::State& state) {
  const Grid g = kGrids[state.range(0)];
  lay_out(g);
  configure_solver(0);
  ENDIT[VAR] = TLPXN(1);
  SOLVER(VAR, g.nx, g.ny, g.whole() ? g.nz : 1);  // CONGRD: factors, no iteration
  const CongrdWords& w = congrd_words;
  for (auto _ : state) {
    if (w.dim == 2) {
      CGFR2D(w.set.r);
      CGBK2D(w.work[CG_Z]);
    } else {
      CGFR3D(w.set.r);
      CGBK3D(w.work[CG_Z]);
    }
    benchmark::DoNotOptimize(F[w.work[CG_Z] + 1]);
  }
  per_cell(state, g);
}

BENCHMARK(BM_Jacobi)->Arg(0)->Arg(1);
BENCHMARK(BM_FactorisationSweep)->Arg(0)->Arg(1);
BENCHMARK(BM_BuiltinIteration)->Arg(0)->Arg(1)->UseManualTime();
BENCHMARK(BM_TrislvAllLines)->Arg(0)->Arg(1)->UseManualTime();
BENCHMARK(BM_CongrdSubstitution)->Arg(0)->Arg(1);

// Keeps each benchmark's time per iteration for the ratio table: the median when the runs are
// repeated.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      const std::string name = r.run_name.str();
      if (r.run_type == Run::RT_Aggregate) {
        if (r.aggregate_name == "median") medians[name] = r.GetAdjustedRealTime();
      } else {
        times[name] = r.GetAdjustedRealTime();
      }
    }
  }
  double time_of(const std::string& name) const {
    if (auto m = medians.find(name); m != medians.end()) return m->second;
    if (auto t = times.find(name); t != times.end()) return t->second;
    return 0.0;
  }
  std::map<std::string, double> times, medians;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const char* grids[] = {"128x128x1", "64x64x64"};
  const struct {
    const char* name;
    const char* label;
    double limit;
  } kernels[] = {{"BM_FactorisationSweep", "FWD + scale + BWD", 2.0},
                 {"BM_BuiltinIteration", "built-in iteration", 4.0},
                 {"BM_TrislvAllLines", "TRISLV over all lines", 7.0},
                 {"BM_CongrdSubstitution", "CONGRD substitution pair", 10.0}};
  std::printf("\nTime per sweep as a multiple of the Jacobi sweep on the same arrays:\n");
  for (int gi = 0; gi < 2; ++gi) {
    const std::string arg = "/" + std::to_string(gi);
    const double jacobi = reporter.time_of("BM_Jacobi" + arg);
    if (jacobi <= 0.0) continue;
    for (const auto& k : kernels) {
      double t = reporter.time_of(std::string(k.name) + arg);
      if (t <= 0.0) t = reporter.time_of(std::string(k.name) + arg + "/manual_time");
      if (t <= 0.0) continue;
      std::printf("  %-10s %-26s %6.2f x  (limit %4.1f x)\n", grids[gi], k.label, t / jacobi,
                  k.limit);
    }
  }
  return 0;
}

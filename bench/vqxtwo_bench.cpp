// The one-cell chemistry problem VQXTWO on stoichiometric H2-air (the example h2_air_ignition's
// mechanism: 9 species, 21 reactions; the temperature an unknown, N = 9) at 1200 K, one implicit
// step of 1E-6 s, against the library and LU work it asks for: each residual request is one
// CKWDOT, each Jacobian N + 1 of them and one DLUCON, each solve one DLUSLV. The requests of
// one cell are counted once from VQXTWO's trace; then VQXTWO and that work alone are timed in
// alternating batches, and the time per cell of the fastest batch of each and their ratio are
// reported (processor time: the machine is shared). The two-point solver's own bookkeeping and
// the residual's other arithmetic should stay within 0.3 of the work: ratio below 1.3.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "chemlib/kinetics/compositions.hpp"
#include "chemlib/kinetics/mechanism_queries.hpp"
#include "chemlib/kinetics/production_rates.hpp"
#include "chemlib/kinetics/component_thermodynamics.hpp"
#include "chemlib/numeric/dense_lu.hpp"
#include "models/chemistry/kinetics/one_cell_problem.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/layout/work_array.hpp"
#include "support/kinetics_cases.hpp"

namespace {

using namespace braxo;

constexpr int BATCH = 20;
constexpr int32_t KK = 9, N = 9, M = KK + 1;
constexpr double P = 1013250.0, T = 1200.0, TEMP0 = 273.0, DT = 1.0e-6, V = 1.0e-3;

double thread_seconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

template <class Work>
void time_batch(double& best, Work&& work) {
  const double start = thread_seconds();
  for (int n = 0; n < BATCH; ++n) work();
  best = std::min(best, thread_seconds() - start);
}

// One cell's problem as the cell-by-cell solve poses it: su 0, ap the false-time-step
// coefficients rho V / dt (species) and rho V cp' / dt (temperature).
struct Cell {
  kinetics_testing::Loaded lib = kinetics_testing::load(testing_support::h2_air_mechanism());
  std::array<double, KK> W{}, h273{};
  std::array<double, M> start{}, soln{}, prev{}, su{}, ap{}, upper{}, lower{}, xfer{}, resid{},
      work{};
  std::array<double, 14 * M + 2> rwork{};
  std::array<double, 8 * 21> reswrk{};
  std::array<double, M * M> jac{};
  std::array<int32_t, KK> pivots{};
  std::array<int32_t, 2> level{0, 0};
  std::array<Logical, KK> active{};
  double dt0 = DT;

  Cell() {
    CKSPWT(lib.ick(), lib.rck(), W.data());
    CKHSPM(TEMP0, lib.ick(), lib.rck(), h273.data());
    const std::vector<double> y = testing_support::stoichiometric_h2_air();
    std::array<double, KK> Y{}, h{};
    for (int k = 0; k < KK; ++k) Y[k] = y[static_cast<size_t>(k)];
    double rho = 0.0, H = 0.0;
    CKDENY(P, T, Y.data(), lib.ick(), lib.rck(), rho);
    CKHSPM(T, lib.ick(), lib.rck(), h.data());
    for (int k = 0; k < KK; ++k) H += Y[k] * (h[k] - h273[k]);
    start[0] = T - TEMP0;
    for (int k = 1; k < KK; ++k) start[k] = Y[k - 1];
    ap[0] = rho * V * H / (T - TEMP0) / DT;
    for (int k = 1; k < KK; ++k) ap[k] = rho * V / DT;
    upper.fill(1.0);
    upper[0] = 1.0e10;
    lower.fill(0.0);
    lower[0] = -1.0e10;
  }
  // One cell solve from the start state; false when it failed.
  bool solve(int32_t unit, bool trace) {
    soln = start;
    prev = start;
    VqxtwoArguments a;
    a.LOUT = unit;
    a.KK = KK;
    a.N = N;
    a.ENERGY = true;
    a.RLEN = 14 * M + 2;
    a.LEVEL = level.data();
    a.ACTIVE = active.data();
    a.ICKWRK = lib.ick();
    a.RCKWRK = lib.rck();
    a.V = V;
    a.WT = W.data();
    a.ATIN = 3.0e-8;
    a.RTIM = 3.0e-4;
    a.ATOL = 1.0e-20;
    a.RTOL = 1.0e-4;
    a.ABSPRT = a.RELPRT = 1.4901161193847656e-8;
    a.UPPER = upper.data();
    a.LOWER = lower.data();
    a.XFER = xfer.data();
    a.RWORK = rwork.data();
    a.IPVT = pivots.data();
    a.RESWRK = reswrk.data();
    a.SOLN = soln.data();
    a.PREV = prev.data();
    a.RESID = resid.data();
    a.WORK = work.data();
    a.JAC = jac.data();
    a.SU = su.data();
    a.AP = ap.data();
    a.H273 = h273.data();
    a.UFAC = 2.0;
    a.DFAC = 4.1;
    a.P = P;
    a.T0 = T - TEMP0;
    a.NJAC = 20;
    a.IRETIR = 50;
    a.NUMDT = 50;
    a.DT0 = dt0;
    a.DTMIN = 1.0e-10;
    a.DTMAX = 0.1;
    a.CALL1 = 2;
    a.TEMP0 = TEMP0;
    a.TRACE = trace;
    a.TPSEM = false;
    VQXTWO(a);
    return !a.FAILED;
  }
};

// The requests of one cell solve, from its trace.
std::array<int, 3> count_requests(Cell& cell) {
  const std::string path = (std::filesystem::temp_directory_path() / "vqxtwo_bench_trace").string();
  constexpr int32_t unit = 77;
  recio::OpenOptions options;
  options.file = path;
  options.status = recio::FileStatus::Replace;
  recio::open_unit(unit, options);
  cell.solve(unit, true);
  recio::close_unit(unit);
  std::array<int, 3> n{};
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    n[0] += line == " vqxtwo - residual";
    n[1] += line == " vqxtwo - jacobian";
    n[2] += line == " vqxtwo - solve";
  }
  std::filesystem::remove(path);
  return n;
}

void BM_VqxtwoAgainstTheWorkItAsksFor(benchmark::State& state) {
  fill_guard_words();  // the trace's banner checks them
  Cell cell;
  const std::array<int, 3> requests = count_requests(cell);
  // One residual at the start, the requests, and N + 1 residuals per Jacobian.
  const int residuals = 1 + requests[0] + requests[1] * (N + 1);
  std::array<double, KK> Y{}, wdot{};
  const std::vector<double> y = testing_support::stoichiometric_h2_air();
  std::copy(y.begin(), y.end(), Y.begin());
  std::array<double, N * N> a{};
  std::array<double, N> b{}, z{};
  std::array<int32_t, N> ipvt{};
  double t_cell = 1.0e30, t_work = 1.0e30;
  bool solved = true;
  for (auto _ : state) {
    time_batch(t_cell, [&] { solved = cell.solve(0, false) && solved; });
    time_batch(t_work, [&] {
      for (int r = 0; r < residuals; ++r)
        CKWDOT(P, T, Y.data(), cell.lib.ick(), cell.lib.rck(), wdot.data());
      for (int j = 0; j < requests[1]; ++j) {
        for (int i = 0; i < N * N; ++i) a[i] = cell.jac[i] + (i % (N + 1) == 0 ? 1.0 : 0.0);
        double rcond = 0.0;
        DLUCON(a.data(), N, N, ipvt.data(), rcond, z.data());
      }
      for (int s = 0; s < requests[2]; ++s) {
        b.fill(1.0);
        DLUSLV(a.data(), N, N, ipvt.data(), b.data(), 0);
      }
      benchmark::DoNotOptimize(wdot.data());
      benchmark::DoNotOptimize(b.data());
    });
  }
  state.counters["VQXTWO_us"] = 1e6 * t_cell / BATCH;
  state.counters["work_us"] = 1e6 * t_work / BATCH;
  state.counters["ratio"] = t_cell / t_work;
  state.counters["residuals"] = residuals;
  state.counters["jacobians"] = requests[1];
  state.counters["solves"] = requests[2];
  state.counters["solved"] = solved ? 1 : 0;
}

BENCHMARK(BM_VqxtwoAgainstTheWorkItAsksFor)->Unit(benchmark::kMicrosecond);

}  // namespace

// The two-point solver's own cost per request: Bratu's problem u'' + e^u = 0 on 2000 points,
// solved from u = 0 by a caller that serves the requests with a tridiagonal Jacobian and the
// Thomas algorithm. The caller's service is timed apart; what is left of the whole solution,
// divided by the number of requests, is the package's time per request. It should stay within
// four times a plain loop that copies the 2000-vector twice (each request moves at most a few
// vectors: into XFER, back, and the norms and step tests over them). The counters give both
// times and their ratio; the solution is repeated within the one run, and its best repetition
// counts, as the copy's does.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <vector>

#include "models/chemistry/bipnts/bipnts.hpp"

namespace {

using namespace braxo;
using Clock = std::chrono::steady_clock;

constexpr int32_t POINTS = 2000;

// The caller: residual, tridiagonal Jacobian factored by the Thomas algorithm, solve.
struct TridiagonalCaller {
  TridiagonalCaller()
      : soln(POINTS, 0.0), xfer(POINTS), upper(POINTS, 10.0), lower(POINTS, -1.0), mesh(POINTS),
        newpt(POINTS), active(1, Logical(true)), iwork(3 * POINTS), rwork(9 * POINTS),
        sub(POINTS), diag(POINTS), super(POINTS), work(POINTS) {
    for (int32_t k = 0; k < POINTS; ++k) mesh[k] = static_cast<double>(k) / (POINTS - 1);
    a.ILEN = 3 * POINTS;
    a.IWORK = iwork.data();
    a.RLEN = 9 * POINTS;
    a.RWORK = rwork.data();
    a.UPPER = upper.data();
    a.ACTIVE = active.data();
    a.LOWER = lower.data();
    a.XFER = xfer.data();
    a.COMPS = 1;
    a.NEWPT = newpt.data();
    a.MESH = mesh.data();
    a.PASSES = 1;
    a.PMAX = POINTS;
    a.POINTS = POINTS;
    a.SSATOL = 1.0e-9;
    a.SSRTOL = 1.0e-6;
    a.SSJAGE = 20;
    a.TSAGE = 2;
    a.TSINC = 2.0;
    a.TSDEC = 3.16;
    a.TSMAX = 1.0;
    a.TSMIN = 1.0e-10;
    a.TSINIT = 1.0e-3;
    a.SOLN = soln.data();
  }

  void residual() {
    const double h2 = 1.0 / ((POINTS - 1.0) * (POINTS - 1.0));
    double left = xfer[0];
    xfer[0] = left;
    for (int32_t k = 1; k + 1 < POINTS; ++k) {
      const double u = xfer[k];
      xfer[k] = (left - 2.0 * u + xfer[k + 1]) / h2 + std::exp(u);
      left = u;
    }
    // xfer[POINTS-1] stays: the boundary residual u - 0.
  }

  void jacobian() {
    const double h2 = 1.0 / ((POINTS - 1.0) * (POINTS - 1.0));
    diag[0] = diag[POINTS - 1] = 1.0;
    super[0] = sub[POINTS - 1] = 0.0;
    for (int32_t k = 1; k + 1 < POINTS; ++k) {
      sub[k] = super[k] = 1.0 / h2;
      diag[k] = -2.0 / h2 + std::exp(xfer[k]);
    }
    // Thomas factorisation: work holds the modified diagonal.
    work[0] = diag[0];
    for (int32_t k = 1; k < POINTS; ++k) work[k] = diag[k] - sub[k] / work[k - 1] * super[k - 1];
    a.CONDTN = 1.0;
  }

  void solve() {
    for (int32_t k = 1; k < POINTS; ++k) xfer[k] -= sub[k] / work[k - 1] * xfer[k - 1];
    xfer[POINTS - 1] /= work[POINTS - 1];
    for (int32_t k = POINTS - 2; k >= 0; --k) xfer[k] = (xfer[k] - super[k] * xfer[k + 1]) / work[k];
  }

  BipntsArguments a;
  std::vector<double> soln, xfer, upper, lower, mesh;
  std::vector<Logical> newpt, active;
  std::vector<int32_t> iwork;
  std::vector<double> rwork, sub, diag, super, work;
};

// Seconds of one pass that copies a 2000-vector twice, the best of many.
double copy_twice_seconds() {
  std::vector<double> x(POINTS, 1.5), y(POINTS), z(POINTS);
  double best = 1.0e30;
  for (int rep = 0; rep < 2000; ++rep) {
    const auto t0 = Clock::now();
    for (int32_t i = 0; i < POINTS; ++i) y[i] = x[i];
    for (int32_t i = 0; i < POINTS; ++i) z[i] = y[i];
    benchmark::DoNotOptimize(z.data());
    benchmark::ClobberMemory();
    best = std::min(best, std::chrono::duration<double>(Clock::now() - t0).count());
  }
  return best;
}

// The package's share of one solution and its number of requests.
struct Solution {
  double package_seconds = 0.0;
  int64_t requests = 0;
  bool solved = false;
};

Solution solve_once(TridiagonalCaller& c) {
  std::fill(c.soln.begin(), c.soln.end(), 0.0);
  c.a.POINTS = POINTS;
  Solution s;
  double caller = 0.0;
  const auto start = Clock::now();
  c.a.RESUME = false;
  for (;;) {
    BIPNTS(c.a);
    if (!c.a.RESUME) break;
    ++s.requests;
    const auto t0 = Clock::now();
    if (c.a.FUNCTN) c.residual();
    if (c.a.JACOBN) c.jacobian();
    if (c.a.SOLVE) c.solve();
    caller += std::chrono::duration<double>(Clock::now() - t0).count();
  }
  s.package_seconds = std::chrono::duration<double>(Clock::now() - start).count() - caller;
  s.solved = c.a.SOLVED;
  return s;
}

// The solution is repeated; the best repetition counts, as for the copies, so that a machine
// shared with other work measures the code and not the waits.
void BratuPackageTimePerRequest(benchmark::State& state) {
  TridiagonalCaller c;
  double best = 1.0e30;
  Solution last;
  for (auto _ : state) {
    last = solve_once(c);
    best = std::min(best, last.package_seconds);
  }
  const double copy = copy_twice_seconds();
  const double per_request = best / static_cast<double>(last.requests);
  state.counters["requests"] = static_cast<double>(last.requests);
  state.counters["package_us_per_request"] = per_request * 1.0e6;
  state.counters["copy_twice_us"] = copy * 1.0e6;
  state.counters["ratio"] = per_request / copy;
  if (!last.solved) state.SkipWithError("Bratu's problem was not solved");
}
BENCHMARK(BratuPackageTimePerRequest)->Iterations(200)->Unit(benchmark::kMillisecond);

}  // namespace

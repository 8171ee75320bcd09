// The deposition module's stiff integrator DVODE.
//
// Robertson: the kinetics of the classic test, RTOL 1E-4, ATOL (1E-8, 1E-14, 1E-6), with output
// at 0.4, 4, ..., 4E10, MF 21 and 22. The counters are the integrator's own: steps (IWORK(11)),
// f evaluations (12), Jacobian evaluations (13), LU factorisations (19). A few hundred steps are
// expected; over 600 would point to a fault in the step or order selection.
//
// Linear30: y' = A y with a dense 30 x 30 matrix of eigenvalues 1..1E4 (a reflection of a
// diagonal), from 0 to 10, MF 22. Its time is compared with a plain loop that does the work the
// integrator's counts say it did: as many evaluations of f, 30 x 30 LU factorisations of
// I - h A by plain elimination and solves by plain substitution. The integrator's bookkeeping
// (history, norms, coefficients, matrix formation) should keep it within 3 times the plain loop.
// Both are timed in processor time in the same run; the counters give both and the ratio.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "models/cvd/ode_integrator.hpp"
#include "models/cvd/ode_test_problems.hpp"
#include "plain_lu.hpp"
#include "thread_time.hpp"

namespace {

using namespace braxo;
using namespace braxo::cvd;
using braxo::bench::plain_elimination;
using braxo::bench::plain_substitution;
using braxo::bench::seconds;
using testing_support::no_jacobian;
using testing_support::robertson;
using testing_support::robertson_jacobian;

// ---- Robertson ----------------------------------------------------------------------------

void BM_Robertson(benchmark::State& state) {
  const int32_t mf0 = static_cast<int32_t>(state.range(0));
  std::vector<double> rwork(100);
  std::vector<int32_t> iwork(100);
  for (auto _ : state) {
    double y[3] = {1.0, 0.0, 0.0}, t = 0.0;
    const double rtol = 1.0e-4, atol[3] = {1.0e-8, 1.0e-14, 1.0e-6};
    int32_t istate = 1, mf = mf0;
    for (double tout = 0.4; tout < 5.0e10; tout *= 10.0)
      DVODE(robertson, 3, y, t, tout, 2, &rtol, atol, 1, istate, 0, rwork.data(), 100,
            iwork.data(), 100, robertson_jacobian, mf, nullptr, nullptr);
    if (istate != 2) state.SkipWithError("Robertson did not reach 4E10");
    benchmark::DoNotOptimize(y);
  }
  state.counters["steps"] = iwork[10];
  state.counters["f_evals"] = iwork[11];
  state.counters["jacobians"] = iwork[12];
  state.counters["lu"] = iwork[18];
}

// ---- A dense stiff linear system ------------------------------------------------------------

constexpr int32_t N = 30;

// A = -(I - 2 v v'/v'v) diag(lambda) (I - 2 v v'/v'v), column-major.
std::vector<double> stiff_matrix() {
  std::vector<double> v(N), a(N * N), lambda(N);
  double vv = 0.0;
  for (int32_t i = 0; i < N; ++i) {
    v[i] = 1.0 + 0.37 * i - 0.01 * i * i;
    vv += v[i] * v[i];
    lambda[i] = std::pow(10.0, 4.0 * i / (N - 1));
  }
  auto q = [&](int32_t i, int32_t j) { return (i == j ? 1.0 : 0.0) - 2.0 * v[i] * v[j] / vv; };
  for (int32_t i = 0; i < N; ++i)
    for (int32_t j = 0; j < N; ++j) {
      double s = 0.0;
      for (int32_t k = 0; k < N; ++k) s += q(i, k) * lambda[k] * q(k, j);
      a[i + j * N] = -s;
    }
  return a;
}
const std::vector<double> A = stiff_matrix();

void linear(int32_t, double, const double* y, double* yd, double*, int32_t*) {
  for (int32_t i = 0; i < N; ++i) yd[i] = 0.0;
  for (int32_t j = 0; j < N; ++j) {
    const double yj = y[j];
    const double* col = &A[j * N];
    for (int32_t i = 0; i < N; ++i) yd[i] += col[i] * yj;
  }
}

void BM_Linear30AgainstItsOwnCounts(benchmark::State& state) {
  constexpr int32_t LRW = 22 + 9 * N + 2 * N * N, LIW = 30 + N;
  std::vector<double> rwork(LRW), y(N);
  std::vector<int32_t> iwork(LIW);
  double t_dvode = 0.0, t_plain = 0.0;
  for (auto _ : state) {
    double t = 0.0;
    const double rtol = 1.0e-6, atol = 1.0e-10;
    int32_t istate = 1, mf = 22;
    for (double& v : y) v = 1.0;
    t_dvode += seconds([&] {
      DVODE(linear, N, y.data(), t, 10.0, 1, &rtol, &atol, 1, istate, 0, rwork.data(), LRW,
            iwork.data(), LIW, no_jacobian, mf, nullptr, nullptr);
    });
    if (istate != 2) state.SkipWithError("the linear system did not reach t = 10");
    benchmark::DoNotOptimize(y.data());
    // The same work in plain loops: f evaluations, factorisations of I - h A, solves.
    const int32_t nfe = iwork[11], nlu = iwork[18], nni = iwork[19];
    std::vector<double> yy(N, 1.0), fy(N), p(N * N), b(N, 1.0);
    std::vector<int32_t> piv(N);
    t_plain += seconds([&] {
      for (int32_t k = 0; k < nfe; ++k) {
        linear(N, 0.0, yy.data(), fy.data(), nullptr, nullptr);
        yy[k % N] += 1.0e-3 * fy[k % N];
      }
      for (int32_t k = 0; k < nlu; ++k) {
        for (int32_t i = 0; i < N * N; ++i) p[i] = -1.0e-3 * A[i];
        for (int32_t i = 0; i < N; ++i) p[i * (N + 1)] += 1.0;
        plain_elimination(p.data(), N, piv.data());
      }
      for (int32_t k = 0; k < nni; ++k) plain_substitution(p.data(), N, piv.data(), b.data());
    });
    benchmark::DoNotOptimize(yy.data());
    benchmark::DoNotOptimize(b.data());
  }
  state.counters["steps"] = iwork[10];
  state.counters["f_evals"] = iwork[11];
  state.counters["jacobians"] = iwork[12];
  state.counters["lu"] = iwork[18];
  state.counters["solves"] = iwork[19];
  const double runs = static_cast<double>(state.iterations());
  state.counters["dvode_us"] = 1e6 * t_dvode / runs;
  state.counters["plain_us"] = 1e6 * t_plain / runs;
  state.counters["ratio"] = t_dvode / t_plain;
}

BENCHMARK(BM_Robertson)->Arg(21)->Arg(22)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Linear30AgainstItsOwnCounts)->Unit(benchmark::kMicrosecond);

}  // namespace

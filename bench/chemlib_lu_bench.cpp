// Dense LU of the numerical library against the plain loops on the same column-major array:
// SGEFA beside a triple-loop elimination with partial pivoting (k, then column j, then row i),
// DLUSLV beside a plain forward and back substitution, on random 64x64, 256x256 and 512x512
// matrices. Each benchmark times both in the same run and reports their times and the ratio
// (library / plain) in processor time: SGEFA should stay within 1.25, DLUSLV within 1.5.
#include <benchmark/benchmark.h>
#include <time.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "chemlib/numeric/dense_lu.hpp"

namespace {

using namespace braxo;

std::vector<double> random_matrix(int32_t n) {
  std::mt19937 generator(1234u + n);
  std::uniform_real_distribution<double> value(-1.0, 1.0);
  std::vector<double> a(static_cast<size_t>(n) * n);
  for (double& v : a) v = value(generator);
  return a;
}

// Processor time of this thread: the machine may be shared, and waiting is not work.
double thread_seconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

template <class Work>
double seconds(Work&& work) {
  const double start = thread_seconds();
  work();
  return thread_seconds() - start;
}

// Gaussian elimination with partial pivoting, written as plainly as it goes: multipliers l(i,k)
// below the diagonal, the pivot rows exchanged in columns k..n.
void plain_elimination(double* a, int32_t n, int32_t* piv) {
  auto at = [a, n](int32_t i, int32_t j) -> double& { return a[i + static_cast<size_t>(j) * n]; };
  for (int32_t k = 0; k < n; ++k) {
    int32_t p = k;
    for (int32_t i = k + 1; i < n; ++i)
      if (std::fabs(at(i, k)) > std::fabs(at(p, k))) p = i;
    piv[k] = p;
    if (at(p, k) == 0.0) continue;
    if (p != k)
      for (int32_t j = k; j < n; ++j) std::swap(at(p, j), at(k, j));
    for (int32_t i = k + 1; i < n; ++i) at(i, k) /= at(k, k);
    for (int32_t j = k + 1; j < n; ++j) {
      const double t = at(k, j);
      for (int32_t i = k + 1; i < n; ++i) at(i, j) -= at(i, k) * t;
    }
  }
}

void plain_substitution(const double* a, int32_t n, const int32_t* piv, double* b) {
  auto at = [a, n](int32_t i, int32_t j) { return a[i + static_cast<size_t>(j) * n]; };
  for (int32_t k = 0; k < n; ++k) {
    std::swap(b[k], b[piv[k]]);
    for (int32_t i = k + 1; i < n; ++i) b[i] -= at(i, k) * b[k];
  }
  for (int32_t k = n - 1; k >= 0; --k) {
    b[k] /= at(k, k);
    for (int32_t i = 0; i < k; ++i) b[i] -= at(i, k) * b[k];
  }
}

void report(benchmark::State& state, const char* library, double t_library, double t_plain) {
  const double runs = static_cast<double>(state.iterations());
  state.counters[std::string(library) + "_us"] = 1e6 * t_library / runs;
  state.counters["plain_us"] = 1e6 * t_plain / runs;
  state.counters["ratio"] = t_library / t_plain;
}

void BM_SgefaAgainstPlainElimination(benchmark::State& state) {
  const int32_t n = static_cast<int32_t>(state.range(0));
  const std::vector<double> a = random_matrix(n);
  std::vector<double> work(a.size());
  std::vector<int32_t> ipvt(n);
  int32_t info = 0;
  double t_library = 0.0, t_plain = 0.0;
  for (auto _ : state) {
    work = a;
    t_library += seconds([&] { SGEFA(work.data(), n, n, ipvt.data(), info); });
    benchmark::DoNotOptimize(work.data());
    work = a;
    t_plain += seconds([&] { plain_elimination(work.data(), n, ipvt.data()); });
    benchmark::DoNotOptimize(work.data());
  }
  report(state, "SGEFA", t_library, t_plain);
}

void BM_DluslvAgainstPlainSubstitution(benchmark::State& state) {
  const int32_t n = static_cast<int32_t>(state.range(0));
  std::vector<double> factors = random_matrix(n), plain = factors;
  std::vector<int32_t> ipvt(n), piv(n);
  int32_t info = 0;
  SGEFA(factors.data(), n, n, ipvt.data(), info);
  plain_elimination(plain.data(), n, piv.data());
  const std::vector<double> rhs(n, 1.0);
  std::vector<double> b(n);
  double t_library = 0.0, t_plain = 0.0;
  for (auto _ : state) {
    b = rhs;
    t_library += seconds([&] { DLUSLV(factors.data(), n, n, ipvt.data(), b.data(), 0); });
    benchmark::DoNotOptimize(b.data());
    b = rhs;
    t_plain += seconds([&] { plain_substitution(plain.data(), n, piv.data(), b.data()); });
    benchmark::DoNotOptimize(b.data());
  }
  report(state, "DLUSLV", t_library, t_plain);
}

BENCHMARK(BM_SgefaAgainstPlainElimination)
    ->Arg(64)
    ->Arg(256)
    ->Arg(512)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DluslvAgainstPlainSubstitution)
    ->Arg(64)
    ->Arg(256)
    ->Arg(512)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

// Dense LU of the numerical library against the plain loops on the same column-major array:
// SGEFA beside a triple-loop elimination with partial pivoting (k, then column j, then row i),
// DLUSLV beside a plain forward and back substitution, on random 64x64, 256x256 and 512x512
// matrices. Each benchmark times both in the same run and reports their times and the ratio
// (library / plain) in processor time: SGEFA should stay within 1.25, DLUSLV within 1.5.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "chemlib/numeric/dense_lu.hpp"
#include "plain_lu.hpp"
#include "thread_time.hpp"

namespace {

using namespace braxo;
using braxo::bench::plain_elimination;
using braxo::bench::plain_substitution;
using braxo::bench::seconds;

std::vector<double> random_matrix(int32_t n) {
  std::mt19937 generator(1234u + n);
  std::uniform_real_distribution<double> value(-1.0, 1.0);
  std::vector<double> a(static_cast<size_t>(n) * n);
  for (double& v : a) v = value(generator);
  return a;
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

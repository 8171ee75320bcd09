// Processor time of the benchmark's own thread: the machine may be shared, and waiting is not
// work.
#pragma once

#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cstdint>

namespace braxo::bench {

inline double thread_seconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Processor seconds of one call of `work`.
template <class Work>
double seconds(Work&& work) {
  const double start = thread_seconds();
  work();
  return thread_seconds() - start;
}

// The counters of a routine timed against a plain loop of the same arithmetic over a slab.
inline void report_against_plain_loop(benchmark::State& state, double t_routine, double t_plain,
                                      int64_t cells) {
  state.counters["routine_ms"] = 1e3 * t_routine;
  state.counters["plain_ms"] = 1e3 * t_plain;
  state.counters["ratio"] = t_routine / t_plain;
  state.counters["cells"] = static_cast<double>(cells);
}

// Times `routine` and `plain` alternately, one call each per iteration, keeping the fastest of
// each, and reports them; `result` is a word both write, kept from the optimiser.
template <class Routine, class Plain>
void time_against_plain_loop(benchmark::State& state, Routine&& routine, Plain&& plain,
                             const float& result, int64_t cells) {
  double t_routine = 1.0E30, t_plain = 1.0E30;
  for (auto _ : state) {
    t_routine = std::min(t_routine, seconds(routine));
    benchmark::DoNotOptimize(result);
    t_plain = std::min(t_plain, seconds(plain));
    benchmark::DoNotOptimize(result);
  }
  report_against_plain_loop(state, t_routine, t_plain, cells);
}

}  // namespace braxo::bench

// The run-time monitor's share of a run: the 64 x 64 lid-driven cavity of 1000 sweeps solved by
// the solver program, once with the monitor off and once with it on (its picture drawn off the
// window every sweep, the end image gxmoni.gif written), in turns. Reported per sweep, with the
// monitor's share of the processor time in per cent. The set-up and the end image cost the same
// in a shorter run: at 200 sweeps their share is a few per cent more.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>

#include "support/brxdat_writer.hpp"
#include "support/case_directory.hpp"
#include "support/laminar_cases.hpp"
#include "support/run_solver.hpp"

namespace {

using braxo::testing_support::BrxdatFile;
using braxo::testing_support::CaseDirectory;
using braxo::testing_support::monitored_cavity;

constexpr int kCells = 64;
constexpr int kSweeps = 1000;

// The cavity with P1, U1 and V1 in the monitor's table (IPRN 11); TSTSWP 10001 switches the
// monitor on, 10000 leaves it off without the residual lines of the console.
BrxdatFile cavity(bool monitor) {
  return monitored_cavity(kCells, kSweeps, "Lid-driven square cavity, Re 100",
                          monitor ? 10001 : 10000, 11);
}

// Processor seconds (user and system) of the finished child processes so far.
double children_seconds() {
  rusage u{};
  getrusage(RUSAGE_CHILDREN, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         1.0e-6 * static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

struct Times {
  double wall = 0.0;
  double cpu = 0.0;
};

// One solver run of the case: its wall-clock and processor seconds.
void run_case(bool monitor, Times& t, bool& ok) {
  CaseDirectory dir(CaseDirectory::installation_settings);
  dir.write_brxdat(cavity(monitor));
  const double cpu = children_seconds();
  const auto start = std::chrono::steady_clock::now();
  const auto r = braxo::testing_support::run_solver(dir, 600);
  const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
  t.wall += wall.count();
  t.cpu += children_seconds() - cpu;
  ok = ok && r.exit_status == 0 && (!monitor || dir.has_file("gxmoni.gif"));
}

// The share is taken of the processor time: the wall-clock time of a run also holds a wait of
// about a second in which the solver does no work.
void BM_CavityMonitorOnOff(benchmark::State& state) {
  Times off, on;
  bool ok = true;
  for (auto _ : state) {
    run_case(false, off, ok);
    run_case(true, on, ok);
  }
  if (!ok) state.SkipWithError("a solver run failed or left no gxmoni.gif");
  const double per_sweep = 1000.0 / static_cast<double>(state.iterations()) / kSweeps;
  state.counters["off_cpu_ms_per_sweep"] = off.cpu * per_sweep;
  state.counters["on_cpu_ms_per_sweep"] = on.cpu * per_sweep;
  state.counters["off_wall_ms_per_sweep"] = off.wall * per_sweep;
  state.counters["on_wall_ms_per_sweep"] = on.wall * per_sweep;
  state.counters["monitor_cpu_pct"] = 100.0 * (on.cpu - off.cpu) / off.cpu;
}
BENCHMARK(BM_CavityMonitorOnOff)->Unit(benchmark::kSecond)->Iterations(3)->UseRealTime();

}  // namespace

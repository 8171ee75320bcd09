// The solution cycle's own cost on a 100 x 100 x 100 case laid out by INDX:
// - ADDWHF of a whole-field scalar in F against a plain clamp(phi + R*delta) loop over arrays of
//   the same size;
// - one MAIN2 sweep with idle routines in the cycle's entries (the least slab step, fluxes and
//   assemblies that only name their variable) per slab, against a memcpy of one slab.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "assembly/assembly_words.hpp"
#include "control/constant_tables.hpp"
#include "control/dispatcher.hpp"
#include "control/env/file_references.hpp"
#include "control/main_loop.hpp"
#include "control/setup_switches.hpp"
#include "control/solution_cycle_entries.hpp"
#include "control/whole_field_solve.hpp"
#include "platform/recio/recio.hpp"
#include "run_words_setup.hpp"
#include "rundata/blocks.hpp"
#include "rundata/input/run_data_reader.hpp"
#include "rundata/layout/layout_state.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/storage_layout.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"

namespace {

using namespace braxo;

constexpr int kN = 100;
constexpr int kDataUnit = 41;
constexpr int kPrintUnit = 71;

std::string run_data_file() {
  return (std::filesystem::temp_directory_path() /
          ("braxo_main_loop_bench_" + std::to_string(::getpid()) + ".dat"))
      .string();
}

// A steady one-phase run of 100^3 cells, P1 U1 V1 W1 solved slab-wise and H1 whole-field (or
// slab-wise), laid out as the run set-up and INDX leave it. The density is 1: the phase-1 mass
// is the cell volume.
void lay_out_case(bool h1_whole_field) {
  {
    std::ofstream out(run_data_file());
    out << "\n\n\n";  // three empty fraction records
  }
  recio::open_unit(kDataUnit, {.file = run_data_file(), .status = recio::FileStatus::Old});
  FREFTB[10].LU = kDataUnit;
  recio::open_unit(kPrintUnit, {.file = "/dev/null", .status = recio::FileStatus::Replace});
  LUPRT = kPrintUnit;
  IDAT[6] = kPrintUnit;
  NULLPR = true;
  LENREC = 1024;
  NX = NY = NZ = kN;
  IOPTN = 9;
  ONEPHS = CARTES = STEADY = true;
  RHO1 = 1.0f;
  FSTEP = LSTEP = FSWEEP = LSWEEP = LITHYD = LITC = LITFLX = 1;
  IPARAB = -1;
  NFMAX = NFDIM;
  bench_setup::special_values();
  NPHI = 14;
  for (int n = 1; n <= NPHI; ++n) {
    NAME[n] = "nul";
    ISLN[n] = 1;
    ITERMS[n] = 30030;
    IPRN[n] = 7;
    VARMIN[n] = -1.0e10f;
    VARMAX[n] = 1.0e10f;
    DTFALS[n] = 1.0e9f;
  }
  const std::pair<int, const char*> solved[] = {{1, "P1"}, {3, "U1"}, {5, "V1"}, {7, "W1"},
                                                {14, "H1"}};
  for (auto [n, name] : solved) {
    NAME[n] = name;
    ISLN[n] = n == 14 && h1_whole_field ? 30 : 6;
  }
  VARMIN[14] = -0.5f;
  VARMAX[14] = 0.5f;
  DTFALS[14] = -0.7f;
  IDAT[45] = IDAT[46] = 1;
  NZSTEP = NZ;
  DEN1 = -1;
  VISL = -6;
  ISPH1 = -14;
  bench_setup::variable_tables_from_isln();
  fill_guard_words();
  restart_run_data_file();
  INDX();
  IZFSTP = 1;
}

void close_case() {
  recio::close_unit(kDataUnit);
  recio::close_unit(kPrintUnit);
  std::remove(run_data_file().c_str());
}

void BM_AddwhfInMemory(benchmark::State& state) {
  lay_out_case(true);
  const int64_t cells = int64_t{kN} * kN * kN;
  for (int64_t i = 1; i <= cells; ++i) F[K3PHI + i] = 0.001f * static_cast<float>(i % 977) - 0.4f;
  for (auto _ : state) {
    ADDWHF(14, false);
    benchmark::DoNotOptimize(F[M0F[14] + 1]);
  }
  state.SetItemsProcessed(state.iterations() * cells);
  close_case();
}

// The same work on plain arrays: phi := clamp(phi + r*delta).
void BM_PlainClampLoop(benchmark::State& state) {
  const size_t cells = size_t{kN} * kN * kN;
  std::vector<float> phi(cells, 0.1f), delta(cells);
  for (size_t i = 0; i < cells; ++i) delta[i] = 0.001f * static_cast<float>(i % 977) - 0.4f;
  const float r = 0.7f, vmin = -0.5f, vmax = 0.5f;
  for (auto _ : state) {
    float* p = phi.data();
    const float* d = delta.data();
    for (size_t i = 0; i < cells; ++i) p[i] = std::max(std::min(p[i] + r * d[i], vmax), vmin);
    benchmark::DoNotOptimize(phi.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(cells));
}

// The least routines of the cycle: the slab step's flags and its dispatcher call, and fluxes and
// assemblies that only name their variable.
int64_t slab_steps = 0;
void idle_cycle_entries() {
  solution_cycle.MZSTEP = [] {
    ++slab_steps;
    IZEQ1 = IZSTEP == 1;
    IZEQNZ = IZSTEP == NZ;
    L0FACZ = L0FACE + (IZSTEP - 1) * NXNY;
    GR(19, 3);
  };
  solution_cycle.FLUX = [](int32_t, int32_t mphi) { INDVAR = mphi; };
  solution_cycle.COMP = [](int32_t n) { INDVAR = n; };
  solution_cycle.COMPPP = [] {};
  solution_cycle.SLBNXT = [] {};
  solution_cycle.SLBGET = [] {};
  solution_cycle.SOLVER = [](int32_t, int32_t, int32_t, int32_t) {};
  solution_cycle.INDPRP = [](int32_t, int32_t) {};
}

// One sweep of MAIN2; the time per slab is the time per iteration over NZ.
void BM_Main2SweepPerSlab(benchmark::State& state) {
  lay_out_case(false);
  idle_cycle_entries();
  slab_steps = 0;
  for (auto _ : state) {
    MAIN2();
    benchmark::DoNotOptimize(ISWEEP);
  }
  // Microseconds per slab visit.
  state.counters["per_slab_us"] = benchmark::Counter(
      static_cast<double>(slab_steps) * 1.0e-6,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["slabs_per_sweep"] =
      static_cast<double>(slab_steps) / static_cast<double>(state.iterations());
  solution_cycle = SolutionCycleEntries{};
  close_case();
}

// A copy of one slab of 100 x 100 words.
void BM_MemcpyOneSlab(benchmark::State& state) {
  std::vector<float> a(size_t{kN} * kN, 1.0f), b(size_t{kN} * kN);
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), a.size() * sizeof(float));
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
  }
}

BENCHMARK(BM_AddwhfInMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainClampLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Main2SweepPerSlab)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemcpyOneSlab)->Unit(benchmark::kMicrosecond);

}  // namespace

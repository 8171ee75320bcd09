// The storage layout of a 100 x 100 x 100 case, one pass of INDX: seven slab-wise variables of a
// steady run that fits at once, and a transient run with whole-field pressure that goes through
// the economy cuts and opens its scratch files. Each should take well under a second.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "control/constant_tables.hpp"
#include "control/env/file_references.hpp"
#include "control/setup_switches.hpp"
#include "platform/recio/recio.hpp"
#include "run_words_setup.hpp"
#include "rundata/blocks.hpp"
#include "rundata/input/run_data_reader.hpp"
#include "rundata/layout/layout_state.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/storage_layout.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "util/files/file_opening.hpp"

namespace {

using namespace braxo;

constexpr int kDataUnit = 41;
constexpr int kPrintUnit = 71;

std::string run_data_file() {
  return (std::filesystem::temp_directory_path() /
          ("braxo_layout_bench_" + std::to_string(::getpid()) + ".dat"))
      .string();
}

// The settings of the run as its run data and the run set-up leave them, before each layout.
void prepare_run(bool transient) {
  NX = NY = NZ = 100;
  IOPTN = 9;
  ONEPHS = true;
  CARTES = true;
  STEADY = !transient;
  PARAB = false;
  LITHYD = 1;
  IPARAB = -1;
  NFMAX = NFDIM;
  bench_setup::special_values();
  NPATCV = NUMPAT = 0;
  NXFR1 = NYFR1 = NZFR1 = NTFR1 = 0;
  NPHI = 14;
  struct Variable {
    int n;
    const char* name;
    int isln;
  };
  const Variable variables[] = {{1, "P1", transient ? 30 : 6}, {3, "U1", 6}, {5, "V1", 6},
                                {7, "W1", 6},  {12, "KE", 6},  {13, "EP", 6}, {14, "H1", 6}};
  for (int n = 1; n <= NPHI; ++n) {
    NAME[n] = "nul";
    ISLN[n] = 1;
    ITERMS[n] = 30030;
    IPRN[n] = 7;
  }
  for (const Variable& v : variables) {
    NAME[v.n] = v.name;
    ISLN[v.n] = v.isln;
  }
  IDAT[45] = IDAT[46] = 1;
  NZSTEP = NZ;
  ONEX = ONEY = ONEZ = false;
  WHOLEP = ISLN[1] % 5 == 0;
  DEN1 = -1;
  VIST = -5;
  VISL = -6;
  TEMP1 = -10;
  ISPH1 = -14;
  // The run set-up's variable tables at their scratch places.
  bench_setup::variable_tables_from_isln();
  fill_guard_words();
  recio::rewind_unit(kDataUnit);
  restart_run_data_file();
}

void connect_units() {
  {
    // Three empty fraction records.
    std::ofstream out(run_data_file());
    out << "\n\n\n";
  }
  recio::open_unit(kDataUnit, {.file = run_data_file(), .status = recio::FileStatus::Old});
  FREFTB[10].LU = kDataUnit;
  recio::open_unit(kPrintUnit, {.file = "/dev/null", .status = recio::FileStatus::Replace});
  LUPRT = kPrintUnit;
  IDAT[6] = kPrintUnit;
  LENREC = 1024;
  for (int ref : {2, 4, 8}) {
    FREFTB[ref].LU = 60 + ref;
    FREFTB[ref].IOPEN = 13;
    FREFTB[ref].ICLOSE = 2;
    FREFTB[ref].LREC = LENREC;
  }
}

void lay_out(benchmark::State& state, bool transient) {
  connect_units();
  for (auto _ : state) {
    prepare_run(transient);
    INDX();
    benchmark::DoNotOptimize(NFTOT);
  }
  state.counters["NFTOT"] = NFTOT;
  state.counters["INCORM"] = INCORM ? 1 : 0;
  for (int ref : {2, 4, 8}) CLOSIF(ref);
  recio::close_unit(kDataUnit);
  recio::close_unit(kPrintUnit);
  std::remove(run_data_file().c_str());
}

void BM_LayoutSteadySlabWise(benchmark::State& state) { lay_out(state, false); }
void BM_LayoutTransientWithCuts(benchmark::State& state) { lay_out(state, true); }

BENCHMARK(BM_LayoutSteadySlabWise)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayoutTransientWithCuts)->Unit(benchmark::kMillisecond);

}  // namespace

// The second start-up pass of a 100 x 100 x 100 case with six stored variables and a PRPS
// material field (initial fields, cell flag words, bounds pass), and SETFAC alone against a
// memcpy of the words it reads (the PRPS field and the flag words).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "control/cell_flags.hpp"
#include "control/constant_tables.hpp"
#include "control/env/file_references.hpp"
#include "control/not_built.hpp"
#include "control/solution_startup.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/input/run_data_reader.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/storage_layout.hpp"
#include "rundata/layout/work_array.hpp"
#include "run_words_setup.hpp"

namespace {

using namespace braxo;

constexpr int kDataUnit = 41;
constexpr int kPrintUnit = 71;

std::string run_data_file() {
  return (std::filesystem::temp_directory_path() /
          ("braxo_startup_bench_" + std::to_string(::getpid()) + ".dat"))
      .string();
}

void connect_units() {
  {
    std::ofstream out(run_data_file());
    out << "\n\n\n";
  }
  recio::open_unit(kDataUnit, {.file = run_data_file(), .status = recio::FileStatus::Old});
  FREFTB[10].LU = kDataUnit;
  recio::open_unit(kPrintUnit, {.file = "/dev/null", .status = recio::FileStatus::Replace});
  LUPRT = kPrintUnit;
  IDAT[6] = kPrintUnit;
  LENREC = 1024;
}

// A steady run that solves nothing: U1, V1, W1, H1, C1 and PRPS stored, laid out in core.
void lay_out_case() {
  NX = NY = NZ = 100;
  IOPTN = 9;
  ONEPHS = true;
  CARTES = true;
  STEADY = true;
  PARAB = false;
  LITHYD = LSWEEP = LSTEP = 1;
  NFMAX = NFDIM;
  bench_setup::special_values();
  TINY = 1.0e-10f;
  XULAST = YVLAST = ZWLAST = 1.0f;
  NPATCV = NUMPAT = 0;
  NXFR1 = NYFR1 = NZFR1 = NTFR1 = 0;
  NPHI = 17;
  for (int n = 1; n <= NPHI; ++n) {
    NAME[n] = "nul";
    ISLN[n] = 1;
    ITERMS[n] = 0;
    IPRN[n] = 7;
    FIINIT[n] = 1.0f;
    VARMIN[n] = -1.0e10f;
    VARMAX[n] = 1.0e10f;
  }
  const struct {
    int n;
    const char* name;
  } stored[] = {{3, "U1"}, {5, "V1"}, {7, "W1"}, {14, "H1"}, {16, "C1"}, {17, "PRPS"}};
  for (const auto& v : stored) {
    NAME[v.n] = v.name;
    ISLN[v.n] = 2;
  }
  FIINIT[17] = 150.0f;  // solid everywhere but for the fluid of the lower half, set below
  recio::rewind_unit(kDataUnit);
  restart_run_data_file();
  fill_guard_words();
  START1(1, 1);
  INDX();
  SETIDX();
  // One fraction array beyond the laid-out words for the three directions: 100 steps of 0.01.
  XFRAC = YFRAC = ZFRAC = NFTOT + 10;
  NXFR1 = NYFR1 = NZFR1 = 2;
}

void fractions() {
  F[XFRAC + 1] = -100.0f;
  F[XFRAC + 2] = 0.01f;
}

void BM_SecondPass(benchmark::State& state) {
  connect_units();
  not_built_record_only = true;
  lay_out_case();
  for (auto _ : state) {
    fractions();
    START1(2, 1);
    benchmark::DoNotOptimize(F[L0FACE + 1]);
  }
  state.counters["NFTOT"] = NFTOT;
  state.counters["ALLSLB"] = INCORM ? 1 : 0;
  state.counters["KZBLK"] = KZBLK;
  state.counters["VPOR"] = VPOR;
  recio::close_unit(kDataUnit);
  recio::close_unit(kPrintUnit);
  std::remove(run_data_file().c_str());
}

void BM_SETFAC(benchmark::State& state) {
  connect_units();
  not_built_record_only = true;
  lay_out_case();
  fractions();
  START1(2, 1);
  for (auto _ : state) {
    SETFAC();
    benchmark::DoNotOptimize(F[L0FACE + 1]);
  }
  recio::close_unit(kDataUnit);
  recio::close_unit(kPrintUnit);
  std::remove(run_data_file().c_str());
}

// The words SETFAC reads: the PRPS field and the flag words, 2 x 10^6 words.
void BM_MemcpyOfTheWordsRead(benchmark::State& state) {
  const size_t words = 2'000'000;
  std::vector<float> from(words, 1.0f), to(words);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), words * sizeof(float));
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}

BENCHMARK(BM_SecondPass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SETFAC)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyOfTheWordsRead)->Unit(benchmark::kMillisecond);

}  // namespace

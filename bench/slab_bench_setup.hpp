// Shared set-up of the slab benchmarks: a steady one-phase run of n x n x 3 cells with P1, U1,
// V1, W1 solved, its run-data and print units connected, laid out by INDX, its grid made
// (stretched in x, uniform in y and z) and standing at slab 2 with smooth face velocities.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "assembly/grid_geometry.hpp"
#include "assembly/slab_step.hpp"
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
#include "util/access/storage_access.hpp"
#include "util/files/file_opening.hpp"
#include "util/slab/slab_primitives.hpp"

namespace braxo::bench_setup {

constexpr int kDataUnit = 41;
constexpr int kPrintUnit = 71;

// The benchmark's own run-data file (three empty fraction records), named after it and the
// process.
inline std::string run_data_file(std::string_view bench) {
  return (std::filesystem::temp_directory_path() /
          ("braxo_" + std::string(bench) + "_bench_" + std::to_string(::getpid()) + ".dat"))
      .string();
}

// Connects the units and makes the run's settings: NPHI variables, P1, U1, V1, W1 solved
// slab-wise, the others unsolved and unstored until the benchmark names them.
inline void set_up_steady_run(std::string_view bench, int n, int nphi, float rho) {
  {
    std::ofstream out(run_data_file(bench));
    out << "\n\n\n";
  }
  recio::open_unit(kDataUnit, {.file = run_data_file(bench), .status = recio::FileStatus::Old});
  FREFTB[10].LU = kDataUnit;
  recio::open_unit(kPrintUnit, {.file = "/dev/null", .status = recio::FileStatus::Replace});
  LUPRT = kPrintUnit;
  IDAT[6] = kPrintUnit;
  LENREC = 1024;
  NX = NY = n;
  NZ = 3;
  IOPTN = 9;
  ONEPHS = CARTES = STEADY = true;
  PARAB = false;
  LITHYD = 1;
  IPARAB = -1;
  NFMAX = NFDIM;
  TINY = 1.0e-30f;
  RHO1 = rho;
  RESFAC = 1.0f;
  XULAST = YVLAST = ZWLAST = 1.0f;
  special_values();
  NPATCV = NUMPAT = 0;
  NXFR1 = NYFR1 = NZFR1 = NTFR1 = 0;
  NPHI = nphi;
  for (int v = 1; v <= NPHI; ++v) {
    NAME[v] = "nul";
    ISLN[v] = 1;
    ITERMS[v] = 30030;
    IPRN[v] = 7;
  }
  const char* names[] = {"", "P1", "", "U1", "", "V1", "", "W1"};
  for (int v : {1, 3, 5, 7}) {
    NAME[v] = names[v];
    ISLN[v] = 6;
  }
}

// Closes what the run opened and removes the run-data file.
inline void finish_run(std::string_view bench) {
  for (int ref : {2, 4, 8}) CLOSIF(ref);
  recio::close_unit(kDataUnit);
  recio::close_unit(kPrintUnit);
  std::remove(run_data_file(bench).c_str());
}

// Lays the run out, makes its grid and stands at slab 2 with smooth face velocities.
inline void lay_out_at_slab_2(float rho) {
  IDAT[45] = IDAT[46] = 1;
  NZSTEP = NZ;
  ONEX = ONEY = ONEZ = false;
  WHOLEP = false;
  DEN1 = -1;
  VIST = -5;
  VISL = -6;
  TEMP1 = -10;
  ISPH1 = -14;
  variable_tables_from_isln();
  restart_run_data_file();
  fill_guard_words();
  INDX();

  // Cumulative grid fractions after the layout's last word: x stretched, y and z uniform.
  int32_t at = NFTOT + 10;
  auto fractions = [&](int32_t& pointer, int32_t& count, int cells, bool stretched) {
    pointer = at;
    count = cells;
    for (int k = 1; k <= cells; ++k) {
      const double s = static_cast<double>(k) / cells;
      F[at + k] = static_cast<float>(stretched ? s * s : s);
    }
    at += cells + 1;
  };
  fractions(XFRAC, NXFR1, NX, true);
  fractions(YFRAC, NYFR1, NY, false);
  fractions(ZFRAC, NZFR1, NZ, false);
  GEOM();
  FILLNXY(KRHO1, rho);
  // Slab pointers at slab 2 (all slabs are held in F), and the slab's set-up.
  for (int32_t k = 1; k <= 3 * NPHI; ++k)
    if (M0F[k] != 0) M0F[k] += NFM;
  IZSTEP = IZ = 2;
  MZSTEP();
  const double pi = 3.14159265358979;
  for (int ix = 1; ix <= NX; ++ix)
    for (int iy = 1; iy <= NY; ++iy) {
      const int32_t i = iy + (ix - 1) * NY;
      const double x = static_cast<double>(ix) / NX, y = static_cast<double>(iy) / NY;
      F[L0F(3) + i] = ix < NX ? static_cast<float>(std::sin(2 * pi * y) * std::cos(pi * x)) : 0.0f;
      F[L0F(5) + i] = iy < NY ? static_cast<float>(std::cos(3 * pi * x) * std::sin(pi * y)) : 0.0f;
      F[L0F(7) + i] = static_cast<float>(0.3 * std::sin(pi * x) * std::cos(pi * y));
    }
}

}  // namespace braxo::bench_setup

// Words that a run's data and set-up give and that a benchmark laying out F without them sets
// itself: the special values, and the variable tables of the run set-up.
#pragma once

#include <algorithm>
#include <cstdint>

#include "control/constant_tables.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_state.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/storage_layout.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"

namespace braxo::bench_setup {

// The special values as the run data carry them (TLPX, TLPX1..TLPX10, READFI, ZMOVE): settings
// equal to none of them select no built-in option.
inline void special_values() {
  TLPX = -10110.0f;
  for (int k = 1; k <= 10; ++k) TLPXN(k) = TLPX - 10.0f * k;
  READFI = -2.2e4f;
  ZMOVE = -2.3e4f;
}

// Every variable whose SOLUTN word is even (stored) listed as stored and as solved, at the
// scratch places the storage layout copies the tables from; then the auxiliary indices.
inline void variable_tables_from_isln() {
  L0ST = scratch_variable_table(4);
  L0SL = scratch_variable_table(5);
  L0IST = scratch_variable_table(6);
  L0ISL = scratch_variable_table(7);
  std::fill(&F[L0ST + 1], &F[L0ST + 4 * NPHI + 1], 0.0f);
  NSTO = NSOL = 0;
  for (int v = 1; v <= NPHI; ++v) {
    if (ISLN[v] % 2 != 0) continue;
    F[L0ST + ++NSTO] = static_cast<float>(v);
    F[L0IST + v] = static_cast<float>(NSTO);
    F[L0SL + ++NSOL] = static_cast<float>(v);
    F[L0ISL + v] = static_cast<float>(NSOL);
  }
  SETIDX();
}

// The words of one n x n slab (NZ = 1, slab 1 current) for a benchmark that lays out its own
// stores: the grid counts, a slab-set stride NFM a little beyond the slab, nphi variables and
// the variable tables' places at the start of F, as the tests' slab run has them.
inline void square_slab_words(int32_t n, int32_t nphi) {
  NX = NXST = NY = NYST = n;
  NZ = 1;
  NXNY = NXNYST = n * n;
  NFM = NXNY + 64;
  NPHI = nphi;
  NPHI2 = 2 * nphi;
  NPHI3 = 3 * nphi;
  NPHI4 = 4 * nphi;
  TINY = 1.0e-30f;
  L0IST = 100;
  L0ISL = 300;
  L0ST = 500;
  L0SL = 900;
  IZ = IZSTEP = 1;
}

}  // namespace braxo::bench_setup

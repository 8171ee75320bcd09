// Stand-in for the solution start-up (see the header).
#include "control/solution_startup.hpp"

#include <algorithm>

#include "control/run_state.hpp"
#include "control/setup_switches.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_state.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/storage_layout.hpp"
#include "rundata/layout/work_array.hpp"
#include "util/access/variable_lookup.hpp"

namespace braxo {

namespace {

void first_pass() {
  ISWEEP = 0;
  ISTEP = FSTEP;
  NZSTEP = NZ;
  ONEX = NX == 1;
  ONEY = NY == 1;
  ONEZ = NZ == 1 || PARAB;
  XONLY = ONEY && ONEZ;
  YONLY = ONEZ && ONEX;
  ZONLY = ONEX && ONEY;
  IXF = 1;
  IXL = NX;
  IYF = 1;
  IYL = NY;

  const int32_t nphi = std::clamp(NPHI, 0, MAX_NPHI);
  L0ST = scratch_variable_table(4);
  L0SL = scratch_variable_table(5);
  L0IST = scratch_variable_table(6);
  L0ISL = scratch_variable_table(7);
  // One fill clears all four tables up to the start of table 8, so a 0 left in L0IST or L0ISL
  // means the variable is not in that list.
  std::fill(F + L0ST + 1, F + scratch_variable_table(8) + 1, 0.0f);
  NSTO = 0;
  NSOL = 0;
  for (int32_t n = 1; n <= nphi; ++n) {
    // Divisibility by 2 marks a variable as stored and by 3 as solved, so an ISLN of 6 enters both
    // lists and 2 only the first.
    if (ISLN[n] % 2 != 0) continue;
    F[L0ST + ++NSTO] = static_cast<float>(n);
    F[L0IST + n] = static_cast<float>(NSTO);
    if (ISLN[n] % 3 != 0) continue;
    // In a one-phase run variables 9 to 11 lose the factor 3 but stay stored: 30 becomes 10.
    if (ONEPHS && n >= 9 && n <= 11) {
      ISLN[n] /= 3;
      continue;
    }
    F[L0SL + ++NSOL] = static_cast<float>(n);
    F[L0ISL + n] = static_cast<float>(NSOL);
  }
  if (FSTEP == 0) FSTEP = 1;
  FSWEEP = std::max(FSWEEP, 1);
}

// Uniform initial fields, slab by slab, of the stored variables held in the work array.
void second_pass() {
  if (!INCORM || NXNYST <= 0) return;
  const int32_t nphi = std::clamp(NPHI, 0, MAX_NPHI);
  for (int32_t n = 1; n <= nphi; ++n) {
    if (!LSTORD(n) || M0F[n] <= 0) continue;
    for (int32_t iz = 1; iz <= NZ; ++iz) {
      // Slabs lie NFM words apart: with M0F 100 and NFM 50, slab 3 starts at F[201].
      const int64_t first = int64_t{M0F[n]} + int64_t{iz - 1} * NFM + 1;
      // A slab reaching past NFDIM ends the whole pass, leaving later variables unfilled too.
      if (first + NXNYST - 1 > NFDIM) return;
      std::fill(F + first, F + first + NXNYST, FIINIT[n]);
    }
  }
}

}  // namespace

int START1(int32_t pass, int32_t /*imain*/) {
  if (pass == 1) {
    first_pass();
  } else {
    second_pass();
  }
  return 0;
}

}  // namespace braxo

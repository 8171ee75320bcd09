// SOLWHF and ADDWHF.
#include "control/whole_field_solve.hpp"

#include "control/solution_cycle_entries.hpp"
#include "rundata/blocks.hpp"
#include "rundata/fieldfile/direct_records.hpp"
#include "rundata/fieldfile/slab_movers.hpp"
#include "rundata/file_references.hpp"
#include "rundata/layout/layout_state.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "rundata/run_switches.hpp"
#include "rundata/standard_variables.hpp"
#include "solvers/free_level.hpp"
#include "solvers/solver_state.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/trace.hpp"
#include "util/scoped_word.hpp"
#include "assembly/assembly_kernels.hpp"
#include "util/slab/slab_combinations.hpp"
#include "util/slab/slab_primitives.hpp"

namespace braxo {
namespace {

constexpr int32_t FIELD_REF = 4;  // scratch file of the dependent variables' slabs

// The record before slab iz of stored variable n on the field scratch file: slab iz owns NM
// blocks, one per stored variable in the order of the current slab set.
int32_t field_record(int32_t n, int32_t iz) {
  const int32_t place = (M0F[n] - M0FRST) / NXNY;
  return (NM * (iz - 1) + place) * record_blocks(NXNY);
}

// Step 2: the velocity corrections of every slab from the pressure increments P'.
void correct_velocities(bool trace) {
  const bool two_phase = !ONEPHS && !EQUVEL;
  const bool u2 = two_phase && LSOLVD(stdvar::U2);
  const bool v2 = two_phase && LSOLVD(stdvar::V2);
  const bool w2 = two_phase && LSOLVD(stdvar::W2);
  const bool dou = LSOLVD(stdvar::U1) && NX != 1;
  const bool dov = LSOLVD(stdvar::V1) && NY != 1;
  const bool dow = LSOLVD(stdvar::W1);
  const int32_t field_unit = FREFTB[FIELD_REF].LU;
  const int32_t nxny = NXNY;

  // The slab in hand: its cell flag words and the storage-state word IZ.
  const ScopedWord<int32_t> flags(L0FACZ);
  const ScopedWord<int32_t> iz_word(IZ);
  for (int32_t iz = 1; iz <= NZ; ++iz) {
    L0FACZ = L0FACE + (iz - 1) * nxny;
    IZ = iz;
    const int32_t pp = K3PHI + (iz - 1) * nxny;
    int32_t records[6] = {-1, -1, -1, -1, -1, -1};
    if (!INCORQ) velocity_correction_records(iz, records);

    // Velocity n of slab iz: in F, or read from the field scratch file into its slab store.
    auto velocity = [&](int32_t n, int32_t& record) {
      record = -1;
      if (INCORM) return M0F[n] + (iz - 1) * NFM;
      record = field_record(n, iz);
      return M0F[n];
    };
    // d(vel)/dp coefficients of slab iz: the whole-field store or the slab store read from file.
    auto coefficient = [&](int32_t whole, int32_t slab) {
      return INCORQ ? whole + (iz - 1) * nxny : slab;
    };
    auto correct = [&](int32_t idir, int32_t n, bool second, int32_t j, int32_t whole1,
                       int32_t slab1, int32_t whole2, int32_t slab2) {
      int32_t ru1 = -1, ru2 = -1;
      const int32_t u1 = velocity(n, ru1);
      const int32_t ut = second ? velocity(n + 1, ru2) : 0;
      ADJVEL(idir, u1, ut, coefficient(whole1, slab1), second ? coefficient(whole2, slab2) : 0,
             KDSTAG, second, trace, records[j], records[j + 3], ru1, ru2, iz);
    };

    if (dou) {
      VMNBR(3, KDSTAG, pp);
      correct(3, stdvar::U1, u2, 0, IQDU, KDU, IQDU2, KDU2);
    }
    if (dov) {
      VMNBR(1, KDSTAG, pp);
      correct(1, stdvar::V1, v2, 1, IQDV, KDV, IQDV2, KDV2);
    }
    if (iz < NZ && dow) {
      {
        // The P' slabs follow one another: the high neighbour lies one slab, not NFM, on.
        const ScopedWord<int32_t> distance(NFM, nxny);
        VMNBR(5, KDSTAG, pp);
      }
      correct(5, stdvar::W1, w2, 2, IQDW, KDW, IQDW2, KDW2);
    }
    if (PCOR != 0 && LSTORD(PCOR)) {
      if (INCORM) {
        CPYNXY(M0F[PCOR] + (iz - 1) * NFM, pp);
      } else {
        WRTFIX(field_unit, field_record(PCOR, iz), pp, nxny);
      }
    }
  }
}

// The whole field's pressure correction holds its level only through what AP adds to the links:
// the vent or fixed-pressure cells of an open domain, in a closed domain nothing but the seed
// of 1000 TINY in every cell. With a seed so small that the AP of all the linked cells together
// is less than a hundred-millionth of one cell's links (a closed cavity with the usual TINY has
// some 1E-4), the level of the solution is as good as free: the direct solution of a column
// divides by a vanishing last pivot, and the level it finds (some 1E18 from an imbalance of 1E-10) swamps, in single precision, the differences that
// correct the velocities. The level of a closed domain means nothing, so one cell (the first with
// links) then takes the mean links of a cell into its AP: the correction there is near 0, the
// others are taken from it, and P1 keeps its level from sweep to sweep.
constexpr float FREE_LEVEL = 1.0E-8f;

void tie_free_pressure_level(int32_t nx, int32_t ny, int32_t nz) {
  if (IPAP <= 0) return;
  auto links = [](int32_t l0) { return l0 > 0 ? F + l0 : nullptr; };
  const LevelHold hold = level_hold(F + IPAP, {links(IPAE), links(IPAN), links(IPAH)}, nx, ny, nz);
  if (hold.ap_sum < FREE_LEVEL * hold.mean_links) tie_level(F + IPAP, hold);
}

}  // namespace

int32_t solved_whole_field_slabs(int32_t n, int32_t nz) {
  return n == stdvar::W1 || n == stdvar::W2 ? nz - 1 : nz;
}

void SOLWHF(int32_t n, int32_t nx, int32_t ny, int32_t nz) {
  if (n == stdvar::P1) tie_free_pressure_level(nx, ny, nz);
  solution_cycle.SOLVER(n, nx, ny, solved_whole_field_slabs(n, nz));
}

void ADDWHF(int32_t n, bool trace) {
  if (trace) BANNER(1, "addwhf", 0);
  if (MIGL && USER) return;
  if (n == stdvar::P1) {
    correct_velocities(trace);
    // The first sweep of the run keeps the pressure as it is.
    if (ISWEEP == FSWEEP) return;
  }

  const float r = DTFALS[n] <= 0.0f ? -DTFALS[n] : 1.0f;
  const float vmin = VARMIN[n];
  const float vmax = VARMAX[n];
  const bool keep_solids = n == stdvar::P1 && !STRAIN;
  const int32_t nxny = NXNY;
  // Slab by slab: the increments of slab iz follow one another in K3PHI, the field's slabs lie
  // NFM apart (or come from the field file one by one). K3PHI beyond the solved slabs holds what
  // an earlier solution left there: W1 or W2 of the last slab, a closed or fixed boundary, keeps its
  // values.
  const int32_t slabs = solved_whole_field_slabs(n, NZ);
  for (int32_t iz = 1; iz <= slabs; ++iz) {
    const int32_t delta = K3PHI + (iz - 1) * nxny;
    const int32_t flags = keep_solids ? L0FACE + (iz - 1) * NXNYST : 0;
    if (INCORM) {
      add_increments_clipped(M0F[n] + (iz - 1) * NFM, delta, r, vmin, vmax, flags);
      continue;
    }
    const int32_t unit = FREFTB[FIELD_REF].LU;
    const int32_t record = field_record(n, iz);
    REDFIX(unit, record, KDSTAG, nxny);
    add_increments_clipped(KDSTAG, delta, r, vmin, vmax, flags);
    WRTFIX(unit, record, KDSTAG, nxny);
  }
  if (trace) BANNER(2, "addwhf", 0);
}

}  // namespace braxo

// COMPR and ADJR3D: the volume fractions R1 and R2 kept in range and summing to one.
#include "models/two_phase/phase_fractions.hpp"

#include "assembly/equation_flags.hpp"
#include "control/main_loop_words.hpp"
#include "models/two_phase/phase_diffusion.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "rundata/variable_bounds.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/diagnostic_prints.hpp"
#include "util/messages/trace.hpp"
#include "util/slab/slab_words.hpp"

namespace braxo {

using slab::store;

namespace {

// The fractions of a fluid cell: with R1 solved, both shares of the sum are taken in proportion
// (each divided by the sum), so that they add up to one; a cell whose sum is nothing takes R1
// from R2 as when R1 is not solved. Then each is bounded by 1 and, where it has fallen below
// zero, by its lower limit.
void correct_cell(float& r1, float& r2, bool r1_solved) {
  const float s = r1 + r2;
  if (r1_solved && s > TINY) {
    r1 = r1 / s;
    r2 = r2 / s;
  } else {
    r1 = 1.0f - r2;
  }
  r2 = bound_fraction(r2, VARMIN[stdvar::R2], 1.0f);
  r1 = bound_fraction(r1, VARMIN[stdvar::R1], 1.0f);
}

void print_fractions(const char* t1, const char* t2) {
  PRSLB0(M0F[stdvar::R1], t1);
  PRSLB0(M0F[stdvar::R2], t2);
}

void phase_diffusion(int32_t mode, int32_t nslab) {
  const bool slab_wise = mode == 1 && !LSWHF(stdvar::R2);
  if (slab_wise) {
    const PhaseOneStores one = phase_one_stores();
    if (NX != 1) PHDIFF(3, 1, KPHDE, one.kmin1, KMIN2, one.ae, one.aw, KAE, KAW);
    if (NY != 1) PHDIFF(1, 1, KPHDN, one.kmin1, KMIN2, one.an, one.as, KAN, KAS);
    if (NZ != 1 && !PARAB) PHDIFF(5, 1, KPHDH, one.kmin1, KMIN2, KD7, KD8, KAH, KAL);
    return;
  }
  if (NX != 1) PHDIFF(3, nslab, IPHDE, IMIN1, IMIN2, IPAE, IPAW, IPAE2, IPAW2);
  if (NY != 1) PHDIFF(1, nslab, IPHDN, IMIN1, IMIN2, IPAN, IPAS, IPAN2, IPAS2);
  if (NZ != 1 && !PARAB) PHDIFF(5, nslab, IPHDH, IMIN1, IMIN2, IPAH, IPAL, IPAH2, IPAL2);
}

}  // namespace

void COMPR(int32_t mode) {
  NAMSUB = "compr";
  const bool dbg = DBCMPR && main_loop_debug && DBGPHI[stdvar::R2];
  if (FLAG || dbg) BANNER(1, "COMPR", mode);
  if (dbg) print_fractions("r1be", "r2be");
  const int32_t nslab = mode == 1 ? 1 : NZ;
  const bool r1_solved = LSOLVD(stdvar::R1);
  for (int32_t k = 1; k <= nslab; ++k) {
    const int32_t flags = PARAB || nslab != 1 ? NXNYST * (k - 1) : (IZ - 1) * NXNYST;
    float* r1 = store(M0F[stdvar::R1] + NFM * (k - 1));
    float* r2 = store(M0F[stdvar::R2] + NFM * (k - 1));
    for (int32_t i = 1; i <= NXNYST; ++i) {
      if (LWSLD(flags + i)) {
        r1[i] = 1.0f;
        r2[i] = TINY;
        continue;
      }
      float a = r1[i], b = r2[i];
      correct_cell(a, b, r1_solved);
      r1[i] = a;
      r2[i] = b;
    }
  }
  if (dbg) print_fractions("r1af", "r2af");
  if (LTDIFF(stdvar::R2)) phase_diffusion(mode, nslab);
  if (FLAG || dbg) BANNER(2, "COMPR", mode);
}

void ADJR3D() {
  NAMSUB = "adjr3d";
  NAMFUN = "none";
  for (int32_t iz = 1; iz <= NZ; ++iz) {
    float* r1 = store(M0F[stdvar::R1] + (iz - 1) * NFM);
    float* r2 = store(M0F[stdvar::R2] + (iz - 1) * NFM);
    for (int32_t i = 1; i <= NXNY; ++i) {
      const float s = r1[i] + r2[i] + TINY;
      r1[i] = r1[i] / s;
      r2[i] = r2[i] / s;
    }
  }
}

}  // namespace braxo

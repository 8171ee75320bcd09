// MBMASK, MBZERO and MBCOEF: the coefficient hook of the multi-block method.
#include <cstdint>
#include <vector>

#include "assembly/assembly_words.hpp"
#include "multiblock/assembly_hooks.hpp"
#include "multiblock/link_lookup.hpp"
#include "multiblock/multiblock_data.hpp"
#include "rundata/blocks.hpp"
#include "rundata/call_points.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/trace.hpp"
#include "util/per_run.hpp"
#include "util/slab/slab_primitives.hpp"

namespace braxo {

namespace {

// The high-face share of the last-but-one slab for a point-by-point variable: added to AP while
// the last slab is assembled, since the slab's own AP store holds one slab only. Sized once per
// grid, never per cell.
struct TopSlabShare {
  // The variable and face direction the values belong to; the last slab takes them only when both
  // match, and 0 marks the share as used.
  int32_t variable = 0, k = 0;
  std::vector<float> values;
};
TopSlabShare top_share;
const PerRun per_run{top_share};

void cut(int32_t store, int32_t i) { F[int64_t{store} + i] = 0.0f; }

// Cuts both links of a cell that fails CELLOK and, in a good cell, the link towards a failing
// neighbour, so a cut pair is cut from both sides.
void mask_lateral(int32_t k, int32_t iz) {
  const bool x = k == 3;
  const int32_t minus = ISC == TERMS_CONVECTION ? KD12 : (x ? KAW : KAS);
  const int32_t plus = ISC == TERMS_CONVECTION ? KD11 : (x ? KAE : KAN);
  for (int32_t ix = 1; ix <= NX; ++ix) {
    for (int32_t iy = 1; iy <= NY; ++iy) {
      // Slab stores run IY fastest from 1: with NY = 10, IX = 3 and IY = 4 give word 24.
      const int32_t i = (ix - 1) * NY + iy;
      const bool own = CELLOK(ix, iy, iz);
      const bool below = x ? CELLOK(ix - 1, iy, iz) : CELLOK(ix, iy - 1, iz);
      const bool above = x ? CELLOK(ix + 1, iy, iz) : CELLOK(ix, iy + 1, iz);
      if (!own || !below) cut(minus, i);
      if (!own || !above) cut(plus, i);
    }
  }
}

// Masks the slab-direction coefficient when blocks are on, then adds it to AP for a point-by-point
// variable. The mask comes first so that a cut link adds nothing to AP.
void mask_slab_direction(int32_t k, int32_t iz) {
  const int32_t store = ISC == TERMS_CONVECTION ? KD2 : KD11;
  if (MBON) {
    const int32_t nz = k == 5 ? iz + 1 : iz - 1;
    for (int32_t ix = 1; ix <= NX; ++ix) {
      for (int32_t iy = 1; iy <= NY; ++iy) {
        if (!CELLOK(ix, iy, iz) || !CELLOK(ix, iy, nz)) cut(store, (ix - 1) * NY + iy);
      }
    }
  }
  if (!LSPBP(INDVAR)) return;
  float* ap = F + KAP;
  const float* s = F + store;
  if (ISC == TERMS_CONVECTION) {
    for (int32_t i = 1; i <= NXNYST; ++i) ap[i] += s[i];
    return;
  }
  // With NZ = 4, slab 1 adds its coefficient once, slabs 2 and 3 twice, and slab 4 twice plus the
  // values kept from slab 3.
  const float m = iz == 1 ? 1.0f : 2.0f;
  for (int32_t i = 1; i <= NXNYST; ++i) ap[i] += m * s[i];
  if (iz == NZ - 1) {
    top_share.variable = INDVAR;
    top_share.k = k;
    // Copied because the slab store is refilled for the next slab; values counts from 0, the store
    // from 1.
    top_share.values.assign(s + 1, s + 1 + NXNYST);
  } else if (iz == NZ && NZ > 1 && top_share.variable == INDVAR && top_share.k == k &&
             top_share.values.size() == static_cast<size_t>(NXNYST)) {
    for (int32_t i = 1; i <= NXNYST; ++i) ap[i] += top_share.values[i - 1];
    // Used once: another call at the last slab adds nothing until slab NZ - 1 has saved again.
    top_share.variable = 0;
  }
}

// The velocity factor of component c (0 UC1, 1 VC1, 2 WC1) at slab iz into KDFACE.
void velocity_factor(int32_t c, int32_t iz) {
  const int32_t plus = c == 0 ? 3 : c == 1 ? 1 : 5, minus = OPPOSITE_FACE[plus];
  const bool upwind_switch = c == 0 ? bool(UUP) : c == 1 ? bool(VUP) : bool(WUP);
  const int32_t target = KDFACE[2 * c + 1];
  if (target <= 0) return;
  const bool cyclic = KZXCY > 0 && F[int64_t{KZXCY} + iz] != 0.0f;
  for (int32_t ix = 1; ix <= NX; ++ix) {
    for (int32_t iy = 1; iy <= NY; ++iy) {
      const int32_t i = (ix - 1) * NY + iy;
      const int32_t l = cell_index(ix, iy, iz);
      const bool inflow = F[int64_t{KMIN1} + i] != 0.0f;
      const bool condition = CSTATF(l, plus) || CSTATF(l, minus);
      float factor;
      // Switch 2 takes precedence over switch 9; with neither set, KD6 is kept except at inflow
      // cells.
      if (mb_lsg[2]) {
        factor = condition || inflow ? 0.0f : 1.0f;
      } else if (mb_lsg[9]) {
        factor = F[int64_t{KD6} + i];
        if (upwind_switch) {
          const int32_t along = c == 0 ? ix : c == 1 ? iy : iz;
          const int32_t last = c == 0 ? NX : c == 1 ? NY : NZ;
          // The x ends of a cyclic slab face each other, so there IX = 1 and NX do not count as
          // shut.
          const bool ends_count = c != 0 || !cyclic;
          bool minus_shut = LWSHUT(l, minus) || (ends_count && along == 1);
          bool plus_shut = LWSHUT(l, plus) || (ends_count && along == last);
          // A face linked to another block leads on to cells there, so it is not a shut end even
          // at the grid's edge.
          if (MBON && CSTATP(minus, l)) minus_shut = false;
          if (MBON && CSTATP(plus, l)) plus_shut = false;
          if (minus_shut || plus_shut) factor = 1.0f;
        }
        // Comes last so that 0 overrides the 1 set beside a shut face.
        if (condition || inflow) factor = 0.0f;
      } else {
        factor = inflow ? 0.0f : F[int64_t{KD6} + i];
      }
      // The target is indexed by whole-field cell l, while KMIN1 and KD6 are read by slab index i.
      F[target + int64_t{l}] = factor;
    }
  }
}

}  // namespace

void clear_top_slab_share() { top_share = TopSlabShare{}; }

void MBMASK(int32_t K) {
  const TraceScope trace("MBMASK", FLAG);
  if (K == 1 || K == 3) {
    if (MBON) mask_lateral(K, IZSTEP);
  } else if (K == 5 || K == 6) {
    // Called without blocks too, since the additions to AP are needed either way.
    mask_slab_direction(K, IZSTEP);
  }
}

void MBZERO(int32_t K) {
  const TraceScope trace("MBZERO", FLAG);
  if (K == 1) {
    ZERON(KAN, NXNYST);
    ZERON(KAS, NXNYST);
  } else if (K == 3) {
    ZERON(KAE, NXNYST);
    ZERON(KAW, NXNYST);
  } else {
    ZERON(KD11, NXNYST);
  }
}

void MBCOEF(int32_t N, int32_t IZ, bool& DONE) {
  const TraceScope trace("MBCOEF", FLAG);
  if (LSOLVD(N) && !(N >= stdvar::U1 && N <= stdvar::W2)) {
    // Masking must precede MBZERO: it adds the coefficients to AP, and after zeroing there would
    // be nothing to add.
    MBMASK(NDIREC);
    if (mb_lsg[12]) MBZERO(NDIREC);
    if (KGAMMA > 0 && !DONE) {
      if (KGAMMA != KGAM) {
        const int64_t slab = int64_t{IZ - 1} * NXNYST;
        for (int32_t i = 1; i <= NXNYST; ++i) F[KGAMMA + slab + i] = F[int64_t{KGAM} + i];
      }
      // Set even when both stores are the same and nothing is copied; the copy is then skipped
      // until the caller resets DONE.
      DONE = true;
    }
  }
  if (!(mb_lsg[1] || mb_lsg[2] || mb_lsg[9])) return;
  int32_t c = -1;
  if (N == NUC1 && NUC1 > 0) c = NDIREC == 3 ? 0 : -1;
  else if (N == NVC1 && NVC1 > 0) c = NDIREC == 1 ? 1 : -1;
  else if (N == NWC1 && NWC1 > 0) c = NDIREC == 5 || IZ == NZ ? 2 : -1;
  // In later sweeps with TTRSOF(N) at or below 1, the factors already stored are left as they are.
  if (c < 0 || !(ISWEEP == 1 || TTRSOF(N) > 1.0f)) return;
  velocity_factor(c, IZ);
}

}  // namespace braxo

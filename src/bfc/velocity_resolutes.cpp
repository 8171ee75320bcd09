// UVWRES and SHIRST: the staggered velocity resolutes of the low, current and high slabs.
//
// A resolute is stored at one face of its cell (U east, V north, W high). A boundary face, and a
// face shared with a solid cell, carries no useful value, so the copies hold the value of the
// opposite face of the same cell there: the curvature terms and the Cartesian velocities then
// see the cell's own flow instead of a wall's zero.
#include <cmath>

#include "assembly/assembly_words.hpp"
#include "bfc/body_fitted_slab.hpp"
#include "bfc/geometry_storage.hpp"
#include "rundata/blocks.hpp"
#include "rundata/run_state.hpp"
#include "rundata/input/materials_table.hpp"
#include "rundata/layout/work_array.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/diagnostic_prints.hpp"
#include "util/messages/messages.hpp"
#include "util/slab/slab_words.hpp"

namespace braxo {

namespace {

// Whether cell i of the slab `slab_offset` slabs from IZSTEP has a solid material index.
bool solid_material(int32_t slab_offset, int32_t i) {
  const float* m = slab::store(L0WF(IPRPS) + (IZSTEP - 1 + slab_offset) * NFM);
  return m[i] >= SOLPRP;
}

struct ResoluteSet {
  int32_t m[3], h[3], l[3];  // stores of U, V, W: current, high, low slab
};

ResoluteSet resolute_set(bool first) {
  using namespace fbfc;
  if (first) return {{URSM, VRSM, WRSM}, {URSH, VRSH, WRSH}, {URSL, VRSL, WRSL}};
  return {{KURES2, KVRES2, KWRES2}, {KY1, KY2, KY3}, {KX3L, KY3L, KZ3L}};
}

}  // namespace

void SHIRST(int32_t OUT, int32_t IN, int32_t NDIR, bool DEBUG) {
  NAMSUB = "SHIRST";
  float* out = slab::store(OUT);
  const float* in = slab::store(IN);
  const bool solids = SOLIDM && !STRA;
  if (NDIR == 1) {
    slab::copy_words(out, in, NXNYST);
    for (int32_t ix = 1; ix <= NX && NY > 1; ++ix) {
      const int32_t last = ix * NY;
      slab::move_word(out + last, out + last - 1);
    }
    if (solids) {
      for (int32_t ix = 1; ix <= NX; ++ix)
        for (int32_t iy = 2; iy <= NY - 1; ++iy) {
          const int32_t i = iy + (ix - 1) * NY;
          if (!LZSLD(i) && LZSLD(i + 1)) slab::move_word(out + i, out + i - 1);
        }
    }
  } else if (NDIR == 3) {
    if (XCYCLE || NX == 1) {
      slab::copy_words(out, in, NXNYST);
    } else {
      slab::copy_words(out, in, (NX - 1) * NY);
      slab::copy_words(out + (NX - 1) * NY, out + (NX - 2) * NY, NY);
    }
    if (solids) {
      for (int32_t ix = 2; ix <= NX - 1; ++ix)
        for (int32_t iy = 1; iy <= NY; ++iy) {
          const int32_t i = iy + (ix - 1) * NY;
          if (!LZSLD(i) && LZSLD(i + NY)) slab::move_word(out + i, out + i - NY);
        }
    }
  } else if (IZSTEP == NZ) {
    slab::copy_words(out, in - NFM, NXNYST);  // the high face of the last slab is the boundary
  } else {
    slab::copy_words(out, in, NXNYST);
    const bool stored = !STRA && IPRPS != 0 && LSTORD(IPRPS);
    if (IZSTEP > 1 && stored && NDIR == 5 && SOLIDN) {
      for (int32_t i = 1; i <= NXNYST; ++i)
        if (solid_material(1, i)) slab::move_word(out + i, in + i - NFM);
    } else if (IZSTEP > 1 && stored && NDIR == 6 && SOLIDL) {
      for (int32_t i = 1; i <= NXNYST; ++i)
        if (solid_material(-1, i)) slab::move_word(out + i, in + i + NFM);
    }
  }
  if (DEBUG) WRNI1("shirst ndir", NDIR);
}

void UVWRES(int32_t IPHS, int32_t NCALL) {
  const bool first = IPHS == 1 || EQUVEL;
  const ResoluteSet s = resolute_set(first);
  const bool present[3] = {NX > 1, NY > 1, NZ > 1 && !PARAB};
  const int32_t dirs[3] = {3, 1, 5};
  const bool dbg = resolute_debug;
  for (int32_t c = 0; c < 3; ++c) {
    const int32_t var = 2 * c + 2 + IPHS;
    if (!present[c] || !LSTORD(var)) continue;
    const int32_t l = L0F(var);
    if (s.m[c] > 0) SHIRST(s.m[c], l, dirs[c], dbg);
    if (IZSTEP < NZ && s.h[c] > 0) SHIRST(s.h[c], l + NFM, dirs[c], dbg);
    if (IZSTEP > 1 && s.l[c] > 0) {
      if (c == 2 && IZSTEP == NZ) {
        slab::copy_words(slab::store(s.l[c]), slab::store(l - NFM), NXNYST);
      } else {
        SHIRST(s.l[c], l - NFM, c == 2 ? 6 : dirs[c], dbg);
      }
    }
  }
  if (dbg) {
    WRTX40("debug from uvwres **********************");
    WRNI1("izstep", IZSTEP);
    WRNI1("iphs", IPHS);
    WRNI1("ncall", NCALL);
    static constexpr const char* kNames[3][3] = {
        {"ures", "vres", "wres"}, {"ursl", "vrsl", "wrsl"}, {"ursh", "vrsh", "wrsh"}};
    const int32_t* sets[3] = {s.m, s.l, s.h};
    for (int32_t k = 0; k < 3; ++k) {
      WRTX40("----------------------------------------");
      for (int32_t c = 0; c < 3; ++c)
        if (present[c] && sets[k][c] > 0) PRSLB0(sets[k][c], kNames[k][c]);
    }
  }
  NAMSUB = "uvwres";
}

}  // namespace braxo

// Blocked-cell marking of slab stores.
#include "util/slab/blocked_cells.hpp"

#include <cmath>

#include "rundata/blocks.hpp"
#include "rundata/input/materials_table.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/misc/system_routines.hpp"
#include "util/slab/slab_primitives.hpp"
#include "util/slab/slab_words.hpp"

namespace braxo {
namespace {

constexpr int32_t POROSITY_BLOCKAGE = 13;
constexpr int32_t MATERIAL_BLOCKAGE = 11;
constexpr float NO_POROSITY = 1.0E-7f;
constexpr float FORCE_VALUE = 1.0E10f;  // PRPSET's request for the solid/vacant values
constexpr float VACANT_VALUE = 1.0E-10f;
constexpr int32_t SOLID_BIT = 13;
constexpr int32_t VACANT_BIT = 14;

bool solid(int64_t c) { return BITTST(slab_flag_word(c), SOLID_BIT); }
bool vacant(int64_t c) { return BITTST(slab_flag_word(c), VACANT_BIT); }

// Flag-cell offset of a pair of cells in the z-direction: NXNYST*IOFF/NFM.
int64_t slab_offset(int32_t ioff) {
  if (NFM == 0) return 0;
  return static_cast<int64_t>(NXNYST) * ioff / NFM;
}

// Form 1: the pair lies along y; neighbours outside the column are never tested.
void mark_y_pair(float* p, const float& v, int64_t base, int32_t ioff1, int32_t ioff2) {
  for (int32_t ix = 1; ix <= NXST; ++ix) {
    for (int32_t iy = 1; iy <= NYST; ++iy) {
      const int64_t i = static_cast<int64_t>(ix - 1) * NYST + iy;
      const bool first = iy + ioff1 >= 1 && iy + ioff1 <= NYST && solid(base + ioff1 + i);
      const bool second = iy + ioff2 >= 1 && iy + ioff2 <= NYST && solid(base + ioff2 + i);
      if (first || second) slab::move_word(p + i, &v);
    }
  }
}

// Form 2: the pair lies along x; columns beyond the slab are skipped, or wrapped under XCYCLE.
void mark_x_pair(float* p, const float& v, int64_t base, int32_t ioff1, int32_t ioff2) {
  const int32_t c1 = ioff1 / NYST;
  const int32_t c2 = ioff2 / NYST;
  auto tested_column = [](int32_t col) {
    if (XCYCLE) {
      if (col < 1) col += NXST;
      if (col > NXST) col -= NXST;
      return col;
    }
    return col >= 1 && col <= NXST ? col : 0;
  };
  for (int32_t ix = 1; ix <= NXST; ++ix) {
    const int32_t col1 = tested_column(ix + c1);
    const int32_t col2 = tested_column(ix + c2);
    for (int32_t iy = 1; iy <= NYST; ++iy) {
      const bool first = col1 != 0 && solid(base + static_cast<int64_t>(col1 - 1) * NYST + iy);
      const bool second = col2 != 0 && solid(base + static_cast<int64_t>(col2 - 1) * NYST + iy);
      if (first || second) slab::move_word(p + static_cast<int64_t>(ix - 1) * NYST + iy, &v);
    }
  }
}

}  // namespace

bool SLBHAS(int32_t izs, int32_t p) {
  if (KZBLK == 0 || p == 0 || izs < 1 || izs > NZ) return false;
  return word_nint(static_cast<int64_t>(KZBLK) + izs) % p == 0;
}

void BLKSET(int32_t l, float v, bool lhigh) {
  if (!SLBHAS(lhigh ? IZ + 1 : IZ, POROSITY_BLOCKAGE)) return;
  if (VPOR < 1 || VPOR > MAX_NPHI || M0F[VPOR] == 0) return;
  const float* porosity = slab::store(M0F[VPOR] + (lhigh ? NFM : 0));
  float* p = slab::store(l);
  for (int32_t i = 1; i <= NXNYST; ++i)
    if (porosity[i] < NO_POROSITY) slab::move_word(p + i, &v);
}

void PRPSET(int32_t l, float v, bool lhigh) {
  const int32_t slab = lhigh ? IZ + 1 : IZ;
  if (!SLBHAS(slab, MATERIAL_BLOCKAGE)) return;
  float* p = slab::store(l);
  if (v != FORCE_VALUE) {
    if (!LSTORD(IPRPS)) return;  // no material index is stored
    const float* material = slab::store(L0WF(IPRPS) + (slab - 1) * NFM);
    const float threshold = SOLPRP;
    for (int32_t i = 1; i <= NXNYST; ++i)
      if (std::fabs(material[i]) >= threshold) slab::move_word(p + i, &v);
    return;
  }
  const int64_t base = lhigh ? NXNYST : 0;
  for (int32_t i = 1; i <= NXNYST; ++i) {
    if (vacant(base + i)) {
      p[i] = VACANT_VALUE;
    } else if (solid(base + i)) {
      p[i] = FORCE_VALUE;
    }
  }
}

void MRKSOL(int32_t n, int32_t l) {
  switch (n) {
    case 3:
    case 4: MRKSLD(l, SOLID_MARKER, false, 0, NYST); break;
    case 5:
    case 6: MRKSLD(l, SOLID_MARKER, false, 0, 1); break;
    case 7:
    case 8: MRKSLD(l, SOLID_MARKER, false, 0, NFM); break;
    default: PRPSET(l, SOLID_MARKER, false); break;
  }
}

void MRKSLD(int32_t l, float v, bool lhigh, int32_t ioff1, int32_t ioff2) {
  float* p = slab::store(l);
  int64_t base = lhigh ? NXNYST : 0;
  const int32_t d = ioff2 - ioff1;
  const bool y_pair = d == 1;
  const bool x_pair = !y_pair && d == NYST;
  if (y_pair || x_pair) {
    // The low neighbour: the pair taken on the previous slab's flags (the current slab's on the
    // first slab).
    if (!lhigh && ioff1 == -NFM) {
      ioff1 = 0;
      ioff2 = y_pair ? 1 : NYST;
      base = IZ == 1 ? 0 : -static_cast<int64_t>(NXNYST);
    }
    if (y_pair) {
      mark_y_pair(p, v, base, ioff1, ioff2);
    } else if (NYST > 0) {
      mark_x_pair(p, v, base, ioff1, ioff2);
    }
    return;
  }
  // A pair in the z-direction; a flag cell of a slab that does not exist is not solid.
  const int64_t t1 = base + slab_offset(ioff1);
  const int64_t t2 = base + slab_offset(ioff2);
  for (int32_t i = 1; i <= NXNYST; ++i)
    if (solid(t1 + i) || solid(t2 + i)) slab::move_word(p + i, &v);
}

}  // namespace braxo

// Stand-in for the cut-cell words of the fine-grid domain tables until fine-grid embedding is
// built: the per-domain cut-cell register (pbcl: the cut-cell number of each whole-field cell of
// the domain; ctcl: each cut cell's record location minus PBBASE; vrtc: a bit word per cell) and
// PBIDX. No domain has a register until a case with cut cells puts one in.
#pragma once

#include <cstdint>

#include "finegrid/domain_tables.hpp"
#include "rundata/layout/layout_state.hpp"
#include "rundata/layout/work_array.hpp"

namespace braxo {

// Locations of the register stores of domain d (0: none) and the base of the record area.
inline int32_t L0PBCL[MAX_DOMAINS + 1];
inline int32_t L0CTCL[MAX_DOMAINS + 1];
inline int32_t L0VRTC[MAX_DOMAINS + 1];
inline int32_t PBBASE = 0;
// Per domain: the cut-cell count, the first record's number and the length of a "STPB" record.
inline int32_t NCUTC[MAX_DOMAINS + 1];
inline int32_t PBFRST[MAX_DOMAINS + 1];
inline int32_t PBRLEN[MAX_DOMAINS + 1];

// Location of the record PBCREC of cut cell n of domain d.
inline int32_t PBIDX(int32_t d, int32_t n) {
  return PBBASE + word_nint(int64_t{L0CTCL[d]} + n);
}

// Cell c (whole-field number in the current domain IDMN) is a cut cell: bit 9 of its word in
// the domain's vrtc store (the object masks' test DMSKB9); none without the store.
inline bool DMSKB9(int32_t c) {
  const int32_t l0 = IDMN >= 1 && IDMN <= MAX_DOMAINS ? L0VRTC[IDMN] : 0;
  return l0 != 0 && ((static_cast<uint32_t>(word_int(int64_t{l0} + c)) >> 9) & 1u) != 0;
}

inline void clear_cut_cell_register() {
  for (int32_t d = 0; d <= MAX_DOMAINS; ++d)
    L0PBCL[d] = L0CTCL[d] = L0VRTC[d] = NCUTC[d] = PBFRST[d] = PBRLEN[d] = 0;
  PBBASE = 0;
}

}  // namespace braxo

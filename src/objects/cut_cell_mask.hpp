// Stand-in for the cut-cell test of the object code until it is built: DMSKB9 reads bit 9 of the
// cell's word in the current domain's vrtc store of the cut-cell register; a domain without the
// store has no cut cell.
#pragma once

#include <cstdint>

#include "control/env/system_routines.hpp"
#include "finegrid/cut_cell_register.hpp"
#include "rundata/layout/layout_state.hpp"

namespace braxo {

// Cell c (whole-field number in the current domain) is a cut cell.
inline bool DMSKB9(int32_t c) {
  const int32_t l0 = IDMN >= 1 && IDMN <= MAX_DOMAINS ? L0VRTC[IDMN] : 0;
  return l0 != 0 && BITTST(word_int(int64_t{l0} + c), 9);
}

}  // namespace braxo

// The condition mask of the formula language: the pool of condition bits (FRMLM2), the selection
// bit of the statement being evaluated for one slab (ZABCND), and the debug print of one bit
// (PRNBIT). The bit field itself, CNDMSK, and CNDBIT are evaluation words.
#pragma once

#include <cstdint>

#include "util/per_run.hpp"

namespace braxo {

// mode 0: every bit 1..8 free; mode 1: `fresh` := the lowest free bit; mode 2: bit `old` is free
// again. A ninth bit in use at once stops the run ("very compound formula").
void FRMLM2(int32_t mode, int32_t old, int32_t& fresh);

// Builds the selection bit CNDBIT of the current statement in every cell of the patch range of
// slab IZSTEP: set, or by the IMAT relation on the material index, then cleared outside the
// object patch's mask.
void ZABCND();

// Prints which cells of the patch range of slab IZSTEP have bit `bit` of the bit field at `mask`
// set (1.0; 0.0 when clear, -1.0 outside the range).
void PRNBIT(int32_t mask, int32_t bit);

// The IMAT relation of the statement (copied from its header by QFORM): relation code 1 =, 2 >,
// 3 <, 4 >=, 5 <=, 6 !=, and the value; the object patch whose mask narrows the selection.
inline bool IMATFL = false;
inline int32_t IMATRL = 0;
inline int32_t IMATVL = 0;
inline bool OBPFLG = false;
inline const PerRun condition_mask_per_run{IMATFL, IMATRL, IMATVL, OBPFLG};

}  // namespace braxo

// Words shared by the evaluator, the stage routines and the name resolution: the selection bit
// fields and their bits, the temporary slabs, and the state of the statement being evaluated.
#pragma once

#include <cstdint>

#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "util/misc/system_routines.hpp"
#include "util/per_run.hpp"

namespace braxo {

// Pointers of the whole-field bit fields (one 32-bit word per cell, NX*NY*NZ words): the
// condition bits of every evaluation and the bits of formula-defined objects; 0 when not
// reserved. The word of cell (IX, IY) of slab IZ is (IZ-1)*NXNY + (IX-1)*NY + IY.
inline int32_t CNDMSK = 0;
inline int32_t ZOBMSK = 0;

// Bit `bit` of the word of cell (ix, iy) of slab iz in the bit field at `mask`.
inline bool cell_bit_set(int32_t mask, int32_t bit, int32_t ix, int32_t iy, int32_t iz) {
  const int64_t k = static_cast<int64_t>(mask) + static_cast<int64_t>(iz - 1) * NXNY +
                    static_cast<int64_t>(ix - 1) * NY + iy;
  return BITTST(word_int(k), bit);
}

// Pointers of the ten temporary slabs of the evaluator.
inline constexpr int32_t TEMPORARY_SLABS = 10;
inline int32_t TMPSLB[TEMPORARY_SLABS + 1];

// The condition bit of the statement's selection; the object of the statement (0 none) and its
// bit in ZOBMSK.
inline int32_t CNDBIT = 1;
inline int32_t ZOBNUM = 0;
inline int32_t ZOBBIT = 0;

// A sum over slabs is evaluated (SUM() and its current slab; the slab selector (slabs above the
// one evaluated); the IF part left no cell selected.
inline bool SUMFLG = false;
inline int32_t ZABQLZ = 0;
inline int32_t OLDSEL = 0;
inline bool IFNODO = false;

// A whole-field stage is evaluated, and the offset in words from a variable's current slab to the
// slab evaluated.
inline bool ZWHOLE = false;
inline int32_t ZSLOFF = 0;

// Source statements are evaluated (mass sources use their own geometry).
inline bool ZSRCFL = false;

// The first and last slab and time step of the statement being evaluated.
inline int32_t IZF = 1;
inline int32_t IZL = 1;
inline int32_t ITF = 1;
inline int32_t ITL = 1;

// The running total of SUM( and SSUM( over the slabs of the statement.
inline float SUMACC = 0.0f;

// The shape function stands behind a minus sign: it takes its cells out of the object.
inline bool CMPLFL = false;
inline const PerRun evaluation_words_per_run{
    CNDMSK, ZOBMSK, TMPSLB, CNDBIT, ZOBNUM, ZOBBIT, SUMFLG, ZABQLZ, OLDSEL, IFNODO, ZWHOLE, ZSLOFF,
    ZSRCFL, IZF, IZL, ITF, ITL, SUMACC, CMPLFL};

}  // namespace braxo

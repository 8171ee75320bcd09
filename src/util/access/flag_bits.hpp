// Tests of the cell flag words and the patch information words, and the slab sums that leave
// out the cells marked by bit 31.
//
// Each cell has a 32-bit flag word (bit 0 the lowest), kept as an exact integer word of F: the
// whole field from L0FACE (whole-field cell index I), the current slab from L0FACZ (slab cell
// index I = IY + (IX-1)*NY). Bits 1-6 face present N S E W H L; 7-12 side blocked; 13 solid;
// 14 vacant; 15 porous; 16-21 the F0 bits; 22-27 wall patch on side N S E W H L; 28-30 the
// per-axis bits; 31 cells left out of the slab sums. Directions K: 1 north, 2 south, 3 east,
// 4 west, 5 high, 6 low. A position of 32 or more names no bit and tests false. Only these
// functions know the bit positions.
#pragma once

#include <cstdint>

#include "rundata/blocks.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "util/misc/system_routines.hpp"
#include "util/per_run.hpp"
#include "util/word_types.hpp"

namespace braxo {

// Bit of each direction 1..6 (entry 0 unused), filled by the cell-flag set-up.
inline int32_t IBO[7] = {0, 7, 8, 9, 10, 11, 12};       // side blocked
inline int32_t IF0[7] = {0, 16, 17, 18, 19, 20, 21};    // F0 bits
inline int32_t IWP[7] = {0, 22, 23, 24, 25, 26, 27};    // wall patch on the side
inline int32_t IAX[7] = {0, 29, 29, 28, 28, 30, 30};    // per-axis bit: y, x, z

// The run has plate patches; set by the patch preparation.
inline Logical LPLTPA;
// A plate with non-zero porosity has been met; set by the thin-plate treatment.
inline Logical LPLTVL;
inline const PerRun flag_bits_per_run{IBO, IF0, IWP, IAX, LPLTPA, LPLTVL};

namespace detail {
inline constexpr int32_t NO_BIT = 32;

// The bit of direction k in a direction table; no bit for a k outside 1..6.
inline int32_t direction_bit(const int32_t (&table)[7], int32_t k) {
  return k >= 1 && k <= 6 ? table[k] : NO_BIT;
}
inline int32_t whole_field_word(int32_t i) { return word_int(static_cast<int64_t>(L0FACE) + i); }
inline int32_t slab_word(int32_t i) { return word_int(static_cast<int64_t>(L0FACZ) + i); }
inline int32_t patch_word(int32_t ip) { return word_int(static_cast<int64_t>(INFPAT) + ip); }
}  // namespace detail

// ---- Whole-field word F(L0FACE+I) --------------------------------------------------------------
inline bool LWSLD(int32_t i) { return BITTST(detail::whole_field_word(i), 13); }
inline bool LWVAC(int32_t i) { return BITTST(detail::whole_field_word(i), 14); }
inline bool LWPOR(int32_t i) { return BITTST(detail::whole_field_word(i), 15); }
inline bool LWBIT(int32_t i, int32_t k) { return BITTST(detail::whole_field_word(i), k); }
inline bool LWF0(int32_t i, int32_t k) {
  return BITTST(detail::whole_field_word(i), detail::direction_bit(IF0, k));
}
inline bool LWBO(int32_t i, int32_t k) {
  return BITTST(detail::whole_field_word(i), detail::direction_bit(IBO, k));
}
inline bool LWWP(int32_t i, int32_t k) {
  return BITTST(detail::whole_field_word(i), detail::direction_bit(IWP, k));
}
// Face k closed: the face bit or the blocked-side bit.
inline bool LWSHUT(int32_t i, int32_t k) {
  const int32_t w = detail::whole_field_word(i);
  return BITTST(w, k) || BITTST(w, detail::direction_bit(IBO, k));
}
// l: vacant or porous; otherwise solid.
inline bool LWSVP(int32_t i, bool l) {
  const int32_t w = detail::whole_field_word(i);
  return l ? BITTST(w, 14) || BITTST(w, 15) : BITTST(w, 13);
}
// l: side k blocked; otherwise face k closed.
inline bool LWSHT2(int32_t i, int32_t k, bool l) {
  return l ? LWBO(i, k) : LWSHUT(i, k);
}

// ---- Current-slab word F(L0FACZ+I) -------------------------------------------------------------
inline bool LZBIT(int32_t i, int32_t k) { return BITTST(detail::slab_word(i), k); }

inline bool LZNF(int32_t i) { return LZBIT(i, 1); }
inline bool LZSF(int32_t i) { return LZBIT(i, 2); }
inline bool LZEF(int32_t i) { return LZBIT(i, 3); }
inline bool LZWF(int32_t i) { return LZBIT(i, 4); }
inline bool LZHF(int32_t i) { return LZBIT(i, 5); }
inline bool LZLF(int32_t i) { return LZBIT(i, 6); }

inline bool LZNBO(int32_t i) { return LZBIT(i, 7); }
inline bool LZSBO(int32_t i) { return LZBIT(i, 8); }
inline bool LZEBO(int32_t i) { return LZBIT(i, 9); }
inline bool LZWBO(int32_t i) { return LZBIT(i, 10); }
inline bool LZHBO(int32_t i) { return LZBIT(i, 11); }
inline bool LZLBO(int32_t i) { return LZBIT(i, 12); }
inline bool LZBO(int32_t i, int32_t k) { return LZBIT(i, detail::direction_bit(IBO, k)); }

inline bool LZSHUT(int32_t i, int32_t k) {
  const int32_t w = detail::slab_word(i);
  return BITTST(w, k) || BITTST(w, detail::direction_bit(IBO, k));
}
inline bool LZSHT3(int32_t i, int32_t k) {
  const int32_t w = detail::slab_word(i);
  return BITTST(w, k) || BITTST(w, detail::direction_bit(IBO, k)) ||
         BITTST(w, detail::direction_bit(IF0, k));
}

inline bool LZSLD(int32_t i) { return LZBIT(i, 13); }

// Bit masks of the same tests for loops that read each flag word once: solid, and face k shut
// by its face bit or its blocked-side bit.
inline constexpr uint32_t SOLID_BITS = uint32_t{1} << 13;
inline uint32_t face_shut_bits(int32_t k) {
  return k >= 1 && k <= 6 ? (uint32_t{1} << k) | (uint32_t{1} << IBO[k]) : 0u;
}
// The union of the flag words F(words+first)..F(words+last) within `mask`, in one plain pass:
// a slab loop that forms the open-face formula for a run of cells redoes the run's marked cells
// with their face tests only when this is not 0.
inline uint32_t flag_union(int64_t words, int32_t first, int32_t last, uint32_t mask) {
  uint32_t any = 0;
  for (int32_t i = first; i <= last; ++i) any |= static_cast<uint32_t>(word_int(words + i));
  return any & mask;
}
inline bool LZVAC(int32_t i) { return LZBIT(i, 14); }
inline bool LZPOR(int32_t i) { return LZBIT(i, 15); }
inline bool LZSVP(int32_t i, bool l) {
  const int32_t w = detail::slab_word(i);
  return l ? BITTST(w, 14) || BITTST(w, 15) : BITTST(w, 13);
}
inline bool LZSHT2(int32_t i, int32_t k, bool l) { return l ? LZBO(i, k) : LZSHUT(i, k); }

inline bool LZNF0(int32_t i) { return LZBIT(i, 16); }
inline bool LZSF0(int32_t i) { return LZBIT(i, 17); }
inline bool LZEF0(int32_t i) { return LZBIT(i, 18); }
inline bool LZWF0(int32_t i) { return LZBIT(i, 19); }
inline bool LZHF0(int32_t i) { return LZBIT(i, 20); }
inline bool LZLF0(int32_t i) { return LZBIT(i, 21); }
inline bool LZF0(int32_t i, int32_t k) { return LZBIT(i, detail::direction_bit(IF0, k)); }

inline bool LZNWP(int32_t i) { return LZBIT(i, 22); }
inline bool LZSWP(int32_t i) { return LZBIT(i, 23); }
inline bool LZEWP(int32_t i) { return LZBIT(i, 24); }
inline bool LZWWP(int32_t i) { return LZBIT(i, 25); }
inline bool LZHWP(int32_t i) { return LZBIT(i, 26); }
inline bool LZLWP(int32_t i) { return LZBIT(i, 27); }
inline bool LZWP(int32_t i, int32_t k) { return LZBIT(i, detail::direction_bit(IWP, k)); }
inline bool LZANYWP(int32_t i) {
  constexpr uint32_t wall_bits = 0x3Fu << 22;  // bits 22-27
  return (static_cast<uint32_t>(detail::slab_word(i)) & wall_bits) != 0;
}

inline bool LZAXB(int32_t i, int32_t k) { return LZBIT(i, detail::direction_bit(IAX, k)); }
inline bool LZB31(int32_t i) { return LZBIT(i, 31); }
// Position 32 names no bit of the word: always false.
inline bool LZB32(int32_t i) { return LZBIT(i, 32); }
inline bool LZNB31(int32_t i) { return !LZB31(i); }
inline int32_t LZNB31A(int32_t i) { return LZB31(i) ? 0 : 1; }

// ---- Patch information word F(INFPAT+IP) -------------------------------------------------------
inline bool LPBIT1(int32_t ip) { return BITTST(detail::patch_word(ip), 1); }  // mask patch
inline bool LPBIT3(int32_t ip) { return LPLTPA && BITTST(detail::patch_word(ip), 3); }  // plate
inline bool LPBIT4(int32_t ip) { return LPLTVL && BITTST(detail::patch_word(ip), 4); }  // porous plate

// ---- Slab sums over the cells whose bit 31 is clear (I = 1..NXNY, in order of I) ---------------
void SUMNB31(float& s, int32_t l);                          // sum of F(L+I)
void SABNB31(float& s, int32_t l);                          // sum of |F(L+I)|
void SABLNB31(float& s, int32_t l, int32_t m, float x);     // ... over cells with F(M+I) < X

}  // namespace braxo

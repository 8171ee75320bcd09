// The common loop of the formula intrinsics: one pass over the current patch range of slab
// IZSTEP, IX outer and IY inner, writing only the cells that the statement has selected (bit
// CNDBIT of their CNDMSK word and, for the members that test it while a formula object is
// current, bit ZOBBIT of their ZOBMSK word).
//
// Storage numbers go through the field-function frame once per call (L0F and the check that the
// cells lie in F); per column the loop takes a pointer into each store and into the bit field,
// and per cell it computes the member's value and keeps it or the old one by the bit: a select,
// no branch and no look-up, so that the compiler can vectorise it. The operands of a cell are
// read before its result is stored, so a result field may be one of its own operands.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <string_view>
#include <utility>

#include "formula/evaluation_words.hpp"
#include "util/fieldfn/field_function_frame.hpp"

namespace braxo::formula {

// The mask of bit n in a bit-field word; 0 for a number outside 0..31, which reads as clear.
inline uint32_t bit_mask(int32_t n) { return n >= 0 && n < 32 ? uint32_t{1} << n : 0u; }
inline uint32_t bits_of(float word) { return std::bit_cast<uint32_t>(word); }

// Index of the word before cell (1, 1) of slab iz of a whole-field bit field.
inline int64_t bit_field_slab(int32_t field, int32_t iz) {
  return int64_t{field} + int64_t{iz - 1} * NXNY;
}

// The selection of the cells of slab IZSTEP: the condition bit and, with `object` while a formula
// object is current, its object bit in slab `object_slab` (ZABQLZ for the sums).
struct Selection {
  int64_t condition = 0;
  uint32_t condition_bit = 0;
  int64_t object = 0;
  uint32_t object_bit = 0;
  bool with_object = false;
};
inline Selection selection(bool object, int32_t object_slab) {
  Selection s;
  s.condition = bit_field_slab(CNDMSK, IZSTEP);
  s.condition_bit = bit_mask(CNDBIT);
  if (object && ZOBNUM > 0) {
    s.with_object = true;
    s.object = bit_field_slab(ZOBMSK, object_slab);
    s.object_bit = bit_mask(ZOBBIT);
  }
  return s;
}
inline Selection selection(bool object) { return selection(object, IZSTEP); }

// Whether the cell at column offset c and row iy is selected.
inline bool selected(const Selection& s, int64_t c, int32_t iy) {
  if ((bits_of(F[s.condition + c + iy]) & s.condition_bit) == 0) return false;
  return !s.with_object || (bits_of(F[s.object + c + iy]) & s.object_bit) != 0;
}

namespace detail {

template <std::size_t N, class Formula, std::size_t... K>
inline void select_columns(const fieldfn::Frame<N>& f, const Selection& s, Formula& formula,
                           std::index_sequence<K...>) {
  const int32_t ixf = IXF, ixl = IXL, iyf = IYF, iyl = IYL, ny = NY;
  const uint32_t cbit = s.condition_bit;
  for (int32_t ix = ixf; ix <= ixl; ++ix) {
    const int64_t c = int64_t{ix - 1} * ny;
    float* r = F + f.l0 + c;
    const std::array<const float*, N - 1> a = {(F + f.l0 + f.offset[K + 1] + c)...};
    const float* m = F + s.condition + c;
    if (!s.with_object) {
      for (int32_t iy = iyf; iy <= iyl; ++iy) {
        const float v = formula(a[K][iy]...);
        r[iy] = (bits_of(m[iy]) & cbit) != 0 ? v : r[iy];
      }
    } else {
      const float* z = F + s.object + c;
      const uint32_t zbit = s.object_bit;
      for (int32_t iy = iyf; iy <= iyl; ++iy) {
        const float v = formula(a[K][iy]...);
        const bool on = (bits_of(m[iy]) & cbit) != 0 && (bits_of(z[iy]) & zbit) != 0;
        r[iy] = on ? v : r[iy];
      }
    }
  }
}

}  // namespace detail

// R := formula(operands...) in the selected cells: numbers[0] is the result field R, the others
// the operand fields handed to the formula in order. `object` makes the member test ZOBMSK too.
template <std::size_t N, class Formula>
inline void select_cells(std::string_view name, const int32_t (&numbers)[N], bool object,
                         Formula&& formula) {
  const fieldfn::Frame<N> f = fieldfn::frame(name, numbers);
  if (fieldfn::range_is_empty()) return;
  detail::select_columns(f, selection(object), formula, std::make_index_sequence<N - 1>{});
}

// visit(c, iy) for every cell of the patch range in loop order, c the column offset
// (IX-1)*NY; stops early when visit returns false.
template <class Visit>
inline void each_cell(Visit&& visit) {
  for (int32_t ix = IXF; ix <= IXL; ++ix) {
    const int64_t c = int64_t{ix - 1} * NY;
    for (int32_t iy = IYF; iy <= IYL; ++iy) {
      if (!visit(c, iy)) return;
    }
  }
}

}  // namespace braxo::formula

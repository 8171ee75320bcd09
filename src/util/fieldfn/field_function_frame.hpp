// The field-function frame: every numbered field function applies one formula cell by cell over
// the current patch range IXF..IXL (outer) by IYF..IYL (inner) of one plane of F.
//
// The set-up routines LPSET1..LPSET6 record the caller's name in NAMFUN, then decode one to six
// storage numbers through L0F (the first first, each once) into a running index LSTART, a column
// skip LSKIP and the offsets LOFFk = L0F(Nk) - L0F(N1). The walk: L = LSTART; per column
// L += LSKIP; per cell L += 1; the cell of the k-th storage number is F(L + LOFFk). Cell (IX, IY)
// of a plane is F(L0 + (IX-1)*NY + IY). Each cell's operands are read before its result is
// stored, so a result field may also be an input.
//
// The range words are the callers' choice; the set-up only makes sure that the cells of the range
// of every storage number lie in F, and stops the run otherwise.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <utility>

#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"

namespace braxo {

void LPSET1(int32_t n, int32_t& lstart, int32_t& lskip, std::string_view name);
void LPSET2(int32_t n1, int32_t n2, int32_t& lstart, int32_t& loff2, int32_t& lskip,
            std::string_view name);
void LPSET3(int32_t n1, int32_t n2, int32_t n3, int32_t& lstart, int32_t& loff2, int32_t& loff3,
            int32_t& lskip, std::string_view name);
void LPSET4(int32_t n1, int32_t n2, int32_t n3, int32_t n4, int32_t& lstart, int32_t& loff2,
            int32_t& loff3, int32_t& loff4, int32_t& lskip, std::string_view name);
void LPSET5(int32_t n1, int32_t n2, int32_t n3, int32_t n4, int32_t n5, int32_t& lstart,
            int32_t& loff2, int32_t& loff3, int32_t& loff4, int32_t& loff5, int32_t& lskip,
            std::string_view name);
void LPSET6(int32_t n1, int32_t n2, int32_t n3, int32_t n4, int32_t n5, int32_t n6,
            int32_t& lstart, int32_t& loff2, int32_t& loff3, int32_t& loff4, int32_t& loff5,
            int32_t& loff6, int32_t& lskip, std::string_view name);

// Field n over the patch range := arr(IY, IX), arr a column-major array of leading dimension
// ldim (element (IY, IX) is arr[(IX-1)*ldim + IY - 1]), copied word for word. Nothing happens
// while IXL is negative. The fourth argument is not read.
void SETYX(int32_t n, const float* arr, int32_t ldim, int32_t unused);

// Second entry of FN0: field n1 = field n2.
void FN0X(int32_t n1, int32_t n2);

namespace fieldfn {

// The index words of one call: offset[0] is 0, offset[k] that of the (k+1)-th storage number;
// l0 is L0F of the first storage number.
template <std::size_t N>
struct Frame {
  int32_t l0 = 0;
  int32_t lstart = 0;
  int32_t lskip = 0;
  std::array<int32_t, N> offset{};
};

// The set-up behind LPSET1..LPSET6 (offsets.size() == numbers.size()); returns L0F of the first
// storage number.
int32_t set_up(std::string_view name, std::span<const int32_t> numbers, std::span<int32_t> offsets,
            int32_t& lstart, int32_t& lskip);

template <std::size_t N>
Frame<N> frame(std::string_view name, const int32_t (&numbers)[N]) {
  Frame<N> f;
  f.l0 = set_up(name, numbers, f.offset, f.lstart, f.lskip);
  return f;
}

// The walk over the patch range: visit(L, IX, IY) for each cell in loop order, L the running
// index (the cell of the first storage number is F[L]).
template <class Visit>
inline void walk(int32_t lstart, int32_t lskip, Visit&& visit) {
  const int32_t ixf = IXF, ixl = IXL, iyf = IYF, iyl = IYL;
  int64_t l = lstart;
  for (int32_t ix = ixf; ix <= ixl; ++ix) {
    l += lskip;
    for (int32_t iy = iyf; iy <= iyl; ++iy) {
      ++l;
      visit(l, ix, iy);
    }
  }
}

// The walk with formula(cell of N1, cell of N2, ...) for each cell, the cells by reference.
template <std::size_t N, class Formula>
inline void apply(const Frame<N>& f, Formula&& formula) {
  [&]<std::size_t... K>(std::index_sequence<K...>) {
    const std::array<int32_t, N> off = f.offset;
    walk(f.lstart, f.lskip, [&](int64_t l, int32_t, int32_t) { formula(F[l + off[K]]...); });
  }(std::make_index_sequence<N>{});
}

// A whole cell-wise field function: the set-up under `name`, then the formula over the range.
template <std::size_t N, class Formula>
inline void cells(std::string_view name, const int32_t (&numbers)[N], Formula&& formula) {
  apply(frame(name, numbers), formula);
}

// A word moved unchanged: copies keep every bit pattern.
inline void copy_word(float& to, const float& from) { std::memcpy(&to, &from, sizeof(float)); }

// Cells of the range: first and last running offset from a plane's L0, and whether any.
bool range_is_empty();
int64_t first_cell_offset();
int64_t last_cell_offset();

// Whether the words first..last lie in F(1)..F(NFDIM).
inline bool in_work_array(int64_t first, int64_t last) { return first >= 1 && last <= NFDIM; }

// Stops the run for a call that cannot be carried out: a line naming the function and what is
// wrong, a line with the caller's group and section, then an error stop.
[[gnu::cold, noreturn]] void stop_call(std::string_view function, std::string_view problem);

// Stops the run unless the words base + first_cell_offset() + low .. base + last_cell_offset()
// + high lie in F; nothing to check for an empty range. For the reads and writes that a
// function makes at a distance from the cells of the range.
void require_shifted_cells(std::string_view function, int64_t base, int64_t low, int64_t high);

}  // namespace fieldfn
}  // namespace braxo

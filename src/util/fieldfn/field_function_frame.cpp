// The field-function frame: the set-up routines and the two small members SETYX and FN0X.
#include "util/fieldfn/field_function_frame.hpp"

#include <algorithm>
#include <initializer_list>
#include <string>

#include "util/messages/stop.hpp"
#include "util/access/storage_access.hpp"
#include "util/fieldfn/copies_products.hpp"
#include "util/messages/messages.hpp"

namespace braxo {

namespace fieldfn {

// Turns the current patch range and a list of storage numbers into the index words for walking F,
// and stops the run when an addressed cell would lie outside F. The LPSET routines pass their
// arguments through set_up_frame to set_up, which records the name, decodes the numbers, derives
// start, skip and offsets, and then checks each plane. IXF..IXL, IYF..IYL and NY are shared run
// state read at call time, so they must be set before the set-up and stay unchanged until the walk
// is over.
bool range_is_empty() { return IXL < IXF || IYL < IYF; }
// The product is formed in 64 bits. With NY = 10, IXF = 3 and IYF = 2 the offset is 2*10 + 2 = 22.
int64_t first_cell_offset() { return int64_t{IXF - 1} * NY + IYF; }
int64_t last_cell_offset() { return int64_t{IXL - 1} * NY + IYL; }

void stop_call(std::string_view function, std::string_view problem) {
  WRTX80(std::string(trim_right(function)) + ": " + std::string(problem));
  WRTX80("called at group " + std::to_string(IGR) + " section " + std::to_string(ISC));
  error_stop(1);
}

void require_shifted_cells(std::string_view function, int64_t base, int64_t low, int64_t high) {
  if (range_is_empty()) return;
  // Testing the two corners is enough: with a non-negative NY the offset never falls as IX or IY
  // grows, so the other cells lie between them.
  const int64_t a = first_cell_offset();
  const int64_t b = last_cell_offset();
  if (!in_work_array(base + std::min(a, b) + low, base + std::max(a, b) + high))
    stop_call(function, "cells beyond the work array F");
}

int32_t set_up(std::string_view name, std::span<const int32_t> numbers, std::span<int32_t> offsets,
            int32_t& lstart, int32_t& lskip) {
  NAMFUN = name;
  // The name is recorded first, so that a storage number L0F cannot decode is reported under it.
  const int32_t l0 = L0F(numbers[0]);
  // The walk adds LSKIP before each column and 1 before each cell, so LSTART lies before the first
  // cell. With l0 = 100, NY = 10, IXF = 3, IYF = 2 and IYL = 5, LSTART is 115 and LSKIP 6; the
  // first L is 115 + 6 + 1 = 122, which is 100 + 2*10 + 2.
  lstart = static_cast<int32_t>(l0 + int64_t{IXF - 2} * NY + IYL);
  lskip = NY - IYL + IYF - 1;
  offsets[0] = 0;
  for (std::size_t k = 1; k < numbers.size(); ++k)
    offsets[k] = static_cast<int32_t>(int64_t{L0F(numbers[k])} - l0);
  // An empty range passes this check unseen, yet the caller still receives its index words.
  for (std::size_t k = 0; k < numbers.size(); ++k)
    require_shifted_cells(name, int64_t{l0} + offsets[k], 0, 0);
  return l0;
}

}  // namespace fieldfn

namespace {

// The set-up with its offsets handed out one by one: LOFF2, LOFF3, ... in argument order.
template <class... Offset>
void set_up_frame(std::string_view name, std::initializer_list<int32_t> numbers,
                  int32_t& lstart, int32_t& lskip, Offset&... loff) {
  // One element more than there are LOFF arguments, because the first storage number has an offset
  // but no argument for it. The number list must have this same length, since set_up writes one
  // offset per number.
  int32_t offset[sizeof...(Offset) + 1];
  fieldfn::set_up(name, std::span<const int32_t>(numbers.begin(), numbers.size()), offset,
                  lstart, lskip);
  // The increment comes before the read, so the zero in offset[0] is skipped and LOFF2 receives
  // offset[1].
  int k = 0;
  ((loff = offset[++k]), ...);
}

}  // namespace

void LPSET1(int32_t n, int32_t& lstart, int32_t& lskip, std::string_view name) {
  set_up_frame(name, {n}, lstart, lskip);
}

void LPSET2(int32_t n1, int32_t n2, int32_t& lstart, int32_t& loff2, int32_t& lskip,
            std::string_view name) {
  set_up_frame(name, {n1, n2}, lstart, lskip, loff2);
}

void LPSET3(int32_t n1, int32_t n2, int32_t n3, int32_t& lstart, int32_t& loff2, int32_t& loff3,
            int32_t& lskip, std::string_view name) {
  set_up_frame(name, {n1, n2, n3}, lstart, lskip, loff2, loff3);
}

void LPSET4(int32_t n1, int32_t n2, int32_t n3, int32_t n4, int32_t& lstart, int32_t& loff2,
            int32_t& loff3, int32_t& loff4, int32_t& lskip, std::string_view name) {
  set_up_frame(name, {n1, n2, n3, n4}, lstart, lskip, loff2, loff3, loff4);
}

void LPSET5(int32_t n1, int32_t n2, int32_t n3, int32_t n4, int32_t n5, int32_t& lstart,
            int32_t& loff2, int32_t& loff3, int32_t& loff4, int32_t& loff5, int32_t& lskip,
            std::string_view name) {
  set_up_frame(name, {n1, n2, n3, n4, n5}, lstart, lskip, loff2, loff3, loff4, loff5);
}

void LPSET6(int32_t n1, int32_t n2, int32_t n3, int32_t n4, int32_t n5, int32_t n6,
            int32_t& lstart, int32_t& loff2, int32_t& loff3, int32_t& loff4, int32_t& loff5,
            int32_t& loff6, int32_t& lskip, std::string_view name) {
  set_up_frame(name, {n1, n2, n3, n4, n5, n6}, lstart, lskip, loff2, loff3, loff4, loff5, loff6);
}

void SETYX(int32_t n, const float* arr, int32_t ldim, int32_t /*unused*/) {
  // Leaving before the set-up also means that NAMFUN keeps its earlier value.
  if (IXL < 0) return;
  const auto f = fieldfn::frame("SETYX", {n});
  fieldfn::walk(f.lstart, f.lskip, [&](int64_t l, int32_t ix, int32_t iy) {
    // IX and IY count from the plane's origin, not from the start of the range, so arr must reach
    // to row IYL and column IXL. With ldim = 10, cell (IX, IY) = (3, 2) is arr[21].
    fieldfn::copy_word(F[l], arr[int64_t{ix - 1} * ldim + iy - 1]);
  });
}

void FN0X(int32_t n1, int32_t n2) { FN0(n1, n2); }

}  // namespace braxo

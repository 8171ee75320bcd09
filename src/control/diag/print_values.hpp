// Helpers shared by the table print-outs: the printed index ranges, the value shown for a cell
// and the dots that stand for a blocked cell.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "assembly/assembly_words.hpp"
#include "bfc/geometry_access.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/standard_variables.hpp"
#include "talpex/print_threshold.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/slab/slab_primitives.hpp"

namespace braxo::print_values {

// Printed indices first, first+step, ... up to last (ascending), or from first down to last.
struct IndexRange {
  int32_t first;
  int32_t last;
  int32_t step;

  std::vector<int32_t> ascending() const {
    std::vector<int32_t> v;
    for (int32_t i = first; i <= last; i += step) v.push_back(i);
    return v;
  }
  std::vector<int32_t> descending() const {
    std::vector<int32_t> v;
    for (int32_t i = last; i >= first; i -= step) v.push_back(i);
    return v;
  }
};

// The window first..last with stride, cut to the direction's cells 1..cells; a stride below 1
// counts as 1.
inline IndexRange window(int32_t first, int32_t last, int32_t stride, int32_t cells) {
  return {std::max(first, 1), std::min(last, cells), std::max(stride, 1)};
}

// Columns per block of a table: the block's line holds at most ten values.
inline int32_t block_columns() { return std::clamp(NUMCLS, 1, 10); }

// R**IURPRN of the row radius F(KYR+IY), the factor of printed x-velocities.
inline float radius_power(int32_t iy) {
  if (IURPRN == 0 || KYR == 0) return 1.0f;
  const float r = F[static_cast<int64_t>(KYR) + iy];
  float p = 1.0f;
  for (int32_t k = 0; k < std::abs(IURPRN); ++k) p = p * r;
  return IURPRN > 0 ? p : 1.0f / p;
}

// The variables whose stores print as x-velocities (values times R**IURPRN) and as
// z-velocities (values on the high faces).
inline bool u_like(int32_t n) {
  return LSTORD(stdvar::U1) && n != 0 &&
         (n == stdvar::U1 || n == stdvar::U2 ||
          (BFC && (n == bfc_u_like[0] || n == bfc_u_like[1])));
}
inline bool w_like(int32_t n) {
  return LSTORD(stdvar::W1) && n != 0 &&
         (n == stdvar::W1 || n == stdvar::W2 ||
          (BFC && (n == bfc_w_like[0] || n == bfc_w_like[1])));
}

// The variable whose store (current slab or its high-slab copy) starts after l0; 0 for none
// among the velocities.
inline int32_t velocity_of_store(int32_t l0) {
  const int32_t candidates[] = {3, 4, 7, 8, bfc_u_like[0], bfc_u_like[1], bfc_w_like[0],
                                bfc_w_like[1]};
  for (int32_t n : candidates) {
    if (n < 1 || n > NPHI || n > MAX_NPHI || M0F[n] == 0) continue;
    const int32_t high = NPHI2 + n <= M0F_SIZE ? M0F[NPHI2 + n] : 0;
    if (l0 == M0F[n] || l0 == M0F[n] + NFM || (high != 0 && l0 == high)) return n;
  }
  return 0;
}

// The value shown for a cell of variable n in row iy: x-velocities scaled by R**IURPRN, other
// values of magnitude below the print threshold as 0.0, z-velocities of a moving z-grid less the
// grid velocity of slab iz when SUBWGR is set.
inline float shown_value(float v, int32_t n, int32_t iy, int32_t iz) {
  if (u_like(n)) return v * radius_power(iy);
  if (std::fabs(v) < print_threshold) v = 0.0f;
  if (w_like(n) && moving_z_grid && SUBWGR) v = v - F[static_cast<int64_t>(KZWG) + iz];
  return v;
}

// Writes `dots` over the value fields of the cells that hold the marker: value `from + k`
// (k = 0..count-1) has its field at `first + k*width` of the line.
inline void mark_blocked(std::string& line, std::size_t first, std::size_t width,
                         const std::vector<bool>& blocked, std::string_view dots,
                         std::size_t from = 0, std::size_t count = std::string::npos) {
  count = std::min(count, blocked.size() - std::min(from, blocked.size()));
  for (std::size_t k = 0; k < count; ++k) {
    const std::size_t at = first + k * width;
    if (blocked[from + k] && at + width <= line.size()) line.replace(at, width, dots);
  }
}

// The lines of a formatted write of `per_line` values a line, each written with the dots of its
// blocked values; the first line holds `first_label` characters before its values, later lines
// (format reversion) none.
void print_with_dots(const std::string& text, std::size_t first_label, std::size_t width,
                     std::size_t per_line, const std::vector<bool>& blocked,
                     std::string_view dots);

// A line without its trailing blanks, at least one character.
inline std::string trimmed(std::string line) {
  const std::size_t last = line.find_last_not_of(' ');
  line.erase(last == std::string::npos ? 0 : last + 1);
  return line.empty() ? std::string(" ") : line;
}

}  // namespace braxo::print_values

// Stand-in for the diagnostic print-outs until that family is built: PRFIDX, the print of a run
// of F words that the layout's debug switches ask for, and PRSLB3 (three titled slab tables in a
// row), which prints nothing.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/recio/recio.hpp"
#include "rundata/layout/work_array.hpp"
#include "util/messages/messages.hpp"

namespace braxo {

// "F INDEX" with l0, then F(l0+1)..F(l0+n), five a line.
inline int PRFIDX(int32_t l0, int32_t n) {
  WRNI1("F INDEX ", l0);
  for (int32_t k = 1; k <= n; k += 5) {
    const int32_t count = std::min<int32_t>(5, n - k + 1);
    const std::span<const float> values(&F[static_cast<int64_t>(l0) + k],
                                        static_cast<size_t>(count));
    WRLINE(recio::format_text("(1X,1P5E12.3)", {values}));
  }
  return 0;
}

inline int PRSLB3(int32_t, std::string_view, int32_t, std::string_view, int32_t, std::string_view) {
  return 0;
}

}  // namespace braxo

// Slab-store tables over the field print window: PRSLAB and its titled forms.
#include <algorithm>
#include <string>
#include <vector>

#include "control/diag/print_values.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/run_state.hpp"
#include "rundata/run_switches.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/access/work_array_guard.hpp"
#include "util/messages/diagnostic_prints.hpp"
#include "util/messages/messages.hpp"
#include "util/slab/slab_primitives.hpp"

namespace braxo {
namespace {

using print_values::IndexRange;

constexpr std::string_view DOTS = "   .........";
constexpr std::size_t FIELD = 12;
constexpr std::size_t ROW_LABEL = 8;      // " IY=" and I4 before the first value of a row
constexpr std::size_t SINGLE_LABEL = 7;   // "  IX= 1" before the first value of a single column

// The x-, y- or z-wise array that a store is, from where it lies among the permanent arrays:
// the x-arrays from KXDX up to KYDY, the y-arrays up to KZDZ, the z-arrays up to the x-y arrays
// at KXY0.
enum class Axis { NONE, X, Y, Z };
Axis one_dimensional(int32_t l0) {
  auto between = [l0](int32_t from, int32_t to) { return from > 0 && to > from && l0 >= from && l0 < to; };
  if (between(KXDX, KYDY)) return Axis::X;
  if (between(KYDY, KZDZ)) return Axis::Y;
  if (between(KZDZ, KXY0)) return Axis::Z;
  return Axis::NONE;
}

void print_one_dimensional(int32_t l0, Axis axis) {
  IndexRange range{};
  switch (axis) {
    case Axis::X: range = print_values::window(std::max(IXF, IXPRF), std::min(IXL, IXPRL), NXPRIN, NX); break;
    case Axis::Y: range = print_values::window(std::max(IYF, IYPRF), std::min(IYL, IYPRL), NYPRIN, NY); break;
    default: range = print_values::window(IZPRF, IZPRL, NZPRIN, NZ); break;
  }
  std::vector<float> values;
  for (int32_t k : range.ascending()) values.push_back(F[static_cast<int64_t>(l0) + k]);
  print_formatted("(1X,1P5E12.3/(1X,1P5E12.3))", {values});
}

void print_slab(int32_t l0, int32_t n) {
  const IndexRange columns =
      print_values::window(std::max(IXF, IXPRF), std::min({IXL, IXPRL, NX}), NXPRIN, NX);
  const IndexRange rows =
      print_values::window(std::max(IYF, IYPRF), std::min({IYL, IYPRL, NY}), NYPRIN, NY);
  auto value_at = [&](int32_t ix, int32_t iy, bool& blocked) {
    const float v = F[static_cast<int64_t>(l0) + iy + static_cast<int64_t>(ix - 1) * NY];
    blocked = v == SOLID_MARKER;
    return print_values::shown_value(v, n, iy, IZ);
  };

  if (NX == 1) {
    // The single column printed across.
    std::vector<int32_t> iys = rows.descending();
    std::vector<float> values;
    std::vector<bool> blocked;
    for (int32_t iy : iys) {
      bool b;
      values.push_back(value_at(1, iy, b));
      blocked.push_back(b);
    }
    print_values::print_with_dots(recio::format_text("(2X,'IX= 1',(1P10E12.3))", {values}),
                                  SINGLE_LABEL, FIELD, 10, blocked, DOTS);
    print_formatted("(2X,'IY=',4X,I4,9(8X,I4))", {iys});
    return;
  }

  const std::vector<int32_t> all_columns = columns.ascending();
  const std::vector<int32_t> row_list = rows.descending();
  const std::size_t per_block = static_cast<std::size_t>(print_values::block_columns());
  for (std::size_t b = 0; b < all_columns.size(); b += per_block) {
    const std::vector<int32_t> block(all_columns.begin() + static_cast<std::ptrdiff_t>(b),
                                     all_columns.begin() + static_cast<std::ptrdiff_t>(
                                         std::min(b + per_block, all_columns.size())));
    for (int32_t iy : row_list) {
      std::vector<float> values;
      std::vector<bool> blocked;
      for (int32_t ix : block) {
        bool bl;
        values.push_back(value_at(ix, iy, bl));
        blocked.push_back(bl);
      }
      std::string line = recio::format_text("(1X,'IY=',I4,(1P10E12.3))", {iy, values});
      print_values::mark_blocked(line, ROW_LABEL, FIELD, blocked, DOTS);
      print_record(print_values::trimmed(line));
    }
    print_formatted("(2X,'IX=',4X,I4,9(8X,I4))", {block});
  }
}

}  // namespace

void PRSLAB(int32_t l0) {
  const TablePrintout table;
  if (SEARCH) CHKF1(1, NAMSUB.view());
  if (!NOPRIN && l0 != 0) {
    const int32_t n = print_values::velocity_of_store(l0);
    // The z-velocities of the last slab lie on the domain's high boundary.
    const bool skipped = print_values::w_like(n) && IZEQNZ && !PARAB && (NZ > 1 || !LSOLVD(n));
    if (!skipped) {
      const Axis axis = one_dimensional(l0);
      if (axis != Axis::NONE) {
        print_one_dimensional(l0, axis);
      } else {
        print_slab(l0, n);
      }
    }
  }
  if (SEARCH) CHKF1(2, NAMSUB.view());
}

}  // namespace braxo

// Table prints of a caller's two- or three-dimensional array over the field print window, on the
// printed-output unit.
#include <algorithm>
#include <string>
#include <vector>

#include "control/diag/plot_and_table_prints.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "util/messages/messages.hpp"

namespace braxo {

namespace {

// A print step or block width of 0 or below would never end its loop: such a setting counts as 1.
int32_t at_least_one(int32_t v) { return std::max(v, 1); }

// Indices first, first+step, ... up to last.
std::vector<int32_t> stepping(int32_t first, int32_t last, int32_t step) {
  // A start below 1 is raised to 1, so the result never holds an index that would reach before the
  // array. When last lies below the start the vector stays empty. The step must be positive, which
  // callers ensure through at_least_one.
  std::vector<int32_t> v;
  for (int32_t i = std::max(first, 1); i <= last; i += step) v.push_back(i);
  return v;
}

// Rows count, count-step, ... (as many as count/step rounded up), those within first..last.
std::vector<int32_t> rows_down(int32_t count, int32_t step, int32_t first, int32_t last) {
  std::vector<int32_t> v;
  // The stepping starts from count and not from last, so the window only filters and does not
  // shift the sequence: count 10, step 3 and window 2..8 visit 10, 7, 4, 1 and keep 7, 4. The
  // highest index comes first and is printed as the top row.
  for (int32_t i = count; i >= 1; i -= step) {
    if (i >= first && i <= last) v.push_back(i);
  }
  return v;
}

// An array shorter than the print needs: named, and nothing printed.
bool array_holds(std::string_view routine, std::size_t size, int64_t needed) {
  if (static_cast<int64_t>(size) >= needed) return true;
  WRTX80(recio::format_text("(1X,A,': array of',I0,' values, ',I0,' needed')",
                            {routine, static_cast<long long>(size),
                             static_cast<long long>(needed)}));
  return false;
}

// One block: the rows (label and values), then the line of the column indices.
template <class Value>
void print_block(std::string_view row_label, const std::vector<int32_t>& rows,
                 std::string_view column_label, const std::vector<int32_t>& columns,
                 Value value) {
  const std::string row_format = "(2X,'" + std::string(row_label) + "=',I2,(1P,10E12.3))";
  for (int32_t r : rows) {
    std::vector<recio::OutItem> items{r};
    for (int32_t c : columns) items.emplace_back(value(r, c));
    recio::write_formatted(LUPRT, row_format, items);
  }
  std::vector<recio::OutItem> indices;
  for (int32_t c : columns) indices.emplace_back(c);
  recio::write_formatted(LUPRT, "(2X,'" + std::string(column_label) + "=',5X,I2,9(10X,I2))",
                         indices);
}

}  // namespace

// The array is read column by column, with ndim as the distance between neighbouring IX columns,
// so ndim may exceed NY but not fall below it. The result is 0 whether or not a table was printed.
int PRTAB2(std::string_view name, std::span<const float> a, int32_t ndim, int32_t /*m*/) {
  const TablePrintout table;
  recio::write_formatted(LUPRT, "(1X,'FIELD values OF',1X,A4)", {FixedText<4>(name).view()});
  const int32_t per_block = at_least_one(NUMCLS);
  // The step is applied before the columns are cut into blocks, so each full block prints NUMCLS
  // columns: with NUMCLS 5 and step 2 the first block from IX 1 is 1, 3, 5, 7, 9.
  const std::vector<int32_t> columns = stepping(IXPRF, std::min(IXPRL, NX), at_least_one(NXPRIN));
  const std::vector<int32_t> rows = rows_down(NY, at_least_one(NYPRIN), IYPRF, IYPRL);
  // This test must come before the size check, since columns.back() needs at least one column.
  if (columns.empty() || rows.empty()) return 0;
  // Storage is needed up to the end of the last printed column: ndim 20 and last column 7 ask for
  // 140 values. When ndim is too small the size test is skipped, so just one message appears.
  if (ndim < NY || !array_holds("PRTAB2", a.size(), static_cast<int64_t>(ndim) * columns.back())) {
    if (ndim < NY) WRTX80(recio::format_text("(1X,'PRTAB2: NDIM =',I0,' below NY =',I0)", {ndim, NY}));
    return 0;
  }
  for (std::size_t k = 0; k < columns.size(); k += static_cast<std::size_t>(per_block)) {
    const std::vector<int32_t> block(
        columns.begin() + static_cast<std::ptrdiff_t>(k),
        columns.begin() + static_cast<std::ptrdiff_t>(
                              std::min(columns.size(), k + static_cast<std::size_t>(per_block))));
    print_block("IY", rows, "IX", block, [&](int32_t iy, int32_t ix) {
      return a[static_cast<std::size_t>(ix - 1) * static_cast<std::size_t>(ndim) +
               static_cast<std::size_t>(iy - 1)];
    });
  }
  return 0;
}

// The plane held constant is IX, IY or IZ for iplane 0, 1 or 2, and n is the index on it. An
// iplane outside 0..2 is clamped, and the caller's variable is changed with it.
int PRTAB3(std::string_view name, std::span<const float> a, int32_t ndy, int32_t ndx,
           int32_t /*m*/, int32_t& iplane, int32_t n) {
  const TablePrintout table;
  iplane = std::clamp(iplane, 0, 2);
  const int32_t extent[3] = {NX, NY, NZ};
  // The upper bound is kept at 1 or more because std::clamp requires its bounds in order.
  n = std::clamp(n, 1, std::max(extent[iplane], 1));
  recio::write_formatted(LUPRT, "(1X,'FIELD VALUES OF',1X,A4)", {FixedText<4>(name).view()});
  const int32_t per_block = at_least_one(NUMCLS);
  const int32_t column_count = iplane == 2 ? NX : NZ;
  const int32_t column_step = at_least_one(iplane == 2 ? NXPRIN : NZPRIN);
  const std::vector<int32_t> rows =
      iplane == 1 ? rows_down(NX, at_least_one(NXPRIN), IXPRF, IXPRL)
                  : rows_down(NY, at_least_one(NYPRIN), IYPRF, IYPRL);
  // A constant-IZ table reads no further than slab n, while the other two run along IZ and need
  // all NZ slabs: ndy 10 and ndx 8 ask for 240 values at n = 3, or 400 with NZ = 5.
  if (ndy < NY || ndx < NX ||
      !array_holds("PRTAB3", a.size(),
                   static_cast<int64_t>(ndy) * ndx * (iplane == 2 ? n : NZ))) {
    if (ndy < NY || ndx < NX) {
      WRTX80(recio::format_text("(1X,'PRTAB3: NDY =',I0,', NDX =',I0,' below NY, NX =',I0,',',I0)",
                                {ndy, ndx, NY, NX}));
    }
    return 0;
  }
  auto value = [&](int32_t iy, int32_t ix, int32_t iz) {
    return a[(static_cast<std::size_t>(iz - 1) * static_cast<std::size_t>(ndx) +
              static_cast<std::size_t>(ix - 1)) *
                 static_cast<std::size_t>(ndy) +
             static_cast<std::size_t>(iy - 1)];
  };
  static constexpr std::string_view PLANE_NAME[3] = {"  IX    ", "  IY    ", "  IZ    "};
  // Blocks of NUMCLS index values, the columns stepped inside each block.
  for (int32_t first = 1; first <= column_count; first += per_block) {
    // Stepping restarts at each block's first index, unlike in PRTAB2: NUMCLS 5 and step 2 give 1,
    // 3, 5 and then 6, 8, 10. The columns cover the whole extent; the print window limits only the
    // rows.
    const std::vector<int32_t> columns =
        stepping(first, std::min(first + per_block - 1, column_count), column_step);
    WRNI1(PLANE_NAME[iplane], n);
    switch (iplane) {
      case 0:
        print_block("IY", rows, "IZ", columns,
                    [&](int32_t iy, int32_t iz) { return value(iy, n, iz); });
        break;
      case 1:
        print_block("IX", rows, "IZ", columns,
                    [&](int32_t ix, int32_t iz) { return value(n, ix, iz); });
        break;
      default:
        print_block("IY", rows, "IX", columns,
                    [&](int32_t iy, int32_t ix) { return value(iy, ix, n); });
        break;
    }
  }
  return 0;
}

}  // namespace braxo

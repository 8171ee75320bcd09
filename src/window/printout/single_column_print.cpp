// The single-column layout of the field print (NX = 1): the listed variables become the columns,
// NUMCLS of them a page, one row per printed IY from the top down.
#include <algorithm>
#include <string>
#include <vector>

#include "assembly/assembly_words.hpp"
#include "control/diag/print_values.hpp"
#include "control/dispatcher.hpp"
#include "rundata/blocks.hpp"
#include "rundata/field_print.hpp"
#include "rundata/input/materials_table.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/access/work_array_guard.hpp"
#include "util/messages/messages.hpp"
#include "util/slab/slab_primitives.hpp"
#include "window/printout/field_printout.hpp"

namespace braxo::printout {
namespace {

constexpr std::size_t ROW_LABEL = 6;  // 2 blanks and IY in I4
constexpr std::size_t FIELD = 12;     // E12.3
constexpr std::string_view MARKER_FIELD = "  -1.234E-11";
constexpr std::string_view DOTS = "   .........";
constexpr float NO_POROSITY = 1.0E-6f;

// Where the blanking of a page reads the material number and the porosity (0: not used).
struct BlankingStores {
  int32_t material = 0;
  int32_t porosity = 0;
};

// The value printed for variable n at row iy of the column whose store starts after l0.
float column_value(int32_t n, int32_t l0, int32_t iy) {
  const float stored = F[int64_t{l0} + iy];
  if (IURPRN != 0 && (n == stdvar::U1 || n == stdvar::U2))
    return print_values::radius_power(iy) * stored;
  // The north face of the top row is the domain's boundary.
  if (iy == NY && (n == stdvar::V1 || n == stdvar::V2)) return 0.0f;
  if (SUBWGR && moving_z_grid && (n == stdvar::W1 || n == stdvar::W2)) {
    return stored - F[int64_t{KZWG} + IZ];
  }
  return stored;
}

// The cell of variable n at row iy is blocked: solid by material (with the neighbour that shares
// a staggered velocity's face, when that neighbour lies inside the slab and field) or, for a
// variable that is not blanked by material, of no porosity.
bool blocked(int32_t n, int32_t iy, bool mark, const BlankingStores& s) {
  if (mark) {
    if (s.material == 0) return false;
    const float threshold = SOLPRP;
    auto solid = [&](int64_t offset) { return F[s.material + offset] >= threshold; };
    if (solid(iy)) return true;
    // U's east neighbour never lies in a slab of one column.
    if ((n == stdvar::V1 || n == stdvar::V2) && iy < NY) return solid(iy + 1);
    if (n >= stdvar::W1 && n <= stdvar::R1 && !PARAB && NZ > 1 && IZ < NZ)
      return solid(int64_t{iy} + NFM);
    return false;
  }
  if (VPOR == 0 || s.porosity == 0) return false;
  for (int32_t w : {HPOR, NPOR, EPOR, IPRPS, VPOR}) {
    if (w > 0 && w == n) return false;
  }
  return F[int64_t{s.porosity} + iy] <= NO_POROSITY;
}

void page(int32_t first, int32_t last) {
  std::string columns = "   IY     ";
  for (int32_t j = first; j <= last; ++j) columns += NAMEPR[j].str() + std::string(8, ' ');
  print_record(print_values::trimmed(columns));
  CHKF1(first == 1 ? 4 : 6, "GENOUT");
  BlankingStores stores;
  // A material or porosity word that names no stored field blanks nothing.
  if (IPRPS > 0 && LSTORD(IPRPS)) stores.material = L0F(IPRPS);
  if (VPOR > 0 && LSTORD(VPOR)) stores.porosity = L0F(VPOR);
  saved_solid_threshold = SOLPRP;

  const int32_t step = std::max(NYPRIN, 1);
  const int32_t rows = (NY + step - 1) / step;
  std::vector<float> values;
  for (int32_t r = 0; r < rows; ++r) {
    const int32_t iy = NY - r * step;
    if (iy < IYPRF || iy > IYPRL) continue;
    values.clear();
    for (int32_t j = first; j <= last; ++j) {
      const int32_t n = MPHIPR[j];
      float v = column_value(n, L0PR[j], iy);
      bool mark = false;
      if (IPRPS > 0) {
        PRDATM(n);
        mark = print_mark_flag;
      }
      if (!DEBUG && NAMEPR[j][0] != '#' && blocked(n, iy, mark, stores)) v = SOLID_MARKER;
      SOLPRP = saved_solid_threshold;
      values.push_back(v);
    }
    std::string line = recio::format_text("(2X,I4,1P10E12.3)", {iy, values});
    line.resize(std::max(line.size(), ROW_LABEL + FIELD * values.size()), ' ');
    for (std::size_t k = 0; k < values.size(); ++k) {
      const std::size_t at = ROW_LABEL + k * FIELD;
      if (std::string_view(line).substr(at, FIELD) == MARKER_FIELD) line.replace(at, FIELD, DOTS);
    }
    print_record(print_values::trimmed(line));
  }
}

}  // namespace

void single_column_pages() {
  // A page holds at most ten columns of the 126-character line; at least one, so the pages end.
  const int32_t per_page = std::clamp(NUMCLS, 1, 10);
  for (int32_t first = 1; first <= MPR; first += per_page) {
    page(first, std::min(MPR, first + per_page - 1));
  }
  GR(23, 1);
  CHKF1(7, "GENOUT");
}

}  // namespace braxo::printout

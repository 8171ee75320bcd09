// Plane tables of the field print-out: OUTZ.
#include <algorithm>
#include <string>
#include <vector>

#include "control/diag/print_values.hpp"
#include "formula/field_heading.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/field_print.hpp"
#include "rundata/input/materials_table.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/run_switches.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/access/work_array_guard.hpp"
#include "util/messages/diagnostic_prints.hpp"
#include "util/messages/messages.hpp"
#include "util/messages/trace.hpp"
#include "util/scoped_word.hpp"
#include "util/slab/slab_primitives.hpp"

namespace braxo {
namespace {

using print_values::IndexRange;

constexpr std::string_view DOTS = "  .........";
constexpr std::size_t FIELD = 11;
constexpr float NO_POROSITY = 1.0E-6f;

// How the blocked cells of a variable are found: by material (the material-index field against
// the solid threshold) or by volume porosity; a blocked cell of a staggered velocity also
// blocks the face it shares with its east, north or high neighbour.
struct Blanking {
  bool by_material = false;
  bool by_porosity = false;
  int32_t neighbour = 0;      // storage distance to the neighbour that shares the face
  bool neighbour_x = false;   // the neighbour is east, north or high: it exists only inside
  bool neighbour_y = false;
  bool neighbour_z = false;

  int32_t field = 0;  // whole-field store of the material index or the porosity

  bool cell_blocked(int64_t offset) const {
    if (by_material) return F[field + offset] >= SOLPRP;
    if (by_porosity) return F[field + offset] <= NO_POROSITY;
    return false;
  }
  bool blocked(int32_t ix, int32_t iy, int32_t iz, int64_t offset) const {
    if (!by_material && !by_porosity) return false;
    if (cell_blocked(offset)) return true;
    const bool has_neighbour = (neighbour_x && ix < NX) || (neighbour_y && iy < NY) ||
                               (neighbour_z && iz < NZ);
    return has_neighbour && cell_blocked(offset + neighbour);
  }
};

bool is_porosity(int32_t n) { return n != 0 && (n == HPOR || n == NPOR || n == EPOR || n == VPOR); }

Blanking blanking_of(int32_t n, const Text4& name) {
  Blanking b;
  PRDATM(n);
  if (DEBUG || STRAIN || name[0] == '#') return b;
  if (IPRPS > 0 && LSTORD(IPRPS)) {
    b.by_material = print_mark_flag;
    b.field = L0WF(IPRPS);
  } else if (VPOR > 0 && LSTORD(VPOR)) {
    b.by_porosity = !is_porosity(n);
    b.field = L0WF(VPOR);
  }
  if (n == stdvar::U1 || n == stdvar::U2) {
    b.neighbour = NY;
    b.neighbour_x = true;
  } else if (n == stdvar::V1 || n == stdvar::V2) {
    b.neighbour = 1;
    b.neighbour_y = true;
  } else if (n == stdvar::W1 || n == stdvar::W2) {
    b.neighbour = NFM;
    b.neighbour_z = true;
  }
  return b;
}

}  // namespace

void OUTZ(int32_t n, int32_t orient) {
  const TablePrintout table;
  if (n < 1) return;
  const bool trace = DBOUT;
  if (trace) BANNER(1, "outz  ", 0);
  const bool xz = orient != 0;
  // x-z planes: IY fixed, rows IX; y-z planes: IX fixed, rows IY. Slabs across.
  const std::string title = std::string(xz ? "XZPR" : "YZPR") + "    " + (xz ? "  IY" : "  IX");
  const IndexRange fixed = xz ? print_values::window(IYPRF, IYPRL, NYPRIN, NY)
                              : print_values::window(IXPRF, IXPRL, NXPRIN, NX);
  const IndexRange rows = xz ? print_values::window(IXPRF, IXPRL, NXPRIN, NX)
                             : print_values::window(IYPRF, IYPRL, NYPRIN, NY);
  const std::vector<int32_t> slabs = print_values::window(IZPRF, IZPRL, NZPRIN, NZ).ascending();
  const std::size_t per_block = static_cast<std::size_t>(print_values::block_columns());
  if (DEBUG) WRTX40("output from subroutine OUTZ");

  for (int32_t f : fixed.ascending()) {
    WRNI1(title, f);
    for (int32_t k = 1; k <= n && k <= MAX_NPHI; ++k) {
      int32_t var = MPHIPR[k];
      FLDPRT(var, true);
      ScopedWord<float> solid_threshold(SOLPRP);
      const Blanking blanking = blanking_of(var, NAMEPR[k]);
      // The z-velocities lie on the high faces: their table is shifted by half a column.
      const bool high_faces = print_values::w_like(var);
      const std::string row_format = high_faces ? "(1X,'I',A1,'=',I4,5X,(1P10E11.3))"
                                                : "(1X,'I',A1,'=',I4,(1P10E11.3))";
      const std::size_t row_label = high_faces ? 13 : 8;
      for (std::size_t b = 0; b < slabs.size(); b += per_block) {
        const std::vector<int32_t> block(
            slabs.begin() + static_cast<std::ptrdiff_t>(b),
            slabs.begin() + static_cast<std::ptrdiff_t>(std::min(b + per_block, slabs.size())));
        for (int32_t r : rows.descending()) {
          const int32_t ix = xz ? r : f;
          const int32_t iy = xz ? f : r;
          std::vector<float> values;
          std::vector<bool> blocked;
          for (int32_t iz : block) {
            const int64_t offset =
                static_cast<int64_t>(iz - 1) * NFM + iy + static_cast<int64_t>(ix - 1) * NY;
            const float v = F[L0PR[k] + offset];
            values.push_back(print_values::shown_value(v, var, iy, iz));
            blocked.push_back(v == SOLID_MARKER || blanking.blocked(ix, iy, iz, offset));
          }
          print_values::print_with_dots(
              recio::format_text(row_format, {xz ? "X" : "Y", r, values}), row_label, FIELD, 10,
              blocked, DOTS);
        }
        print_formatted(high_faces ? "(1X,'IZ=',9X,I4,9I11)" : "(1X,'IZ=',4X,I4,9I11)", {block});
      }
    }
  }
  if (trace) BANNER(2, "outz  ", 0);
}

}  // namespace braxo

// Steps the inter-phase force models (GXINTP, GXLIFT) share: the patch-range loop, the boundary
// faces that carry no force, the under-relaxation of a face force against a user-stored field,
// and the debug range of their print-outs.
#pragma once

#include <cstdint>
#include <string_view>

#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/slab/slab_words.hpp"

namespace braxo::force_fields {

// Calls f(i) for the cells of the current patch range.
template <class Cell>
void over_patch(Cell f) {
  for (int32_t ix = IXF; ix <= IXL; ++ix)
    for (int32_t iy = IYF; iy <= IYL; ++iy) f(iy + (ix - 1) * NY);
}

// The east faces of the last column (the domain's boundary unless x-cyclic), the north faces of
// the last row.
inline void zero_last_column(int32_t l) {
  for (int32_t iy = 1; iy <= NY; ++iy) F[l + (NX - 1) * NY + iy] = 0.0f;
}
inline void zero_last_row(int32_t l) {
  for (int32_t ix = 1; ix <= NX; ++ix) F[l + ix * NY] = 0.0f;
}

// An optional stored field that relaxes the face force of one direction.
struct Relaxation {
  int32_t var = 0;  // 0: not stored
  float factor = 1.0f;
};
// Looked up only for a direction whose phase-1 velocity (U1, V1, W1) is stored; the factor is
// |DTFALS| of the field.
inline void find_relaxation(const std::string_view (&names)[3], Relaxation (&r)[3]) {
  for (int k = 0; k < 3; ++k) {
    r[k] = {};
    if (!LSTORD(3 + 2 * k)) continue;
    r[k].var = IVARNM(names[k]);
    if (r[k].var > 0) r[k].factor = DTFALS[r[k].var] < 0.0f ? -DTFALS[r[k].var] : DTFALS[r[k].var];
  }
}
// force := f*force + (1 - f)*kept, then kept := force.
inline void relax(int32_t l, const Relaxation& r) {
  if (r.var <= 0) return;
  float* force = slab::store(l);
  float* kept = slab::store(L0F(r.var));
  for (int32_t i = 1; i <= NXNY; ++i) {
    force[i] = r.factor * force[i] + (1.0f - r.factor) * kept[i];
    kept[i] = force[i];
  }
}

inline bool in_debug_range() {
  return DBCFIP && DEBUG && ISWEEP >= ISWDB1 && ISWEEP <= ISWDB2 && IZ >= IZDB1 && IZ <= IZDB2;
}

}  // namespace braxo::force_fields

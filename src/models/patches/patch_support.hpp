// Small shared steps of the patch models: the storage number of a K-pointer store, the cell
// index of a slab, and the orderly stop for bad settings that names the patch.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "rundata/blocks.hpp"
#include "rundata/layout/layout_passes.hpp"

namespace braxo::patch_models {

// The storage number of K-pointer word w: the field functions and L0F reach the store by it.
inline int32_t kstore(const int32_t& w) { return NPHI4 + layout::kword(w); }

// Cell (ix, iy) of a slab with NY cells per column.
inline int64_t cell(int32_t ix, int32_t iy) { return int64_t{ix - 1} * NY + iy; }

// visit(c) for every cell c of the patch range IXF..IXL, IYF..IYL (nothing while IXL < IXF).
template <class Visit>
inline void over_range(Visit&& visit) {
  for (int32_t ix = IXF; ix <= IXL; ++ix)
    for (int32_t iy = IYF; iy <= IYL; ++iy) visit(cell(ix, iy));
}

// "<routine>: patch <name>: <problem>", what to set, then an error stop of the run.
[[noreturn]] void settings_stop(std::string_view routine, std::string_view problem,
                                std::string_view remedy);

}  // namespace braxo::patch_models

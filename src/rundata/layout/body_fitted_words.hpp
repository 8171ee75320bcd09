// The words of a body-fitted run's work stores that the storage layout sizes and clears: the
// FBFC block of slab work-store pointers, the corner-plane buffer KUSER and the geometry passes'
// work block. The body-fitted grid (bfc/geometry_storage.hpp) names the pointers and fills them.
#pragma once

#include <cstdint>

#include "util/per_run.hpp"

namespace braxo {

// 107 F pointers allocated by BINDEX mode 5 (0 when not allocated).
inline constexpr int32_t NFBFC = 107;
inline int32_t FBFC[NFBFC + 1];
// The corner-plane buffer: (NX+1)*(NY+1) words from F(KUSER+1), used by the access routines.
inline int32_t& KUSER = FBFC[107];
// The work block of the geometry passes that mode 5 lays out after KUSER: 29 slabs, 101 with
// SYMBFC (0 when not laid out).
inline int32_t bfc_work_block = 0;
// Counter word of the body-fitted pointer block that each pass of the layout clears.
inline int32_t body_fitted_item_count = 0;
inline const PerRun body_fitted_words_per_run{FBFC, bfc_work_block, body_fitted_item_count};

}  // namespace braxo

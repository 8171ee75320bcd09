// Stand-in for the fine-grid embedding until it is built: the domain count, the overall-grid
// words the domain set-up keeps, the fine-grid switches, the volume-patch hook and the per-domain
// tables of a run. Without fine grids the run has one domain and the hook adds no patch.
#pragma once

#include <cstdint>

#include "util/word_types.hpp"

namespace braxo {

inline constexpr int32_t MAX_DOMAINS = 10;

// Number of domains of the run (domain 1 the main grid).
inline int32_t NUMDMN = 1;

// The overall grid of a run with several domains.
struct OverallGrid {
  int32_t nx = 0, ny = 0, nz = 0, nxny = 0;
};
inline OverallGrid overall_grid;

// The fine-grid switch (CSG(3) is "FGEM") and its companion, a copy of LSG(5) read by the
// assembly; both set by the patch storage.
inline Logical LFGEM;
inline Logical LFGEM5;

// Extra patches for fine-grid volume objects: none without fine grids.
inline void DEFVRS() {}

// The per-domain tables at the start of a run: the one domain of the grid needs none.
inline void DOMINI() {}

inline void clear_domain_tables() {
  NUMDMN = 1;
  overall_grid = {};
  LFGEM = false;
  LFGEM5 = false;
}

}  // namespace braxo

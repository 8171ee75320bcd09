// Stand-in for the per-domain tables of the fine-grid embedding until they are built: a run has
// the one domain of its grid, and there is nothing to initialise.
#pragma once

namespace braxo {

inline void DOMINI() {}

}  // namespace braxo

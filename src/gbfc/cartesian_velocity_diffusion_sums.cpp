// DIFUSN: the cell sums of the face diffusion coefficients of the Cartesian-velocity option.
#include "gbfc/cartesian_velocity_diffusion_sums.hpp"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "assembly/assembly_words.hpp"
#include "gbfc/cartesian_velocity_words.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"

namespace braxo {

// Sums each cell's diffusion links to its neighbours in the current slab, one grid direction per
// call, chosen by NDIREC. Only first_cartesian is served, so another component does not add the
// same links again. Slabs must come in ascending order, because DIFL carries the high links of one
// slab to the next.
void DIFUSN() {
  NAMSUB = "DIFUSN";
  CcvWords& w = ccv;
  if (INDVAR != w.first_cartesian || w.store.DIFF <= 0) return;
  const uint32_t bit = NDIREC == 1 ? 1u : NDIREC == 3 ? 2u : NDIREC == 5 ? 4u : 0u;
  if (bit == 0) return;
  CcvWords::DiffusionSums& st = w.diffusion_sums;
  const int32_t iz = IZSTEP, nxny = NX * NY;
  float* diff = F + w.store.DIFF + (iz - 1) * nxny;
  // A direction met twice in the same slab and sweep starts a new pass, so the sums restart
  // instead of counting its links double.
  if (iz != st.slab || ISWEEP != st.sweep || (st.directions & bit) != 0) {
    st.slab = iz, st.sweep = ISWEEP, st.directions = 0;
    std::fill(diff + 1, diff + nxny + 1, 0.0f);
  }
  st.directions |= bit;
  const float* d = F + diffusion_link_slab;
  if (NDIREC == 1) {
    for (int32_t ix = 1; ix <= NX; ++ix)
      for (int32_t iy = 1; iy <= NY; ++iy) {
        const int32_t c = (ix - 1) * NY + iy;
        if (iy != NY) diff[c] += d[c];
        if (iy != 1) diff[c] += d[c - 1];
      }
  } else if (NDIREC == 3) {
    for (int32_t ix = 1; ix <= NX; ++ix)
      for (int32_t iy = 1; iy <= NY; ++iy) {
        const int32_t c = (ix - 1) * NY + iy;
        if (ix != NX) diff[c] += d[c];
        if (ix != 1) diff[c] += d[c - NY];
      }
  } else if (w.store.DIFL > 0) {
    float* difl = F + w.store.DIFL;
    // The loop below overwrites DIFL with this slab's high links, so the low links are copied
    // first, once per slab and sweep; a repeated pass would otherwise take its own links for those
    // from below.
    if (iz != 1 && (st.low_slab != iz || st.low_sweep != ISWEEP)) {
      st.low.assign(difl, difl + nxny + 1);
      st.low_slab = iz, st.low_sweep = ISWEEP;
    }
    for (int32_t c = 1; c <= nxny; ++c) {
      if (iz != NZ) diff[c] += d[c];
      if (iz != 1) diff[c] += st.low[static_cast<size_t>(c)];
      if (iz != NZ) difl[c] = d[c];
    }
  }
  NAMSUB = "difusn";
}

}  // namespace braxo

// SLBNXT and SLBGET: the porous areas and volume of the z-staggered cell of W1 and back.
#include <cstring>
#include <vector>

#include "assembly/slab_step.hpp"
#include "bfc/body_fitted_slab.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "util/per_run.hpp"
#include "util/slab/slab_combinations.hpp"
#include "util/slab/slab_primitives.hpp"

namespace braxo {
namespace {

// The stores as they were before SLBNXT, so that SLBGET gives back exactly the same words (a
// multiplication by the reciprocal ratio would leave rounding behind, slab after slab).
struct StaggeredSave {
  std::vector<float> words;
  int32_t stores[3] = {0, 0, 0};
  int32_t length = 0;
  bool held = false;
};
StaggeredSave saved;
const PerRun per_run{saved};

// The stores that the staggered cell changes: IAEX with an x direction, IANY with a y direction,
// and IVOL.
void changed_stores(int32_t (&stores)[3]) {
  stores[0] = NX > 1 ? IAEX : 0;
  stores[1] = NY > 1 ? IANY : 0;
  stores[2] = IVOL;
}

}  // namespace

namespace {
// Body-fitted: each store of the z-staggered cell is the mean of its item over this slab and the
// one above (KDSTAG holds the upper slab's record); SLBGET reads this slab's items back.
struct StaggeredItem {
  int32_t* store;
  int32_t item;
  bool present;
};
void body_fitted_staggered(bool next) {
  const StaggeredItem items[] = {{&IANY, APROJN, NY > 1}, {&KXYAN, ASURFN, NY > 1},
                                 {&KXYAS, ASURFS, NY > 1}, {&IAEX, APROJE, NX > 1},
                                 {&KXYAE, ASURFE, NX > 1}, {&KXYAW, ASURFW, NX > 1},
                                 {&IVOL, VOLUME, true}};
  for (const StaggeredItem& s : items) {
    if (!s.present || *s.store <= 0 || !item_stored(s.item)) continue;
    if (!next) {
      REDNUM(s.item, IZSTEP, *s.store, NXNY);
      continue;
    }
    if (IZSTEP >= NZ) continue;  // no slab above: the cell is the slab's own
    REDNUM(s.item, IZSTEP + 1, KDSTAG, NXNY);
    AVGNXY(*s.store, *s.store, KDSTAG);
  }
}
}  // namespace

void SLBNXT() {
  if (BFC) {
    body_fitted_staggered(true);
    return;
  }
  const float r = F[KZDZG + IZSTEP] / F[KZDZ + IZSTEP];
  changed_stores(saved.stores);
  saved.length = NXNY;
  saved.words.resize(3 * static_cast<size_t>(NXNY));
  for (int k = 0; k < 3; ++k) {
    const int32_t l = saved.stores[k];
    if (l <= 0) continue;
    // A store shared with another (IAEX may be the plain east area) is saved and scaled once.
    bool repeated = false;
    for (int j = 0; j < k; ++j) repeated = repeated || saved.stores[j] == l;
    if (repeated) {
      saved.stores[k] = 0;
      continue;
    }
    std::memcpy(saved.words.data() + static_cast<size_t>(k) * NXNY, F + l + 1,
                static_cast<size_t>(NXNY) * sizeof(float));
    SCLNXY(l, r);
  }
  saved.held = true;
}

void SLBGET() {
  if (BFC) {
    body_fitted_staggered(false);
    return;
  }
  if (!saved.held || saved.length != NXNY) return;
  for (int k = 0; k < 3; ++k) {
    const int32_t l = saved.stores[k];
    if (l <= 0) continue;
    std::memcpy(F + l + 1, saved.words.data() + static_cast<size_t>(k) * NXNY,
                static_cast<size_t>(NXNY) * sizeof(float));
  }
  saved.held = false;
}

}  // namespace braxo

// The stops of the body-fitted slab routines (a term that needs an item the layout did not
// store) and the assembly's readers of items and face ratios.
#include <string>
#include <vector>

#include "bfc/body_fitted_assembly_hooks.hpp"
#include "bfc/body_fitted_slab.hpp"
#include "bfc/body_fitted_storage.hpp"
#include "bfc/geometry_storage.hpp"
#include "util/messages/stop.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "util/messages/messages.hpp"
#include "util/slab/slab_words.hpp"

namespace braxo {

void body_fitted_item_missing(int32_t item, std::string_view routine) {
  const std::string name =
      item >= 1 && item <= NGEOIX ? std::string(BFCITM[item]) : "item " + std::to_string(item);
  WRTX40("geometry item " + name + " is not stored,");
  WRTX40("but " + std::string(routine) + " needs it.");
  error_stop(1);
}


}  // namespace braxo

namespace braxo {

void body_fitted_item(std::string_view name, int32_t izs, int32_t l) {
  for (int32_t k = 1; k <= NGEOIX; ++k) {
    if (BFCITM[k] != name) continue;
    if (!item_stored(k)) {
      body_fitted_item_missing(k, "the coefficient assembly");
    }
    if (izs < 1 || izs > geometry_item_records(k)) {
      // A slab beyond the grid (the high slab of the last one) has no geometry: 0, never the
      // words of the next item.
      slab::fill_words(F + l, 0.0f, NXNYST);
      return;
    }
    REDNUM(k, izs, l, NXNYST);
    return;
  }
  // The metric slabs that BGEOMZ loads for the current slab.
  for (int32_t w = 1; w <= NFBFC; ++w) {
    if (BFCITM[NGEOIX + w] != name) continue;
    const bool metric = &FBFC[w] >= &fbfc::MEPE && &FBFC[w] <= &fbfc::MHPH;
    if (!metric || FBFC[w] <= 0) break;
    slab::copy_words(F + l, F + FBFC[w], NXNYST);
    return;
  }
  WRTX40("body-fitted store " + std::string(name) + " is not");
  WRTX40("filled in this build: the term stops here");
  error_stop(1);
}

void scale_by_face_ratio(int32_t l, int32_t item, bool walls) {
  static std::vector<float> buffer;
  buffer.resize(static_cast<size_t>(NXNYST));
  const float* m = item_slab(item, IZSTEP, buffer.data());
  if (m == nullptr) {
    body_fitted_item_missing(item, "the coefficient assembly");
  }
  float* p = F + l;
  for (int32_t ix = 1; ix <= NX; ++ix)
    for (int32_t iy = 1; iy <= NY; ++iy) {
      const int32_t i = iy + (ix - 1) * NY;
      const bool boundary =
          walls && ((item == MFAEPE && ix == NX && !XCYCLE) || (item == MFANPN && iy == NY));
      if (!boundary) p[i] *= m[i - 1];
    }
}

}  // namespace braxo

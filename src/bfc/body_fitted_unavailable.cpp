// The stops of the body-fitted slab routines: a term that needs an item the layout did not
// store, and a routine this build does not carry.
#include <string>

#include "bfc/body_fitted_slab.hpp"
#include "bfc/geometry_storage.hpp"
#include "control/stop.hpp"
#include "util/messages/messages.hpp"

namespace braxo {

void body_fitted_item_missing(int32_t item, std::string_view routine) {
  const std::string name =
      item >= 1 && item <= NGEOIX ? std::string(BFCITM[item]) : "item " + std::to_string(item);
  WRTX40("geometry item " + name + " is not stored,");
  WRTX40("but " + std::string(routine) + " needs it.");
  BRXOUT(1);
}

void body_fitted_unavailable(std::string_view routine) {
  WRTX40("body-fitted coordinates are not available");
  WRTX40("in this build; routine " + std::string(routine));
  BRXOUT(1);
}

}  // namespace braxo

// Stand-in for the slab routines of the body-fitted method: the stop they share.
#include "bfc/body_fitted_slab.hpp"

#include <string>

#include "control/stop.hpp"
#include "util/messages/messages.hpp"

namespace braxo {

void body_fitted_unavailable(std::string_view routine) {
  WRTX40("body-fitted coordinates are not available");
  WRTX40("in this build; routine " + std::string(routine));
  BRXOUT(1);
}

}  // namespace braxo

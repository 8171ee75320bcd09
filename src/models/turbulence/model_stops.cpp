// The error stop of the turbulence models.
#include "models/turbulence/model_stops.hpp"

#include "control/stop.hpp"
#include "util/messages/messages.hpp"

namespace braxo {

void model_stop(std::string_view problem, std::string_view remedy) {
  WRSTAR();
  WRTX80(problem);
  WRTXU6(problem);
  if (!remedy.empty()) {
    WRTX80(remedy);
    WRTXU6(remedy);
  }
  WRTX40("run terminated");
  BRXOUT(1);
  throw RunStop{1};  // not reached: an error stop always unwinds
}

}  // namespace braxo

// The error stop of the turbulence models.
#include "models/turbulence/model_stops.hpp"

#include "control/stop.hpp"
#include "rundata/run_state.hpp"
#include "util/messages/messages.hpp"

namespace braxo {

std::string trimmed_patch_name() {
  const std::string_view v = CURPAT.view();
  const size_t end = v.find_last_not_of(' ');
  return std::string(end == std::string_view::npos ? std::string_view() : v.substr(0, end + 1));
}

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

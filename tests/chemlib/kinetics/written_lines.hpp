// The lines an action writes on a unit, for the kinetics routines that report on an output unit
// and return.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "window/console/recorded_unit.hpp"

namespace braxo::kinetics_testing {

inline std::vector<std::string> lines_written(int unit, const std::function<void()>& action) {
  testing_support::RecordedUnit recorded(unit);
  action();
  return recorded.records();
}

}  // namespace braxo::kinetics_testing

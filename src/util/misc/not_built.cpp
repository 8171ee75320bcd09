// The report of a model routine that is not built yet.
#include "util/misc/not_built.hpp"

#include <algorithm>
#include <string>

#include "util/messages/stop.hpp"
#include "util/messages/messages.hpp"

namespace braxo {

void MODEL_NOT_BUILT(std::string_view name) {
  not_built_calls.emplace_back(name);
  if (not_built_record_only) return;
  const std::string line = std::string(name) + " is not built yet";
  WRSTAR();
  WRTX40(line);
  WRTXU6(line);
  WRTX40("run terminated");
  error_stop(1);
}

bool not_built_called(std::string_view name) {
  return std::find(not_built_calls.begin(), not_built_calls.end(), name) != not_built_calls.end();
}

}  // namespace braxo

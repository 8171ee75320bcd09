// The orderly stop of the patch models for bad settings.
#include "models/patches/patch_support.hpp"

#include "models/turbulence/model_stops.hpp"

namespace braxo::patch_models {

void settings_stop(std::string_view routine, std::string_view problem, std::string_view remedy) {
  model_stop(std::string(routine) + ": patch " + trimmed_patch_name() + ": " + std::string(problem),
             remedy);
}

}  // namespace braxo::patch_models

// The start-of-run reset of the special models.
#include "models/builtin/run_reset.hpp"

#include "models/builtin/mask_patches.hpp"
#include "models/builtin/moving_obstacles.hpp"
#include "models/builtin/piston_potential_flow.hpp"

namespace braxo {

void reset_special_models() {
  piston_state = PistonState{};
  piston_patch = PistonPatch{};
  letter_masks = LetterMasks{};
}

}  // namespace braxo

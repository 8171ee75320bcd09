// The start-of-run reset of the special models.
#include "models/special/run_reset.hpp"

#include "models/special/mask_patches.hpp"
#include "models/special/moving_obstacles.hpp"
#include "models/special/piston_potential_flow.hpp"

namespace braxo {

void reset_special_models() {
  piston_state = PistonState{};
  piston_patch = PistonPatch{};
  letter_masks = LetterMasks{};
}

}  // namespace braxo

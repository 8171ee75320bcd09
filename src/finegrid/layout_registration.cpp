// The fine grids' steps that the patch storage takes: the survey of the fine-grid volume objects
// and the patch-wise blocks sized per domain; given to it when the program loads.
#include "finegrid/domain_patches.hpp"
#include "finegrid/fine_grid_volumes.hpp"
#include "rundata/layout/layout_hooks.hpp"

namespace braxo {
namespace {

const bool layout_steps_registered = [] {
  layout_hooks.fine_grid_volumes = DEFVRS;
  layout_hooks.patch_domain_blocks = size_patch_domain_blocks;
  return true;
}();

}  // namespace
}  // namespace braxo

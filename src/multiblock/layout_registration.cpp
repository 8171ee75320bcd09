// The multi-block index settings, which the storage layout calls: given to it when the
// program loads.
#include "multiblock/multiblock_storage.hpp"
#include "rundata/layout/layout_hooks.hpp"

namespace braxo {
namespace {

const bool layout_steps_registered = [] {
  layout_hooks.multiblock_index = MBINDX;
  return true;
}();

}  // namespace
}  // namespace braxo

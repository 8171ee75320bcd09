// The dispatcher's storage groups, which the storage layout calls: given to it when the
// program loads.
#include "control/dispatcher.hpp"
#include "rundata/layout/layout_hooks.hpp"

namespace braxo {
namespace {

const bool layout_steps_registered = [] {
  layout_hooks.dispatcher = GR;
  return true;
}();

}  // namespace
}  // namespace braxo

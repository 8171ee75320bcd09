// The body-fitted grid's index settings, the start of its stores and their names, which the
// storage layout calls: given to it when the program loads.
#include "bfc/body_fitted_storage.hpp"
#include "rundata/layout/layout_hooks.hpp"

namespace braxo {
namespace {

const bool layout_steps_registered = [] {
  layout_hooks.body_fitted_index = BINDEX;
  layout_hooks.body_fitted_start = BSTART;
  layout_hooks.body_fitted_names = BFCNMS;
  return true;
}();

}  // namespace
}  // namespace braxo

// The assembly's steps that the storage layout takes: the body-fitted gradient stores, the
// direction tables of the current domain and the report of a run that ends before its solution;
// given to the layout when the program loads.
#include "assembly/grid_directions.hpp"
#include "assembly/premature_termination.hpp"
#include "rundata/layout/layout_hooks.hpp"

namespace braxo {
namespace {

const bool layout_steps_registered = [] {
  layout_hooks.body_fitted_gradients = GRDBFC;
  layout_hooks.direction_tables = set_direction_tables;
  layout_hooks.premature_end = PREMTX;
  return true;
}();

}  // namespace
}  // namespace braxo

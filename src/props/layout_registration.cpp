// The properties' header of a restart file and the materials file, which the storage layout and
// its patch storage read: given to them when the program loads.
#include "props/material_reader.hpp"
#include "props/property_restart.hpp"
#include "rundata/layout/layout_hooks.hpp"

namespace braxo {
namespace {

const bool layout_steps_registered = [] {
  layout_hooks.property_restart = RDRSTH;
  layout_hooks.material = GETMAT;
  return true;
}();

}  // namespace
}  // namespace braxo

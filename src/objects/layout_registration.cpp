// The objects' steps that the storage layout and its patch storage take: the names of the object
// classes' stored variables, the plate objects, the object boxes and names, a plate's porosity;
// given to the layout when the program loads.
#include "objects/object_classes.hpp"
#include "objects/object_setup.hpp"
#include "rundata/layout/layout_hooks.hpp"

namespace braxo {
namespace {

const bool layout_steps_registered = [] {
  layout_hooks.object_class_names = VRCLNM;
  layout_hooks.plate_objects = PLTOBJ;
  layout_hooks.object_boxes = VRBBOX;
  layout_hooks.object_names = OBJNMS;
  layout_hooks.object_porosity = OBJPOR;
  layout_hooks.object_patch = patch_of_object;
  return true;
}();

}  // namespace
}  // namespace braxo

// The set-up steps of the subsystems above the storage layout that the layout and its patch
// storage take at fixed points of their passes: the dispatcher's storage groups, the body-fitted,
// multi-block and assembly stores, the restart of the properties' stores, the objects' patches,
// the fine-grid volumes, the materials file and the end of a run that was not laid out. Each subsystem gives its steps when the program loads, from a
// layout_registration.cpp in its own folder, so that the layout reaches them without depending
// on the folders above it.
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>

#include "rundata/input/materials_table.hpp"

namespace braxo {

struct LayoutHooks {
  // The dispatcher's group and section (GR): the models' storage requests of group 1.
  int (*dispatcher)(int32_t group, int32_t section) = nullptr;
  // The body-fitted grid's stores: its index settings by mode, the start of its own stores
  // after the allowance, the names of its stores in the debug print-out.
  int (*body_fitted_index)(int32_t mode) = nullptr;
  int (*body_fitted_start)() = nullptr;
  int (*body_fitted_names)() = nullptr;
  // The body-fitted gradient stores (mode 0: the first domain's, 1: the others).
  int (*body_fitted_gradients)(int32_t mode) = nullptr;
  // The multi-block method's index settings.
  int (*multiblock_index)() = nullptr;
  // The direction tables of the current domain, with the slab offsets or without.
  void (*direction_tables)(bool slab_offsets) = nullptr;
  // The properties' header of a restart file at F location l0, read from unit iunit.
  void (*property_restart)(int32_t l0, int32_t iunit) = nullptr;
  // The names of the object classes' stored variables.
  void (*object_class_names)() = nullptr;
  // The report of a run that ends before its solution starts.
  int (*premature_end)() = nullptr;

  // The patch storage's steps of the objects: plate objects to wall patches (PLTOBJ), the object
  // patches to boxes (VRBBOX), the object name of every patch (OBJNMS), a plate's porosity or
  // normal coefficient (OBJPOR).
  void (*plate_objects)() = nullptr;
  void (*object_boxes)() = nullptr;
  void (*object_names)() = nullptr;
  float (*object_porosity)(bool lpdrop, int32_t ip, bool lobj) = nullptr;
  // The patch of object k, whose mask entry k is.
  int32_t (*object_patch)(int32_t k) = nullptr;
  // The fine-grid volume objects surveyed before the object set-up (DEFVRS), and the patch-wise
  // blocks sized per domain.
  void (*fine_grid_volumes)() = nullptr;
  void (*patch_domain_blocks)() = nullptr;
  // The start of the options of the properties a run uses, at the end of the layout
  // (INIPRP(2)), and whether a name is a property formula of the named data (ISPRFO), which the
  // property set-up asks of the settings.
  void (*start_property_options)() = nullptr;
  bool (*is_property_formula)(std::string_view name, int32_t length) = nullptr;
  // Material imat read from the materials file (GETMAT).
  void (*material)(int32_t imat, MaterialEntries& entries,
                   MaterialCoefficients& coefficients) = nullptr;
};
inline LayoutHooks layout_hooks;

namespace layout {

// A step that no subsystem registered: the program was linked without the subsystem that owns
// it. Ends the run with a message naming the step.
[[noreturn]] void missing_hook(std::string_view step);

// Takes the step `hook` with args and gives its value, or ends the run when it is not
// registered.
template <class Result, class... Params, class... Args>
Result take(Result (*hook)(Params...), std::string_view step, Args&&... args) {
  if (hook == nullptr) missing_hook(step);
  return hook(std::forward<Args>(args)...);
}

}  // namespace layout
}  // namespace braxo

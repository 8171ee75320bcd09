// The properties' header of a restart file and the materials file, which the storage layout and
// its patch storage read, and the start of the property options at the end of the layout: given
// to them when the program loads.
#include "props/density.hpp"
#include "props/laminar_viscosity.hpp"
#include "props/material_reader.hpp"
#include "props/property_restart.hpp"
#include "props/turbulent_viscosity.hpp"
#include "props/two_phase_properties.hpp"
#include "rundata/blocks.hpp"
#include "rundata/input/property_flags.hpp"
#include "rundata/layout/layout_hooks.hpp"

namespace braxo {
namespace {

// The options of the properties the run uses; a one-phase run has no inter-phase friction.
void start_property_options() {
  namespace ps = property_slot;
  if (PRPUSD[ps::DENST1]) INIDEN();
  if (PRPUSD[ps::VISCLM]) INIVSL();
  if (PRPUSD[ps::VISTRB]) INIVST();
  if (!ONEPHS) {
    if (PRPUSD[ps::DENST2]) INIDEN();
    INIFRC();
  } else {
    interphase_friction_option = 0;
  }
}

const bool layout_steps_registered = [] {
  layout_hooks.property_restart = RDRSTH;
  layout_hooks.material = GETMAT;
  layout_hooks.start_property_options = start_property_options;
  return true;
}();

}  // namespace
}  // namespace braxo

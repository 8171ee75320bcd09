// GXRSTM: the entry of the Reynolds-stress model; one routine per call point.
#include "models/turbulence/reynolds_stress/reynolds_stress.hpp"
#include "rundata/call_points.hpp"
#include "rundata/run_state.hpp"

namespace braxo {

namespace {

// One number for a group and a section, so that one switch reaches every call point.
constexpr int32_t call_point(int32_t group, int32_t section) { return group * 100 + section; }

}  // namespace

void GXRSTM() {
  NAMSUB = "GXRSTM";
  switch (call_point(IGR, ISC)) {
    case call_point(GROUP_START, START_AFTER_ECHO): UST12(); break;
    case call_point(GROUP_START, START_SECOND_STORAGE):
      UPRELM("RSTMGR OF 040398 VISITED                ", 40);
      break;
    case call_point(GROUP_TERMS, TERMS_DIFFUSION): UDFMOD(); break;
    case call_point(GROUP_TERMS, TERMS_CONVECTION_NEIGHBOURS): UCNMOD(); break;
    case call_point(GROUP_TERMS, TERMS_SOURCES): UTURSO(); break;
    case call_point(GROUP_PROPERTIES, PROPERTY_TURBULENT_VISCOSITY): URSVIS(); break;
    case call_point(GROUP_PROPERTIES, PROPERTY_LENGTH_SCALE_1): URSLEN(); break;
    case call_point(GROUP_SOURCES, source_coefficient_section(1)): UCOGND(); break;
    case call_point(GROUP_SOURCES, source_value_section(1)): UVLGND(); break;
    case call_point(GROUP_STAGES, STAGE_SLAB_START): UST193(); break;
    case call_point(GROUP_STAGES, STAGE_ITERATION_START): UST194(); break;
    case call_point(GROUP_STAGES, STAGE_AFTER_COEFFICIENTS): UST199(); break;
    default: break;
  }
  NAMSUB = "gxrstm";
}

}  // namespace braxo

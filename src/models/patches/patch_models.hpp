// The built-in library's patch models that DORE3 and GR enter by patch-name prefix and call
// point: fire sources, fully developed duct flow, the small source patches, fans, time-dependent
// patch values, time-step repetition, the simple reaction rate, the composite-flux radiation
// patches, the rotating frame, the linked directional variables and the inlet profiles.
//
// Every routine reads the call point (IGR, ISC), the variable INDVAR, the patch IREG / CURPAT and
// the patch range IXF..IXL, IYF..IYL from the run state and acts only at the sections it knows.
// In a group-13 call the section encodes the patch's COVAL: a coefficient TLPXn is section n+1,
// a value TLPXn section n+12 (TLPX itself is n = 0); a coefficient section fills the coefficient
// store CO, a value section the value store VAL, and the assembly forms CO*(VAL - phi).
#pragma once

#include <cstdint>
#include <string_view>

#include "util/per_run.hpp"

namespace braxo {

// Fire sources of "FIR" patches (group 13 sections 9 and 20): timing, mass and heat release from
// named data keyed by patch. Its named-data words are static: an item a patch does not define
// keeps what the last definition left.
void GXFIRS();

// Fully developed duct flow: the axial pressure gradient that holds the mass flow of the
// "FDFW1DP" patch at its target, and the axial-gradient sources of scalars ("FDFCHF", "FDFCWT").
// Group 1 section 1 (set-up), group 8 section 12, group 13, group 19 sections 3 and 5.
void GXFDFS();
// The fully developed duct's words, for print-outs and tests.
struct DevelopedDuctState {
  float target_flow = 0.0f;
  float accumulated = 0.0f;  // the accumulated pressure-difference correction
  float dpdz = 0.0f;
  bool flow_patch_seen = false;
  // The run continues from a W1 field whose gradient it does not know (a restart from the field
  // file): the first W1 equation takes it from the field's force balance.
  bool gradient_from_field = false;
  float last_flow = 0.0f;
  float bulk = 0.0f;
  int32_t dwdp = 0, dphbdz = 0, phwall = 0;  // locations of the three stores
};
const DevelopedDuctState& developed_duct_state();

// A uniform stream of speed POLRA on a polar grid ("UPOL"/"VPOL" patches, section 13). name: the
// first two characters of the patch name.
void GXPOLR(std::string_view name);
// The value of a patch source from another variable, the previous time step or a neighbour cell
// ("NE" patches). name: the first four characters of the patch name.
void GXNEPA(std::string_view name);
// FOMG = sqrt(vorticity^2 / generation), capped at 1 for IENUTA 12 (group 19 section 4).
void GXOMEG();

// Fans and injectors of "FAN" object patches (group 13 sections 12 and 17).
void SWRFAN();
// out(i) = (X(i) - xc)/r and (Y(i) - yc)/r over the patch range inside the object's mask, 0.0
// elsewhere; r = sqrt((X - xc)^2 + (Y - yc)^2 + 1e-10). out, x, y are F locations (cells at
// F(l+i)); nys the column stride.
void GXCOSA(int32_t out, int32_t x, int32_t y, float xc, float yc, int32_t nys);
void GXSINA(int32_t out, int32_t x, int32_t y, float xc, float yc, int32_t nys);
// The fan words the electronics-cooling application shares: the last fan read. They live for
// the process: an item a fan's data leave out keeps what the last fan read left.
struct FanBlock {
  int32_t ICFAN = 0;
  float GX0 = 0.0f, GY0 = 0.0f, GZ0 = 0.0f, SWIRLN = 0.0f;
  char INJDIR = ' ';
  float R1 = 0.0f, R2 = 0.0f;
};
inline FanBlock fan_block;
// The electronics-cooling application's fan list: names, velocities and ICFAN words.
struct FanList {
  int32_t count = 0;
  static constexpr int32_t kMax = 50;
  char name[kMax][16] = {};
  float velocity[kMax] = {};
  int32_t icfan[kMax] = {};
};
inline FanList fan_list;
// The fans' patch names are settings, which carry over from run to run, and a run that picks up
// the previous run's fields goes on with their velocities (the application's set-up).
inline const PerRun fan_list_per_run{keeping(fan_list, &FanList::name, &FanList::velocity)};

// Time-dependent patch values of "TIM" patches (group 13, value sections 12..22).
void GXTIM();

// Time-step repetition (group 19 section 1 while RESET is set).
void GXRSET();
// Forgets the accepted mean and reference step: the next call is a run's first.
void reset_time_step_repetition();

// Reaction-rate sources of "CHSO" patches; temp1 the variable number of the temperature.
void GXCHSO(int32_t temp1);

// Composite-flux radiation of "RADI" patches: set-up at group 1, sources at group 13.
void GXRADI(bool cartes, int32_t temp1, int32_t den1, float rho1);

// Coriolis and centrifugal sources of "ROTA" patches (value sections).
void GXROTA(bool bfc, int32_t nx);

// Linked directional variables of "CLDA" patches.
void GXCLDA();

// Boundary-layer inlet profiles of "PROF" patches (section 15); h1init the initial value of H1.
void GXPROF(int32_t den1, float rho1, float h1init);
// A uniform stream crossing a polar grid at an angle: the initial velocities of "INIPOL".
void GXIPOL();

}  // namespace braxo

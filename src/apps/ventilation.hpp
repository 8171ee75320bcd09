// The ventilation and comfort module JRVAGR: ramped values of "TM" patches, the speed of the air
// ABSV, the mean radiant temperature TRAD found from the wall temperatures by a conduction
// problem in the air, the resultant (comfort) temperature TRES, and the print-outs of the
// overall residence time and of the air exchanged per time period. It runs the fan handling of
// the electronics-cooling module (PVLNGR) at every call.
//
// DORE3 enters JRVAGR at the end of each of its calls when NAMTLX is "JRVA".
#pragma once

#include <cmath>
#include <cstdint>

namespace braxo {

void JRVAGR();

// The module's words, set at group 1 section 2 of each run; V and RT carried from the end of
// the slabs to the end of the sweep and of the step.
struct VentilationWords {
  int32_t tem1 = 0, tres = 0, trad = 0, t3 = 0, absv = 0;  // variable numbers (0: not stored)
  bool absv_stored = false, tres_stored = false, trad_here = false;
  int32_t nprt = 1;
  int32_t trad_liter = 0;  // the run data's solver iterations of TRAD
  float volume = 0.0f;     // free volume of the cells that are not solid
  float mass = 0.0f;       // the fluid's mass in that volume
  float rt = 0.0f;         // residence time
};
VentilationWords& ventilation_words();

// Whether the end-of-sweep and end-of-step print-outs are due in this sweep.
bool ventilation_print_time();

// TRES = (TEM1*s + X)/(s + 1), s = sqrt(10*|ABSV|), X the radiant temperature.
inline float resultant_temperature(float tem1, float x, float absv) {
  const float s = std::sqrt(10.0f * std::fabs(absv));
  return (tem1 * s + x) / (s + 1.0f);
}

}  // namespace braxo

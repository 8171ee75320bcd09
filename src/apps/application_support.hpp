// Steps the application modules share: the ramped values of "TM" patches, the modules' error
// stop, and the cell loops of a slab.
#pragma once

#include <cstdint>
#include <string_view>

#include "models/patches/patch_support.hpp"
#include "models/turbulence/model_stops.hpp"
#include "util/messages/messages.hpp"

namespace braxo {

// The F location before slab iz of storage n (the current slab's store at IZSTEP).
int32_t slab_of(int32_t n, int32_t iz);

// The fluid's (first phase's) density of the slab: the stored variable DEN1 or the density
// store; nullptr when there is neither (RHO1 holds).
const float* gas_density_slab();

// A module's file-stamp line on the screen unit: its routine file and six-digit date stamp.
void write_file_stamp(std::string_view routine, std::string_view date);

// The module's error stop: the problem and what to set, on both units, then an error stop.
[[noreturn]] inline void fan_stop(std::string_view routine, std::string_view problem,
                                  std::string_view remedy) {
  patch_models::settings_stop(routine, problem, remedy);
}

// The number k of a "TM" patch name: the digits from the third character on, at most three
// (the third, and the fourth and fifth while each is a digit); 0 when the third is no digit.
int32_t tm_patch_number(std::string_view name);

// VAL := RG(40+k)*(ISTEP - ITF + 0.5)/(ITL - ITF + 1) over the current patch range, ITF and ITL
// the time-step range of patch IREG. k must lie in 1..160 (RG has 200 elements): the caller
// stops on any other k.
void tm_patch_values(int32_t k);
inline constexpr int32_t TM_PATCH_LAST = 160;

// The mass inflow of the run (kg/s): the positive fourth words of the R1 COVALs of all patches,
// which the assembly fills with each patch's mass flow.
float mass_inflow();

}  // namespace braxo

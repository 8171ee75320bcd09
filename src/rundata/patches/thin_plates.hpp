// Thin plates: a wall patch named "PLT*..." (or a thin-plate object) stands for an infinitely
// thin plate inside the domain. PPLATE gives it a partner wall on its other side ("PLT_..."),
// a pressure-drop patch ("PPD...") when the plate is porous, its roughness, and the COVALs that
// make the pair act as a plate. Both run while the patch area is still unsorted.
#pragma once

#include <array>
#include <cstdint>

namespace braxo {

// Per direction x, y, z: the plate is normal to it.
using PlateFlags = std::array<bool, 3>;

// mode 1: "PLT*" wall patch ip, partner and pressure-drop patch made here, flags set; mode 2:
// a plate whose partner (and pressure-drop patch) PPLOBJ made, flags as given.
void PPLATE(int32_t mode, int32_t ip, PlateFlags& flags);
// Thin-plate object ip: t1 the type of the plate patch made for it, t2 that of its
// pressure-drop patch, x4 word 4 (IXL) of both.
void PPLOBJ(int32_t ip, int32_t t1, int32_t t2, float x4);

}  // namespace braxo

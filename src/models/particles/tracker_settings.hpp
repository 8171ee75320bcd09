// The tracker's settings: taken from the user arrays at set-up (GSETIN), with their derived
// words and defaults, and the consistency checks of settings, fields and grid (GCHECK), which
// warn and repair where they can and stop the program where they cannot.
//
// The settings live in the user arrays that the run data carries: IG(9..20) the integers, RG(68..
// 100) the reals, LG(10..30) the switches, CG(6..10) the file names and switches.
#pragma once

#include <cstdint>

namespace braxo {

// The RG word that holds the setting of property K (0 for a property without one).
int32_t property_setting_word(int32_t K);

// Settings from the user arrays, the variable numbers of the tracker's fields and the derived
// switches.
void GSETIN();
// The consistency checks, in order; warnings repair, fatal errors stop the program.
void GCHECK();

}  // namespace braxo

// Run-wide words of the equation assembly that the slab kernels and print-outs of other
// subsystems read.
//
// Stand-in: only the words are declared here; the per-variable set-up, the slab geometry and the
// convection assembly that set them come with the assembly.
#pragma once

#include <cstdint>

#include "util/word_types.hpp"

namespace braxo {

// An x-direction (UVLCTY) or y-direction (VVLCTY) velocity is being assembled.
inline Logical UVLCTY;
inline Logical VVLCTY;
// The variable being assembled is a velocity component whose direction is active: faces against
// solid cells block it.
inline Logical LVELFC;

// The current slab is the last one (IZ = NZ), or the run is parabolic; set per slab.
inline Logical LZLAST;

// Thickness of the current slab.
inline float DZ = 0.0f;

// Per slab: the slab is the first of its sweep, or the run is parabolic (no low slab in
// storage to take values over from).
inline Logical NOSHFT;
// Per slab: solid material lies in the current slab (SOLIDM) and in the next one (SOLIDN).
inline Logical SOLIDM;
inline Logical SOLIDN;
// Face of the convection hook's call: 1 north, 3 east, 5 high, 6 low.
inline int32_t NDIREC = 0;
// Expansion ratios of the x and y grid of the current slab, and its z position.
inline float XRAT = 1.0f;
inline float YRAT = 1.0f;
inline float ZZW = 0.0f;

// The z-grid moves (the ZMOVE option); the print-outs then subtract the grid velocity from W.
inline bool moving_z_grid = false;

// The material-interface switch shared by the coefficient routines.
inline bool material_interface = false;

// The first word of the convection assembly's pointer table: the pointer of the marker field
// whose values decide the donor-acceptor choice.
inline int32_t convection_marker_field = 0;

// Sets the slab store L to 0.0 in every cell whose face towards IDIR is shut.
void SETBLK(int32_t l, int32_t idir);

}  // namespace braxo

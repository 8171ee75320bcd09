// Run-wide words of the equation assembly that the slab kernels and print-outs of other
// subsystems read.
//
// Stand-in: only the words are declared here; the per-variable set-up, the slab geometry and the
// convection assembly that set them come with the assembly.
#pragma once

#include <cstdint>

#include "util/word_types.hpp"

namespace braxo {

// An x-direction (UVLCTY), y-direction (VVLCTY) or z-direction (WVLCTY) velocity is being
// assembled.
inline Logical UVLCTY;
inline Logical VVLCTY;
inline Logical WVLCTY;
// The source coefficients of the velocity being assembled also go to its velocity coefficient
// store.
inline Logical GETDVL;
// The variable being assembled is a velocity component whose direction is active: faces against
// solid cells block it.
inline Logical LVELFC;

// The current slab is the last one (IZ = NZ), or the run is parabolic; set per slab.
inline Logical LZLAST;

// Geometry of the slab in hand: its thickness, the distance from its centre to the next slab's
// centre, the same two of the previous slab, their ratio, z of the slab's high face, and the
// growth ratios of the cross-section over this slab.
inline float DZ = 0.0f;
inline float DZG = 0.0f;
inline float DZL = 0.0f;
inline float DZGL = 0.0f;
inline float DZRAT = 1.0f;
inline float ZZW = 0.0f;
inline float XRAT = 1.0f;
inline float YRAT = 1.0f;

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

// Coupling positions of the coupled multigrid library: where, for arrangement IAR on a grid of
// NI x NJ x NK points, a coupling sits in a stencil block and a value or right-hand side in a
// point vector.
//
// Codes: the equations X, Y, Z (momentum of the I, J, K velocity) and C (continuity); the values
// U, V, W (velocities along I, J, K) and P (pressure). A coupling is an equation letter and a
// value letter ("XU", "CP"); a source is an equation letter and "S" ("XS" is the word of U, "CS"
// that of P); a value is one letter (anything may follow it). A direction is active when the
// grid has more than one point along it.
//
//   IAR 0 (any grid): the values U, V, W of the active directions, then P (a grid of one point
//     counts as active in I); with n values, value k at word k, coupling of equation e to value k
//     at e + n(k-1) of the dense block.
//   IAR 1, 2 (a plane a-b: IJ when NK = 1, else IK when NJ = 1, else JK when NI = 1; no plane
//     gives 0 for every code): Aa 1, Bb 2, CP 3, AP 4, BP 5, Ca 6, Cb 7, and for IAR 2 Ab 8,
//     Ba 9; values a 3, b 4, P 5.
//   IAR 3, 4: XU 1, YV 2, ZW 3, CP 4, XP 5, YP 6, ZP 7, CU 8, CV 9, CW 10, and for IAR 4 XV 11,
//     XW 12, YU 13, YW 14, ZU 15, ZV 16; values U 4, V 5, W 6, P 7.
//   IAR 5 (a line): its momentum code 1, continuity code 2, pressure code 3, CP 4 for each active
//     direction; its value 2, P 3.
#pragma once

#include <cstdint>
#include <string_view>

namespace braxo {

// The position of CODE (its first two characters; when none of the two-character codes matches,
// its first character as a value letter). An undefined code or an IAR outside 0..5 writes its
// message on the library's unit and stops the program.
int32_t NCOEFF(int32_t NI, int32_t NJ, int32_t NK, int32_t IAR, std::string_view CODE);

}  // namespace braxo

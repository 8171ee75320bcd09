// The diagonal incomplete factorisation of the current equation set and the forward and
// backward sweeps that apply it, for the built-in iteration of SOLVER.
//
// The kernels take no arguments: they work on the arrays of solver_set. The three-dimensional
// kernels serve whole-field calls whose range has more than one cell in each direction; the
// two-dimensional ones work in the plane of solver_set's two directions (lo1/hi1 with unit stride,
// lo2/hi2 with stride n1).
#pragma once

namespace braxo {

// D := reciprocal pivots, the scaled lower links, and the pivot less its upper links in X.
// X(1) must hold AP(1) on entry.
void FAC3D();
void FAC2D();
// R := forward-eliminated R: slab by slab (the low links on a whole slab at once), and within a
// slab diagonal by diagonal.
void FWD3D();
void FWD2D();
// R := back-substituted R, from the last slab to the first; run after R := R*D.
void BWD3D();
void BWD2D();

// One application of the factorisation to R: forward elimination, R := R*D and backward
// substitution, with the kernels of the set's dimension (the product R*D taken cell by cell as
// the backward sweep reaches the cell, not in a pass of its own). R then holds the correction.
void apply_factorisation();

}  // namespace braxo

// Circular-segment field functions for a circle cut by a chord (stratified flow in a pipe): the
// area fraction X below the chord and the half-angle θ that the chord subtends at the centre
// satisfy θ - 0.5*sin(2θ) = π*X. Angles in radians.
#pragma once

#include <cstdint>

namespace braxo {

// Y = θ for the fraction X: the asymptotes of both ends for small and large fractions, otherwise
// at most 20 steps of the fixed-point iteration, ended when a step is at most TOL.
void FN101(int32_t y, int32_t x, float tol);
// Y = (2/3)*A*B*C³*(sin³X - cos X*(X - 0.5*sin 2X)), X an angle.
void FN102(int32_t y, int32_t x, float a, float b, float c);

}  // namespace braxo

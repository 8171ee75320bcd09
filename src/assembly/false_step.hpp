// The false time step of a variable's equation. The coefficient assembly adds the cell's mass
// (cp times it for a steady temperature) divided by the step to the centre coefficient and
// nothing to the source, so the step slows the corrections without moving a converged answer.
// Solving methods that take the relaxation out of what they interpolate (the momentum
// interpolation of the collocated methods) divide by the same step.
#pragma once

#include <cstdint>

namespace braxo {

// 1/dtf for a false step dtf that the assembly applies; 0 for none: dtf not positive (a linear
// relaxation factor or nothing) or the value that switches the step off.
float false_step_rate(float dtf);
// The same for DTFALS(n); 0 also for an explicit variable, whose centre coefficient takes no step.
float false_step_rate_of(int32_t n);

// The false step's share of the centre coefficients of variable n's equation on the slab being
// assembled (the weight times the rate, cell by cell), kept until the variable's next assembly.
// The equation whose solution is the answer has no false step: the cells a fixing coefficient
// holds are told by the coefficient without it (a step of 1E-20 s would make every cell look
// held and its residual vanish), and the residual is that of the cells it leaves counted.
void keep_false_step_share(int32_t n, const float* weight, float rate, int32_t cells);
void forget_false_step_share(int32_t n);
// Variable n's kept share, one word a cell from index 1; nullptr where its equation has none.
const float* false_step_share(int32_t n);
// Whether cell i of centre coefficients `ap` is held by a fixing coefficient `limit`, its false
// step's share `share` (nullptr: none) taken off. A share far beyond the limit leaves the
// coefficient's rounding coarser than the limit: the cell then counts.
inline bool held_by_fixing(const float* ap, const float* share, int32_t i, float limit) {
  return (share != nullptr ? ap[i] - share[i] : ap[i]) >= limit;
}

}  // namespace braxo

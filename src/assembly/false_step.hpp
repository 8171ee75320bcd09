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

}  // namespace braxo

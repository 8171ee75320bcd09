// Zero of a function of one variable in a bracketing interval (DROOTB): secant steps mixed with
// bisection, bisection forced when the interval does not shrink fast enough.
#pragma once

#include <cstdint>
#include <functional>

namespace braxo {

// Searches for a zero of F between B and C (read and written): on return B is the approximation
// of the zero and C the other end of the final interval. The interval is collapsed when half its
// width is at most RELTOL*|B| + ABSTOL (RELTOL raised to at least 2*D1MACH(4), ABSTOL to at least
// 0). F is called first at C, then at B, then once per step, at most 501 times in all. ISTAT
// (written):
//   1 collapsed, F changes sign in it, |F(B)| not larger than at both starting points;
//   2 F(B) = 0 exactly (the interval need not have collapsed);
//   3 collapsed with a change of sign, but |F(B)| larger than at both starting points (B may be
//     near a singular point);
//   4 collapsed without a change of sign (B may be near a local minimum of |F| or a zero of even
//     multiplicity);
//   5 more than 500 evaluations of F.
// No message is written; a missing change of sign on entry is not checked.
void DROOTB(const std::function<double(double)>& F, double& B, double& C, double RELTOL,
            double ABSTOL, int32_t& ISTAT);

}  // namespace braxo

// The two-point solver's work-space reservation, vector copy and maximum norm.
//
// The solver keeps no storage of its own: its vectors are stretches of the caller's integer and
// real work arrays, handed out in order by GRAB. Positions are 1-based word counts, as the
// caller's ILEN and RLEN are; they are kept in 64 bits so that no product of the caller's
// dimensions can wrap round and hand out a stretch that lies outside the work array.
#pragma once

#include <cstdint>

#include "util/word_types.hpp"

namespace braxo {

// Reserves NUMBER words after LAST: FIRST := LAST + 1, LAST := LAST + max(NUMBER, 1), so that a
// stretch of no words still has a first word of its own. LAST < 0 or NUMBER < 0 is an error:
// ERROR true, the message on PRUNIT (> 0), nothing reserved. ERROR is false otherwise.
void GRAB(Logical& ERROR, int32_t PRUNIT, int64_t& LAST, int64_t& FIRST, int64_t NUMBER);

// Y[0..N-1] := X[0..N-1]; nothing when N <= 0. X and Y must not overlap.
void VCOPY(int32_t N, const double* X, double* Y);

// XNORM := the largest |X[i]|, i = 0..N-1; 0 when N <= 0. A vector holding a NaN has the norm
// NaN, so that no comparison of norms can accept such a vector as the smaller one.
void MAXNRM(int32_t N, double& XNORM, const double* X);

namespace bipnts {
// MAXNRM's kernel: the largest |x[i]|, i = 0..n-1 (NaN when any x[i] is NaN), copying x into
// `copy` in the same pass when `copy` is given (the two must not overlap).
double largest_magnitude(int32_t n, const double* x, double* copy);
}  // namespace bipnts

}  // namespace braxo

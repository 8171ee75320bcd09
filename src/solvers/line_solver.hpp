// The tridiagonal line solver: one line of cells solved exactly, in the difference form of the
// equation set, with an optional periodic closure that links the last cell to the first.
#pragma once

#include <cstdint>

namespace braxo {

// Cell i of the line (arrays of N words after their locations) satisfies
//   AP(i)*X(i) = APLUS(i)*(X(i+1) - X(i)) + AMINUS(i)*(X(i-1) - X(i)) + SU(i),
// X(0) standing for X(N) and X(N+1) for X(1) in a periodic line. APLUS(N) and AMINUS(1) are the
// closing links; with AMINUS = APLUS - 1 the minus links are the plus links of the previous cell
// and the line is periodic exactly when APLUS(N) is not 0.
// On return X holds the solution, SU the forward-eliminated sources, AP(1) the closing link and,
// in a periodic line, AP the auxiliary column of the closure. N < 2 gives X(1) = SU(1)/AP(1)
// and changes nothing else; N < 1 does nothing.
void TRISLV(int32_t ap, int32_t aplus, int32_t aminus, int32_t su, int32_t x, int32_t n);

}  // namespace braxo

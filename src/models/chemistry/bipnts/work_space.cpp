// GRAB, VCOPY, MAXNRM.
#include "models/chemistry/bipnts/work_space.hpp"

#include <algorithm>
#include <cmath>

#include "models/chemistry/bipnts/solver_messages.hpp"
#include "util/slab/slab_words.hpp"

namespace braxo {

// Hands out consecutive stretches of a work array by moving a position counter, and copies and
// measures the vectors kept there. GRAB changes only the caller's two positions and returns before
// touching either when an argument is negative. MAXNRM passes its vector to largest_magnitude,
// which can also copy in the same pass.
void GRAB(Logical& ERROR, int32_t PRUNIT, int64_t& LAST, int64_t& FIRST, int64_t NUMBER) {
  ERROR = LAST < 0 || NUMBER < 0;
  if (LAST < 0) {
    bipnts::put_message(PRUNIT, bipnts::GRAB_TAG,
                        {"ERROR.  THE POINTERS FOR THE DATA SPACE ARE", "INCONSISTENT."});
    bipnts::put_values(PRUNIT, 10, {bipnts::integer(LAST, "  LAST ENTRY CURRENTLY IN USE")});
    return;
  }
  if (NUMBER < 0) {
    bipnts::put_message(PRUNIT, bipnts::GRAB_TAG,
                        {"ERROR.  THE NUMBER OF WORDS TO BE RESERVED IN THE",
                         "DATA SPACE MUST NOT BE NEGATIVE."});
    bipnts::put_values(PRUNIT, 10, {bipnts::integer(NUMBER, "  NUMBER")});
    return;
  }
  // FIRST has to be taken before LAST moves. With LAST = 10, NUMBER = 5 gives FIRST = 11 and LAST
  // = 15, while NUMBER = 0 gives 11 and 11.
  FIRST = LAST + 1;
  LAST += std::max<int64_t>(NUMBER, 1);
}

void VCOPY(int32_t N, const double* X, double* Y) {
  if (N > 0) std::copy_n(X, N, Y);
}

void MAXNRM(int32_t N, double& XNORM, const double* X) {
  XNORM = bipnts::largest_magnitude(N, X, nullptr);
}

namespace bipnts {

SLAB_KERNEL double largest_magnitude(int32_t n, const double* __restrict x,
                                     double* __restrict copy) {
  // Independent lanes let the loop run on vector units. A NaN drops out of the maxima but not
  // out of the sums of magnitudes, which are never NaN otherwise (they can only grow to +Inf).
  constexpr int LANES = 8;
  double top[LANES] = {};
  double total[LANES] = {};
  int32_t i = 0;
  if (copy != nullptr) {
    for (; i + LANES <= n; i += LANES) {
#pragma GCC unroll 8
      for (int k = 0; k < LANES; ++k) {
        const double a = std::fabs(x[i + k]);
        copy[i + k] = x[i + k];
        top[k] = a > top[k] ? a : top[k];
        total[k] += a;
      }
    }
  } else {
    for (; i + LANES <= n; i += LANES) {
#pragma GCC unroll 8
      for (int k = 0; k < LANES; ++k) {
        const double a = std::fabs(x[i + k]);
        top[k] = a > top[k] ? a : top[k];
        total[k] += a;
      }
    }
  }
  // The elements left over after the blocks of eight go into lane 0: for n = 19 the blocks cover 0
  // to 15 and this loop takes 16 to 18.
  for (; i < n; ++i) {
    const double a = std::fabs(x[i]);
    if (copy != nullptr) copy[i] = x[i];
    top[0] = a > top[0] ? a : top[0];
    total[0] += a;
  }
  double norm = 0.0;
  bool not_a_number = false;
  for (int k = 0; k < LANES; ++k) {
    norm = top[k] > norm ? top[k] : norm;
    // Only a NaN differs from itself, so an infinite element still yields an infinite norm.
    // Building with options that assume no NaN would break this test.
    not_a_number |= total[k] != total[k];
  }
  return not_a_number ? std::nan("") : norm;
}

}  // namespace bipnts

}  // namespace braxo

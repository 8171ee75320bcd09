// GRAB, VCOPY, MAXNRM.
#include "models/chemistry/bipnts/work_space.hpp"

#include <algorithm>
#include <cmath>

#include "models/chemistry/bipnts/solver_messages.hpp"

namespace braxo {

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
  FIRST = LAST + 1;
  LAST += std::max<int64_t>(NUMBER, 1);
}

void VCOPY(int32_t N, const double* X, double* Y) {
  for (int32_t i = 0; i < N; ++i) Y[i] = X[i];
}

void MAXNRM(int32_t N, double& XNORM, const double* X) {
  double norm = 0.0;
  bool not_a_number = false;
  for (int32_t i = 0; i < N; ++i) {
    const double a = std::fabs(X[i]);
    norm = a > norm ? a : norm;
    not_a_number |= a != a;
  }
  XNORM = not_a_number ? std::nan("") : norm;
}

}  // namespace braxo

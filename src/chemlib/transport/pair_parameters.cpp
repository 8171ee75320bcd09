// TRCOMB.
#include "chemlib/transport/pair_parameters.hpp"

#include <cmath>
#include <cstddef>

#include "chemlib/transport/transport_state.hpp"

namespace braxo {

namespace {

// The reduced-dipole factor of the induced-dipole correction (debye squared over kelvin and
// cubed angstroms) and the exponent of the diameter, as the library holds them.
constexpr double DIPOLE_FACTOR = 7243.438411119646;
constexpr double DIAMETER_EXPONENT = static_cast<double>(-1.0f / 6.0f);

}  // namespace

void TRCOMB(int32_t KK, const double* EPS, const double* SIG, const double* DIP, const double* POL,
            double* EPSPR, double* SIGPR) {
  // SMALL is read at each call, so TRPTRS must hold it beforehand: at its initial 0, a species
  // with a dipole moment of 0 would count as neither polar nor non-polar.
  const double small = TRPTRS.SMALL;
  const auto polar = [&](int32_t k) { return DIP[k] > small; };
  const auto non_polar = [&](int32_t k) { return DIP[k] < small; };
  for (int32_t j = 0; j < KK; ++j) {
    // Only k up to j is visited and the result is mirrored; on the diagonal a species cannot be
    // both polar and non-polar, so xi stays 1.
    for (int32_t k = 0; k <= j; ++k) {
      double xi = 1.0;
      int32_t p = -1, n = -1;
      if (polar(j) && non_polar(k)) {
        p = j;
        n = k;
      } else if (polar(k) && non_polar(j)) {
        p = k;
        n = j;
      }
      if (p >= 0) {
        const double sig_n3 = SIG[n] * SIG[n] * SIG[n], sig_p3 = SIG[p] * SIG[p] * SIG[p];
        xi = 1.0 + 0.25 * DIPOLE_FACTOR * (POL[n] / sig_n3) *
                       (DIP[p] * DIP[p] / (EPS[p] * sig_p3)) * std::sqrt(EPS[p] / EPS[n]);
      }
      const double sigma = 0.5 * (SIG[j] + SIG[k]) * std::pow(xi, DIAMETER_EXPONENT);
      const double epsilon = xi * xi * std::sqrt(EPS[j] * EPS[k]);
      const std::ptrdiff_t jk = j + static_cast<std::ptrdiff_t>(k) * KK;
      const std::ptrdiff_t kj = k + static_cast<std::ptrdiff_t>(j) * KK;
      SIGPR[jk] = SIGPR[kj] = sigma;
      EPSPR[jk] = EPSPR[kj] = epsilon;
    }
  }
}

}  // namespace braxo

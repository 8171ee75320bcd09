// The pair parameters of the collision integrals: combined well depths and collision diameters
// of every pair of species, set once when the link file is loaded.
#pragma once

#include <cstdint>

namespace braxo {

// For every pair (j, k), both orders (so both KK-by-KK results are symmetric, leading dimension
// KK, with the species' own values on the diagonal): a species is polar when its dipole moment
// DIP exceeds the small number of TRPTRS, non-polar when it is below it (a moment equal to it is
// neither). A polar species p beside a non-polar n gets the correction
//   xi = 1 + 0.25 * 7243.438411119646 * (POL(n)/SIG(n)^3) * (DIP(p)^2/(EPS(p)*SIG(p)^3))
//          * sqrt(EPS(p)/EPS(n)),
// any other pair xi = 1; then SIGPR = 0.5*(SIG(j)+SIG(k)) * xi^(-1/6) (the exponent as the
// single-precision literal) and EPSPR = xi^2 * sqrt(EPS(j)*EPS(k)).
// Units as the link file has them: well depths in K, diameters and polarizabilities in
// angstroms (cubed), dipole moments in debye.
void TRCOMB(int32_t KK, const double* EPS, const double* SIG, const double* DIP, const double* POL,
            double* EPSPR, double* SIGPR);

}  // namespace braxo

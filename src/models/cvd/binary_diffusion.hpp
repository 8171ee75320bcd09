// DBINRY: the binary diffusion coefficient of two gas species of the deposition module, in the
// first approximation of the kinetic theory with the Lennard-Jones collision integral.
//
// DBINRY(W1, sigma1, eps1, W2, sigma2, eps2, T1, T2, P, IOPT), m2/s, single precision: W in
// kg/mol, sigma in angstrom, eps/k in K, P in Pa. The option chooses the temperature and the
// constant of the formula D = B T sqrt(T) M / (P sigma12^2 Omega11(T/eps12)), with
// M = sqrt((W1+W2)/(W1*W2)), sigma12 = (sigma1+sigma2)/2, eps12 = sqrt(eps1*eps2):
//   IOPT 1, 2: T = T1 (the fixed temperature TMP1A); IOPT 0, 3, 4: T = T2 (the local one);
//   IOPT 1, 3: B = 5.9551E-4; IOPT 0, 2, 4: B = 6.77E-4 - 4.92E-6 M.
// An option outside 0..4 has no coefficient: the result is 0.0 (the module refuses such a
// setting at start-up).
#pragma once

#include <cstdint>

namespace braxo::cvd {

float DBINRY(float w1, float sig1, float eps1, float w2, float sig2, float eps2, float t1,
             float t2, float p, int32_t iopt);

}  // namespace braxo::cvd

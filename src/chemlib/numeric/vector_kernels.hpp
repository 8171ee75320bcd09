// Double-precision vector kernels of the numerical library (level-1 kind): y := a*x + y, copy,
// exchange, scale, dot product, sum of magnitudes, index of the largest magnitude, Euclidean norm,
// the modified Givens transformation, and two small functions DVDIFF and DVWRMS.
//
// A vector argument is DX, the address of storage position 1 of an array, with an increment
// INCX: the logical vector x(1..N) lies at positions 1, 1+INCX, ..., 1+(N-1)*INCX (position p is
// DX[p-1]). Kernels marked "any increment" also take
//   INCX < 0: x(i) is at position 1 + (N-i)*|INCX|, so the walk starts at the far end of the
//             storage and moves towards position 1;
//   INCX = 0: every x(i) is the one value at position 1 (DVCOPY with INCX = 0 fills y with it).
// Kernels marked "INCX >= 1" need a positive increment; with another one they do nothing and
// return 0.
//
// Every kernel visits the logical elements in the order i = 1..N, and sums accumulate in that
// order, first element first; the unrolled unit-increment loops keep that order, so results do
// not depend on the increments. N <= 0 does nothing (a function then returns 0). The kernels never
// print, stop or allocate.
#pragma once

#include <cstdint>

namespace braxo {

// y(i) := DA*x(i) + y(i), any increments. Returns at once when DA = 0.0 (y untouched even if x
// holds non-finite values). DX read, DY read and written.
void DVAXPY(int32_t N, double DA, const double* DX, int32_t INCX, double* DY, int32_t INCY);

// y(i) := x(i), any increments. DX read, DY written.
void DVCOPY(int32_t N, const double* DX, int32_t INCX, double* DY, int32_t INCY);

// Exchanges x(i) and y(i), any increments. DX, DY read and written.
void DVSWAP(int32_t N, double* DX, int32_t INCX, double* DY, int32_t INCY);

// Sum of x(i)*y(i), any increments. DX, DY read.
double DVDOT(int32_t N, const double* DX, int32_t INCX, const double* DY, int32_t INCY);

// x(i) := DA*x(i), INCX >= 1. DA = 0.0 stores zeros, also over infinities and NaNs. DX read and
// written.
void DVSCAL(int32_t N, double DA, double* DX, int32_t INCX);

// Sum of |x(i)|, INCX >= 1. DX read.
double DVASUM(int32_t N, const double* DX, int32_t INCX);

// The smallest i with |x(i)| largest (the first of equal maxima; 1 for a vector of zeros),
// INCX >= 1; 0 for N <= 0. DX read.
int32_t IDVMAX(int32_t N, const double* DX, int32_t INCX);

// Euclidean norm, INCX >= 1, scaled so that neither tiny nor huge elements underflow or overflow
// on the way. DX read.
double DVNRM2(int32_t N, const double* DX, int32_t INCX);

// The modified Givens transformation H in packed form, DPARAM[0..4] = (DFLAG, H11, H21, H12, H22):
//   DFLAG = -2: H = identity (only DFLAG is read or written);
//   DFLAG < 0 otherwise: H = ((H11, H12), (H21, H22)), all five words used;
//   DFLAG = 0: H11 = H22 = 1 implicit, H21 and H12 stored;
//   DFLAG > 0: H21 = -1 and H12 = 1 implicit, H11 and H22 stored.
// Words a form does not use are neither read nor written.

// (x(i), y(i)) := H applied to (x(i), y(i)), any increments. Nothing for DFLAG = -2. DX, DY read
// and written; DPARAM read.
void DVROTM(int32_t N, double* DX, int32_t INCX, double* DY, int32_t INCY, const double* DPARAM);

// Builds H that zeroes the second component of (sqrt(D1)*X1, sqrt(D2)*Y1) and updates the
// squared scale factors D1, D2 and the first component X1 (D1, D2, X1 read and written; Y1 read;
// DPARAM written, 5 words). D1 < 0 gives the zero transformation (DFLAG -1, H and D1, D2, X1
// all 0); D2*Y1 = 0 gives DFLAG -2 and changes nothing else. D1 and D2 are kept between
// RGAMSQ and GAMSQ by rescaling with powers of GAM = 4096.
void DVRTMG(double& D1, double& D2, double& X1, double Y1, double* DPARAM);

// X - Y, computed out of line so that a sum passed in is a rounded double before the subtraction.
double DVDIFF(double X, double Y);

// Weighted root-mean-square norm sqrt(sum over i of (V(i)/W(i))**2 / N), unit increments. Needs
// N >= 1 and nonzero weights (returns 0 for N <= 0). V, W read, N words each.
double DVWRMS(int32_t N, const double* V, const double* W);

}  // namespace braxo

// Weighted least-squares polynomial fit by polynomials orthogonal over the data (DPOLFT), its
// evaluation with derivatives (DP1VLU) and its Taylor coefficients about a point (DPTAYL).
//
// The fit is kept in the array A, which DPOLFT writes and the other two read (and use beyond word
// K3 as scratch). With K1 = MAXDEG+1, K2 = K1+MAXDEG, K3 = K2+MAXDEG+2, K4 = K3+M, K5 = K4+M, A
// needs 3*M + 3*MAXDEG + 3 words: A(1) = MAXDEG; A(2..K1) the recurrence coefficients a(j);
// A(K1+1..K2) the b(j) (A(K1+1) = 0); A(K2+1..K3-1) the coefficients c(0..MAXDEG) of the fit in
// the orthogonal polynomials; A(K3) = NDEG; then the previous and current polynomial values at the
// data points (for N < 0 the caller supplies the multiplier g(x) at the points in A(K4+1..K5));
// A(K5+1..K5+M) correction words of the fitted values, cleared.
#pragma once

#include <cstdint>

namespace braxo {

// Fits M = |N| points (X(i), Y(i)) with weights W(i) > 0; N < 0 fits g(x) times a polynomial, g
// given in A(K4+1..K4+M). The degree rises from 0 until the rule chosen by the sign of EPS stops:
//   EPS = 0: degree MAXDEG (IERR 1);
//   EPS > 0: the first degree whose root-mean-square error is at most EPS (IERR 1), else MAXDEG
//            (IERR 3);
//   EPS < 0: the degree chosen by an F test at the significance level of EPS (-0.01, -0.05,
//            -0.10; EPS <= -0.55 chooses it from the degrees of freedom): IERR 1 after three
//            successive failures or an exact fit, 4 when MAXDEG is reached.
// Arguments: X, Y read (M words); W read (M words; W(1) < 0 sets every W(i) to 1.0 in the
// caller's array); NDEG written; EPS read, and written with the root-mean-square error of the fit
// returned; R written (M words): the fitted values; IERR written; A written (see above).
// Invalid input (N = 0, MAXDEG < 0, M < MAXDEG+1, EPS < 0 with M = MAXDEG+1, a weight <= 0, or
// fewer distinct abscissae than the degree reached needs, or g zero at every point) sets IERR = 2
// and is a recoverable error of the message package ("DPOLFT-INVALID INPUT PARAMETER."), which
// ends the run.
void DPOLFT(int32_t N, const double* X, const double* Y, double* W, int32_t MAXDEG, int32_t& NDEG,
            double& EPS, double* R, int32_t& IERR, double* A);

// Value YFIT (written) of the degree-L fit in A at X and its first NDER derivatives in YP
// (written, NDER words; derivatives above order L are 0). A read, and used as scratch beyond word
// K3. L < 0 and L above the degree of the fit are fatal errors of the message package.
void DP1VLU(int32_t L, int32_t NDER, double X, double& YFIT, double* YP, double* A);

// Taylor coefficients of the degree-|L| fit in A about C: TC(1) the value, TC(k+1) the k-th
// derivative / k!. For L < 0 the |L|+1 coefficients come in reverse order (highest degree first).
// TC written, |L|+1 words; A as for DP1VLU.
void DPTAYL(int32_t L, double C, double* TC, double* A);

}  // namespace braxo

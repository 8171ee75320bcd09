// Composition measures, mean molecular weight, ideal-gas density and pressure, gas constants.
#include "chemlib/kinetics/compositions.hpp"

#include "chemlib/kinetics/kinetics_state.hpp"

namespace braxo {

using kinetics::word;

namespace {

// The returned pointer is zero-based, so W[k] pairs with a[k]. The start comes from the global
// CKPTRS, so RCKWRK must be the array laid out for the mechanism CKPTRS now describes.
const double* weights(const double* RCKWRK) { return word(RCKWRK, CKPTRS.JRMWT); }
double gas_constant(const double* RCKWRK) { return *word(RCKWRK, CKPTRS.JRRU); }

// sum a(k)
double total(const double* a) {
  double sum = 0.0;
  for (int32_t k = 0; k < CKPTRS.KK; ++k) sum += a[k];
  return sum;
}
// sum a(k)*W(k)
double weighted(const double* a, const double* RCKWRK) {
  const double* W = weights(RCKWRK);
  double sum = 0.0;
  for (int32_t k = 0; k < CKPTRS.KK; ++k) sum += a[k] * W[k];
  return sum;
}
// sum a(k)/W(k)
double per_weight(const double* a, const double* RCKWRK) {
  const double* W = weights(RCKWRK);
  double sum = 0.0;
  // With mass fractions, each term is moles of species k per gram, so the sum is the reciprocal of
  // the mean molecular weight.
  for (int32_t k = 0; k < CKPTRS.KK; ++k) sum += a[k] / W[k];
  return sum;
}

}  // namespace

void CKMWTX(const double* X, const int32_t*, const double* RCKWRK, double& WTM) {
  WTM = weighted(X, RCKWRK);
}

// Dividing by the sum lets unnormalised amounts be passed: X = {2, 6} with W = {2, 32} gives 196 /
// 8 = 24.5, where CKMWTX would return 196.
void CKMWXN(const double* X, const int32_t*, const double* RCKWRK, double& WTM) {
  WTM = weighted(X, RCKWRK) / total(X);
}

// For Y = {0.2, 0.8} and W = {2, 32} the sum is 0.1 + 0.025 = 0.125, so WTM is 8.
void CKMWTY(const double* Y, const int32_t*, const double* RCKWRK, double& WTM) {
  WTM = 1.0 / per_weight(Y, RCKWRK);
}

void CKDENX(double P, double T, const double* X, const int32_t*, const double* RCKWRK,
            double& RHO) {
  RHO = P * weighted(X, RCKWRK) / (gas_constant(RCKWRK) * T);
}

void CKDNXN(double P, double T, const double* X, const int32_t*, const double* RCKWRK,
            double& RHO) {
  RHO = P * weighted(X, RCKWRK) / (gas_constant(RCKWRK) * T * total(X));
}

void CKDENY(double P, double T, const double* Y, const int32_t*, const double* RCKWRK,
            double& RHO) {
  RHO = P / (gas_constant(RCKWRK) * T * per_weight(Y, RCKWRK));
}

void CKPRSX(double RHO, double T, const double* X, const int32_t*, const double* RCKWRK,
            double& P) {
  // This inverts CKDENX for the same X and T, so a density from there gives back its pressure up
  // to rounding, even when X does not sum to one.
  P = RHO * gas_constant(RCKWRK) * T / weighted(X, RCKWRK);
}

void CKPRXN(double RHO, double T, const double* X, const int32_t*, const double* RCKWRK,
            double& P) {
  P = RHO * gas_constant(RCKWRK) * T * total(X) / weighted(X, RCKWRK);
}

void CKPRSY(double RHO, double T, const double* Y, const int32_t*, const double* RCKWRK,
            double& P) {
  P = RHO * gas_constant(RCKWRK) * T * per_weight(Y, RCKWRK);
}

void CKX2Y(const double* X, const int32_t*, const double* RCKWRK, double* Y) {
  const double* W = weights(RCKWRK);
  // The sum must be complete before the loop writes, because Y may be the same array as X. For X =
  // {0.5, 0.5} and W = {2, 32} it is 17, giving Y = {1/17, 16/17}.
  const double sum = weighted(X, RCKWRK);
  for (int32_t k = 0; k < CKPTRS.KK; ++k) Y[k] = X[k] * W[k] / sum;
}

void CKY2X(const double* Y, const int32_t*, const double* RCKWRK, double* X) {
  const double* W = weights(RCKWRK);
  const double sum = per_weight(Y, RCKWRK);
  for (int32_t k = 0; k < CKPTRS.KK; ++k) X[k] = Y[k] / (W[k] * sum);
}

void CKC2X(const double* C, const int32_t*, const double*, double* X) {
  const double sum = total(C);
  for (int32_t k = 0; k < CKPTRS.KK; ++k) X[k] = C[k] / sum;
}

void CKC2Y(const double* C, const int32_t*, const double* RCKWRK, double* Y) {
  const double* W = weights(RCKWRK);
  // C(k)*W(k) is the mass of species k per volume, so this sum is the mixture density.
  const double sum = weighted(C, RCKWRK);
  for (int32_t k = 0; k < CKPTRS.KK; ++k) Y[k] = C[k] * W[k] / sum;
}

void CKX2CP(double P, double T, const double* X, const int32_t*, const double* RCKWRK, double* C) {
  // At P = 1013250 and T = 300 this is about 4.06E-5 mol/cm3. X is not normalised, so the
  // concentrations add up to this value times the sum of X.
  const double moles_per_volume = P / (gas_constant(RCKWRK) * T);
  for (int32_t k = 0; k < CKPTRS.KK; ++k) C[k] = X[k] * moles_per_volume;
}

void CKX2CR(double RHO, double, const double* X, const int32_t*, const double* RCKWRK, double* C) {
  // Scaling X scales the divisor equally, so unlike in CKX2CP the scale of X cancels from C.
  const double moles_per_volume = RHO / weighted(X, RCKWRK);
  for (int32_t k = 0; k < CKPTRS.KK; ++k) C[k] = X[k] * moles_per_volume;
}

void CKY2CP(double P, double T, const double* Y, const int32_t*, const double* RCKWRK, double* C) {
  const double* W = weights(RCKWRK);
  // P over this denominator is the density CKDENY gives, and the scale of Y cancels between
  // numerator and sum.
  const double denominator = per_weight(Y, RCKWRK) * T * gas_constant(RCKWRK);
  for (int32_t k = 0; k < CKPTRS.KK; ++k) C[k] = P * Y[k] / (denominator * W[k]);
}

void CKY2CR(double RHO, double, const double* Y, const int32_t*, const double* RCKWRK, double* C) {
  const double* W = weights(RCKWRK);
  // No sum over species enters, so each entry stands alone and any scale in Y passes straight into
  // C.
  for (int32_t k = 0; k < CKPTRS.KK; ++k) C[k] = RHO * Y[k] / W[k];
}

void CKGASC(const int32_t*, const double* RCKWRK, double& RU, double& RUC, double& PA) {
  RU = *word(RCKWRK, CKPTRS.JRRU);
  RUC = *word(RCKWRK, CKPTRS.JRRUC);
  PA = *word(RCKWRK, CKPTRS.JRPATM);
}

}  // namespace braxo

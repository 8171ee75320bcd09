// TRPOLY, the species and binary properties, and the mixture-averaged properties.
#include "chemlib/transport/mixture_averaged.hpp"

#include <cmath>
#include <cstddef>

#include "chemlib/transport/transport_state.hpp"

namespace braxo {

using transport::word;

namespace {

// Wilke's constant 1/sqrt(8) as the single-precision literal.
constexpr double WILKE = static_cast<double>(0.3535534f);

// OUT(k) = exp(P_k(x)) for the KK columns of a fit block.
void exp_of_fits(double x, int32_t KK, int32_t NO, const double* fits, double* OUT) {
  // OUT first receives the polynomial values, which are then replaced in place by their
  // exponentials, so no scratch is needed.
  TRPOLY(x, KK, NO, fits, OUT);
  for (int32_t k = 0; k < KK; ++k) OUT[k] = std::exp(OUT[k]);
}

// DJK(j,k) = exp(P_jk(ln T)) * scale, leading dimension LDIM.
void binary_coefficients(double T, int32_t KK, int32_t NO, const double* COFD, double scale,
                         int32_t LDIM, double* DJK) {
  // T must be positive. The logarithm is taken once and serves every column.
  const double log_t = std::log(T);
  for (int32_t k = 0; k < KK; ++k) {
    // With LDIM above KK the elements behind row KK of each column are left untouched.
    double* column = DJK + static_cast<std::ptrdiff_t>(k) * LDIM;
    // The coefficients of pair (j,k) start at (k*KK + j)*NO, counted from 0: with KK = 3 and NO =
    // 4, column k = 2 starts at 24 and its row j = 1 at 28.
    TRPOLY(log_t, KK, NO, COFD + static_cast<std::ptrdiff_t>(k) * KK * NO, column);
    for (int32_t j = 0; j < KK; ++j) column[j] = std::exp(column[j]) * scale;
  }
}

}  // namespace

// NO must be at least 1, which the loader enforces. For coefficients 1, 2, 3 and x = 2 the value
// runs 3, then 3*2 + 2 = 8, then 8*2 + 1 = 17. With NO = 1 the loop is skipped and the constant is
// returned.
void TRPOLY(double x, int32_t n, int32_t NO, const double* COF, double* VALUE) {
  for (int32_t k = 0; k < n; ++k) {
    const double* c = COF + static_cast<std::ptrdiff_t>(k) * NO;
    double value = c[NO - 1];
    for (int32_t i = NO - 2; i >= 0; --i) value = value * x + c[i];
    VALUE[k] = value;
  }
}

void TRVISS(double T, const double* RMCWRK, double* VIS) {
  const TransportPointers& p = TRPTRS;
  exp_of_fits(std::log(T), p.KK, p.NO, word(RMCWRK, p.viscosity_fits), VIS);
}

void TRCONS(double T, const double* RMCWRK, double* CON) {
  const TransportPointers& p = TRPTRS;
  exp_of_fits(std::log(T), p.KK, p.NO, word(RMCWRK, p.conductivity_fits), CON);
}

// The pressure enters only as a factor, so halving P doubles every coefficient; P must not be
// zero.
void TRBDIF(double P, double T, int32_t LDIM, const double* RMCWRK, double* DJK) {
  const TransportPointers& p = TRPTRS;
  binary_coefficients(T, p.KK, p.NO, word(RMCWRK, p.diffusion_fits), p.PATMOS / P, LDIM, DJK);
}

void TRVISM(double T, const double* X, double* RMCWRK, double& VISMIX) {
  const TransportPointers& p = TRPTRS;
  const int32_t KK = p.KK;
  double* mu = word(RMCWRK, p.species_viscosities);
  const double* W = word(RMCWRK, p.weights);
  // Must come first, because the factors a below are built from these viscosities. As exponentials
  // they are positive, which the division by a[k] relies on.
  TRVISS(T, RMCWRK, mu);
  // Wilke's factor in species terms: sqrt(mu(k)/mu(j)) * (W(j)/W(k))^0.25 = a(k)/a(j) with
  // a = sqrt(mu) * W^-0.25, and 1/sqrt(1 + W(k)/W(j)) = sqrt(W(j)) / sqrt(W(j) + W(k)), whose
  // second factor both orders of a pair share. So the species factors are formed once and a pair
  // costs one square root and one division. Scratch: the perturbed-fraction, heat-capacity,
  // rotational and internal heat-capacity blocks (a, 1/a, sqrt(W) and the sums S).
  double* a = word(RMCWRK, p.perturbed_fractions);
  double* inverse_a = word(RMCWRK, p.heat_capacities);
  double* root_w = word(RMCWRK, p.rotational_heat_capacities);
  double* S = word(RMCWRK, p.internal_heat_capacities);
  const double half_root = std::sqrt(0.5);
  for (int32_t k = 0; k < KK; ++k) {
    root_w[k] = std::sqrt(W[k]);
    a[k] = std::sqrt(mu[k]) / std::sqrt(root_w[k]);
    inverse_a[k] = 1.0 / a[k];
    // The term of a species with itself: both mass factors reduce to sqrt(0.5) and own is 2 up to
    // rounding, so phi(k,k) = 0.3535534 * 4 * 0.7071 = 1 and S(k) starts out as X(k).
    const double own = 1.0 + a[k] * inverse_a[k];
    S[k] = X[k] * WILKE * own * own * half_root;
  }
  // Visits each unordered pair once and updates both sums; for KK = 3 the pairs are (1,0), (2,0)
  // and (2,1). The loop above must have finished, since it assigns S and sets the factors of both
  // species.
  for (int32_t k = 1; k < KK; ++k) {
    for (int32_t j = 0; j < k; ++j) {
      const double shared = 1.0 / std::sqrt(W[j] + W[k]);
      const double kj = 1.0 + a[k] * inverse_a[j], jk = 1.0 + a[j] * inverse_a[k];
      S[k] += X[j] * WILKE * kj * kj * root_w[j] * shared;
      S[j] += X[k] * WILKE * jk * jk * root_w[k] * shared;
    }
  }
  double sum = 0.0;
  // At least one fraction has to be positive, otherwise every S is 0 and cannot divide.
  for (int32_t k = 0; k < KK; ++k) sum += X[k] * mu[k] / S[k];
  VISMIX = sum;
}

void TRCONM(double T, const double* X, double* RMCWRK, double& CONMIX) {
  const TransportPointers& p = TRPTRS;
  double* lambda = word(RMCWRK, p.species_conductivities);
  TRCONS(T, RMCWRK, lambda);
  double sum = 0.0, inverse_sum = 0.0;
  for (int32_t k = 0; k < p.KK; ++k) {
    sum += X[k] * lambda[k];
    inverse_sum += X[k] / lambda[k];
  }
  // The mean of the arithmetic and harmonic averages. Two equal fractions with conductivities 2
  // and 8 give sums of 5 and 0.3125, hence 0.5 * (5 + 3.2) = 4.1.
  CONMIX = 0.5 * (sum + 1.0 / inverse_sum);
}

void TRDIFM(double P, double T, const double* X, double* RMCWRK, double* D) {
  const TransportPointers& p = TRPTRS;
  TRDIFW(T, p.NO, p.KK, X, word(RMCWRK, p.diffusion_fits), word(RMCWRK, p.weights), p.SMALL,
         word(RMCWRK, p.perturbed_fractions), word(RMCWRK, p.diffusion_matrix), D);
  const double scale = p.PATMOS / P;
  for (int32_t k = 0; k < p.KK; ++k) D[k] *= scale;
}

void TRDIFW(double T, int32_t NO, int32_t KK, const double* X, const double* COFD, const double* WT,
            double SMALL, double* XX, double* DJK, double* D) {
  // Scale 1 keeps the coefficients at the standard pressure; TRDIFM applies the pressure factor to
  // the finished D.
  binary_coefficients(T, KK, NO, COFD, 1.0, KK, DJK);
  double Wm = 0.0, perturbed_Wm = 0.0;
  for (int32_t k = 0; k < KK; ++k) {
    Wm += WT[k] * X[k];
    XX[k] = X[k] + SMALL;
    perturbed_Wm += WT[k] * XX[k];
  }
  if (Wm == 0.0) Wm = perturbed_Wm;
  for (int32_t k = 0; k < KK; ++k) {
    const double* column = DJK + static_cast<std::ptrdiff_t>(k) * KK;
    double weight_sum = 0.0, resistance = 0.0;
    for (int32_t j = 0; j < KK; ++j) {
      // A species does not resist its own diffusion. For X = (1, 0) and k = 0 only j = 1 remains,
      // and its SMALL cancels between the two sums, leaving D(0) = W(1) * DJK(1,0) / Wm.
      if (j == k) continue;
      weight_sum += XX[j] * WT[j];
      resistance += XX[j] / column[j];
    }
    D[k] = weight_sum / (Wm * resistance);
  }
}

void TRTDRM(double T, const double* X, const int32_t* IMCWRK, double* RMCWRK, double* TDR) {
  const TransportPointers& p = TRPTRS;
  // Cleared up front because the loop below accumulates; species that are not light keep this
  // zero.
  for (int32_t k = 0; k < p.KK; ++k) TDR[k] = 0.0;
  // Borrowed as scratch, so species conductivities left there by TRCONM are lost after this call.
  double* theta = word(RMCWRK, p.species_conductivities);
  const double* fits = word(RMCWRK, p.thermal_diffusion_fits);
  for (int32_t l = 0; l < p.NLITE; ++l) {
    // The file numbers species from 1, the arrays here count from 0.
    const int32_t j = *word(IMCWRK, p.light_species + l) - 1;
    TRPOLY(T, p.KK, p.NO, fits + static_cast<std::ptrdiff_t>(l) * p.KK * p.NO, theta);
    for (int32_t k = 0; k < p.KK; ++k) TDR[j] += theta[k] * X[j] * X[k];
  }
}

}  // namespace braxo

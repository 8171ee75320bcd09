// The reaction-rate kernels CKRKT, CKROPC and CKRKQC.
#include "chemlib/kinetics/rate_kernels.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "chemlib/kinetics/kinetics_state.hpp"
#include "chemlib/kinetics/parameter_forms.hpp"
#include "chemlib/kinetics/species_thermodynamics.hpp"

namespace braxo {

using kinetics::word;

namespace {

// The kinetics library's constants are the single-precision values, used as they are.
constexpr double ONE_THIRD = static_cast<double>(1.0f / 3.0f);
constexpr double TWO_THIRDS = static_cast<double>(2.0f / 3.0f);
constexpr double TROE_C0 = static_cast<double>(0.4f);
constexpr double TROE_C1 = static_cast<double>(0.67f);
constexpr double TROE_N0 = 0.75;
constexpr double TROE_N1 = static_cast<double>(1.27f);
constexpr double TROE_D = static_cast<double>(0.14f);

// Decimal logarithms and powers of ten through the natural ones (the same values to rounding, at
// a fraction of the cost on the innermost path of the chemistry).
constexpr double LN10 = 2.302585092994045684;
constexpr double LOG10_E = 0.4342944819032518277;
inline double decimal_log(double x) { return std::log(x) * LOG10_E; }
inline double power_of_ten(double x) { return std::exp(x * LN10); }

// Slot of the rate multiplier in an Arrhenius row (0-based: the fourth word).
constexpr int32_t MULTIPLIER_SLOT = 3;
// Reactant slots 1..3, product slots 4..6 (0-based offsets within a reaction's slots).
constexpr int32_t SIDE_SLOTS = 3;

// x^n by repeated squaring and multiplication; a negative n through the reciprocal of x. The
// exponents of nearly every reaction (0, 1, 2) take the short way to the same products. The
// exponent is 64-bit so that no coefficient of a file can overflow it.
inline double integer_power(double x, int64_t n) {
  if (n == 1) return x;
  if (n == 0) return 1.0;
  if (n == 2) return x * x;
  if (n < 0) {
    x = 1.0 / x;
    n = -n;
  }
  double result = 1.0;
  for (;;) {
    if (n & 1) result *= x;
    n >>= 1;
    if (n == 0) return result;
    x *= x;
  }
}

// |nu| of a reactant coefficient.
inline int64_t magnitude(int32_t nu) { return std::llabs(static_cast<int64_t>(nu)); }

// A*exp(b*ln T - (E/R)/T) of the first three words of a row.
inline double arrhenius(const double* row, double log_t, double T) {
  return row[0] * std::exp(row[1] * log_t - row[2] / T);
}

// The Landau-Teller factor exp(B/T^(1/3) + C/T^(2/3)) of a row.
inline double landau_teller(const double* row, double t1, double t2) {
  return std::exp(row[0] / t1 + row[1] / t2);
}

// A ratio of rate constants (an equilibrium constant from the forward and reverse constants, a
// reduced pressure from the low- and high-pressure ones): a divisor of zero gives the largest
// value 1/TINYV, never Inf or NaN.
inline double constant_ratio(double numerator, double divisor, double TINYV) {
  return std::min(numerator / std::max(divisor, TINYV), 1.0 / TINYV);
}

// Steps 4 and 5 of the rate constants: EQK = exp(min(S, EXPMAX))*PFAC^change of every reaction and
// the reverse constant RKRT = RKFT/max(EQK, TINYV) of a reversible one. By factors, exp(S) is the
// product of the species factors (exp(SMH) for a product, exp(-SMH) for a reactant) while the
// magnitudes of the terms of S add up to no more than the cap: then no partial product leaves the
// normal range of a double and S cannot reach the cap, and the product is exp(S) to rounding.
// Otherwise, and without factors, the capped exponential itself.
template <bool by_factors>
void equilibrium_and_reverse(int32_t II, int32_t MXSPR, const int32_t* NSPEC, const int32_t* NU,
                             const int32_t* NUNK, const double* SMH, const double* factors,
                             const double* reciprocals, double PFAC, double EXPMAX, double TINYV,
                             const double* RKFT, double* RKRT, double* EQK) {
  const double inverse_pfac = 1.0 / PFAC;
  for (int32_t I = 0; I < II; ++I) {
    const int32_t* nu = NU + static_cast<std::ptrdiff_t>(I) * MXSPR;
    const int32_t* species = NUNK + static_cast<std::ptrdiff_t>(I) * MXSPR;
    double S = 0.0;        // the exponent, summed in slot order
    double reach = 0.0;    // the sum of the magnitudes of its terms
    double product = 1.0;  // exp(S) as the product of the species factors
    int64_t change = 0;    // net change of moles
    for (int32_t n = 0; n < MXSPR; ++n) {
      if (const int32_t k = species[n]; k != 0) {
        const int32_t c = nu[n];
        const double term = c * SMH[k - 1];
        S += term;
        if constexpr (by_factors) {
          reach += std::fabs(term);
          const double base = (c < 0 ? reciprocals : factors)[k - 1];
          product *= c == 1 || c == -1 ? base : integer_power(base, magnitude(c));
        }
      }
      change += nu[n];
    }
    const double thermodynamic =
        by_factors && reach <= EXPMAX ? product : std::exp(std::min(S, EXPMAX));
    // A negative change through the reciprocal, as integer_power forms it.
    const double pressure = change >= 0 ? integer_power(PFAC, change)
                                        : integer_power(inverse_pfac, -change);
    const double equilibrium = thermodynamic * pressure;
    EQK[I] = equilibrium;
    RKRT[I] = NSPEC[I] > 0 ? RKFT[I] / std::max(equilibrium, TINYV) : 0.0;
  }
}

// Which of the two rate-of-progress variants a composition pass serves.
enum class Pass { Pair, OnePass };

// The broadening factor F of a fall-off row at reduced pressure Pr (log_t = ln T).
template <Pass pass>
double broadening(int32_t form, double Pr, double T, double log_t, const double* row,
                  double TINYV) {
  const bool lindemann =
      pass == Pass::Pair ? form <= kinetics::LINDEMANN_FORM : form == kinetics::LINDEMANN_FORM;
  if (lindemann) return 1.0;
  const double L = decimal_log(std::max(Pr, TINYV));
  if (form == kinetics::SRI_FORM) {
    // d*(a*exp(-b/T) + exp(-T/c))^X * T^e
    const double X = 1.0 / (1.0 + L * L);
    const double base = row[3] * std::exp(-row[4] / T) + std::exp(-T / row[5]);
    return row[6] * std::exp(X * std::log(base)) * std::exp(row[7] * log_t);
  }
  const double alpha = row[3];
  double centre = (1.0 - alpha) * std::exp(-T / row[4]) + alpha * std::exp(-T / row[5]);
  if (form == kinetics::TROE_FOUR_FORM) centre += std::exp(-row[6] / T);
  const double Lc = decimal_log(std::max(centre, TINYV));
  const double c = -TROE_C0 - TROE_C1 * Lc;
  const double n = TROE_N0 - TROE_N1 * Lc;
  const double FL = (L + c) / (n - TROE_D * (L + c));
  return power_of_ten(Lc / (1.0 + FL * FL));
}

// Steps 2-6 of the rates of progress, in place: RKF and RKR hold the rate constants and CTB 1.0
// on entry; rates of progress and third-body concentrations on return.
template <Pass pass>
void rates_of_progress(int32_t II, int32_t KK, int32_t MXSPR, int32_t MXTBE, double T,
                       const double* C, const int32_t* NU, const int32_t* NUNK, int32_t NPAR,
                       const double* PAR, int32_t NFAL, const int32_t* IFAL, const int32_t* IFOP,
                       const int32_t* KFAL, int32_t NFAR, const double* FPAR, int32_t NTHB,
                       const int32_t* ITHB, const int32_t* NTBS, const double* AIK,
                       const int32_t* NKTB, double* RKF, double* RKR, double* CTB) {
  const double TINYV = CKPTRS.TINYV;
  double CTOT = 0.0;
  for (int32_t k = 0; k < KK; ++k) CTOT += C[k];

  for (int32_t n = 0; n < NTHB; ++n) {
    const int32_t I = ITHB[n] - 1;
    double third_body = CTOT;
    for (int32_t j = 0; j < NTBS[n]; ++j) {
      const int32_t slot = n * MXTBE + j;
      third_body += (AIK[slot] - 1.0) * C[NKTB[slot] - 1];
    }
    CTB[I] = third_body;
  }

  if (NFAL > 0) {
    const double log_t = std::log(T);
    for (int32_t n = 0; n < NFAL; ++n) {
      const int32_t I = IFAL[n] - 1;
      const double* row = FPAR + static_cast<std::ptrdiff_t>(n) * NFAR;
      const double k0 = arrhenius(row, log_t, T);
      const double bath = KFAL[n] == 0 ? CTB[I] : C[KFAL[n] - 1];
      if (KFAL[n] == 0) CTB[I] = 1.0;
      const double Pr = constant_ratio(k0 * bath, RKF[I], TINYV);
      const double F = broadening<pass>(IFOP[n], Pr, T, log_t, row, TINYV);
      const double factor = pass == Pass::Pair ? Pr / (1.0 + Pr) * F : Pr * F / (1.0 + Pr);
      RKF[I] *= factor;
      RKR[I] *= factor;
    }
  }

  for (int32_t I = 0; I < II; ++I) {
    const int32_t* nu = NU + static_cast<std::ptrdiff_t>(I) * MXSPR;
    const int32_t* species = NUNK + static_cast<std::ptrdiff_t>(I) * MXSPR;
    const double multiplier = PAR[static_cast<std::ptrdiff_t>(I) * NPAR + MULTIPLIER_SLOT];
    double forward = RKF[I] * CTB[I] * integer_power(C[species[0] - 1], magnitude(nu[0]));
    double reverse = RKR[I] * CTB[I] * integer_power(C[species[SIDE_SLOTS] - 1], nu[SIDE_SLOTS]);
    if constexpr (pass == Pass::OnePass) {
      forward *= multiplier;
      reverse *= multiplier;
    }
    if (species[1] != 0) {
      forward *= integer_power(C[species[1] - 1], magnitude(nu[1]));
      if (species[2] != 0) forward *= integer_power(C[species[2] - 1], magnitude(nu[2]));
    }
    if (species[SIDE_SLOTS + 1] != 0) {
      reverse *= integer_power(C[species[SIDE_SLOTS + 1] - 1], nu[SIDE_SLOTS + 1]);
      if (species[SIDE_SLOTS + 2] != 0)
        reverse *= integer_power(C[species[SIDE_SLOTS + 2] - 1], nu[SIDE_SLOTS + 2]);
    }
    if constexpr (pass == Pass::Pair) {
      forward *= multiplier;
      reverse *= multiplier;
    }
    RKF[I] = forward;
    RKR[I] = reverse;
  }
}

}  // namespace

void CKRKT(double* RCKWRK, const int32_t* ICKWRK, int32_t II, int32_t MXSPR, double RU,
           double PATM, double T, const int32_t* NSPEC, const int32_t* NU, const int32_t* NUNK,
           int32_t NPAR, const double* PAR, int32_t NREV, const int32_t* IREV, const double* RPAR,
           int32_t NLAN, int32_t NLAR, const int32_t* ILAN, const double* PLT, int32_t NRLT,
           const int32_t* IRLT, const double* RPLT, double* SMH, double* RKFT, double* RKRT,
           double* EQK) {
  const double TINYV = CKPTRS.TINYV;
  const double EXPMAX = CKPTRS.EXPMAX;
  const double log_t = std::log(T);

  for (int32_t I = 0; I < II; ++I)
    RKFT[I] = arrhenius(PAR + static_cast<std::ptrdiff_t>(I) * NPAR, log_t, T);

  double t1 = 0.0, t2 = 0.0;
  if (NLAN > 0 || NRLT > 0) {
    t1 = std::exp(ONE_THIRD * log_t);
    t2 = std::exp(TWO_THIRDS * log_t);
  }
  for (int32_t n = 0; n < NLAN; ++n)
    RKFT[ILAN[n] - 1] *= landau_teller(PLT + static_cast<std::ptrdiff_t>(n) * NLAR, t1, t2);

  CKSMHR(T, ICKWRK, RCKWRK, SMH);

  // With fewer species than reactions, each species' exp(SMH) and its reciprocal (JRWKS2, JRWKS3)
  // are formed once, so that a reaction's equilibrium constant is a product of factors rather than
  // an exponential of its own. A species whose value lies beyond the cap gets no factor: every
  // reaction that names it takes the exponential.
  const bool by_factors = CKPTRS.KK < II;
  const int32_t KK = by_factors ? CKPTRS.KK : 0;
  double* factors = word(RCKWRK, CKPTRS.JRWKS2);
  double* reciprocals = word(RCKWRK, CKPTRS.JRWKS3);
  for (int32_t k = 0; k < KK; ++k) {
    const bool safe = std::fabs(SMH[k]) <= EXPMAX;
    factors[k] = safe ? std::exp(SMH[k]) : 1.0;
    reciprocals[k] = safe ? 1.0 / factors[k] : 1.0;
  }

  const double PFAC = PATM / (RU * T);
  if (by_factors)
    equilibrium_and_reverse<true>(II, MXSPR, NSPEC, NU, NUNK, SMH, factors, reciprocals, PFAC,
                                  EXPMAX, TINYV, RKFT, RKRT, EQK);
  else
    equilibrium_and_reverse<false>(II, MXSPR, NSPEC, NU, NUNK, SMH, factors, reciprocals, PFAC,
                                   EXPMAX, TINYV, RKFT, RKRT, EQK);

  // With explicit reverse data the equilibrium constant is the ratio of the two constants.
  for (int32_t n = 0; n < NREV; ++n) {
    const int32_t I = IREV[n] - 1;
    RKRT[I] = arrhenius(RPAR + static_cast<std::ptrdiff_t>(n) * NPAR, log_t, T);
    EQK[I] = constant_ratio(RKFT[I], RKRT[I], TINYV);
  }
  for (int32_t n = 0; n < NRLT; ++n) {
    const int32_t I = IRLT[n] - 1;
    RKRT[I] *= landau_teller(RPLT + static_cast<std::ptrdiff_t>(n) * NLAR, t1, t2);
    EQK[I] = constant_ratio(RKFT[I], RKRT[I], TINYV);
  }
}

void CKROPC(int32_t II, int32_t KK, int32_t MXSPR, int32_t MXTBE, double T, const double* C,
            const int32_t*, const int32_t* NU, const int32_t* NUNK, int32_t NPAR, const double* PAR,
            int32_t NFAL, const int32_t* IFAL, const int32_t* IFOP, const int32_t* KFAL,
            int32_t NFAR, const double* FPAR, int32_t NTHB, const int32_t* ITHB,
            const int32_t* NTBS, const double* AIK, const int32_t* NKTB, const double* RKFT,
            const double* RKRT, double* RKF, double* RKR, double* CTB) {
  for (int32_t I = 0; I < II; ++I) {
    CTB[I] = 1.0;
    RKF[I] = RKFT[I];
    RKR[I] = RKRT[I];
  }
  rates_of_progress<Pass::Pair>(II, KK, MXSPR, MXTBE, T, C, NU, NUNK, NPAR, PAR, NFAL, IFAL, IFOP,
                                KFAL, NFAR, FPAR, NTHB, ITHB, NTBS, AIK, NKTB, RKF, RKR, CTB);
}

void CKRKQC(double* RCKWRK, const int32_t* ICKWRK, int32_t II, int32_t KK, int32_t MXSPR,
            int32_t MXTBE, double RU, double PATM, double T, const double* C, const int32_t* NSPEC,
            const int32_t* NU, const int32_t* NUNK, int32_t NPAR, const double* PAR, int32_t NREV,
            const int32_t* IREV, const double* RPAR, int32_t NFAL, const int32_t* IFAL,
            const int32_t* IFOP, const int32_t* KFAL, int32_t NFAR, const double* FPAR,
            int32_t NLAN, int32_t NLAR, const int32_t* ILAN, const double* PLT, int32_t NRLT,
            const int32_t* IRLT, const double* RPLT, int32_t NTHB, const int32_t* ITHB,
            const int32_t* NTBS, const double* AIK, const int32_t* NKTB, double* SMH, double* RKF,
            double* RKR, double* EQK, double* CTB) {
  std::fill_n(CTB, std::max(II, 0), 1.0);
  CKRKT(RCKWRK, ICKWRK, II, MXSPR, RU, PATM, T, NSPEC, NU, NUNK, NPAR, PAR, NREV, IREV, RPAR, NLAN,
        NLAR, ILAN, PLT, NRLT, IRLT, RPLT, SMH, RKF, RKR, EQK);
  rates_of_progress<Pass::OnePass>(II, KK, MXSPR, MXTBE, T, C, NU, NUNK, NPAR, PAR, NFAL, IFAL,
                                   IFOP, KFAL, NFAR, FPAR, NTHB, ITHB, NTBS, AIK, NKTB, RKF, RKR,
                                   CTB);
}

}  // namespace braxo

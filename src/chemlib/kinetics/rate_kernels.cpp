// The reaction-rate kernels CKRKT, CKROPC and CKRKQC.
#include "chemlib/kinetics/rate_kernels.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "chemlib/kinetics/kinetics_state.hpp"
#include "chemlib/kinetics/parameter_forms.hpp"
#include "chemlib/kinetics/reaction_slots.hpp"
#include "chemlib/kinetics/component_thermodynamics.hpp"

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
using kinetics::ReactionSlots;
using kinetics::SIDE_SLOTS;

// x^n by repeated squaring and multiplication; a negative n through the reciprocal of x. The
// exponent is 64-bit so that no coefficient of a file can overflow it.
inline double integer_power(double x, int64_t n) {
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

// x^n of a slot: the power of nearly every slot (and of every padded one) is 1.
inline double slot_power(double x, int32_t n) { return n == 1 ? x : integer_power(x, n); }

// The slots of reaction I read from the slot tables as they are; any slot may be filled.
struct TableSlots {
  const int32_t* NU;
  const int32_t* NUNK;
  int32_t MXSPR, KK;
  int32_t reactant_width = SIDE_SLOTS, product_width = SIDE_SLOTS;
  ReactionSlots operator()(int32_t I) const {
    const std::ptrdiff_t first = static_cast<std::ptrdiff_t>(I) * MXSPR;
    return kinetics::decode_reaction(NU + first, NUNK + first, KK);
  }
};

// The slots of reaction I as the library decoded them at load.
struct DecodedSlots {
  explicit DecodedSlots(const kinetics::DecodedReactions& d)
      : reactions(d.reactions.data()),
        reactant_width(d.reactant_width),
        product_width(d.product_width) {}
  const ReactionSlots* reactions;
  int32_t reactant_width, product_width;
  const ReactionSlots& operator()(int32_t I) const { return reactions[I]; }
};

// The species that get factors exp(SMH) for the equilibrium constants: `list` (0-based, `count`
// of them), or species 0..count-1 where there is no list.
struct FactorSpecies {
  const int32_t* list;
  int32_t count;
  int32_t operator[](int32_t n) const { return list == nullptr ? n : list[n]; }
};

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

// The powers PFAC^change of the changes of moles that nearly every reaction has, formed once.
class PressurePowers {
 public:
  explicit PressurePowers(double PFAC) : PFAC_(PFAC), inverse_(1.0 / PFAC) {
    for (int64_t d = -MOST; d <= MOST; ++d) table_[d + MOST] = formed(d);
  }
  double operator()(int64_t change) const {
    return change >= -MOST && change <= MOST ? table_[change + MOST] : formed(change);
  }

 private:
  static constexpr int64_t MOST = 3;
  // A negative change through the reciprocal, as integer_power forms it.
  double formed(int64_t change) const {
    return change >= 0 ? integer_power(PFAC_, change) : integer_power(inverse_, -change);
  }
  double PFAC_, inverse_;
  double table_[2 * MOST + 1];
};

// The product of reaction r's species factors (the joined factors: exp(SMH) for a positive
// coefficient, exp(-SMH) for a negative one), in slot order; slots beyond the widths are empty.
template <class Slots>
inline double factor_product(const Slots& slots, const ReactionSlots& r, const double* factors) {
  double product = 1.0;
  for (int32_t n = 0; n < slots.reactant_width; ++n)
    product *= slot_power(factors[r.factor[n]], r.magnitude[n]);
  for (int32_t n = SIDE_SLOTS; n < SIDE_SLOTS + slots.product_width; ++n)
    product *= slot_power(factors[r.factor[n]], r.magnitude[n]);
  return product;
}

// exp(min(S, EXPMAX)) of reaction r summed in slot order, or, by factors, exp(S) as the product of
// its species' factors where the magnitudes of the terms of S add up to no more than the cap.
template <class Slots>
inline double thermodynamic_term(const Slots& slots, const ReactionSlots& r, const double* SMH,
                                 const double* factors, bool by_factors, double EXPMAX) {
  double S = 0.0, reach = 0.0;
  for (int32_t n = 0; n < kinetics::REACTION_SLOTS; ++n) {
    const int32_t c = r.nu[n];
    if (c == 0) continue;
    const double term = c * SMH[r.species[n]];
    S += term;
    reach += std::fabs(term);
  }
  if (by_factors && reach <= EXPMAX) return factor_product(slots, r, factors);
  return std::exp(std::min(S, EXPMAX));
}

// Steps 4 and 5 of the rate constants: EQK = exp(min(S, EXPMAX))*PFAC^change of every reaction and
// the reverse constant RKRT = RKFT/max(EQK, TINYV) of a reversible one. By factors, exp(S) is the
// product of the species factors while the magnitudes of the terms of S add up to no more than
// the cap: then no partial product leaves the normal range of a double and S cannot reach the
// cap, and the product is exp(S) to rounding. A reaction whose order times the largest |SMH| of
// the species stays within the cap meets that bound without its terms being summed.
template <class Slots>
void equilibrium_and_reverse(const Slots& slots, int32_t II, const int32_t* NSPEC,
                             const double* SMH, const double* factors, bool by_factors, double largest_smh, double PFAC, double EXPMAX,
                             double TINYV, const double* RKFT, double* RKRT, double* EQK) {
  const PressurePowers pressure(PFAC);
  for (int32_t I = 0; I < II; ++I) {
    const ReactionSlots& r = slots(I);
    const double thermodynamic = by_factors && r.order * largest_smh <= EXPMAX
                                     ? factor_product(slots, r, factors)
                                     : thermodynamic_term(slots, r, SMH, factors, by_factors,
                                                          EXPMAX);
    const double equilibrium = thermodynamic * pressure(r.change);
    EQK[I] = equilibrium;
    const double reverse = RKFT[I] / std::max(equilibrium, TINYV);
    RKRT[I] = NSPEC[I] > 0 ? reverse : 0.0;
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
    // d*(a*exp(-b/T) + exp(-T/c))^X * T^e, the two powers in one exponential.
    const double X = 1.0 / (1.0 + L * L);
    const double base = row[3] * std::exp(-row[4] / T) + std::exp(-T / row[5]);
    return row[6] * std::exp(X * std::log(base) + row[7] * log_t);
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
template <Pass pass, class Slots>
void rates_of_progress(const Slots& slots, int32_t II, int32_t KK, int32_t MXTBE, double T,
                       double log_t, const double* C, int32_t NPAR, const double* PAR,
                       int32_t NFAL, const int32_t* IFAL, const int32_t* IFOP, const int32_t* KFAL,
                       int32_t NFAR, const double* FPAR, int32_t NTHB, const int32_t* ITHB,
                       const int32_t* NTBS, const double* AIK, const int32_t* NKTB, double* RKF,
                       double* RKR, double* CTB) {
  const double TINYV = CKPTRS.TINYV;
  double CTOT = 0.0;
  for (int32_t k = 0; k < KK; ++k) CTOT += C[k];
  double* padded = kinetics::padded_scratch_for(KK).concentrations.data();
  std::copy_n(C, KK, padded);

  for (int32_t n = 0; n < NTHB; ++n) {
    const int32_t I = ITHB[n] - 1;
    double third_body = CTOT;
    for (int32_t j = 0; j < NTBS[n]; ++j) {
      const int32_t slot = n * MXTBE + j;
      third_body += (AIK[slot] - 1.0) * C[NKTB[slot] - 1];
    }
    CTB[I] = third_body;
  }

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

  // Reactants by the magnitudes of their coefficients, products by the coefficients as they are.
  for (int32_t I = 0; I < II; ++I) {
    const ReactionSlots& r = slots(I);
    const double multiplier = PAR[static_cast<std::ptrdiff_t>(I) * NPAR + MULTIPLIER_SLOT];
    double forward = RKF[I] * CTB[I] * slot_power(padded[r.species[0]], r.progress[0]);
    double reverse =
        RKR[I] * CTB[I] * slot_power(padded[r.species[SIDE_SLOTS]], r.progress[SIDE_SLOTS]);
    if constexpr (pass == Pass::OnePass) {
      forward *= multiplier;
      reverse *= multiplier;
    }
    for (int32_t n = 1; n < slots.reactant_width; ++n)
      forward *= slot_power(padded[r.species[n]], r.progress[n]);
    for (int32_t n = SIDE_SLOTS + 1; n < SIDE_SLOTS + slots.product_width; ++n)
      reverse *= slot_power(padded[r.species[n]], r.progress[n]);
    if constexpr (pass == Pass::Pair) {
      forward *= multiplier;
      reverse *= multiplier;
    }
    RKF[I] = forward;
    RKR[I] = reverse;
  }
}

// CKRKT with ln T given and the reactions' slots from `slots`; `factor_species` are the species
// whose factors the equilibrium constants may use.
template <class Slots>
void rate_constants(const Slots& slots, FactorSpecies factor_species, double* RCKWRK,
                    const int32_t* ICKWRK, int32_t II, double RU, double PATM, double T,
                    double log_t, const int32_t* NSPEC, int32_t NPAR, const double* PAR,
                    int32_t NREV, const int32_t* IREV, const double* RPAR, int32_t NLAN,
                    int32_t NLAR, const int32_t* ILAN, const double* PLT, int32_t NRLT,
                    const int32_t* IRLT, const double* RPLT, double* SMH, double* RKFT,
                    double* RKRT, double* EQK) {
  const double TINYV = CKPTRS.TINYV;
  const double EXPMAX = CKPTRS.EXPMAX;

  for (int32_t I = 0; I < II; ++I)
    RKFT[I] = arrhenius(PAR + static_cast<std::ptrdiff_t>(I) * NPAR, log_t, T);

  // T^(2/3) as the square of T^(1/3): the single-precision 2/3 is twice the single-precision 1/3.
  double t1 = 0.0, t2 = 0.0;
  if (NLAN > 0 || NRLT > 0) {
    t1 = std::exp(ONE_THIRD * log_t);
    t2 = t1 * t1;
  }
  for (int32_t n = 0; n < NLAN; ++n)
    RKFT[ILAN[n] - 1] *= landau_teller(PLT + static_cast<std::ptrdiff_t>(n) * NLAR, t1, t2);

  kinetics::entropy_less_enthalpy(T, log_t, ICKWRK, RCKWRK, SMH);

  // With fewer factor species than reactions, each one's exp(SMH) and its reciprocal (the joined
  // factors of the padded scratch) are formed once, so that a reaction's equilibrium constant is
  // a product of factors rather than an exponential of its own. A species whose value lies beyond
  // the cap gets no factor: every reaction that names it takes the exponential.
  const bool by_factors = factor_species.count < II;
  const int32_t KK = CKPTRS.KK;
  double* factors = kinetics::padded_scratch_for(KK).factors.data();
  double* reciprocals = factors + KK + 1;
  double largest_smh = 0.0;
  for (int32_t n = 0; by_factors && n < factor_species.count; ++n) {
    const int32_t k = factor_species[n];
    const double size = std::fabs(SMH[k]);
    const bool safe = size <= EXPMAX;
    factors[k] = safe ? std::exp(SMH[k]) : 1.0;
    reciprocals[k] = safe ? 1.0 / factors[k] : 1.0;
    largest_smh = safe ? std::max(largest_smh, size) : HUGE_VAL;
  }

  equilibrium_and_reverse(slots, II, NSPEC, SMH, factors, by_factors, largest_smh,
                          PATM / (RU * T), EXPMAX, TINYV, RKFT, RKRT, EQK);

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

}  // namespace

void CKRKT(double* RCKWRK, const int32_t* ICKWRK, int32_t II, int32_t MXSPR, double RU,
           double PATM, double T, const int32_t* NSPEC, const int32_t* NU, const int32_t* NUNK,
           int32_t NPAR, const double* PAR, int32_t NREV, const int32_t* IREV, const double* RPAR,
           int32_t NLAN, int32_t NLAR, const int32_t* ILAN, const double* PLT, int32_t NRLT,
           const int32_t* IRLT, const double* RPLT, double* SMH, double* RKFT, double* RKRT,
           double* EQK) {
  rate_constants(TableSlots{NU, NUNK, MXSPR, CKPTRS.KK}, FactorSpecies{nullptr, CKPTRS.KK}, RCKWRK, ICKWRK,
                 II, RU, PATM, T, std::log(T), NSPEC, NPAR, PAR, NREV, IREV, RPAR, NLAN, NLAR,
                 ILAN, PLT, NRLT, IRLT, RPLT, SMH, RKFT, RKRT, EQK);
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
  rates_of_progress<Pass::Pair>(TableSlots{NU, NUNK, MXSPR, KK}, II, KK, MXTBE, T,
                                NFAL > 0 ? std::log(T) : 0.0, C, NPAR, PAR, NFAL, IFAL, IFOP,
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
  // The constants pad with the loaded mechanism's KK (their factors are its species'), the rates
  // of progress with the caller's (their concentrations are the caller's).
  const double log_t = std::log(T);
  rate_constants(TableSlots{NU, NUNK, MXSPR, CKPTRS.KK}, FactorSpecies{nullptr, CKPTRS.KK}, RCKWRK, ICKWRK, II, RU, PATM, T, log_t,
                 NSPEC, NPAR, PAR, NREV, IREV, RPAR, NLAN, NLAR, ILAN, PLT, NRLT, IRLT, RPLT, SMH,
                 RKF, RKR, EQK);
  rates_of_progress<Pass::OnePass>(TableSlots{NU, NUNK, MXSPR, KK}, II, KK, MXTBE, T, log_t, C, NPAR, PAR, NFAL, IFAL, IFOP,
                                   KFAL, NFAR, FPAR, NTHB, ITHB, NTBS, AIK, NKTB, RKF, RKR, CTB);
}

void kinetics::rate_constants_decoded(const DecodedReactions& decoded, double* RCKWRK,
                                      const int32_t* ICKWRK, double RU, double PATM, double T,
                                      double log_t, const int32_t* NSPEC, int32_t NPAR,
                                      const double* PAR, int32_t NREV, const int32_t* IREV,
                                      const double* RPAR, int32_t NLAN, int32_t NLAR,
                                      const int32_t* ILAN, const double* PLT, int32_t NRLT,
                                      const int32_t* IRLT, const double* RPLT, double* SMH,
                                      double* RKFT, double* RKRT, double* EQK) {
  const FactorSpecies species{decoded.participants.data(),
                              static_cast<int32_t>(decoded.participants.size())};
  rate_constants(DecodedSlots(decoded), species, RCKWRK, ICKWRK, decoded.II, RU,
                 PATM, T, log_t, NSPEC, NPAR, PAR, NREV, IREV, RPAR, NLAN, NLAR, ILAN, PLT, NRLT,
                 IRLT, RPLT, SMH, RKFT, RKRT, EQK);
}

void kinetics::rates_of_progress_decoded(const DecodedReactions& decoded, int32_t MXTBE, double T,
                                         double log_t, const double* C, int32_t NPAR,
                                         const double* PAR, int32_t NFAL, const int32_t* IFAL,
                                         const int32_t* IFOP, const int32_t* KFAL, int32_t NFAR,
                                         const double* FPAR, int32_t NTHB, const int32_t* ITHB,
                                         const int32_t* NTBS, const double* AIK,
                                         const int32_t* NKTB, const double* RKFT,
                                         const double* RKRT, double* RKF, double* RKR,
                                         double* CTB) {
  for (int32_t I = 0; I < decoded.II; ++I) {
    CTB[I] = 1.0;
    RKF[I] = RKFT[I];
    RKR[I] = RKRT[I];
  }
  rates_of_progress<Pass::Pair>(DecodedSlots(decoded), decoded.II, decoded.KK,
                                MXTBE, T, log_t, C, NPAR, PAR, NFAL, IFAL, IFOP, KFAL, NFAR, FPAR,
                                NTHB, ITHB, NTBS, AIK, NKTB, RKF, RKR, CTB);
}

}  // namespace braxo

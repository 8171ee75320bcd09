// Stoichiometric matrices, Arrhenius parameters, rate and equilibrium constants.
#include "chemlib/kinetics/reaction_constants.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "chemlib/kinetics/kinetics_state.hpp"
#include "chemlib/kinetics/rate_bindings.hpp"

namespace braxo {

using kinetics::word;

namespace {

constexpr int32_t PRE_EXPONENTIAL_SLOT = 1;

// Rows 1..KK of every column cleared.
void clear_matrix(int32_t NDIM, int32_t* NU) {
  for (int32_t I = 0; I < CKPTRS.II; ++I)
    std::fill_n(NU + static_cast<std::ptrdiff_t>(I) * NDIM, CKPTRS.KK, 0);
}

// Adds slot n (0-based) of every reaction to the matrix.
void add_slot(int32_t n, int32_t NDIM, const int32_t* ICKWRK, int32_t* NU) {
  const KineticsPointers& p = CKPTRS;
  for (int32_t I = 0; I < p.II; ++I) {
    const int32_t slot = I * p.MXSPR + n;
    const int32_t k = *word(ICKWRK, p.JIKSP + slot);
    if (k == 0) continue;
    // In 64 bits: coefficients of a file cannot overflow the sum.
    int32_t& entry = NU[static_cast<std::ptrdiff_t>(I) * NDIM + k - 1];
    entry = static_cast<int32_t>(static_cast<int64_t>(entry) + *word(ICKWRK, p.JINU + slot));
  }
}

// Slot `slot` of the Arrhenius row of reaction |IR|, or nothing for a number outside 1..II.
double* arrhenius_word(int32_t IR, double* RCKWRK, int32_t slot) {
  const int64_t I = std::llabs(static_cast<int64_t>(IR));
  if (I < 1 || I > CKPTRS.II) return nullptr;
  return word(RCKWRK, CKPTRS.JRARR + static_cast<int32_t>(I - 1) * (CKPTRS.NARRP + 1) + slot - 1);
}

// IR > 0 reads the word into `value`, IR <= 0 writes `value` into it.
void get_or_put(int32_t IR, double* RCKWRK, int32_t slot, double& value) {
  double* target = arrhenius_word(IR, RCKWRK, slot);
  if (target == nullptr) return;
  if (IR > 0) {
    value = *target;
  } else {
    *target = value;
  }
}

void equilibrium_constants(double T, const int32_t* ICKWRK, double* RCKWRK, double* EQKC) {
  kinetics::rate_constants_at(T, std::log(T), ICKWRK, RCKWRK);
  std::copy_n(word(RCKWRK, CKPTRS.JRWKR3), CKPTRS.II, EQKC);
}

}  // namespace

void CKSTCM(int32_t NDIM, const int32_t* ICKWRK, const double*, int32_t* NU) {
  clear_matrix(NDIM, NU);
  for (int32_t n = 0; n < CKPTRS.MXSPR; ++n) add_slot(n, NDIM, ICKWRK, NU);
}

void CKSTCR(int32_t NDIM, const int32_t* ICKWRK, const double*, int32_t* NU) {
  // Only the reactant half of the slots; integer sums do not depend on the order of visits.
  clear_matrix(NDIM, NU);
  for (int32_t n = 0; n < CKPTRS.MXSPR / 2; ++n) add_slot(n, NDIM, ICKWRK, NU);
}

void CKAFAC(int32_t IR, double* RCKWRK, double& A) {
  get_or_put(IR, RCKWRK, PRE_EXPONENTIAL_SLOT, A);
}

void CKPFAC(int32_t IR, double* RCKWRK, double& PF) {
  get_or_put(IR, RCKWRK, CKPTRS.NARRP + 1, PF);
}

void CKARRL(const int32_t*, const double* RCKWRK, double* A, double* B, double* E) {
  const KineticsPointers& p = CKPTRS;
  for (int32_t I = 0; I < p.II; ++I) {
    const double* row = word(RCKWRK, p.JRARR + I * (p.NARRP + 1));
    A[I] = row[0];
    B[I] = row[1];
    E[I] = row[2];
  }
}

void CKRCON(double, double T, const int32_t* ICKWRK, double* RCKWRK, double* FWDK, double* REVK) {
  kinetics::rate_constants_at(T, std::log(T), ICKWRK, RCKWRK);
  std::copy_n(word(RCKWRK, CKPTRS.JRWKR1), CKPTRS.II, FWDK);
  std::copy_n(word(RCKWRK, CKPTRS.JRWKR2), CKPTRS.II, REVK);
}

void CKKEQC(double T, const double*, const int32_t* ICKWRK, double* RCKWRK, double* EQKC) {
  equilibrium_constants(T, ICKWRK, RCKWRK, EQKC);
}

void CKKEPX(double, double T, const double*, const int32_t* ICKWRK, double* RCKWRK, double* EQKC) {
  equilibrium_constants(T, ICKWRK, RCKWRK, EQKC);
}

}  // namespace braxo

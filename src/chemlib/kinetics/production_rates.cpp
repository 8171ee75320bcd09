// Production-rate and rate-of-progress entry points: five composition forms per quantity on one
// skeleton (CKRKT, concentrations into JRWKS1, CKROPC, the family's combination).
#include "chemlib/kinetics/production_rates.hpp"

#include <algorithm>
#include <cmath>

#include "chemlib/kinetics/compositions.hpp"
#include "chemlib/kinetics/kinetics_state.hpp"
#include "chemlib/kinetics/rate_bindings.hpp"
#include "chemlib/kinetics/reaction_slots.hpp"

namespace braxo {

using kinetics::word;

namespace {

// How a member gives its state and composition.
enum class Form { C, PX, RX, PY, RY };

// The state of one call: pressure or density (not read in the C form), T and the composition.
struct State {
  // Pressure in the PX and PY forms, density in RX and RY. The entry points fill State by
  // position, and this field and T are both doubles, so swapping them would compile without
  // complaint.
  double pressure_or_density;
  double T;
  // Borrowed from the caller. It must not point into JRWKS1 or JRWKR1..JRWKR3, since rates_at
  // overwrites those sections before it reads the composition.
  const double* composition;
};

// The molar concentrations of the state into C.
void concentrations(Form form, const State& s, const int32_t* ICKWRK, const double* RCKWRK,
                    double* C) {
  // The C form copies, because the kernels read the concentrations from a section of the work
  // array and the caller's array has to stay as it was.
  switch (form) {
    case Form::C:
      std::copy_n(s.composition, CKPTRS.KK, C);
      break;
    case Form::PX:
      CKX2CP(s.pressure_or_density, s.T, s.composition, ICKWRK, RCKWRK, C);
      break;
    case Form::RX:
      CKX2CR(s.pressure_or_density, s.T, s.composition, ICKWRK, RCKWRK, C);
      break;
    case Form::PY:
      CKY2CP(s.pressure_or_density, s.T, s.composition, ICKWRK, RCKWRK, C);
      break;
    case Form::RY:
      CKY2CR(s.pressure_or_density, s.T, s.composition, ICKWRK, RCKWRK, C);
      break;
  }
}

// The common skeleton: rates of progress of the state in JRWKR3 (QFWD) and JRWKR4 (QREV).
void rates_at(Form form, const State& s, const int32_t* ICKWRK, double* RCKWRK) {
  // T must be positive; the logarithm is formed once and shared by both kernel calls.
  const double log_t = std::log(s.T);
  // This has to come before the concentrations: it uses JRWKS1 for its own thermodynamic values,
  // and run later it would wipe them out.
  kinetics::rate_constants_at(s.T, log_t, ICKWRK, RCKWRK);
  concentrations(form, s, ICKWRK, RCKWRK, word(RCKWRK, CKPTRS.JRWKS1));
  kinetics::rates_of_progress_at(s.T, log_t, ICKWRK, RCKWRK);
}

// Valid only after rates_of_progress_at. Between the two kernel calls the same section JRWKR3
// holds equilibrium constants.
const double* forward_rates(const double* RCKWRK) { return word(RCKWRK, CKPTRS.JRWKR3); }
const double* reverse_rates(const double* RCKWRK) { return word(RCKWRK, CKPTRS.JRWKR4); }

// WDOT from the rates of progress: each species' sum of its slot terms in the order of the
// slot-by-slot reading; each reaction's net rate is formed once, into JRWKR6, rather than once
// for each of its slots.
void production_from_rates(const int32_t* ICKWRK, double* RCKWRK, double* WDOT) {
  const KineticsPointers& p = CKPTRS;
  const double* QFWD = forward_rates(RCKWRK);
  const double* QREV = reverse_rates(RCKWRK);
  double* net = word(RCKWRK, p.JRWKR6);
  // WDOT must not overlap JRWKR6, because the sums below go on reading net while WDOT is being
  // filled.
  for (int32_t I = 0; I < p.II; ++I) net[I] = QFWD[I] - QREV[I];
  const kinetics::DecodedReactions& d = kinetics::reactions_of(ICKWRK);
  const kinetics::SlotTerm* terms = d.terms.data();
  for (int32_t k = 0; k < p.KK; ++k) {
    double sum = 0.0;
    // The terms of species k lie from term_start[k] up to, not including, term_start[k + 1]; an
    // empty range gives 0.0. For example, coefficients -1 and 2 on reactions with net rates 2.0
    // and 0.5 sum to -2.0 + 1.0 = -1.0.
    for (int32_t j = d.term_start[k]; j < d.term_start[k + 1]; ++j)
      sum += terms[j].coefficient * net[terms[j].reaction];
    WDOT[k] = sum;
  }
}

void production(Form form, const State& s, const int32_t* ICKWRK, double* RCKWRK, double* WDOT) {
  rates_at(form, s, ICKWRK, RCKWRK);
  production_from_rates(ICKWRK, RCKWRK, WDOT);
}

void net_rates(Form form, const State& s, const int32_t* ICKWRK, double* RCKWRK, double* Q) {
  rates_at(form, s, ICKWRK, RCKWRK);
  const double* QFWD = forward_rates(RCKWRK);
  const double* QREV = reverse_rates(RCKWRK);
  // The difference goes straight to the caller's array, so JRWKR6 is left untouched here.
  for (int32_t I = 0; I < CKPTRS.II; ++I) Q[I] = QFWD[I] - QREV[I];
}

// Forward and reverse contributions are kept apart instead of netted. A species with -1 as
// reactant and 2 as product gets CRE = QREV + 2*QFWD and DES = QFWD + 2*QREV, whose difference is
// QFWD - QREV, its production rate.
void creation_destruction(Form form, const State& s, const int32_t* ICKWRK, double* RCKWRK,
                          double* CRE, double* DES) {
  // This must finish before the outputs are cleared: DES may be JRWKS1, which holds the
  // concentrations until the rates of progress are formed.
  rates_at(form, s, ICKWRK, RCKWRK);
  const KineticsPointers& p = CKPTRS;
  const double* QFWD = forward_rates(RCKWRK);
  const double* QREV = reverse_rates(RCKWRK);
  const int32_t* NU = word(ICKWRK, p.JINU);
  const int32_t* species = word(ICKWRK, p.JIKSP);
  // Reactants fill the first half of a reaction's slots and products the second. With MXSPR = 6,
  // reaction I = 2 has reactants at 12 to 14 and products at 15 to 17.
  const int32_t side = p.MXSPR / 2;
  std::fill_n(CRE, p.KK, 0.0);
  std::fill_n(DES, p.KK, 0.0);
  for (int32_t I = 0; I < p.II; ++I) {
    for (int32_t n = 0; n < side; ++n) {
      const int32_t reactant = I * p.MXSPR + n;
      // Species numbers are 1-based and 0 marks an empty slot, hence the test and the k - 1 below.
      if (const int32_t k = species[reactant]; k != 0) {
        // Reactant coefficients are stored negative, so the magnitude keeps both rates from being
        // reduced: -2 adds 2*QFWD to DES.
        const double nu = std::fabs(static_cast<double>(NU[reactant]));
        CRE[k - 1] += nu * QREV[I];
        DES[k - 1] += nu * QFWD[I];
      }
      const int32_t product = reactant + side;
      if (const int32_t k = species[product]; k != 0) {
        CRE[k - 1] += NU[product] * QFWD[I];
        DES[k - 1] += NU[product] * QREV[I];
      }
    }
  }
}

void creation_and_times(Form form, const State& s, const int32_t* ICKWRK, double* RCKWRK,
                        double* CRE, double* TAU) {
  // Destruction rates are only an intermediate here, so they borrow JRWKS1. CRE must therefore not
  // be that section.
  double* DES = word(RCKWRK, CKPTRS.JRWKS1);
  creation_destruction(form, s, ICKWRK, RCKWRK, CRE, DES);
  const double* C = s.composition;
  // DES has replaced the concentrations in JRWKS1, so every form but C rebuilds them in another
  // section. The caller's own C is still intact.
  if (form != Form::C) {
    double* again = word(RCKWRK, CKPTRS.JRWKS2);
    concentrations(form, s, ICKWRK, RCKWRK, again);
    C = again;
  }
  // TINYV keeps the divisor from being zero when nothing destroys the species; an absent species
  // gets a time of 0. For example, C = 2e-6 and DES = 4e-3 give about 5e-4 s.
  for (int32_t k = 0; k < CKPTRS.KK; ++k) TAU[k] = C[k] / (DES[k] + CKPTRS.TINYV);
}

}  // namespace

void CKWDC(double T, const double* C, const int32_t* ICKWRK, double* RCKWRK, double* WDOT) {
  // The 0.0 fills the pressure-or-density field, which the C form does not read.
  production(Form::C, {0.0, T, C}, ICKWRK, RCKWRK, WDOT);
}
void CKWDPX(double P, double T, const double* X, const int32_t* ICKWRK, double* RCKWRK,
            double* WDOT) {
  production(Form::PX, {P, T, X}, ICKWRK, RCKWRK, WDOT);
}
void CKWDRX(double RHO, double T, const double* X, const int32_t* ICKWRK, double* RCKWRK,
            double* WDOT) {
  production(Form::RX, {RHO, T, X}, ICKWRK, RCKWRK, WDOT);
}
void CKWDOT(double P, double T, const double* Y, const int32_t* ICKWRK, double* RCKWRK,
            double* WDOT) {
  production(Form::PY, {P, T, Y}, ICKWRK, RCKWRK, WDOT);
}
void CKWDRY(double RHO, double T, const double* Y, const int32_t* ICKWRK, double* RCKWRK,
            double* WDOT) {
  production(Form::RY, {RHO, T, Y}, ICKWRK, RCKWRK, WDOT);
}

void CKQNC(double T, const double* C, const int32_t* ICKWRK, double* RCKWRK, double* Q) {
  net_rates(Form::C, {0.0, T, C}, ICKWRK, RCKWRK, Q);
}
void CKQNPX(double P, double T, const double* X, const int32_t* ICKWRK, double* RCKWRK, double* Q) {
  net_rates(Form::PX, {P, T, X}, ICKWRK, RCKWRK, Q);
}
void CKQNRX(double RHO, double T, const double* X, const int32_t* ICKWRK, double* RCKWRK,
            double* Q) {
  net_rates(Form::RX, {RHO, T, X}, ICKWRK, RCKWRK, Q);
}
void CKQNET(double P, double T, const double* Y, const int32_t* ICKWRK, double* RCKWRK, double* Q) {
  net_rates(Form::PY, {P, T, Y}, ICKWRK, RCKWRK, Q);
}
void CKQNRY(double RHO, double T, const double* Y, const int32_t* ICKWRK, double* RCKWRK,
            double* Q) {
  net_rates(Form::RY, {RHO, T, Y}, ICKWRK, RCKWRK, Q);
}

void CKQFBX(double P, double T, const double* X, const int32_t* ICKWRK, double* RCKWRK, double* QF,
            double* QR) {
  rates_at(Form::PX, {P, T, X}, ICKWRK, RCKWRK);
  // Copied out because the next rate call reuses both sections.
  std::copy_n(forward_rates(RCKWRK), CKPTRS.II, QF);
  std::copy_n(reverse_rates(RCKWRK), CKPTRS.II, QR);
}

void CKGLC(double T, const double* C, const int32_t* ICKWRK, double* RCKWRK, double* CRE,
           double* DES) {
  creation_destruction(Form::C, {0.0, T, C}, ICKWRK, RCKWRK, CRE, DES);
}
void CKGLPX(double P, double T, const double* X, const int32_t* ICKWRK, double* RCKWRK, double* CRE,
            double* DES) {
  creation_destruction(Form::PX, {P, T, X}, ICKWRK, RCKWRK, CRE, DES);
}
void CKGLRX(double RHO, double T, const double* X, const int32_t* ICKWRK, double* RCKWRK,
            double* CRE, double* DES) {
  creation_destruction(Form::RX, {RHO, T, X}, ICKWRK, RCKWRK, CRE, DES);
}
void CKGLPY(double P, double T, const double* Y, const int32_t* ICKWRK, double* RCKWRK, double* CRE,
            double* DES) {
  creation_destruction(Form::PY, {P, T, Y}, ICKWRK, RCKWRK, CRE, DES);
}
void CKGLRY(double RHO, double T, const double* Y, const int32_t* ICKWRK, double* RCKWRK,
            double* CRE, double* DES) {
  creation_destruction(Form::RY, {RHO, T, Y}, ICKWRK, RCKWRK, CRE, DES);
}

void CKCRTC(double T, const double* C, const int32_t* ICKWRK, double* RCKWRK, double* CRE,
            double* TAU) {
  // The times divide the caller's C directly, so TAU should be a separate array if C is still
  // needed.
  creation_and_times(Form::C, {0.0, T, C}, ICKWRK, RCKWRK, CRE, TAU);
}
void CKCRPX(double P, double T, const double* X, const int32_t* ICKWRK, double* RCKWRK, double* CRE,
            double* TAU) {
  creation_and_times(Form::PX, {P, T, X}, ICKWRK, RCKWRK, CRE, TAU);
}
void CKCRRX(double RHO, double T, const double* X, const int32_t* ICKWRK, double* RCKWRK,
            double* CRE, double* TAU) {
  creation_and_times(Form::RX, {RHO, T, X}, ICKWRK, RCKWRK, CRE, TAU);
}
void CKCRPY(double P, double T, const double* Y, const int32_t* ICKWRK, double* RCKWRK, double* CRE,
            double* TAU) {
  creation_and_times(Form::PY, {P, T, Y}, ICKWRK, RCKWRK, CRE, TAU);
}
void CKCRTM(double RHO, double T, const double* Y, const int32_t* ICKWRK, double* RCKWRK,
            double* CRE, double* TAU) {
  creation_and_times(Form::RY, {RHO, T, Y}, ICKWRK, RCKWRK, CRE, TAU);
}

void CKWDKS(double P, double T, const double* Y, const double* FWDK, const double* REVK,
            const int32_t* ICKWRK, double* RCKWRK, double* WDOT) {
  const KineticsPointers& p = CKPTRS;
  // JRWKS1 can be filled at once, as no rate constants are computed here that would overwrite it.
  // FWDK and REVK must not lie in that section.
  CKY2CP(P, T, Y, ICKWRK, RCKWRK, word(RCKWRK, p.JRWKS1));
  double* forward = word(RCKWRK, p.JRWKR1);
  double* reverse = word(RCKWRK, p.JRWKR2);
  // The caller may hand in the sections themselves (as CKRCON leaves them): copy word by word.
  for (int32_t I = 0; I < p.II; ++I) {
    // Each input may be its own destination section, but not the other's: with the two swapped,
    // the write to forward would destroy the value REVK is about to supply.
    forward[I] = FWDK[I];
    reverse[I] = REVK[I];
  }
  // This step applies the third-body, fall-off and multiplier factors, so the constants handed in
  // must not already contain them.
  kinetics::rates_of_progress_at(T, std::log(T), ICKWRK, RCKWRK);
  production_from_rates(ICKWRK, RCKWRK, WDOT);
}

}  // namespace braxo

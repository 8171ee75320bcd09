// The reaction-rate kernels of the kinetics library.
//
// CKRKT evaluates what depends on temperature alone: forward rate constants (Arrhenius with the
// optional Landau-Teller factor), equilibrium constants in concentration units, reverse rate
// constants (from the equilibrium constant, or from explicit reverse parameters with the optional
// reverse Landau-Teller factor). CKROPC then applies what depends on composition and pressure:
// third-body concentrations, pressure fall-off (Lindemann, SRI, Troe), the rates of progress as
// products of integer concentration powers, and each reaction's rate multiplier. CKRKQC does both
// in one pass with all tables as arguments.
//
// Every table arrives as an argument (the address of its first element): the callers bind them to
// the sections of ICKWRK and RCKWRK that CKPTRS names (shown at each argument). Apart from the
// arguments the kernels read only TINYV, EXPMAX and KK of CKPTRS. Reactions have MXSPR = 6 slots,
// 1-3 reactants (negative coefficients, used by magnitude) and 4-6 products; slots 1 and 4 are
// always filled; every filled slot counts, wherever it lies on its side. Arrhenius rows have
// NARRP+1 = 4 words: A, b, E/R (K) and the rate multiplier. Units: T in K, concentrations in
// mol/cm3, rates of progress in mol/(cm3 s). Nothing is validated or reported. The species factors
// and a copy of the concentrations go to the library's padded scratch (reaction_slots.hpp), which
// grows only when a mechanism of more species than before is served; nothing else is allocated.
//
// Guards: the exponent of an equilibrium constant is capped at EXPMAX; every divisor of a rate
// constant is floored at TINYV (the equilibrium constant of a reverse rate constant, a reverse
// constant of zero in an equilibrium constant, a high-pressure constant of zero in a reduced
// pressure), and the quotients of the last two are capped at 1/TINYV, so that no zero parameter
// turns a result into Inf or NaN; the reduced pressure and the Troe centre value are floored at
// TINYV before their decimal logarithms.
#pragma once

#include <cstdint>

#include "chemlib/kinetics/reaction_slots.hpp"

namespace braxo {

// Temperature-dependent constants at T, with ln T, PATM/(RU T) and T^(1/3), T^(2/3) (in single
// precision's 1/3 and 2/3) formed once. SMH (KK words, JRWKS1) receives S/R - H/(RT) of every
// species through CKSMHR. With fewer species than reactions each species' exp(SMH) and exp(-SMH)
// are formed once, and an equilibrium constant is the product of its species' factors (exp(S) to
// rounding) unless the cap or the range of a double demands the exponential of its own. RKFT, RKRT, EQK (II words each; JRWKR1, JRWKR2, JRWKR3)
// receive the forward and reverse rate constants and the equilibrium constants. An irreversible
// reaction (participant count not above zero) without explicit reverse parameters gets RKRT = 0;
// a reaction with explicit reverse parameters gets EQK = RKFT/RKRT.
void CKRKT(double* RCKWRK, const int32_t* ICKWRK, int32_t II, int32_t MXSPR, double RU,
           double PATM, double T,
           const int32_t* NSPEC,  // participant counts (JINSPR), read for their sign
           const int32_t* NU,     // slot coefficients (JINU)
           const int32_t* NUNK,   // slot species (JIKSP), 0 for an empty slot
           int32_t NPAR,          // Arrhenius row length NARRP+1
           const double* PAR,     // Arrhenius rows (JRARR)
           int32_t NREV, const int32_t* IREV,
           const double* RPAR,  // explicit reverse (JIREVR, JRREV)
           int32_t NLAN, int32_t NLAR, const int32_t* ILAN,
           const double* PLT,  // Landau-Teller: count, row length NLTPAR, reactions, rows (B, C)
           int32_t NRLT, const int32_t* IRLT, const double* RPLT,  // reverse Landau-Teller
           double* SMH, double* RKFT, double* RKRT, double* EQK);

// Rates of progress at T and the concentrations C (KK words, JRWKS1). RKF and RKR (QFWD, QREV:
// JRWKR3, JRWKR4) start as copies of RKFT and RKRT; CTB (JRWKR5) receives the third-body
// concentration of every reaction, 1.0 for one without (and for a fall-off reaction whose bath is
// the mixture: the mixture then enters through the reduced pressure only).
void CKROPC(int32_t II, int32_t KK, int32_t MXSPR, int32_t MXTBE, double T, const double* C,
            const int32_t* NSPEC,  // participant counts (JINSPR), accepted and not read
            const int32_t* NU, const int32_t* NUNK, int32_t NPAR, const double* PAR,
            int32_t NFAL,         // fall-off reactions
            const int32_t* IFAL,  // their reaction numbers (JIFOR)
            const int32_t* IFOP,  // form codes (JIFOTY): 1 Lindemann, 2 SRI, 3 and 4 Troe
            const int32_t* KFAL,  // bath species (JIFOSP), 0 for the whole mixture
            int32_t NFAR, const double* FPAR,  // fall-off row length NFOPAR and rows (JRFO)
            int32_t NTHB,                      // third-body reactions
            const int32_t* ITHB,               // their reaction numbers (JITBR)
            const int32_t* NTBS,               // enhanced-species counts (JITBN)
            const double* AIK,                 // efficiencies (JRTBE), MXTBE per reaction
            const int32_t* NKTB,               // enhanced species (JITBK), MXTBE per reaction
            const double* RKFT, const double* RKRT, double* RKF, double* RKR, double* CTB);

// CKRKT and CKROPC in one pass: RKF and RKR hold the rate constants until the rates of progress
// are formed. Its own variant: only form code 1 is Lindemann (any other code takes the Troe
// branch unless it is 2), the fall-off factor is Pr*F/(1+Pr), and the rate multiplier comes right
// after the first concentration factor.
void CKRKQC(double* RCKWRK, const int32_t* ICKWRK, int32_t II, int32_t KK, int32_t MXSPR,
            int32_t MXTBE, double RU, double PATM, double T, const double* C, const int32_t* NSPEC,
            const int32_t* NU, const int32_t* NUNK, int32_t NPAR, const double* PAR, int32_t NREV,
            const int32_t* IREV, const double* RPAR, int32_t NFAL, const int32_t* IFAL,
            const int32_t* IFOP, const int32_t* KFAL, int32_t NFAR, const double* FPAR,
            int32_t NLAN, int32_t NLAR, const int32_t* ILAN, const double* PLT, int32_t NRLT,
            const int32_t* IRLT, const double* RPLT, int32_t NTHB, const int32_t* ITHB,
            const int32_t* NTBS, const double* AIK, const int32_t* NKTB, double* SMH, double* RKF,
            double* RKR, double* EQK, double* CTB);

namespace kinetics {

// CKRKT and CKROPC of the loaded mechanism with its slots from the decoded table (NU and NUNK
// not read; II and KK the table's) and ln T given (read by CKROPC only where there are fall-off
// reactions). The equilibrium constants take factors of the species that some reaction names.
void rate_constants_decoded(const DecodedReactions& decoded, double* RCKWRK, const int32_t* ICKWRK,
                            double RU, double PATM, double T, double log_t, const int32_t* NSPEC,
                            int32_t NPAR, const double* PAR, int32_t NREV, const int32_t* IREV,
                            const double* RPAR, int32_t NLAN, int32_t NLAR, const int32_t* ILAN,
                            const double* PLT, int32_t NRLT, const int32_t* IRLT,
                            const double* RPLT, double* SMH, double* RKFT, double* RKRT,
                            double* EQK);
void rates_of_progress_decoded(const DecodedReactions& decoded, int32_t MXTBE, double T,
                               double log_t, const double* C, int32_t NPAR, const double* PAR,
                               int32_t NFAL, const int32_t* IFAL, const int32_t* IFOP,
                               const int32_t* KFAL, int32_t NFAR, const double* FPAR, int32_t NTHB,
                               const int32_t* ITHB, const int32_t* NTBS, const double* AIK,
                               const int32_t* NKTB, const double* RKFT, const double* RKRT,
                               double* RKF, double* RKR, double* CTB);

}  // namespace kinetics
}  // namespace braxo

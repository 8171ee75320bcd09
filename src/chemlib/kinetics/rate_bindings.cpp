// The rate kernels bound to the sections of the work arrays that CKPTRS names.
#include "chemlib/kinetics/rate_bindings.hpp"

#include "chemlib/kinetics/kinetics_state.hpp"
#include "chemlib/kinetics/rate_kernels.hpp"
#include "chemlib/kinetics/reaction_slots.hpp"

namespace braxo::kinetics {

// Fills the constants that rates_of_progress_at reads, so it goes first at each new T. The row
// length NARRP + 1 leaves room for the rate multiplier after the Arrhenius parameters, and the
// explicit reverse rows use the same length.
void rate_constants_at(double T, double log_t, const int32_t* ICKWRK, double* RCKWRK) {
  const KineticsPointers& p = CKPTRS;
  rate_constants_decoded(reactions_of(ICKWRK), RCKWRK, ICKWRK, *word(RCKWRK, p.JRRU),
                         *word(RCKWRK, p.JRPATM), T, log_t, word(ICKWRK, p.JINSPR), p.NARRP + 1,
                         word(RCKWRK, p.JRARR), p.NREVR, word(ICKWRK, p.JIREVR),
                         word(RCKWRK, p.JRREV), p.NLTR, p.NLTPAR, word(ICKWRK, p.JILTR),
                         word(RCKWRK, p.JRLT), p.NRLTR, word(ICKWRK, p.JIRLTR),
                         word(RCKWRK, p.JRRLT), word(RCKWRK, p.JRWKS1), word(RCKWRK, p.JRWKR1),
                         word(RCKWRK, p.JRWKR2), word(RCKWRK, p.JRWKR3));
}

// JRWKR1 and JRWKR2 are only read, so new concentrations at the same T need no new rate constants.
// The results replace the equilibrium constants in JRWKR3, so a caller that wants those must take
// them first. T and log_t must match the ones used for the constants, since the fall-off terms are
// evaluated from them.
void rates_of_progress_at(double T, double log_t, const int32_t* ICKWRK, double* RCKWRK) {
  const KineticsPointers& p = CKPTRS;
  rates_of_progress_decoded(reactions_of(ICKWRK), p.MXTBE, T, log_t, word(RCKWRK, p.JRWKS1),
                            p.NARRP + 1, word(RCKWRK, p.JRARR), p.NFOFF, word(ICKWRK, p.JIFOR),
                            word(ICKWRK, p.JIFOTY), word(ICKWRK, p.JIFOSP), p.NFOPAR,
                            word(RCKWRK, p.JRFO), p.NTBR, word(ICKWRK, p.JITBR),
                            word(ICKWRK, p.JITBN), word(RCKWRK, p.JRTBE), word(ICKWRK, p.JITBK),
                            word(RCKWRK, p.JRWKR1), word(RCKWRK, p.JRWKR2),
                            word(RCKWRK, p.JRWKR3), word(RCKWRK, p.JRWKR4),
                            word(RCKWRK, p.JRWKR5));
}

}  // namespace braxo::kinetics

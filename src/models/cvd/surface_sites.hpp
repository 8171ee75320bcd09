// Surface-site chemistry of one wall cell: the steady coverage of the adsorbed species and the
// net rates of the surface reactions that follow from it.
//
// SFRAEQ integrates the site-fraction equations d(theta)/dt = sum_j nu(NGAS+k, j) q(j)/SDEN in
// pseudo-time from 0 to TEND with the stiff integrator (BDF, Jacobian by differences, MF 22),
// repairs and normalises the fractions and forms the gas production rates RG and the deposition
// rate DEP from the net reaction rates q of the last right-hand-side evaluation, in the units of
// SDEN per second. SFRRHS is that right-hand side in the integrator's form, SFRJAC the Jacobian
// routine it is handed (never called: the Jacobian is formed by differences).
//
// Species are numbered as for the rate constants (surface_rate_constants.hpp); every table is
// 1-based as the module's, with the shapes of module_data.hpp (30 species entries, 31 with the
// bulk species, 30 reactions, 7 coefficients per fit, 90 auxiliary values per reaction).
#pragma once

#include <cstdint>

#include "models/cvd/module_data.hpp"

namespace braxo::cvd {

// Results of SFRAEQ other than success (0): the integrator's ISTATE after a failure (-2..-6),
// a mechanism whose counts or indices do not fit the tables, and fractions or rates that are not
// finite. After any of them SFRA, RG and DEP are left as they were.
inline constexpr int32_t SFRAEQ_BAD_MECHANISM = -7;
inline constexpr int32_t SFRAEQ_NOT_FINITE = -8;

// T (K), P (Pa); Y(1..NGAS) gas mass fractions, W(1..NGAS) their molar masses; SFRA(1..NADS)
// the cell's site fractions, in and out; RG(1..NGAS) and DEP out. NSITE(1..NADS) sites per
// adsorbed species (>= 1). The thermodynamic tables cover species 1..NGAS+NADS and the bulk
// species KDEP. KSPOS = NGAS + KS, the list position of the open-site species. LUPRT the printed
// output. RTOL, ATOL the integrator's tolerances, TEND the end of the pseudo-time interval.
int32_t SFRAEQ(float T, float P, const float* Y, float* SFRA, float* RG, float& DEP,
               int32_t NSREAC, int32_t NGAS, int32_t NADS, const int32_t* NSITE, const float* W,
               const float* TLOW, const float* THIGH, const float* TMID, const FitSet* COEFA,
               const FitSet* COEFB, const int32_t* ITYP, const float (*RATEP)[5],
               const float (*APAR)[MAXAPR + 1], const int32_t (*NU)[MAXLST + 1], const int32_t* NUB,
               int32_t KDEP, int32_t KSPOS, int32_t LUPRT, float SDEN, float RTOL, float ATOL,
               float TEND);

// The right-hand side: theta(1..NEQ) = y[0..NEQ-1] with NEQ = NADS; rpar and ipar are the real
// and integer vectors that SFRAEQ packs. Each evaluation leaves the net rates q(1..NSREAC) in
// the last NSREAC words of the real vector.
void SFRRHS(int32_t neq, double t, const double* y, double* ydot, double* rpar, int32_t* ipar);
void SFRJAC(int32_t neq, double t, const double* y, int32_t ml, int32_t mu, double* pd,
            int32_t nrowpd, double* rpar, int32_t* ipar);

}  // namespace braxo::cvd

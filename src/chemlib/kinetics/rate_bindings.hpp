// The rate kernels bound to the loaded mechanism's tables: the one binding that every rate,
// rate-constant and equilibrium-constant routine uses.
//
// `rate_constants_at` runs CKRKT at T: forward and reverse rate constants into JRWKR1 and JRWKR2,
// equilibrium constants into JRWKR3, S/R - H/(RT) into JRWKS1. `rates_of_progress_at` runs CKROPC
// on the concentrations that the caller has placed in JRWKS1 and the constants in JRWKR1/JRWKR2:
// forward and reverse rates of progress into JRWKR3 and JRWKR4 (over the equilibrium constants),
// third-body concentrations into JRWKR5. Both read the reactions' slots from the table decoded
// from this ICKWRK (decoding it first where the table holds another), and take log_t = ln T from
// the caller, who forms it once for both.
#pragma once

#include <cstdint>

namespace braxo::kinetics {

void rate_constants_at(double T, double log_t, const int32_t* ICKWRK, double* RCKWRK);
void rates_of_progress_at(double T, double log_t, const int32_t* ICKWRK, double* RCKWRK);

}  // namespace braxo::kinetics

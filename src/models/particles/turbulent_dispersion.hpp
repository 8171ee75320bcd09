// Stochastic turbulent dispersion: the particle sees the mean gas velocity plus a random
// fluctuation, held while it stays in one eddy.
//
// TDISPR samples an eddy when none is active (SUBEDY false): three Gaussian components of
// standard deviation sqrt(2k/3), the eddy length sqrt(CMUCD k) k/eps, its lifetime (length over
// the fluctuation) and the particle's transit time through it. ADDASH adds the fluctuation to the
// gas velocity of each direction with more than one cell and ends the eddy once its lifetime or
// transit time is used up (the fluctuation of that last step still applies).
//
// The deviates come from a shuffled three-generator congruential sequence; FVISIT (set at the
// start of every tracking pass) restarts it, so every pass, and every run, gives the same tracks.
#pragma once

#include <cstdint>

namespace braxo {

void TDISPR();
void ADDASH();

// A uniform deviate in (0, 1); a negative seed (or the first call) restarts the sequence and
// sets the seed to 1.
float uniform_deviate(int32_t& seed);
// A Gaussian deviate of mean `mean` and standard deviation `deviation`.
float gaussian_deviate(float mean, float deviation);

}  // namespace braxo

// Residual-controlled save and restart RSTRCT: at sweep IFSW the fields are saved, then NTES
// trials of NSWP sweeps each run from the saved fields, trial j with the false time steps of the
// variables IPHF..IPHL multiplied by RLXF to the power j - 1; after the last trial the run goes
// on from the saved fields with the false time steps of the trial whose residual sum was
// smallest (those at IFSW divided by RLXF when no trial beat the state at IFSW).
//
// Called by the built-in library at every call point: group 1 section 1 reads the settings from
// the Q1 block RSTRBEGIN .. RSTREND, group 19 section 2 (start of a sweep) acts.
#pragma once

#include <cstdint>

#include "util/per_run.hpp"

namespace braxo {

// The settings (per run, read at group 1 section 1) and the best trial so far.
struct RestartTrials {
  int32_t NTES = 0;  // number of trials
  int32_t NSWP = 0;  // sweeps per trial
  int32_t IFSW = 0;  // sweep at which the fields are saved and the trials begin
  int32_t IPHF = 1;  // first variable taken into account
  int32_t IPHL = 0;  // last variable taken into account (NPHI by default)
  float RLXF = 1.0f; // factor of the relaxation values from one trial to the next
  int32_t best = 0;      // best trial so far (0: the state at IFSW)
  float best_sum = 0.0f; // its residual sum
};
inline RestartTrials restart_trials;
inline const PerRun residual_restart_per_run{restart_trials};

void RSTRCT();

}  // namespace braxo

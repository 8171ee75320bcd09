// The field print-out control GENOUT: what of the current solution goes into the printed-results
// file at a call point of the solution cycle. Every line goes to the printed output (LUPRT) through
// the message writers; GENOUT never stops a run, and the solution it prints is left as it found
// it (slabs put back, SOLPRP and INDVAR restored, also when a stop unwinds through it).
#pragma once

#include <cstdint>

#include "util/per_run.hpp"

namespace braxo {

// NGOTO 0, 1: heading only; 2: heading and the field tables of the current slab; 3: heading and
// the plane tables over the whole domain, domain by domain; 4: heading and the table of residuals
// before solution; 5: heading and the nett sources at the patches, the energy balance and the
// inter-phase transfer rates.
void GENOUT(int32_t ngoto);

// What GENOUT keeps from call to call within a run: the key (IZSTEP, ITHYD, ISWEEP, ISTEP) of the
// last heading printed with the flag that this call's key equalled it, and the nett sums of the
// energy-balance check. A later run of a multi-run starts them afresh, so that its print-out is
// what it would be alone.
struct PrintoutMemory {
  int32_t heading_key[4] = {0, 0, 0, 0};
  bool nohed = false;
  float t3_sum = 0.0f;
  float second_sum = 0.0f;  // of H1 or TEM1
};
inline PrintoutMemory printout_memory;
inline const PerRun field_printout_per_run{printout_memory};

namespace printout {

// The pages of the single-column layout (NX = 1): the listed variables as columns.
void single_column_pages();
// The summary branches: NGOTO 4 and NGOTO 5.
void residual_table();
void source_summary();

}  // namespace printout
}  // namespace braxo

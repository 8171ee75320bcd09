// Surface-to-surface radiation between radiative zones ("@RI" patches): the general zone routine
// GXS2SR and the deposition module's variant GXS2SR_CVD. The built-in library calls one of them in
// the tail of each of its calls while S2SR is set (the variant when the logical item RADCVD of
// named-data set "CVD" is true); they act on the call point IGR, ISC:
//
//   1,1   file test, storage requests, zone count and numbering
//   1,2   exchange matrix RFAC (RADI.DAT, the field file of a restart, or the view factors);
//         variable numbers
//   8,12  TEM1 only: zone shares kept for the cells of this slab join its equation
//   9,7   copy of the slab's conductivities into COND (once per slab)
//   9,14  turbulent runs: copy of the slab's specific heats into CP1
//   13,s  TEM1 only: wall heat-transfer coefficients; zone sources
//   19,2  start of a sweep: zone check, wall pairing, zone initialisation (once per run), zone
//         temperature update (first pass, not the first sweep of a step), fluid-temperature zones
//   19,3  start of a slab: re-arms the once-per-slab copies
//   19,4  first sweep of a step: copy of the slab's face areas
//   19,7  end of a sweep: radiation terms, cell sums and external terms; zone table at the last
//         sweep
//   23    variant, last sweep: net heats into the COVAL entries and the balance totals
//
// The variant's differences: layout D of RADI.DAT and the view-factor routine GXVIEW; zones
// numbered through ZONO; fixed-flux zones with either marker and coupled zone pairs found across
// one sheet of cell faces; sources in several linearised forms split between the two sides of a
// face, with one-slab delay stores; limited steps; absolute temperatures with TEMP0.
#pragma once

#include <cstdint>

#include "models/radiation/surface_zones.hpp"
#include "util/per_run.hpp"

namespace braxo {

void GXS2SR();
void GXS2SR_CVD();

// What each routine keeps for the run.
inline ZoneRunWords surface_zone_words;

struct DepositionZoneWords : ZoneRunWords {
  int32_t mode = 0;          // the mode word handed to GXVIEW
  bool matrix_file = false;  // RADI.DAT holds the exchange matrix (else view factors)
  int32_t vpor = 0, epor = 0, npor = 0, hpor = 0;  // porosity fields (0: not stored)
  float radiant_total = 0.0f;                      // sum of A_k*AVRF(k) at the last sweep
  float thermal_total = 0.0f;                      // sum of A_k*NETS(k)
};
inline DepositionZoneWords deposition_zone_words;
inline const PerRun surface_radiation_per_run{with_fields, surface_zone_words,
                                              deposition_zone_words};

// The run's last sweep (also when convergence brought it forward).
bool last_zone_sweep();

}  // namespace braxo

// Set-up steps of both zone routines: the storage requests of group 1 section 1, the partner
// zones of coupled zones, and the steps at the start of a sweep.
#pragma once

#include <cstdint>

#include "models/radiation/surface_zones.hpp"

namespace braxo {

// The work of a zone routine at its call points (nullptr: nothing there).
struct ZoneRoutineSteps {
  void (*set_up)();                  // 1,1
  void (*exchange_matrix)();         // 1,2
  void (*release)();                 // 8,12 while TEM1 is assembled
  void (*sources)(int32_t section);  // 13,s while TEM1 is assembled
  void (*initialise)();              // 19,2, once per run
  void (*update)();                  // 19,2, first pass of later sweeps
  void (*end_of_sweep)();            // 19,7
  void (*balance)();                 // 23, last sweep
};
// Dispatches the call point IGR, ISC to the routine's steps and the steps both routines share:
// the copies of group 9 sections 7 and 14, the start of a sweep, the re-armed copies at a slab's
// start and the face-area copies of the first sweep of a step (group 19 sections 3 and 4).
void zone_call_point(ZoneRunWords& w, const ZoneRoutineSteps& steps);

// Group 19 section 2: at the first sweep of each time step the zone check and, in turbulent
// runs, the wall pairing; once per run (the first-sweep flag) the routine's zone initialisation
// and the external-surface matching (matched once: the matching sets the external patches'
// coefficients to 0.0, which a second matching would take for their coefficients); in the first
// pass of every later sweep the routine's zone temperature update; at every call the
// fluid-temperature zones.
void start_zone_sweep(ZoneRunWords& w, void (*initialise)(), void (*update)());

// A run that picks up the previous run's fields takes its zone temperatures too (the zone blocks
// are made and zeroed again at every run's start). True when AVTS was set so.
bool zone_temperatures_picked_up();

// MAKE requests of the slab stores KXYDX, KXYDY, KXYXU and KXYYV that the zone routines read.
void request_slab_geometry_stores();

// Requests every zone block with GXMAKE, in the routine's order, and sets them to zero. The
// general routine: RPNO AVRF AVTS AVSH RC CC CCF QFLX RFAC COND EXRD EXLN QEXT XCOF KDM NTS, in
// turbulent runs WPNO CP1 HTC; the variant NETS ZONO before them, QMET after QEXT, and L0F0
// after the turbulent blocks. Then the whole-field area copies AN AS AE AH (not in body-fitted
// runs), the variant's delay stores SUP1 SUP2 APP1 APP2, and the neighbour-slab shares (the
// general routine NBSH NBAH NBSL NBAL, the variant NBSL NBAL).
void request_zone_blocks(bool turbulent, bool deposition);

// A coupled zone's partner number (its COVAL value) must name a zone: otherwise a message and an
// error stop (false).
bool partner_in_range(int32_t k, float number);
// The partner zone of zone k (NTS rounded), 0 when it has none.
int32_t partner(int32_t k);

// AVRF := QFLX and the flux, conductance and external terms of zone k := 0.
void clear_zone_terms(int32_t k);

}  // namespace braxo

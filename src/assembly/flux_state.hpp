// State of the continuity stage that the face-flux routines share: the stores of the phase being
// assembled, the switches the stage derives for it, the donor-cell indices of the current face
// direction and the whole-field totals of the sweep.
//
// FLUX chooses the phase's stores at the start of each phase pass; FLXPH, FLNSEW, CONVEC, UPWDEN
// and COEF read them. BPCOEF of the body-fitted method calls FLXPH with the same state.
#pragma once

#include <cstdint>

#include "util/per_run.hpp"
#include "util/word_types.hpp"

namespace braxo {

// The stores of one phase (F pointers, 0 where the store does not exist) and its constants.
struct FluxPhase {
  int32_t ap = 0;        // central coefficient AP of the equation
  int32_t su = 0;        // source SU of the equation
  int32_t rho = 0;       // density, current slab
  int32_t rho_high = 0;  // density, high slab
  int32_t min = 0;       // inflow MIN
  int32_t mout = 0;      // outflow MOUT
  int32_t cm = 0;        // implicit mass coefficient CM
  int32_t m = 0;         // cell mass M
  int32_t drh = 0;       // density derivative d(rho)/dp
  int32_t vf = 0;        // volume fraction, current slab
  int32_t vf_high = 0;   // volume fraction, high slab
  float rho_const = 0.0f;    // constant density RHO1 / RHO2
  float drhdp_const = 0.0f;  // constant DRH1DP / DRH2DP
  int32_t iphs = 1;          // phase number IPHS
  bool first = true;         // the phase flag: the first phase is being assembled
  bool unit_density = false; // the density is the constant 1.0 and no property sets it
};

inline FluxPhase flux_phase;

// The stage NGOTO of the call in hand (0 outside FLUX), kept for the routines FLUX calls.
inline int32_t flux_stage = 0;

// Switches of the phase pass: SU is assembled (CALCSU); the face fluxes are weighted by the
// phase's volume fraction; the density varies with pressure; the face velocities are turned
// into mass fluxes (MULRHO); the high-face work is skipped (PARHI); the stored face fluxes of the
// body-fitted pressure correction are reused.
inline bool CALCSU = false;
inline bool weight_by_fraction = false;
inline bool density_varies_with_pressure = false;
inline Logical MULRHO;
inline Logical PARHI;
inline bool reuse_stored_fluxes = false;

// The continuity stage's debug switch and its detail switch (DBCONV).
inline bool flux_debug = false;
inline bool flux_detail = false;

// A patch source of mass exists in the slab (cleared at stage 1, set by SODATA).
inline bool mass_source_flag = false;

// Automatic false time steps of the two phases, the phase-mass totals of the sweep and the
// running total of the inter-phase mass transfer over the sweep (the field print-out reads it).
inline float DTF1 = 0.0f;
inline float DTF2 = 0.0f;
inline float phase_mass_total[3] = {0.0f, 0.0f, 0.0f};
inline float interphase_transfer_total = 0.0f;

// The flows of each phase over the sweep (its patch inflows and face flows, not its stored mass),
// summed in every sweep: as mass flows, and in the units of the phase's share of the
// pressure-correction residual (a volume per unit time where that share is divided by the phase's
// density, a mass flow with DENPCO). The residual reference of the pressure correction is formed
// from the second, the round-off floors of the pressure correction and of the phases' mass
// imbalances from them both.
inline float phase_mass_flow[3] = {0.0f, 0.0f, 0.0f};
inline float phase_correction_flow[3] = {0.0f, 0.0f, 0.0f};
// Of those, the flows through the patches (the phase's mass sources, in the correction's units).
inline float phase_boundary_flow[3] = {0.0f, 0.0f, 0.0f};
// The time terms of each phase's equations over the sweep (its cells' masses over the time step,
// before and after): of its fraction equation in mass units, of its share of the pressure
// correction's residual in that residual's units. Each enters its own cell's imbalance.
inline float phase_storage_mass[3] = {0.0f, 0.0f, 0.0f};
inline float phase_storage_correction[3] = {0.0f, 0.0f, 0.0f};
// The mass flows through the patches (in mass units, magnitudes, on the last iteration), and what
// the store resolves of those a fixed pressure drives, C (P_fixed - P): C times its spacing at the
// larger pressure, where that is a pascal or more (a level far above the differences that drive
// the flow rounds them away).
inline float phase_patch_mass_flow[3] = {0.0f, 0.0f, 0.0f};
inline float phase_pressure_patch_resolution[3] = {0.0f, 0.0f, 0.0f};
inline float phase_pressure_patch_level[3] = {0.0f, 0.0f, 0.0f};  // the largest such pressure

// The connection flags of the lateral and high faces, taken at stage 1 for the later stages of
// the slab.
inline bool kept_g12cne = false;
inline bool kept_g12cnn = false;
inline bool kept_g12cnh = false;

// Donor-cell indices of the current face direction: valid for the call in hand, and the store
// that holds them.
inline bool donor_valid = false;
inline int32_t donor_store = 0;

// The direction (NDIR) a user hook of the convection routines is called for.
inline int32_t user_hook_direction = 0;
inline const PerRun flux_state_per_run{
    flux_phase, flux_stage, CALCSU, weight_by_fraction, density_varies_with_pressure, MULRHO, PARHI,
    reuse_stored_fluxes, flux_debug, flux_detail, mass_source_flag, DTF1, DTF2, phase_mass_total,
    interphase_transfer_total, phase_mass_flow, phase_correction_flow, phase_boundary_flow,
    phase_storage_mass, phase_storage_correction, phase_patch_mass_flow,
    phase_pressure_patch_resolution, phase_pressure_patch_level, kept_g12cne, kept_g12cnn,
    kept_g12cnh, donor_valid, donor_store, user_hook_direction};

// The entry of the per-solved-variable tables of variable n: its solved number, or NSOL + 1 for
// a variable that is not solved.
int32_t solved_entry(int32_t n);

}  // namespace braxo

// Run-wide words of the equation assembly: the geometry of the slab in hand, the slab flags of
// the slab step, the classification of the equation being assembled and the phase words that
// the phase switch moves between phase 1 and phase 2. Other subsystems (print-outs, solvers,
// slab kernels) read several of them.
#pragma once

#include <cstdint>

#include "util/per_run.hpp"
#include "util/word_types.hpp"

namespace braxo {

// ---- Geometry of the slab in hand (GEOMIZ, STRTCH) ------------------------------------------------
// Thickness of the current slab, distance from its centre to the next slab's centre, the same two
// of the previous slab, the thickness before this slab, their ratio, z of the slab's high face, and
// the growth ratios of the cross-section over this slab.
inline float DZ = 0.0f;
inline float DZG = 0.0f;
inline float DZL = 0.0f;
inline float DZGL = 0.0f;
inline float DZPREV = 0.0f;
inline float DZRAT = 1.0f;
inline float ZZW = 0.0f;
inline float XRAT = 1.0f;
inline float YRAT = 1.0f;
// The last thickness factor of a stretched slab (shown when a setting is impossible).
inline float DZFAC = 1.0f;

// Growth of the cross-section from slab 1 of the sweep to the slab in hand (the product of the
// ratios XRAT and YRAT so far), and the extents XULAST, YVLAST of slab 1: every slab's areas are
// formed afresh from the grid arrays and these products, so no rounding builds up from slab to
// slab or from sweep to sweep.
inline float x_growth = 1.0f;
inline float y_growth = 1.0f;
inline float x_extent_slab1 = 0.0f;
inline float y_extent_slab1 = 0.0f;

// Per slab: the slab is the first of its sweep, or the run is parabolic (no low slab in
// storage to take values over from).
inline Logical NOSHFT;
// Face of the convection hook's call: 1 north, 3 east, 5 high, 6 low.
inline int32_t NDIREC = 0;
// Location (slab origin) of the link coefficients of the direction NDIREC just formed, set before
// the user-diffusion call point (group 8 section 9): element c is the coefficient of the face on
// the high-index side of cell c.
inline int32_t diffusion_link_slab = 0;

// The patch whose sources are being assembled is a wall-type patch (set by the source assembly
// before its group-13 calls).
inline Logical WALLTY;

// The z-grid moves (the ZMOVE option); the print-outs then subtract the grid velocity from W.
inline bool moving_z_grid = false;

// ---- Slab flags of the slab step (MZSTEP) -----------------------------------------------------------
// IZEQ1: the slab has no low neighbour in storage (IZSTEP = 1 or PARAB). (IZEQNZ, the slab has
// no high neighbour, is a run-state word of the main loop.) last_but_one_slab: IZSTEP = NZ - 1.
inline Logical IZEQ1;
inline bool last_but_one_slab = false;
// The current slab is the last one (IZ = NZ), or the run is parabolic; set by GEOMIZ.
inline Logical LZLAST;
// Solid material in the current, the low and the high slab.
inline Logical SOLIDM;
inline Logical SOLIDL;
inline Logical SOLIDN;
// Mean pressures of the previous and of the next slab in a parabolic march.
inline float PBARM = 0.0f;
inline float PBARN = 0.0f;

// ---- The equation being assembled (CMPSTR) ---------------------------------------------------------
// An x-direction (UVLCTY), y-direction (VVLCTY) or z-direction (WVLCTY) velocity is being
// assembled; STAG: U or V whose own direction has more than one cell; VELCTY: a staggered velocity
// (STAG, or W with a z direction); ENTH: variable 14 or 15; TWOPHS: a first-phase variable whose
// second-phase partner is solved with it.
inline Logical UVLCTY;
inline Logical VVLCTY;
inline Logical WVLCTY;
inline Logical STAG;
inline Logical VELCTY;
// The same flag under the name the field functions and slab kernels read: a velocity whose
// direction is active, so that faces against solid cells block it.
inline Logical& LVELFC = VELCTY;
inline Logical ENTH;
// An enthalpy of a run with a materials field: across a material of its own specific heat its
// neighbour coefficients are the conductance over the neighbour's cp, so not reciprocal.
inline Logical material_enthalpy;
inline Logical TWOPHS;
// The convection term is on and the variable is not a phase fraction (CONV); diffusion or
// convection is on; the variable is not solved point by point.
inline Logical CONV;
inline Logical diffusion_or_convection;
inline Logical not_point_by_point;
// The variable is a phase fraction (9..11); the solve step has gone on to the second-phase member
// of the pair.
inline Logical phase_fraction_variable;
inline Logical partner_done;
// The d coefficient of the velocity being assembled is built: its source coefficients, its
// neighbour coefficients' centre share and the source geometry's face averaging all follow it.
// Set by the equation classification alone, so that every stage of one assembly sees one value.
inline Logical GETDVL;
// The variable is one of the multi-fluid model's fluids (FLUVAR) or of its continuously varying
// attributes (CVAVAR), while the model is on: its mixing sources and its explicit update are the
// model's (models/multi_fluid).
inline Logical FLUVAR;
inline Logical CVAVAR;
// The assembly's debug switch and the relaxation setting of the variable.
inline Logical assembly_debug;
inline float equation_dtf = 0.0f;
// The d store of a staggered velocity (KDVL), the face area and the node distance of its
// staggered cell, and the store of its face volume fraction.
inline int32_t KDVL = 0;
inline int32_t staggered_area = 0;
inline int32_t node_distance = 0;
inline int32_t face_fraction = 0;

// ---- Phase words (CMPSTR sets phase 1's, CMPIND switches them to phase 2 and back) -------------
// Density value and density store of the phase, its unit-density flag (the density is the
// constant 1.0 and no property routine sets it), its volume-fraction slab and the storage number
// of its previous-step mass.
inline float phase_density = 0.0f;
inline int32_t phase_density_store = 0;
inline Logical unit_density;
inline int32_t volume_fraction_store = 0;
inline int32_t old_mass_storage = 0;

// ---- Words shared with the slab kernels ------------------------------------------------------------
// The material-interface switch shared by the coefficient routines.
inline bool material_interface = false;

// The first word of the convection assembly's pointer table: the pointer of the marker field
// whose values decide the donor-acceptor choice.
inline int32_t convection_marker_field = 0;
inline const PerRun assembly_words_per_run{
    DZ, DZG, DZL, DZGL, DZPREV, DZRAT, ZZW, XRAT, YRAT, DZFAC, x_growth, y_growth, x_extent_slab1,
    y_extent_slab1, NOSHFT, NDIREC, diffusion_link_slab, WALLTY, moving_z_grid, IZEQ1,
    last_but_one_slab, LZLAST, SOLIDM, SOLIDL, SOLIDN, PBARM, PBARN, UVLCTY, VVLCTY, WVLCTY, STAG,
    VELCTY, ENTH, material_enthalpy, TWOPHS, CONV, diffusion_or_convection, not_point_by_point,
    phase_fraction_variable, partner_done, GETDVL, FLUVAR, CVAVAR, assembly_debug, equation_dtf,
    KDVL, staggered_area, node_distance, face_fraction, phase_density, phase_density_store,
    unit_density, volume_fraction_store, old_mass_storage, material_interface,
    convection_marker_field};

// Sets the slab store L to 0.0 in every cell whose face towards IDIR is shut.
void SETBLK(int32_t l, int32_t idir);

}  // namespace braxo

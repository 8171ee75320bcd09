// The call points of the dispatcher GR: the group a caller passes in IGR and, for the groups
// whose sections mark moments of the cycle, the section it passes in ISC. Routines that act at a
// call point compare IGR and ISC with these names; a section number means something only within
// its group (section 3 of the stages is the start of a slab, of group 1 the second storage
// opportunity).
#pragma once

#include <cstdint>

namespace braxo {

// ---- Groups (IGR) ---------------------------------------------------------------------------
inline constexpr int32_t GROUP_START = 1;             // run set-up and storage requests
inline constexpr int32_t GROUP_TIME_STEP = 2;         // a time step whose size the user sets
inline constexpr int32_t GROUP_X_GRID = 3;            // the x-direction grid
inline constexpr int32_t GROUP_Y_GRID = 4;            // the y-direction grid
inline constexpr int32_t GROUP_Z_GRID = 5;            // the z-direction grid
inline constexpr int32_t GROUP_SLAB_GEOMETRY = 6;     // body-fitted slab geometry
inline constexpr int32_t GROUP_TERMS = 8;             // the terms of an equation (sections below)
inline constexpr int32_t GROUP_PROPERTIES = 9;        // a property of a slab (section: which)
inline constexpr int32_t GROUP_INTERPHASE = 10;       // the inter-phase transfer properties
inline constexpr int32_t GROUP_INITIAL_VALUES = 11;   // an initial value given by TLPXn
inline constexpr int32_t GROUP_SOURCES = 13;          // a COVAL coefficient or value of a patch
inline constexpr int32_t GROUP_DOWNSTREAM_PRESSURE = 14;  // of a parabolic run
inline constexpr int32_t GROUP_STAGES = 19;           // the stages of the cycle (sections below)
inline constexpr int32_t GROUP_DATA_ECHO = 20;        // the echo of the data
inline constexpr int32_t GROUP_VARIABLE_PRINTS = 21;  // the print-out of the variables
inline constexpr int32_t GROUP_MONITOR_PRINT = 22;    // monitor and spot-value print
inline constexpr int32_t GROUP_FIELD_PRINT = 23;      // field print-out

// ---- Sections of group 1 -----------------------------------------------------------------------
inline constexpr int32_t START_STORAGE = 1;         // before the models' storage is laid out
inline constexpr int32_t START_AFTER_ECHO = 2;      // after the start-up and the data echo
inline constexpr int32_t START_SECOND_STORAGE = 3;  // after the layout: the second opportunity

// ---- Sections of group 8 -----------------------------------------------------------------------
// Sections 1..6: the convection flux of an added face velocity set by TLPX, per face and phase.
inline constexpr int32_t TERMS_ADDED_EAST_1 = 1;
inline constexpr int32_t TERMS_ADDED_EAST_2 = 2;
inline constexpr int32_t TERMS_ADDED_NORTH_1 = 3;
inline constexpr int32_t TERMS_ADDED_NORTH_2 = 4;
inline constexpr int32_t TERMS_ADDED_HIGH_1 = 5;
inline constexpr int32_t TERMS_ADDED_HIGH_2 = 6;
inline constexpr int32_t TERMS_AFTER_FLUXES = 7;
inline constexpr int32_t TERMS_CONVECTION = 8;
inline constexpr int32_t TERMS_DIFFUSION = 9;
inline constexpr int32_t TERMS_CONVECTION_NEIGHBOURS = 10;
inline constexpr int32_t TERMS_DIFFUSION_NEIGHBOURS = 11;
inline constexpr int32_t TERMS_SOURCES = 12;
inline constexpr int32_t TERMS_CORRECTION_COEFFICIENTS = 13;
inline constexpr int32_t TERMS_SOLVE = 14;  // the user's solver
inline constexpr int32_t TERMS_CORRECTIONS = 15;
inline constexpr int32_t TERMS_ASSEMBLY = 16;

// ---- Sections of group 9, the property of a slab that is sought ---------------------------------
inline constexpr int32_t PROPERTY_DENSITY_1 = 1;
inline constexpr int32_t PROPERTY_DRHODP_1 = 2;
inline constexpr int32_t PROPERTY_DENSITY_2 = 3;
inline constexpr int32_t PROPERTY_DRHODP_2 = 4;
inline constexpr int32_t PROPERTY_TURBULENT_VISCOSITY = 5;
inline constexpr int32_t PROPERTY_LAMINAR_VISCOSITY = 6;
inline constexpr int32_t PROPERTY_LAMINAR_PRANDTL = 7;
inline constexpr int32_t PROPERTY_PHINT_1 = 8;  // phint(h1)
inline constexpr int32_t PROPERTY_PHINT_2 = 9;  // phint(h2)
inline constexpr int32_t PROPERTY_TEMPERATURE_1 = 10;
inline constexpr int32_t PROPERTY_TEMPERATURE_2 = 11;
inline constexpr int32_t PROPERTY_LENGTH_SCALE_1 = 12;
inline constexpr int32_t PROPERTY_LENGTH_SCALE_2 = 13;
inline constexpr int32_t PROPERTY_SPECIFIC_HEAT_1 = 14;
inline constexpr int32_t PROPERTY_SPECIFIC_HEAT_2 = 15;

// ---- Sections of group 10, the inter-phase transfer property sought ----------------------------
inline constexpr int32_t INTERPHASE_FRICTION = 1;
inline constexpr int32_t INTERPHASE_MASS_TRANSFER = 2;
inline constexpr int32_t INTERPHASE_TRANSFER_1 = 3;  // the transfer coefficient of phase 1
inline constexpr int32_t INTERPHASE_TRANSFER_2 = 4;  // the transfer coefficient of phase 2
inline constexpr int32_t INTERPHASE_VIRTUAL_MASS = 5;

// ---- Sections of group 11: an initial value set by TLPX calls at section 1, by TLPXn at 1 + n -
inline constexpr int32_t INITIAL_VALUE = 1;
constexpr int32_t initial_value_section(int32_t tlpx) { return INITIAL_VALUE + tlpx; }

// ---- Sections of group 13, the COVAL coefficient or value of a patch ---------------------------
// A coefficient set by TLPX calls at section 1 and one set by TLPXn at 1 + n; a value set by
// TLPX at 12 and by TLPXn at 12 + n. Sections 1..11 are coefficients, 12..22 values.
inline constexpr int32_t SOURCE_COEFFICIENT = 1;
inline constexpr int32_t SOURCE_VALUE = 12;
inline constexpr int32_t SOURCE_LAST_VALUE = 22;
constexpr int32_t source_coefficient_section(int32_t tlpx) { return SOURCE_COEFFICIENT + tlpx; }
constexpr int32_t source_value_section(int32_t tlpx) { return SOURCE_VALUE + tlpx; }

// ---- Sections of group 19, the stages of the cycle ---------------------------------------------
inline constexpr int32_t STAGE_STEP_START = 1;
inline constexpr int32_t STAGE_SWEEP_START = 2;
inline constexpr int32_t STAGE_SLAB_START = 3;
inline constexpr int32_t STAGE_ITERATION_START = 4;  // after the properties
inline constexpr int32_t STAGE_ITERATION_END = 5;
inline constexpr int32_t STAGE_SLAB_END = 6;
inline constexpr int32_t STAGE_SWEEP_END = 7;
inline constexpr int32_t STAGE_STEP_END = 8;
inline constexpr int32_t STAGE_AFTER_COEFFICIENTS = 9;  // of the current variable's equation
inline constexpr int32_t STAGE_AFTER_CORRECTIONS = 10;
inline constexpr int32_t STAGE_SLAB_ITERATION = 11;  // before the variables of the slab

}  // namespace braxo

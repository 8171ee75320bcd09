// The words of the solid-stress model: the named-data settings of set "STRAIN", the expansion
// option derived from them, the constants of the volumetric relation and the variable numbers of
// the strain and stress fields the user has stored.
//
// EXCOLI, EXCOC1, EXCOC2, STIFC1 and STIFC2 live for the process: a run of a multi-run that does
// not give them again keeps the previous run's values. Everything else is set afresh by GXSTRA
// at group 1 section 1 of every run.
#pragma once

#include <cstdint>

#include "util/per_run.hpp"

namespace braxo::solid_stress {

// Variable numbers of the model's stored fields; 0 when the user did not store the field.
struct StoredFields {
  int32_t DILA = 0;
  int32_t EPSX = 0, EPSY = 0, EPSZ = 0, EPST = 0;
  int32_t STRX = 0, STRY = 0, STRZ = 0;
  int32_t SHXY = 0, SHYZ = 0, SHXZ = 0;  // looked up only: nothing fills the shear stresses
};
inline StoredFields fields;  // per run

// Named data of set "STRAIN", kept for the process.
inline float EXCOLI = 0.0f;  // expansion coefficient when > 0, else the option selector
inline float EXCOC1 = 0.0f;  // constant term of the linear expansion law
inline float EXCOC2 = 0.0f;  // temperature coefficient of the linear expansion law
inline float STIFC1 = 0.0f;  // accepted, no effect
inline float STIFC2 = 0.0f;  // accepted, no effect

// Per run.
inline float STIFFN = 0.0f;  // stiffness divisor of the stresses without a DRH1 field
inline int32_t IEXCOL = 4;   // 1 EXCOLI, 2 THERMEX, 3 built-in table, 4 EXCOC1 + EXCOC2*T
inline int32_t ISTFN = 4;    // the same code derived from STIFFN; printed only
inline float F1 = 0.0f;      // 1 - 2 nu
inline float F2 = 0.0f;      // (1 + nu)/(0.5 - nu)
inline const PerRun solid_stress_words_per_run{fields, STIFFN, IEXCOL, ISTFN, F1, F2};

// Expansion-option codes.
inline constexpr int32_t EXPANSION_CONSTANT = 1;
inline constexpr int32_t EXPANSION_PROPERTY = 2;
inline constexpr int32_t EXPANSION_TABLE = 3;
inline constexpr int32_t EXPANSION_LINEAR = 4;

// The cells of the staggered cells touch solid: the KD6 and AP words that mark them.
inline constexpr float NO_TERM = 1.0E-20f;          // transient, AP, KD6 of displacement cells
inline constexpr float FLUID_FACING_SOLID = 1.0E25f;  // KD6 of a W cell facing solid
inline constexpr float DILATATION_CELL = 1.0E30f;   // KD6 of solid cells with LSG57
inline constexpr float FIXED_PRESSURE = 1.0E15f;    // AP12 of solid cells with LSG57

// Every word above back to its state before the first run (the tests' fresh process).
void reset_words();

}  // namespace braxo::solid_stress

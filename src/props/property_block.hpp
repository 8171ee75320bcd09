// The property block: the words that the property router INDPRP, the slab routine dispatcher
// SLBPRP, every slab routine and every point function share while one property of one slab is
// computed.
//
// INDPRP sets the property's number, phase, materials column, store and setting; SLBPRP sets the
// option; the slab routine loads the option's coefficients A, B, C, ... and, through SETL0P and
// its option set-up, the pointers of the fields the point function reads. The words are valid
// from a slab routine's set-up to the end of its cell loop and keep their last values between
// calls (the materials table replaces the option and the coefficients per material).
#pragma once

#include <cstdint>

#include "rundata/layout/work_array.hpp"
#include "rundata/standard_variables.hpp"
#include "util/per_run.hpp"
#include "util/word_types.hpp"

namespace braxo {

// ---- Property numbers ------------------------------------------------------------------------
inline constexpr int32_t NPROPS = 30;
inline constexpr int32_t DENST1 = 1, CMPRS1 = 2, DENST2 = 3, CMPRS2 = 4, VISTRB = 5,
                         VISCLM = 6, PRNLAM = 7, INTVL1 = 8, INTVL2 = 9, TEMPR1 = 10,
                         TEMPR2 = 11, MIXLN1 = 12, MIXLN2 = 13, SPEHT1 = 14, SPEHT2 = 15,
                         THRME1 = 16, THRME2 = 17, EMISSV = 18, SCATTR = 19, INTFCO = 21,
                         INTMTR = 22, INTRC1 = 23, INTRC2 = 24, IVRMCO = 25;

// ---- The property being computed ---------------------------------------------------------------
inline int32_t IPROP = 0;    // property number
inline int32_t IPHASE = 1;   // its phase, 1 or 2
inline int32_t IFILEP = 0;   // its materials column (0 none)
inline int32_t ITLPX = -1;   // its option: -1 plain setting, 0 user routine, n built-in option n
inline int32_t KPROP = 0;    // the slab being filled (current or high slab)
inline float PRPRTY = 0.0f;  // the property's setting

// The option's coefficients A, B, C, D, E, ... (1-based): loaded from the phase's settings by
// the slab routine, or from a material's constants by the materials table.
inline constexpr int PROPERTY_CONSTANTS = 20;
inline float property_constants[PROPERTY_CONSTANTS + 1] = {};

namespace prp {

inline float& A = property_constants[1];
inline float& B = property_constants[2];
inline float& C = property_constants[3];
inline float& D = property_constants[4];
inline float& E = property_constants[5];

// Field pointers set once per slab by SETL0P (0 while the field is not in use). Entry n of
// LVAR is the slab of standard variable n: P1 1, R1 9, R2 10, KE 12, EP 13; the velocities are
// in LVEL1 and LVEL2 (props/velocity_stores.hpp).
inline int32_t LVAR[14] = {};
inline int32_t& L0P = LVAR[1];      // pressure
inline int32_t LWDIS = 0;           // wall distance WDIS
inline int32_t LTEMP[3] = {};       // temperature of phase 1, 2 (0: the phase has no field)
// The temperature of a phase that has no temperature field: its plain setting TMP1, TMP2.
inline float temperature_setting[3] = {};
inline int32_t LDENS[3] = {};       // density of phase 1, 2
inline int32_t LGEN[3] = {};        // generation function of phase 1, 2
inline int32_t LLEN = 0;            // length scale of phase 1
inline bool cyclic_slab = false;    // the current slab is x-cyclic

// Density options: the fields of the linear forms and of the three-gas mixture, and the
// negative phase-2 density of option 3 (also read by the density derivative).
inline int32_t P1 = 0, P2 = 0, P3 = 0, PFUEL = 0;
inline bool NEGRH2 = false;

}  // namespace prp

inline const PerRun property_block_per_run{
    IPROP, IPHASE, IFILEP, ITLPX, KPROP, PRPRTY, property_constants, prp::LVAR, prp::LWDIS,
    prp::LTEMP, prp::temperature_setting, prp::LDENS, prp::LGEN, prp::LLEN, prp::cyclic_slab,
    prp::P1, prp::P2, prp::P3, prp::PFUEL, prp::NEGRH2};

// The current phase's temperature, density and generation-function slab pointers.
inline int32_t phase_temperature_slab() { return prp::LTEMP[IPHASE == 2 ? 2 : 1]; }
inline int32_t phase_density_slab() { return prp::LDENS[IPHASE == 2 ? 2 : 1]; }
inline int32_t phase_generation_slab() { return prp::LGEN[IPHASE == 2 ? 2 : 1]; }

// The current phase's temperature at cell i, relative to TEMP0: its field where the run keeps
// one, else the phase's temperature setting, the same in every cell.
inline float phase_temperature(int32_t i) {
  const int32_t phase = IPHASE == 2 ? 2 : 1;
  const int32_t lt = prp::LTEMP[phase];
  return lt > 0 ? F[int64_t{lt} + i] : prp::temperature_setting[phase];
}

// The store of phase `phase`'s temperature on the current slab (the high slab while IGSH is
// set): the stored variable ITEM1/ITEM2 or TEM1, else the property's store or stored field
// TEMP1/TEMP2 when the setting asks for one or the field is stored. 0 when the run keeps no
// temperature field for the phase: its temperature is then its plain setting TMP1/TMP2.
int32_t phase_temperature_store(int32_t phase);
// Whether the temperature property of `phase` (TEMP1, TEMP2) has storage: its setting asks for
// one (a special value or the formula-language marker) or it is stored as a field.
bool temperature_property_stored(int32_t phase);

// The option number of a setting: n when minus its magnitude is TLPX (n = 0) or TLPXn, -1 for a
// plain value.
int32_t property_option(float setting);

}  // namespace braxo

// Which material properties a run needs and which of them vary from cell to cell.
//
// INIPRP(1), during the storage layout after the materials table is filled and the patch set-up
// has run, sets the variation flags (VARRH1, ...), the used-property table PRPUSD (which
// property stores the layout allocates) and the switches ONLYBL, ALTPRP, USEWDS, NX1VEL.
// INIPRP(2), at the end of the layout, starts the option routines of the properties used.
//
// Each property has a slot 1..30; the slot of a property code -k of L0F is k.
#pragma once

#include <cstdint>
#include <string_view>

#include "util/per_run.hpp"
#include "util/word_types.hpp"

namespace braxo {

inline constexpr int PROPERTY_SLOTS = 30;

// Slots of the properties set here.
namespace property_slot {
inline constexpr int DENST1 = 1, CMPRS1 = 2, DENST2 = 3, CMPRS2 = 4, VISTRB = 5, VISCLM = 6,
                     HEAT_CONDUCTION = 7, TEMPR1 = 10, TEMPR2 = 11, MIXLN1 = 12, MIXLN2 = 13,
                     SPEHT1 = 14, SPEHT2 = 15, THRME1 = 16, THRME2 = 17, EMISSV = 18,
                     SCATTR = 19, INTFCO = 21, INTMTR = 22, IVRMCO = 25;
}  // namespace property_slot

// ---- Per run, set by INIPRP(1) -------------------------------------------------------------
inline int32_t IPSLOT[PROPERTY_SLOTS + 1] = {};  // k in entry k
inline int32_t IFILP[PROPERTY_SLOTS + 1] = {};   // materials column of a slot (1..6)
inline Logical PRPUSD[PROPERTY_SLOTS + 1];       // the run needs property k
inline Logical prpusd_second_column[PROPERTY_SLOTS + 1];  // cleared with PRPUSD

// Variation flags: the property varies from cell to cell. The phase-2 flags and VARFRC, VARMDT,
// VARVMS are set in two-phase runs only and keep their values through a one-phase run.
inline Logical VARNUL, VARNUT, VARRH1, VARRH2, VART1, VART2, VARL1, VARL2, VARCP1, VARCP2,
    VARDR1, VARDR2, VARDV1, VARDV2, VAREMI, VARSCA, VARFRC, VARMDT, VARVMS;

inline Logical ONLYBL;  // PRPS is not stored, or holds only porous and vacuum materials
inline Logical ALTPRP;  // HOL, LSG(50), ASLP, RSTM, CCV, CCM or GCV is set
inline Logical USEWDS;  // the length-scale (wall-distance) equations are in use
inline Logical NX1VEL;  // NX = 1 and U1 or U2 is stored

inline int32_t srad_variable = 0;  // variable number of SRAD, 0 when absent
inline int32_t kond_variable = 0;  // variable number of KOND, 0 when absent
inline float RGAS = 8314.3f;       // universal gas constant of the density options
inline int32_t cleared_property_words[6 + 1] = {};  // two groups of three, cleared per run

// Developer trace of the slot set-up (outside the settings blocks; lives for the process).
inline bool property_slot_trace = false;
inline const PerRun property_flags_per_run{
    IPSLOT, IFILP, PRPUSD, prpusd_second_column, VARL1, VARL2, VART1, VART2, VARCP1, VARCP2, VARNUL,
    VARNUT, VARRH1, VARRH2, VARDR1, VARDR2, VARDV1, VARDV2, VAREMI, VARFRC, VARMDT, VARSCA, VARVMS,
    ONLYBL, ALTPRP, USEWDS, NX1VEL, srad_variable, kond_variable, RGAS, cleared_property_words};

// The value that replaces a TLPX setting of a property given by a formula or a variable: the
// REAL of bits 3F8E38E4, 1.1111112, which no special-value test takes for one. The property
// routines take a temperature setting of this value for an option.
inline constexpr uint32_t FORMULA_PROPERTY_MARKER_BITS = 0x3F8E38E4u;

void INIPRP(int32_t mode);
// Property `name` varies: a PROPERTY formula or a variable of the name exists (then a value equal
// to TLPX itself becomes 1.1111112, so that later tests see no special value there), or minus the
// magnitude of the value lies in the band of the TLPX values.
bool LPRVAR(std::string_view name, float& value);

}  // namespace braxo

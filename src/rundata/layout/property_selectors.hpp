// Property-selector words that are not settings words.
//
// Each selector holds either the storage code of its property (a negative number that L0F
// decodes) or, when the property is kept as a stored variable, that variable's number; callers
// pass the selector to L0F and reach the property wherever it lives. The run set-up gives each
// the code of its property; the initial values here are those codes. The other selectors (DEN1,
// DEN2, VIST, VISL, TEMP1, TEMP2, LEN1, LEN2, INTFRC, INTMDT) are settings words, and ISPH1,
// ISPH2 are words of the storage-state block.
#pragma once

#include <cstdint>

#include "util/per_run.hpp"

namespace braxo {

inline int32_t IDRH1 = -2;   // phase-1 density derivative
inline int32_t IDRH2 = -4;   // phase-2 density derivative
inline int32_t IDVO1 = -16;  // phase-1 volume derivative
inline int32_t IDVO2 = -17;  // phase-2 volume derivative
inline int32_t IEMISS = -18; // emissivity
inline int32_t ISCATT = -19; // scattering coefficient
inline int32_t IH01 = -23;   // phase-1 property H0_1
inline int32_t IH02 = -24;   // phase-2 property H0_2
inline const PerRun property_selectors_per_run{
    IDRH1, IDRH2, IDVO1, IDVO2, IEMISS, ISCATT, IH01, IH02};

}  // namespace braxo

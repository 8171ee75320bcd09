// Stand-in for the words derived from the patches until the patch storage is built: the wall
// list, the group-12 term switches and the patch-wise tables, all empty.
#pragma once

#include <cstdint>

#include "util/word_types.hpp"

namespace braxo {

inline int32_t NMWALL = 0;  // wall patches (types 17..22) that are not mass-flow patches
inline int32_t IRWALL = 0;  // wall list: F(IRWALL+k) the k-th wall patch

// Group-12 term switches.
inline Logical G12CON, G12DIF, G12SOR, G12CNN, G12CNE, G12CNH, G12DFN, G12DFE, G12DFH;

// Patch-wise variables: per variable the location of its table (0: no storage), and the count
// of entries whose storage has been asked for.
inline constexpr int32_t NPVMX = 30;
inline constexpr int32_t PV_ROGH = 19;
inline int32_t L0PWV[NPVMX + 1];
inline int32_t pwv_requests = 0;

}  // namespace braxo

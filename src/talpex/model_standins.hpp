// Stand-ins for the model routines of the built-in library until they are built: the
// parabolic, piston and potential-flow routines, the mask letters, the moving obstacles and
// porosities, the pressure-drop plates and density jumps; the pressure-drop patches that the
// dispatcher enters. Each records its call (its name, in call order) and stops a real run with
// "not built yet". Arguments are taken as the library passes them.
#pragma once

#include <cstdint>
#include <string_view>

#include "control/not_built.hpp"

namespace braxo {

// Parabolic output and expanding grids, pistons and potential flow.
inline void GXPARA() { MODEL_NOT_BUILT("GXPARA"); }
inline void GXPVAD(float, float, int32_t, int32_t, char) { MODEL_NOT_BUILT("GXPVAD"); }
inline void GXPIST() { MODEL_NOT_BUILT("GXPIST"); }
inline void GXPOTV() { MODEL_NOT_BUILT("GXPOTV"); }
inline void GXPOTC() { MODEL_NOT_BUILT("GXPOTC"); }
inline void GXPSIV(bool) { MODEL_NOT_BUILT("GXPSIV"); }

// Mask patches, moving obstacles and porosities.
inline void LETMSK(char, int32_t) { MODEL_NOT_BUILT("LETMSK"); }
inline void GXMOBS() { MODEL_NOT_BUILT("GXMOBS"); }
inline void GXPORA() { MODEL_NOT_BUILT("GXPORA"); }

// Plates and density jumps.
inline void DENDIF() { MODEL_NOT_BUILT("DENDIF"); }

// Entered by the dispatcher: the pressure-drop patches.
inline void GXPDRP() { MODEL_NOT_BUILT("GXPDRP"); }

}  // namespace braxo

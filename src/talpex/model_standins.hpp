// Stand-ins for the model routines of the built-in library until they are built: the
// parabolic, piston and potential-flow routines, the mask letters, the moving obstacles and
// porosities, the pressure-drop plates, fire and duct sources, fans, time-dependent patches,
// step repetition, reaction and radiation patches, rotating frames, linked directions, inlet
// profiles; the magnitude store and the pressure-drop patches
// that the dispatcher enters. Each records its call (its name, in call order) and stops a real
// run with "not built yet". Arguments are taken as the library passes them.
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

// Plates, density jumps, fire, duct flow and small sources, fans, time-dependent patches,
// step repetition, reaction rates, radiation patches, rotating frames, linked directions,
// inlet profiles.
inline void DENDIF() { MODEL_NOT_BUILT("DENDIF"); }
inline void GXFIRS() { MODEL_NOT_BUILT("GXFIRS"); }
inline void GXFDFS() { MODEL_NOT_BUILT("GXFDFS"); }
inline void GXNEPA(std::string_view) { MODEL_NOT_BUILT("GXNEPA"); }
inline void GXPOLR(std::string_view) { MODEL_NOT_BUILT("GXPOLR"); }
inline void SWRFAN() { MODEL_NOT_BUILT("SWRFAN"); }
inline void GXTIM() { MODEL_NOT_BUILT("GXTIM"); }
inline void GXRSET() { MODEL_NOT_BUILT("GXRSET"); }
inline void GXCHSO(int32_t) { MODEL_NOT_BUILT("GXCHSO"); }
inline void GXRADI(bool, int32_t, int32_t, float) { MODEL_NOT_BUILT("GXRADI"); }
inline void GXROTA(bool, int32_t) { MODEL_NOT_BUILT("GXROTA"); }
inline void GXCLDA() { MODEL_NOT_BUILT("GXCLDA"); }
inline void GXPROF(int32_t, float, float) { MODEL_NOT_BUILT("GXPROF"); }
inline void GXIPOL() { MODEL_NOT_BUILT("GXIPOL"); }

// Entered by the dispatcher: the magnitude store of the k-omega options, the pressure-drop
// patches.
inline void GXOMEG() { MODEL_NOT_BUILT("GXOMEG"); }
inline void GXPDRP() { MODEL_NOT_BUILT("GXPDRP"); }

}  // namespace braxo

// Stand-ins for the model routines of the built-in library until they are built: fire and duct
// sources, fans, time-dependent patches, step repetition, reaction and radiation patches,
// rotating frames, linked directions, inlet profiles and the two-phase source options; the
// magnitude store that the dispatcher enters. Each records its call (its name, in call order)
// and stops a real run with "not built yet". Arguments are taken as the library passes them.
#pragma once

#include <cstdint>
#include <string_view>

#include "control/not_built.hpp"

namespace braxo {

// Fire, duct flow and small sources, fans, time-dependent patches, step repetition, reaction
// rates, radiation patches, rotating frames, linked directions, inlet profiles.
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

// Two-phase source options.
inline void GXLATG() { MODEL_NOT_BUILT("GXLATG"); }
inline void GXIPST(int32_t, float, std::string_view) { MODEL_NOT_BUILT("GXIPST"); }
inline void GXDISP() { MODEL_NOT_BUILT("GXDISP"); }

// Entered by the dispatcher: the magnitude store of the k-omega options.
inline void GXOMEG() { MODEL_NOT_BUILT("GXOMEG"); }

}  // namespace braxo

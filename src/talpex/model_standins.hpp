// Stand-ins for the model routines of the built-in library until they are built: the k-e
// sources and options, the wall functions, the higher-order schemes, the convection library,
// the parabolic, piston and potential-flow routines, the mask letters, the moving obstacles and
// porosities, the pressure-drop plates, fire and duct sources, fans, time-dependent patches,
// step repetition, reaction and radiation patches, rotating frames, linked directions, inlet
// profiles and the two-phase source options; the field-derivative requests, the magnitude store
// and the pressure-drop patches that the dispatcher enters. Each records its call (its name, in
// call order)
// and stops a real run with "not built yet". Arguments are taken as the library passes them.
#pragma once

#include <cstdint>
#include <string_view>

#include "control/not_built.hpp"

namespace braxo {

// k-e model: sources, options and buoyancy terms.
inline void GXKESO(int32_t, int32_t, int32_t, float) { MODEL_NOT_BUILT("GXKESO"); }
inline void GXLESO(std::string_view) { MODEL_NOT_BUILT("GXLESO"); }
inline void GXSHSO(int32_t, int32_t) { MODEL_NOT_BUILT("GXSHSO"); }
inline void GXRNGM(int32_t, int32_t, float) { MODEL_NOT_BUILT("GXRNGM"); }
inline void GXRNGM() { MODEL_NOT_BUILT("GXRNGM"); }  // start-up work
inline void GXTSKE(int32_t, int32_t, float) { MODEL_NOT_BUILT("GXTSKE"); }
inline void GXTSKE() { MODEL_NOT_BUILT("GXTSKE"); }  // start-up work
inline void GXEYAP() { MODEL_NOT_BUILT("GXEYAP"); }
inline void GXKEGB() { MODEL_NOT_BUILT("GXKEGB"); }

// Wall functions: the patch treatment, the y+ print-out and the law-of-the-wall solution
// (iteration limit, law choice, smooth wall).
inline void GXWFUN() { MODEL_NOT_BUILT("GXWFUN"); }
inline void GXYPLS() { MODEL_NOT_BUILT("GXYPLS"); }
inline float WFSOLV(float /*re*/, int32_t /*iterations*/, int32_t /*law*/, bool /*smooth*/) {
  MODEL_NOT_BUILT("WFSOLV");
  return 1.0f;
}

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

// Two-phase source options.
inline void GXLATG() { MODEL_NOT_BUILT("GXLATG"); }
inline void GXIPST(int32_t, float, std::string_view) { MODEL_NOT_BUILT("GXIPST"); }
inline void GXDISP() { MODEL_NOT_BUILT("GXDISP"); }

// Entered by the dispatcher: the field-derivative requests of a phase (with the storage of its
// generation field, 0 for none), the magnitude store of the k-omega options, the pressure-drop
// patches.
inline void GXGENF(int32_t /*phase*/, int32_t /*store*/) { MODEL_NOT_BUILT("GXGENF"); }
inline void GXOMEG() { MODEL_NOT_BUILT("GXOMEG"); }
inline void GXPDRP() { MODEL_NOT_BUILT("GXPDRP"); }

}  // namespace braxo

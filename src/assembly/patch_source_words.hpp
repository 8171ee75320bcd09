// Words that the patch sources leave for the rest of the assembly: the imbalance-patch table, the
// flag that a patch of the call fixes values, and the source total of model routines.
#pragma once

#include <array>
#include <cstdint>

#include "rundata/blocks.hpp"
#include "util/per_run.hpp"

namespace braxo {

// The variables whose patch sources SODATA has assembled in this run, so that their equations
// have read their COVAL entries; the run set-up clears it.
inline std::array<bool, MAX_NPHI + 1> sources_assembled{};

// The imbalance-patch table of the last SODATA call: NIMBPAT rows (at most MAX_IMBAL_PATCHES) of
// patch number, IXF, IXL, IYF, IYL, IZF, IZL and the F index of the entry's running total.
inline constexpr int32_t MAX_IMBAL_PATCHES = 50;
inline int32_t NIMBPAT = 0;
inline int32_t IMBPAT[8][MAX_IMBAL_PATCHES + 1] = {};

// A patch of the last SODATA call fixed values (FIXVAL coefficients, fixed turbulence values at
// walls, link patches). COMP clears it before the call and reads it afterwards.
inline bool patch_fixes_values = false;

// Source total that model routines called during one COVAL entry add to; SODATA clears it at
// each entry and adds it to the entry's running total.
inline float model_source_total = 0.0f;
inline const PerRun patch_source_words_per_run{
    sources_assembled, NIMBPAT, IMBPAT, patch_fixes_values, model_source_total};

}  // namespace braxo

// Initial values by patch: after a stored variable's slab has been filled with its uniform value
// FIINIT, INDAT applies the variable's initial-value patches (INIVAL uniform, LINVLX/Y/Z linear
// along x, y or z, values from the user's routine, added with INIADD, confined to an object's or
// a mask's cells) and the formula language's INITIAL statements. INVAL does one patch.
#pragma once

#include <cstdint>

#include "objects/object_masks.hpp"
#include "util/per_run.hpp"
#include "util/word_types.hpp"

namespace braxo {

// Working words of the pass, shared with the trace and the user's routine.
inline float CPHI = 0.0f;
inline float VPHI = 0.0f;
inline float XYZF = 0.0f;   // reference position of a linear profile
inline int32_t KGEOM = 0;   // coordinate table of the profile
inline int32_t IX1 = 0, IX2 = 0, IY1 = 0, IY2 = 0;
inline int32_t MVR = 0;     // the variable's slab pointer
// True (-1) when VPHI is not 0; the scratch store's location after a user-set value: only a
// location (> 0) means the scratch store is already filled.
inline int32_t KVPHI = 0;
inline Text8 current_patch_name;
inline const PerRun patch_initial_values_per_run{
    CPHI, VPHI, XYZF, KGEOM, IX1, IX2, IY1, IY2, MVR, KVPHI, current_patch_name};

// The initial-value patches INDAT takes: all of them, or, for a field read from the field file,
// only those whose value is a special value of the TLPX band. Such a value hands the field to a
// module, which sets up what it needs there (the condenser counts its bundle's tubes): a restart
// must not skip it. The module is asked as in a first run, and the field keeps the values read.
enum class InitialValuePatches { all, module_switches };
void INDAT(int32_t m, InitialValuePatches patches = InitialValuePatches::all);
// add: INIADD; dbg: the patch's debug switch; l: minus the scratch store's location; izf, izl
// pass on to the mask routine.
void INVAL(bool add, bool dbg, int32_t l, int32_t izf, int32_t izl);

}  // namespace braxo

// Stand-in for the object set-up until it is built: the hooks that the patch storage and the
// patch-wise tables call, and the few words of the object code they read. Without objects the
// hooks do nothing, no mask entry is registered and every object attribute reads 0.0. Tests put
// in what a case with objects would have (mask entries, attributes, a hook that marks patches).
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "util/word_types.hpp"

namespace braxo {

// The run-wide cut-cell switch: the value of SEGMAL, copied by the patch storage.
inline Logical LCUTCL;

// Mask entries registered by VRBBOX: entry j (1-based) belongs to the patch whose number stands
// first in the j-th object record. The MASK patch-wise variable has one table word per entry.
inline std::vector<int32_t> mask_entry_patches;
inline int32_t mask_entry_count() { return static_cast<int32_t>(mask_entry_patches.size()); }
// The patch number held in the first word of object record j; 0 for a j outside the records.
inline int32_t object_record_patch(int32_t j) {
  return j >= 1 && j <= mask_entry_count() ? mask_entry_patches[static_cast<size_t>(j - 1)] : 0;
}

// Location of the per-patch index into the object information array (0: none).
inline int32_t L0MSKX = 0;

// Object attributes by patch number: "POROSITY" and "PDROP_LAW".
inline std::map<int32_t, float> object_porosity;
inline std::map<int32_t, float> object_pdrop_law;

// Parent-object names of the patches: the 12-character name of the object a patch belongs to,
// "NOTSET" when none. Without objects no patch has one; tests put names in.
inline std::map<int32_t, FixedText<12>> parent_object_names;
inline FixedText<12> parent_object_name(int32_t ip) {
  const auto it = parent_object_names.find(ip);
  return it == parent_object_names.end() ? FixedText<12>("NOTSET") : it->second;
}

// What the stand-in hooks run, when a test installs it.
inline void (*vrbbox_hook)() = nullptr;
inline void (*pltobj_hook)() = nullptr;

// Object set-up from the object patches: marks mask patches and registers mask entries.
inline void VRBBOX() {
  if (vrbbox_hook != nullptr) vrbbox_hook();
}
// Plate objects to patch types and thin plates (calls PPLOBJ for each thin plate).
inline void PLTOBJ() {
  if (pltobj_hook != nullptr) pltobj_hook();
}
// Object names of the patches: nothing to name without objects.
inline void OBJNMS() {}
// The object's porosity, or with lpdrop its pressure-drop law, for the object of patch ip.
inline float OBJPOR(bool lpdrop, int32_t ip, bool /*lmask*/) {
  const auto& table = lpdrop ? object_pdrop_law : object_porosity;
  const auto it = table.find(ip);
  return it == table.end() ? 0.0f : it->second;
}

inline void clear_object_setup() {
  LCUTCL = false;
  mask_entry_patches.clear();
  L0MSKX = 0;
  object_porosity.clear();
  object_pdrop_law.clear();
  parent_object_names.clear();
  vrbbox_hook = nullptr;
  pltobj_hook = nullptr;
}

}  // namespace braxo

// The object set-up of the storage layout: VRBBOX turns the object patches of the model editor
// (names beginning "^", attributes in the named data, shapes in facetdat) into the object data of
// object_data.hpp; PLTOBJ, before it, makes plate objects wall patches and hands thin plates to
// the plate set-up; OBJNMS names the object of every patch; OBJPOR reads a plate's porosity or
// pressure-drop law. The patch-wise MASK variable keeps one block per object: mask entry j is
// object j and F(L0MSKX+IP) the entry of patch IP.
#pragma once

#include <cstdint>
#include <string>

#include "objects/object_data.hpp"
#include "rundata/patches/object_numbers.hpp"
#include "rundata/patches/object_tables.hpp"
#include "util/word_types.hpp"

namespace braxo {

// Mask entries: one per object; entry j belongs to the patch of object j.
inline int32_t mask_entry_count() { return NVROBJ; }
inline int32_t object_record_patch(int32_t j) { return patch_of_object(j); }

// The object set-up, once per run from INDPAT after the patch records are read.
void VRBBOX();
// The box of object n (FGBOX, fine-grid runs), or with n = 0 the domain 0..XULAST, 0..YVLAST,
// 0..ZWLAST.
void DOMBOX(int32_t n, float& xmin, float& xmax, float& ymin, float& ymax, float& zmin, float& zmax);
// One-cell PLATE and USER_DEFINED objects named "..._E" (W, N, S, H, L) onto the face the letter
// names; from VRBBOX while the names still begin with "^".
void PLTSFT();

// Plate objects to wall patches, thin plates to the plate set-up; from INDPAT before VRBBOX.
void PLTOBJ();
// The object name of every patch into OBJNMT.
void OBJNMS();
// The POROSITY (lpdrop false) or PDROP_LAW (lpdrop true) attribute of patch ip, 0.0 when none;
// lobj: ip is an object patch whose name has lost its "^".
float OBJPOR(bool lpdrop, int32_t ip, bool lobj);

// lead and the first seven characters of patch ip's name: the attribute name of an object patch
// ("^") or of a patch that belongs to an object ("!") once VRBBOX has removed the "^".
std::string attribute_name(char lead, int32_t ip);

// Forgets the object set-up of the last run (the tests' fresh start).
void clear_object_setup();

}  // namespace braxo

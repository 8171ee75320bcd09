// Fine-grid volume objects, before the object set-up builds their domains: DEFVRS surveys the
// object patches, reads their boxes from facetdat, checks the volumes against the main grid's
// single-cell directions, assigns every other object to the innermost volume that holds it and
// gives an object that crosses a volume's boundary an extra object patch in that volume (FGPADD,
// named by FGPNAM) with its COVAL entries and named data.
//
// During the object set-up word 3 of an object patch's record is its facetdat number and word 5
// the domain it belongs to (DEFVRS sets 1.0 and raises it).
#pragma once

#include <cstdint>

#include "util/word_types.hpp"

namespace braxo {

// Embedded grids a run can hold beside the main grid: the domain tables hold ten domains.
inline constexpr int32_t MAX_EMBEDDED_GRIDS = 9;

// Called by the patch storage in a fine-grid run. A tenth fine-grid volume, a missing facetdat,
// an object whose box facetdat lacks or cannot give, a volume short of the whole grid in a
// single-cell direction, and a patch or named-data table too small for the extra patches stop
// the run with a message naming the file, object or limit.
void DEFVRS();

// The object patch's name followed by "#" and the domain number, within 8 characters: a name too
// long for the whole tag gets "~" after it, a full 8-character name stays as it is. A domain
// number above 999 stops the run.
Text8 FGPNAM(const Text8& name, int32_t n);

// Appends patch inew (NUMPAT + 1) as a copy of patch iold's record under `name`, and for every
// variable with an entry for iold a copy of its first such entry as the variable's last entry
// (the patch area still in its read form). NPATCV grows by the words inserted.
void FGPADD(int32_t iold, int32_t inew, const Text8& name);

}  // namespace braxo

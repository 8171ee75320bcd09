// The materials-property tables of a restart: RDRSTH reads the property region that the field
// dump wrote after the fields of the file's last domain (NPRPHI words, the material table of
// NMATST entries at its start) into F(L0+1 ..), and moves the table's own locations with it.
//
// The table's entries keep, in words 2..8, the F locations of the material's values and of its
// options' coefficients (exact integer words; word 1 is the material number). When the region
// lands elsewhere than at the file's NFPRPS, every positive location word is shifted by the
// difference in integer arithmetic, so that a location keeps every digit wherever F puts it;
// NFPRPS, IMAT1 and IMAT2 then describe the table at its new place.
#pragma once

#include <cstdint>

namespace braxo {

// l0: the F location before the region's new place (the words after it must be free up to
// l0 + NPRPHI). iunit: minus the unit of the formatted PHI file (left positioned after its
// header records for the field readers), or the unit of the direct-access PHIDA file.
// A file that cannot be read, or a location that would leave the region, stops the run.
void RDRSTH(int32_t l0, int32_t iunit);

}  // namespace braxo

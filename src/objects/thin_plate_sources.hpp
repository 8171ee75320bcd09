// The thin plates in the coefficient assembly of the first-phase energy equation.
#pragma once

#include <cstdint>

namespace braxo {

// The plates of direction idir (1 north, 3 east, else high) couple the cells on their two sides
// through the plate: lface the face's link store (its entry at a plate cell becomes -1/TINY),
// ldist the cells' widths normal to the face. AP and SU of the slab take the terms. Nothing for a
// variable that is not of the first phase, or a direction without plates.
void PLTSRC(int32_t idir, int32_t lface, int32_t ldist);

}  // namespace braxo

// Buoyancy sources of the momentum equations: the value store VAL of a patch whose name begins
// "BUOY", by the special value of its COVAL value (the group-13 section): the gravity component
// of the velocity's direction (TLPX, TLPX1), the density-difference form (TLPX2), the Boussinesq
// form (TLPX3) and a general linear form in two fields (TLPX4..TLPX10). Faces next to solid
// cells get no source.
#pragma once

#include <cstdint>

namespace braxo {

void GXBUOY(bool bfc, bool cartes, bool parab, int32_t den1, int32_t den2);

}  // namespace braxo

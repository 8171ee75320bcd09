// The one-dimensional meshes of every domain: cell centres and widths per direction (from the
// run's grid settings for domain 1, by subdividing the parent's cells for an embedded domain,
// with two extra cells beyond each interface side), the box of parent cells an object's extent
// covers, and each domain's cumulative face-fraction tables.
//
// Stores: domain 1 "fgm1".."fgm6" (x, y, z centres and widths), embedded domains "fgm7"
// (centres) and "fgm8" (widths) per direction, every domain "fgm9" (fractions); their pointers go
// into L0CEN, L0WID and L0FRC of both faces of the direction.
#pragma once

#include <cstdint>

namespace braxo {

// a = b = 1: the meshes of domain 1 (and LFLINK of every defined domain cleared); otherwise the
// meshes of embedded domain a in its parent b, with IDLIM(a, .) and LFLINK(a, .). IPLIM(a, .)
// and FINEF(a, .) must be set.
void FGMESH(int32_t a, int32_t b);

// The box of domain p's cells that the object extent at F(l+1..l+6) covers (maximum y, minimum
// y, maximum x, minimum x, maximum z, minimum z).
void FGRNGE(int32_t p, int32_t l, int32_t& ixf, int32_t& ixl, int32_t& iyf, int32_t& iyl,
            int32_t& izf, int32_t& izl);

// The same for a box XMIN XMAX YMIN YMAX ZMIN ZMAX; range := IXF IXL IYF IYL IZF IZL.
void FGRNGE(int32_t p, const float* box, int32_t* range);

// First and last cell of domain p along odd face f's direction overlapped by [a, b]; a cell whose
// face coincides with an end of the range stays outside it. With lx false a single cell whose
// centre is not strictly inside (a, b) gives an empty range.
void FGRNG1(int32_t p, float a, float b, int32_t& i1, int32_t& i2, int32_t f, bool lx);

// The fraction tables of every meshed domain 1..NDOMFG.
void FGFRAC();

}  // namespace braxo

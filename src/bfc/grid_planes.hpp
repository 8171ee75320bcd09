// Corner planes on the grid file (file reference 17) and their print-out.
//
// The grid file: record 1 belongs to the grid-file writer; then for each corner plane IZ = 1..NZ+1
// the x, y and z planes of (NX+1)*(NY+1) values, each from a new record: component c (1 x, 2 y,
// 3 z) of plane IZ starts at record (3*(IZ-1) + c-1)*npl + 2, npl = ceil((NX+1)*(NY+1)/LENREC).
// The unit is grid_file_unit, or the run control's alternative unit with its record offset
// added to every record while that unit is positive (geometry_storage.hpp).
#pragma once

#include <cstdint>
#include <span>

namespace braxo {

// Corner plane IZ of corner item ITEM (XCORNR, YCORNR or ZCORNR) from the grid file into F. A
// plane the file does not hold stops the run naming the file, the plane and the component.
void RDGEOI(int32_t ITEM, int32_t IZ);
// The reverse: the plane from F to the grid file.
void WRGEOI(int32_t ITEM, int32_t IZ);
// UNIT := the grid-file unit; REC := (3*IZ-3)*ceil(N/LREC) + 1 (+ the offset of the alternative
// unit): the record after which the x plane of plane IZ begins.
void GRDPOS(int32_t& UNIT, int32_t& REC, int32_t IZ, int32_t LREC, int32_t N);
// The three planes of N values at LX, LY, LZ to the grid file, as plane IZ.
void WRCOR3(int32_t IZ, int32_t LX, int32_t LY, int32_t LZ, int32_t N);
// Three arrays of N values to records REC+1.., REC+npl+1.., REC+2*npl+1.. of UNIT.
void WRCORA(int32_t UNIT, int32_t REC, int32_t LX, int32_t LY, int32_t LZ, int32_t N);
// F(L+1..L+N) to records REC+1, REC+2, ... of UNIT, LENREC values a record.
void WRDAFX(int32_t UNIT, int32_t REC, int32_t L, int32_t N);
// User coding: component ICOMP (1..3) of plane IZ, via KUSER, into A(LDA, NX+1) as A(IY, IX)
// (column-major, A[(IX-1)*LDA + IY-1]). LDA below NY+1, an array too short, a component or plane
// out of range: a message and an error stop, nothing written.
void GRDPLN(int32_t ICOMP, int32_t IZ, std::span<float> A, int32_t LDA);
// One corner plane of a corner item printed under its title.
void PRCORN(int32_t ITEM, int32_t IZ);
// Planes IZPRF .. min(IZPRL, NZ)+1 of component ICOMP (1 XCORNR, 2 YCORNR, 3 ZCORNR; any other
// value repeats the previous choice).
void PRCRNS(int32_t ICOMP);

// Component c (1..3) of corner (IX, IY, IZ) read from the grid file (the corner items placed on
// file).
float grid_file_corner(int32_t c, int32_t IX, int32_t IY, int32_t IZ);

}  // namespace braxo

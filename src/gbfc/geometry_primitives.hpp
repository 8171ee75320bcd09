// The geometric primitives of the collocated body-fitted method: a cell's corners loaded into the
// shared corner area, cell and face centres, face areas and outward unit normals, and the vectors
// and distances between stored centres and face centres.
//
// Cell (IX, IY, IZ) has corners 1 (IX, IY, IZ), 2 (IX, IY+1, IZ), 3 (IX+1, IY+1, IZ),
// 4 (IX+1, IY, IZ), 5..8 the same four at IZ+1. Faces: north 2 3 6 7, south 1 4 5 8, east 3 4 7 8,
// west 1 2 5 6, high 5 6 7 8, low 1 2 3 4. IX = 0 and IX = NX+1 are the ghost cells beyond the
// x-cyclic planes: their outer corners and centres come from the cyclic stores (XCYC.., XCYP..).
// C is a cell's whole-field number in the K form (gbfs_words.hpp).
#pragma once

#include <cstdint>

namespace braxo {

// Corners 1..8 of the cell into gbfs_corners.
void BFCRNR(int32_t IX, int32_t IY, int32_t IZ);
// BFCRNR, then the centre: 0.125 times the sum of the eight corners.
void BFCCTR(int32_t IX, int32_t IY, int32_t IZ, float& X, float& Y, float& Z);
// Centre of face d (mean of its four corners) read straight from the corner items
// (1 <= IX <= NX).
void BFFCTR(int32_t IX, int32_t IY, int32_t IZ, int32_t d, float& X, float& Y, float& Z);
// The same from the shared corner area (after BFCRNR).
void BFFCT8(int32_t IX, int32_t IY, int32_t IZ, int32_t d, float& X, float& Y, float& Z);
// Loads the cell's corners; face-d centre minus cell centre.
void BFPFVC(int32_t IX, int32_t IY, int32_t IZ, int32_t d, float& DX, float& DY, float& DZ);
// Length of BFPFVC.
float BFPFDS(int32_t IX, int32_t IY, int32_t IZ, int32_t d);
// Loads the cell's corners; area A and outward unit normal (NX_, NY_, NZ_) of face d; a face of
// zero area has the normal (0, 0, 0).
void BFFNRM(int32_t IX, int32_t IY, int32_t IZ, int32_t d, float& NX_, float& NY_, float& NZ_,
            float& A);
// The stored centre (XP, YP, ZP) of cell C; a ghost cell's from the cyclic centre stores.
void BFCENT(int32_t IX, int32_t IY, int32_t IZ, int32_t C, float& X, float& Y, float& Z);
// Distance from the stored centre to the centre of face d.
float BFDPF(int32_t IX, int32_t IY, int32_t IZ, int32_t C, int32_t d);
// Stored centre of the neighbour across face d minus the cell's for d = 1, 3, 5, the cell's minus
// the neighbour's for d = 2, 4, 6: always along the positive grid direction.
void BFPNVC(int32_t IX, int32_t IY, int32_t IZ, int32_t C, int32_t d, float& DX, float& DY,
            float& DZ);

// The two triangle cross products of face d of the loaded corners (area vector S = T1 + T2, area
// 0.5*|S|) and the triangles' centroids; BFFNRM and BFROTF share them.
struct FaceTriangles {
  float t1[3], t2[3], centroid1[3], centroid2[3];
};
FaceTriangles face_triangles(int32_t d);
// Area and unit normal of face d of the loaded corners.
void loaded_face_normal(int32_t d, float* n, float& area);
// Corner numbers (1..8) of face d.
const int32_t* face_corners(int32_t d);

}  // namespace braxo

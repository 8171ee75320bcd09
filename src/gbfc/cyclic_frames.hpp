// Ghost cells beyond the x-cyclic planes and the transfer of vectors between the face frames of
// the two sides of an interface.
//
// A face frame (A, B, C) runs along +I, +J, +K whichever face it belongs to: the two directions in
// the face are the normalised differences of the corner sums of its opposite edges, the third
// their cross product (not normalised again). A vector carried from frame E to frame F keeps its
// components p_i = E_i . v and is rebuilt as p1 (F2 x F3) + p2 (F3 x F1) + p3 (F1 x F2): the
// rebuilt vector is D = F1 . (F2 x F3) times the exact reciprocal, 1 for an orthonormal frame and
// sin^2 of the angle between the in-face directions otherwise.
//
// Ghost stores (XCYCLE): outer corners XCYC.. with the west half of slab IZc at
// (IZc-1)*2*(NY+1) + IYc and the east half NY+1 further; centres XCYP.. west at (IZ-1)*2*NY + IY,
// east NY further; direction vectors CIXC.. west at (IZ-1)*NY + IY, east at NY*NZ + (IZ-1)*NY + IY.
#pragma once

#include <cstdint>

namespace braxo {

// Outer corners and centres of the ghost cells (0, IY, IZ) and (NX+1, IY, IZ).
void XCYCBF();
// Direction vectors of the ghost cells: the copied cell's carried across the cyclic plane.
void CCYCBF();
// Direction vectors of the halo cells of transform links, carried through the face frames.
void TFCXYZ();
// UC1, VC1, WC1 of the halo cells of sliding links, carried through the face frames.
void TCRVEL();
// Frame of face K of the loaded cell (after BFCRNR); K outside 1..6 leaves A, B, C alone.
void BFFFRM(int32_t K, float* A, float* B, float* C);
// p_i := E_i . v.
void FRMPRJ(const float* E1, const float* E2, const float* E3, float vx, float vy, float vz,
            float& p1, float& p2, float& p3);
// w := p1 (F2 x F3) + p2 (F3 x F1) + p3 (F1 x F2).
void FRMREC(const float* F1, const float* F2, const float* F3, float p1, float p2, float p3,
            float& wx, float& wy, float& wz);
// FRMPRJ in frame E, then FRMREC in frame F.
void FRMXFR(const float* E1, const float* E2, const float* E3, const float* F1, const float* F2,
            const float* F3, float vx, float vy, float vz, float& wx, float& wy, float& wz);

// A frame of three vectors.
struct FaceFrame {
  float a[3] = {}, b[3] = {}, c[3] = {};
};
// The frame of face K of cell (IX, IY, IZ), its corners loaded first.
FaceFrame cell_face_frame(int32_t IX, int32_t IY, int32_t IZ, int32_t K);
// v carried from frame e to frame f (FRMXFR).
void carry(const FaceFrame& e, const FaceFrame& f, const float* v, float* w);

}  // namespace braxo

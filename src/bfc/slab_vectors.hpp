// Cell-by-cell vector algebra over a slab, and the neighbour shifts of a slab.
//
// Each kernel works on n cells (the F-location forms on the current block length NXNY): a vector
// slab is a triple of stores x, y, z; lengths are guarded with TINY in every normalisation. The
// pointer forms serve the geometry passes, whose work slabs are their own; the F-location forms
// (L: the store is F(L+1..)) serve every other caller. Outputs may alias inputs where a cell's
// result depends only on that cell.
#pragma once

#include <cstdint>

namespace braxo {

// A vector slab: three stores of n cells.
struct VecSlab {
  float* x;
  float* y;
  float* z;
};
struct ConstVecSlab {
  const float* x;
  const float* y;
  const float* z;
  ConstVecSlab() : x(nullptr), y(nullptr), z(nullptr) {}
  ConstVecSlab(const float* a, const float* b, const float* c) : x(a), y(b), z(c) {}
  ConstVecSlab(const VecSlab& v) : x(v.x), y(v.y), z(v.z) {}  // NOLINT: a slab reads as const
};

// ---- Pointer forms over n cells -----------------------------------------------------------------
void vdot(float* out, ConstVecSlab a, ConstVecSlab b, int32_t n);                 // A.B
void vcross(VecSlab out, ConstVecSlab a, ConstVecSlab b, int32_t n);              // A x B
void vcross_unit(VecSlab out, ConstVecSlab a, ConstVecSlab b, float* mag, int32_t n);
void vdiff(VecSlab out, ConstVecSlab a, ConstVecSlab b, int32_t n);               // A - B
void vdiff_unit(VecSlab out, ConstVecSlab a, ConstVecSlab b, int32_t n);
void vnormalise(VecSlab v, float* mag, int32_t n);                               // mag may be null
void vbisect(VecSlab out, ConstVecSlab a, ConstVecSlab b, int32_t n);
void quad_normal(VecSlab out, ConstVecSlab p0, ConstVecSlab p1, ConstVecSlab p2, ConstVecSlab p3,
                 int32_t n);
void chord(float* v, float sign, int32_t n);

// ---- F-location forms over NXNY cells ------------------------------------------------------------
// OUT = A.B
void VDOTSL(int32_t OUT, int32_t A1, int32_t A2, int32_t A3, int32_t B1, int32_t B2, int32_t B3);
// OUT = A x B
void VCRSSL(int32_t O1, int32_t O2, int32_t O3, int32_t A1, int32_t A2, int32_t A3, int32_t B1,
            int32_t B2, int32_t B3);
// OUT = (A x B)/(|A x B| + TINY), MAG = |A x B|
void VCRSUN(int32_t O1, int32_t O2, int32_t O3, int32_t A1, int32_t A2, int32_t A3, int32_t B1,
            int32_t B2, int32_t B3, int32_t MAG);
// OUT = A - B
void VDIFSL(int32_t O1, int32_t O2, int32_t O3, int32_t A1, int32_t A2, int32_t A3, int32_t B1,
            int32_t B2, int32_t B3);
// OUT = (A - B)/(|A - B| + TINY)
void VUNDIF(int32_t O1, int32_t O2, int32_t O3, int32_t A1, int32_t A2, int32_t A3, int32_t B1,
            int32_t B2, int32_t B3);
// MAG = |V|; V = V/(|V| + TINY) in place
void VNORMS(int32_t V1, int32_t V2, int32_t V3, int32_t MAG);
// d = (A x B) x (A + B), components below 1.0E-5 in magnitude zeroed; OUT = d/(|d| + TINY): the
// direction of B - A without cancellation.
void VBISPN(int32_t O1, int32_t O2, int32_t O3, int32_t A1, int32_t A2, int32_t A3, int32_t B1,
            int32_t B2, int32_t B3);
// Mean unit normal of the quadrilateral P0 P1 P2 P3 (each point a triple of locations).
void QNORML(int32_t O1, int32_t O2, int32_t O3, const int32_t P0[3], const int32_t P1[3],
            const int32_t P2[3], const int32_t P3[3]);
// Over NXNYST cells of F(|L|+1..): c clamped to [-1, 1]; F := s*2*sin(acos(c)/2), s the sign of
// L; printed under "2sin" with LPRINT.
void CHORD2(int32_t L, bool LPRINT);

// Face-distance width: per cell, twice the distance from Q to the plane of the face P1 P2 P3 P4
// (a face of no area: from Q to its first non-vanishing edge, or twice |Q - P1|). The corner
// stores are read at corner position I + (IX-1) of cell I (one corner skipped per column).
void DHFACE(float* out, const float* area, const float* const p1[3], const float* const p2[3],
            const float* const p3[3], const float* const p4[3], ConstVecSlab q);

// ---- Neighbour shifts (cell I = IY + (IX-1)*NYST; T the target, A the source) -------------------
void SHFTN(int32_t T, int32_t A);  // T(I) = A(I+1); last row 0
void SHFTS(int32_t T, int32_t A);  // T(I) = A(I-1); first row 0
void SHFTE(int32_t T, int32_t A);  // T(I) = A(I+NYST); last column takes the first
void SHFTW(int32_t T, int32_t A);  // T(I) = A(I-NYST); first column takes the last
void SHFTN3(int32_t T1, int32_t A1, int32_t T2, int32_t A2, int32_t T3, int32_t A3);
void SHFTE3(int32_t T1, int32_t A1, int32_t T2, int32_t A2, int32_t T3, int32_t A3);
// Pointer forms over an nx-by-ny slab.
void shift_north(float* t, const float* a, int32_t nx, int32_t ny);
void shift_south(float* t, const float* a, int32_t nx, int32_t ny);
void shift_east(float* t, const float* a, int32_t nx, int32_t ny);
void shift_west(float* t, const float* a, int32_t nx, int32_t ny);

}  // namespace braxo

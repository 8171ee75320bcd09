// Arithmetic on REAL 3-vectors, the normal and area of quadrilateral faces, cell centres and the
// location of coordinates in the grid, and the integer ceiling division that counts records.
//
// A 3-vector is three consecutive REALs (x, y, z), passed as a pointer to the first, so vectors
// inside F serve as well as local arrays. Every operation may write its result over one of its
// inputs: each forms the whole result before storing it, or works component by component.
#pragma once

#include <cmath>
#include <cstdint>

namespace braxo {

// ---- 3-vectors --------------------------------------------------------------------------------
inline void VSET3(float* v, float x, float y, float z) {
  v[0] = x;
  v[1] = y;
  v[2] = z;
}
// The objects' services call it SETV3 (V, A, B, C): V := (A, B, C).
inline constexpr auto& SETV3 = VSET3;
inline void VCOPY3(const float* a, float* b) {
  for (int i = 0; i < 3; ++i) b[i] = a[i];
}
inline void VADD3(const float* a, const float* b, float* c) {
  for (int i = 0; i < 3; ++i) c[i] = a[i] + b[i];
}
// c = a - b; the output comes first.
inline void VSUB3(float* c, const float* a, const float* b) {
  for (int i = 0; i < 3; ++i) c[i] = a[i] - b[i];
}
inline void VSUBA(const float* a, const float* b, float* c) { VSUB3(c, a, b); }
inline void VSUBB(const float* a, const float* b, float* c) { VSUB3(c, a, b); }
inline void VSCAL3(const float* a, float s, float* c) {
  for (int i = 0; i < 3; ++i) c[i] = s * a[i];
}
// c = a + s*b
inline void VAXPY3(float* c, const float* a, float s, const float* b) {
  for (int i = 0; i < 3; ++i) c[i] = a[i] + s * b[i];
}
inline void VMID3(const float* a, const float* b, float* c) {
  for (int i = 0; i < 3; ++i) c[i] = 0.5f * (a[i] + b[i]);
}
inline void VNEG3(float* a) {
  for (int i = 0; i < 3; ++i) a[i] = -a[i];
}
inline float VDOT3(const float* a, const float* b) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
inline float VDOTF(const float* a, const float* b) { return VDOT3(a, b); }
inline float VLENG3(const float* a) { return std::sqrt(VDOT3(a, a)); }
inline float VLENA(const float* a) { return VLENG3(a); }
inline float VLENB(const float* a) { return VLENG3(a); }
// c = a x b. Like VCRSW it forms the whole product before storing it, so c may be a or b.
inline void VCROSS(const float* a, const float* b, float* c) {
  const float x = a[1] * b[2] - a[2] * b[1];
  const float y = a[2] * b[0] - a[0] * b[2];
  const float z = a[0] * b[1] - a[1] * b[0];
  VSET3(c, x, y, z);
}
inline void VCRSW(const float* a, const float* b, float* c) { VCROSS(a, b, c); }
// a . (b x c)
inline float VTRIPL(const float* a, const float* b, const float* c) {
  float w[3];
  VCROSS(b, c, w);
  return VDOT3(a, w);
}
// The small addend keeps a zero vector zero instead of dividing by zero.
inline constexpr float VECTOR_LENGTH_GUARD = 1.0e-20f;
inline void VNORM(float* v) {
  const float r = 1.0f / (VLENG3(v) + VECTOR_LENGTH_GUARD);
  for (int i = 0; i < 3; ++i) v[i] = v[i] * r;
}
// d = |v| + 1e-20; u = v / d.
inline void VUNIT(const float* v, float& d, float* u) {
  d = VLENG3(v) + VECTOR_LENGTH_GUARD;
  const float r = 1.0f / d;
  for (int i = 0; i < 3; ++i) u[i] = v[i] * r;
}

// ---- Quadrilateral faces ----------------------------------------------------------------------
// The mean directions of the two pairs of opposite sides of the quadrilateral p1 p2 p3 p4,
// m1 = ((p1-p2) + (p4-p3))/2 and m2 = ((p1-p4) + (p2-p3))/2, give its area vector m1 x m2,
// exact for a planar parallelogram.

// Unit normal n and area a.
void QUADNV(const float* p1, const float* p2, const float* p3, const float* p4, float& a,
            float* n);
// Unit normal n; p1 and p2 are overwritten with m1 and m2.
void QUADN4(float* p1, float* p2, const float* p3, const float* p4, float* n);
// Centre c (the mean of the corners) and area vector n = m1 x m2, not normalised.
void CELGEO(const float* p1, const float* p2, const float* p3, const float* p4, float* c,
            float* n);

// Whether the point p lies in the quadrilateral p1 p2 p3 p4 (convex, corners in order, either
// way round), seen along the quadrilateral's normal: p is on the inner side of every side, the
// sign of each side's cross product with p taken against the area vector. Both tolerances are
// relative to the mean side length L: a point up to PINQUA_EDGE_TOLERANCE*L outside a side counts
// as on it, so the sides and corners themselves are inside; a quadrilateral whose area is below
// PINQUA_AREA_TOLERANCE*L*L has no inside.
inline constexpr double PINQUA_AREA_TOLERANCE = 1.0e-10;
inline constexpr double PINQUA_EDGE_TOLERANCE = 1.0e-6;
bool PINQUA(const float* p, const float* p1, const float* p2, const float* p3, const float* p4);

// ---- Cells and grid locations ------------------------------------------------------------------
// Centre of cell (ix, iy, iz) in grid coordinates, from the cumulative face fractions XFRAC,
// YFRAC, ZFRAC and the domain lengths. Indices beyond the grid are taken at its edge.
void CELCEN(int32_t ix, int32_t iy, int32_t iz, float& x, float& y, float& z);
// x <= the centre coordinate of cell i in direction idir (1 x, 2 y, 3 z); false for another idir.
bool LECEN(int32_t i, float x, int32_t idir);
// The cells first..last of direction idir covered by the coordinates a..b: for a point
// (|b - a| < 1e-6) the cell whose high face is the first at or beyond it; otherwise the cells
// whose centres lie in a..b, within a tolerance of 1e-4 of a mean cell width. A range that covers
// no centre gives last < first. In a parabolic run the z-direction has the slab count NZSTEP
// cells. An unknown idir, or a direction without cells, gives first = 1, last = 0.
void GRDLOC(float a, float b, int32_t& first, int32_t& last, int32_t idir);

// ---- Integer ceiling division -------------------------------------------------------------------
// a/b rounded up when the division leaves a remainder; 1 when that gives 0. A zero divisor has no
// quotient and gives that least count 1 as well.
int32_t ICEILD(int32_t a, int32_t b);

}  // namespace braxo

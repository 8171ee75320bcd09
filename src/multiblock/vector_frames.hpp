// Vector routines of the multi-block method on 3-vectors given by components or as three
// consecutive REALs: cross and dot products, lengths, unit vectors, and the oblique local frame of
// two directions (LOCFR1 expresses a vector in it, LOCFR2 rebuilds the vector from those
// components). Header-only: the collocated body-fitted method calls them cell by cell.
#pragma once

#include <cmath>

namespace braxo {

// C = A x B. The whole product is formed before C is stored, so C may alias A or B.
inline void CROSS3(float ax, float ay, float az, float bx, float by, float bz, float& cx,
                   float& cy, float& cz) {
  const float x = ay * bz - az * by;
  const float y = az * bx - ax * bz;
  const float z = ax * by - ay * bx;
  cx = x;
  cy = y;
  cz = z;
}
inline float DOT3(float ax, float ay, float az, float bx, float by, float bz) {
  return ax * bx + ay * by + az * bz;
}
inline float VLEN3(float ax, float ay, float az) { return std::sqrt(DOT3(ax, ay, az, ax, ay, az)); }

// The small addend of UNIT3 keeps a zero vector zero.
inline constexpr float UNIT3_GUARD = 1.0e-20f;
// u := a / (|a| + 1e-20).
inline void UNIT3(float ax, float ay, float az, float& ux, float& uy, float& uz) {
  const float d = VLEN3(ax, ay, az) + UNIT3_GUARD;
  ux = ax / d;
  uy = ay / d;
  uz = az / d;
}

// The frame of LOCFR1/LOCFR2: a, b the unit vectors of A and B, n = a x b, c = a . b.
struct ObliqueFrame {
  float a[3], b[3], n[3], c;
  ObliqueFrame(const float* A, const float* B) {
    UNIT3(A[0], A[1], A[2], a[0], a[1], a[2]);
    UNIT3(B[0], B[1], B[2], b[0], b[1], b[2]);
    CROSS3(a[0], a[1], a[2], b[0], b[1], b[2], n[0], n[1], n[2]);
    c = DOT3(a[0], a[1], a[2], b[0], b[1], b[2]);
  }
};

// C1 = V.a, C2 = V.b, C3 = V.n.
inline void LOCFR1(const float* A, const float* B, const float* V, float& C1, float& C2,
                   float& C3) {
  const ObliqueFrame f(A, B);
  C1 = DOT3(V[0], V[1], V[2], f.a[0], f.a[1], f.a[2]);
  C2 = DOT3(V[0], V[1], V[2], f.b[0], f.b[1], f.b[2]);
  C3 = DOT3(V[0], V[1], V[2], f.n[0], f.n[1], f.n[2]);
}
// The inverse of LOCFR1 for the same A and B:
// W = (C1 (a - c b) + C2 (b - c a) + C3 n) / (1 - c^2). Parallel A and B have no frame.
inline void LOCFR2(const float* A, const float* B, float C1, float C2, float C3, float* W) {
  const ObliqueFrame f(A, B);
  const float d = 1.0f - f.c * f.c;
  for (int i = 0; i < 3; ++i)
    W[i] = (C1 * (f.a[i] - f.c * f.b[i]) + C2 * (f.b[i] - f.c * f.a[i]) + C3 * f.n[i]) / d;
}

}  // namespace braxo

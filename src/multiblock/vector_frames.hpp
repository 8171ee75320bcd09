// Vector routines of the multi-block method on 3-vectors given by components or as three
// consecutive REALs: cross and dot products, lengths, unit vectors, and the oblique local frame of
// two directions (LOCFR1 expresses a vector in it, LOCFR2 rebuilds the vector from those
// components). Header-only: the multi-block geometry and the collocated body-fitted method call
// them cell by cell. The run's TINY is added to every length that divides; a zero vector, or a
// frame of parallel directions, gives zeros, never Inf or NaN.
#pragma once

#include <cmath>

#include "rundata/blocks.hpp"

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

// The same with three consecutive REALs: c may be a or b.
inline void CROSS3(const float a[3], const float b[3], float c[3]) {
  CROSS3(a[0], a[1], a[2], b[0], b[1], b[2], c[0], c[1], c[2]);
}

// u := a / (|a| + TINY); a zero vector stays zero.
inline void UNIT3(float ax, float ay, float az, float& ux, float& uy, float& uz) {
  const float d = VLEN3(ax, ay, az) + TINY;
  if (!(d > 0.0f)) {
    ux = uy = uz = 0.0f;
    return;
  }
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
// W(1..3) = (V.a, V.b, V.n).
inline void LOCFR1(const float* A, const float* B, const float* V, float* W) {
  LOCFR1(A, B, V, W[0], W[1], W[2]);
}
// The inverse of LOCFR1 for the same A and B:
// W = (C1 (a - c b) + C2 (b - c a) + C3 n) / (1 - c^2). Parallel A and B have no frame: W = 0.
inline void LOCFR2(const float* A, const float* B, float C1, float C2, float C3, float* W) {
  const ObliqueFrame f(A, B);
  const float d = 1.0f - f.c * f.c;
  if (!(d > 0.0f)) {
    W[0] = W[1] = W[2] = 0.0f;
    return;
  }
  for (int i = 0; i < 3; ++i)
    W[i] = (C1 * (f.a[i] - f.c * f.b[i]) + C2 * (f.b[i] - f.c * f.a[i]) + C3 * f.n[i]) / d;
}
// The vector whose components in the frame are C(1..3).
inline void LOCFR2(const float* A, const float* B, const float* C, float* W) {
  LOCFR2(A, B, C[0], C[1], C[2], W);
}

}  // namespace braxo

// Geometric and interpolation kernels of the Cartesian-velocity option.
#include "gbfc/cartesian_velocity_kernels.hpp"

#include <cmath>

#include "bfc/cell_geometry.hpp"
#include "bfc/geometry_access.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "util/access/storage_access.hpp"
#include "util/fieldfn/field_function_frame.hpp"

namespace braxo {

namespace {

float distance(const float (&a)[3], const float (&b)[3]) {
  const float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

void face_centre(int32_t ix, int32_t iy, int32_t iz, int32_t code, float (&p)[3]) {
  for (int32_t c = 0; c < 3; ++c) p[c] = FACCNT(ix, iy, iz, c + 1, code);
}

// O = 1/2 (B - D) x (A - C) of the corners a..d (x, y, z each) into the outputs that exist.
void area_vector(const int32_t (&o)[3], int64_t c, const float (&a)[3], const float (&b)[3],
                 const float (&cc)[3], const float (&d)[3]) {
  const float p[3] = {b[0] - d[0], b[1] - d[1], b[2] - d[2]};
  const float q[3] = {a[0] - cc[0], a[1] - cc[1], a[2] - cc[2]};
  const float v[3] = {0.5f * (p[1] * q[2] - p[2] * q[1]), 0.5f * (p[2] * q[0] - p[0] * q[2]),
                      0.5f * (p[0] * q[1] - p[1] * q[0])};
  for (int32_t k = 0; k < 3; ++k)
    if (o[k] > 0) F[o[k] + c] = v[k];
}

// The corner of corner slabs `loc` (x, y, z) at corner offset m; with `back` > 0 the midpoint of
// it and the corner `back` positions earlier.
void corner_at(const int32_t (&loc)[3], int64_t m, int32_t back, float (&p)[3]) {
  for (int32_t k = 0; k < 3; ++k)
    p[k] = back > 0 ? 0.5f * (F[loc[k] + m] + F[loc[k] + m - back]) : F[loc[k] + m];
}

// FCAREA (back 0) and MDAREA (back K) over the slab.
void slab_areas(const int32_t (&o)[3], const int32_t (&A)[3], const int32_t (&B)[3],
                const int32_t (&C)[3], const int32_t (&D)[3], int32_t back) {
  for (int32_t ix = 1; ix <= NX; ++ix)
    for (int32_t iy = 1; iy <= NY; ++iy) {
      const int64_t c = (ix - 1) * NY + iy, m = c + ix - 1;
      float a[3], b[3], cc[3], d[3];
      corner_at(A, m, back, a);
      corner_at(B, m, back, b);
      corner_at(C, m, back, cc);
      corner_at(D, m, back, d);
      area_vector(o, c, a, b, cc, d);
    }
}

}  // namespace

float FRCCEL(int32_t ICODE, int32_t IX, int32_t IY, int32_t IZ) {
  int32_t cell[3] = {IX, IY, IZ};
  const int32_t count[3] = {NX, NY, NZ};
  const int32_t along = ICODE == 3 ? 0 : ICODE == 1 ? 1 : 2;
  // The last cell of the direction takes the last interior face.
  if (cell[along] == count[along] && cell[along] > 1) --cell[along];
  int32_t step[3] = {0, 0, 0};
  step[along] = count[along] > 1 ? 1 : 0;
  float f0[3], f1[3], f2[3];
  face_centre(cell[0] - step[0], cell[1] - step[1], cell[2] - step[2], ICODE, f0);
  face_centre(cell[0], cell[1], cell[2], ICODE, f1);
  face_centre(cell[0] + step[0], cell[1] + step[1], cell[2] + step[2], ICODE, f2);
  const float d1 = distance(f1, f0), d2 = distance(f2, f1);
  // Coincident faces (a direction of one cell) have no preferred side.
  return d1 + d2 > 0.0f ? d1 / (d1 + d2) : 0.5f;
}

void FRCSLB(int32_t L, int32_t ICODE, int32_t IZ) {
  const int32_t l0 = L > 0 ? L0F(L) : -L;
  for (int32_t ix = 1; ix <= NXST; ++ix)
    for (int32_t iy = 1; iy <= NYST; ++iy)
      F[l0 + (ix - 1) * NYST + iy] = FRCCEL(ICODE, ix, iy, IZ);
}

void FNUS2(int32_t L1, int32_t L2, int32_t L3) {
  if (IXL < 0) return;
  fieldfn::cells("FNUS2", {L1, L2, L3},
                 [](float& y, const float& a, const float& b) { y = a / (a + b); });
}

void FCAREA(int32_t OX, int32_t OY, int32_t OZ, const int32_t (&A)[3], const int32_t (&B)[3],
            const int32_t (&C)[3], const int32_t (&D)[3]) {
  slab_areas({OX, OY, OZ}, A, B, C, D, 0);
}

void MDAREA(int32_t OX, int32_t OY, int32_t OZ, const int32_t (&A)[3], const int32_t (&B)[3],
            const int32_t (&C)[3], const int32_t (&D)[3], int32_t K) {
  slab_areas({OX, OY, OZ}, A, B, C, D, K);
}

namespace {

// The corners of face ICODE of a cell in order around it, as offsets (x, y, z) from the cell's
// own corner (IX, IY, IZ).
struct FaceCorners {
  int32_t o[4][3];
};
FaceCorners face_corners(int32_t ICODE) {
  switch (ICODE) {
    case 1: return {{{0, 1, 0}, {0, 1, 1}, {1, 1, 1}, {1, 1, 0}}};
    case 3: return {{{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}}};
    default: return {{{0, 0, 1}, {0, 1, 1}, {1, 1, 1}, {1, 0, 1}}};
  }
}

// |1/2 (p3 + p4) - 1/2 (p1 + p2)| * |1/2 (p2 + p3) - 1/2 (p1 + p4)| of the corners p in order.
float midline_product(const float (&p)[4][3]) {
  float m1[3], m2[3];
  for (int32_t c = 0; c < 3; ++c) {
    m1[c] = 0.5f * (p[2][c] + p[3][c]) - 0.5f * (p[0][c] + p[1][c]);
    m2[c] = 0.5f * (p[1][c] + p[2][c]) - 0.5f * (p[0][c] + p[3][c]);
  }
  return std::sqrt(m1[0] * m1[0] + m1[1] * m1[1] + m1[2] * m1[2]) *
         std::sqrt(m2[0] * m2[0] + m2[1] * m2[1] + m2[2] * m2[2]);
}

}  // namespace

float FARMID(int32_t IX, int32_t IY, int32_t IZ, int32_t ICODE) {
  const FaceCorners f = face_corners(ICODE);
  float p[4][3];
  for (int32_t k = 0; k < 4; ++k) {
    const int32_t i = IX + f.o[k][0], j = IY + f.o[k][1], l = IZ + f.o[k][2];
    p[k][0] = CORNX(i, j, l), p[k][1] = CORNY(i, j, l), p[k][2] = CORNZ(i, j, l);
  }
  return midline_product(p);
}

void face_midline_areas(int32_t ICODE, int32_t IZ, float* out) {
  const FaceCorners f = face_corners(ICODE);
  // Corner (i, j, l) lies at (NY+1)((NX+1)(l-1) + i-1) + j of each corner item.
  const int32_t items[3] = {XCORNR, YCORNR, ZCORNR};
  const float* corner[3];
  for (int32_t c = 0; c < 3; ++c) corner[c] = F + corner_location(items[c]);
  const int64_t column = NY + 1, plane = int64_t{NX + 1} * column;
  int64_t shift[4];
  for (int32_t k = 0; k < 4; ++k)
    shift[k] = (IZ - 1 + f.o[k][2]) * plane + f.o[k][0] * column + f.o[k][1];
  for (int32_t ix = 1; ix <= NX; ++ix)
    for (int32_t iy = 1; iy <= NY; ++iy) {
      const int64_t own = (ix - 1) * column + iy;
      float p[4][3];
      for (int32_t k = 0; k < 4; ++k)
        for (int32_t c = 0; c < 3; ++c) p[k][c] = corner[c][own + shift[k]];
      out[(ix - 1) * NY + iy] = midline_product(p);
    }
}

float FNDPDC(int32_t L1, int32_t L2, int32_t L3, int32_t LF, int32_t IOFF, float R1, float R2) {
  NAMFUN = "FNDPDC";
  float result = 0.0f;
  if (R1 != 0.0f || R2 != 0.0f) {
    const float p = F[L2];
    float e = 0.0f, w = 0.0f;
    if (R1 != 0.0f) {
      const float f = F[LF];
      e = f * F[L1] + (1.0f - f) * p;
    }
    if (R2 != 0.0f) {
      const float f = F[LF - IOFF];
      w = f * p + (1.0f - f) * F[L3];
    }
    // A closed side: the face value extrapolated linearly through P.
    if (R1 == 0.0f) e = 2.0f * p - w;
    if (R2 == 0.0f) w = 2.0f * p - e;
    result = w - e;
  }
  NAMFUN = "fndpdc";
  return result;
}

}  // namespace braxo

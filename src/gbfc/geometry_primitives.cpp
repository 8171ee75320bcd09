// The geometric primitives of the collocated body-fitted method: corners, cell and face centres,
// face areas and normals, and the vectors between stored centres.
#include "gbfc/geometry_primitives.hpp"

#include <cmath>

#include "bfc/geometry_access.hpp"
#include "gbfc/gbfs_words.hpp"
#include "multiblock/vector_frames.hpp"
#include "rundata/layout/work_array.hpp"

namespace braxo {

namespace {

constexpr int32_t FACE_CORNERS[7][4] = {
    {0, 0, 0, 0}, {2, 3, 6, 7}, {1, 4, 5, 8}, {3, 4, 7, 8}, {1, 2, 5, 6}, {5, 6, 7, 8}, {1, 2, 3, 4}};
// Triangle (o, p, q) gives T = (cp - co) x (cq - co); two triangles per face.
constexpr int32_t FACE_TRIANGLES[7][2][3] = {
    {{0, 0, 0}, {0, 0, 0}},
    {{6, 7, 2}, {3, 2, 7}},  // north: (c7-c6)x(c2-c6), (c2-c3)x(c7-c3)
    {{5, 1, 8}, {4, 8, 1}},  // south: (c1-c5)x(c8-c5), (c8-c4)x(c1-c4)
    {{7, 8, 3}, {4, 3, 8}},  // east:  (c8-c7)x(c3-c7), (c3-c4)x(c8-c4)
    {{6, 2, 5}, {1, 5, 2}},  // west:  (c2-c6)x(c5-c6), (c5-c1)x(c2-c1)
    {{7, 6, 8}, {5, 8, 6}},  // high:  (c6-c7)x(c8-c7), (c8-c5)x(c6-c5)
    {{3, 4, 2}, {1, 2, 4}},  // low:   (c4-c3)x(c2-c3), (c2-c1)x(c4-c1)
};

// Corner point (IXc, IYc, IZc) of the grid, 1-based.
void grid_corner(int32_t ix, int32_t iy, int32_t iz, float* p) {
  const int64_t i = CRNIDX(ix, iy, iz);
  p[0] = F[L0B[XCORNR] + i];
  p[1] = F[L0B[YCORNR] + i];
  p[2] = F[L0B[ZCORNR] + i];
}

// Outer corner of a ghost cell at grid point (iy, iz): west half or east half of XCYC...
void cyclic_corner(bool east, int32_t iy, int32_t iz, float* p) {
  const int64_t i = static_cast<int64_t>(iz - 1) * 2 * (NY + 1) + (east ? NY + 1 : 0) + iy;
  p[0] = gbst.XCYC ? F[gbst.XCYC + i] : 0.0f;
  p[1] = gbst.YCYC ? F[gbst.YCYC + i] : 0.0f;
  p[2] = gbst.ZCYC ? F[gbst.ZCYC + i] : 0.0f;
}

void corner_from(int32_t ix, int32_t iy, int32_t iz, float* p) {
  // ix is the grid-point column 1..NX+1, or 0 / NX+2 for the outer points of the ghosts.
  if (ix <= 0) cyclic_corner(false, iy, iz, p);
  else if (ix >= NX + 2) cyclic_corner(true, iy, iz, p);
  else grid_corner(ix, iy, iz, p);
}

}  // namespace

const int32_t* face_corners(int32_t d) { return FACE_CORNERS[d >= 1 && d <= 6 ? d : 0]; }

void BFCRNR(int32_t IX, int32_t IY, int32_t IZ) {
  // Columns of the low (corners 1, 2, 5, 6) and high (3, 4, 7, 8) side of the cell.
  const int32_t lo = IX == 0 ? 0 : IX;
  const int32_t hi = IX == NX + 1 ? NX + 2 : IX + 1;
  corner_from(lo, IY, IZ, gbfs_corners[1]);
  corner_from(lo, IY + 1, IZ, gbfs_corners[2]);
  corner_from(hi, IY + 1, IZ, gbfs_corners[3]);
  corner_from(hi, IY, IZ, gbfs_corners[4]);
  corner_from(lo, IY, IZ + 1, gbfs_corners[5]);
  corner_from(lo, IY + 1, IZ + 1, gbfs_corners[6]);
  corner_from(hi, IY + 1, IZ + 1, gbfs_corners[7]);
  corner_from(hi, IY, IZ + 1, gbfs_corners[8]);
}

void BFCCTR(int32_t IX, int32_t IY, int32_t IZ, float& X, float& Y, float& Z) {
  BFCRNR(IX, IY, IZ);
  float s[3] = {0.0f, 0.0f, 0.0f};
  for (int c = 1; c <= 8; ++c)
    for (int i = 0; i < 3; ++i) s[i] += gbfs_corners[c][i];
  X = 0.125f * s[0];
  Y = 0.125f * s[1];
  Z = 0.125f * s[2];
}

void BFFCTR(int32_t IX, int32_t IY, int32_t IZ, int32_t d, float& X, float& Y, float& Z) {
  if (d < 1 || d > 6) return;
  // Grid-point offsets of corners 1..8 relative to (IX, IY, IZ).
  static constexpr int32_t DI[9] = {0, 0, 0, 1, 1, 0, 0, 1, 1};
  static constexpr int32_t DJ[9] = {0, 0, 1, 1, 0, 0, 1, 1, 0};
  static constexpr int32_t DK[9] = {0, 0, 0, 0, 0, 1, 1, 1, 1};
  float s[3] = {0.0f, 0.0f, 0.0f};
  for (int32_t c : FACE_CORNERS[d]) {
    float p[3];
    grid_corner(IX + DI[c], IY + DJ[c], IZ + DK[c], p);
    for (int i = 0; i < 3; ++i) s[i] += p[i];
  }
  X = 0.25f * s[0];
  Y = 0.25f * s[1];
  Z = 0.25f * s[2];
}

void BFFCT8(int32_t, int32_t, int32_t, int32_t d, float& X, float& Y, float& Z) {
  if (d < 1 || d > 6) return;
  float s[3] = {0.0f, 0.0f, 0.0f};
  for (int32_t c : FACE_CORNERS[d])
    for (int i = 0; i < 3; ++i) s[i] += gbfs_corners[c][i];
  X = 0.25f * s[0];
  Y = 0.25f * s[1];
  Z = 0.25f * s[2];
}

void BFPFVC(int32_t IX, int32_t IY, int32_t IZ, int32_t d, float& DX, float& DY, float& DZ) {
  float p[3], f[3] = {0.0f, 0.0f, 0.0f};
  BFCCTR(IX, IY, IZ, p[0], p[1], p[2]);
  BFFCT8(IX, IY, IZ, d, f[0], f[1], f[2]);
  DX = f[0] - p[0];
  DY = f[1] - p[1];
  DZ = f[2] - p[2];
}

float BFPFDS(int32_t IX, int32_t IY, int32_t IZ, int32_t d) {
  float v[3];
  BFPFVC(IX, IY, IZ, d, v[0], v[1], v[2]);
  return VLEN3(v[0], v[1], v[2]);
}

FaceTriangles face_triangles(int32_t d) {
  FaceTriangles t{};
  if (d < 1 || d > 6) return t;
  float* out[2] = {t.t1, t.t2};
  float* cen[2] = {t.centroid1, t.centroid2};
  for (int k = 0; k < 2; ++k) {
    const float* o = gbfs_corners[FACE_TRIANGLES[d][k][0]];
    const float* p = gbfs_corners[FACE_TRIANGLES[d][k][1]];
    const float* q = gbfs_corners[FACE_TRIANGLES[d][k][2]];
    CROSS3(p[0] - o[0], p[1] - o[1], p[2] - o[2], q[0] - o[0], q[1] - o[1], q[2] - o[2],
           out[k][0], out[k][1], out[k][2]);
    for (int i = 0; i < 3; ++i) cen[k][i] = (o[i] + p[i] + q[i]) / 3.0f;
  }
  return t;
}

void loaded_face_normal(int32_t d, float* n, float& area) {
  const FaceTriangles t = face_triangles(d);
  const float s[3] = {t.t1[0] + t.t2[0], t.t1[1] + t.t2[1], t.t1[2] + t.t2[2]};
  area = 0.5f * VLEN3(s[0], s[1], s[2]);
  UNIT3(s[0], s[1], s[2], n[0], n[1], n[2]);
  if (area == 0.0f) n[0] = n[1] = n[2] = 0.0f;
}

void BFFNRM(int32_t IX, int32_t IY, int32_t IZ, int32_t d, float& NX_, float& NY_, float& NZ_,
            float& A) {
  BFCRNR(IX, IY, IZ);
  float n[3];
  loaded_face_normal(d, n, A);
  NX_ = n[0];
  NY_ = n[1];
  NZ_ = n[2];
}

void BFCENT(int32_t IX, int32_t IY, int32_t IZ, int32_t C, float& X, float& Y, float& Z) {
  if (IX == 0 || IX == NX + 1) {
    const int64_t i = static_cast<int64_t>(IZ - 1) * 2 * NY + (IX == 0 ? 0 : NY) + IY;
    X = gbst.XCYP ? F[gbst.XCYP + i] : 0.0f;
    Y = gbst.YCYP ? F[gbst.YCYP + i] : 0.0f;
    Z = gbst.ZCYP ? F[gbst.ZCYP + i] : 0.0f;
    return;
  }
  X = gbpt.xp ? F[gbpt.xp + C] : 0.0f;
  Y = gbpt.yp ? F[gbpt.yp + C] : 0.0f;
  Z = gbpt.zp ? F[gbpt.zp + C] : 0.0f;
}

float BFDPF(int32_t IX, int32_t IY, int32_t IZ, int32_t C, int32_t d) {
  float p[3], f[3] = {0.0f, 0.0f, 0.0f};
  BFCENT(IX, IY, IZ, C, p[0], p[1], p[2]);
  BFFCTR(IX, IY, IZ, d, f[0], f[1], f[2]);
  return VLEN3(f[0] - p[0], f[1] - p[1], f[2] - p[2]);
}

void BFPNVC(int32_t IX, int32_t IY, int32_t IZ, int32_t C, int32_t d, float& DX, float& DY,
            float& DZ) {
  if (d < 1 || d > 6) return;
  float p[3], q[3];
  BFCENT(IX, IY, IZ, C, p[0], p[1], p[2]);
  BFCENT(IX + gbfs_faces.shift_x[d], IY + gbfs_faces.shift_y[d], IZ + gbfs_faces.shift_z[d],
         C + gbfs_faces.offset_k[d], q[0], q[1], q[2]);
  const float s = d % 2 == 1 ? 1.0f : -1.0f;
  DX = s * (q[0] - p[0]);
  DY = s * (q[1] - p[1]);
  DZ = s * (q[2] - p[2]);
}

}  // namespace braxo

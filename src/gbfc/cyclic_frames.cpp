// The ghost cells beyond the x-cyclic planes and the face frames in which vectors cross an
// interface between blocks.
#include "gbfc/cyclic_frames.hpp"

#include "bfc/geometry_storage.hpp"
#include "control/run_state.hpp"
#include "gbfc/direction_services.hpp"
#include "gbfc/gbfs_words.hpp"
#include "gbfc/geometry_primitives.hpp"
#include "gbfc/link_copies.hpp"
#include "multiblock/vector_frames.hpp"
#include "rundata/layout/work_array.hpp"
#include "util/messages/trace.hpp"
#include "util/misc/vectors.hpp"

namespace braxo {

namespace {

const float* c(int k) { return gbfs_corners[k]; }
void diff(const float* p, const float* q, float* out) {
  for (int i = 0; i < 3; ++i) out[i] = p[i] - q[i];
}
// (p + q) - (r + s), normalised.
void edge_direction(int p, int q, int r, int s, float* out) {
  for (int i = 0; i < 3; ++i) out[i] = (c(p)[i] + c(q)[i]) - (c(r)[i] + c(s)[i]);
  VNORM(out);
}
void cross(const float* a, const float* b, float* out) {
  CROSS3(a[0], a[1], a[2], b[0], b[1], b[2], out[0], out[1], out[2]);
}

void trace(int32_t mode, const char* name) {
  if (FLAG) BANNER(mode, name, 0);
}

// One corner of a cyclic copy: at corner `at` of the loaded cell, the frame (c_a1 - c_at,
// c_a2 - c_at) and, for the expression, the edge vector c_e - c_at.
struct CornerFrame {
  int at, a1, a2, e;
};

void express(const CornerFrame& f, float* comp) {
  float a[3], b[3], v[3];
  diff(c(f.a1), c(f.at), a);
  diff(c(f.a2), c(f.at), b);
  diff(c(f.e), c(f.at), v);
  LOCFR1(a, b, v, comp[0], comp[1], comp[2]);
}
void rebuild(const CornerFrame& f, const float* comp, float* point) {
  float a[3], b[3], w[3];
  diff(c(f.a1), c(f.at), a);
  diff(c(f.a2), c(f.at), b);
  LOCFR2(a, b, comp[0], comp[1], comp[2], w);
  for (int i = 0; i < 3; ++i) point[i] = c(f.at)[i] + w[i];
}

void store_ghost_corner(bool east, int32_t iy, int32_t iz, const float* p) {
  const int64_t i = static_cast<int64_t>(iz - 1) * 2 * (NY + 1) + (east ? NY + 1 : 0) + iy;
  if (gbst.XCYC) F[gbst.XCYC + i] = p[0];
  if (gbst.YCYC) F[gbst.YCYC + i] = p[1];
  if (gbst.ZCYC) F[gbst.ZCYC + i] = p[2];
}

// The four corners of the copied cell's far face, carried across the cell to the plane corners
// of the other end, give the ghost's outer corners; grid point offsets (dy, dz) of each.
void copy_across(int32_t from_ix, int32_t to_ix, bool east, const CornerFrame (&from)[4],
                 const CornerFrame (&to)[4], int32_t iy, int32_t iz) {
  static constexpr int32_t DY[4] = {0, 1, 1, 0};
  static constexpr int32_t DZ[4] = {0, 0, 1, 1};
  float comp[4][3];
  BFCRNR(from_ix, iy, iz);
  for (int k = 0; k < 4; ++k) express(from[k], comp[k]);
  BFCRNR(to_ix, iy, iz);
  for (int k = 0; k < 4; ++k) {
    float p[3];
    rebuild(to[k], comp[k], p);
    store_ghost_corner(east, iy + DY[k], iz + DZ[k], p);
  }
}

void store_dir(int32_t d, int64_t i, const float* v) {
  const int32_t x = gbpt.cyc_x[d], y = gbpt.cyc_y[d], z = gbpt.cyc_z[d];
  if (x) F[x + i] = v[0];
  if (y) F[y + i] = v[1];
  if (z) F[z + i] = v[2];
}

// Direction vector of direction d (1 CJ, 3 CI, 5 CK) from the stores at whole-field index C.
void direction_at(int32_t d, int64_t C, float* v) {
  v[0] = gbpt.dir_x[d] ? F[gbpt.dir_x[d] + C] : 0.0f;
  v[1] = gbpt.dir_y[d] ? F[gbpt.dir_y[d] + C] : 0.0f;
  v[2] = gbpt.dir_z[d] ? F[gbpt.dir_z[d] + C] : 0.0f;
}

// The partner cell of link position T (whole-field index of the target) across face pf.
void partner_cell(int32_t T, int32_t pf, int32_t& ix, int32_t& iy, int32_t& iz) {
  IDXDEC(ix, iy, iz, T - gbfs_faces.offset_k[pf]);
}

}  // namespace

// Per face: the two in-face directions (the vector they go to, 0 A, 1 B, 2 C, and the corners
// of (p + q) - (r + s)), then the vector that is the cross product of the first and the second.
struct FrameRecipe {
  int first, first_corners[4], second, second_corners[4], third;
};
constexpr FrameRecipe FRAME_RECIPES[7] = {
    {0, {0, 0, 0, 0}, 0, {0, 0, 0, 0}, 0},
    {2, {6, 7, 2, 3}, 0, {3, 7, 2, 6}, 1},  // north: C, A; B = C x A
    {2, {5, 8, 1, 4}, 0, {4, 8, 1, 5}, 1},  // south
    {1, {3, 7, 4, 8}, 2, {7, 8, 3, 4}, 0},  // east: B, C; A = B x C
    {1, {2, 6, 1, 5}, 2, {5, 6, 1, 2}, 0},  // west
    {0, {7, 8, 5, 6}, 1, {6, 7, 5, 8}, 2},  // high: A, B; C = A x B
    {0, {3, 4, 1, 2}, 1, {2, 3, 1, 4}, 2},  // low
};

void BFFFRM(int32_t K, float* A, float* B, float* C) {
  if (K < 1 || K > 6) return;
  const FrameRecipe& r = FRAME_RECIPES[K];
  float* v[3] = {A, B, C};
  const int* f = r.first_corners;
  const int* g = r.second_corners;
  edge_direction(f[0], f[1], f[2], f[3], v[r.first]);
  edge_direction(g[0], g[1], g[2], g[3], v[r.second]);
  cross(v[r.first], v[r.second], v[r.third]);
}

void FRMPRJ(const float* E1, const float* E2, const float* E3, float vx, float vy, float vz,
            float& p1, float& p2, float& p3) {
  p1 = DOT3(E1[0], E1[1], E1[2], vx, vy, vz);
  p2 = DOT3(E2[0], E2[1], E2[2], vx, vy, vz);
  p3 = DOT3(E3[0], E3[1], E3[2], vx, vy, vz);
}

void FRMREC(const float* F1, const float* F2, const float* F3, float p1, float p2, float p3,
            float& wx, float& wy, float& wz) {
  float a[3], b[3], d[3];
  cross(F2, F3, a);
  cross(F3, F1, b);
  cross(F1, F2, d);
  wx = p1 * a[0] + p2 * b[0] + p3 * d[0];
  wy = p1 * a[1] + p2 * b[1] + p3 * d[1];
  wz = p1 * a[2] + p2 * b[2] + p3 * d[2];
}

void FRMXFR(const float* E1, const float* E2, const float* E3, const float* F1, const float* F2,
            const float* F3, float vx, float vy, float vz, float& wx, float& wy, float& wz) {
  float p1, p2, p3;
  FRMPRJ(E1, E2, E3, vx, vy, vz, p1, p2, p3);
  FRMREC(F1, F2, F3, p1, p2, p3, wx, wy, wz);
}

FaceFrame cell_face_frame(int32_t IX, int32_t IY, int32_t IZ, int32_t K) {
  FaceFrame f;
  BFCRNR(IX, IY, IZ);
  BFFFRM(K, f.a, f.b, f.c);
  return f;
}

void carry(const FaceFrame& e, const FaceFrame& f, const float* v, float* w) {
  FRMXFR(e.a, e.b, e.c, f.a, f.b, f.c, v[0], v[1], v[2], w[0], w[1], w[2]);
}

void XCYCBF() {
  trace(1, "XCYCBF");
  // West ghost: the far face of cell NX carried onto the west face of cell 1.
  static constexpr CornerFrame WEST_FROM[4] = {{4, 8, 3, 1}, {3, 4, 7, 2}, {7, 3, 8, 6}, {8, 7, 4, 5}};
  static constexpr CornerFrame WEST_TO[4] = {{1, 5, 2, 0}, {2, 1, 6, 0}, {6, 2, 5, 0}, {5, 6, 1, 0}};
  // East ghost: the far face of cell 1 carried onto the east face of cell NX.
  static constexpr CornerFrame EAST_FROM[4] = {{1, 2, 5, 4}, {2, 6, 1, 3}, {6, 5, 2, 7}, {5, 1, 6, 8}};
  static constexpr CornerFrame EAST_TO[4] = {{4, 3, 8, 0}, {3, 7, 4, 0}, {7, 8, 3, 0}, {8, 4, 7, 0}};
  for (int32_t iz = 1; iz <= NZ; ++iz) {
    for (int32_t iy = 1; iy <= NY; ++iy) {
      copy_across(NX, 1, false, WEST_FROM, WEST_TO, iy, iz);
      copy_across(1, NX, true, EAST_FROM, EAST_TO, iy, iz);
    }
  }
  for (int32_t iz = 1; iz <= NZ; ++iz) {
    for (int32_t iy = 1; iy <= NY; ++iy) {
      for (int32_t ix : {0, NX + 1}) {
        float p[3];
        BFCCTR(ix, iy, iz, p[0], p[1], p[2]);
        const int64_t i = static_cast<int64_t>(iz - 1) * 2 * NY + (ix == 0 ? 0 : NY) + iy;
        if (gbst.XCYP) F[gbst.XCYP + i] = p[0];
        if (gbst.YCYP) F[gbst.YCYP + i] = p[1];
        if (gbst.ZCYP) F[gbst.ZCYP + i] = p[2];
      }
    }
  }
  trace(2, "XCYCBF");
}

void CCYCBF() {
  trace(1, "CCYCBF");
  for (int32_t iz = 1; iz <= NZ; ++iz) {
    for (int32_t iy = 1; iy <= NY; ++iy) {
      const FaceFrame g0 = cell_face_frame(0, iy, iz, FACE_E);
      const FaceFrame e = cell_face_frame(NX, iy, iz, FACE_E);
      const FaceFrame w = cell_face_frame(1, iy, iz, FACE_W);
      const FaceFrame g1 = cell_face_frame(NX + 1, iy, iz, FACE_W);
      const int64_t west = static_cast<int64_t>(iz - 1) * NY + iy;
      const int64_t east = static_cast<int64_t>(NY) * NZ + west;
      for (int32_t d : {FACE_N, FACE_E, FACE_H}) {
        float v[3], r[3];
        direction_at(d, gbfs_k(NX, iy, iz), v);
        carry(e, g0, v, r);
        store_dir(d, west, r);
        direction_at(d, gbfs_k(1, iy, iz), v);
        carry(w, g1, v, r);
        store_dir(d, east, r);
      }
    }
  }
  trace(2, "CCYCBF");
}

// The face frames of the two sides at link position c: E on the source cell's face, F on the
// partner cell's face across the interface.
static void link_frames(const LinkCell& c, FaceFrame& e, FaceFrame& f) {
  const int32_t fc = c.link->face, pf = fc >= 1 && fc <= 6 ? c.link->map[fc] : 0;
  e = cell_face_frame(c.ix, c.iy, c.iz, fc);
  int32_t px, py, pz;
  partner_cell(c.target_k, pf, px, py, pz);
  f = cell_face_frame(px, py, pz, pf);
}

void TFCXYZ() {
  if (gbfs.lsg[2]) return;
  trace(1, "TFCXYZ");
  for_each_link_cell([](const LinkCell& c) {
    if (!c.link->transfer) return;
    BFBASV(c.ix, c.iy, c.iz);
    const float base[3][3] = {{gbfs_base[0][0], gbfs_base[0][1], gbfs_base[0][2]},
                              {gbfs_base[1][0], gbfs_base[1][1], gbfs_base[1][2]},
                              {gbfs_base[2][0], gbfs_base[2][1], gbfs_base[2][2]}};
    FaceFrame e, f;
    link_frames(c, e, f);
    for (int32_t d : {FACE_N, FACE_E, FACE_H}) {
      float w[3];
      carry(e, f, base[d == FACE_N ? 1 : d == FACE_E ? 0 : 2], w);
      if (gbpt.dir_x[d]) F[gbpt.dir_x[d] + c.target_k] = w[0];
      if (gbpt.dir_y[d]) F[gbpt.dir_y[d] + c.target_k] = w[1];
      if (gbpt.dir_z[d]) F[gbpt.dir_z[d] + c.target_k] = w[2];
    }
  });
  trace(2, "TFCXYZ");
}

void TCRVEL() {
  if (gbfs.lsg[2]) return;
  trace(1, "TCRVEL");
  const int32_t vars[3] = {IUC1, IVC1, IWC1};
  for_each_link_cell([&](const LinkCell& c) {
    if (!c.link->sliding) return;
    float v[3], w[3];
    for (int q = 0; q < 3; ++q)
      v[q] = vars[q] && IPHUN[vars[q]] ? F[IPHUN[vars[q]] + c.source_kp] : 0.0f;
    FaceFrame e, f;
    link_frames(c, e, f);
    carry(e, f, v, w);
    for (int q = 0; q < 3; ++q)
      if (vars[q] && IPHUN[vars[q]]) F[IPHUN[vars[q]] + c.target_kp] = w[q];
  });
  trace(2, "TCRVEL");
}

}  // namespace braxo

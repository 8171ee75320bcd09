// The direction vectors of a cell, contravariant and reciprocal vectors, and the velocity in
// either representation, for the collocated body-fitted method.
#include "gbfc/direction_services.hpp"

#include <cmath>

#include "bfc/geometry_storage.hpp"
#include "gbfc/gbfs_words.hpp"
#include "gbfc/geometry_primitives.hpp"
#include "multiblock/vector_frames.hpp"
#include "rundata/layout/work_array.hpp"

namespace braxo {

namespace {

// The test on l0 matters: a location of 0 would otherwise read F[i], a word that belongs to some
// other store.
float stored(int32_t l0, int64_t i) { return l0 ? F[l0 + i] : 0.0f; }
// The range test comes first so that IPHUN is never indexed by a zero, negative or too large
// variable number. Such a number reads as 0, like a variable without a store.
float variable_at(int32_t n, int64_t kp) {
  return n >= 1 && n <= MAX_NPHI && IPHUN[n] ? F[IPHUN[n] + kp] : 0.0f;
}
// Index of direction D in gbfs_base: 0 CI, 1 CJ, 2 CK.
int base_of(int32_t D) { return D <= 2 ? 1 : D <= 4 ? 0 : 2; }

float dot(const float* a, const float* b) { return DOT3(a[0], a[1], a[2], b[0], b[1], b[2]); }
void cross(const float* a, const float* b, float* c) {
  CROSS3(a[0], a[1], a[2], b[0], b[1], b[2], c[0], c[1], c[2]);
}
float length(const float* a) { return VLEN3(a[0], a[1], a[2]); }

}  // namespace

// The result lives in the shared gbfs_base, so the next call for another cell overwrites it.
// Callers here use the vectors before they ask for another cell.
void BFBASV(int32_t IX, int32_t IY, int32_t IZ) {
  const bool ghost = IX == 0 || IX == NX + 1;
  // The cyclic stores hold two planes of NY*NZ entries, IX = 0 first and IX = NX+1 after it, with
  // IY running fastest. With NY = 4, NZ = 3, IY = 2, IZ = 3 the index is 10 for IX = 0 and 22 for
  // IX = NX+1.
  const int64_t i = ghost ? static_cast<int64_t>(IX == 0 ? 0 : NY * NZ) + (IZ - 1) * NY + IY
                          : gbfs_k(IX, IY, IZ);
  const int32_t x[3][3] = {{gbst.CIX, gbst.CIY, gbst.CIZ},
                           {gbst.CJX, gbst.CJY, gbst.CJZ},
                           {gbst.CKX, gbst.CKY, gbst.CKZ}};
  const int32_t c[3][3] = {{gbst.CIXC, gbst.CIYC, gbst.CIZC},
                           {gbst.CJXC, gbst.CJYC, gbst.CJZC},
                           {gbst.CKXC, gbst.CKYC, gbst.CKZC}};
  for (int v = 0; v < 3; ++v)
    for (int k = 0; k < 3; ++k) gbfs_base[v][k] = stored(ghost ? c[v][k] : x[v][k], i);
}

// D is not tested here: base_of turns a code outside 1..6 into some row, and BFDVEC makes the
// range test before it calls. The call also replaces gbfs_base, so a BFDVEC on a ghost cell
// changes it.
void ghost_direction(int32_t IX, int32_t IY, int32_t IZ, int32_t D, float& X, float& Y, float& Z) {
  BFBASV(IX, IY, IZ);
  const float* v = gbfs_base[base_of(D)];
  X = v[0], Y = v[1], Z = v[2];
}

// Going through BFDVEC makes this usable for IX = 0 and NX+1, where C is ignored. BFUDV and BFDVLN
// read by C alone and have no ghost cells.
void BFUDVG(int32_t IX, int32_t IY, int32_t IZ, int32_t C, int32_t D, float& X, float& Y,
            float& Z) {
  BFDVEC(IX, IY, IZ, C, D, X, Y, Z);
  const float l = VLEN3(X, Y, Z);
  X /= l, Y /= l, Z /= l;
}

void BFUDV(int32_t C, int32_t D, float& X, float& Y, float& Z) {
  if (D < 1 || D > 6) return;
  X = stored(gbpt.dir_x[D], C);
  Y = stored(gbpt.dir_y[D], C);
  Z = stored(gbpt.dir_z[D], C);
  const float l = VLEN3(X, Y, Z);
  X /= l, Y /= l, Z /= l;
}

float BFDVLN(int32_t C, int32_t D) {
  if (D < 1 || D > 6) return 0.0f;
  return VLEN3(stored(gbpt.dir_x[D], C), stored(gbpt.dir_y[D], C), stored(gbpt.dir_z[D], C));
}

float BFDVLG(int32_t IX, int32_t IY, int32_t IZ, int32_t C, int32_t D) {
  // BFDVEC leaves its outputs alone for D outside 1..6, so these zeros make the length 0 in that
  // case.
  float x = 0.0f, y = 0.0f, z = 0.0f;
  BFDVEC(IX, IY, IZ, C, D, x, y, z);
  return VLEN3(x, y, z);
}

void BFCNTV(int32_t IX, int32_t IY, int32_t IZ, int32_t D, float& BX, float& BY, float& BZ) {
  if (D < 1 || D > 6) return;
  BFBASV(IX, IY, IZ);
  const float* ci = gbfs_base[0];
  const float* cj = gbfs_base[1];
  const float* ck = gbfs_base[2];
  float w[3];
  // This product serves twice: for the triple product, and as the answer itself for D = 3 or 4,
  // which is why neither branch below handles those codes.
  cross(cj, ck, w);
  // Must be formed before w is overwritten. For CI = (2,0,0), CJ = (0,3,0), CK = (0,0,4) it is 24,
  // and D = 3 gives 12/24 = 1/2 along x, the inverse of CI's length.
  const float v = dot(ci, w) + TINY;
  if (D <= 2) cross(ck, ci, w);
  else if (D >= 5) cross(ci, cj, w);
  BX = w[0] / v;
  BY = w[1] / v;
  BZ = w[2] / v;
}

void BFCNTR(int32_t K, const float* E1, const float* E2, const float* E3, float J, float* R1,
            float* R2, float* R3) {
  if (K != 1 && K != 3 && K != 5) return;
  const float e1[3] = {E1[1], E1[3], E1[5]};
  const float e2[3] = {E2[1], E2[3], E2[5]};
  const float e3[3] = {E3[1], E3[3], E3[5]};
  float a[3], b[3], c[3];
  cross(e2, e3, a);
  cross(e3, e1, b);
  cross(e1, e2, c);
  // Maps K = 1, 3, 5 to component 0, 1, 2. Only entry K of each output is written, so a caller
  // needs three calls for whole vectors.
  const int i = (K - 1) / 2;
  R1[K] = -a[i] / (TINY + J);
  R2[K] = -b[i] / (TINY + J);
  R3[K] = -c[i] / (TINY + J);
}

void BFUC3(int32_t IX, int32_t IY, int32_t IZ, float& U, float& V, float& W) {
  // Only x wraps: with NX = 10, column 0 reads column 10 and column 11 reads column 1. BFUCRT has
  // no such wrap.
  const int32_t ix = IX == 0 ? NX : IX == NX + 1 ? 1 : IX;
  const int64_t kp = gbfs_kp(ix, IY, IZ);
  U = variable_at(IUC1, kp);
  V = variable_at(IVC1, kp);
  W = variable_at(IWC1, kp);
}

void BFUCRT(int32_t IX, int32_t IY, int32_t IZ, float& U, float& V, float& W) {
  const int64_t kp = gbfs_kp(IX, IY, IZ);
  U = variable_at(NUCRT, kp);
  V = variable_at(NVCRT, kp);
  W = variable_at(NWCRT, kp);
}

// On a skewed grid these are projections, not components: summing them times the unit vectors does
// not give the velocity back. grid_to_cartesian is the way back.
void BFUPRJ(int32_t IX, int32_t IY, int32_t IZ, float& P1, float& P2, float& P3) {
  float u[3];
  BFUCRT(IX, IY, IZ, u[0], u[1], u[2]);
  BFBASV(IX, IY, IZ);
  P1 = dot(gbfs_base[0], u) / length(gbfs_base[0]);
  P2 = dot(gbfs_base[1], u) / length(gbfs_base[1]);
  P3 = dot(gbfs_base[2], u) / length(gbfs_base[2]);
}

void grid_to_cartesian(const float (&b)[3][3], float s1, float s2, float s3, float det, float* v) {
  float jk[3], ki[3], ij[3];
  cross(b[1], b[2], jk);
  cross(b[2], b[0], ki);
  cross(b[0], b[1], ij);
  // A projection times the vector's length is the dot product with the base vector, the right-hand
  // side of the three equations solved below. With b[0] = (2,0,0), s1 = 5, jk = (12,0,0) and det =
  // 24, the x component is 10*12/24 = 5.
  const float a1 = s1 * length(b[0]);
  const float a2 = s2 * length(b[1]);
  const float a3 = s3 * length(b[2]);
  for (int i = 0; i < 3; ++i) v[i] = (a1 * jk[i] + a2 * ki[i] + a3 * ij[i]) / det;
}

void BFUCOV(int32_t IX, int32_t IY, int32_t IZ, float& VX, float& VY, float& VZ) {
  float u, v, w;
  // For IX = 0 or NX+1 the projections come from the column on the other side, but the base
  // vectors are the ghost cell's own.
  BFUC3(IX, IY, IZ, u, v, w);
  BFBASV(IX, IY, IZ);
  float jk[3];
  cross(gbfs_base[1], gbfs_base[2], jk);
  float r[3];
  grid_to_cartesian(gbfs_base, u, v, w, dot(gbfs_base[0], jk), r);
  VX = r[0], VY = r[1], VZ = r[2];
}

float BFUCAR(int32_t IVAR, int32_t IX, int32_t IY, int32_t IZ, float S1, float S2, float S3) {
  BFBASV(IX, IY, IZ);
  float jk[3];
  cross(gbfs_base[1], gbfs_base[2], jk);
  float r[3];
  grid_to_cartesian(gbfs_base, S1, S2, S3, dot(gbfs_base[0], jk), r);
  // IVAR = 0 is ruled out because a variable that does not exist may have number 0 and would match
  // it.
  const bool x = IVAR != 0 && (IVAR == IUC1 || IVAR == NUCRT);
  const bool y = IVAR != 0 && (IVAR == IVC1 || IVAR == NVCRT);
  return x ? r[0] : y ? r[1] : r[2];
}

float BFUPCR(int32_t IX, int32_t IY, int32_t IZ, float GX, float GY, float GZ, int32_t IVAR,
             float M) {
  float u[3];
  BFUCRT(IX, IY, IZ, u[0], u[1], u[2]);
  // G need not be a unit vector, but it must not be zero. With U = (3,0,0), G = (2,0,0), phi = 1
  // and M = 4 the result is 4*(3 - 1) = 8.
  const float g = std::sqrt(GX * GX + GY * GY + GZ * GZ);
  const float phi = variable_at(IVAR, gbfs_kp(IX, IY, IZ));
  return M * (DOT3(u[0], u[1], u[2], GX, GY, GZ) / g - phi);
}

float BFROTF(int32_t IX, int32_t IY, int32_t IZ, int32_t K) {
  // Has to come before face_triangles, which is given only the face and not the cell.
  BFCRNR(IX, IY, IZ);
  const FaceTriangles t = face_triangles(K);
  const float w = gbfs.GBRSGA;
  // The grid velocity is linear in x and y, so its value at a triangle's centroid gives that
  // triangle's flux exactly. It has no z component, hence no t[2] term.
  return 0.5f * w *
         (t.t1[0] * t.centroid1[1] + t.t2[0] * t.centroid2[1] - t.t1[1] * t.centroid1[0] -
          t.t2[1] * t.centroid2[0]);
}

float BFDPN(int32_t IX, int32_t IY, int32_t IZ, int32_t K) {
  if (K < 1 || K > 6) return 0.0f;
  float p[3], q[3];
  BFCCTR(IX, IY, IZ, p[0], p[1], p[2]);
  BFCCTR(IX + gbfs_faces.shift_x[K], IY + gbfs_faces.shift_y[K], IZ + gbfs_faces.shift_z[K], q[0],
         q[1], q[2]);
  return VLEN3(q[0] - p[0], q[1] - p[1], q[2] - p[2]);
}

void BFWINT(int32_t IX, int32_t IY, int32_t IZ, int32_t C, int32_t K, float& WP, float& WN) {
  if (K < 1 || K > 6) return;
  float f[3] = {0.0f, 0.0f, 0.0f}, p[3], n[3];
  BFFCTR(IX, IY, IZ, K, f[0], f[1], f[2]);
  BFCENT(IX, IY, IZ, C, p[0], p[1], p[2]);
  BFCENT(IX + gbfs_faces.shift_x[K], IY + gbfs_faces.shift_y[K], IZ + gbfs_faces.shift_z[K],
         C + gbfs_faces.offset_k[K], n[0], n[1], n[2]);
  const float dp = VLEN3(p[0] - f[0], p[1] - f[1], p[2] - f[2]);
  const float dn = VLEN3(n[0] - f[0], n[1] - f[1], n[2] - f[2]);
  // The weights are crossed so that the nearer centre counts more, and they add up to 1: dp = 1
  // and dn = 3 give WP = 0.75 and WN = 0.25.
  WP = dn / (dp + dn);
  WN = dp / (dp + dn);
}

}  // namespace braxo

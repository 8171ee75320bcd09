// Cell and face geometry of the multi-block method.
#include "multiblock/cell_geometry_kernel.hpp"

#include <cmath>

#include "bfc/geometry_access.hpp"
#include "bfc/geometry_storage.hpp"
#include "multiblock/multiblock_data.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/fieldfn/field_function_frame.hpp"
#include "util/messages/trace.hpp"

namespace braxo {

namespace {

// Entry and exit trace under FLAG.
class Trace : public TraceScope {
 public:
  explicit Trace(const char* name) : TraceScope(name, FLAG) {}
};

// Corners outnumber cells by one in each direction, so an IY line holds NY+1 words and a plane
// (NX+1)*(NY+1). Indices and result count from 1: with NX = 4 and NY = 3, corner (2, 1, 1) is at 5
// and corner (1, 1, 2) at 21.
int32_t corner_location(int32_t i, int32_t j, int32_t k) {
  return (k - 1) * (NX + 1) * (NY + 1) + (i - 1) * (NY + 1) + j;
}

// The x, y, z locations of the corner items (the method's copies, else the items themselves).
int32_t corner_item(int32_t c) {
  // A copy counts only when its location is above 0, and the choice is made for each coordinate
  // separately. The result is the location before the first word, to which a corner_location is
  // added.
  const int32_t own[3] = {mb_xc, mb_yc, mb_zc};
  if (own[c] > 0) return own[c];
  const int32_t item[3] = {XCORNR, YCORNR, ZCORNR};
  return L0B[item[c]];
}

void set_corner(int32_t n, int64_t lx, int64_t ly, int64_t lz, int64_t at) {
  corner_record.x[n] = F[lx + at];
  corner_record.y[n] = F[ly + at];
  corner_record.z[n] = F[lz + at];
}

// Corner n of the record from ghost line `line` (1 west, 2 east) at (j, k).
void set_ghost(int32_t n, int32_t line, int32_t j, int32_t k) {
  // Each plane K holds two lines of NY+1 corners, west then east: with NY = 3, the east line of
  // plane 1 starts at 5. A coordinate whose ghost store is absent reads as 0.
  const int64_t at = int64_t{k - 1} * 2 * (NY + 1) + (line - 1) * (NY + 1) + j;
  corner_record.x[n] = KXCYC[1] > 0 ? F[KXCYC[1] + at] : 0.0f;
  corner_record.y[n] = KXCYC[2] > 0 ? F[KXCYC[2] + at] : 0.0f;
  corner_record.z[n] = KXCYC[3] > 0 ? F[KXCYC[3] + at] : 0.0f;
}

// Offsets of the record's corners: (di, dj, dk) of corners 1..8.
constexpr int32_t DI[9] = {0, 0, 0, 1, 1, 0, 0, 1, 1};
constexpr int32_t DJ[9] = {0, 0, 1, 1, 0, 0, 1, 1, 0};
constexpr int32_t DK[9] = {0, 0, 0, 0, 0, 1, 1, 1, 1};

void point(int32_t n, float p[3]) {
  p[0] = corner_record.x[n];
  p[1] = corner_record.y[n];
  p[2] = corner_record.z[n];
}

// 0.25 * (sum of corners `plus` - sum of corners `minus`).
void quarter_difference(const int32_t plus[4], const int32_t minus[4], float& x, float& y, float& z) {
  // The mean of four corners minus the mean of the four opposite ones gives the vector between the
  // centres of two opposite faces, also when those faces are warped.
  const CornerRecord& r = corner_record;
  x = y = z = 0.0f;
  for (int32_t m = 0; m < 4; ++m) {
    x += r.x[plus[m]] - r.x[minus[m]];
    y += r.y[plus[m]] - r.y[minus[m]];
    z += r.z[plus[m]] - r.z[minus[m]];
  }
  x *= 0.25f, y *= 0.25f, z *= 0.25f;
}

// Row 1, 2 or 3 is the grid direction. PLUS lists the corners on its high side (DI, DJ or DK = 1)
// and MINUS those on its low side; row 0 is a filler.
constexpr int32_t PLUS[4][4] = {{0}, {3, 4, 7, 8}, {2, 3, 6, 7}, {5, 6, 7, 8}};
constexpr int32_t MINUS[4][4] = {{0}, {1, 2, 5, 6}, {1, 4, 5, 8}, {1, 2, 3, 4}};

void neighbour(int32_t ix, int32_t iy, int32_t iz, int32_t face, int32_t& jx, int32_t& jy, int32_t& jz) {
  // There is no wrap here: the west neighbour of column 1 is IX = 0 and the east neighbour of
  // column NX is NX+1, which XLCOR loads as ghost cells.
  jx = ix + (face == 3) - (face == 4);
  jy = iy + (face == 1) - (face == 2);
  jz = iz + (face == 5) - (face == 6);
}

float velocity(int32_t c, int32_t ix, int32_t iy, int32_t iz) {
  // A velocity component without a store counts as 0, so the projections work with fewer than
  // three components.
  const int32_t l = mb_velocity_vector[c];
  return l > 0 ? F[l + storage_index(ix, iy, iz)] : 0.0f;
}

}  // namespace

void XLCOR(int32_t ix, int32_t iy, int32_t iz) {
  const Trace trace("XLCOR");
  const float* x = &F[corner_item(0)];
  const float* y = &F[corner_item(1)];
  const float* z = &F[corner_item(2)];
  const int64_t sj = 1, si = NY + 1, sk = int64_t{NX + 1} * (NY + 1);
  if (ix >= 1 && ix <= NX) {
    // The eight corners straight from the corner items.
    const int64_t c = int64_t{iz - 1} * sk + int64_t{ix - 1} * si + iy;
    const int64_t at[9] = {0, c, c + sj, c + si + sj, c + si, c + sk, c + sk + sj, c + sk + si + sj, c + sk + si};
    CornerRecord& r = corner_record;
    for (int32_t n = 1; n <= 8; ++n) r.x[n] = x[at[n]], r.y[n] = y[at[n]], r.z[n] = z[at[n]];
    return;
  }
  const int64_t lx = corner_item(0), ly = corner_item(1), lz = corner_item(2);
  for (int32_t n = 1; n <= 8; ++n) {
    const int32_t i = ix + DI[n], j = iy + DJ[n], k = iz + DK[n];
    // Only the outer corners of a ghost cell come from the ghost lines. For IX = 0 these are 1, 2,
    // 5 and 6, while 3, 4, 7 and 8 have I = 1 and are the grid's own first corner line, so the
    // ghost cell joins the grid without a gap.
    if (ix == 0 && DI[n] == 0) {
      set_ghost(n, 1, j, k);
    } else if (ix == NX + 1 && DI[n] == 1) {
      set_ghost(n, 2, j, k);
    } else {
      set_corner(n, lx, ly, lz, corner_location(i, j, k));
    }
  }
}

void GEOCOE(int32_t ix, int32_t iy, int32_t iz, int32_t d, float& gx, float& gy, float& gz, bool reload) {
  const Trace trace("GEOCOE");
  if (reload) XLCOR(ix, iy, iz);
  const int32_t k = d == 1 ? 1 : d == 2 ? 2 : 3;
  quarter_difference(PLUS[k], MINUS[k], gx, gy, gz);
}

void XLCCEN(int32_t ix, int32_t iy, int32_t iz, float& xc, float& yc, float& zc) {
  // The record is always reloaded and keeps this cell afterwards, so a following call for the same
  // cell can pass reload = false.
  XLCOR(ix, iy, iz);
  xc = yc = zc = 0.0f;
  for (int32_t n = 1; n <= 8; ++n) {
    xc += corner_record.x[n];
    yc += corner_record.y[n];
    zc += corner_record.z[n];
  }
  xc *= 0.125f, yc *= 0.125f, zc *= 0.125f;
}

void face_area_vector(int32_t face, float s[3]) {
  // C1 = (P_a - P_b) x (P_c - P_b), C2 = (P_d - P_e) x (P_f - P_e), per face.
  static constexpr int32_t T[7][6] = {{0},
                                      {7, 6, 2, 2, 3, 7},
                                      {1, 5, 8, 8, 4, 1},
                                      {8, 7, 3, 3, 4, 8},
                                      {2, 6, 5, 5, 1, 2},
                                      {6, 7, 8, 8, 5, 6},
                                      {4, 3, 2, 2, 1, 4}};
  // Each row splits the face into two triangles sharing a diagonal, and the corner order makes
  // both products point outward. For the north face of a unit cube, (P7-P6) x (P2-P6) and (P2-P3)
  // x (P7-P3) are both (0, 1, 0); their sum (0, 2, 0) is twice the area vector. Changing the order
  // within a row can flip the sign.
  const int32_t* t = T[face >= 1 && face <= 6 ? face : 6];
  float pa[3], pb[3], pc[3], pd[3], pe[3], pf[3];
  point(t[0], pa), point(t[1], pb), point(t[2], pc), point(t[3], pd), point(t[4], pe), point(t[5], pf);
  const float u1[3] = {pa[0] - pb[0], pa[1] - pb[1], pa[2] - pb[2]};
  const float v1[3] = {pc[0] - pb[0], pc[1] - pb[1], pc[2] - pb[2]};
  const float u2[3] = {pd[0] - pe[0], pd[1] - pe[1], pd[2] - pe[2]};
  const float v2[3] = {pf[0] - pe[0], pf[1] - pe[1], pf[2] - pe[2]};
  float c1[3], c2[3];
  CROSS3(u1, v1, c1);
  CROSS3(u2, v2, c2);
  for (int32_t m = 0; m < 3; ++m) s[m] = c1[m] + c2[m];
}

void SNOR(int32_t ix, int32_t iy, int32_t iz, int32_t face, float& ux, float& uy, float& uz, float& area) {
  const Trace trace("SNOR");
  XLCOR(ix, iy, iz);
  float s[3];
  face_area_vector(face, s);
  // The half undoes the doubling in S; the unit normal needs no such factor.
  area = 0.5f * VLEN3(s[0], s[1], s[2]);
  UNIT3(s[0], s[1], s[2], ux, uy, uz);
}

float FCFLUX(int32_t ix, int32_t iy, int32_t iz, int32_t face, float vx, float vy, float vz) {
  float ux, uy, uz, area;
  SNOR(ix, iy, iz, face, ux, uy, uz, area);
  // The normal points outward, so a positive result is flow leaving the cell.
  return DOT3(vx, vy, vz, ux, uy, uz) * area;
}

void DIRCEL(int32_t ix, int32_t iy, int32_t iz, int32_t face, float& dx, float& dy, float& dz, bool reload) {
  const Trace trace("DIRCEL");
  if (reload) XLCOR(ix, iy, iz);
  // The face pairs N/S, E/W and H/L map to directions 2, 1 and 3. The difference runs in the
  // positive grid sense, so the even faces S, W and L need the sign change below.
  const int32_t k = face <= 2 ? 2 : face <= 4 ? 1 : 3;
  quarter_difference(PLUS[k], MINUS[k], dx, dy, dz);
  if (face % 2 == 0) dx = -dx, dy = -dy, dz = -dz;
}

void DIRFC(int32_t ix, int32_t iy, int32_t iz, int32_t face, float& ux, float& uy, float& uz) {
  const Trace trace("DIRFC");
  float ax, ay, az, bx, by, bz;
  XLCOR(ix, iy, iz);
  DIRCEL(ix, iy, iz, face, ax, ay, az, false);
  int32_t jx, jy, jz;
  neighbour(ix, iy, iz, face, jx, jy, jz);
  // Loading the neighbour overwrites the record, so the cell's own vector has to be taken first.
  // On return the record holds the neighbour, and a caller that goes on with the first cell must
  // reload it.
  DIRCEL(jx, jy, jz, face, bx, by, bz, true);
  // The two vectors are added before they are scaled to unit length, so the longer cell has more
  // weight in the direction.
  UNIT3(ax + bx, ay + by, az + bz, ux, uy, uz);
}

void DIRFC2(const int32_t i[3], int32_t face, const int32_t j[3], float& ux, float& uy, float& uz) {
  float ax, ay, az, bx, by, bz;
  DIRCEL(i[0], i[1], i[2], face, ax, ay, az, true);
  DIRCEL(j[0], j[1], j[2], face, bx, by, bz, true);
  UNIT3(ax + bx, ay + by, az + bz, ux, uy, uz);
}

float VELFC(int32_t ix, int32_t iy, int32_t iz, int32_t face) {
  float ux, uy, uz;
  DIRFC(ix, iy, iz, face, ux, uy, uz);
  // For S, W and L the direction points down the grid; turning it gives velocities on opposite
  // faces the same sign convention.
  if (face % 2 == 0) ux = -ux, uy = -uy, uz = -uz;
  return DOT3(velocity(0, ix, iy, iz), velocity(1, ix, iy, iz), velocity(2, ix, iy, iz), ux, uy, uz);
}

float VELFC2(const int32_t i[3], int32_t face, const int32_t j[3]) {
  float ux, uy, uz;
  DIRFC2(i, face, j, ux, uy, uz);
  if (face % 2 == 0) ux = -ux, uy = -uy, uz = -uz;
  // The direction depends on both cells, but the velocity is that of J alone, whereas VELFC takes
  // it from the cell it starts at.
  return DOT3(velocity(0, j[0], j[1], j[2]), velocity(1, j[0], j[1], j[2]), velocity(2, j[0], j[1], j[2]),
              ux, uy, uz);
}

float VELPRJ(int32_t ix, int32_t iy, int32_t iz, float a1, float a2, float a3, float q) {
  if (q == 0.0f) return 0.0f;  // no direction to project on
  return (velocity(0, ix, iy, iz) * a1 + velocity(1, ix, iy, iz) * a2 + velocity(2, ix, iy, iz) * a3) / q;
}

void BFCVCM(float vx, float vy, float vz) {
  // The tests for > 0 keep a variable number of 0 from matching a velocity that is not in use.
  const int32_t d = INDVAR == NUC1 && NUC1 > 0 ? 1 : INDVAR == NVC1 && NVC1 > 0 ? 2 : 3;
  int32_t lstart = 0, lskip = 0;
  LPSET1(VAL, lstart, lskip, "BFCVCM");
  int64_t l = lstart;
  for (int32_t ix = IXF; ix <= IXL; ++ix) {
    // The store is walked in step with the patch: LSKIP words are passed before each column and
    // one word is taken per cell. The loops must stay IX outer, IY inner, and each cell must
    // advance L.
    l += lskip;
    for (int32_t iy = IYF; iy <= IYL; ++iy) {
      ++l;
      float gx, gy, gz;
      GEOCOE(ix, iy, IZSTEP, d, gx, gy, gz, true);
      const float g = VLEN3(gx, gy, gz);
      // A degenerate cell has no direction: its component is 0.
      F[l] = g > 0.0f ? DOT3(gx, gy, gz, vx, vy, vz) / g : 0.0f;
    }
  }
}

}  // namespace braxo

// Face normals, grid-line directions and local coordinates of body-fitted cells.
#include "util/misc/body_fitted_cells.hpp"

#include "util/misc/vectors.hpp"

namespace braxo {
namespace {

// Corner offsets (di, dj, dk) from a cell's low corner.
struct Offset {
  int32_t di, dj, dk;
};

// The four corners of a face, in the order whose QUADN4 normal points out of the cell.
constexpr Offset EAST_CORNERS[4] = {{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}};
constexpr Offset NORTH_CORNERS[4] = {{0, 1, 0}, {0, 1, 1}, {1, 1, 1}, {1, 1, 0}};
constexpr Offset HIGH_CORNERS[4] = {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};

bool face_normal(const CornerArrays& c, int32_t ix, int32_t iy, int32_t iz, const Offset* face,
                 float* n) {
  if (!c.holds_cell(ix, iy, iz)) {
    VSET3(n, 0.0f, 0.0f, 0.0f);
    return false;
  }
  float p[4][3];
  for (int m = 0; m < 4; ++m) {
    c.corner(ix - 1 + face[m].di, iy - 1 + face[m].dj, iz - 1 + face[m].dk, p[m]);
  }
  QUADN4(p[0], p[1], p[2], p[3], n);
  return true;
}

bool grid_line(const CornerArrays& c, int32_t ix, int32_t iy, int32_t iz, Offset step, float* v) {
  if (!c.holds_cell(ix, iy, iz)) {
    VSET3(v, 0.0f, 0.0f, 0.0f);
    return false;
  }
  float from[3], to[3];
  c.corner(ix - 1, iy - 1, iz - 1, from);
  c.corner(ix - 1 + step.di, iy - 1 + step.dj, iz - 1 + step.dk, to);
  VSUB3(v, to, from);
  VNORM(v);
  return true;
}

// Corner m (1..8) of a cell's 24 values.
void cell_corner(const float* cell, int m, float* p) {
  VSET3(p, cell[m - 1], cell[8 + m - 1], cell[16 + m - 1]);
}

// The low and high face of each direction, by corner number.
constexpr int LOW_FACE_OF_DIRECTION[3][4] = {{1, 2, 6, 5}, {1, 4, 8, 5}, {1, 2, 3, 4}};
constexpr int HIGH_FACE_OF_DIRECTION[3][4] = {{4, 3, 7, 8}, {2, 3, 7, 6}, {5, 6, 7, 8}};

// Centre and unit normal of a face of the cell.
void face_of_cell(const float* cell, const int* corners, float* centre, float* normal) {
  float p[4][3];
  for (int m = 0; m < 4; ++m) cell_corner(cell, corners[m], p[m]);
  CELGEO(p[0], p[1], p[2], p[3], centre, normal);
  VNORM(normal);
}

}  // namespace

void CornerArrays::corner(int32_t i, int32_t j, int32_t k, float* p) const {
  const int64_t column = int64_t{ny} + 1;
  const int64_t plane = (int64_t{nx} + 1) * column;
  const int64_t at = k * plane + i * column + j;
  VSET3(p, x[at], y[at], z[at]);
}

bool FNRMX(const CornerArrays& c, int32_t ix, int32_t iy, int32_t iz, float* n) {
  return face_normal(c, ix, iy, iz, EAST_CORNERS, n);
}
bool FNRMY(const CornerArrays& c, int32_t ix, int32_t iy, int32_t iz, float* n) {
  return face_normal(c, ix, iy, iz, NORTH_CORNERS, n);
}
bool FNRMZ(const CornerArrays& c, int32_t ix, int32_t iy, int32_t iz, float* n) {
  return face_normal(c, ix, iy, iz, HIGH_CORNERS, n);
}

bool BFNRM1(const CornerArrays& c, int32_t ix, int32_t iy, int32_t iz, float* v) {
  return grid_line(c, ix, iy, iz, {1, 0, 0}, v);
}
bool BFNRM2(const CornerArrays& c, int32_t ix, int32_t iy, int32_t iz, float* v) {
  return grid_line(c, ix, iy, iz, {0, 1, 0}, v);
}
bool BFNRM3(const CornerArrays& c, int32_t ix, int32_t iy, int32_t iz, float* v) {
  return grid_line(c, ix, iy, iz, {0, 0, 1}, v);
}

float TRIPRJ(const float* p, const float* cell, int32_t idir) {
  if (idir < 1 || idir > 3) return 0.0f;
  float low_centre[3], low_normal[3], high_centre[3], high_normal[3];
  face_of_cell(cell, LOW_FACE_OF_DIRECTION[idir - 1], low_centre, low_normal);
  face_of_cell(cell, HIGH_FACE_OF_DIRECTION[idir - 1], high_centre, high_normal);
  // Both normals point from the low face towards the high face, whatever the corner order.
  float across[3];
  VSUB3(across, high_centre, low_centre);
  if (VDOT3(low_normal, across) < 0.0f) VNEG3(low_normal);
  if (VDOT3(high_normal, across) < 0.0f) VNEG3(high_normal);
  float from_low[3], to_high[3];
  VSUB3(from_low, p, low_centre);
  VSUB3(to_high, high_centre, p);
  const float a = VDOT3(from_low, low_normal);
  const float b = VDOT3(to_high, high_normal);
  const float thickness = a + b;
  return thickness != 0.0f ? a / thickness : 0.0f;
}

void TRILIN(const float* p, const float* cell, float* s) {
  for (int32_t d = 1; d <= 3; ++d) s[d - 1] = TRIPRJ(p, cell, d);
}

}  // namespace braxo

// Quadrilateral faces, cell centres and grid locations and the ceiling division.
#include "util/misc/vectors.hpp"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"

namespace braxo {
namespace {

// The mean side directions m1, m2 of a quadrilateral.
void mean_sides(const float* p1, const float* p2, const float* p3, const float* p4, float* m1,
                float* m2) {
  for (int i = 0; i < 3; ++i) {
    m1[i] = 0.5f * ((p1[i] - p2[i]) + (p4[i] - p3[i]));
    m2[i] = 0.5f * ((p1[i] - p4[i]) + (p2[i] - p3[i]));
  }
}

// One direction of the grid: its cell count, the location in F of its cumulative face
// fractions and the domain length.
struct GridAxis {
  int32_t cells = 0;
  int32_t fractions = 0;
  float length = 0.0f;

  // Fraction of the domain length at the high face of cell i; 0 at the low edge (i <= 0), and
  // indices beyond the last cell are taken at the high edge.
  float fraction(int32_t i) const {
    if (i <= 0 || cells <= 0) return 0.0f;
    const int64_t k = int64_t{fractions} + std::min(i, cells);
    return k >= 1 && k <= NFDIM ? F[k] : 0.0f;
  }
  float face(int32_t i) const { return length * fraction(i); }
  float centre(int32_t i) const { return 0.5f * length * (fraction(i - 1) + fraction(i)); }
};

// idir 1 x, 2 y, 3 z; false for another idir. The z-direction of a parabolic run steps through
// NZSTEP slabs when `slabs_of_sweep` is set.
bool grid_axis(int32_t idir, bool slabs_of_sweep, GridAxis& axis) {
  switch (idir) {
    case 1: axis = {NX, XFRAC, XULAST}; return true;
    case 2: axis = {NY, YFRAC, YVLAST}; return true;
    case 3: axis = {slabs_of_sweep && PARAB ? NZSTEP : NZ, ZFRAC, ZWLAST}; return true;
    default: return false;
  }
}

float centre_in(int32_t idir, int32_t i) {
  GridAxis axis;
  return grid_axis(idir, false, axis) ? axis.centre(i) : 0.0f;
}

}  // namespace

void QUADNV(const float* p1, const float* p2, const float* p3, const float* p4, float& a,
            float* n) {
  float m1[3], m2[3];
  mean_sides(p1, p2, p3, p4, m1, m2);
  VCROSS(m1, m2, n);
  a = VLENG3(n);
  VNORM(n);
}

void QUADN4(float* p1, float* p2, const float* p3, const float* p4, float* n) {
  float m1[3], m2[3];
  mean_sides(p1, p2, p3, p4, m1, m2);
  VCOPY3(m1, p1);
  VCOPY3(m2, p2);
  VCROSS(m1, m2, n);
  VNORM(n);
}

void CELGEO(const float* p1, const float* p2, const float* p3, const float* p4, float* c,
            float* n) {
  float m1[3], m2[3];
  mean_sides(p1, p2, p3, p4, m1, m2);
  for (int i = 0; i < 3; ++i) c[i] = 0.25f * (p1[i] + p2[i] + p3[i] + p4[i]);
  VCROSS(m1, m2, n);
}

bool PINQUA(const float* p, const float* p1, const float* p2, const float* p3, const float* p4) {
  // Double precision: the sign tests must not be decided by rounding near a side.
  const float* corner[4] = {p1, p2, p3, p4};
  double side[4][3];
  double side_length[4];
  double mean_side = 0.0;
  for (int k = 0; k < 4; ++k) {
    const float* from = corner[k];
    const float* to = corner[(k + 1) % 4];
    for (int i = 0; i < 3; ++i) side[k][i] = double{to[i]} - double{from[i]};
    side_length[k] = std::sqrt(side[k][0] * side[k][0] + side[k][1] * side[k][1] +
                               side[k][2] * side[k][2]);
    mean_side += 0.25 * side_length[k];
  }
  // The area vector m1 x m2 of QUADNV: m1 = (p1-p2 + p4-p3)/2, m2 = (p1-p4 + p2-p3)/2.
  double m1[3], m2[3], area[3];
  for (int i = 0; i < 3; ++i) {
    m1[i] = 0.5 * (side[2][i] - side[0][i]);
    m2[i] = 0.5 * (side[3][i] - side[1][i]);
  }
  area[0] = m1[1] * m2[2] - m1[2] * m2[1];
  area[1] = m1[2] * m2[0] - m1[0] * m2[2];
  area[2] = m1[0] * m2[1] - m1[1] * m2[0];
  const double area_size =
      std::sqrt(area[0] * area[0] + area[1] * area[1] + area[2] * area[2]);
  if (!(area_size > PINQUA_AREA_TOLERANCE * mean_side * mean_side)) return false;

  for (int k = 0; k < 4; ++k) {
    if (side_length[k] == 0.0) continue;  // two corners in one place: a triangle
    double to_point[3];
    for (int i = 0; i < 3; ++i) to_point[i] = double{p[i]} - double{corner[k][i]};
    const double cross[3] = {side[k][1] * to_point[2] - side[k][2] * to_point[1],
                             side[k][2] * to_point[0] - side[k][0] * to_point[2],
                             side[k][0] * to_point[1] - side[k][1] * to_point[0]};
    // The distance of p from the side's line, positive on the inner side.
    const double inward = (cross[0] * area[0] + cross[1] * area[1] + cross[2] * area[2]) /
                          (area_size * side_length[k]);
    if (inward < -PINQUA_EDGE_TOLERANCE * mean_side) return false;
  }
  return true;
}

void CELCEN(int32_t ix, int32_t iy, int32_t iz, float& x, float& y, float& z) {
  x = centre_in(1, ix);
  y = centre_in(2, iy);
  z = centre_in(3, iz);
}

bool LECEN(int32_t i, float x, int32_t idir) {
  GridAxis axis;
  return grid_axis(idir, false, axis) && x <= axis.centre(i);
}

void GRDLOC(float a, float b, int32_t& first, int32_t& last, int32_t idir) {
  GridAxis axis;
  if (!grid_axis(idir, true, axis) || axis.cells <= 0) {
    first = 1;
    last = 0;
    return;
  }
  const int32_t n = axis.cells;
  const float tol = 1.0e-4f * axis.length * axis.fraction(n) / static_cast<float>(n);

  if (std::fabs(b - a) < 1.0e-6f) {
    first = n;
    for (int32_t i = 1; i <= n; ++i) {
      if (a - tol < axis.face(i)) {
        first = i;
        break;
      }
    }
    last = first;
    return;
  }

  first = n + 1;
  for (int32_t i = 1; i <= n; ++i) {
    if (a - tol < axis.centre(i)) {
      first = i;
      break;
    }
  }
  const float c1 = axis.centre(1);
  if (first != 1 || b - tol >= 2.0f * c1) {
    last = 0;
    for (int32_t i = n; i >= 1; --i) {
      if (axis.centre(i) < b + tol) {
        last = i;
        break;
      }
    }
  } else {
    // The range starts in the first cell and ends before its high face.
    last = b > c1 - tol ? 1 : 0;
  }
}

int32_t ICEILD(int32_t a, int32_t b) {
  if (b == 0) return 1;
  const int64_t wide_a = a, wide_b = b;
  int64_t q = wide_a / wide_b;
  if (wide_a % wide_b != 0) ++q;
  if (q == 0) return 1;
  return static_cast<int32_t>(std::min<int64_t>(q, std::numeric_limits<int32_t>::max()));
}

}  // namespace braxo

// Quadrilateral faces, cell centres and grid locations, object facets and the ceiling division.
#include "util/misc/vectors.hpp"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "objects/facet_table.hpp"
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

// Cartesian position of the polar point (theta, r, z), r measured from the axis.
void polar_to_cartesian(float theta, float r, float z, float* p) {
  VSET3(p, r * std::sin(theta), r * std::cos(theta), z);
}

// A signed share of a projected area goes to the positive or the negative side of its pair.
void add_projected(float share, float& positive_side, float& negative_side) {
  if (share > 0.0f) {
    positive_side += share;
  } else {
    negative_side += std::fabs(share);
  }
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

bool GET4PT(int32_t k, float* p) {
  const int64_t start = int64_t{L0FACQ} + 12 * (int64_t{k} - 1);
  if (k < 1 || k > NFACQ || L0FACQ < 0 || start + 12 > NFDIM) {
    std::fill(p, p + 12, 0.0f);
    return false;
  }
  for (int i = 0; i < 12; ++i) p[i] = F[start + 1 + i];
  return true;
}

void POLCAR(float& p1, float& p2, float& p3, float& v, float& s, float* pa) {
  const bool polar = !CARTES;
  v = 0.0f;
  s = 0.0f;
  std::fill(pa, pa + 6, 0.0f);
  if (polar) {
    const float theta = p1;
    const float r = RINNER + p2;
    p1 = r * std::sin(theta);
    p2 = r * std::cos(theta);
  }
  const float ref[3] = {p1, p2, p3};

  for (int32_t k = 1; k <= NFACQ; ++k) {
    float corner[12];
    if (!GET4PT(k, corner)) break;
    float* c[4] = {corner, corner + 3, corner + 6, corner + 9};
    float theta[4], r[4], z[4];
    float mean_radius = 0.0f;
    if (polar) {
      for (int j = 0; j < 4; ++j) {
        theta[j] = c[j][0];
        r[j] = RINNER + c[j][1];
        z[j] = c[j][2];
        polar_to_cartesian(theta[j], r[j], z[j], c[j]);
      }
      mean_radius = 0.25f * (r[0] + r[1] + r[2] + r[3]);
    }

    float d1[3], d2[3], area[3], to_ref[3];
    VSUB3(d1, c[2], c[0]);
    VSUB3(d2, c[3], c[1]);
    VCROSS(d1, d2, area);
    VSCAL3(area, 0.5f, area);
    VSUB3(to_ref, ref, c[0]);
    v += VDOT3(area, to_ref) / 3.0f;
    s += VLENG3(area);

    if (polar) {
      const float dtheta13 = theta[2] - theta[0], dr13 = r[2] - r[0], dz13 = z[2] - z[0];
      const float dtheta24 = theta[3] - theta[1], dr24 = r[3] - r[1], dz24 = z[3] - z[1];
      add_projected(0.5f * (dr13 * dz24 - dz13 * dr24), pa[2], pa[3]);
      add_projected(0.5f * (dz13 * mean_radius * dtheta24 - mean_radius * dtheta13 * dz24),
                    pa[0], pa[1]);
    } else {
      add_projected(area[0], pa[2], pa[3]);
      add_projected(area[1], pa[0], pa[1]);
    }
    add_projected(area[2], pa[4], pa[5]);
  }
  // The facets' orientation decides only the sign.
  v = std::fabs(v);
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

// The facets of an object: their corner points and the measures of the closed surface they form.
#include "objects/facet_measures.hpp"

#include <algorithm>
#include <cmath>

#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "util/misc/vectors.hpp"

namespace braxo {
namespace {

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

double signed_volume() {
  // Pyramids from the first facet's first corner to each facet's centre, over its area vector:
  // half the cross product of its diagonals, outward for a facet turning counter-clockwise seen
  // from outside. The map of a polar grid's (angle, radius, z) to Cartesian points keeps
  // orientation, so the sign is the same in either.
  float p[12], o[12];
  if (!GET4PT(1, o)) return 0.0;
  double v = 0.0;
  for (int32_t k = 1; k <= NFACQ && GET4PT(k, p); ++k) {
    double d1[3], d2[3], r[3];
    for (int j = 0; j < 3; ++j) {
      d1[j] = double{p[6 + j]} - p[j];
      d2[j] = double{p[9 + j]} - p[3 + j];
      r[j] = 0.25 * (double{p[j]} + p[3 + j] + p[6 + j] + p[9 + j]) - o[j];
    }
    const double a[3] = {d1[1] * d2[2] - d1[2] * d2[1], d1[2] * d2[0] - d1[0] * d2[2],
                         d1[0] * d2[1] - d1[1] * d2[0]};
    v += (a[0] * r[0] + a[1] * r[1] + a[2] * r[2]) / 6.0;
  }
  return v;
}

}  // namespace braxo

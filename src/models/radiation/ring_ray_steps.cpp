// RAYSTP and RAYAXB: ray steps through ring cells.
#include "models/radiation/ring_ray_steps.hpp"

#include <algorithm>
#include <cmath>

#include "util/messages/text_window.hpp"
#include "util/per_run.hpp"

namespace braxo {
namespace {

constexpr double FAR_STEP = 1.0E20;     // RAYSTP: no crossing
constexpr double FAR_SIDE = 1.0E10;     // RAYAXB: no crossing
constexpr double CORNER = 1.0E-6;       // two crossings this close: a corner
constexpr double OVERSHOOT = 1.00001;
constexpr double MIN_QUADRATIC = 1.0E-20;
constexpr double OUTSIDE_RING = 1.0E-7;

// The distance to the outer cylinder of the last step, kept for a ray found outside its ring.
double last_outer = FAR_STEP;
const PerRun per_run{with_fields, last_outer};

// The corner rule: the index changes of the winner and, within CORNER, of the runner-up.
struct Crossing {
  int kind = 0;  // index of the winner
  double step = FAR_STEP;
  int second = 0;  // runner-up at a corner, else 0
};

template <int N>
Crossing nearest(const double (&d)[N]) {
  Crossing c;
  int win = 0;
  for (int k = 1; k < N; ++k)
    if (d[k] < d[win]) win = k;
  int run = -1;
  for (int k = 0; k < N; ++k)
    if (k != win && (run < 0 || d[k] < d[run])) run = k;
  c.kind = win + 1;
  c.step = d[win];
  if (run >= 0 && d[run] - d[win] < CORNER && d[run] < FAR_SIDE) {
    c.second = run + 1;
    c.step = d[run] * OVERSHOOT;
  }
  return c;
}

}  // namespace

void RAYSTP(int32_t& kdir, int32_t& kface, int32_t& i, int32_t& j, int32_t& iold, int32_t& jold,
            float& rad, float& xa, float& y, float& z, float dx, float dy, float dz,
            int32_t& ierr, const float* rtab, const float* xtab, int32_t n) {
  ierr = 0;
  kdir = dx < 0.0f ? 1 : 2;
  iold = i;
  jold = j;
  if (i < 1 || j < 1 || i + 1 > n || j + 1 > n) {
    ierr = -1;  // a cell outside the tables: nothing to step through
    return;
  }
  const double a = std::max(double{dy} * dy + double{dz} * dz, MIN_QUADRATIC);
  const double b = double{y} * dy + double{z} * dz;
  const double r = rad, outer = rtab[i], inner = rtab[i - 1];
  // Outer cylinder R(I+1).
  double t_outer = last_outer;
  if (kface == 3) {
    t_outer = 2.0 * std::fabs(b) / a;
  } else if (r < outer) {
    t_outer = (std::sqrt(b * b + a * (outer * outer - r * r)) - b) / a;
  } else if (r - outer < OUTSIDE_RING) {
    t_outer = 2.0 * std::fabs(b) / a;
  } else {
    WINLIN("EXIT OF RAY !!!", true);
    ierr = -1;
  }
  last_outer = t_outer;
  // Axial plane X(J) moving back, X(J+1) moving on.
  const double plane = dx < 0.0f ? xtab[j - 1] : xtab[j];
  double t_axial = FAR_STEP;
  if (std::fabs(double{dx}) >= 1.0E-20 * std::fabs(plane - xa)) t_axial = (plane - xa) / dx;
  // Inner cylinder R(I): only moving inwards, and not at the axis.
  double t_inner = FAR_STEP;
  const double disc = b * b - (r * r - inner * inner) * a;
  if (!(b > 0.0) && inner != 0.0 && disc > 0.0) t_inner = -(std::sqrt(disc) + b) / a;

  const double d[3] = {t_outer, t_axial, t_inner};
  const Crossing c = nearest(d);
  const int32_t axial_step = dx < 0.0f ? -1 : 1;
  const auto change = [&](int kind) {
    if (kind == 1) ++i;
    if (kind == 2) j += axial_step;
    if (kind == 3) --i;
  };
  change(c.kind);
  if (c.second != 0) change(c.second);
  kface = c.kind;
  y = static_cast<float>(y + c.step * dy);
  z = static_cast<float>(z + c.step * dz);
  if (c.kind == 2) {
    xa = static_cast<float>(plane);
    rad = std::sqrt(y * y + z * z);
  } else {
    xa = static_cast<float>(xa + c.step * dx);
    rad = static_cast<float>(c.kind == 1 ? outer : inner);
  }
}

namespace {

// The distance along the ray to the surface swept by side k (corners k, k+1), FAR_SIDE for a miss;
// on the side the ray stands on, the crossing at the ray's own point does not count.
double side_distance(int k, bool standing, const float* rc, const float* xc, double rad,
                     double xa, double y, double z, double dx, double dy, double dz) {
  const double r0 = rc[k - 1], x0 = xc[k - 1], r1 = rc[k], x1 = xc[k];
  const double gap = x1 - x0;
  const auto on_side = [&](double t, double s) {
    return t > 0.0 && s >= -1.0E-4 && s <= 1.0001 ? t : FAR_SIDE;
  };
  if (std::fabs(gap) < CORNER) {
    // A plane normal to the axis, met once.
    if (standing || std::fabs(dx) < 1.0E-20 * std::fabs(x0 - xa)) return FAR_SIDE;
    const double t = (x0 - xa) / dx;
    const double dr = r1 - r0;
    if (dr == 0.0) return on_side(t, 0.5);
    const double rh = std::hypot(y + t * dy, z + t * dz);
    return on_side(t, (rh - r0) / dr);
  }
  // A cone r(x) = c0 + c1 t along the ray: (c0 + c1 t)^2 = (y + t dy)^2 + (z + t dz)^2.
  const double m = (r1 - r0) / gap;
  const double c0 = r0 + (xa - x0) * m, c1 = dx * m;
  const double qa = dy * dy + dz * dz - c1 * c1;
  const double qb = y * dy + z * dz - c0 * c1;
  const double qc = rad * rad - c0 * c0;
  double roots[2] = {FAR_SIDE, FAR_SIDE};
  if (std::fabs(qa) < MIN_QUADRATIC) {
    if (qb != 0.0) roots[0] = -qc / (2.0 * qb);
  } else {
    const double disc = qb * qb - qa * qc;
    if (disc < 0.0) return FAR_SIDE;
    const double w = std::sqrt(disc);
    roots[0] = (-qb - w) / qa;
    roots[1] = (-qb + w) / qa;
    if (roots[0] > roots[1]) std::swap(roots[0], roots[1]);
  }
  // Standing on the side, its own crossing is the root nearer zero: the other one counts.
  if (standing) {
    if (std::fabs(roots[0]) <= std::fabs(roots[1])) roots[0] = FAR_SIDE;
    else roots[1] = FAR_SIDE;
  }
  double best = FAR_SIDE;
  for (double t : roots) {
    if (t >= FAR_SIDE || c0 + c1 * t < 0.0) continue;  // the mirrored nappe
    best = std::min(best, on_side(t, (xa + t * dx - x0) / gap));
  }
  return best;
}

}  // namespace

void RAYAXB(int32_t& ks1, int32_t& ks2, int32_t& kside, int32_t& i, int32_t& j, int32_t& iold,
            int32_t& jold, const float* rc, const float* xc, float& rad, float& xa, float& y,
            float& z, float dx, float& dy, float& dz, int32_t& ierr) {
  ++rayaxb_calls;
  ierr = 0;
  iold = i;
  jold = j;
  const int32_t standing = ks1 + 2 * ks2 - 2;
  Crossing c;
  for (int attempt = 0; attempt < 2; ++attempt) {
    double d[4];
    for (int k = 1; k <= 4; ++k)
      d[k - 1] = side_distance(k, k == standing, rc, xc, rad, xa, y, z, dx, dy, dz);
    c = nearest(d);
    if (c.step <= 9.0E9) break;
    if (attempt == 1) {
      WINLIN("Message from RAYAXB:                   ray cancelled, numerical problems", true);
      ierr = -1;
      return;
    }
    WINLIN("Message from RAYAXB: numerical problem", true);
    const float rm = 0.25f * (rc[0] + rc[1] + rc[2] + rc[3]);
    const float xm = 0.25f * (xc[0] + xc[1] + xc[2] + xc[3]);
    const float r_new = rad + 0.1f * (rm - rad);
    if (rad > 0.0f) {
      y *= r_new / rad;
      z *= r_new / rad;
    } else {
      y = r_new;
      z = 0.0f;
    }
    rad = r_new;
    xa += 0.1f * (xm - xa);
    dy *= 1.1f;
    dz *= 1.2f;
  }
  static constexpr int32_t DI[5] = {0, -1, 0, 1, 0}, DJ[5] = {0, 0, -1, 0, 1};
  i += DI[c.kind];
  j += DJ[c.kind];
  if (c.second != 0) i += DI[c.second], j += DJ[c.second];
  kside = c.kind;
  // The next cell is entered through its opposite side.
  const int32_t entered = (c.kind + 1) % 4 + 1;
  ks1 = entered % 2 == 1 ? 1 : 2;
  ks2 = entered <= 2 ? 1 : 2;
  xa = static_cast<float>(xa + c.step * dx);
  y = static_cast<float>(y + c.step * dy);
  z = static_cast<float>(z + c.step * dz);
  rad = std::sqrt(y * y + z * z);
}

}  // namespace braxo

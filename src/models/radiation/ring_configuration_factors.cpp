// AXIAL, AXIBF, AXQUAD and the closed forms of ring configuration factors.
#include "models/radiation/ring_configuration_factors.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "util/messages/stop.hpp"
#include "models/radiation/gauss_legendre.hpp"
#include "util/messages/messages.hpp"
#include "util/per_run.hpp"

namespace braxo {
namespace {

constexpr double SMALLEST = 1.0E-6;  // radii and separations in denominators
constexpr double GUARD = 1.0E-10;    // denominators of the contour term
constexpr double PI = std::numbers::pi;

double raised(double v) { return std::max(v, SMALLEST); }

// g(P, Q) = pi rP^2 D(rP, rQ, |xP - xQ|): disc P's area times its factor to disc Q (symmetric).
double disc_exchange(double rp, double xp, double rq, double xq) {
  return PI * rp * rp * disc_to_disc(rp, rq, std::fabs(xp - xq));
}

// The four-circle rule: A1 F of two faces (ends 1a, 1b and 2a, 2b) that see each other whole.
double four_circles(double r1a, double x1a, double r1b, double x1b, double r2a, double x2a,
                    double r2b, double x2b) {
  return disc_exchange(r1a, x1a, r2a, x2a) - disc_exchange(r1a, x1a, r2b, x2b) -
         disc_exchange(r1b, x1b, r2a, x2a) + disc_exchange(r1b, x1b, r2b, x2b);
}

[[gnu::cold, noreturn]] void impossible(const char* text) {
  WRTX80(text);
  error_stop(1);
}

// ---- The contour quadrature's store ----------------------------------------------------------
struct QuadratureStore {
  double r1a = 0, x1a = 0, r1b = 0, x1b = 0, r2a = 0, x2a = 0, r2b = 0, x2b = 0, th1 = 0, th2 = 0;
};
QuadratureStore q;
const PerRun per_run{with_fields, q};

// A point of a face and an end point as (R, X).
struct Meridian {
  double r, x;
};

// The end points of a face, end a then end b.
struct Face {
  Meridian a, b;
  double length() const { return std::hypot(a.r - b.r, a.x - b.x); }
};

bool same_point(const Meridian& p, const Meridian& o) { return p.r == o.r && p.x == o.x; }

}  // namespace

double disc_to_disc(double a, double b, double h) {
  a = raised(a);
  b = raised(b);
  h = raised(h);
  const double ra = a / h, rb = b / h;
  const double y = 1.0 + (1.0 + rb * rb) / (ra * ra);
  const double ratio = b / a;
  return 0.5 * (y - std::sqrt(std::max(0.0, y * y - 4.0 * ratio * ratio)));
}

// ---- Contour quadrature -------------------------------------------------------------------------

double AXTERM(double u, double v, bool alongu) {
  // Face 1's generator from end b (t = 0) to end a (t = 1), its unit normal in the meridian plane.
  const double dx1 = q.x1a - q.x1b, dr1 = q.r1a - q.r1b;
  const double l1 = std::max(std::hypot(dx1, dr1), GUARD);
  const double nx = -dr1 / l1, ny = dx1 / l1;
  // The point of face 2: axial x2, radius r2, azimuth phi.
  const double x2 = q.x2b + v * (q.x2a - q.x2b);
  const double r2 = q.r2b + v * (q.r2a - q.r2b);
  const double width = (q.th2 - q.th1) * PI / 180.0;
  const double phi = q.th1 * PI / 180.0 + u * width;
  const double cphi = std::cos(phi), sphi = std::sin(phi);
  const double y2 = r2 * cphi, z2 = r2 * sphi;
  // |w(t)|^2 = a t^2 - 2 b t + c, w = p2 - p1(t).
  const double ex = x2 - q.x1b, ey = y2 - q.r1b;
  const double a = l1 * l1;
  const double b = dx1 * ex + dr1 * ey;
  const double c = ex * ex + ey * ey + z2 * z2;
  const double root = std::sqrt(std::max(a * c - b * b, GUARD));
  // I0..I2 = integrals over [0, 1] of t^k / |w|^2.
  const double i0 = (std::atan((a - b) / root) - std::atan(-b / root)) / root;
  const double q1 = std::max(a - 2.0 * b + c, GUARD), q0 = std::max(c, GUARD);
  const double i1 = std::log(q1 / q0) / (2.0 * a) + b / a * i0;
  const double i2 = 1.0 / a + 2.0 * b / a * i1 - c / a * i0;
  // G = integral of R1(t) (n1 x w) / |w|^2 dl1; (n1 x w)_z = k0 + l1 t.
  const double k0 = nx * ey - ny * ex;
  const double radius_moment = q.r1b * i0 + dr1 * i1;
  const double gx = l1 * ny * z2 * radius_moment;
  const double gy = -l1 * nx * z2 * radius_moment;
  const double gz = l1 * (q.r1b * k0 * i0 + (q.r1b * l1 + dr1 * k0) * i1 + dr1 * l1 * i2);
  if (alongu) return width * r2 * (-gy * sphi + gz * cphi);
  const double dx2 = q.x2a - q.x2b, dr2 = q.r2a - q.r2b;
  return gx * dx2 + gy * dr2 * cphi + gz * dr2 * sphi;
}

double AXINT(double s) {
  return AXTERM(s, 0.0, true) + AXTERM(1.0, s, false) - AXTERM(1.0 - s, 1.0, true) -
         AXTERM(0.0, 1.0 - s, false);
}

void AXQUAD(float& f, float a1, float r1a, float x1a, float r1b, float x1b, float r2a, float x2a,
            float r2b, float x2b, float th1, float th2) {
  q = {r1a, x1a, r1b, x1b, r2a, x2a, r2b, x2b, th1, th2};
  float integral = 0.0f;
  GLEG10([](float s) { return static_cast<float>(AXINT(s)); }, 0.0f, 1.0f, integral);
  f = static_cast<float>(2.0 * integral / std::max<double>(a1, GUARD));
}

// ---- Closed forms -------------------------------------------------------------------------------

void DISKVF(float& f, float a1, float r1o, float x1, float r1i, float x1p, float r2o, float x2,
            float r2i, float x2p) {
  f = static_cast<float>(four_circles(r1o, x1, r1i, x1p, r2o, x2, r2i, x2p) /
                         std::max<double>(a1, GUARD));
}

void DSKCYL(float& f, float& a, float x1, float b, float x2) {
  a = static_cast<float>(raised(a));
  const double h = raised(std::fabs(static_cast<double>(x1) - x2)) / a;
  const double r = b / static_cast<double>(a);
  const double y = h * h + r * r + 1.0;
  f = static_cast<float>((std::sqrt(std::max(0.0, y * y - 4.0 * r * r)) + 2.0 * r * r - y) /
                         (2.0 * (r + 1.0) * std::sqrt(std::max(y - 2.0 * r, GUARD))));
}

void CONDSK(float& f, float r1a, float x1a, float r1b, float x1b, float r2a, float x2a, float r2b,
            float x2b, int32_t sel) {
  (void)r1b, (void)r2b;
  // Sections of one cylinder that meet at a circle extend away from each other: their relative
  // lengths count whichever way the faces run.
  const double h1 = raised(std::fabs(static_cast<double>(x1a) - x1b) / raised(r1a));
  const double h2 = raised(std::fabs(static_cast<double>(x2a) - x2b) / raised(r2a));
  const double ratio = h2 / h1;
  double v = h2 / 2.0 + 0.25 * (std::sqrt(h1 * h1 + 4.0) + ratio * std::sqrt(h2 * h2 + 4.0) -
                                (1.0 + ratio) * std::sqrt((h1 + h2) * (h1 + h2) + 4.0));
  if (sel != 1) v *= h1 / h2;
  f = static_cast<float>(v);
}

void CYLVF(float& f, float r1, float x1, float r2, float x2, float r3, float x3, float r4,
           float x4) {
  (void)x2;
  const double inner = std::min(r1, r2), outer = raised(std::max(r1, r2));
  // The frustum's end on the ring's inner edge (in the ring's plane).
  const bool third = r3 == inner && x3 == x1, fourth = r4 == inner && x4 == x1;
  if (!third && !fourth) {
    impossible("There is something wrong with C-49");
  }
  const double rho = std::min(inner / outer, 1.0 - SMALLEST);
  const double l = raised(std::fabs(static_cast<double>(x3) - x4));
  const double h = l / outer;
  const double dr = std::fabs(static_cast<double>(r3) - r4);
  const double s = std::hypot(l, dr);
  const double c = l / s;
  double a = std::max(dr / l, SMALLEST), b = std::max(dr / s, SMALLEST);
  const double at_edge = third ? r3 : r4, far_end = third ? r4 : r3;
  if (at_edge > far_end) a = -a, b = -b;
  const double q1 = std::sqrt((1.0 + rho + a * h) * (1.0 + rho + a * h) + h * h);
  const double q2 = std::sqrt((1.0 - rho - a * h) * (1.0 - rho - a * h) + h * h);
  const double s1 = std::sqrt(1.0 - rho * rho);
  const double v =
      (1.0 - rho * rho) * std::atan(std::sqrt((1.0 + rho) / (1.0 - rho))) -
      q1 * q2 * std::atan(std::sqrt(1.0 - rho) * q1 / (std::sqrt(1.0 + rho) * q2)) +
      (b / (c * c)) * ((2.0 * h * rho / a + h * h) * std::atan(c * s1 / h) +
                       c * c * (1.0 - rho * rho) * std::atan(h / (c * s1))) +
      (rho * h * a + h * h / (2.0 * c * c)) * std::acos(rho);
  f = static_cast<float>(v / (PI * (1.0 - rho * rho)));
}

void CONVF(float& f, float r1a, float x1a, float r1b, float x1b, float r2a, float x2a, float r2b,
           float x2b) {
  // The shared circle: face 1's end a on face 2's end b, else face 2's end a on face 1's end b.
  double ra, xa, rb, xb, rc, xc;
  if (r1a == r2b && x1a == x2b) {
    ra = r1b, xa = x1b, rb = r1a, xb = x1a, rc = r2a, xc = x2a;
  } else if (r2a == r1b && x2a == x1b) {
    ra = r1a, xa = x1a, rb = r1b, xb = x1b, rc = r2b, xc = x2b;
  } else {
    impossible("There is something wrong with C-112");
  }
  ra = raised(ra);
  rc = raised(rc);
  const double h1 = raised(std::fabs(xb - xa)), h2 = raised(std::fabs(xc - xb));
  const double d1 = disc_to_disc(ra, rb, h1), d2 = disc_to_disc(ra, rc, h1 + h2),
               d3 = disc_to_disc(rb, rc, h2);
  const double w = (ra + rb) * std::sqrt((rb - ra) * (rb - ra) + h1 * h1);
  f = static_cast<float>(((1.0 - d3) * rb * rb - (d1 - d2) * ra * ra) / std::max(w, GUARD));
}

void CONCON(float& f, float a1, float r1a, float x1a, float r1b, float x1b, float r2a, float x2a,
            float r2b, float x2b) {
  f = static_cast<float>(std::fabs(four_circles(r1a, x1a, r1b, x1b, r2a, x2a, r2b, x2b)) /
                         std::max<double>(a1, GUARD));
}

void CONSUM(float& f, float a1, float r1a, float x1a, float r1b, float x1b, float r2a, float x2a,
            float r2b, float x2b) {
  // The closing surface joins the two ends that are not shared.
  Face one{{r1a, x1a}, {r1b, x1b}}, two{{r2a, x2a}, {r2b, x2b}};
  const Meridian shared = same_point(one.a, two.a) || same_point(one.a, two.b) ? one.a : one.b;
  const Meridian p = same_point(shared, one.a) ? one.b : one.a;
  const Meridian o = same_point(shared, two.a) ? two.b : two.a;
  float closing = 0.0f;
  CONCON(closing, a1, static_cast<float>(shared.r), static_cast<float>(shared.x),
         static_cast<float>(p.r), static_cast<float>(p.x), static_cast<float>(o.r),
         static_cast<float>(o.x), static_cast<float>(p.r), static_cast<float>(p.x));
  f = 1.0f - closing;
}

// ---- The dispatchers --------------------------------------------------------------------------

namespace {

// The end points of a face and their grid indices (radial I, axial J).
struct IndexedFace {
  Face f;
  int32_t ia, ja, ib, jb;
  bool disc() const { return ja == jb; }
  bool cylinder() const { return ia == ib; }
};

void call_convf(float& f, const Face& frustum, const Face& disc) {
  CONVF(f, static_cast<float>(frustum.a.r), static_cast<float>(frustum.a.x),
        static_cast<float>(frustum.b.r), static_cast<float>(frustum.b.x),
        static_cast<float>(disc.a.r), static_cast<float>(disc.a.x), static_cast<float>(disc.b.r),
        static_cast<float>(disc.b.x));
}

// Step c: two discs.
bool two_discs(float& f, float a1, const IndexedFace& one, const IndexedFace& two) {
  if (one.ja == two.ja) {
    f = 0.0f;
    return true;
  }
  if (one.ia == one.ib || two.ia == two.ib) {
    impossible("AXIAL: IMPOSSIBLE COORDINATES ARGUMENTS");
  }
  const Meridian o1 = one.ia > one.ib ? one.f.a : one.f.b, i1 = one.ia > one.ib ? one.f.b : one.f.a;
  const Meridian o2 = two.ia > two.ib ? two.f.a : two.f.b, i2 = two.ia > two.ib ? two.f.b : two.f.a;
  DISKVF(f, a1, static_cast<float>(o1.r), static_cast<float>(o1.x), static_cast<float>(i1.r),
         static_cast<float>(i1.x), static_cast<float>(o2.r), static_cast<float>(o2.x),
         static_cast<float>(i2.r), static_cast<float>(i2.x));
  return true;
}

// Step e: a disc and a cylinder sharing an end circle. A disc inside the cylinder's circle is
// seen by the cylinder's inside (CONVF); a ring reaching outwards from the cylinder's foot sees
// its outside (CYLVF, no sector subtracted). False when they share no end.
bool disc_and_cylinder(float& f, float& fs, float a1, float a2, const IndexedFace& one,
                       const IndexedFace& two) {
  const bool disc_first = one.disc();
  const IndexedFace& d = disc_first ? one : two;
  const IndexedFace& c = disc_first ? two : one;
  const float ad = disc_first ? a1 : a2, ac = disc_first ? a2 : a1;
  // The shared end: the disc's end (a or b) equal to the cylinder's end (a or b).
  const bool da_ca = d.ia == c.ia && d.ja == c.ja, da_cb = d.ia == c.ib && d.ja == c.jb;
  const bool db_ca = d.ib == c.ia && d.jb == c.ja, db_cb = d.ib == c.ib && d.jb == c.jb;
  if (!(da_ca || da_cb || db_ca || db_cb)) return false;
  const bool shared_is_da = da_ca || da_cb;
  const Meridian edge = shared_is_da ? d.f.a : d.f.b, other = shared_is_da ? d.f.b : d.f.a;
  const bool cylinder_end_a = shared_is_da ? da_ca : db_ca;
  const Meridian foot = cylinder_end_a ? c.f.a : c.f.b, top = cylinder_end_a ? c.f.b : c.f.a;
  double disc_to_cylinder = 0.0;
  if (other.r <= edge.r) {
    // The frustum's inside: its end b on the disc's end a.
    float fc = 0.0f;
    call_convf(fc, Face{top, foot}, Face{edge, other});
    disc_to_cylinder = static_cast<double>(fc) * ac / std::max<double>(ad, GUARD);
  } else {
    float fd = 0.0f;
    CYLVF(fd, static_cast<float>(other.r), static_cast<float>(other.x),
          static_cast<float>(edge.r), static_cast<float>(edge.x), static_cast<float>(foot.r),
          static_cast<float>(foot.x), static_cast<float>(top.r), static_cast<float>(top.x));
    disc_to_cylinder = fd;
    fs = 0.0f;
  }
  f = static_cast<float>(disc_first ? disc_to_cylinder
                                    : disc_to_cylinder * ad / std::max<double>(ac, GUARD));
  return true;
}

// Step f: the four end-point distances; the nearest pair of ends goes together in the
// four-circle rule. False when no distance is the smallest.
bool nearest_ends(float& f, float a1, const Face& one, const Face& two) {
  const double d[4] = {std::hypot(one.a.r - two.a.r, one.a.x - two.a.x),
                       std::hypot(one.a.r - two.b.r, one.a.x - two.b.x),
                       std::hypot(one.b.r - two.a.r, one.b.x - two.a.x),
                       std::hypot(one.b.r - two.b.r, one.b.x - two.b.x)};
  int best = -1;
  for (int k = 0; k < 4; ++k)
    if (std::isfinite(d[k]) && (best < 0 || d[k] < d[best])) best = k;
  if (best < 0) return false;
  const bool swap_two = best == 1 || best == 2;
  const Meridian t_a = swap_two ? two.b : two.a, t_b = swap_two ? two.a : two.b;
  f = static_cast<float>(std::fabs(four_circles(one.a.r, one.a.x, one.b.r, one.b.x, t_a.r, t_a.x,
                                                t_b.r, t_b.x)) /
                         std::max<double>(a1, GUARD));
  return true;
}

// Patterns that no closed form covers whole: a cylinder within the radial span of the other face,
// and two cylinders on different radii (the inner one's outside sees the outer one only over part
// of the ring). They go to the quadrature over the given range.
bool quadrature_pattern(const IndexedFace& one, const IndexedFace& two) {
  if (two.cylinder() && !one.cylinder() && two.ia < std::max(one.ia, one.ib)) return true;
  if (one.cylinder() && !two.cylinder() && one.ia < std::max(two.ia, two.ib)) return true;
  return one.cylinder() && two.cylinder() && one.ia != two.ia;
}

}  // namespace

void AXIAL(float& f, float a1, float a2, float r1a, float x1a, float r1b, float x1b, float r2a,
           float x2a, float r2b, float x2b, int32_t i1a, int32_t j1a, int32_t i1b, int32_t j1b,
           int32_t i2a, int32_t j2a, int32_t i2b, int32_t j2b, float th1, float th2) {
  const IndexedFace one{{{r1a, x1a}, {r1b, x1b}}, i1a, j1a, i1b, j1b};
  const IndexedFace two{{{r2a, x2a}, {r2b, x2b}}, i2a, j2a, i2b, j2b};
  const auto quadrature = [&](float upper, float lower, float& out) {
    AXQUAD(out, a1, r1a, x1a, r1b, x1b, r2a, x2a, r2b, x2b, upper, lower);
  };
  if (th2 >= 1.0f) {
    quadrature(th1, th2, f);
    f = std::fabs(f);
    return;
  }
  float fs = 0.0f;
  if (th1 < 180.0f) quadrature(180.0f, th1, fs);
  if (one.disc() && two.disc()) {
    if (!two_discs(f, a1, one, two)) return;
  } else if (!one.disc() && !two.disc()) {
    const bool same = i1a == i2a && j1a == j2a && i1b == i2b && j1b == j2b;
    if (same) {
      float fa = 0.0f, fb = 0.0f, ra = r1a, rb = r1b;
      DSKCYL(fa, rb, x1b, r1a, x1a);
      DSKCYL(fb, ra, x1a, r1b, x1b);
      f = 1.0f - fa - fb;
    } else if (i1b == i2a && j1b == j2a) {
      CONDSK(f, r1a, x1a, r1b, x1b, r2a, x2a, r2b, x2b, 1);
    } else if (i1a == i2b && j1a == j2b) {
      CONDSK(f, r2a, x2a, r2b, x2b, r1a, x1a, r1b, x1b, 2);
    } else if (quadrature_pattern(one, two)) {
      quadrature(th1, th2, f);
      fs = 0.0f;
    } else if (!nearest_ends(f, a1, one.f, two.f)) {
      impossible("AXIAL: IMPOSSIBLE COORDINATES ARGUMENTS");
    }
  } else if (!disc_and_cylinder(f, fs, a1, a2, one, two)) {
    if (quadrature_pattern(one, two)) {
      quadrature(th1, th2, f);
      fs = 0.0f;
    } else if (!nearest_ends(f, a1, one.f, two.f)) {
      impossible("AXIAL: IMPOSSIBLE COORDINATES ARGUMENTS");
    }
  }
  f = std::fabs(f) - std::fabs(fs);
}

void AXIBF(float& f, float a1, float a2, float g1, float g2, float g3, float g4, float r1a,
           float x1a, float r1b, float x1b, float r2a, float x2a, float r2b, float x2b, int32_t k1,
           int32_t k2, int32_t k3, int32_t k4, int32_t k5, int32_t k6, int32_t k7, int32_t k8,
           float th1, float th2) {
  (void)g2, (void)g4;
  const bool aa = k1 == k5 && k2 == k6, bb = k3 == k7 && k4 == k8;
  const bool ab = k1 == k7 && k2 == k8, ba = k3 == k5 && k4 == k6;
  const auto quadrature = [&](float upper, float lower, float& out) {
    AXQUAD(out, a1, r1a, x1a, r1b, x1b, r2a, x2a, r2b, x2b, upper, lower);
  };
  if ((aa || bb || ab || ba) && th2 < 1.0f) {
    float fs = 0.0f;
    if (th1 < 180.0f) quadrature(180.0f, th1, fs);
    // The arrangement: face 1 from its free end to the shared one, face 2 from the shared end on.
    Face one{{r1a, x1a}, {r1b, x1b}}, two{{r2a, x2a}, {r2b, x2b}};
    if ((aa && bb) || (ab && ba)) {
      float fa = 0.0f, fb = 0.0f, ra = r1a, rb = r1b;
      DSKCYL(fa, rb, x1b, r1a, x1a);
      DSKCYL(fb, ra, x1a, r1b, x1b);
      f = 1.0f - fa - fb;
    } else {
      if (aa || ab) std::swap(one.a, one.b);
      if (bb || ab) std::swap(two.a, two.b);
      const auto fl = [](double v) { return static_cast<float>(v); };
      if (g1 <= 0.0f && g3 <= 0.0f) {
        call_convf(f, one, two);
      } else if ((g1 < 0.0f) != (g3 < 0.0f)) {
        CONSUM(f, a1, fl(one.a.r), fl(one.a.x), fl(one.b.r), fl(one.b.x), fl(two.a.r),
               fl(two.a.x), fl(two.b.r), fl(two.b.x));
        fs = 0.0f;
      } else {
        CONCON(f, a1, fl(one.a.r), fl(one.a.x), fl(one.b.r), fl(one.b.x), fl(two.a.r),
               fl(two.a.x), fl(two.b.r), fl(two.b.x));
        fs = 0.0f;
      }
    }
    (void)a2;
    f = std::fabs(f) - std::fabs(fs);
    return;
  }
  if (!(aa || bb || ab || ba) && th2 < 1.0f && th1 > 179.0f) {
    if (!nearest_ends(f, a1, Face{{r1a, x1a}, {r1b, x1b}}, Face{{r2a, x2a}, {r2b, x2b}}))
      impossible("AXIBF: IMPOSSIBLE COORDINATES ARGUMENTS");
    return;
  }
  quadrature(th1, th2, f);
  f = std::fabs(f);
}

}  // namespace braxo

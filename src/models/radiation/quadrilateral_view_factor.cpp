// QUADVF and EDGINT: the contour integral of two quadrilaterals.
#include "models/radiation/quadrilateral_view_factor.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "models/radiation/gauss_legendre.hpp"
#include "util/per_run.hpp"

namespace braxo {
namespace {

struct D3 {
  double x, y, z;
};
D3 to_d3(Vec3 v) { return {v.x, v.y, v.z}; }
D3 operator-(D3 a, D3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double ddot(D3 a, D3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// The edges of the two faces and what the integrand needs of each pair, in double precision.
struct EdgeStore {
  std::array<D3, 4> p{}, e{}, q{}, f{};   // start points and edge vectors
  std::array<double, 4> ff{};             // |F_j|^2
  std::array<std::array<double, 4>, 4> ef{};  // E_i . F_j
};
EdgeStore store;
const PerRun per_run{with_fields, store};

// Integral over s in [0, 1] of ln |w - s F| with a = |F|^2, b = w . F, c = |w|^2.
double log_distance_integral(double a, double b, double c) {
  const double u0 = -b / a, u1 = 1.0 - b / a;
  const double h2 = std::max(0.0, (a * c - b * b) / (a * a));
  const double h = std::sqrt(h2);
  const auto primitive = [&](double u) {
    const double r2 = u * u + h2;
    const double log_part = r2 > 0.0 ? u * std::log(r2) : 0.0;
    const double angle = h > 0.0 ? 2.0 * h * std::atan(u / h) : 0.0;
    return log_part - 2.0 * u + angle;
  };
  return 0.5 * (std::log(a) * (u1 - u0) + primitive(u1) - primitive(u0));
}

}  // namespace

double EDGINT(double t) {
  double sum = 0.0;
  for (int i = 0; i < 4; ++i) {
    const D3 pt{store.p[i].x + t * store.e[i].x, store.p[i].y + t * store.e[i].y,
                store.p[i].z + t * store.e[i].z};
    for (int j = 0; j < 4; ++j) {
      const double ef = store.ef[i][j];
      if (std::fabs(ef) < 1.0E-20 || store.ff[j] <= 0.0) continue;
      const D3 w = pt - store.q[j];
      sum += ef * log_distance_integral(store.ff[j], ddot(w, store.f[j]), ddot(w, w));
    }
  }
  return sum / (2.0 * std::numbers::pi);
}

void QUADVF(float& fa, bool lforce, float dist, Vec3 p1, Vec3 p2, Vec3 p3, Vec3 p4, Vec3 q1,
            Vec3 q2, Vec3 q3, Vec3 q4) {
  const std::array<Vec3, 4> p = {p1, p2, p3, p4}, q = {q1, q2, q3, q4};
  if (!lforce) {
    float largest = -1.0E30f;
    for (const auto* face : {&p, &q})
      for (int k = 0; k < 3; ++k)
        largest = std::max({largest, (*face)[0][k] - (*face)[2][k], (*face)[1][k] - (*face)[3][k]});
    if (largest < 0.3f * std::sqrt(dist)) return;
  }
  for (int i = 0; i < 4; ++i) {
    store.p[i] = to_d3(p[i]);
    store.e[i] = to_d3(p[(i + 1) % 4]) - to_d3(p[i]);
    store.q[i] = to_d3(q[i]);
    store.f[i] = to_d3(q[(i + 1) % 4]) - to_d3(q[i]);
  }
  for (int j = 0; j < 4; ++j) store.ff[j] = ddot(store.f[j], store.f[j]);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) store.ef[i][j] = ddot(store.e[i], store.f[j]);
  float integral = 0.0f;
  GLEG10([](float t) { return static_cast<float>(EDGINT(t)); }, 0.0f, 1.0f, integral);
  fa = integral;
}

}  // namespace braxo

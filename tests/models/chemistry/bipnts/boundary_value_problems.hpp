// The test problems: a u'' + b u' + g(x, u) = 0 on the caller's mesh with Dirichlet values at
// both ends, three-point differences on any (also decreasing) mesh; u' by central differences,
// or one-sided from the side the information comes from (b > 0: forward), which keeps the
// discrete operator monotone however coarse the mesh is.
#pragma once

#include <cmath>
#include <functional>

#include "models/chemistry/bipnts/two_point_caller.hpp"

namespace braxo::bipnts_test {

struct Equation {
  double diffusion = 1.0;   // a
  double convection = 0.0;  // b
  bool upwind = false;
  std::function<double(double x, double u)> source = [](double, double) { return 0.0; };
  std::function<double(double x, double u)> source_du = [](double, double) { return 0.0; };
  double left = 0.0;
  double right = 0.0;
};

inline Problem make_problem(const Equation& e) {
  Problem p;
  p.residual = [e](const double* m, int32_t points, const double* u, double* f) {
    f[0] = u[0] - e.left;
    f[points - 1] = u[points - 1] - e.right;
    for (int32_t i = 1; i + 1 < points; ++i) {
      const double hm = m[i] - m[i - 1];
      const double hp = m[i + 1] - m[i];
      const double d2 = 2.0 / (hm + hp) * ((u[i + 1] - u[i]) / hp - (u[i] - u[i - 1]) / hm);
      const double d1 = e.upwind ? (u[i + 1] - u[i]) / hp : (u[i + 1] - u[i - 1]) / (hm + hp);
      f[i] = e.diffusion * d2 + e.convection * d1 + e.source(m[i], u[i]);
    }
  };
  p.jacobian = [e](const double* m, int32_t points, const double* u, double* jac) {
    const int32_t n = points;
    jac[0] = 1.0;
    jac[(n - 1) * n + (n - 1)] = 1.0;
    for (int32_t i = 1; i + 1 < points; ++i) {
      const double hm = m[i] - m[i - 1];
      const double hp = m[i + 1] - m[i];
      const double w = 2.0 / (hm + hp);
      double lo = e.diffusion * w / hm;
      double hi = e.diffusion * w / hp;
      double mid = -e.diffusion * w * (1.0 / hp + 1.0 / hm) + e.source_du(m[i], u[i]);
      if (e.upwind) {
        hi += e.convection / hp;
        mid -= e.convection / hp;
      } else {
        lo -= e.convection / (hm + hp);
        hi += e.convection / (hm + hp);
      }
      jac[i * n + i - 1] = lo;
      jac[i * n + i] = mid;
      jac[i * n + i + 1] = hi;
    }
  };
  return p;
}

// u'' = 6x, u(0) = 0, u(1) = 1: the three-point differences of x^3 are exact.
inline Problem linear_problem() {
  Equation e;
  e.source = [](double x, double) { return -6.0 * x; };
  e.right = 1.0;
  return make_problem(e);
}

// Bratu: u'' + lambda e^u = 0, u(0) = u(1) = 0.
inline Problem bratu_problem(double lambda) {
  Equation e;
  e.source = [lambda](double, double u) { return lambda * std::exp(u); };
  e.source_du = [lambda](double, double u) { return lambda * std::exp(u); };
  return make_problem(e);
}

// The midpoint value 2 ln cosh(theta/4) of Bratu's problem, theta = sqrt(2 lambda) cosh(theta/4),
// on the branch that Newton's iteration for theta reaches from `theta0`.
inline double bratu_midpoint(double lambda, double theta0) {
  double theta = theta0;
  for (int k = 0; k < 200; ++k) {
    const double g = theta - std::sqrt(2.0 * lambda) * std::cosh(theta / 4.0);
    const double dg = 1.0 - std::sqrt(2.0 * lambda) * std::sinh(theta / 4.0) / 4.0;
    theta -= g / dg;
  }
  return 2.0 * std::log(std::cosh(theta / 4.0));
}

// A uniform mesh of `points` points on [0, 1].
inline void uniform_mesh(TwoPointCaller& c, int32_t points) {
  c.a.POINTS = points;
  for (int32_t k = 0; k < points; ++k) c.mesh[k] = static_cast<double>(k) / (points - 1);
}

}  // namespace braxo::bipnts_test

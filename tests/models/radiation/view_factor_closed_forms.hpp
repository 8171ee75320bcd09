// Closed forms of view factors that the view-factor tests compare with, in double precision:
// coaxial discs and rings, cylinders and their ends, rectangles, crossed strings.
#pragma once

#include <cmath>
#include <numbers>

namespace braxo::testing_support {

inline constexpr double kPi = std::numbers::pi;

// Disc radius a to coaxial disc radius b at distance h.
inline double disc(double a, double b, double h) {
  const double y = 1.0 + (1.0 + (b / h) * (b / h)) / ((a / h) * (a / h));
  return 0.5 * (y - std::sqrt(y * y - 4.0 * (b / a) * (b / a)));
}
// Ring (ro, ri) to a parallel coaxial ring (so, si) at distance h, by disc differences (an inner
// radius 0 is a full disc).
inline double ring(double ro, double ri, double so, double si, double h) {
  const auto part = [&](double r) {
    return r == 0.0 ? 0.0 : r * r * (disc(r, so, h) - (si == 0.0 ? 0.0 : disc(r, si, h)));
  };
  return (part(ro) - part(ri)) / (ro * ro - ri * ri);
}
// Cylinder of radius 1 and length h to its end disc.
inline double cylinder_to_end(double h) { return (std::sqrt(h * h + 4.0) - h) / 4.0; }
// Sections of lengths h1, h2 of a tube of radius 1 meeting at a circle: A1 F12 = pi |D(h1) +
// D(h2) - D(h1 + h2) - 1| from the discs of their end circles.
inline double adjacent(double h1, double h2) {
  return std::fabs(disc(1, 1, h1) + disc(1, 1, h2) - disc(1, 1, h1 + h2) - 1.0) / (2.0 * h1);
}
// Inner cylinder (radius 1) to the outer one (radius r), both of length l: the catalogue's
// outer-to-inner factor times r.
inline double inner_to_outer(double r, double l) {
  const double a = l * l + r * r - 1.0, b = l * l - r * r + 1.0;
  const double f21 = 1.0 / r - (std::acos(b / a) -
                                (std::sqrt((a + 2) * (a + 2) - 4 * r * r) * std::acos(b / (r * a)) +
                                 b * std::asin(1.0 / r) - kPi * a / 2.0) /
                                    (2.0 * l)) /
                                   (kPi * r);
  return r * f21;
}
// Parallel rectangles a x b at distance c, directly opposite.
inline double parallel(double a, double b, double c) {
  const double x = a / c, y = b / c;
  return 2.0 / (kPi * x * y) *
         (std::log(std::sqrt((1 + x * x) * (1 + y * y) / (1 + x * x + y * y))) +
          x * std::sqrt(1 + y * y) * std::atan(x / std::sqrt(1 + y * y)) +
          y * std::sqrt(1 + x * x) * std::atan(y / std::sqrt(1 + x * x)) - x * std::atan(x) -
          y * std::atan(y));
}
// From a rectangle w x l to a perpendicular one h x l sharing the edge of length l.
inline double perpendicular(double w, double h, double l) {
  const double ww = w / l, hh = h / l, s = ww * ww + hh * hh;
  const double log_term = std::log((1 + ww * ww) * (1 + hh * hh) / (1 + s)) +
                          ww * ww * std::log(ww * ww * (1 + s) / ((1 + ww * ww) * s)) +
                          hh * hh * std::log(hh * hh * (1 + s) / ((1 + hh * hh) * s));
  return (ww * std::atan(1 / ww) + hh * std::atan(1 / hh) -
          std::sqrt(s) * std::atan(1 / std::sqrt(s)) + 0.25 * log_term) /
         (kPi * ww);
}

}  // namespace braxo::testing_support

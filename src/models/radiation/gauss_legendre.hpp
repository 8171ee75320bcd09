// GLEG10: ten-point Gauss-Legendre quadrature, used by the axisymmetric configuration factors,
// the contour integral of the three-dimensional view factors and the hemispherical averages of
// the wall optics. Exact (to rounding) for polynomials of degree 19 or less.
#pragma once

namespace braxo {

// The five positive abscissae on [-1, 1] and their weights; each is used for +x and -x.
inline constexpr float GLEG10_ABSCISSAE[5] = {0.1488743390f, 0.4333953941f, 0.6794095683f,
                                              0.8650633667f, 0.9739065285f};
inline constexpr float GLEG10_WEIGHTS[5] = {0.2955242247f, 0.2692667193f, 0.2190863625f,
                                            0.1494513492f, 0.0666713443f};

// s := the integral of func over [a, b]: ten calls func(real), no other effect; 0.0 when a = b.
template <class Func>
void GLEG10(Func&& func, float a, float b, float& s) {
  const float xm = 0.5f * (b + a);
  const float xr = 0.5f * (b - a);
  float sum = 0.0f;
  for (int i = 0; i < 5; ++i) {
    const float dx = xr * GLEG10_ABSCISSAE[i];
    sum += GLEG10_WEIGHTS[i] * (func(xm + dx) + func(xm - dx));
  }
  s = xr * sum;
}

}  // namespace braxo

// The reduced collision integrals of the Lennard-Jones potential and their ratios, as cubic fits in
// the reduced temperature, with a warning outside the fitted range.
#include "models/cvd/collision_integrals.hpp"

#include <string>

#include "platform/recio/recio.hpp"
#include "util/messages/text_window.hpp"

namespace braxo::cvd {

namespace {

// One interval of a fit: from `from` (inclusive) up to the next interval's start.
struct Cubic {
  // Entries of a table must stand in ascending order of this value, because evaluate takes the
  // last one that t has reached.
  float from;
  float c0, c1, c2, c3;
};

// Picks the interval, then evaluates its cubic. For OM11 at t = 5 the starts 1 and 3 are reached
// and 10 is not, so the third row gives 1.2729 - 0.75975 + 0.4094 - 0.08113 = 0.8414.
template <int N>
float evaluate(const Cubic (&fit)[N], float t) {
  const Cubic* c = &fit[0];
  // The first entry is the default and its start is never compared, so a value below all other
  // starts still finds a cubic.
  for (int i = 1; i < N; ++i) {
    if (t >= fit[i].from) c = &fit[i];
  }
  return c->c0 + c->c1 * t + c->c2 * t * t + c->c3 * t * t * t;
}

constexpr float BELOW = -1.0E30f;  // the first interval holds everything below the second

constexpr Cubic OM11_FIT[] = {
    {BELOW, 4.2639f, -7.14f, 6.6722f, -2.3599f},
    {1.0f, 2.413f, -1.4086f, 0.49307f, -0.062149f},
    {3.0f, 1.2729f, -0.15195f, 0.016376f, -0.00064903f},
    {10.0f, 0.89722f, -0.019064f, 0.00044207f, -3.7962E-6f},
    {50.0f, 0.7077f, -0.003611f, 2.2203E-5f, -5.1154E-8f}};
constexpr Cubic OM22_FIT[] = {
    {BELOW, 4.0384f, -5.2953f, 4.0846f, -1.2414f},
    {1.0f, 2.7015f, -1.6152f, 0.56831f, -0.071633f},
    {3.0f, 1.3824f, -0.16174f, 0.017603f, -0.00071058f},
    {10.0f, 0.968307f, -0.01952f, 0.00044911f, -3.8432E-6f},
    {50.0f, 0.7891f, -0.003782f, 2.3075E-5f, -5.2961E-8f}};
constexpr Cubic AST_FIT[] = {
    {BELOW, 0.8714f, 0.85547f, -1.031f, 0.40751f},
    {1.0f, 1.1253f, -0.031297f, 0.0096617f, -0.00087623f},
    {5.0f, 1.0929f, 0.0021304f, -4.9384E-5f, 4.3252E-7f},
    {50.0f, 1.112f, 0.00047315f, -2.8147E-6f, 6.4543E-9f}};
// From 10 upwards the ratio is the constant 1.095, so BST has no upper limit to warn about.
constexpr Cubic BST_FIT[] = {
    {BELOW, 1.1719f, 0.75414f, -1.3929f, 0.66028f},
    {1.0f, 1.3878f, -0.28081f, 0.095936f, -0.011401f},
    {3.0f, 1.1255f, -0.012018f, 0.0012583f, -3.6681E-5f},
    {10.0f, 1.095f, 0.0f, 0.0f, 0.0f}};
// The last two rows meet at 30: 0.94335 + 0.000165 * 30 = 0.9483, the constant used from there on.
constexpr Cubic CST_FIT[] = {
    {BELOW, 0.94008f, -0.45832f, 0.55896f, -0.20409f},
    {1.0f, 0.76201f, 0.090169f, -0.01683f, 0.0010998f},
    {3.0f, 0.83975f, 0.034106f, -0.0038932f, 0.00015359f},
    {10.0f, 0.94335f, 0.000165f, 0.0f, 0.0f},
    {30.0f, 0.9483f, 0.0f, 0.0f, 0.0f}};

constexpr float LOWEST_TSTAR = 0.3f;
constexpr float HIGHEST_TSTAR = 200.0f;

// The cold attribute tells the compiler that this call is rare, so the formatting stays out of the
// way of the normal evaluation.
[[gnu::cold]] void omega_warning(const char* label, float tstar) {
  WINLIN(recio::format_text("(A,1P,E10.2)", {label, tstar}), true);
}

}  // namespace

float OM11(float tstar) {
  // The limits themselves count as inside: 0.3 and 200 give no warning. The warning does not
  // change the result, which evaluate computes either way.
  if (tstar < LOWEST_TSTAR || tstar > HIGHEST_TSTAR) omega_warning("ERROR IN OM11: TSTAR =", tstar);
  return evaluate(OM11_FIT, tstar);
}

float OM22(float tstar) {
  if (tstar < LOWEST_TSTAR || tstar > HIGHEST_TSTAR) omega_warning("ERROR IN OM22: TSTAR =", tstar);
  return evaluate(OM22_FIT, tstar);
}

float AST(float tstar) {
  if (tstar < LOWEST_TSTAR) WINLIN("!!! ERROR IN FUNCTION AST: TSTAR < 0.3 !!!", true);
  if (tstar > HIGHEST_TSTAR) WINLIN("!!! ERROR IN FUNCTION AST: TSTAR > 200 !!!", true);
  return evaluate(AST_FIT, tstar);
}

float BST(float tstar) {
  if (tstar < LOWEST_TSTAR) WINLIN("!!! ERROR IN FUNCTION BST: TSTAR < 0.3 !!!", true);
  return evaluate(BST_FIT, tstar);
}

float CST(float tstar) {
  // Only the lower end is tested, since the fit is constant from 30 upwards.
  if (tstar < LOWEST_TSTAR) WINLIN("!!! ERROR IN FUNCTION CST: TSTAR < 0.3 !!!", true);
  return evaluate(CST_FIT, tstar);
}

}  // namespace braxo::cvd

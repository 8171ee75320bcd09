// GXHMSK, GXCMSK, GXHMIX, GXCMIX, GXTHPO.
#include "models/chemistry/scrs/range_polynomials.hpp"

#include <cmath>

#include "util/messages/messages.hpp"

namespace braxo {
namespace {

// Evaluates the enthalpy or specific heat of one species or of a mixture, and inverts the mixture
// enthalpy for temperature. Both quantities share one chain: mixture_value sums species_value,
// which picks the ranges and calls range_value, and Quantity is passed down to choose the formula.
// GXTHPO runs Newton's method on that chain. The mixture sums take species count and block strides
// from the shared chemistry_block_sizes, which must be set before they run.
enum class Quantity { enthalpy, heat_capacity };

double range_value(Quantity q, double T, const float* r) {
  const double a0 = r[3], a1 = r[4], a2 = r[5], a3 = r[6];
  if (q == Quantity::heat_capacity) {
    double cp = a0 + a1 * T + a2 * T * T;
    // Testing a3 first keeps a T of zero or below from giving an infinity or NaN when the term is
    // absent.
    if (a3 != 0.0) cp += a3 / std::sqrt(T);
    return cp;
  }
  // The integral of cp term by term, plus C: a0 = 1000, a1 = 0.2 and the rest 0 give cp = 1100 and
  // h = 525000 at T = 500.
  double h = r[2] + a0 * T + a1 * T * T / 2.0 + a2 * T * T * T / 3.0;
  if (a3 != 0.0) h += 2.0 * a3 * std::sqrt(T);
  return h;
}

double species_value(Quantity q, double T, int32_t nranges, const float* blocks) {
  if (nranges <= 0) return 0.0;
  const int32_t words = chemistry_block_sizes.words;
  const float* holding[2] = {nullptr, nullptr};
  int32_t found = 0;
  for (int32_t j = 0; j < nranges; ++j) {
    const float* r = blocks + j * words;
    if (!(r[0] <= T && T <= r[1])) continue;
    if (found == 2) {
      WRTX40(q == Quantity::enthalpy ? " GXHMSK: TEMP. FALLS IN TOO MANY PATCHES"
                                     : " GXCMSK: TEMP. FALLS IN TOO MANY PATCHES");
      break;
    }
    holding[found++] = r;
  }
  if (found == 0) {
    // Outside every range: the nearest range's function carries on.
    const float* nearest = blocks;
    double best = HUGE_VAL;
    for (int32_t j = 0; j < nranges; ++j) {
      const float* r = blocks + j * words;
      // T lies outside every range here, so one of the two differences is its distance to the
      // range. T = 3200 with ranges 300-1000 and 1000-3000 gives 2200 and 200, and the second is
      // extrapolated at T itself, not at its end. On a tie the range listed first stays.
      const double d = T < r[0] ? r[0] - T : T - r[1];
      if (d < best) {
        best = d;
        nearest = r;
      }
    }
    return range_value(q, T, nearest);
  }
  if (found == 1) return range_value(q, T, holding[0]);
  // The overlap runs from the higher range's T1 to the lower range's T2.
  const float* high = holding[0][1] >= holding[1][1] ? holding[0] : holding[1];
  const float* low = high == holding[0] ? holding[1] : holding[0];
  const double lo = std::max(high[0], low[0]), hi = std::min(high[1], low[1]);
  // Ranges 300-1200 and 1000-3000 at T = 1050 give w = 50/200 = 0.25 for the higher one. Ranges
  // that only touch, such as both at 1000, have hi = lo; w = 1 then takes the higher range and
  // avoids dividing by zero.
  const double w = hi > lo ? (T - lo) / (hi - lo) : 1.0;
  return w * range_value(q, T, high) + (1.0 - w) * range_value(q, T, low);
}

double mixture_value(Quantity q, double T, const float* Y, const int32_t* counts,
                     const float* blocks) {
  // Unused ranges still take up room: with 7 words and 3 ranges, species k starts at word 21 k
  // whatever its count.
  const int32_t stride = chemistry_block_sizes.words * chemistry_block_sizes.ranges;
  double sum = 0.0;
  for (int32_t k = 0; k < chemistry_block_sizes.species; ++k)
    sum += static_cast<double>(Y[k]) * species_value(q, T, counts[k], blocks + k * stride);
  return sum;
}

}  // namespace

void GXHMSK(float T, int32_t nranges, const float* blocks, float& h) {
  h = static_cast<float>(species_value(Quantity::enthalpy, T, nranges, blocks));
}

void GXCMSK(float T, int32_t nranges, const float* blocks, float& cp) {
  cp = static_cast<float>(species_value(Quantity::heat_capacity, T, nranges, blocks));
}

void GXHMIX(float T, const float* Y, const int32_t* counts, const float* blocks, float& H) {
  H = static_cast<float>(mixture_value(Quantity::enthalpy, T, Y, counts, blocks));
}

void GXCMIX(float T, const float* Y, const int32_t* counts, const float* blocks, float& CP) {
  CP = static_cast<float>(mixture_value(Quantity::heat_capacity, T, Y, counts, blocks));
}

bool temperature_converged(double step, double absolute_t, double h, double H, double cp) {
  constexpr double tolerance = 1.0E-5;
  // The cp T scale keeps the enthalpy test usable where h passes through zero. At 1500 K the step
  // must be within 0.015 K. A NaN fails both comparisons, so it never counts as converged.
  const double scale = std::fabs(absolute_t);
  return std::fabs(step) <= tolerance * scale &&
         std::fabs(h - H) <= tolerance * std::max(std::fabs(h), std::fabs(cp) * scale);
}

void GXTHPO(const float* Y, float& T, float TEMP0, const float* blocks, const int32_t* counts,
            float& H, int32_t& N, float& CP, int32_t& FAIL) {
  FAIL = 0;
  if (N < -1) N = -1;
  if (N == 0) return;
  if (N < 0) {
    const double ta = static_cast<double>(TEMP0) + T;
    H = static_cast<float>(mixture_value(Quantity::enthalpy, ta, Y, counts, blocks));
    CP = static_cast<float>(mixture_value(Quantity::heat_capacity, ta, Y, counts, blocks));
    return;
  }
  // The correction is summed in double apart from T, so small steps are not lost and T stays
  // untouched until convergence.
  double d = 0.0;
  for (int32_t pass = 1; pass <= N; ++pass) {
    const double ta = static_cast<double>(TEMP0) + T + d;
    // The sums in single precision, as the mixture routines hand them over.
    const double h = static_cast<float>(mixture_value(Quantity::enthalpy, ta, Y, counts, blocks));
    const double cp =
        static_cast<float>(mixture_value(Quantity::heat_capacity, ta, Y, counts, blocks));
    CP = static_cast<float>(cp);
    // A zero cp, as from all-zero mass fractions, ends in FAIL = -1 instead of a division by zero.
    if (!(cp != 0.0)) break;
    // With H = 1.2E6, h = 1.0E6 and cp = 1000 the step is +200.
    const double step = -(h - H) / cp;
    d += step;
    if (temperature_converged(step, TEMP0 + T + d, h, H, cp)) {
      T = static_cast<float>(T + d);
      return;
    }
  }
  FAIL = -1;
}

}  // namespace braxo

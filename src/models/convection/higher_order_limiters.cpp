// The limiter function GXHOLM and the stencil test GXHOBL of the higher-order schemes.
#include "models/convection/higher_order_limiters.hpp"

#include <algorithm>
#include <cmath>

#include "util/access/flag_bits.hpp"

namespace braxo {

namespace {

// The floor of the schemes whose formula would give 0 at r <= 0: a tiny positive psi.
constexpr float kFloor = 1.0E-20f;
// Beyond this the limiters have reached their asymptotes; r*r stays inside single precision.
constexpr float kLargestRatio = 1.0E15f;

float gradient_ratio(float gf, float gu) {
  const float r = (gf + 1.0E-10f) / (gu + 1.0E-10f);
  if (std::isnan(r)) return (gf + 1.0E-10f) == 0.0f && (gu + 1.0E-10f) == 0.0f ? 1.0f : r;
  return std::clamp(r, -kLargestRatio, kLargestRatio);
}

float min3(float a, float b, float c) { return std::min(std::min(a, b), c); }

}  // namespace

void GXHOLM(float GF, float GU, int32_t ISCH, float& PSI) {
  const float r = gradient_ratio(GF, GU);
  switch (ISCH) {
    case 6:  // SMART
      PSI = std::max(0.0f, min3(2.0f * r, 0.75f * r + 0.25f, 4.0f));
      break;
    case 7:  // Koren, with its constants as the scheme has always had them
      PSI = std::max(kFloor, min3(2.0f * r, 0.66666f * r + 0.33333f, 2.0f));
      break;
    case 8:  // monotonised central
      PSI = std::max(kFloor, min3(2.0f * r, 0.5f * r + 0.5f, 2.0f));
      break;
    case 9:  // H-QUICK
      PSI = r > 0.0f ? 4.0f * r / (r + 3.0f) : kFloor;
      break;
    case 10:  // OSPRE
      PSI = 1.5f * (r * r + r) / (r * r + r + 1.0f);
      break;
    case 11:  // van Leer
      PSI = r > 0.0f ? 2.0f * r / (r + 1.0f) : kFloor;
      break;
    case 12:  // van Albada
      PSI = (r * r + r) / (r * r + 1.0f);
      break;
    case 13:  // MINMOD
      PSI = std::max(0.0f, std::min(r, 1.0f));
      break;
    case 14:  // SUPERBEE
      PSI = std::max(0.0f, std::max(std::min(2.0f * r, 1.0f), std::min(r, 2.0f)));
      break;
    case 15:  // UMIST
      PSI = std::max(0.0f, std::min(min3(2.0f * r, 0.75f * r + 0.25f, 0.25f * r + 0.75f), 2.0f));
      break;
    case 16:  // HCUS
      PSI = r > 0.0f ? 3.0f * r / (r + 2.0f) : kFloor;
      break;
    case 17:  // CHARM
      PSI = r > 0.0f ? r * (3.0f * r + 1.0f) / (r * r + 2.0f * r + 1.0f) : kFloor;
      break;
    default:
      PSI = 0.0f;
      break;
  }
}

bool GXHOBL(bool L1, bool L2, bool L3, int32_t D, int32_t E2, int32_t E3, int32_t I, int32_t K) {
  if (LWSLD(I) || LWSHUT(I, K) || LWSHUT(I + D, K) || LWSHUT(I - D, K)) return true;
  auto side_shut = [&](int32_t e) {
    return LWSHUT(I + e, K) || LWSHUT(I + D + e, K) || LWSHUT(I - D + e, K);
  };
  if (L1) return LWSHUT(I + 2 * D, K);
  if (L2) return side_shut(E2);
  if (L3) return side_shut(E3);
  return false;
}

}  // namespace braxo

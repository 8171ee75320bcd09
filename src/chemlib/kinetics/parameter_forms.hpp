// The fall-off forms of the kinetics library and the parameters each form reads of its row.
//
// A fall-off row holds the low-pressure Arrhenius parameters A0, b0, E0/R in slots 1-3, then the
// shape parameters of its form: Troe alpha, T***, T* (and T** for the four-parameter form) in
// slots 4-7, or SRI a, b, c, d, e in slots 4-8.
#pragma once

#include <cstdint>

namespace braxo::kinetics {

inline constexpr int32_t LINDEMANN_FORM = 1;
inline constexpr int32_t SRI_FORM = 2;
inline constexpr int32_t TROE_THREE_FORM = 3;
inline constexpr int32_t TROE_FOUR_FORM = 4;

// Parameters a fall-off row of the form holds: 3, 8, 6 or 7; 0 for any other code.
constexpr int32_t fall_off_parameters(int32_t form) {
  switch (form) {
    case LINDEMANN_FORM:
      return 3;
    case SRI_FORM:
      return 8;
    case TROE_THREE_FORM:
      return 6;
    case TROE_FOUR_FORM:
      return 7;
    default:
      return 0;
  }
}

}  // namespace braxo::kinetics

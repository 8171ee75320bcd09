// Tabulated curves of the fan application module.
//
// Stand-in: only the store is declared here, so that the table interpolation can be built and
// used; the module's data reader, which fills it, comes with the special-purpose applications.
// Curve K, column C, point P is word K + 50*C + 100*P (1-based); word K + 50*C (P = 0) holds the
// number of points of that column as a REAL.
#pragma once

namespace braxo {

inline constexpr int FAN_CURVE_POINTS = 100;  // points per column the store has room for
inline constexpr int FAN_CURVE_WORDS = 100 * (FAN_CURVE_POINTS + 1);
inline float fan_curves[FAN_CURVE_WORDS + 1];

}  // namespace braxo

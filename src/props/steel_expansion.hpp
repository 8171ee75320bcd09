// The linear thermal expansion of a steel against absolute temperature, in units of 1.0E-6 per
// degree: the expansion property's option 5 and the solid-stress model's built-in table read it.
#pragma once

namespace braxo::steel_expansion {

inline constexpr int ROWS = 15;
inline constexpr int T[ROWS] = {293, 373, 473, 573, 673, 773, 873, 973, 1073, 1173, 1273, 1373,
                                1473, 1573, 1673};
inline constexpr float V[ROWS] = {12.3f, 12.3f, 12.79f, 13.48f, 14.06f, 15.0f,  16.1f,  17.54f,
                                  20.18f, 23.88f, 28.8f, 34.41f, 41.58f, 51.4f, 64.05f};

}  // namespace braxo::steel_expansion

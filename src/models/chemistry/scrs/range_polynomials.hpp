// Specific heat and enthalpy of the chemistry data block's species from their piecewise
// polynomials over temperature ranges, the mixture sums, and the temperature of a mixture from its
// enthalpy (GXHMSK, GXCMSK, GXHMIX, GXCMIX, GXTHPO).
//
// A range is 7 words: T1, T2 (absolute, T1 < T2), the enthalpy constant C, a0..a3. In a range
//   cp(T) = a0 + a1 T + a2 T^2 + a3/sqrt(T)
//   h(T)  = C + a0 T + a1 T^2/2 + a2 T^3/3 + 2 a3 sqrt(T)
// so that dh/dT = cp also with a3 (the a3 terms only where a3 is not 0). Sums are taken in double
// precision.
//
// Which ranges give a species' value at T: a range holds T when T1 <= T <= T2. One holding range
// gives its value. Two (an overlap) are blended linearly across the overlap, from the value of the
// range that reaches lower at the overlap's low end to that of the range reaching higher at its
// high end, in whatever order they are listed, so the value is continuous at both ends. A third
// holding range prints " GXHMSK: TEMP. FALLS IN TOO MANY PATCHES" (GXCMSK likewise) and the first
// two are used. No holding range: the nearest range's function. A species without ranges is 0.
#pragma once

#include <cstdint>

#include "util/per_run.hpp"

namespace braxo {

// The sizes the chemistry data block's reader keeps for these routines: species count and the
// block dimensions (words per range, ranges per species).
struct ChemistryBlockSizes {
  int32_t species = 0, reactions = 0, words = 7, ranges = 3;
};
inline ChemistryBlockSizes chemistry_block_sizes;
inline const PerRun range_polynomials_per_run{chemistry_block_sizes};

// One species: T absolute, nranges its range count, blocks its first range's 7 words (ranges
// `chemistry_block_sizes.words` apart).
void GXHMSK(float T, int32_t nranges, const float* blocks, float& h);
void GXCMSK(float T, int32_t nranges, const float* blocks, float& cp);

// The mixture over the block's species: Y mass fractions, counts the range counts, blocks the
// species' blocks (words * ranges apart).
void GXHMIX(float T, const float* Y, const int32_t* counts, const float* blocks, float& H);
void GXCMIX(float T, const float* Y, const int32_t* counts, const float* blocks, float& CP);

// Temperature and enthalpy of a mixture. T relative to TEMP0. N < 0 (raised to -1): H := h at T,
// CP := cp, T unchanged. N > 0: T from H by at most N Newton passes; when they do not converge
// FAIL = -1 and T, H stay as given (CP holds the last pass's cp). N = 0: nothing.
void GXTHPO(const float* Y, float& T, float TEMP0, const float* blocks, const int32_t* counts,
            float& H, int32_t& N, float& CP, int32_t& FAIL);

// The Newton step's convergence test shared by GXTHPO and GXTHKL: the step is small against the
// absolute temperature, and the enthalpy met to the same relative measure.
bool temperature_converged(double step, double absolute_t, double h, double H, double cp);

}  // namespace braxo

// Thermal-diffusion coefficients D_T (kg/(m s)) of the gas species of one cell, for the Soret
// term of the species equations. Method A (TDCOFA) sums binary thermal-diffusion ratios over the
// pairs, weighted by the binary coefficients; method B solves the multicomponent problem of the
// first approximation as a ratio of two determinants: TDMATL builds the 2n x 2n matrix L once per
// cell and its determinant, TDCOFB borders it for one species. Option 1 uses rigid spheres, 2 the
// Lennard-Jones potential.
//
// Inputs (1-based over the n gas species): mole fractions x, molar masses w (kg/mol), collision
// diameters sig (angstrom), well depths eps (K); T in K. A species whose mole fraction is below
// xmin takes no part, and its own coefficient is 1.0E-30. Matrices are column-major, entry (r, c)
// at [(c-1)*ld + r-1]: L and its copy with ld = 2*nmax, the bordered matrix with ld = 2*nmax + 1.
// Single precision; nothing is allocated.
#pragma once

#include <cstdint>

#include "models/cvd/module_data.hpp"
#include "util/per_run.hpp"

namespace braxo::cvd {

// A determinant as mantissa * 2^exponent, so that the products of many pivots of very different
// sizes neither underflow nor overflow single precision.
struct ScaledDeterminant {
  float mantissa = 0.0f;
  int32_t exponent = 0;
  float value() const;  // the plain value (0 or infinite when out of range)
};

// The fixed matrices of method B for the module's species.
inline constexpr int32_t LD_L = 2 * MAXSPC;
inline constexpr int32_t LD_BORDERED = 2 * MAXSPC + 1;
struct ThermalDiffusionMatrices {
  float l[LD_L * LD_L] = {};
  float copy[LD_L * LD_L] = {};
  float bordered[LD_BORDERED * LD_BORDERED] = {};
  ScaledDeterminant det;
};
inline ThermalDiffusionMatrices thermal_matrices;
inline const PerRun thermal_diffusion_per_run{thermal_matrices};

float TDCOFA(int32_t k, const float* x, int32_t n, const float* w, const float* sig,
             const float* eps, float t, float xmin, int32_t option);

// Builds L (left unchanged) and det L, computed on `copy`.
void TDMATL(const float* x, int32_t n, int32_t nmax, const float* w, const float* eps,
            const float* sig, float t, float xmin, float* l, float* copy, ScaledDeterminant& det,
            int32_t option);

// D_T of species k from L and det L: -(8 w_k/(5 R)) det(bordered)/det L; 0.0 after the
// singular-matrix line when det L is zero.
float TDCOFB(int32_t k, const float* x, float xmin, int32_t n, int32_t nmax, float wk,
             const float* l, float* scratch, const ScaledDeterminant& det);

// Determinant of the m x m matrix `a` (leading dimension lda), which it overwrites with its LU
// factors (Crout, partial pivoting with implicit row scaling). A row without an element of
// magnitude 1.0E-35 or more writes the singular-matrix line to the window; a pivot below
// 1.0E-35 in magnitude is taken as 1.0E-35.
void DETLU(float* a, int32_t m, int32_t lda, ScaledDeterminant& det);

}  // namespace braxo::cvd

// The modified Givens transformation: DVRTMG builds it, DVROTM applies it. Rows combined this way
// carry their weights in separate scale factors, so no square roots are taken.
#include <cmath>
#include <cstddef>

#include "chemlib/numeric/vector_kernels.hpp"
#include "chemlib/numeric/vector_walk.hpp"

namespace braxo {

// DPARAM holds the flag, then H11, H21, H12, H22, column by column. The flag tells which of them
// are stored and which are implied; -2 means the identity, so both vectors stay as they are.
void DVROTM(int32_t N, double* DX, int32_t INCX, double* DY, int32_t INCY, const double* DPARAM) {
  const double DFLAG = DPARAM[0];
  if (N <= 0 || DFLAG == -2.0) return;
  std::ptrdiff_t ix = numeric::first_offset(N, INCX), iy = numeric::first_offset(N, INCY);
  if (DFLAG < 0.0) {
    const double H11 = DPARAM[1], H21 = DPARAM[2], H12 = DPARAM[3], H22 = DPARAM[4];
    for (int32_t i = 0; i < N; ++i, ix += INCX, iy += INCY) {
      // Both old values are read before either store, because each result needs the pair.
      const double w = DX[ix], z = DY[iy];
      DX[ix] = w * H11 + z * H12;
      DY[iy] = w * H21 + z * H22;
    }
  } else if (DFLAG == 0.0) {
    const double H21 = DPARAM[2], H12 = DPARAM[3];
    for (int32_t i = 0; i < N; ++i, ix += INCX, iy += INCY) {
      const double w = DX[ix], z = DY[iy];
      DX[ix] = w + z * H12;
      DY[iy] = w * H21 + z;
    }
  } else {
    // The off-diagonal entries are implied here, H12 = 1 and H21 = -1, and their places in DPARAM
    // are not read.
    const double H11 = DPARAM[1], H22 = DPARAM[4];
    for (int32_t i = 0; i < N; ++i, ix += INCX, iy += INCY) {
      const double w = DX[ix], z = DY[iy];
      DX[ix] = w * H11 + z;
      DY[iy] = -w + H22 * z;
    }
  }
}

// Finds H that turns the second component of (X1, Y1) into zero while D1*X1**2 + D2*Y1**2 is
// carried by the new D1*X1**2. With D1 = D2 = 1, X1 = 3, Y1 = 4: H11 = H22 = 0.75, U = 1.5625,
// both scale factors become 0.64 and X1 = 6.25, and 0.64 * 6.25**2 = 25.
void DVRTMG(double& D1, double& D2, double& X1, double Y1, double* DPARAM) {
  constexpr double GAM = 4096.0;
  constexpr double GAMSQ = 16777216.0;
  // The decimal constant, slightly above 2**-24: a D1 equal to 2**-24 is rescaled.
  constexpr double RGAMSQ = 5.9604645e-8;

  double DFLAG = -1.0;
  double H11 = 0.0, H12 = 0.0, H21 = 0.0, H22 = 0.0;
  bool zero_result = false;
  // An all-zero H under flag -1 makes a following DVROTM clear both rows.
  auto set_zero_result = [&] {
    DFLAG = -1.0;
    H11 = H12 = H21 = H22 = 0.0;
    D1 = D2 = X1 = 0.0;
    zero_result = true;
  };

  if (D1 < 0.0) {
    set_zero_result();
  } else {
    const double P2 = D2 * Y1;
    if (P2 == 0.0) {
      DPARAM[0] = -2.0;
      return;
    }
    const double P1 = D1 * X1;
    const double Q2 = P2 * Y1;
    const double Q1 = P1 * X1;
    // The larger weighted square becomes the pivot, so P1 and X1 are nonzero as divisors below.
    if (std::fabs(Q1) > std::fabs(Q2)) {
      H21 = -Y1 / X1;
      H12 = P2 / P1;
      const double U = 1.0 - H12 * H21;
      if (U <= 0.0) {
        set_zero_result();
      } else {
        DFLAG = 0.0;
        D1 = D1 / U;
        D2 = D2 / U;
        X1 = X1 * U;
      }
    } else if (Q2 < 0.0) {
      set_zero_result();
    } else {
      DFLAG = 1.0;
      H11 = P1 / P2;
      H22 = X1 / Y1;
      const double U = 1.0 + H11 * H22;
      // The scale factors trade places, so the new D1 waits until D2 has used the old one.
      const double new_d1 = D2 / U;
      D2 = D1 / U;
      D1 = new_d1;
      X1 = Y1 * U;
    }
  }

  if (!zero_result) {
    // Each rescaling step works on the explicit matrix.
    auto make_explicit = [&] {
      // The implied entries must be stored before a row of H can be scaled; later calls change
      // nothing.
      if (DFLAG == 0.0) {
        H11 = 1.0;
        H22 = 1.0;
      } else if (DFLAG > 0.0) {
        H21 = -1.0;
        H12 = 1.0;
      }
      DFLAG = -1.0;
    };
    // The finiteness tests keep an infinite scale factor from rescaling for ever.
    while (D1 != 0.0 && D1 <= RGAMSQ) {
      make_explicit();
      // GAMSQ = GAM**2, so D1*X1**2 is unchanged: D1 = 1e-8 becomes about 0.168 while X1 and row 1
      // of H shrink by 4096.
      D1 *= GAMSQ;
      X1 /= GAM;
      H11 /= GAM;
      H12 /= GAM;
    }
    while (D1 >= GAMSQ && std::isfinite(D1)) {
      make_explicit();
      D1 /= GAMSQ;
      X1 *= GAM;
      H11 *= GAM;
      H12 *= GAM;
    }
    // D2 can be negative, hence the magnitude; only row 2 of H follows, its component being zero.
    while (D2 != 0.0 && std::fabs(D2) <= RGAMSQ) {
      make_explicit();
      D2 *= GAMSQ;
      H21 /= GAM;
      H22 /= GAM;
    }
    while (std::fabs(D2) >= GAMSQ && std::isfinite(D2)) {
      make_explicit();
      D2 /= GAMSQ;
      H21 *= GAM;
      H22 *= GAM;
    }
  }

  // Implied entries are not written and keep the caller's old values.
  DPARAM[0] = DFLAG;
  if (DFLAG < 0.0) {
    DPARAM[1] = H11;
    DPARAM[2] = H21;
    DPARAM[3] = H12;
    DPARAM[4] = H22;
  } else if (DFLAG == 0.0) {
    DPARAM[2] = H21;
    DPARAM[3] = H12;
  } else {
    DPARAM[1] = H11;
    DPARAM[4] = H22;
  }
}

}  // namespace braxo

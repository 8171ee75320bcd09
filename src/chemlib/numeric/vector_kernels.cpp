// The vector kernels: unit increments take an unrolled loop (the remainder of N first), other
// increments the general walk; both visit the elements first to last.
#include "chemlib/numeric/vector_kernels.hpp"

#include <cmath>
#include <cstddef>

#include "chemlib/numeric/vector_walk.hpp"

namespace braxo {

using numeric::first_offset;

void DVAXPY(int32_t N, double DA, const double* DX, int32_t INCX, double* DY, int32_t INCY) {
  if (N <= 0 || DA == 0.0) return;
  if (INCX == 1 && INCY == 1) {
    // Taking the N % 4 leftover elements first lets the blocks of four end exactly at N: for N =
    // 10, two single elements, then blocks at 2 and 6.
    const int32_t m = N % 4;
    for (int32_t i = 0; i < m; ++i) DY[i] += DA * DX[i];
    for (int32_t i = m; i < N; i += 4) {
      DY[i] += DA * DX[i];
      DY[i + 1] += DA * DX[i + 1];
      DY[i + 2] += DA * DX[i + 2];
      DY[i + 3] += DA * DX[i + 3];
    }
    return;
  }
  // For N = 4 and an increment of -2 the walk starts at offset 6 and goes on to 4, 2 and 0.
  std::ptrdiff_t ix = first_offset(N, INCX), iy = first_offset(N, INCY);
  // With INCY = 0 all the products add up in DY[0].
  for (int32_t i = 0; i < N; ++i, ix += INCX, iy += INCY) DY[iy] += DA * DX[ix];
}

// Elements are stored one by one in order, so overlapping arrays with unit increments copy
// correctly when DY starts below DX; when DY starts just above, values already overwritten are
// copied on.
void DVCOPY(int32_t N, const double* DX, int32_t INCX, double* DY, int32_t INCY) {
  if (N <= 0) return;
  if (INCX == 1 && INCY == 1) {
    const int32_t m = N % 4;
    for (int32_t i = 0; i < m; ++i) DY[i] = DX[i];
    for (int32_t i = m; i < N; i += 4) {
      DY[i] = DX[i];
      DY[i + 1] = DX[i + 1];
      DY[i + 2] = DX[i + 2];
      DY[i + 3] = DX[i + 3];
    }
    return;
  }
  std::ptrdiff_t ix = first_offset(N, INCX), iy = first_offset(N, INCY);
  for (int32_t i = 0; i < N; ++i, ix += INCX, iy += INCY) DY[iy] = DX[ix];
}

void DVSWAP(int32_t N, double* DX, int32_t INCX, double* DY, int32_t INCY) {
  if (N <= 0) return;
  // There is no unrolled branch here; unit increments take the same walk, with both offsets
  // starting at 0.
  std::ptrdiff_t ix = first_offset(N, INCX), iy = first_offset(N, INCY);
  for (int32_t i = 0; i < N; ++i, ix += INCX, iy += INCY) {
    const double t = DX[ix];
    DX[ix] = DY[iy];
    DY[iy] = t;
  }
}

double DVDOT(int32_t N, const double* DX, int32_t INCX, const double* DY, int32_t INCY) {
  double sum = 0.0;
  if (N <= 0) return sum;
  if (INCX == 1 && INCY == 1) {
    const int32_t m = N % 4;
    for (int32_t i = 0; i < m; ++i) sum += DX[i] * DY[i];
    // The products are added to sum one after another from the left. Grouping the four first would
    // change the rounding, and the result would then differ from that of the general walk.
    for (int32_t i = m; i < N; i += 4)
      sum = sum + DX[i] * DY[i] + DX[i + 1] * DY[i + 1] + DX[i + 2] * DY[i + 2] +
            DX[i + 3] * DY[i + 3];
    return sum;
  }
  std::ptrdiff_t ix = first_offset(N, INCX), iy = first_offset(N, INCY);
  for (int32_t i = 0; i < N; ++i, ix += INCX, iy += INCY) sum += DX[ix] * DY[iy];
  return sum;
}

void DVSCAL(int32_t N, double DA, double* DX, int32_t INCX) {
  // A zero or negative increment leaves the vector untouched, unlike in the kernels above, which
  // walk it.
  if (N <= 0 || INCX < 1) return;
  if (DA == 0.0) {
    // Zeros, whatever the vector held (0 times an infinity would leave a NaN).
    for (std::ptrdiff_t i = 0, ix = 0; i < N; ++i, ix += INCX) DX[ix] = 0.0;
    return;
  }
  if (INCX == 1) {
    const int32_t m = N % 4;
    for (int32_t i = 0; i < m; ++i) DX[i] = DA * DX[i];
    for (int32_t i = m; i < N; i += 4) {
      DX[i] = DA * DX[i];
      DX[i + 1] = DA * DX[i + 1];
      DX[i + 2] = DA * DX[i + 2];
      DX[i + 3] = DA * DX[i + 3];
    }
    return;
  }
  for (std::ptrdiff_t i = 0, ix = 0; i < N; ++i, ix += INCX) DX[ix] = DA * DX[ix];
}

double DVASUM(int32_t N, const double* DX, int32_t INCX) {
  double sum = 0.0;
  if (N <= 0 || INCX < 1) return sum;
  if (INCX == 1) {
    const int32_t m = N % 4;
    for (int32_t i = 0; i < m; ++i) sum += std::fabs(DX[i]);
    // The chain starts from sum for the same reason as in DVDOT: the order of additions decides
    // the last bits.
    for (int32_t i = m; i < N; i += 4)
      sum = sum + std::fabs(DX[i]) + std::fabs(DX[i + 1]) + std::fabs(DX[i + 2]) +
            std::fabs(DX[i + 3]);
    return sum;
  }
  for (std::ptrdiff_t i = 0, ix = 0; i < N; ++i, ix += INCX) sum += std::fabs(DX[ix]);
  return sum;
}

int32_t IDVMAX(int32_t N, const double* DX, int32_t INCX) {
  if (N <= 0 || INCX < 1) return 0;
  // The result counts logical elements from 1, not storage positions: 3, -7, 7 gives 2 for any
  // positive increment, the strict comparison below keeping the first of equals.
  int32_t best = 1;
  double largest = std::fabs(DX[0]);
  for (std::ptrdiff_t i = 2, ix = INCX; i <= N; ++i, ix += INCX) {
    const double v = std::fabs(DX[ix]);
    if (v > largest) {
      largest = v;
      best = static_cast<int32_t>(i);
    }
  }
  return best;
}

double DVNRM2(int32_t N, const double* DX, int32_t INCX) {
  // Below CUTLO squares may underflow, above CUTHI/N a sum of N squares may overflow: elements
  // outside that range are summed relative to the largest magnitude seen (XMAX).
  constexpr double CUTLO = 8.232e-11;
  constexpr double CUTHI = 1.304e19;
  if (N <= 0 || INCX < 1) return 0.0;
  // Dividing by N lowers the limit for long vectors: 100 elements give 1.304e17.
  const double HITEST = CUTHI / static_cast<double>(N);

  enum class Phase { NothingYet, Small, Mid, Large };
  Phase phase = Phase::NothingYet;
  double sum = 0.0, xmax = 0.0;
  auto add_scaled = [&](double x) {
    const double ax = std::fabs(x);
    // The scaled sum keeps the rule that the true sum of squares is sum*xmax**2. With xmax 3 and
    // sum 1, a new element 4 gives sum = 1 + 9/16 = 1.5625 and xmax 4, hence the norm 4*1.25 = 5.
    if (ax <= xmax) {
      const double r = x / xmax;
      sum += r * r;
    } else {
      const double r = xmax / x;
      sum = 1.0 + sum * (r * r);
      xmax = ax;
    }
  };

  // An element in the mid range is added unscaled until one reaches HITEST, which starts the
  // scaled sum of the large phase.
  auto add_mid = [&](double x) {
    if (std::fabs(x) >= HITEST) {
      // Dividing twice by x avoids forming x*x, which could overflow. The earlier sum becomes
      // relative to the new xmax, and the 1 added below stands for x itself.
      sum = (sum / x) / x;
      xmax = std::fabs(x);
      sum += 1.0;
      phase = Phase::Large;
    } else {
      sum += x * x;
    }
  };

  for (std::ptrdiff_t i = 0, ix = 0; i < N; ++i, ix += INCX) {
    const double x = DX[ix];
    const double ax = std::fabs(x);
    switch (phase) {
      case Phase::NothingYet:
        // Leading zeros are skipped so that xmax is nonzero before anything is divided by it; a
        // vector of zeros ends with xmax 0 and returns 0.
        if (x == 0.0) break;
        if (ax > CUTLO) {
          // The phase is set before the call because add_mid may move it on to Large at once.
          phase = Phase::Mid;
          add_mid(x);
        } else {
          phase = Phase::Small;
          xmax = ax;
          sum = 1.0;
        }
        break;
      case Phase::Small:
        if (ax > CUTLO) {
          // The mid phase sums plain squares, so the scale is multiplied back in first, one factor
          // at a time.
          sum = (sum * xmax) * xmax;
          phase = Phase::Mid;
          add_mid(x);
        } else {
          add_scaled(x);
        }
        break;
      case Phase::Mid:
        add_mid(x);
        break;
      case Phase::Large:
        // The large phase is final: later elements of whatever size are added relative to xmax.
        add_scaled(x);
        break;
    }
  }
  // Only the mid phase holds an unscaled sum; the others need the factor xmax.
  return phase == Phase::Mid ? std::sqrt(sum) : xmax * std::sqrt(sum);
}

double DVDIFF(double X, double Y) { return X - Y; }

double DVWRMS(int32_t N, const double* V, const double* W) {
  if (N <= 0) return 0.0;
  double sum = 0.0;
  for (int32_t i = 0; i < N; ++i) {
    // W divides, so a larger W(i) makes an element count less: V = (3, 8) with W = (1, 2) gives
    // sqrt((9 + 16)/2), about 3.54.
    const double t = V[i] / W[i];
    sum += t * t;
  }
  return std::sqrt(sum / static_cast<double>(N));
}

}  // namespace braxo

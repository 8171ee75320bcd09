// Householder reflections and the least-squares solver built on them.
#include "chemlib/numeric/householder.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string_view>

#include "chemlib/numeric/column_major.hpp"
#include "chemlib/numeric/error_messages.hpp"
#include "chemlib/numeric/vector_kernels.hpp"

namespace braxo {

using numeric::address;
using numeric::at;

void DHOUSE(int32_t MODE, int32_t LPIVOT, int32_t L1, int32_t M, double* U, int32_t IUE, double& UP,
            double* C, int32_t ICE, int32_t ICV, int32_t NCV) {
  if (!(0 < LPIVOT && LPIVOT < L1 && L1 <= M)) return;
  auto u = [U, IUE](int32_t k) -> double& { return U[static_cast<std::ptrdiff_t>(k - 1) * IUE]; };

  double cl = std::fabs(u(LPIVOT));
  if (MODE == 2) {
    if (cl <= 0.0) return;
  } else {
    for (int32_t j = L1; j <= M; ++j) cl = std::max(std::fabs(u(j)), cl);
    if (cl <= 0.0) return;
    const double clinv = 1.0 / cl;
    double t = u(LPIVOT) * clinv;
    double sm = t * t;
    for (int32_t j = L1; j <= M; ++j) {
      t = u(j) * clinv;
      sm += t * t;
    }
    cl = cl * std::sqrt(sm);
    if (u(LPIVOT) > 0.0) cl = -cl;
    UP = u(LPIVOT) - cl;
    u(LPIVOT) = cl;
  }

  if (NCV <= 0) return;
  double b = UP * u(LPIVOT);
  if (b >= 0.0) return;  // b = 0: no reflection
  b = 1.0 / b;
  // Dot product and update in the order pivot first, then L1..M: the same sums however long the
  // vectors are.
  for (int32_t j = 1; j <= NCV; ++j) {
    double* cj = C + static_cast<std::ptrdiff_t>(j - 1) * ICV;
    auto c = [cj, ICE](int32_t i) -> double& {
      return cj[static_cast<std::ptrdiff_t>(i - 1) * ICE];
    };
    double sm = c(LPIVOT) * UP;
    for (int32_t i = L1; i <= M; ++i) sm += c(i) * u(i);
    if (sm == 0.0) continue;
    sm = sm * b;
    c(LPIVOT) += sm * UP;
    for (int32_t i = L1; i <= M; ++i) c(i) += sm * u(i);
  }
}

namespace {

// Squared lengths of columns j..N of A over rows j..M into H; returns the first column of the
// largest.
int32_t column_lengths(const double* A, int32_t MDA, int32_t M, int32_t N, int32_t j, double* H) {
  int32_t lmax = j;
  for (int32_t l = j; l <= N; ++l) {
    double sum = 0.0;
    for (int32_t i = j; i <= M; ++i) sum += at(A, MDA, i, l) * at(A, MDA, i, l);
    H[l - 1] = sum;
    if (H[l - 1] > H[lmax - 1]) lmax = l;
  }
  return lmax;
}

}  // namespace

void DHFTI(double* A, int32_t MDA, int32_t M, int32_t N, double* B, int32_t MDB, int32_t NB,
           double TAU, int32_t& KRANK, double* RNORM, double* H, double* G, int32_t* IP) {
  constexpr double FACTOR = 0.001;
  const int32_t ldiag = std::min(M, N);
  if (ldiag <= 0) {
    KRANK = 0;
    return;
  }
  if (MDA < M) {
    constexpr std::string_view text = "DHFTI MDA.LT.M.. PROBABLE ERROR.";
    XERROR(text, 33, 1, 2);
  }
  if (NB > 1 && MDB < std::max(M, N)) {
    constexpr std::string_view text = " DHFTI MDB.LT.MAX(M,N).AND.NB.GT.1. PROBABLE ERROR.";
    XERROR(text, 51, 2, 2);
  }
  auto b = [B, MDB](int32_t i, int32_t jb) -> double& { return at(B, MDB, i, jb); };

  // Triangulation from the left, the column of largest remaining length first.
  double hmax = 0.0;
  for (int32_t j = 1; j <= ldiag; ++j) {
    int32_t lmax = 0;
    if (j > 1) {
      // Downdate the lengths; recompute them when the largest has lost too much to rounding.
      lmax = j;
      for (int32_t l = j; l <= N; ++l) {
        H[l - 1] -= at(A, MDA, j - 1, l) * at(A, MDA, j - 1, l);
        if (H[l - 1] > H[lmax - 1]) lmax = l;
      }
      if (DVDIFF(hmax + FACTOR * H[lmax - 1], hmax) <= 0.0) lmax = 0;
    }
    if (lmax == 0) {
      lmax = column_lengths(A, MDA, M, N, j, H);
      hmax = H[lmax - 1];
    }
    IP[j - 1] = lmax;
    if (lmax != j) {
      DVSWAP(M, address(A, MDA, 1, j), 1, address(A, MDA, 1, lmax), 1);
      H[lmax - 1] = H[j - 1];
    }
    double* next_columns = j < N ? address(A, MDA, 1, j + 1) : A;  // none after the last
    DHOUSE(1, j, j + 1, M, address(A, MDA, 1, j), 1, H[j - 1], next_columns, 1, MDA, N - j);
    DHOUSE(2, j, j + 1, M, address(A, MDA, 1, j), 1, H[j - 1], B, 1, MDB, NB);
  }

  // Pseudo-rank: the diagonal elements above the tolerance.
  const double tau = std::max(TAU, 0.0);
  int32_t k = ldiag;
  for (int32_t j = 1; j <= ldiag; ++j) {
    if (std::fabs(at(A, MDA, j, j)) <= tau) {
      k = j - 1;
      break;
    }
  }

  for (int32_t jb = 1; jb <= NB; ++jb) {
    double sum = 0.0;
    for (int32_t i = k + 1; i <= M; ++i) sum += b(i, jb) * b(i, jb);
    RNORM[jb - 1] = std::sqrt(sum);
  }

  if (k == 0) {
    for (int32_t jb = 1; jb <= NB; ++jb)
      for (int32_t i = 1; i <= N; ++i) b(i, jb) = 0.0;
    KRANK = 0;
    return;
  }

  // Rank-deficient: reduce the first k rows to triangular form from the right.
  if (k < N) {
    for (int32_t i = k; i >= 1; --i)
      DHOUSE(1, i, k + 1, N, address(A, MDA, i, 1), MDA, G[i - 1], A, MDA, 1, i - 1);
  }

  for (int32_t jb = 1; jb <= NB; ++jb) {
    for (int32_t i = k; i >= 1; --i) {
      double sm = 0.0;
      for (int32_t j = i + 1; j <= k; ++j) sm += at(A, MDA, i, j) * b(j, jb);
      b(i, jb) = (b(i, jb) - sm) / at(A, MDA, i, i);
    }
    if (k < N) {
      for (int32_t i = k + 1; i <= N; ++i) b(i, jb) = 0.0;
      for (int32_t i = 1; i <= k; ++i)
        DHOUSE(2, i, k + 1, N, address(A, MDA, i, 1), MDA, G[i - 1], address(B, MDB, 1, jb), 1, MDB,
               1);
    }
    for (int32_t j = ldiag; j >= 1; --j)
      if (IP[j - 1] != j) std::swap(b(j, jb), b(IP[j - 1], jb));
  }
  KRANK = k;
}

}  // namespace braxo

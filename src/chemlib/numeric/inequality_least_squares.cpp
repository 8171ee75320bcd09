// The reduced problem of DLSEI: least squares with inequality constraints (DLSINQ) and the
// least-distance problem it leaves (DLPDIS).
#include <algorithm>
#include <cmath>
#include <utility>

#include "chemlib/numeric/column_major.hpp"
#include "chemlib/numeric/constrained_least_squares.hpp"
#include "chemlib/numeric/householder.hpp"
#include "chemlib/numeric/machine_constants.hpp"
#include "chemlib/numeric/nonnegative_least_squares.hpp"
#include "chemlib/numeric/option_list.hpp"
#include "chemlib/numeric/vector_kernels.hpp"

namespace braxo {

using numeric::address;
using numeric::at;

namespace {

// One of the two non-negative least-squares solves of DLPDIS: minimise ||E*u - f|| with u >= 0,
// where column I of E (I = 1..M) holds A(I, N1+1..N), then A(I, 1..N1) when with_w, then
// A(I, N+1), the first N-N1 rows being equality rows, and f = (0, ..., 0, 1). u lands in WS after
// the system. Returns false when the constraints are inconsistent; sc = 1 - sum A(I, N+1)*u(I).
bool nonnegative_dual_solve(double* A, int32_t MDA, int32_t M, int32_t N1, int32_t N, bool with_w,
                            std::span<const double> OPT, double* WS, int32_t* IS, const double*& u,
                            double& sc) {
  const int32_t me = N - N1;
  const int32_t rows = me + (with_w ? N1 : 0) + 1;
  for (int32_t i = 1; i <= M; ++i) {
    int32_t r = 0;
    for (int32_t c = N1 + 1; c <= N; ++c) at(WS, rows, ++r, i) = at(A, MDA, i, c);
    if (with_w)
      for (int32_t c = 1; c <= N1; ++c) at(WS, rows, ++r, i) = at(A, MDA, i, c);
    at(WS, rows, ++r, i) = at(A, MDA, i, N + 1);
  }
  for (int32_t r = 1; r < rows; ++r) at(WS, rows, r, M + 1) = 0.0;
  at(WS, rows, rows, M + 1) = 1.0;

  double* solution = WS + static_cast<std::ptrdiff_t>(rows) * (M + 1);
  IS[0] = 0;  // no storage checks: the lengths follow from the caller's
  IS[1] = 0;
  double rnorm = 0.0;
  int32_t mode = 0;
  DWNNLS(WS, rows, me, rows - me, M, 0, OPT, solution, rnorm, mode, IS, solution + M);
  u = solution;
  sc = 1.0 - DVDOT(M, address(A, MDA, 1, N + 1), 1, solution, 1);
  return rnorm > 0.0 && 1.0 + 0.1 * std::fabs(sc) != 1.0;
}

// The covariance matrix of the least-squares rows from the factors DHFTI left in W (kls > 0):
// cvfac times the inverse of R'R, carried through the reflections from the right and the column
// interchanges, into W(1..n, 1..n).
void least_squares_covariance(double* W, int32_t MDW, int32_t n, int32_t kls, int32_t mn,
                              const int32_t* IP, double cvfac, double* WS, int32_t na, int32_t nb) {
  auto w = [W, MDW](int32_t i, int32_t j) -> double& { return at(W, MDW, i, j); };
  auto ws = [WS](int32_t i) -> double& { return WS[i - 1]; };

  for (int32_t i = 1; i <= kls; ++i) ws(nb + i - 1) = w(i, i);
  for (int32_t j = 1; j <= kls; ++j) w(j, j) = 1.0 / w(j, j);
  // The inverse of the triangle, in place, row by row.
  for (int32_t i = 1; i <= kls - 1; ++i)
    for (int32_t j = i + 1; j <= kls; ++j)
      w(i, j) = -DVDOT(j - i, address(W, MDW, i, i), MDW, address(W, MDW, i, j), 1) * w(j, j);
  // Times its transpose, in the upper triangle.
  for (int32_t i = 1; i <= kls; ++i)
    for (int32_t j = i; j <= kls; ++j)
      w(i, j) = DVDOT(kls - j + 1, address(W, MDW, i, j), MDW, address(W, MDW, j, j), MDW);

  if (kls < n) {
    // Through the reflections from the right, on the lower triangle.
    for (int32_t i = 1; i <= kls; ++i)
      for (int32_t j = i + 1; j <= kls; ++j) w(j, i) = w(i, j);
    for (int32_t i = kls + 1; i <= n; ++i)
      for (int32_t j = 1; j <= i; ++j) w(i, j) = 0.0;
    const int32_t nc = nb + kls + 1;
    auto u = [&](int32_t k) -> double& { return ws(nc + k - 1); };
    auto p = [&](int32_t k) -> double& { return ws(k); };
    for (int32_t i = 1; i <= kls; ++i) {
      double binv = ws(na + i - 1) * ws(nb + i - 1);
      if (binv < 0.0) binv = 1.0 / binv;
      for (int32_t k = 1; k <= n; ++k) u(k) = 0.0;
      u(i) = ws(na + i - 1);
      for (int32_t j = kls + 1; j <= n; ++j) u(j) = w(i, j);
      for (int32_t j = 1; j <= n; ++j) {
        double sum = 0.0;
        for (int32_t k = i; k <= j - 1; ++k) sum += w(j, k) * u(k);
        for (int32_t k = j; k <= n; ++k) sum += w(k, j) * u(k);
        p(j) = binv * sum;
      }
      double sum = 0.0;
      for (int32_t k = i; k <= n; ++k) sum += u(k) * p(k);
      const double gm = 0.5 * binv * sum;
      for (int32_t k = i; k <= n; ++k) p(k) = p(k) + gm * u(k);
      for (int32_t j = i; j <= n; ++j) {
        for (int32_t l = 1; l <= i - 1; ++l) w(j, l) = w(j, l) + u(j) * p(l);
        for (int32_t l = i; l <= j; ++l) w(j, l) = w(j, l) + p(j) * u(l) + p(l) * u(j);
      }
    }
    for (int32_t j = 1; j <= n; ++j)
      for (int32_t l = j + 1; l <= n; ++l) w(j, l) = w(l, j);
  }

  // The column interchanges undone, symmetrically, on the upper triangle.
  for (int32_t i = mn; i >= 1; --i) {
    const int32_t k = IP[i - 1];
    if (k == i) continue;
    std::swap(w(i, i), w(k, k));
    DVSWAP(i - 1, address(W, MDW, 1, i), 1, address(W, MDW, 1, k), 1);
    DVSWAP(k - i - 1, address(W, MDW, i, i + 1), MDW, address(W, MDW, i + 1, k), 1);
    DVSWAP(n - k, address(W, MDW, i, k + 1), MDW, address(W, MDW, k, k + 1), MDW);
  }
  for (int32_t j = 1; j <= n; ++j) {
    for (int32_t i = 1; i <= j; ++i) w(i, j) = cvfac * w(i, j);
    for (int32_t i = 1; i <= j; ++i) w(j, i) = w(i, j);
  }
}

// The inequality rows MA+1..MA+MG of W in the coordinates of the least-squares solution x0:
// their residuals at x0, the columns interchanged as DHFTI did, the reflections from the right
// (pivot scalars g) applied, and the triangle of DHFTI divided out.
void inequality_rows_at_solution(double* W, int32_t MDW, int32_t MA, int32_t MG, int32_t N,
                                 int32_t kls, int32_t mn, const int32_t* IP, const double* x0,
                                 double* g) {
  auto w = [W, MDW](int32_t i, int32_t j) -> double& { return at(W, MDW, i, j); };
  const int32_t m = MA + MG;
  for (int32_t i = MA + 1; i <= m; ++i) w(i, N + 1) -= DVDOT(N, address(W, MDW, i, 1), MDW, x0, 1);
  for (int32_t i = 1; i <= mn; ++i)
    if (IP[i - 1] != i)
      DVSWAP(MG, address(W, MDW, MA + 1, i), 1, address(W, MDW, MA + 1, IP[i - 1]), 1);
  if (0 < kls && kls < N) {
    for (int32_t i = kls; i >= 1; --i)
      DHOUSE(2, i, kls + 1, N, address(W, MDW, i, 1), MDW, g[i - 1], address(W, MDW, MA + 1, 1),
             MDW, 1, MG);
  }
  for (int32_t i = MA + 1; i <= m; ++i)
    for (int32_t j = 1; j <= kls; ++j) {
      const double sum = DVDOT(j - 1, address(W, MDW, 1, j), 1, address(W, MDW, i, 1), MDW);
      w(i, j) = (w(i, j) - sum) / w(j, j);
    }
}

// The least-distance solution X taken back through the triangle and the reflections from the
// right to the unknowns' coordinates (before the column interchanges).
void back_to_the_unknowns(double* W, int32_t MDW, int32_t N, int32_t kls, double* g, double* X) {
  for (int32_t i = kls; i >= 1; --i) {
    const double sum = DVDOT(kls - i, address(W, MDW, i, i + 1), MDW, X + i, 1);
    X[i - 1] = (X[i - 1] - sum) / at(W, MDW, i, i);
  }
  if (0 < kls && kls < N) {
    for (int32_t i = 1; i <= kls; ++i)
      DHOUSE(2, i, kls + 1, N, address(W, MDW, i, 1), MDW, g[i - 1], X, 1, 1, 1);
  }
}

}  // namespace

void DLPDIS(double* A, int32_t MDA, int32_t M, int32_t N1, int32_t N2, std::span<const double> OPT,
            double* X, double& WLEN, int32_t& MODE, double* WS, int32_t* IS) {
  const int32_t N = N1 + N2;
  auto a = [A, MDA](int32_t i, int32_t j) -> double& { return at(A, MDA, i, j); };
  MODE = 1;
  if (M <= 0) {
    for (int32_t j = 1; j <= N; ++j) X[j - 1] = 0.0;
    WLEN = 0.0;
    return;
  }

  // Rows of unit length, then the right-hand side and the columns of H of unit length (the
  // column factors are kept in X(N1+1..N) to undo them).
  for (int32_t i = 1; i <= M; ++i) {
    const double norm = DVNRM2(N, address(A, MDA, i, 1), MDA);
    if (norm != 0.0) DVSCAL(N + 1, 1.0 / norm, address(A, MDA, i, 1), MDA);
  }
  const double ynorm = DVNRM2(M, address(A, MDA, 1, N + 1), 1);
  if (ynorm != 0.0) DVSCAL(M, 1.0 / ynorm, address(A, MDA, 1, N + 1), 1);
  for (int32_t j = N1 + 1; j <= N; ++j) {
    double sc = DVNRM2(M, address(A, MDA, 1, j), 1);
    if (sc != 0.0) sc = 1.0 / sc;
    DVSCAL(M, sc, address(A, MDA, 1, j), 1);
    X[j - 1] = sc;
  }

  const double* u = nullptr;
  double sc = 0.0;
  if (N1 > 0) {
    if (!nonnegative_dual_solve(A, MDA, M, N1, N, true, OPT, WS, IS, u, sc)) {
      MODE = 2;
      return;
    }
    for (int32_t j = 1; j <= N1; ++j) X[j - 1] = DVDOT(M, address(A, MDA, 1, j), 1, u, 1) / sc;
    for (int32_t i = 1; i <= M; ++i) a(i, N + 1) -= DVDOT(N1, address(A, MDA, i, 1), MDA, X, 1);
  }
  if (N2 > 0) {
    if (!nonnegative_dual_solve(A, MDA, M, N1, N, false, OPT, WS, IS, u, sc)) {
      MODE = 2;
      return;
    }
    for (int32_t j = 1; j <= N2; ++j)
      X[N1 + j - 1] = DVDOT(M, address(A, MDA, 1, N1 + j), 1, u, 1) / sc * X[N1 + j - 1];
  }
  DVSCAL(N, ynorm, X, 1);
  WLEN = DVNRM2(N1, X, 1);
}

void DLSINQ(double* W, int32_t MDW, int32_t MA, int32_t MG, int32_t N, std::span<const double> OPT,
            double* X, double& RESLS, int32_t& MODE, double* WS, int32_t* IP) {
  static const double EPS = relative_machine_precision();  // lives for the process
  auto w = [W, MDW](int32_t i, int32_t j) -> double& { return at(W, MDW, i, j); };
  const int32_t M = MA + MG;
  int32_t kls = 0;
  MODE = 0;
  RESLS = 0.0;

  double tolls = std::sqrt(EPS);
  bool covariance = false;
  bool covariance_scaled = true;
  // DLSEI has checked the list; an option whose data are missing is skipped.
  numeric::walk_options(OPT, [&](int32_t kp, int32_t key) {
    if (key != 1 && key != 5 && key != 10) return true;
    const std::optional<double> v = numeric::option_word(OPT, kp + 2);
    if (!v) return false;
    if (key == 1) covariance = *v != 0.0;
    if (key == 5) tolls = std::max(EPS, *v);
    if (key == 10) covariance_scaled = *v == 0.0;
    return true;
  });

  if (M > 0 && N > 0) {
    double anrm = 0.0;
    for (int32_t j = 1; j <= N; ++j) anrm = std::max(anrm, DVASUM(MA, address(W, MDW, 1, j), 1));
    const double tauh = tolls * anrm;
    for (int32_t i = 1; i <= N; ++i) WS[i - 1] = 0.0;
    DVCOPY(MA, address(W, MDW, 1, N + 1), 1, WS, 1);
    const int32_t k = std::max(M, N);
    const int32_t mn = std::min(MA, N);
    const int32_t na = k + 1;
    const int32_t nb = na + N;
    double* x0 = WS;
    // x0 = the least-squares solution of least length of the MA rows.
    DHFTI(W, MDW, MA, N, x0, 1, 1, tauh, kls, &RESLS, WS + (nb - 1), WS + (na - 1), IP);
    const double cvfac = covariance_scaled && kls < MA ? RESLS * RESLS / (MA - kls) : 1.0;

    if (MG > 0) {
      if (mn > 0) inequality_rows_at_solution(W, MDW, MA, MG, N, kls, mn, IP, x0, WS + (na - 1));
      double wlen = 0.0;
      int32_t modep = 0;
      DLPDIS(address(W, MDW, MA + 1, 1), MDW, MG, kls, N - kls, OPT, X, wlen, modep, WS + (nb - 1),
             IP + N);
      if (modep == 1) {
        back_to_the_unknowns(W, MDW, N, kls, WS + (na - 1), X);
        if (mn > 0) {
          for (int32_t i = mn; i >= 1; --i) std::swap(X[i - 1], X[IP[i - 1] - 1]);
          DVAXPY(N, 1.0, x0, 1, X, 1);
          RESLS = std::sqrt(RESLS * RESLS + wlen * wlen);
        }
      } else {
        MODE = 2;
      }
    } else {
      DVCOPY(N, x0, 1, X, 1);
    }

    if (covariance && kls > 0) least_squares_covariance(W, MDW, N, kls, mn, IP, cvfac, WS, na, nb);
  } else if (N == 0 && MA > 0) {
    // Every unknown was fixed before: the least-squares rows keep their whole residual.
    RESLS = DVNRM2(MA, address(W, MDW, 1, 1), 1);
  }
  if (covariance && kls == 0) {
    // No least-squares row carries information about the unknowns: the pseudo-inverse of the
    // zero matrix, zero.
    for (int32_t j = 1; j <= N; ++j)
      for (int32_t i = 1; i <= N; ++i) w(i, j) = 0.0;
  }
  IP[0] = kls;
  IP[1] = N + std::max(M, N) + (MG + 2) * (N + 7);
}

}  // namespace braxo

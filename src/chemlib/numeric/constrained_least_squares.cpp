// Least squares with equality and inequality constraints: the entry DLSEI.
#include "chemlib/numeric/constrained_least_squares.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "chemlib/numeric/column_major.hpp"
#include "chemlib/numeric/error_messages.hpp"
#include "chemlib/numeric/householder.hpp"
#include "chemlib/numeric/machine_constants.hpp"
#include "chemlib/numeric/option_list.hpp"
#include "chemlib/numeric/vector_kernels.hpp"

namespace braxo {

using numeric::address;
using numeric::at;

namespace {

constexpr std::string_view L1 =
    "DLSEI( ), INSUFFICIENT STORAGE ALLOCATED FOR WS(*), NEED LW=I1 BELOW";
constexpr std::string_view L2 =
    "DLSEI( ), INSUFFICIENT STORAGE ALLOCATED FOR IP(*), NEED LIP=I1 BELOW";
constexpr std::string_view L3 = "DLSEI( ), MDW.LT.ME+MA+MG IS AN ERROR";
constexpr std::string_view L4 = "DLSEI( ) THE OPTION VECTOR IS UNDEFINED";
constexpr std::string_view L5 = "DLSEI( ). THE LINKS IN THE OPTION VECTOR ARE CYCLING.";
constexpr std::string_view L6 = "DLSEI( ), MDW.LT.N, WHEN COV MATRIX NEEDED, IS AN ERROR";
static_assert(L1.size() == 68 && L2.size() == 69 && L3.size() == 37 && L4.size() == 39 &&
              L5.size() == 53 && L6.size() == 55);

// The covariance matrix of the reduced problem, in W(keq+1..n, keq+1..n), carried back through
// the reflections of the equality rows into W(1..n, 1..n); WS(1..keq) hold their pivot scalars.
void equality_covariance(double* W, int32_t MDW, int32_t n, int32_t keq, const double* WS) {
  auto w = [W, MDW](int32_t i, int32_t j) -> double& { return at(W, MDW, i, j); };
  if (keq == n) w(n, n) = 0.0;  // an unknown the equality rows fix has no variance
  for (int32_t j = std::min(keq, n - 1); j >= 1; --j) {
    double binv = WS[j - 1] * w(j, j);
    if (binv != 0.0) binv = 1.0 / binv;
    const int32_t len = n - j;
    double* row_j = address(W, MDW, j, j + 1);  // u(j+1..n)
    double* p = address(W, MDW, j + 1, j);      // p(j+1..n), in column j
    for (int32_t i = j + 1; i <= n; ++i)
      w(i, j) = binv * DVDOT(len, address(W, MDW, i, j + 1), MDW, row_j, MDW);
    const double gm = 0.5 * binv * DVDOT(len, p, 1, row_j, MDW);
    DVAXPY(len, gm, row_j, MDW, p, 1);
    for (int32_t i = j + 1; i <= n; ++i) {
      for (int32_t k = i; k <= n; ++k) {
        w(i, k) = w(i, k) + w(j, i) * w(k, j) + w(i, j) * w(j, k);
        w(k, i) = w(i, k);
      }
    }
    const double u1 = WS[j - 1];
    const double v1 = gm * u1;
    w(j, j) = u1 * v1 + u1 * v1;
    for (int32_t i = j + 1; i <= n; ++i) w(j, i) = u1 * w(i, j) + v1 * w(j, i);
    DVCOPY(len, row_j, MDW, p, 1);
  }
}

// The stages of DLSEI on the rows [E | f], [A | b], [G | h] of W.
struct EqualityStages {
  double* W;
  int32_t MDW, ME, MA, MG, N, M;
  double tau;

  double& w(int32_t i, int32_t j) const { return at(W, MDW, i, j); }
  double* row(int32_t i) const { return address(W, MDW, i, 1); }
  double* column(int32_t j) const { return address(W, MDW, 1, j); }

  // Triangularises the equality rows from the right, the row with the largest ratio of length
  // right of the partition to length left of it first; the reflections' pivot scalars go to
  // WS(1..), and they are applied to every row below. Returns the pseudo-rank (at most keq).
  int32_t triangularise_equality_rows(int32_t keq, double* WS) const {
    double smax = 0.0, rmax = 0.0;
    for (int32_t i = 1; i <= keq; ++i) {
      int32_t ibest = i;
      for (int32_t k = i; k <= ME; ++k) {
        const double sn = DVDOT(N - i + 1, address(W, MDW, k, i), MDW, address(W, MDW, k, i), MDW);
        const double rn = DVDOT(i - 1, row(k), MDW, row(k), MDW);
        if (rn == 0.0 && sn > smax) {
          smax = sn;
          ibest = k;
        } else if (k == i || sn * rmax > rn * smax) {
          smax = sn;
          rmax = rn;
          ibest = k;
        }
      }
      if (ibest != i) DVSWAP(N + 1, row(i), MDW, row(ibest), MDW);
      if (!(smax > rmax * (tau * tau))) return i - 1;
      DHOUSE(1, i, i + 1, N, row(i), MDW, WS[i - 1], row(i + 1), MDW, 1, M - i);
    }
    return keq;
  }

  // Dependent equality rows are met in the least-squares sense: reflections of the columns zero
  // rows keq+1..ME of columns 1..keq (and go through the right-hand side).
  void reduce_dependent_rows(int32_t keq) const {
    if (!(0 < keq && keq < ME)) return;
    for (int32_t i = keq; i >= 1; --i) {
      double up = 0.0;
      DHOUSE(1, i, keq + 1, ME, column(i), 1, up, W, 1, MDW, i - 1);
      DHOUSE(2, i, keq + 1, ME, column(i), 1, up, column(N + 1), 1, 1, 1);
    }
  }

  // The unknowns 1..keq fixed by the triangle, and eliminated from the other rows; a row left
  // with nothing beyond column keq is cleared there.
  void fix_unknowns(int32_t keq, double* X) const {
    for (int32_t i = 1; i <= keq; ++i)
      X[i - 1] = (w(i, N + 1) - DVDOT(i - 1, row(i), MDW, X, 1)) / w(i, i);
    for (int32_t i = ME + 1; i <= M; ++i) {
      w(i, N + 1) -= DVDOT(keq, row(i), MDW, X, 1);
      const double sn = DVDOT(keq, row(i), MDW, row(i), MDW);
      const double rn =
          DVDOT(N - keq, address(W, MDW, i, keq + 1), MDW, address(W, MDW, i, keq + 1), MDW);
      if (rn <= sn * (tau * tau) && keq < N)
        for (int32_t j = keq + 1; j <= N; ++j) w(i, j) = 0.0;
    }
  }

  // With every unknown fixed, whether the equality solution X violates an inequality row (they
  // are rows MA+keq+1.. now), beyond rounding.
  bool violates_inequalities(int32_t keq, const double* X) const {
    const double xn = DVASUM(N, X, 1);
    for (int32_t i = MA + keq + 1; i <= MA + keq + MG; ++i) {
      const double size = DVASUM(N, row(i), MDW) * xn + std::fabs(w(i, N + 1));
      if (w(i, N + 1) > tau * size) return true;
    }
    return false;
  }
};

}  // namespace

void DLSEI(double* W, int32_t MDW, int32_t ME, int32_t MA, int32_t MG, int32_t N,
           std::span<const double> OPT, double* X, double& RESEQ, double& RESLS, int32_t& MODE,
           double* WS, int32_t* IP) {
  static const double EPS = relative_machine_precision();  // lives for the process
  auto w = [W, MDW](int32_t i, int32_t j) -> double& { return at(W, MDW, i, j); };
  auto column = [W, MDW](int32_t j) { return address(W, MDW, 1, j); };
  auto row = [W, MDW](int32_t i) { return address(W, MDW, i, 1); };

  const int32_t LW = 2 * (ME + N) + std::max(MA + MG, N) + (MG + 2) * (N + 7);
  const int32_t LIP = MG + 2 * N + 2;
  if (IP[0] > 0 && IP[0] < LW) {
    MODE = 4;
    XERVAL(L1, 67, 2, 1, 1, LW, 0, 0, 0.0f, 0.0f);
    return;
  }
  if (IP[1] > 0 && IP[1] < LIP) {
    MODE = 4;
    XERVAL(L2, 68, 2, 1, 1, LIP, 0, 0, 0.0f, 0.0f);
    return;
  }
  MODE = 0;
  if (ME < 0 || MA < 0 || MG < 0) {
    MODE = 4;
    return;
  }
  const int32_t M = ME + MA + MG;
  if (M <= 0 || N <= 0) return;
  if (MDW < M) {
    XERROR(L3, 36, 1, 1);
    MODE = 4;
    return;
  }

  int32_t keq = std::min(ME, N);
  const int32_t ns = 2 * keq + 1;
  const int32_t nw = ns + N;
  double* cscale = WS + (ns - 1);
  double tau = std::sqrt(EPS);
  bool covariance = false;
  for (int32_t j = 1; j <= N; ++j) cscale[j - 1] = 1.0;
  const numeric::OptionListStatus status = numeric::walk_options(OPT, [&](int32_t kp, int32_t key) {
    if (key < 1 || key > 4) return true;
    if (key == 3) return numeric::read_listed_scales(OPT, kp, N, cscale);
    const std::optional<double> v = numeric::option_word(OPT, kp + 2);
    if (!v) return false;
    if (key == 1) covariance = *v != 0.0;
    if (key == 2 && *v != 0.0) numeric::unit_length_scales(W, MDW, M, N, cscale);
    if (key == 4) tau = std::max(EPS, *v);
    return true;
  });
  if (status == numeric::OptionListStatus::Undefined) {
    XERROR(L4, 38, 3, 1);
    MODE = 4;
    return;
  }
  if (status == numeric::OptionListStatus::Cycling) {
    XERROR(L5, 52, 3, 1);
    MODE = 4;
    return;
  }
  for (int32_t j = 1; j <= N; ++j) DVSCAL(M, cscale[j - 1], column(j), 1);
  if (covariance && MDW < N) {
    XERROR(L6, 54, 2, 1);
    MODE = 4;
    return;
  }

  double enrm = 0.0;
  for (int32_t j = 1; j <= N; ++j) enrm = std::max(enrm, DVASUM(ME, column(j), 1));
  const double fnrm = DVASUM(ME, column(N + 1), 1);

  const EqualityStages stages{W, MDW, ME, MA, MG, N, M, tau};
  keq = stages.triangularise_equality_rows(keq, WS);
  for (int32_t i = 1; i <= keq; ++i) WS[keq + i - 1] = w(i, i);
  stages.reduce_dependent_rows(keq);
  stages.fix_unknowns(keq, X);
  RESLS = 0.0;
  RESEQ = DVNRM2(ME - keq, address(W, MDW, keq + 1, N + 1), 1);
  if (keq < ME)
    for (int32_t i = 1; i <= MA + MG; ++i) DVCOPY(N + 1, row(ME + i), MDW, row(keq + i), MDW);

  DLSINQ(address(W, MDW, keq + 1, keq + 1), MDW, MA, MG, N - keq, OPT, X + keq, RESLS, MODE,
         WS + (nw - 1), IP + 1);

  bool transform_back = true;
  if (ME > 0) {
    const double xe = DVASUM(keq, column(N + 1), 1);
    if (RESEQ > tau * (enrm * xe + fnrm)) MODE += 1;
    // No freedom left: the equality solution must meet the inequalities by itself.
    if (keq == N && MG > 0 && stages.violates_inequalities(keq, X)) {
      MODE += 2;
      transform_back = false;
    }
  }

  if (transform_back) {
    if (keq > 0) {
      for (int32_t i = 1; i <= keq; ++i) w(i, i) = WS[keq + i - 1];
      for (int32_t i = keq; i >= 1; --i) DHOUSE(2, i, i + 1, N, row(i), MDW, WS[i - 1], X, 1, 1, 1);
    }
    if (covariance && keq > 0) equality_covariance(W, MDW, N, keq, WS);
    if (covariance) {
      for (int32_t i = 1; i <= N; ++i) {
        DVSCAL(N, cscale[i - 1], row(i), MDW);
        DVSCAL(N, cscale[i - 1], column(i), 1);
      }
    }
  }
  if (MODE <= 1)
    for (int32_t j = 1; j <= N; ++j) X[j - 1] = X[j - 1] * cscale[j - 1];
  IP[0] = keq;
  IP[2] += 2 * keq + N;
}

}  // namespace braxo

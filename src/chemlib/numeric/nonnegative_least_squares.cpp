// Non-negative constrained least squares: the entry DWNNLS and the worker DWNITR with its
// active-set iteration.
#include "chemlib/numeric/nonnegative_least_squares.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>

#include "chemlib/numeric/column_major.hpp"
#include "chemlib/numeric/error_messages.hpp"
#include "chemlib/numeric/householder.hpp"
#include "chemlib/numeric/machine_constants.hpp"
#include "chemlib/numeric/option_list.hpp"
#include "chemlib/numeric/vector_kernels.hpp"
#include "chemlib/numeric/weighted_rows.hpp"

namespace braxo {

using numeric::address;

namespace {

// The messages; the lengths passed to the message package are the family's own counts.
constexpr std::string_view W1 =
    "  DWNNLS( ), INSUFFICIENT STORAGE ALLOCATED FOR WORK(*), NEED LW=I1 BELOW";
constexpr std::string_view W2 =
    "  DWNNLS( ), INSUFFICIENT STORAGE ALLOCATED FOR IWORK(*), NEED LIW=I1 BELOW";
constexpr std::string_view W3 = "  DWNNLS( ), THE VALUE MDW.LT.ME+MA IS AN ERROR      ";
constexpr std::string_view W4 = "  DWNNLS( ), L.LE.0.AND.L.LE.N IS REQUIRED";
constexpr std::string_view W5 = "DWNNLS( ) THE OPTION VECTOR IS UNDEFINED";
constexpr std::string_view W6 = "DWNNLS( ). THE LINKS IN THE OPTION VECTOR ARE CYCLING.";
static_assert(W1.size() == 73 && W2.size() == 75 && W3.size() == 53 && W4.size() == 42 &&
              W5.size() == 40 && W6.size() == 54);

// 1.0E-4 as a single-precision constant: the pivot test of the triangularisation depends on it.
constexpr double WFAC = static_cast<float>(1.0E-4);

// The active-set iteration on the triangularised weighted system.
struct ActiveSet {
  numeric::WeightedRows rows;
  int32_t L;
  int32_t* IPERM;
  double* X;
  double* DUAL;
  double* HVEC;
  double* ZTRY;
  double* TEMP;
  int32_t ME, KRANK, NSET, NTRI;
  double WBIG, WBIG2, ANRM, BNRM, TAU, GROW;
  int32_t niter = 0, nitmx = 0, mode = 0;
  bool done = false;

  int32_t N() const { return rows.N; }
  int32_t M() const { return rows.M; }
  double& w(int32_t i, int32_t j) const { return rows.w(i, j); }
  double& x(int32_t j) const { return X[j - 1]; }
  double& z(int32_t j) const { return ZTRY[j - 1]; }
  double& dual(int32_t j) const { return DUAL[j - 1]; }

  // Back substitution for the columns js..NSET of the solution set into ZTRY; the free columns
  // judged dependent get 0.
  void solve(int32_t js) const {
    if (NSET < js) return;
    for (int32_t i = 1; i <= NTRI; ++i) TEMP[i - 1] = w(i, N() + 1);
    for (int32_t jj = js; jj <= NSET; ++jj) {
      const int32_t j = NSET - jj + js;
      const int32_t i = j > KRANK ? NTRI - jj + js : j;
      if (KRANK < j && j <= L) {
        z(j) = 0.0;
      } else {
        z(j) = TEMP[i - 1] / w(i, j);
        DVAXPY(i - 1, -z(j), address(rows.W, rows.MDW, 1, j), 1, TEMP, 1);
      }
    }
  }

  // One pass of the iteration: a trial solution, then either constraints hit or a new column.
  void iterate() {
    solve(L + 1);
    if (++niter > nitmx) {
      mode = 1;
      done = true;
    }
    double step = 2.0;
    int32_t jout = 0;
    bool hit = false;
    for (int32_t j = L + 1; j <= NSET; ++j) {
      if (z(j) > 0.0) continue;
      if (!hit) jout = j;  // stands unless a step fraction below 2 is found
      hit = true;
      const double d = x(j) - z(j);
      const double t = d != 0.0 ? x(j) / d : 0.0;  // d = 0 only when both are 0
      if (t < step) {
        step = t;
        jout = j;
      }
    }
    if (hit) {
      add_constraints(step, jout);
    } else {
      multiplier_test();
    }
  }

  // Moves the solution the fraction step towards the trial solution, and takes out of the set
  // every column whose component has reached zero.
  void add_constraints(double step, int32_t jout) {
    for (int32_t j = L + 1; j <= NSET; ++j) x(j) = x(j) + step * (z(j) - x(j));
    while (jout != 0) {
      remove_column(jout);
      retriangularise(jout);
      jout = 0;
      for (int32_t j = L + 1; j <= NSET; ++j) {
        if (x(j) <= 0.0) {
          jout = j;
          break;
        }
      }
    }
  }

  // Column jout leaves the solution set: it goes to the last place, the later ones move up.
  void remove_column(int32_t jout) {
    for (int32_t i = 1; i <= M(); ++i) {
      const double t = w(i, jout);
      for (int32_t j = jout; j <= N() - 1; ++j) w(i, j) = w(i, j + 1);
      w(i, N()) = t;
    }
    const int32_t p = IPERM[jout - 1];
    for (int32_t j = jout; j <= N() - 1; ++j) {
      IPERM[j - 1] = IPERM[j];
      x(j) = x(j + 1);
    }
    IPERM[N() - 1] = p;
    x(N()) = 0.0;
    --NSET;
    --NTRI;
  }

  // The part below the removed column's pivot is upper Hessenberg now: each subdiagonal element
  // is rotated out, keeping the heavy rows above the light ones.
  void retriangularise(int32_t jout) const {
    for (int32_t j = jout, i = KRANK + jout - L; j <= NSET; ++j, ++i) {
      const int32_t upper = rows.rtype(i), lower = rows.rtype(i + 1);
      if (upper == lower) {
        rows.rotate(i, i + 1, j);
      } else if (upper == 1) {
        rows.exchange_rows(i, i + 1);
        rows.rotate(i, i + 1, j);
      } else if (rows.weighted_square(i, j) / WBIG2 > (TAU * ANRM) * (TAU * ANRM)) {
        rows.rotate(i, i + 1, j);
      } else {
        // The equality row has nothing left in this column: the least-squares row pivots.
        rows.exchange_rows(i, i + 1);
        w(i + 1, j) = 0.0;
      }
    }
  }

  // The trial solution is feasible: accept it, then look for a column whose dual value says the
  // residual would fall if it entered.
  void multiplier_test() {
    for (int32_t j = 1; j <= NSET; ++j) x(j) = z(j);
    for (int32_t j = NSET + 1; j <= N(); ++j) x(j) = 0.0;

    // Least-squares rows still inside the weighted block below the triangle go below it.
    for (int32_t i = NTRI + 1; i <= ME;) {
      if (rows.rtype(i) == 0) {
        ++i;
      } else {
        rows.exchange_rows(i, ME);
        --ME;
      }
    }

    // Dual values over the rows below the triangle.
    for (int32_t j = NSET + 1; j <= N(); ++j) {
      double sum = 0.0;
      for (int32_t i = NTRI + 1; i <= M(); ++i) sum += rows.rwgt(i) * w(i, j) * w(i, N() + 1);
      dual(j) = sum;
    }

    for (;;) {
      int32_t jin = NSET + 1;
      for (int32_t j = NSET + 2; j <= N(); ++j)
        if (dual(j) > dual(jin)) jin = j;
      if (jin > N() || dual(jin) <= 0.0) {
        done = true;
        return;
      }
      if (try_column(jin) || done) return;
    }
  }

  // Column jin enters at place NSET+1 and is reduced below the triangle; it stays when its new
  // component is positive and does not grow beyond what the data allow.
  bool try_column(int32_t jin) {
    dual(jin) = 0.0;
    ++NSET;
    ++NTRI;
    if (jin != NSET) {
      rows.exchange_columns(NSET, jin);
      dual(jin) = dual(NSET);
      dual(NSET) = 0.0;
      std::swap(IPERM[NSET - 1], IPERM[jin - 1]);
    }
    for (int32_t j = M(); j >= NTRI + 1; --j) {
      const int32_t jp = j == ME + 1 ? rows.heaviest_row(ME, NTRI, NSET) : j - 1;
      rows.rotate(jp, j, NSET);
    }
    int32_t ipiv = 0;
    if (w(NTRI, NSET) != 0.0) {
      ipiv = NTRI;
    } else if (NTRI <= ME && ME + 1 <= M() && w(ME + 1, NSET) != 0.0) {
      ipiv = ME + 1;
    }
    bool accepted = false;
    if (ipiv != 0) {
      const double znew = w(ipiv, N() + 1) / w(ipiv, NSET);
      z(NSET) = znew;
      accepted = znew > 0.0 && (znew * ANRM < BNRM || znew * GROW * ANRM < BNRM);
      if (accepted && ipiv == ME + 1) {
        rows.exchange_rows(ME + 1, NTRI);
        ++ME;
      }
    }
    if (!accepted) {
      --NSET;
      --NTRI;
    }
    return accepted;
  }

  // The final solution in the natural order of the unknowns, unscaled.
  void form_solution(const double* CSCALE) const {
    solve(1);
    for (int32_t j = 1; j <= NSET; ++j) x(j) = z(j);
    if (0 < KRANK && KRANK < L) {
      for (int32_t i = 1; i <= KRANK; ++i)
        DHOUSE(2, i, KRANK + 1, L, address(rows.W, rows.MDW, i, 1), rows.MDW, HVEC[i - 1], X, 1, 1,
               1);
    }
    for (int32_t j = NSET + 1; j <= N(); ++j) x(j) = 0.0;
    for (int32_t i = 1; i <= N(); ++i) {
      int32_t j = i;
      while (j < N() && IPERM[j - 1] != i) ++j;
      IPERM[j - 1] = IPERM[i - 1];
      IPERM[i - 1] = j;
      std::swap(x(i), x(j));
    }
    for (int32_t j = 1; j <= N(); ++j) x(j) = x(j) * CSCALE[j - 1];
  }

  // Norm of the residual rows below the triangle, the rows of the weighted block unweighted,
  // added to what the dropped equality rows left.
  double residual_norm(double dropped) const {
    double sum = dropped;
    for (int32_t i = NTRI + 1; i <= M(); ++i) {
      double t = w(i, N() + 1);
      if (i <= ME) t = t / WBIG;
      sum += rows.rwgt(i) * t * t;
    }
    return std::sqrt(sum);
  }
};

}  // namespace

void DWNNLS(double* W, int32_t MDW, int32_t ME, int32_t MA, int32_t N, int32_t L,
            std::span<const double> OPT, double* X, double& RESNRM, int32_t& MODE, int32_t* IWORK,
            double* WORK) {
  MODE = 0;
  if (N <= 0 || ME + MA <= 0) return;
  if (ME < 0 || MA < 0) {
    MODE = 2;
    return;
  }
  const int32_t M = ME + MA;
  const int32_t LW = M + 5 * N;
  const int32_t LIW = M + N;
  if (IWORK[0] > 0 && IWORK[0] < LW) {
    XERVAL(W1, 70, 2, 1, 1, LW, 0, 0, 0.0f, 0.0f);
    MODE = 2;
    return;
  }
  if (IWORK[1] > 0 && IWORK[1] < LIW) {
    XERVAL(W2, 72, 2, 1, 1, LIW, 0, 0, 0.0f, 0.0f);
    MODE = 2;
    return;
  }
  if (MDW < M) {
    XERROR(W3, 44, 1, 1);
    MODE = 2;
    return;
  }
  if (L < 0 || L > N) {
    XERROR(W4, 39, 2, 1);
    MODE = 2;
    return;
  }
  DWNITR(W, MDW, ME, MA, N, L, OPT, X, RESNRM, MODE, IWORK, IWORK + N, WORK, WORK + N, WORK + 2 * N,
         WORK + 2 * N + M, WORK + 3 * N + M, WORK + 4 * N + M);
}

void DWNITR(double* W, int32_t MDW, int32_t ME, int32_t MA, int32_t N, int32_t L,
            std::span<const double> OPT, double* X, double& RESNRM, int32_t& MODE, int32_t* IPERM,
            int32_t* RTYPE, double* DUAL, double* HVEC, double* RWGT, double* ZTRY, double* TEMP,
            double* CSCALE) {
  static const double EPS = relative_machine_precision();  // lives for the process
  const int32_t M = ME + MA;
  auto column = [W, MDW](int32_t j) { return address(W, MDW, 1, j); };

  double TAU = std::sqrt(EPS);
  double GROW = TAU;
  for (int32_t j = 1; j <= N; ++j) CSCALE[j - 1] = 1.0;
  const numeric::OptionListStatus status = numeric::walk_options(OPT, [&](int32_t kp, int32_t key) {
    if (key < 6 || key > 9) return true;
    if (key == 7) return numeric::read_listed_scales(OPT, kp, N, CSCALE);
    const std::optional<double> v = numeric::option_word(OPT, kp + 2);
    if (!v) return false;
    if (key == 6 && *v != 0.0) numeric::unit_length_scales(W, MDW, M, N, CSCALE);
    if (key == 8) TAU = std::max(EPS, *v);
    if (key == 9) GROW = std::max(EPS, *v);
    return true;
  });
  if (status == numeric::OptionListStatus::Undefined) {
    XERROR(W5, 39, 3, 1);
    MODE = 2;
    return;
  }
  if (status == numeric::OptionListStatus::Cycling) {
    XERROR(W6, 53, 3, 1);
    MODE = 2;
    return;
  }
  for (int32_t j = 1; j <= N; ++j) DVSCAL(M, CSCALE[j - 1], column(j), 1);

  MODE = 0;
  for (int32_t j = 1; j <= N; ++j) DUAL[j - 1] = DVASUM(M, column(j), 1);
  const double ANRM = DUAL[IDVMAX(N, DUAL, 1) - 1];
  const double BNRM = DVASUM(M, column(N + 1), 1);
  for (int32_t j = 1; j <= N; ++j) X[j - 1] = 0.0;
  if (ANRM == 0.0) {
    // Nothing to weight and nothing to solve for: x = 0 is a solution, and the residual is b.
    RESNRM = DVNRM2(M, column(N + 1), 1);
    return;
  }
  const double WBIG = std::min(std::sqrt(D1MACH(2)), ANRM / (EPS * WFAC));
  const double WBIG2 = WBIG * WBIG;
  for (int32_t i = 1; i <= M; ++i) {
    RWGT[i - 1] = i <= ME ? WBIG2 : 1.0;
    RTYPE[i - 1] = i <= ME ? 0 : 1;
  }
  for (int32_t j = 1; j <= N; ++j) {
    IPERM[j - 1] = j;
    ZTRY[j - 1] = 0.0;
  }
  for (int32_t j = 1; j <= L; ++j) DUAL[j - 1] = 0.0;

  HANDOVR hand;
  hand.ME = ME;
  hand.MEP1 = ME + 1;
  hand.NSET = L;
  hand.LEND = std::min(M, L);
  hand.WBIG2 = WBIG2;
  hand.ANRM = ANRM;
  hand.WFAC = WFAC;
  hand.TAU = TAU;
  bool done = false;
  double dropped = 0.0;
  DWNTRI(W, MDW, M, N, L, IPERM, RTYPE, HVEC, RWGT, dropped, hand, done);

  ActiveSet set{{W, MDW, M, N, RWGT, RTYPE},
                L,
                IPERM,
                X,
                DUAL,
                HVEC,
                ZTRY,
                TEMP,
                hand.ME,
                hand.KRANK,
                hand.NSET,
                hand.NTRI,
                WBIG,
                WBIG2,
                ANRM,
                BNRM,
                TAU,
                GROW};
  set.nitmx = 3 * (N - L);
  set.done = done;
  while (!set.done) set.iterate();
  set.form_solution(CSCALE);
  RESNRM = set.residual_norm(dropped);
  MODE = set.mode;
}

}  // namespace braxo

// Weighted least-squares polynomial fit through a three-term recurrence of orthogonal
// polynomials, with its evaluation and Taylor coefficients.
#include "chemlib/numeric/polynomial_fit.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string_view>

#include "chemlib/numeric/error_messages.hpp"

namespace braxo {

namespace {

// Coefficients of the critical F value by significance level (columns 0.01, 0.05, 0.10), held as
// single-precision numbers: the test depends on these exact values.
constexpr double FTCO[4][3] = {
    {static_cast<float>(-13.086850), static_cast<float>(-3.3381146),
     static_cast<float>(-1.6282703)},
    {static_cast<float>(-2.4648165), static_cast<float>(-1.7812271),
     static_cast<float>(-1.3152745)},
    {static_cast<float>(-3.3846535), static_cast<float>(-3.2578406),
     static_cast<float>(-3.2640179)},
    {static_cast<float>(-1.2973162), static_cast<float>(-1.6589279),
     static_cast<float>(-1.9829776)},
};

// The column of FTCO for EPS < 0.
int significance_column(double eps, int32_t m, int32_t maxdeg) {
  // With EPS <= -0.55 the level follows the degrees of freedom left at the highest degree: 12
  // points with MAXDEG 3 leave 8, which picks column 2 (0.05).
  if (eps <= -0.55) {
    const int32_t idegf = m - maxdeg - 1;
    if (idegf >= 10) return 1;
    return idegf >= 5 ? 2 : 3;
  }
  // The bounds lie between the nominal levels, so an EPS that is slightly off -0.01, -0.05 or
  // -0.10 still finds its column.
  if (eps >= -0.03) return 1;
  return eps >= -0.07 ? 2 : 3;
}

// The square of the critical F value for DEGF degrees of freedom.
double critical_f(int ksig, double degf) {
  auto co = [ksig](int k) { return FTCO[k - 1][ksig - 1]; };
  // The factor co(4)*degf + 1 has its root between 0.5 and 0.8 for the three columns, so the
  // quotient is finite for degf >= 1. DPOLFT keeps to that range by refusing EPS < 0 with M =
  // MAXDEG+1.
  const double den = (co(4) * degf + 1.0) * degf;
  const double fcrit = (((co(3) * degf) + co(2)) * degf + co(1)) / den;
  return fcrit * fcrit;
}

void invalid_fit_input(int32_t& IERR) {
  IERR = 2;
  XERROR("DPOLFT-INVALID INPUT PARAMETER.", 31, 2, 1);
}

}  // namespace

void DPOLFT(int32_t N, const double* X, const double* Y, double* W, int32_t MAXDEG, int32_t& NDEG,
            double& EPS, double* R, int32_t& IERR, double* A) {
  auto a = [A](int32_t i) -> double& { return A[i - 1]; };
  auto x = [X](int32_t i) { return X[i - 1]; };
  auto y = [Y](int32_t i) { return Y[i - 1]; };
  auto w = [W](int32_t i) -> double& { return W[i - 1]; };
  auto r = [R](int32_t i) -> double& { return R[i - 1]; };

  // INT_MIN is refused here because its absolute value does not fit in 32 bits.
  if (N == 0 || N == INT_MIN || MAXDEG < 0) return invalid_fit_input(IERR);
  const int32_t m = std::abs(N);
  a(1) = MAXDEG;
  if (m < MAXDEG + 1 || (EPS < 0.0 && m == MAXDEG + 1)) return invalid_fit_input(IERR);
  if (w(1) < 0.0) {
    for (int32_t i = 1; i <= m; ++i) w(i) = 1.0;
  } else {
    for (int32_t i = 1; i <= m; ++i)
      if (w(i) <= 0.0) return invalid_fit_input(IERR);
  }
  const int ksig = EPS < 0.0 ? significance_column(EPS, m, MAXDEG) : 0;
  // The limit on the weighted residual sum itself, which saves a division and a root per degree:
  // EPS 0.1 with 20 points gives 0.2.
  const double etst = EPS * EPS * m;

  // For MAXDEG 3 and 10 points the offsets are 4, 7, 12, 22 and 32, and A ends at word 42.
  const int32_t k1 = MAXDEG + 1, k2 = k1 + MAXDEG, k3 = k2 + MAXDEG + 2, k4 = k3 + m, k5 = k4 + m;
  // Clearing stops at K4 because for N < 0 the caller's g lies just above it. The cleared b(1) at
  // A(K1+1) also cancels the older term when degree 1 is built.
  for (int32_t i = 2; i <= k4; ++i) a(i) = 0.0;

  // Degree 0: p(0) = 1, or the caller's g.
  double w11 = 0.0;
  if (N >= 0) {
    for (int32_t i = 1; i <= m; ++i) {
      a(k4 + i) = 1.0;
      w11 += w(i);
    }
  } else {
    for (int32_t i = 1; i <= m; ++i) w11 += w(i) * (a(k4 + i) * a(k4 + i));
  }
  if (w11 == 0.0) return invalid_fit_input(IERR);
  double c = 0.0;
  for (int32_t i = 1; i <= m; ++i) c += w(i) * y(i) * a(k4 + i);
  c = c / w11;
  a(k2 + 1) = c;
  double sigj = 0.0;
  for (int32_t i = 1; i <= m; ++i) {
    r(i) = c * a(k4 + i);
    a(k5 + i) = 0.0;
    const double d = y(i) - r(i);
    sigj += w(i) * (d * d);
  }

  int32_t j = 0;
  double sigjm1 = 0.0, w1 = 0.0, sig = 0.0, sigpas = 0.0;
  int32_t jpas = 0, nfail = 0;
  // Degree j is tested before degree j+1 is built, and in every mode the loop ends at MAXDEG at
  // the latest, which keeps the writes to the coefficient blocks of A in range.
  for (;;) {
    // Does degree j stop the fit?
    bool stop = false;
    if (EPS == 0.0) {
      if (j == MAXDEG) {
        IERR = 1, NDEG = j, sig = sigj, stop = true;
      }
    } else if (EPS > 0.0) {
      if (sigj <= etst) {
        IERR = 1, NDEG = j, sig = sigj, stop = true;
      } else if (j == MAXDEG) {
        IERR = 3, NDEG = MAXDEG, sig = sigj, stop = true;
      }
    } else if (sigj == 0.0) {
      // An exact fit passes any test (F is infinite), and no higher degree can improve on it.
      IERR = 1, NDEG = j, sig = 0.0, stop = true;
    } else {
      bool passes = true;  // degree 0 always passes
      if (j >= 1) {
        const double degf = m - j - 1;
        // F is the drop in the residual sum due to degree j over the mean residual left. With 12
        // points, j = 2 and sums falling from 10 to 5, F = 5*9/5 = 9, above the critical value of
        // about 5.10 at level 0.05.
        const double f = (sigjm1 - sigj) * degf / sigj;
        passes = f >= critical_f(ksig, degf);
      }
      if (passes) {
        // A pass resets the failure count, so only failures in a row end the fit. If degree 2
        // passes and 3, 4 and 5 fail, the result is degree 2.
        sigpas = sigj, jpas = j, nfail = 0;
        if (j == MAXDEG) IERR = 4, NDEG = jpas, sig = sigpas, stop = true;
      } else {
        ++nfail;
        if (nfail >= 3) {
          IERR = 1, NDEG = jpas, sig = sigpas, stop = true;
        } else if (j == MAXDEG) {
          IERR = 4, NDEG = jpas, sig = sigpas, stop = true;
        }
      }
    }
    if (stop) break;

    // Raise the degree by one.
    ++j;
    sigjm1 = sigj;
    // Here w11 still belongs to p(j-1) and w1 to p(j-2); their ratio must be taken before both are
    // replaced below.
    if (j > 1) a(k1 + j) = w11 / w1;
    double s = 0.0;
    for (int32_t i = 1; i <= m; ++i) s += x(i) * w(i) * (a(k4 + i) * a(k4 + i));
    // The mean of x weighted by w*p(j-1)**2, the shift that makes p(j) orthogonal to p(j-1).
    a(j + 1) = s / w11;
    w1 = w11;
    w11 = 0.0;
    for (int32_t i = 1; i <= m; ++i) {
      // Two columns of values suffice for the recurrence: p(j-2) is saved before p(j-1) moves into
      // its place, and p(j) then overwrites the current column, including a caller's g.
      const double older = a(k3 + i);
      a(k3 + i) = a(k4 + i);
      a(k4 + i) = (x(i) - a(j + 1)) * a(k3 + i) - a(k1 + j) * older;
      w11 += w(i) * (a(k4 + i) * a(k4 + i));
    }
    // p(j) vanishes at every point: fewer distinct abscissae than degree j needs.
    if (w11 == 0.0) return invalid_fit_input(IERR);
    c = 0.0;
    // The coefficient is taken from the residual, not from y: r is built from lower polynomials
    // orthogonal to p(j), so the two agree in exact arithmetic.
    for (int32_t i = 1; i <= m; ++i) c += w(i) * (y(i) - r(i)) * a(k4 + i);
    c = c / w11;
    a(k2 + j + 1) = c;
    sigj = 0.0;
    for (int32_t i = 1; i <= m; ++i) {
      r(i) = r(i) + c * a(k4 + i);
      const double d = y(i) - r(i);
      sigj += w(i) * (d * d);
    }
  }

  // Must be stored before the evaluation below, since DP1VLU checks the requested order against
  // this word.
  a(k3) = NDEG;
  // After failed degrees R holds the fit of the last degree tried, so it is evaluated again at
  // NDEG. The polynomial values in A serve as scratch from here on.
  if (EPS < 0.0 && NDEG != MAXDEG) {
    double unused = 0.0;
    for (int32_t i = 1; i <= m; ++i) DP1VLU(NDEG, 0, x(i), r(i), &unused, A);
  }
  // The residual sum is rounded to single precision before the root. EPS loses its input meaning
  // here, so a caller must set it again before another fit.
  EPS = std::sqrt(static_cast<double>(static_cast<float>(sig)) / m);
}

void DP1VLU(int32_t L, int32_t NDER, double X, double& YFIT, double* YP, double* A) {
  auto a = [A](int32_t i) -> double& { return A[i - 1]; };
  if (L < 0) {
    constexpr std::string_view text =
        "DP1VLU-INVALID INPUT PARAMETER.  ORDER OF POLYNOMIAL EVALUATION REQUESTED IS NEGATIVE -- "
        "EXECUTION TERMINATED.";
    static_assert(text.size() == 110);
    XERROR(text, 110, 2, 2);
    return;
  }
  // Adding 0.5 before truncation rounds the stored word to the nearest integer. The offsets up to
  // K3 depend on MAXDEG alone, so the number of points is not needed.
  const int32_t maxord = static_cast<int32_t>(a(1) + 0.5);
  const int32_t k1 = maxord + 1, k2 = k1 + maxord, k3 = k2 + maxord + 2;
  const int32_t nord = static_cast<int32_t>(a(k3) + 0.5);
  if (L > nord) {
    constexpr std::string_view text =
        "DP1VLU-THE ORDER OF POLYNOMIAL EVALUATION, L(I1), REQUESTED EXCEEDS THE HIGHEST ORDER "
        "FIT, NORD(I2), COMPUTED BY POLFIT -- EXECUTION TERMINATED.";
    static_assert(text.size() == 144);
    XERVAL(text, 144, 8, 2, 2, L, nord, 0, 0.0f, 0.0f);
    return;
  }
  const int32_t ndo = std::min(std::max(NDER, 0), L);
  const int32_t k4 = k3 + L + 1;  // scratch: d0(k) at A(k3+1+k), d1(k) at A(k4+1+k)
  for (int32_t i = 1; i <= NDER; ++i) YP[i - 1] = 0.0;

  double val = 0.0;
  // Orders 0 and 1 are done directly, as the backward recurrence starts from two coefficients and
  // takes at least one step.
  if (L == 0) {
    val = a(k2 + 1);
  } else if (L == 1) {
    const double cc = a(k2 + 2);
    val = a(k2 + 1) + (X - a(2)) * cc;
    if (NDER >= 1) YP[0] = cc;
  } else {
    // Backward recurrence from the highest coefficient, with the derivatives alongside.
    for (int32_t i = k3 + 3; i <= k4 + ndo + 1; ++i) a(i) = 0.0;
    // Starts with d1 = c(L) and d0 = c(L-1) + (X-a(L))*c(L), whose first derivative is c(L). For L
    // = 2 the single step then gives c(0) + (X-a(1))*d0 - b(2)*c(2).
    double dif = X - a(L + 1);
    const int32_t kc = k2 + L + 1;
    a(k4 + 1) = a(kc);
    a(k3 + 1) = a(kc - 1) + dif * a(k4 + 1);
    a(k3 + 2) = a(k4 + 1);
    for (int32_t i = 1; i <= L - 1; ++i) {
      const int32_t n = L - i;
      const double bn1 = a(k1 + n + 1);
      dif = X - a(n + 1);
      val = a(k2 + n) + dif * a(k3 + 1) - bn1 * a(k4 + 1);
      for (int32_t k = 1; k <= ndo; ++k)
        YP[k - 1] = dif * a(k3 + 1 + k) + k * a(k3 + k) - bn1 * a(k4 + 1 + k);
      // The new derivatives wait in YP until all orders are done, because order k reads the old
      // order k-1. For the same reason the value d0 is replaced last.
      for (int32_t k = 1; k <= ndo; ++k) {
        a(k4 + 1 + k) = a(k3 + 1 + k);
        a(k3 + 1 + k) = YP[k - 1];
      }
      a(k4 + 1) = a(k3 + 1);
      a(k3 + 1) = val;
    }
  }
  YFIT = val;
}

void DPTAYL(int32_t L, double C, double* TC, double* A) {
  const int32_t ll = std::abs(L);
  DP1VLU(ll, ll, C, TC[0], TC + 1, A);
  double fac = 1.0;
  // Division starts at the second derivative, as 0! and 1! are 1; fac then runs 2, 6, 24.
  for (int32_t i = 3; i <= ll + 1; ++i) {
    fac = fac * (i - 1);
    TC[i - 1] = TC[i - 1] / fac;
  }
  if (L < 0) std::reverse(TC, TC + ll + 1);
}

}  // namespace braxo

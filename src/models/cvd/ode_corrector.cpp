// The integrator's corrector (DVCORR) with its iteration matrix (DVMATP) and linear solve
// (DVLINS). The dense and banded factorisations and solves are those of the numerical library;
// the matrix area WM holds sqrt(unit round-off) in WM(1), h*l1 of the last diagonal matrix in
// WM(2) (MITER 3), the matrix from WM(3) and, with JSV = 1, the saved Jacobian from WM(LOCJS).
#include <algorithm>
#include <cmath>

#include "chemlib/numeric/banded_lu.hpp"
#include "chemlib/numeric/dense_lu.hpp"
#include "chemlib/numeric/vector_kernels.hpp"
#include "models/cvd/ode_state.hpp"

namespace braxo::cvd::ode {

namespace {

constexpr double CCMAX = 0.3;   // a change of h*l1 beyond this rebuilds the matrix
constexpr double CRDOWN = 0.3;  // decay of the convergence-rate estimate
constexpr int32_t MAXCOR = 3;   // corrector iterations
constexpr int32_t MSBP = 20;    // steps between matrix rebuilds
constexpr double RDIV = 2.0;    // divergence ratio

// Copies an nrow x ncol block between column-major arrays of leading dimensions lda and ldb: the
// band Jacobian between the factorisation's storage and its saved copy.
void copy_band(int32_t nrow, int32_t ncol, const double* a, int32_t lda, double* b, int32_t ldb) {
  for (int32_t j = 1; j <= ncol; ++j) DVCOPY(nrow, column(a, lda, j), 1, column(b, ldb, j), 1);
}

// Whether the Jacobian is evaluated afresh (true) or taken from the saved copy.
bool fresh_jacobian() {
  const DvodeState& s = dvstat;
  if (s.JSV != 1 || s.jacobian_stale) return true;
  return s.NST == 0 || s.NST > s.NSLJ + s.MSBJ || (s.ICF == 1 && s.DRC < s.CCMXJ) || s.ICF == 2;
}

// Notes a fresh evaluation of the Jacobian.
void count_jacobian() {
  DvodeState& s = dvstat;
  ++s.NJE;
  s.NSLJ = s.NST;
  s.JCUR = 1;
  s.jacobian_stale = false;
}

// The increment R0 of the difference quotients: 1000*|H|*unit round-off*N*norm(f), 1 when 0.
double base_increment(const double* SAVF, const double* EWT) {
  const DvodeState& s = dvstat;
  const double r0 = 1000.0 * std::fabs(s.H) * s.UROUND * s.N * DVWRMS(s.N, SAVF, EWT);
  return r0 == 0.0 ? 1.0 : r0;
}

}  // namespace

void DVMATP(double* Y, const double* YH, int32_t LDYH, const double* EWT, double* FTEM,
            const double* SAVF, double* WM, int32_t* IWM, const Problem& p, int32_t& IERPJ) {
  DvodeState& s = dvstat;
  const int32_t n = s.N;
  IERPJ = 0;
  const double hrl1 = s.H * s.RL1;
  const bool fresh = fresh_jacobian();
  double* pm = WM + 2;  // the matrix, from WM(3)

  if (s.MITER == 1 || s.MITER == 2) {
    const int32_t lenp = n * n;
    if (fresh) {
      count_jacobian();
      if (s.MITER == 1) {
        for (int32_t i = 0; i < lenp; ++i) pm[i] = 0.0;
        p.jac(n, s.TN, Y, 0, 0, pm, n, p.rpar, p.ipar);
      } else {
        const double srur = WM[0], r0 = base_increment(SAVF, EWT);
        for (int32_t j = 1; j <= n; ++j) {
          const double yj = Y[j - 1];
          const double r = std::max(srur * std::fabs(yj), r0 * EWT[j - 1]);
          Y[j - 1] += r;
          const double fac = 1.0 / r;
          p.f(n, s.TN, Y, FTEM, p.rpar, p.ipar);
          double* col = column(pm, n, j);
          for (int32_t i = 0; i < n; ++i) col[i] = (FTEM[i] - SAVF[i]) * fac;
          Y[j - 1] = yj;
        }
        s.NFE += n;
      }
      if (s.JSV == 1) DVCOPY(lenp, pm, 1, WM + (s.LOCJS - 1), 1);
    } else {
      s.JCUR = 0;
      DVCOPY(lenp, WM + (s.LOCJS - 1), 1, pm, 1);
    }
    // P = I - h*l1*J, factorised.
    DVSCAL(lenp, -hrl1, pm, 1);
    for (int32_t i = 0; i < n; ++i) pm[i * (n + 1)] += 1.0;
    ++s.NLU;
    int32_t ier = 0;
    SGEFA(pm, n, n, IWM + 30, ier);
    if (ier != 0) IERPJ = 1;
    return;
  }

  if (s.MITER == 3) {
    // A diagonal approximation from one difference along the predicted correction.
    ++s.NJE;
    s.JCUR = 1;
    WM[1] = hrl1;
    const double r = s.RL1 * 0.1;
    const double* yh2 = column(YH, LDYH, 2);
    for (int32_t i = 0; i < n; ++i) Y[i] += r * (s.H * SAVF[i] - yh2[i]);
    p.f(n, s.TN, Y, pm, p.rpar, p.ipar);
    ++s.NFE;
    for (int32_t i = 0; i < n; ++i) {
      const double r0 = s.H * SAVF[i] - yh2[i];
      const double di = 0.1 * r0 - s.H * (pm[i] - SAVF[i]);
      pm[i] = 1.0;
      if (std::fabs(r0) < s.UROUND * EWT[i]) continue;
      if (std::fabs(di) == 0.0) {
        IERPJ = 1;
        return;
      }
      pm[i] = 0.1 * r0 / di;
    }
    return;
  }

  // Banded: the Jacobian in rows ML+1.. of the factorisation's storage of MEBAND rows.
  const int32_t ml = s.ML, mu = s.MU, ml1 = ml + 1, mband = ml + mu + 1, meband = mband + ml;
  const int32_t lenp = meband * n;
  double* band = WM + (ml1 + 1);  // WM(ML1+2)
  double* saved = WM + (s.LOCJS - 1);
  if (fresh) {
    count_jacobian();
    if (s.MITER == 4) {
      for (int32_t i = 0; i < lenp; ++i) pm[i] = 0.0;
      p.jac(n, s.TN, Y, ml, mu, band, meband, p.rpar, p.ipar);
    } else {
      // Columns MBAND apart share one evaluation of f.
      const int32_t mba = std::min(mband, n), meb1 = meband - 1;
      const double srur = WM[0], r0 = base_increment(SAVF, EWT);
      const double* yh1 = YH;
      for (int32_t j = 1; j <= mba; ++j) {
        for (int32_t i = j; i <= n; i += mband) {
          const double r = std::max(srur * std::fabs(Y[i - 1]), r0 * EWT[i - 1]);
          Y[i - 1] += r;
        }
        p.f(n, s.TN, Y, FTEM, p.rpar, p.ipar);
        for (int32_t jj = j; jj <= n; jj += mband) {
          Y[jj - 1] = yh1[jj - 1];
          const double r = std::max(srur * std::fabs(Y[jj - 1]), r0 * EWT[jj - 1]);
          const double fac = 1.0 / r;
          const int32_t i1 = std::max(jj - mu, 1), i2 = std::min(jj + ml, n);
          const int32_t ii = jj * meb1 - ml + 2;
          for (int32_t i = i1; i <= i2; ++i) WM[ii + i - 1] = (FTEM[i - 1] - SAVF[i - 1]) * fac;
        }
      }
      s.NFE += mba;
    }
    if (s.JSV == 1) copy_band(mband, n, band, meband, saved, mband);
  } else {
    s.JCUR = 0;
    copy_band(mband, n, saved, mband, band, meband);
  }
  DVSCAL(lenp, -hrl1, pm, 1);
  for (int32_t i = 0, ii = mband + 1; i < n; ++i, ii += meband) WM[ii] += 1.0;
  ++s.NLU;
  int32_t ier = 0;
  DBLFAC(pm, meband, n, ml, mu, IWM + 30, ier);
  if (ier != 0) IERPJ = 1;
}

void DVLINS(double* WM, const int32_t* IWM, double* X, int32_t& IERSL) {
  DvodeState& s = dvstat;
  const int32_t n = s.N;
  IERSL = 0;
  double* pm = WM + 2;
  if (s.MITER == 1 || s.MITER == 2) {
    DLUSLV(pm, n, n, IWM + 30, X, 0);
  } else if (s.MITER == 3) {
    // The diagonal matrix follows a change of h*l1 without a new difference.
    const double phrl1 = WM[1], hrl1 = s.H * s.RL1;
    WM[1] = hrl1;
    if (hrl1 != phrl1) {
      const double r = hrl1 / phrl1;
      for (int32_t i = 0; i < n; ++i) {
        const double di = 1.0 - r * (1.0 - 1.0 / pm[i]);
        if (std::fabs(di) == 0.0) {
          IERSL = 1;
          return;
        }
        pm[i] = 1.0 / di;
      }
    }
    for (int32_t i = 0; i < n; ++i) X[i] *= pm[i];
  } else {
    DBLSLV(pm, 2 * s.ML + s.MU + 1, n, s.ML, s.MU, IWM + 30, X, 0);
  }
}

void DVCORR(double* Y, const double* YH, int32_t LDYH, const double* EWT, double* SAVF,
            double* ACOR, double* WM, int32_t* IWM, const Problem& p, int32_t& NFLAG) {
  DvodeState& s = dvstat;
  const int32_t n = s.N;
  if (s.JSTART == 0) s.NSLP = 0;
  if (NFLAG == 0) s.ICF = 0;
  if (NFLAG == -2) s.IPUP = s.MITER;
  if (s.JSTART == 0 || s.JSTART == -1) s.IPUP = s.MITER;
  if (s.MITER == 0) {
    s.CRATE = 1.0;
  } else {
    s.DRC = std::fabs(s.RC - 1.0);
    if (s.DRC > CCMAX || s.NST >= s.NSLP + MSBP) s.IPUP = s.MITER;
  }
  const double* yh2 = column(YH, LDYH, 2);

  for (;;) {  // a corrector attempt, repeated once with a fresh Jacobian
    int32_t m = 0;
    double delp = 0.0, del = 0.0;
    DVCOPY(n, YH, 1, Y, 1);
    p.f(n, s.TN, Y, SAVF, p.rpar, p.ipar);
    ++s.NFE;
    bool failed = false;
    if (s.IPUP > 0) {
      int32_t ierpj = 0;
      DVMATP(Y, YH, LDYH, EWT, ACOR, SAVF, WM, IWM, p, ierpj);
      s.IPUP = 0;
      s.RC = 1.0;
      s.DRC = 0.0;
      s.CRATE = 1.0;
      s.NSLP = s.NST;
      if (ierpj != 0) {
        NFLAG = -1;
        s.ICF = 2;
        s.IPUP = s.MITER;
        return;
      }
    }
    for (int32_t i = 0; i < n; ++i) ACOR[i] = 0.0;
    for (;;) {
      if (s.MITER == 0) {
        // Functional iteration: Y from the last evaluation of f directly.
        for (int32_t i = 0; i < n; ++i) SAVF[i] = s.RL1 * (s.H * SAVF[i] - yh2[i]);
        for (int32_t i = 0; i < n; ++i) Y[i] = SAVF[i] - ACOR[i];
        del = DVWRMS(n, Y, EWT);
        for (int32_t i = 0; i < n; ++i) Y[i] = YH[i] + SAVF[i];
        DVCOPY(n, SAVF, 1, ACOR, 1);
      } else {
        // Newton (chord) iteration with P.
        for (int32_t i = 0; i < n; ++i) Y[i] = (s.RL1 * s.H) * SAVF[i] - (s.RL1 * yh2[i] + ACOR[i]);
        int32_t iersl = 0;
        DVLINS(WM, IWM, Y, iersl);
        ++s.NNI;
        if (iersl > 0) {
          failed = true;
          break;
        }
        if (s.METH == 2 && s.RC != 1.0) DVSCAL(n, 2.0 / (1.0 + s.RC), Y, 1);
        del = DVWRMS(n, Y, EWT);
        DVAXPY(n, 1.0, Y, 1, ACOR, 1);
        for (int32_t i = 0; i < n; ++i) Y[i] = YH[i] + ACOR[i];
      }
      if (m != 0) s.CRATE = std::max(CRDOWN * s.CRATE, del / delp);
      const double dcon = del * std::min(1.0, s.CRATE) / s.TQ[4];
      if (dcon <= 1.0) {
        NFLAG = 0;
        s.JCUR = 0;
        s.ICF = 0;
        s.ACNRM = m == 0 ? del : DVWRMS(n, ACOR, EWT);
        return;
      }
      ++m;
      if (m == MAXCOR || (m >= 2 && del > RDIV * delp)) {
        failed = true;
        break;
      }
      delp = del;
      p.f(n, s.TN, Y, SAVF, p.rpar, p.ipar);
      ++s.NFE;
    }
    // Not converged: once more with a fresh Jacobian when this one was old.
    if (failed && s.MITER != 0 && s.JCUR != 1) {
      s.ICF = 1;
      s.IPUP = s.MITER;
      continue;
    }
    NFLAG = -1;
    s.ICF = 2;
    s.IPUP = s.MITER;
    return;
  }
}

}  // namespace braxo::cvd::ode

// One step of the integrator (DVONES) with the method coefficients of the current order and step
// history (DVCOEF) and the adjustment of the Nordsieck history on an order change (DVORDA).
//
// The step predicts by the Pascal-triangle update of YH, corrects (DVCORR), tests the local
// error against the weighted norm and chooses the next step size and order from the error
// estimates of orders q-1, q and q+1.
#include <algorithm>
#include <cmath>

#include "chemlib/numeric/vector_kernels.hpp"
#include "models/cvd/ode_state.hpp"

namespace braxo::cvd::ode {

namespace {

constexpr double ADDON = 1.0e-6;
constexpr double BIAS1 = 6.0, BIAS2 = 6.0, BIAS3 = 10.0;
constexpr double ETACF = 0.25;    // step factor after a corrector failure
constexpr double ETAMIN = 0.1;    // smallest factor after error-test failures
constexpr double ETAMXF = 0.2;    // largest factor from the second error-test failure on
constexpr double ETAMX1 = 1.0e4;  // step-ratio limit on the first step
constexpr double ETAMX2 = 10.0;   // ... after a successful step
constexpr double ONEPSM = 1.00001;
constexpr double THRESH = 1.5;    // a smaller ratio keeps the step
constexpr int32_t KFC = -3, KFH = -7, MXNCF = 10;

// Adds (sign +1) or removes (sign -1) the prediction: YH := YH times the Pascal triangle matrix.
void pascal(double* YH1, int32_t ldyh, double sign) {
  const DvodeState& s = dvstat;
  int32_t i1 = s.NQNYH + 1;
  for (int32_t jb = 1; jb <= s.NQ; ++jb) {
    i1 -= ldyh;
    for (int32_t i = i1; i <= s.NQNYH; ++i) YH1[i - 1] += sign * YH1[i + ldyh - 1];
  }
}

// Column j -= c(j)*column l of YH, for j = 3..nq: the history of the lower order.
void subtract_last_column(double* YH, int32_t ldyh, const double* c, int32_t nq, int32_t l) {
  for (int32_t j = 3; j <= nq; ++j)
    DVAXPY(dvstat.N, -c[j], column(YH, ldyh, l), 1, column(YH, ldyh, j), 1);
}

// The coefficients c(first..) of x**(first-1)*(x + xi(1))*...*(x + xi(q-2)), xi(j) the sums of
// the last j steps over the step the history is scaled to: the history of an order decrease,
// first = 2 for the Adams family, 3 for BDF.
void decrease_coefficients(double* c, int32_t first) {
  const DvodeState& s = dvstat;
  c[first] = 1.0;
  double hsum = 0.0;
  for (int32_t j = 1; j <= s.NQ - 2; ++j) {
    hsum += s.TAU[j];
    const double xi = hsum / s.HSCAL;
    for (int32_t i = j + first; i >= first; --i) c[i] = c[i] * xi + c[i - 1];
  }
}

// Step ratio for an error estimate d of a method of `order + 1` error terms.
double ratio(double bias, double d, double exponent_base) {
  return 1.0 / (std::pow(bias * d, 1.0 / exponent_base) + ADDON);
}

// Stages of a step; the loop of DVONES follows their transitions.
enum class Stage { Rescale, Predict, ChangeThenRescale };

// A continuation with changed options (ISTATE 3): the columns beyond the new order cleared (a
// smaller N than the history's leading dimension leaves stale words there), the order cut to
// MAXORD, the step ratio bounded; the stage the step goes on with.
Stage restart_with_new_options(double* YH, int32_t LDYH, const double* EWT, const double* SAVF) {
  DvodeState& s = dvstat;
  const int32_t n = s.N;
  s.LMAX = s.MAXORD + 1;
  if (n != LDYH) {
    const int32_t i1 = 1 + (s.NEWQ + 1) * LDYH, i2 = (s.MAXORD + 1) * LDYH;
    for (int32_t i = i1; i <= i2; ++i) YH[i - 1] = 0.0;
  }
  if (s.NEWQ > s.MAXORD) {
    const double flotl = s.LMAX;
    if (s.MAXORD < s.NQ - 1) {
      const double ddn = DVWRMS(n, SAVF, EWT) / s.TQ[1];
      s.ETA = ratio(BIAS1, ddn, flotl);
    }
    if (s.MAXORD == s.NQ && s.NEWQ == s.NQ + 1) s.ETA = s.ETAQ;
    if (s.MAXORD == s.NQ - 1 && s.NEWQ == s.NQ + 1) {
      s.ETA = s.ETAQM1;
      DVORDA(YH, LDYH, -1);
    }
    if (s.MAXORD == s.NQ - 1 && s.NEWQ == s.NQ) {
      const double ddn = DVWRMS(n, SAVF, EWT) / s.TQ[1];
      s.ETA = ratio(BIAS1, ddn, flotl);
      DVORDA(YH, LDYH, -1);
    }
    s.ETA = std::min(s.ETA, 1.0);
    s.NQ = s.MAXORD;
    s.L = s.LMAX;
  }
  if (s.KUTH == 1) s.ETA = std::min(s.ETA, std::fabs(s.H / s.HSCAL));
  if (s.KUTH == 0) s.ETA = std::max(s.ETA, s.HMIN / std::fabs(s.HSCAL));
  s.ETA /= std::max(1.0, std::fabs(s.HSCAL) * s.HMXI * s.ETA);
  s.NEWH = 1;
  s.NQWAIT = s.L;
  return s.NEWQ <= s.MAXORD ? Stage::ChangeThenRescale : Stage::Rescale;
}

// A successful step: the history updated with the correction, the order and step ratio for the
// next step chosen, the correction scaled to the local error estimate.
void accept_step(double dsm, double* YH, int32_t LDYH, const double* EWT, double* SAVF,
                 double* ACOR) {
  DvodeState& s = dvstat;
  const int32_t n = s.N;
  s.KFLAG = 0;
  ++s.NST;
  s.HU = s.H;
  s.NQU = s.NQ;
  for (int32_t iback = 1; iback <= s.NQ; ++iback) {
    const int32_t i = s.L - iback;
    s.TAU[i + 1] = s.TAU[i];
  }
  s.TAU[1] = s.H;
  for (int32_t j = 1; j <= s.L; ++j) DVAXPY(n, s.EL[j], ACOR, 1, column(YH, LDYH, j), 1);
  --s.NQWAIT;
  if (s.L != s.LMAX && s.NQWAIT == 1) {
    DVCOPY(n, ACOR, 1, column(YH, LDYH, s.LMAX), 1);
    s.CONP = s.TQ[5];
  }
  if (s.ETAMAX == 1.0) {
    // The step before failed: keep H and q.
    if (s.NQWAIT < 2) s.NQWAIT = 2;
    s.NEWQ = s.NQ;
    s.NEWH = 0;
    s.ETA = 1.0;
    s.HNEW = s.H;
  } else {
    const double flotl = s.L;
    s.ETAQ = ratio(BIAS2, dsm, flotl);
    double eta = s.ETAQ;
    int32_t newq = s.NQ;
    if (s.NQWAIT == 0) {
      s.NQWAIT = 2;
      s.ETAQM1 = 0.0;
      if (s.NQ != 1) {
        const double ddn = DVWRMS(n, column(YH, LDYH, s.L), EWT) / s.TQ[1];
        s.ETAQM1 = ratio(BIAS1, ddn, flotl - 1.0);
      }
      double etaqp1 = 0.0;
      if (s.L != s.LMAX) {
        const double cnquot = (s.TQ[5] / s.CONP) * std::pow(s.H / s.TAU[2], s.L);
        const double* last = column(YH, LDYH, s.LMAX);
        for (int32_t i = 0; i < n; ++i) SAVF[i] = ACOR[i] - cnquot * last[i];
        const double dup = DVWRMS(n, SAVF, EWT) / s.TQ[3];
        etaqp1 = ratio(BIAS3, dup, flotl + 1.0);
      }
      // The largest ratio wins; the same order wins every tie, order q-1 a tie with q+1.
      if (s.ETAQM1 >= etaqp1) {
        if (s.ETAQM1 > s.ETAQ) {
          eta = s.ETAQM1;
          newq = s.NQ - 1;
        }
      } else if (etaqp1 > s.ETAQ) {
        eta = etaqp1;
        newq = s.NQ + 1;
        DVCOPY(n, ACOR, 1, column(YH, LDYH, s.LMAX), 1);
      }
    }
    if (eta < THRESH) {
      s.NEWQ = s.NQ;
      s.NEWH = 0;
      s.ETA = 1.0;
      s.HNEW = s.H;
    } else {
      eta = std::min(eta, s.ETAMAX);
      eta /= std::max(1.0, std::fabs(s.H) * s.HMXI * eta);
      s.NEWQ = newq;
      s.NEWH = 1;
      s.ETA = eta;
      s.HNEW = s.H * eta;
    }
  }
  s.ETAMAX = ETAMX2;
  DVSCAL(n, 1.0 / s.TQ[2], ACOR, 1);
}

}  // namespace

void DVONES(double* Y, double* YH, int32_t LDYH, const double* EWT, double* SAVF, double* ACOR,
            double* WM, int32_t* IWM, const Problem& p) {
  DvodeState& s = dvstat;
  const int32_t n = s.N;
  s.KFLAG = 0;
  const double told = s.TN;
  int32_t ncf = 0;
  s.JCUR = 0;
  int32_t nflag = 0;

  Stage stage = Stage::Predict;

  if (s.JSTART == 0) {
    // The first step: order 1.
    s.LMAX = s.MAXORD + 1;
    s.NQ = 1;
    s.L = 2;
    s.NQNYH = s.NQ * LDYH;
    s.TAU[1] = s.H;
    s.PRL1 = 1.0;
    s.RC = 0.0;
    s.ETAMAX = ETAMX1;
    s.NQWAIT = 2;
    s.HSCAL = s.H;
  } else if (s.JSTART == -1) {
    stage = restart_with_new_options(YH, LDYH, EWT, SAVF);
  } else {
    // A normal continuation: a step cut to reach TCRIT, a step size or order chosen last time.
    if (s.KUTH == 1) {
      s.ETA = std::min(s.ETA, s.H / s.HSCAL);
      s.NEWH = 1;
    }
    stage = Stage::ChangeThenRescale;
  }

  for (;;) {
    if (stage == Stage::ChangeThenRescale) {
      if (s.NEWH == 0) {
        stage = Stage::Predict;
      } else {
        if (s.NEWQ != s.NQ) {
          DVORDA(YH, LDYH, s.NEWQ < s.NQ ? -1 : 1);
          s.NQ = s.NEWQ;
          s.L = s.NQ + 1;
          s.NQWAIT = s.L;
        }
        stage = Stage::Rescale;
      }
    }
    if (stage == Stage::Rescale) {
      // The history for a step changed by the factor ETA.
      double r = 1.0;
      for (int32_t j = 2; j <= s.L; ++j) {
        r *= s.ETA;
        DVSCAL(n, r, column(YH, LDYH, j), 1);
      }
      s.H = s.HSCAL * s.ETA;
      s.HSCAL = s.H;
      s.RC *= s.ETA;
      s.NQNYH = s.NQ * LDYH;
      stage = Stage::Predict;
    }

    // ---- Predict and correct ----------------------------------------------------------------------
    s.TN += s.H;
    pascal(YH, LDYH, 1.0);
    DVCOEF();
    s.RL1 = 1.0 / s.EL[2];
    s.RC *= s.RL1 / s.PRL1;
    s.PRL1 = s.RL1;
    DVCORR(Y, YH, LDYH, EWT, SAVF, ACOR, WM, IWM, p, nflag);

    if (nflag != 0) {
      // The corrector failed: undo the prediction, cut the step and retry.
      ++ncf;
      ++s.NCFN;
      s.ETAMAX = 1.0;
      s.TN = told;
      pascal(YH, LDYH, -1.0);
      if (std::fabs(s.H) <= s.HMIN * ONEPSM || ncf == MXNCF) {
        s.KFLAG = -2;
        break;
      }
      s.ETA = std::max(ETACF, s.HMIN / std::fabs(s.H));
      nflag = -1;
      stage = Stage::Rescale;
      continue;
    }

    // ---- The local error test -------------------------------------------------------------------
    const double dsm = s.ACNRM / s.TQ[2];
    if (!(dsm <= 1.0)) {
      --s.KFLAG;
      ++s.NETF;
      nflag = -2;
      s.TN = told;
      pascal(YH, LDYH, -1.0);
      if (std::fabs(s.H) <= s.HMIN * ONEPSM) {
        s.KFLAG = -1;
        break;
      }
      s.ETAMAX = 1.0;
      if (s.KFLAG > KFC) {
        s.ETA = ratio(BIAS2, dsm, s.L);
        s.ETA = std::max({s.ETA, s.HMIN / std::fabs(s.H), ETAMIN});
        if (s.KFLAG <= -2 && s.ETA > ETAMXF) s.ETA = ETAMXF;
        stage = Stage::Rescale;
        continue;
      }
      // Three or more failures: drop the order, or at order 1 start afresh from f.
      if (s.KFLAG == KFH) {
        s.KFLAG = -1;
        break;
      }
      s.ETA = std::max(ETAMIN, s.HMIN / std::fabs(s.H));
      if (s.NQ != 1) {
        DVORDA(YH, LDYH, -1);
        s.L = s.NQ;
        --s.NQ;
        s.NQWAIT = s.L;
        stage = Stage::Rescale;
        continue;
      }
      s.H *= s.ETA;
      s.HSCAL = s.H;
      s.TAU[1] = s.H;
      // The derivative at the point the step starts from (Y still holds the rejected values).
      DVCOPY(n, YH, 1, Y, 1);
      p.f(n, s.TN, Y, SAVF, p.rpar, p.ipar);
      ++s.NFE;
      double* yh2 = column(YH, LDYH, 2);
      for (int32_t i = 0; i < n; ++i) yh2[i] = s.H * SAVF[i];
      s.NQWAIT = 10;
      stage = Stage::Predict;
      continue;
    }

    accept_step(dsm, YH, LDYH, EWT, SAVF, ACOR);
    break;
  }
  s.JSTART = 1;
}

void DVCOEF() {
  DvodeState& s = dvstat;
  const int32_t nq = s.NQ, l = s.L;
  const double flotl = l;
  double* el = s.EL;
  double* tq = s.TQ;
  if (s.METH == 1) {
    // Adams-Moulton.
    if (nq == 1) {
      el[1] = el[2] = 1.0;
      tq[1] = 1.0;
      tq[2] = 2.0;
      tq[3] = 6.0 * tq[2];
      tq[5] = 1.0;
    } else {
      double em[MAX_COEFFICIENTS + 2] = {};
      em[1] = 1.0;
      double hsum = s.H;
      const double flotnq = flotl - 1.0;
      for (int32_t j = 1; j <= nq - 1; ++j) {
        if (j == nq - 1 && s.NQWAIT == 1) {
          double sg = 1.0, csum = 0.0;
          for (int32_t i = 1; i <= nq - 1; ++i) {
            csum += sg * em[i] / (i + 1);
            sg = -sg;
          }
          tq[1] = em[nq - 1] / (flotnq * csum);
        }
        const double rxi = s.H / hsum;
        for (int32_t i = j + 1; i >= 2; --i) em[i] += em[i - 1] * rxi;
        hsum += s.TAU[j];
      }
      // Integrals from -1 to 0 of the polynomial and of x times it.
      double sg = 1.0, em0 = 0.0, csum = 0.0;
      for (int32_t i = 1; i <= nq; ++i) {
        em0 += sg * em[i] / i;
        csum += sg * em[i] / (i + 1);
        sg = -sg;
      }
      el[1] = 1.0;
      for (int32_t i = 1; i <= nq; ++i) el[i + 1] = em[i] / (i * em0);
      const double xi = hsum / s.H;
      tq[2] = xi * em0 / csum;
      tq[5] = xi / el[l];
      if (s.NQWAIT == 1) {
        // The constant of order q+1: the polynomial times (1 + x/xi(q)).
        const double rxi = 1.0 / xi;
        for (int32_t i = l; i >= 2; --i) em[i] += em[i - 1] * rxi;
        sg = 1.0;
        csum = 0.0;
        for (int32_t i = 1; i <= l; ++i) {
          csum += sg * em[i] / (i + 1);
          sg = -sg;
        }
        tq[3] = flotl * em0 / csum;
      }
    }
  } else {
    // Backward differentiation.
    for (int32_t i = 3; i <= l; ++i) el[i] = 0.0;
    el[1] = el[2] = 1.0;
    double alph0 = -1.0, ahatn0 = -1.0, hsum = s.H, rxi = 1.0, rxis = 1.0;
    if (nq != 1) {
      for (int32_t j = 1; j <= nq - 2; ++j) {
        hsum += s.TAU[j];
        rxi = s.H / hsum;
        alph0 -= 1.0 / (j + 1);
        for (int32_t i = j + 2; i >= 2; --i) el[i] += el[i - 1] * rxi;
      }
      alph0 -= 1.0 / nq;
      rxis = -el[2] - alph0;
      hsum += s.TAU[nq - 1];
      rxi = s.H / hsum;
      ahatn0 = -el[2] - rxi;
      for (int32_t i = nq + 1; i >= 2; --i) el[i] += el[i - 1] * rxis;
    }
    const double t1 = 1.0 - ahatn0 + alph0;
    const double t2 = 1.0 + nq * t1;
    tq[2] = std::fabs(alph0 * t2 / t1);
    tq[5] = std::fabs(t2 / (el[l] * rxi / rxis));
    if (s.NQWAIT == 1) {
      const double cnqm1 = rxis / el[l];
      const double t3 = alph0 + 1.0 / nq;
      const double t4 = ahatn0 + rxi;
      double elp = t3 / (1.0 - t4 + t3);
      tq[1] = std::fabs(elp / cnqm1);
      hsum += s.TAU[nq];
      rxi = s.H / hsum;
      const double t5 = alph0 - 1.0 / (nq + 1);
      const double t6 = ahatn0 - rxi;
      elp = t2 / (1.0 - t6 + t5);
      tq[3] = std::fabs(elp * rxi * (flotl + 1.0) * t5);
    }
  }
  tq[4] = 0.1 * tq[2];
}

void DVORDA(double* YH, int32_t LDYH, int32_t IORD) {
  const DvodeState& s = dvstat;
  const int32_t nq = s.NQ, n = s.N, l = s.L;
  if (nq == 2 && IORD != 1) return;
  double c[MAX_COEFFICIENTS + 2] = {};
  if (s.METH == 1) {
    if (IORD == 1) {
      // Adams, order increase: the next column starts empty.
      double* next = column(YH, LDYH, l + 1);
      for (int32_t i = 0; i < n; ++i) next[i] = 0.0;
      return;
    }
    // Adams, order decrease: the coefficients of x*(x + xi(1))*...*(x + xi(j)), integrated.
    decrease_coefficients(c, 2);
    for (int32_t j = 2; j <= nq - 1; ++j) c[j + 1] = nq * c[j] / j;
    subtract_last_column(YH, LDYH, c, nq, l);
    return;
  }
  if (IORD != 1) {
    // BDF, order decrease: the coefficients of x*x*(x + xi(1))*...*(x + xi(j)).
    decrease_coefficients(c, 3);
    subtract_last_column(YH, LDYH, c, nq, l);
    return;
  }
  // BDF, order increase: column L+1 from the correction saved in the last column.
  c[3] = 1.0;
  double alph0 = -1.0, alph1 = 1.0, prod = 1.0, xiold = 1.0, hsum = s.HSCAL;
  for (int32_t j = 1; j <= nq - 1; ++j) {
    hsum += s.TAU[j + 1];
    const double xi = hsum / s.HSCAL;
    prod *= xi;
    alph0 -= 1.0 / (j + 1);
    alph1 += 1.0 / xi;
    for (int32_t i = j + 3; i >= 3; --i) c[i] = c[i] * xiold + c[i - 1];
    xiold = xi;
  }
  const double t1 = (-alph0 - alph1) / prod;
  double* next = column(YH, LDYH, l + 1);
  const double* last = column(YH, LDYH, s.LMAX);
  for (int32_t i = 0; i < n; ++i) next[i] = t1 * last[i];
  for (int32_t j = 3; j <= nq + 1; ++j) DVAXPY(n, c[j], next, 1, column(YH, LDYH, j), 1);
}

}  // namespace braxo::cvd::ode

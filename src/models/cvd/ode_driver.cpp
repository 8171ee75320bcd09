// The integrator's driver DVODE: the input checks, the start of a problem with its initial step
// (DVH0ES), the stop conditions of the five tasks, the step loop and the returns; and the error
// weights DVEWGT.
//
// The error weights are kept as weights in RWORK (not as their reciprocals): the weighted norm
// is the numerical library's DVWRMS, sqrt(sum (v_i/w_i)**2/N).
#include <algorithm>
#include <cmath>

#include "chemlib/numeric/machine_constants.hpp"
#include "chemlib/numeric/vector_kernels.hpp"
#include "models/cvd/ode_state.hpp"

namespace braxo::cvd {

using namespace ode;

namespace ode {

void DVEWGT(int32_t N, int32_t ITOL, const double* RTOL, const double* ATOL, const double* YCUR,
            double* EWT) {
  const bool rtol_array = ITOL >= 3, atol_array = ITOL == 2 || ITOL == 4;
  for (int32_t i = 0; i < N; ++i) {
    const double r = rtol_array ? RTOL[i] : RTOL[0];
    const double a = atol_array ? ATOL[i] : ATOL[0];
    EWT[i] = r * std::fabs(YCUR[i]) + a;
  }
}

void DVH0ES(int32_t N, double T0, const double* Y0, const double* YDOT, const Problem& p,
            double TOUT, double UROUND, const double* EWT, int32_t ITOL, const double* ATOL,
            double* Y, double* TEMP, double& H0, int32_t& NITER, int32_t& IER) {
  NITER = 0;
  const double tdist = std::fabs(TOUT - T0);
  const double w0 = std::max(std::fabs(T0), std::fabs(TOUT));
  if (tdist < 2.0 * UROUND * w0) {
    IER = -1;
    return;
  }
  // Bounds: the round-off level of T0 and TOUT below, a tenth of the interval above, lowered so
  // that no component changes by more than a tenth of itself plus its absolute tolerance.
  const double hlb = 100.0 * UROUND * w0;
  double hub = 0.1 * tdist;
  const bool atol_array = ITOL == 2 || ITOL == 4;
  for (int32_t i = 0; i < N; ++i) {
    const double delyi = 0.1 * std::fabs(Y0[i]) + (atol_array ? ATOL[i] : ATOL[0]);
    const double afi = std::fabs(YDOT[i]);
    if (afi * hub > delyi) hub = delyi / afi;
  }
  double hg = std::sqrt(hlb * hub);
  double h0 = hg;
  if (hub >= hlb) {
    // The step whose second-derivative error term is about one, from a difference quotient of f.
    double hnew = hg;
    for (int32_t iter = 1;; ++iter) {
      const double h = std::copysign(hg, TOUT - T0);
      for (int32_t i = 0; i < N; ++i) Y[i] = Y0[i] + h * YDOT[i];
      p.f(N, T0 + h, Y, TEMP, p.rpar, p.ipar);
      for (int32_t i = 0; i < N; ++i) TEMP[i] = (TEMP[i] - YDOT[i]) / h;
      const double yddnrm = DVWRMS(N, TEMP, EWT);
      hnew = yddnrm * hub * hub > 2.0 ? std::sqrt(2.0 / yddnrm) : std::sqrt(hg * hub);
      NITER = iter;
      if (iter >= 4) break;
      const double hrat = hnew / hg;
      if (hrat > 0.5 && hrat < 2.0) break;
      if (iter >= 2 && hnew > 2.0 * hg) {
        hnew = hg;
        break;
      }
      hg = hnew;
    }
    h0 = std::clamp(0.5 * hnew, hlb, hub);
  }
  H0 = std::copysign(h0, TOUT - T0);
  IER = 0;
}

}  // namespace ode

namespace {

constexpr int32_t MXSTP0 = 500;  // default steps per call
constexpr int32_t MXHNL0 = 10;   // default warnings of T + H = T

// Entry k (1-based) of a work array of n words, 0 beyond it: the optional inputs are read before
// the lengths are known to be sound.
double rword(const double* a, int32_t n, int32_t k) { return k <= n ? a[k - 1] : 0.0; }
int32_t iword(const int32_t* a, int32_t n, int32_t k) { return k <= n ? a[k - 1] : 0; }

// The optional outputs of every return.
void fill_outputs(double* RWORK, int32_t* IWORK, double hnext) {
  const DvodeState& s = dvstat;
  RWORK[10] = s.HU;
  RWORK[11] = hnext;
  RWORK[12] = s.TN;
  IWORK[10] = s.NST;
  IWORK[11] = s.NFE;
  IWORK[12] = s.NJE;
  IWORK[13] = s.NQU;
  IWORK[14] = s.NEWQ;
  IWORK[18] = s.NLU;
  IWORK[19] = s.NNI;
  IWORK[20] = s.NCFN;
  IWORK[21] = s.NETF;
}

// Lays out the work arrays for the method and N; LENRW and LENIW into IWORK(17), (18) when it
// has room for them.
void lay_out_work_arrays(int32_t* IWORK, int32_t LIW) {
  DvodeState& s = dvstat;
  const int32_t n = s.N, jco = std::max(0, s.JSV);
  s.LYH = 21;
  s.LWM = s.LYH + (s.MAXORD + 1) * s.NYH;
  int32_t lenwm = 0;
  if (s.MITER == 1 || s.MITER == 2) {
    lenwm = 2 + (1 + jco) * n * n;
    s.LOCJS = n * n + 3;
  } else if (s.MITER == 3) {
    lenwm = 2 + n;
  } else if (s.MITER == 4 || s.MITER == 5) {
    const int32_t mband = s.ML + s.MU + 1, lenp = (mband + s.ML) * n;
    lenwm = 2 + lenp + jco * mband * n;
    s.LOCJS = lenp + 3;
  }
  s.LEWT = s.LWM + lenwm;
  s.LSAVF = s.LEWT + n;
  s.LACOR = s.LSAVF + n;
  s.LENRW = s.LACOR + n - 1;
  s.LENIW = (s.MITER == 0 || s.MITER == 3) ? 30 : 30 + n;
  if (LIW >= 18) {
    IWORK[16] = s.LENRW;
    IWORK[17] = s.LENIW;
  }
}

// The component of largest weighted correction, for an error return.
int32_t largest_weighted_error(const double* ACOR, const double* EWT, int32_t n) {
  double big = 0.0;
  int32_t imxer = 1;
  for (int32_t i = 0; i < n; ++i) {
    const double size = std::fabs(ACOR[i] / EWT[i]);
    if (big < size) {
      big = size;
      imxer = i + 1;
    }
  }
  return imxer;
}

// The step is shortened so as not to pass TCRIT; true when TCUR is at TCRIT already.
bool at_or_before_tcrit(DvodeState& s) {
  const double hmx = std::fabs(s.TN) + std::fabs(s.H);
  if (std::fabs(s.TN - s.TCRIT) <= 100.0 * s.UROUND * hmx) return true;
  const double tnext = s.TN + s.HNEW * (1.0 + 4.0 * s.UROUND);
  if ((tnext - s.TCRIT) * s.H > 0.0) {
    s.H = (s.TCRIT - s.TN) * (1.0 - 4.0 * s.UROUND);
    s.KUTH = 1;
  }
  return false;
}

// The arguments of one call of DVODE, the areas of its work arrays and what the stages of the
// call pass on to each other.
struct Call {
  int32_t NEQ;
  double* Y;
  double& T;
  double TOUT;
  int32_t ITOL;
  const double* RTOL;
  const double* ATOL;
  int32_t ITASK;
  int32_t& ISTATE;
  int32_t IOPT;
  double* RWORK;
  int32_t LRW;
  int32_t* IWORK;
  int32_t LIW;
  int32_t& MF;
  Problem problem;
  double h0 = 0.0;    // the initial step asked for (IOPT 1, ISTATE 1)
  bool ihit = false;  // TCRIT reached (ITASK 4, 5)
  double *YH = nullptr, *WM = nullptr, *EWT = nullptr, *SAVF = nullptr, *ACOR = nullptr;
  int32_t* IWM = nullptr;

  void illegal() { ISTATE = -3; }
  // Y and T at the time reached (or TCRIT), ISTATE 2, the optional outputs.
  void success(bool interpolated) {
    const DvodeState& s = dvstat;
    if (!interpolated) {
      DVCOPY(s.N, YH, 1, Y, 1);
      T = s.TN;
      if ((ITASK == 4 || ITASK == 5) && ihit) T = s.TCRIT;
    }
    ISTATE = 2;
    fill_outputs(RWORK, IWORK, s.HNEW);
  }
  void failure(int32_t istate) {
    const DvodeState& s = dvstat;
    DVCOPY(s.N, YH, 1, Y, 1);
    T = s.TN;
    ISTATE = istate;
    fill_outputs(RWORK, IWORK, s.H);
  }
  // Y at TOUT by interpolation; false (after the message) when DVINDY refuses it.
  bool interpolate_tout() {
    int32_t iflag = 0;
    DVINDY(TOUT, 0, YH, dvstat.NYH, Y, iflag);
    if (iflag != 0) {
      DVMSGW("DVODE--  Trouble from DVINDY.  ITASK = I1, TOUT = R1.", 1, 1, ITASK, 0, 1, TOUT);
      return false;
    }
    T = TOUT;
    return true;
  }
};

// ---- Block C: the inputs of a first call or of a call with changed options ----------------------
// False after the message of an illegal one; the state is changed only when all are sound.
bool read_inputs(Call& c) {
  DvodeState& s = dvstat;
  const int32_t NEQ = c.NEQ, LIW = c.LIW, LRW = c.LRW;
  if (NEQ <= 0) {
    DVMSGW("DVODE--  NEQ (=I1) .lt. 1", 1, 1, NEQ);
    return false;
  }
  if (c.ISTATE == 3 && NEQ > s.N) {
    DVMSGW("DVODE--  ISTATE = 3 and NEQ increased (I1 to I2)", 1, 2, s.N, NEQ);
    return false;
  }
  if (c.ITOL < 1 || c.ITOL > 4) {
    DVMSGW("DVODE--  ITOL (=I1) illegal", 1, 1, c.ITOL);
    return false;
  }
  if (c.IOPT < 0 || c.IOPT > 1) {
    DVMSGW("DVODE--  IOPT (=I1) illegal", 1, 1, c.IOPT);
    return false;
  }
  const int32_t jsv = c.MF < 0 ? -1 : 1;
  const int32_t mfa = std::abs(c.MF);
  const int32_t meth = mfa / 10, miter = mfa - 10 * meth;
  if (meth < 1 || meth > 2 || miter < 0 || miter > 5) {
    DVMSGW("DVODE--  MF (=I1) illegal", 1, 1, c.MF);
    return false;
  }
  c.MF = mfa;
  int32_t ml = s.ML, mu = s.MU;
  if (miter >= 4) {
    ml = iword(c.IWORK, LIW, 1);
    mu = iword(c.IWORK, LIW, 2);
    if (ml < 0 || ml >= NEQ) {
      DVMSGW("DVODE--  ML (=I1) illegal.. .lt.0 or .ge.NEQ (=I2)", 1, 2, ml, NEQ);
      return false;
    }
    if (mu < 0 || mu >= NEQ) {
      DVMSGW("DVODE--  MU (=I1) illegal.. .lt.0 or .ge.NEQ (=I2)", 1, 2, mu, NEQ);
      return false;
    }
  }
  const int32_t mord = meth == 1 ? MAX_ADAMS_ORDER : MAX_BDF_ORDER;
  int32_t maxord = mord, mxstep = MXSTP0, mxhnil = MXHNL0;
  double hmxi = 0.0, hmin = 0.0;
  if (c.IOPT == 1) {
    maxord = iword(c.IWORK, LIW, 5);
    if (maxord < 0) {
      DVMSGW("DVODE--  MAXORD (=I1) .lt. 0", 1, 1, maxord);
      return false;
    }
    if (maxord == 0) maxord = 100;
    maxord = std::min(maxord, mord);
    mxstep = iword(c.IWORK, LIW, 6);
    if (mxstep < 0) {
      DVMSGW("DVODE--  MXSTEP (=I1) .lt. 0", 1, 1, mxstep);
      return false;
    }
    if (mxstep == 0) mxstep = MXSTP0;
    mxhnil = iword(c.IWORK, LIW, 7);
    if (mxhnil < 0) {
      DVMSGW("DVODE--  MXHNIL (=I1) .lt. 0", 1, 1, mxhnil);
      return false;
    }
    if (mxhnil == 0) mxhnil = MXHNL0;
    if (c.ISTATE == 1) {
      c.h0 = rword(c.RWORK, LRW, 5);
      if ((c.TOUT - c.T) * c.h0 < 0.0) {
        DVMSGW("DVODE--  TOUT (=R1) behind T (=R2)", 1, 0, 0, 0, 2, c.TOUT, c.T);
        DVMSGW("      integration direction is given by H0 (=R1)", 1, 0, 0, 0, 1, c.h0);
        return false;
      }
    }
    const double hmax = rword(c.RWORK, LRW, 6);
    if (hmax < 0.0) {
      DVMSGW("DVODE--  HMAX (=R1) .lt. 0.0", 1, 0, 0, 0, 1, hmax);
      return false;
    }
    if (hmax > 0.0) hmxi = 1.0 / hmax;
    hmin = rword(c.RWORK, LRW, 7);
    if (hmin < 0.0) {
      DVMSGW("DVODE--  HMIN (=R1) .lt. 0.0", 1, 0, 0, 0, 1, hmin);
      return false;
    }
  }
  s.N = NEQ;
  s.JSV = jsv;
  s.METH = meth;
  s.MITER = miter;
  s.ML = ml;
  s.MU = mu;
  s.MAXORD = maxord;
  s.MXSTEP = mxstep;
  s.MXHNIL = mxhnil;
  s.HMXI = hmxi;
  s.HMIN = hmin;
  if (c.ISTATE == 1) s.NYH = s.N;
  lay_out_work_arrays(c.IWORK, LIW);
  return true;
}

// Every RTOL and ATOL entry >= 0; false after the message.
bool tolerances_sound(const Call& c) {
  const bool rtol_array = c.ITOL >= 3, atol_array = c.ITOL == 2 || c.ITOL == 4;
  for (int32_t i = 0; i < dvstat.N; ++i) {
    const double rtoli = rtol_array ? c.RTOL[i] : c.RTOL[0];
    const double atoli = atol_array ? c.ATOL[i] : c.ATOL[0];
    if (rtoli < 0.0) {
      DVMSGW("DVODE--  RTOL(I1) is R1 .lt. 0.0", 1, 1, i + 1, 0, 1, rtoli);
      return false;
    }
    if (atoli < 0.0) {
      DVMSGW("DVODE--  ATOL(I1) is R1 .lt. 0.0", 1, 1, i + 1, 0, 1, atoli);
      return false;
    }
  }
  return true;
}

// ---- Block D: the start of a problem: f at the start, the weights, the initial step --------------
bool start_problem(Call& c) {
  DvodeState& s = dvstat;
  const int32_t n = s.N;
  s.UROUND = D1MACH(4);
  s.TN = c.T;
  if (c.ITASK == 4 || c.ITASK == 5) {
    s.TCRIT = c.RWORK[0];
    if ((s.TCRIT - c.TOUT) * (c.TOUT - c.T) < 0.0) {
      DVMSGW("DVODE--  ITASK = 4 or 5 and TCRIT (=R1) behind TOUT (=R2)", 1, 0, 0, 0, 2, s.TCRIT,
             c.TOUT);
      return false;
    }
    if (c.h0 != 0.0 && (c.T + c.h0 - s.TCRIT) * c.h0 > 0.0) c.h0 = s.TCRIT - c.T;
  }
  s.JSTART = 0;
  if (s.MITER > 0) c.WM[0] = std::sqrt(s.UROUND);
  s.CCMXJ = 0.2;
  s.MSBJ = 50;
  s.NHNIL = s.NST = s.NJE = s.NNI = s.NCFN = s.NETF = s.NLU = s.NSLJ = s.NSLAST = 0;
  s.HU = 0.0;
  s.NQU = 0;
  s.jacobian_stale = false;
  double* f0 = c.YH + s.NYH;
  c.problem.f(n, c.T, c.Y, f0, c.problem.rpar, c.problem.ipar);
  s.NFE = 1;
  DVCOPY(n, c.Y, 1, c.YH, 1);
  s.NQ = 1;
  s.H = 1.0;
  DVEWGT(n, c.ITOL, c.RTOL, c.ATOL, c.YH, c.EWT);
  for (int32_t i = 0; i < n; ++i) {
    if (c.EWT[i] <= 0.0) {
      DVMSGW("DVODE--  EWT(I1) is R1 .le. 0.0", 1, 1, i + 1, 0, 1, c.EWT[i]);
      return false;
    }
  }
  if (c.h0 == 0.0) {
    int32_t niter = 0, ier = 0;
    DVH0ES(n, c.T, c.YH, f0, c.problem, c.TOUT, s.UROUND, c.EWT, c.ITOL, c.ATOL, c.Y, c.ACOR,
           c.h0, niter, ier);
    s.NFE += niter;
    if (ier != 0) {
      DVMSGW("DVODE--  TOUT (=R1) too close to T(=R2) to start integration", 1, 0, 0, 0, 2, c.TOUT,
             c.T);
      return false;
    }
  }
  const double rh = std::fabs(c.h0) * s.HMXI;
  if (rh > 1.0) c.h0 /= rh;
  s.H = c.h0;
  DVSCAL(n, c.h0, f0, 1);
  return true;
}

// ---- Block E: a continuation whose answer may be there already -----------------------------------
enum class Answer { Step, Done, Illegal };

Answer answer_available(Call& c) {
  DvodeState& s = dvstat;
  s.NSLAST = s.NST;
  s.KUTH = 0;
  switch (c.ITASK) {
    case 1:
      if ((s.TN - c.TOUT) * s.H < 0.0) return Answer::Step;
      if (!c.interpolate_tout()) return Answer::Illegal;
      c.success(true);
      return Answer::Done;
    case 3: {
      const double tp = s.TN - s.HU * (1.0 + 100.0 * s.UROUND);
      if ((tp - c.TOUT) * s.H > 0.0) {
        DVMSGW("DVODE--  ITASK = I1 and TOUT (=R1) behind TCUR - HU (= R2)", 1, 1, c.ITASK, 0, 2,
               c.TOUT, tp);
        return Answer::Illegal;
      }
      if ((s.TN - c.TOUT) * s.H < 0.0) return Answer::Step;
      c.success(false);
      return Answer::Done;
    }
    case 4:
    case 5:
      s.TCRIT = c.RWORK[0];
      if ((s.TN - s.TCRIT) * s.H > 0.0) {
        DVMSGW("DVODE--  ITASK = 4 or 5 and TCRIT (=R1) behind TCUR (=R2)", 1, 0, 0, 0, 2, s.TCRIT,
               s.TN);
        return Answer::Illegal;
      }
      if (c.ITASK == 4) {
        if ((s.TCRIT - c.TOUT) * s.H < 0.0) {
          DVMSGW("DVODE--  ITASK = 4 or 5 and TCRIT (=R1) behind TOUT (=R2)", 1, 0, 0, 0, 2,
                 s.TCRIT, c.TOUT);
          return Answer::Illegal;
        }
        if ((s.TN - c.TOUT) * s.H >= 0.0) {
          if (!c.interpolate_tout()) return Answer::Illegal;
          c.success(true);
          return Answer::Done;
        }
      }
      c.ihit = at_or_before_tcrit(s);
      if (!c.ihit) return Answer::Step;
      c.success(false);
      return Answer::Done;
    default:
      return Answer::Step;
  }
}

// ---- Blocks F and G: steps until the task is done or a step fails ---------------------------------
// `weighted`: the start has formed the weights of the first step already.
void step_until_done(Call& c, bool weighted) {
  DvodeState& s = dvstat;
  const int32_t n = s.N;
  for (;;) {
    if (!weighted) {
      if (s.NST - s.NSLAST >= s.MXSTEP) return c.failure(-1);
      DVEWGT(n, c.ITOL, c.RTOL, c.ATOL, c.YH, c.EWT);
      for (int32_t i = 0; i < n; ++i) {
        if (c.EWT[i] <= 0.0) {
          DVMSGW("DVODE--  At T (=R1), EWT(I1) has become R2 .le. 0.", 1, 1, i + 1, 0, 2, s.TN,
                 c.EWT[i]);
          return c.failure(-6);
        }
      }
    }
    weighted = false;
    double tolsf = s.UROUND * DVWRMS(n, c.YH, c.EWT);
    if (tolsf > 1.0) {
      tolsf *= 2.0;
      if (s.NST == 0) {
        DVMSGW("DVODE--  At start of problem, too much accuracy", 1);
        DVMSGW("      requested for precision of machine..  see TOLSF (=R1)", 1, 0, 0, 0, 1,
               tolsf);
        c.RWORK[13] = tolsf;
        return c.illegal();
      }
      DVMSGW("DVODE--  At T (=R1), too much accuracy requested", 1);
      DVMSGW("      for precision of machine..  see TOLSF (=R2)", 1, 0, 0, 0, 2, s.TN, tolsf);
      c.RWORK[13] = tolsf;
      return c.failure(-2);
    }
    if (s.TN + s.H == s.TN) {
      ++s.NHNIL;
      if (s.NHNIL <= s.MXHNIL) {
        DVMSGW("DVODE--  Warning..internal T (=R1) and H (=R2) are", 1);
        DVMSGW("      such that in the machine, T + H = T on the next step", 1);
        DVMSGW("      (H = step size). solver will continue anyway", 1, 0, 0, 0, 2, s.TN, s.H);
        if (s.NHNIL == s.MXHNIL) {
          DVMSGW("DVODE--  Above warning has been issued I1 times.", 1);
          DVMSGW("      it will not be issued again for this problem", 1, 1, s.MXHNIL);
        }
      }
    }

    DVONES(c.Y, c.YH, s.NYH, c.EWT, c.SAVF, c.ACOR, c.WM, c.IWM, c.problem);
    if (s.KFLAG == -1) {
      DVMSGW("DVODE--  At T(=R1) and step size H(=R2), the error", 1);
      DVMSGW("      test failed repeatedly or with abs(H) = HMIN", 1, 0, 0, 0, 2, s.TN, s.H);
      c.IWORK[15] = largest_weighted_error(c.ACOR, c.EWT, n);
      return c.failure(-4);
    }
    if (s.KFLAG == -2) {
      DVMSGW("DVODE--  At T (=R1) and step size H (=R2), the", 1);
      DVMSGW("      corrector convergence failed repeatedly", 1);
      DVMSGW("      or with abs(H) = HMIN", 1, 0, 0, 0, 2, s.TN, s.H);
      c.IWORK[15] = largest_weighted_error(c.ACOR, c.EWT, n);
      return c.failure(-5);
    }

    // A successful step: is the task done?
    s.INIT = 1;
    s.KUTH = 0;
    switch (c.ITASK) {
      case 1:
        if ((s.TN - c.TOUT) * s.H < 0.0) continue;
        c.interpolate_tout();
        return c.success(true);
      case 2:
        return c.success(false);
      case 3:
        if ((s.TN - c.TOUT) * s.H >= 0.0) return c.success(false);
        continue;
      case 4:
        if ((s.TN - c.TOUT) * s.H >= 0.0) {
          c.interpolate_tout();
          return c.success(true);
        }
        c.ihit = at_or_before_tcrit(s);
        if (c.ihit) return c.success(false);
        continue;
      default: {  // 5
        const double hmx = std::fabs(s.TN) + std::fabs(s.H);
        c.ihit = std::fabs(s.TN - s.TCRIT) <= 100.0 * s.UROUND * hmx;
        return c.success(false);
      }
    }
  }
}

}  // namespace

void DVODE(OdeRhs f, int32_t NEQ, double* Y, double& T, double TOUT, int32_t ITOL,
           const double* RTOL, const double* ATOL, int32_t ITASK, int32_t& ISTATE, int32_t IOPT,
           double* RWORK, int32_t LRW, int32_t* IWORK, int32_t LIW, OdeJacobian jac, int32_t& MF,
           double* RPAR, int32_t* IPAR) {
  DvodeState& s = dvstat;
  Call c{NEQ, Y, T, TOUT, ITOL, RTOL, ATOL, ITASK, ISTATE, IOPT, RWORK, LRW, IWORK, LIW, MF,
         Problem{f, jac, RPAR, IPAR}};

  // ---- Block A: ISTATE and ITASK ---------------------------------------------------------------
  if (ISTATE < 1 || ISTATE > 3) {
    DVMSGW("DVODE--  ISTATE (=I1) illegal", 1, 1, ISTATE);
    if (ISTATE < 0) DVMSGW("DVODE--  Run aborted.. apparent infinite loop", 2);
    return c.illegal();
  }
  if (ITASK < 1 || ITASK > 5) {
    DVMSGW("DVODE--  ITASK (=I1) illegal", 1, 1, ITASK);
    return c.illegal();
  }
  if (ISTATE == 1) {
    s.INIT = 0;
    if (TOUT == T) return;
  } else if (s.INIT != 1) {
    DVMSGW("DVODE--  ISTATE (=I1) .gt. 1 but DVODE not initialized", 1, 1, ISTATE);
    return c.illegal();
  }
  if (ISTATE != 2 && !read_inputs(c)) return c.illegal();
  // The lengths hold for every call: a continuation reads and writes the same areas.
  if (s.LENRW > LRW) {
    DVMSGW("DVODE--  RWORK length needed, LENRW (=I1), exceeds LRW (=I2)", 1, 2, s.LENRW, LRW);
    return c.illegal();
  }
  if (s.LENIW > LIW) {
    DVMSGW("DVODE--  IWORK length needed, LENIW (=I1), exceeds LIW (=I2)", 1, 2, s.LENIW, LIW);
    return c.illegal();
  }
  c.YH = RWORK + (s.LYH - 1);
  c.WM = RWORK + (s.LWM - 1);
  c.EWT = RWORK + (s.LEWT - 1);
  c.SAVF = RWORK + (s.LSAVF - 1);
  c.ACOR = RWORK + (s.LACOR - 1);
  c.IWM = IWORK + (s.LIWM - 1);
  if (ISTATE != 2 && !tolerances_sound(c)) return c.illegal();

  if (ISTATE == 1) {
    if (!start_problem(c)) return c.illegal();
    return step_until_done(c, true);
  }
  if (ISTATE == 3) {
    // Changed options: the step routine starts again from the history it has. MAXORD below the
    // order: the column beyond it, which the order cut reads, is kept.
    s.JSTART = -1;
    s.jacobian_stale = true;
    if (s.NQ > s.MAXORD) DVCOPY(s.N, c.WM, 1, c.SAVF, 1);
    if (s.MITER > 0) c.WM[0] = std::sqrt(s.UROUND);
  }
  switch (answer_available(c)) {
    case Answer::Done:
      return;
    case Answer::Illegal:
      return c.illegal();
    case Answer::Step:
      return step_until_done(c, false);
  }
}

}  // namespace braxo::cvd

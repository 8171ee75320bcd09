// The integrator's saved state and its internal routines, shared by the files of the DVODE
// family only. The state lives for the process; a call with ISTATE = 1 sets it up afresh.
//
// Arrays are 1-based as in the interface (a pointer to position 1). YH is column-major with
// leading dimension NYH; column j (1..LMAX) starts at YH + (j-1)*NYH.
#pragma once

#include <cstdint>
#include <string_view>

#include "models/cvd/ode_integrator.hpp"

namespace braxo::cvd::ode {

inline constexpr int32_t MAX_ADAMS_ORDER = 12;
inline constexpr int32_t MAX_BDF_ORDER = 5;
inline constexpr int32_t MAX_COEFFICIENTS = 13;  // method coefficients and step history

struct DvodeState {
  // Method, options and the work-array areas (1-based RWORK/IWORK positions).
  int32_t METH = 0, MITER = 0, JSV = 0, ML = 0, MU = 0;
  int32_t MAXORD = 0, MXSTEP = 0, MXHNIL = 0;
  int32_t N = 0, NYH = 0, LYH = 21, LWM = 0, LEWT = 0, LSAVF = 0, LACOR = 0, LIWM = 1;
  int32_t LOCJS = 0, LENRW = 0, LENIW = 0;
  // Order, step and time.
  int32_t NQ = 0, NEWQ = 0, L = 0, LMAX = 0, NQNYH = 0, NQWAIT = 0;
  int32_t NEWH = 0, KUTH = 0, JSTART = 0, KFLAG = 0;
  double H = 0.0, HU = 0.0, HNEW = 0.0, HSCAL = 0.0, HMIN = 0.0, HMXI = 0.0;
  double TN = 0.0, TCRIT = 0.0, UROUND = 0.0;
  // Method coefficients, test constants and the history of step sizes (1-based).
  double EL[MAX_COEFFICIENTS + 1] = {}, TQ[6] = {}, TAU[MAX_COEFFICIENTS + 1] = {};
  double CONP = 0.0;  // t5 of the step that saved its correction for an order increase
  // Step-ratio limit and factor, order-change ratios, convergence and matrix bookkeeping.
  double ETA = 0.0, ETAMAX = 0.0, ETAQ = 0.0, ETAQM1 = 0.0;
  double RC = 0.0, RL1 = 0.0, PRL1 = 0.0, CRATE = 0.0, DRC = 0.0, CCMXJ = 0.0, ACNRM = 0.0;
  int32_t ICF = 0, IPUP = 0, JCUR = 0, NSLP = 0, NSLJ = 0, MSBJ = 0;
  // The saved Jacobian no longer matches the work array (a call with ISTATE = 3 may move the
  // matrix area or change the method): the next matrix takes a fresh Jacobian.
  bool jacobian_stale = false;
  // Counters (the optional outputs).
  int32_t NST = 0, NFE = 0, NJE = 0, NLU = 0, NNI = 0, NCFN = 0, NETF = 0, NQU = 0;
  int32_t NSLAST = 0, NHNIL = 0;
  int32_t INIT = 0;  // 1 after a first call that took a step
};

inline DvodeState dvstat;

// The routines the integrator's problem needs at every internal call.
struct Problem {
  OdeRhs f;
  OdeJacobian jac;
  double* rpar;
  int32_t* ipar;
};

// Error weights EWT(i) = RTOL_i*|YCUR(i)| + ATOL_i, the entries by ITOL.
void DVEWGT(int32_t N, int32_t ITOL, const double* RTOL, const double* ATOL, const double* YCUR,
            double* EWT);

// The initial step H0 for a start at (T0, Y0) towards TOUT, YDOT = f(T0, Y0); Y and TEMP are
// N-word scratch. NITER receives the f evaluations made; IER = -1 when TOUT is too close to T0.
void DVH0ES(int32_t N, double T0, const double* Y0, const double* YDOT, const Problem& p,
            double TOUT, double UROUND, const double* EWT, int32_t ITOL, const double* ATOL,
            double* Y, double* TEMP, double& H0, int32_t& NITER, int32_t& IER);

// One step of size H at order NQ; KFLAG 0 success, -1 error-test failure, -2 corrector failure.
// Y is N-word scratch (the predicted and corrected values).
void DVONES(double* Y, double* YH, int32_t LDYH, const double* EWT, double* SAVF, double* ACOR,
            double* WM, int32_t* IWM, const Problem& p);

// The corrector of one step attempt. NFLAG in: 0 a new step, -1 a retry after a corrector
// failure, -2 after an error-test failure; out: 0 converged, -1 failed.
void DVCORR(double* Y, const double* YH, int32_t LDYH, const double* EWT, double* SAVF,
            double* ACOR, double* WM, int32_t* IWM, const Problem& p, int32_t& NFLAG);

// The iteration matrix P = I - h*l1*J at Y (SAVF = f(Y), FTEM N-word scratch), factorised;
// IERPJ = 1 when it is singular.
void DVMATP(double* Y, const double* YH, int32_t LDYH, const double* EWT, double* FTEM,
            const double* SAVF, double* WM, int32_t* IWM, const Problem& p, int32_t& IERPJ);

// Solves P x = X in place; IERSL = 1 when the diagonal matrix of MITER 3 became singular.
void DVLINS(double* WM, const int32_t* IWM, double* X, int32_t& IERSL);

// Method coefficients EL(1..L) and test constants TQ(1..5) of the current order and steps.
void DVCOEF();

// Adjusts YH for an order change from NQ by IORD = +1 or -1.
void DVORDA(double* YH, int32_t LDYH, int32_t IORD);

// The message writer: the text in an 80-character field on the message unit, then the records
// of NI integers and NR reals. LEVEL 2 ends the run after the message.
void DVMSGW(std::string_view MSG, int32_t LEVEL, int32_t NI = 0, int32_t I1 = 0, int32_t I2 = 0,
            int32_t NR = 0, double R1 = 0.0, double R2 = 0.0);

// Column j (1-based) of a column-major array of leading dimension ld.
inline double* column(double* a, int32_t ld, int32_t j) { return a + int64_t{j - 1} * ld; }
inline const double* column(const double* a, int32_t ld, int32_t j) {
  return a + int64_t{j - 1} * ld;
}

}  // namespace braxo::cvd::ode

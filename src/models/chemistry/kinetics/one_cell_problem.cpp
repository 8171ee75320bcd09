// VQXTWO, VQXFUN, VQXJAC: the one-cell chemistry problem (one_cell_problem.hpp).
#include "models/chemistry/kinetics/one_cell_problem.hpp"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "chemlib/kinetics/compositions.hpp"
#include "chemlib/kinetics/mixture_thermodynamics.hpp"
#include "chemlib/kinetics/production_rates.hpp"
#include "chemlib/numeric/dense_lu.hpp"
#include "chemlib/numeric/vector_kernels.hpp"
#include "control/env/trace.hpp"
#include "control/run_state.hpp"
#include "models/chemistry/bipnts/bipnts.hpp"
#include "models/chemistry/kinetics/interface_state.hpp"
#include "models/chemistry/kinetics/library_calls.hpp"
#include "platform/recio/recio.hpp"
#include "util/messages/messages.hpp"
#include "util/per_run.hpp"

namespace braxo {
namespace {

namespace calls = kinetics_calls;

// Added to the temperature equation's coefficient before it is used as a divisor; it is lost in
// rounding unless that coefficient is itself almost zero.
constexpr double GUARD = 1.0E-30;

// A trace vector: its title line, then the values in (1X,1P,6E10.3).
void trace_vector(int32_t unit, std::string_view title, const double* v, int32_t n) {
  // A unit of 0 or less silences the trace, which lets callers pass 0 instead of testing TRACE.
  if (unit <= 0) return;
  recio::write_formatted(unit, "(A)", {title});
  std::vector<recio::OutItem> items;
  for (int32_t j = 0; j < n; ++j) items.emplace_back(v[j]);
  if (!items.empty()) recio::write_formatted(unit, "(1X,1P,6E10.3)", items);
}

void trace_line(int32_t unit, std::string_view text) {
  if (unit > 0) recio::write_formatted(unit, "(A)", {text});
}

// The solver's own words, kept between the calls of one cell solve.
struct SolverWords {
  BipntsArguments b;
  int32_t IWORK[3] = {0, 0, 0};
  int32_t LEVEL[2] = {0, 0};
  Logical NEWPT[1];
  double MESH[1] = {0.0};
  std::vector<double> origin;  // the linearisation values of the cell's equations (M slots)
};
// One static set serves all cells, so VQXTWO can't be nested or run for two cells at once.
SolverWords solver_words;
const PerRun per_run{solver_words};

}  // namespace

// N selects the layout of X. With N = KK, X[0] is the temperature less TEMP0 and the species start
// at X[1]; otherwise the species start at X[0] and T0 supplies the temperature. The last species
// is not an unknown but is written behind the others, so X needs N + 1 words: for KK = 3 and N = 3
// these are T, Y1, Y2 and the derived Y3.
void VQXFUN(int32_t KK, int32_t N, bool ENERGY, double P, double T0, double V,
            const int32_t* ICKWRK, double* RCKWRK, const double* WT, double* WDOT, double*,
            const double* ORIGIN, const double* PREV, double* X, double* FRES, const double* SU,
            double* AP, const double* H273, double& QHEAT, bool TRANS, double DT, double TEMP0) {
  const int32_t o = N == KK ? 1 : 0;
  double T;
  if (N == KK) {
    T = TEMP0 + X[0];
  } else {
    T = kinetics_interface.settings.CONTEM ? TEMP0 : TEMP0 + T0;
  }
  double sum = 0.0;
  for (int32_t k = 1; k < KK; ++k) sum += X[o + k - 1];
  // X is changed here, before the rates are taken, so they see fractions that sum to 1.
  X[o + KK - 1] = 1.0 - sum;
  const double* Y = &X[o];
  CKWDOT(P * calls::pressure_in(), T, Y, ICKWRK, RCKWRK, WDOT);
  const double rate_out = calls::molar_rate_out();
  for (int32_t k = 0; k < KK; ++k) WDOT[k] *= rate_out;
  for (int32_t k = 1; k < KK; ++k) {
    const int32_t s = o + k - 1;
    // Source, minus the linear exchange about ORIGIN, plus chemical production in mass per time;
    // it vanishes when the cell is in balance.
    FRES[s] = SU[s] - AP[s] * (Y[k - 1] - ORIGIN[s]) + V * WT[k - 1] * WDOT[k - 1];
  }
  double rho = 0.0;
  if (TRANS) {
    CKDENY(P * calls::pressure_in(), T, Y, ICKWRK, RCKWRK, rho);
    rho *= calls::density_out();
    for (int32_t k = 1; k < KK; ++k) {
      const int32_t s = o + k - 1;
      // The time term measures from PREV, the last stored step, whereas the exchange term above
      // measures from ORIGIN.
      FRES[s] -= rho * V * (Y[k - 1] - PREV[s]) / DT;
    }
  }
  double heat = 0.0;
  for (int32_t k = 0; k < KK; ++k) heat += H273[k] * WT[k] * WDOT[k];
  // Heat release per unit volume, positive when the reactions lower the 273 K enthalpy. It is set
  // before the species-only return, so callers get it in both layouts.
  QHEAT = -heat;
  if (N != KK) return;
  if (!ENERGY) {
    // The isothermal stage keeps the temperature as an unknown but pins it to T0, so the system
    // keeps its size N.
    FRES[0] = X[0] - T0;
    return;
  }
  AP[0] += GUARD;
  // This balance is divided by AP[0] and has the opposite sign to the species equations, so the
  // residual is a temperature difference and the time term below is added, not subtracted.
  FRES[0] = (X[0] - ORIGIN[0]) - (V * QHEAT + SU[0]) / AP[0];
  if (TRANS) {
    double cp = 0.0;
    CKCPMX(T, Y, ICKWRK, RCKWRK, cp);
    cp *= calls::energy_out();
    FRES[0] += rho * V * cp * (X[0] - PREV[0]) / (DT * AP[0]);
  }
}

// Forward differences: one evaluation at SOLN goes to BASE, then one per unknown to RESID, N + 1
// in all. Changing a species also changes the derived last one, so each column includes that
// effect. The heat release goes to a scratch variable, leaving the caller's QHEAT alone.
void VQXJAC(int32_t KK, int32_t N, bool ENERGY, double ABSPRT, double RELPRT, double P, double T0,
            double V, const int32_t* ICKWRK, double* RCKWRK, const double* WT, double* RESWRK,
            const double* ORIGIN, const double* PREV, double* SOLN, double* RESID, double* BASE,
            double* JAC, const double* SU, double* AP, const double* H273, bool TRANS, double DT,
            double TEMP0) {
  const double zero = 0.0;
  DVCOPY(N * N, &zero, 0, JAC, 1);
  double scratch = 0.0;
  VQXFUN(KK, N, ENERGY, P, T0, V, ICKWRK, RCKWRK, WT, RESWRK, RESWRK + KK, ORIGIN, PREV, SOLN,
         BASE, SU, AP, H273, scratch, TRANS, DT, TEMP0);
  for (int32_t j = 0; j < N; ++j) {
    const double s = SOLN[j];
    // The absolute part keeps the step nonzero for an absent species: with both factors 1E-8, a
    // value of 0.5 moves by 1.5E-8 and a value of 0 by 1E-8.
    const double d = std::fabs(s) * RELPRT + ABSPRT;
    SOLN[j] = s + d;
    VQXFUN(KK, N, ENERGY, P, T0, V, ICKWRK, RCKWRK, WT, RESWRK, RESWRK + KK, ORIGIN, PREV, SOLN,
           RESID, SU, AP, H273, scratch, TRANS, DT, TEMP0);
    SOLN[j] = s;
    // Stored by columns, the order in which the factorisation and the solve are given JAC.
    for (int32_t i = 0; i < N; ++i) JAC[i + j * N] = (RESID[i] - BASE[i]) / d;
  }
}

// Drives BIPNTS by reverse communication: the solver returns with a request flag set and a vector
// in XFER, the loop answers in place and calls again. On success the result is in SOLN; on failure
// FAILED is set and the return is immediate, so SOLN may hold an unconverged state.
void VQXTWO(VqxtwoArguments& a) {
  NAMSUB = "VQXTWO";
  SolverWords& w = solver_words;
  w.LEVEL[0] = a.TRACE ? a.LEVEL[0] : 0;
  w.LEVEL[1] = a.TRACE ? a.LEVEL[1] : 0;
  const int32_t unit = a.TRACE ? a.LOUT : 0;
  if (a.TRACE || w.LEVEL[1] > 0) {
    BANNER(1, "vqxtwo", 0);
    if (a.LOUT > 0)
      recio::write_formatted(a.LOUT, "(1X,A,1PE12.4,1X,A,1PE12.4)", {"ap", a.AP[0], "su", a.SU[0]});
    w.LEVEL[0] = w.LEVEL[1] = 2;
  }
  a.FAILED = false;
  const int32_t KK = a.KK, N = a.N;
  // The assembled equations stay linearised about the values PREV holds on entry, the cell's
  // present state: the store request moves PREV on with the solver's own time steps, and
  // equations taken about those would keep neither the species nor the heat of the whole step
  // (a step long against the chemistry lost a closed cell's enthalpy at every store).
  w.origin.assign(a.PREV, a.PREV + KK + 1);
  // KK + 1 words are copied whatever N is, so PREV must have that many. The pointer holds until
  // the next assign.
  const double* origin = w.origin.data();
  auto residual = [&a, KK, N, origin](double* x, double* f, double& qheat, bool energy,
                                      bool trans, double dt) {
    VQXFUN(KK, N, energy, a.P, a.T0, a.V, a.ICKWRK, a.RCKWRK, a.WT, a.RESWRK, a.RESWRK + KK,
           origin, a.PREV, x, f, a.SU, a.AP, a.H273, qheat, trans, dt, a.TEMP0);
  };
  // Called for its side effects: it fills the derived last species of SOLN and gives QHEAT a value
  // for the entry state. DT0 is ignored because the time terms are off.
  residual(a.SOLN, a.RESWRK + 2 * KK, a.QHEAT, a.ENERGY, false, a.DT0);

  const int32_t stages = a.ENERGY ? 2 : 1;
  // With ENERGY, CALL1 = 1 solves at fixed temperature first and then with the energy equation,
  // starting from the first result; CALL1 = 2 goes straight to the second. Without ENERGY, min(1,
  // 2) = 1 still gives the one isothermal stage.
  for (int32_t stage = std::min(stages, a.CALL1); stage <= stages; ++stage) {
    const bool energy = stages == 2 && stage == 2;
    if (stage == 2) trace_line(unit, " VQXTWO - Isothermal done; solve energy");
    BipntsArguments& b = w.b;
    // Each stage starts from fresh arguments, but within a stage b must survive from call to call,
    // since BIPNTS resumes from it.
    b = BipntsArguments{};
    b.PRUNIT = a.LOUT;
    b.LEVEL[0] = w.LEVEL[0];
    b.LEVEL[1] = w.LEVEL[1];
    b.ILEN = 3;
    b.IWORK = w.IWORK;
    b.RLEN = a.RLEN;
    b.RWORK = a.RWORK;
    b.UPPER = a.UPPER;
    b.ACTIVE = a.ACTIVE;
    b.ADAPT = false;
    b.LOWER = a.LOWER;
    b.SPARE = 0;
    b.XFER = a.XFER;
    b.COMPS = N;
    b.NEWPT = w.NEWPT;
    b.MESH = w.MESH;
    b.PASSES = 1;
    b.NEWLIM = 0;
    b.PMAX = 1;
    // One point without adaptation reduces the two-point solver to N algebraic equations, which is
    // why a remesh request below counts as a failure.
    b.POINTS = 1;
    b.RESUME = false;
    b.SCALRS = 0;
    b.SSATOL = a.ATOL;
    b.SSJAGE = a.NJAC;
    b.SSRTOL = a.RTOL;
    b.NSTEP0 = a.NINIT;
    b.NSTEP1 = a.NUMDT;
    b.TSAGE = a.IRETIR;
    b.TSATOL = a.ATIN;
    b.TSJAGE = a.ITJAC;
    b.TSDEC = a.DFAC;
    b.TSRTOL = a.RTIM;
    b.TSINC = a.UFAC;
    b.TSMAX = a.DTMAX;
    b.TSMIN = a.DTMIN;
    b.TOLER0 = b.TOLER1 = b.TOLER2 = 1.0;
    b.TSINIT = a.DT0;
    b.SOLN = a.SOLN;
    for (;;) {
      BIPNTS(b);
      // The step can only shrink here: from 1E-5, a solver step of 1E-6 lowers it, and a later
      // 1E-4 leaves it at 1E-6. The next stage starts from the reduced value.
      a.DT0 = std::min(a.DT0, b.TSTEP);
      if (b.ERROR) {
        if (a.TRACE) {
          trace_line(unit, " vqxtwo - error");
          trace_vector(unit, " Solution: ", a.SOLN, N);
        }
        if (a.TPSEM) WRTX40(" VQXTWO - BIPNTS failed to converge");
        a.FAILED = true;
        return;
      }
      // RESUME off means the solver has finished, and only SOLVED tells success from failure;
      // otherwise exactly one request is answered below.
      if (!b.RESUME) {
        if (b.SOLVED) break;
        if (a.TRACE) {
          trace_line(unit, " vqxtwo - solution failed");
          trace_vector(unit, " Solution: ", a.SOLN, N);
        }
        WRTX40(" VQXTWO - BIPNTS failed to converge");
        a.FAILED = true;
        return;
      }
      if (b.FUNCTN) {
        trace_line(unit, " vqxtwo - residual");
        if (a.TRACE) {
          trace_vector(unit, " Solution (calc. res.): ", a.XFER, N);
          trace_vector(unit, " Ap: ", a.AP, N);
          trace_vector(unit, " Su: ", a.SU, N);
        }
        // The result goes through RESID because VQXFUN reads X again after it starts writing FRES;
        // writing into XFER directly would corrupt the time terms and the heat capacity.
        residual(a.XFER, a.RESID, a.QHEAT, energy, b.TRANS, b.TSTEP);
        DVCOPY(N, a.RESID, 1, a.XFER, 1);
      } else if (b.JACOBN) {
        trace_line(unit, " vqxtwo - jacobian");
        VQXJAC(KK, N, energy, a.ABSPRT, a.RELPRT, a.P, a.T0, a.V, a.ICKWRK, a.RCKWRK, a.WT,
               a.RESWRK, origin, a.PREV, a.XFER, a.RESID, a.WORK, a.JAC, a.SU, a.AP, a.H273,
               b.TRANS, b.TSTEP, a.TEMP0);
        double rcond = 0.0;
        // Replaces JAC by its factors and fills IPVT, which later solve requests reuse until the
        // next Jacobian. WORK held the base residual and is free again by now.
        DLUCON(a.JAC, N, N, a.IPVT, rcond, a.WORK);
        // Written as a negation so that a NaN estimate is also rejected, before the reciprocal is
        // taken.
        if (!(rcond > 0.0)) {
          // 41 characters: the 40-character writer would cut its closing parenthesis.
          WRTX80(" VQXTWO - Singular Jacobian (reduce DTFs)");
          a.FAILED = true;
          return;
        }
        b.CONDTN = 1.0 / rcond;
      } else if (b.SOLVE) {
        trace_line(unit, " vqxtwo - solve");
        if (a.TRACE) trace_vector(unit, " Residual: ", a.XFER, N);
        DLUSLV(a.JAC, N, N, a.IPVT, a.XFER, 0);
        if (a.TRACE) trace_vector(unit, " Correction: ", a.XFER, N);
      } else if (b.STOSOL) {
        trace_line(unit, " vqxtwo - store");
        // Later time terms start from this state; the caller's PREV is changed too, while origin
        // is a separate copy and stays put.
        DVCOPY(N, a.XFER, 1, a.PREV, 1);
      } else if (b.SHOSOL) {
        trace_vector(a.LOUT, " Solution: ", a.XFER, N);
      } else if (b.REMESH) {
        WRTX40(" VQXTWO - Should not be trying to update");
        a.FAILED = true;
        return;
      }
    }
  }
  if (a.TRACE || w.LEVEL[1] > 0) BANNER(2, "vqxtwo", 0);
  NAMSUB = "vqxtwo";
}

}  // namespace braxo

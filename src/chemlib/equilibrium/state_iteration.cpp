// SJPROB, SJRUNX, SJBRKT.
#include "chemlib/equilibrium/state_iteration.hpp"

#include <cmath>

#include "chemlib/equilibrium/detonation.hpp"
#include "chemlib/equilibrium/monitor_lines.hpp"
#include "chemlib/equilibrium/state_evaluation.hpp"
#include "chemlib/equilibrium/small_numerics.hpp"
#include "platform/recio/recio.hpp"

namespace braxo {

using namespace equilibrium;

namespace {

// Constants of the state iteration: single-precision steps and limits, exact tolerances.
constexpr double F(float v) { return static_cast<double>(v); }
// The three equal values have separate uses: the first change of the adjusted variable, the
// relative step below which evaluations turn to mode 2, and the offset of the finite differences.
constexpr double FIRST_STEP = F(0.01f), CLOSE_TO_LAST = F(0.01f), DERIVATIVE_STEP = F(0.01f);
constexpr double STEP_LIMIT = F(0.2f);
constexpr double T_SETTLED = 1.0E-8, P_SETTLED = 1.0E-5;
constexpr int32_t MOST_TRIALS = 50;

// The arguments every evaluation takes.
struct Problem {
  // The arrays are borrowed from the caller. An evaluation takes T and P from the state words in
  // them, so both must be set before evaluate is called.
  int32_t NAMAX, NSMAX, NIWORK, NRWORK, NRPK;
  EquilibriumNames KNAMA, KNAMS;
  int32_t* IWORK;
  double* RWORK;
  const double* RPKG;
  void evaluate(int32_t mode) const {
    SJSTAT(NAMAX, NSMAX, NIWORK, NRWORK, NRPK, KNAMA, KNAMS, IWORK, RWORK, RPKG, mode);
  }
};

// F of types 2 to 6, which rises with the adjusted variable X.
double held_function(int32_t type, const StateLayer& s) {
  // V and S fall as pressure rises, so types 2 and 3 negate them. The bracket relies on this: its
  // lower end in F is then also the lower end in X.
  switch (type) {
    case 2: return -s.V;
    case 3: return -s.S;
    case 4: return s.V;
    case 5: return s.H;
    default: return s.S;
  }
}
double adjusted_variable(int32_t type, const StateLayer& s) { return type <= 3 ? s.P : s.T; }

// G of types 7 to 9.
double second_property(int32_t type, const StateLayer& s) {
  return type == 7 ? s.U : type == 8 ? s.H : s.S;
}

// Steps beyond 20 % of T0 (then of P0) are cut, both changes by the same factor.
void limit_step(double& dT, double& dP, double T0, double P0) {
  // With T0 = 1000, dT = 400 and dP = 0.3 P0, the factor 0.5 gives dT = 200 and dP = 0.15 P0. The
  // common factor keeps the direction of a Newton step.
  if (std::fabs(dT) > STEP_LIMIT * T0) {
    const double f = STEP_LIMIT * T0 / std::fabs(dT);
    dT *= f;
    dP *= f;
  }
  if (std::fabs(dP) > STEP_LIMIT * P0) {
    const double f = STEP_LIMIT * P0 / std::fabs(dP);
    dT *= f;
    dP *= f;
  }
}

// The ends of the bracket of the target of types 2 to 6.
struct Bracket {
  // The ends start at plus and minus huge, so the first point on either side is accepted. Later
  // points replace an end only if they are no farther from the target in F.
  double Xhi, Fhi, Xlo, Flo, slope;
  int32_t state = 0;

  explicit Bracket(double huge)
      : Xhi(huge), Fhi(huge), Xlo(-huge), Flo(-huge), slope(1.0 / huge) {}

  void update(double F, double X, double target, double huge, Core& c, RunLayer& r) {
    if (F >= target) {
      if (F > Fhi) return;
      // The slope between the old and new upper ends must be taken before the old end is
      // overwritten. It records how F behaves just outside the bracket, for the choice between
      // bisection and interpolation.
      if (state == 2 || state == 3) slope = Xhi - X > 0.0 && F < Fhi ? (Fhi - F) / (Xhi - X) : 1.0 / huge;
      Xhi = X;
      Fhi = F;
      for (int32_t i = 1; i <= c.NS; ++i) r.SMUPR(i) = c.SMOLS(i);
      SJBRKT(state, 2);
    } else {
      if (F < Flo) return;
      if (state == 1 || state == 3) slope = X - Xlo > 0.0 && F > Flo ? (F - Flo) / (X - Xlo) : 1.0 / huge;
      Xlo = X;
      Flo = F;
      for (int32_t i = 1; i <= c.NS; ++i) r.SMLWR(i) = c.SMOLS(i);
      SJBRKT(state, 1);
    }
  }
};

}  // namespace

void SJBRKT(int32_t& state, int32_t side) {
  // State 3 is final. Finding the upper end first gives 2, another upper end leaves 2, and a lower
  // end then gives 3.
  if (state == 3 || state == side) return;
  state = state == 0 ? side : 3;
}

// Each trial evaluates the state at the present T and P, updates the bracket for types 2 to 6,
// tests the step that led there, and only then forms the next step. The convergence test therefore
// judges the last step taken, not the distance from the target.
void SJRUNX(int32_t NAMAX, int32_t NSMAX, int32_t NIWORK, int32_t NRWORK, int32_t NRPK,
            EquilibriumNames KNAMA, EquilibriumNames KNAMS, int32_t* IWORK, double* RWORK,
            const double* RPKG, int32_t type) {
  Core c(IWORK, RWORK);
  StateLayer s(IWORK, RWORK);
  RunLayer r(IWORK, RWORK);
  const Problem problem{NAMAX, NSMAX, NIWORK, NRWORK, NRPK, KNAMA, KNAMS, IWORK, RWORK, RPKG};
  if (type < 1 || type > 9) {
    if (c.KMON > 0) monitor_line(c.LUOUT, " Program error in SJRUNX");
    c.KERR = 1;
    return;
  }
  const double huge = c.HUGE;
  int32_t mode = 1;
  const int32_t derivative_mode = 3;
  bool refresh_derivatives = true;
  // The targets must be read before the first evaluation, which overwrites V, U, H and S with the
  // properties of the trial state.
  const double target = type <= 6 ? held_function(type, s) : s.V;
  const double second_target = type >= 7 ? second_property(type, s) : 0.0;
  Bracket bracket(huge);
  double Xprev = 0.0, Fprev = 0.0;
  // Huge starting steps keep the closeness and convergence tests from passing on the first trial.
  double dT = huge, dP = huge;
  double dVdT = 0.0, dGdT = 0.0, dVdP = 0.0, dGdP = 0.0;

  auto converged = [&] {
    if (c.KMON > 0)
      recio::write_formatted(c.LUOUT, "(' Mode ',I2,' iteration converged.')", {type});
    if (bracket.state != 3) return;
    // With Flo = 2, Fhi = 6 and a target of 3, w is 0.25, so the mols are three quarters of the
    // lower end's and one quarter of the upper's.
    const double w = (target - bracket.Flo) / (bracket.Fhi - bracket.Flo);
    for (int32_t i = 1; i <= c.NS; ++i) c.SMOLS(i) = (1.0 - w) * r.SMLWR(i) + w * r.SMUPR(i);
    problem.evaluate(4);
  };

  for (int32_t trials = 1;; ++trials) {
    // Once set, mode 2 stays for the rest of the iteration, and types 7 to 9 go on with the
    // derivatives they last formed.
    if (std::fabs(dT) < CLOSE_TO_LAST * s.T && std::fabs(dP) < CLOSE_TO_LAST * s.P) {
      mode = 2;
      refresh_derivatives = false;
    }
    problem.evaluate(mode);
    if (c.KERR != 0) return;
    r.KPSUM += c.KPASS;
    if (type == 1) return;
    if (c.KMON > 0)
      recio::write_formatted(
          c.LUOUT,
          "(/' State iteration: mode',I2,'  trial',I4,'   T, P =',1P2E15.7/' V, U, H, S =',4E15.7)",
          {type, trials, s.T, s.P, s.V, s.U, s.H, s.S});
    const double T0 = s.T, P0 = s.P, V0 = s.V;
    const double F = type <= 6 ? held_function(type, s) : 0.0;
    const double X = type <= 6 ? adjusted_variable(type, s) : 0.0;
    if (type <= 6) bracket.update(F, X, target, huge, c, r);

    // In types 2 to 6 the held variable's step is zero, so its half of the test passes and the
    // adjusted variable decides.
    if (std::fabs(dT) <= T_SETTLED * s.T && std::fabs(dP) <= P_SETTLED * s.P) {
      converged();
      return;
    }
    if (trials > MOST_TRIALS) {
      c.KERR = 2;
      return;
    }
    if (type <= 6) {
      double dX = 0.0;
      bool limited = true;
      if (trials == 1) {
        dX = FIRST_STEP * X;
        Xprev = X;
        Fprev = F;
      } else if (bracket.state != 3) {
        const double dF = F - Fprev, dXs = X - Xprev;
        const double d = dF == 0.0 || dXs == 0.0 ? 1.0 / huge : dF / dXs;
        Xprev = X;
        Fprev = F;
        // The secant step is multiplied by the trial number, so the search for the missing end of
        // the bracket widens as trials go by; limit_step still caps it.
        dX = (target - F) / d * trials;
      } else {
        double span_F = bracket.Fhi - bracket.Flo, span_X = bracket.Xhi - bracket.Xlo;
        // Spans below 1.0E-13 of the ends' sum count as none.
        SJZERO(span_F, std::fabs(bracket.Flo + bracket.Fhi));
        SJZERO(span_X, std::fabs(bracket.Xlo + bracket.Xhi));
        // Equal F at both ends leaves nothing to interpolate, and the weight in converged would
        // divide by zero, so the present state is returned as it stands.
        if (span_F == 0.0) {
          c.KERR = 0;
          return;
        }
        // Here F jumps from one side of the target to the other at practically one X. No X can
        // meet the target, so the end compositions are blended instead.
        if (span_X == 0.0) {
          converged();
          return;
        }
        const double d = span_F / span_X;
        // A bracket more than twice as steep as the slope recorded outside it suggests such a
        // jump, so it is halved; otherwise the step is a linear interpolation.
        dX = d > 2.0 * bracket.slope ? (bracket.Xlo + bracket.Xhi) / 2.0 - X : (target - F) / d;
        limited = false;
      }
      if (type <= 3) {
        dP = dX;
        dT = 0.0;
      } else {
        dT = dX;
        dP = 0.0;
      }
      if (limited) limit_step(dT, dP, T0, P0);
    } else {
      const double G0 = second_property(type, s);
      if (refresh_derivatives) {
        const double stepT = DERIVATIVE_STEP * T0;
        // Each evaluation overwrites the state, so the differences use the saved V0 and G0, and T
        // goes back to T0 before P is displaced.
        s.T = T0 + stepT;
        s.P = P0;
        problem.evaluate(derivative_mode);
        if (c.KERR != 0) return;
        r.KPSUM += c.KPASS;
        dVdT = (s.V - V0) / stepT;
        dGdT = (second_property(type, s) - G0) / stepT;
        const double stepP = DERIVATIVE_STEP * P0;
        s.T = T0;
        s.P = P0 + stepP;
        problem.evaluate(derivative_mode);
        if (c.KERR != 0) return;
        r.KPSUM += c.KPASS;
        dVdP = (s.V - V0) / stepP;
        dGdP = (second_property(type, s) - G0) / stepP;
      }
      const double det = dGdP * dVdT - dVdP * dGdT;
      if (det == 0.0) {
        c.KERR = 1;
        return;
      }
      const double rV = target - V0, rG = second_target - G0;
      // Cramer's rule for the two linear equations that bring V and the second property to their
      // targets together.
      dT = (dGdP * rV - dVdP * rG) / det;
      dP = (dVdT * rG - dGdT * rV) / det;
      limit_step(dT, dP, T0, P0);
    }
    // The step starts from the saved T0 and P0, because the derivative evaluations may have left
    // s.T and s.P displaced.
    s.T = T0 + dT;
    s.P = P0 + dP;
    if (c.KMON > 0)
      recio::write_formatted(c.LUOUT, "(' Inner loop adjustments:  dT,dP =',1P2E15.7)", {dT, dP});
    ++r.KADJ;
  }
}

namespace {

// The counts the caller stored must lie within the dimensions of the set-up, and the species of
// the phases must be the species.
bool counts_fit_layout(const Core& c) {
  const CorePointers& p = core_pointers;
  if (c.NA < 1 || c.NA > p.NAMAX || c.NP < 1 || c.NP > p.NPMAX || c.NS < 1 || c.NS > p.NSMAX)
    return false;
  int32_t species = 0;
  for (int32_t m = 1; m <= c.NP; ++m) {
    // Without this test a negative count could be hidden in the sum: 5 and -2 would pass for 3
    // species.
    if (c.NSPPH(m) < 0) return false;
    species += c.NSPPH(m);
  }
  return species == c.NS;
}

}  // namespace

void SJPROB(int32_t NAMAX, int32_t NSMAX, int32_t NIWORK, int32_t NRWORK, int32_t NRPK,
            EquilibriumNames KNAMA, EquilibriumNames KNAMS, int32_t* IWORK, double* RWORK,
            const double* RPKG, int32_t type) {
  Core c(IWORK, RWORK);
  RunLayer r(IWORK, RWORK);
  if (!counts_fit_layout(c)) {
    c.KERR = 1;
    return;
  }
  const bool monitor = c.KMON > 0;
  const int32_t unit = c.LUOUT;
  if (monitor) {
    monitor_line(unit, "");
    monitor_after_blank(unit, " Start of run monitor output");
  }
  // SJRUNX only adds to these counters, so they are cleared here for each problem.
  r.KADJ = 0;
  r.KPSUM = 0;
  if (type == 10)
    SJCJDT(NAMAX, NSMAX, NIWORK, NRWORK, NRPK, KNAMA, KNAMS, IWORK, RWORK, RPKG);
  else
    SJRUNX(NAMAX, NSMAX, NIWORK, NRWORK, NRPK, KNAMA, KNAMS, IWORK, RWORK, RPKG, type);
  if (monitor) {
    monitor_line(unit, "");
    monitor_after_blank(unit, " End of run monitor output");
    monitor_line(unit, "");
    monitor_line(unit, "");
  }
}

}  // namespace braxo

// SJCJDT, SJCJMM, SJSOND.
#include "chemlib/equilibrium/detonation.hpp"

#include <cmath>

#include "chemlib/equilibrium/monitor_lines.hpp"
#include "chemlib/equilibrium/saved_values.hpp"
#include "chemlib/equilibrium/state_evaluation.hpp"
#include "chemlib/equilibrium/state_iteration.hpp"
#include "platform/recio/recio.hpp"

namespace braxo {

using namespace equilibrium;

namespace {

// Constants of the detonation: single-precision values widened.
constexpr double F(float v) { return static_cast<double>(v); }
constexpr double FIRST_COMPRESSION = F(1.8f), FIRST_GUESS_T = 300.0;
constexpr double DERIVATIVE_STEP = F(0.02f), SETTLED = F(1.0E-4f), T_STEP_LIMIT = F(0.2f);
constexpr double V_STEP_LIMIT = F(0.2f), SOUND_STEP = F(0.001f);
constexpr int32_t MOST_TRIALS = 20;

}  // namespace

void SJSOND(int32_t NAMAX, int32_t NSMAX, int32_t NIWORK, int32_t NRWORK, int32_t NRPK,
            EquilibriumNames KNAMA, EquilibriumNames KNAMS, int32_t* IWORK, double* RWORK,
            const double* RPKG) {
  // The three objects are views of the same work arrays, so a value set through one is what the
  // SJSTAT calls work from.
  Core c(IWORK, RWORK);
  StateLayer s(IWORK, RWORK);
  RunLayer r(IWORK, RWORK);
  const double T0 = s.T, P0 = s.P;
  for (int32_t i = 1; i <= c.NS; ++i) r.SMSND(i) = c.SMOLS(i);
  // Keeps the code of a failed difference evaluation, because the restoring evaluation at the end
  // runs later and may overwrite KERR.
  int32_t failure = 0;
  // One re-estimated evaluation at (T, P); its S and density.
  auto evaluate = [&](double T, double P, double& entropy, double& density) {
    s.T = T;
    s.P = P;
    SJSTAT(NAMAX, NSMAX, NIWORK, NRWORK, NRPK, KNAMA, KNAMS, IWORK, RWORK, RPKG, 3);
    if (c.KERR != 0) {
      failure = c.KERR;
      return false;
    }
    entropy = s.S;
    density = 1.0 / s.V;
    return true;
  };
  double speed = 0.0;
  bool formed = false;
  const double dT = SOUND_STEP * T0, dP = SOUND_STEP * P0;
  double sa = 0.0, ra = 0.0, sb = 0.0, rb = 0.0, sc = 0.0, rc = 0.0, sd = 0.0, rd = 0.0;
  // The && chain stops at the first failure, leaving the speed at 0 and skipping the remaining
  // evaluations.
  if (evaluate(T0 + dT, P0, sa, ra) && evaluate(T0 - dT, P0, sb, rb) &&
      evaluate(T0, P0 + dP, sc, rc) && evaluate(T0, P0 - dP, sd, rd)) {
    const double dSdT = (sa - sb) / (2.0 * dT), drhodT = (ra - rb) / (2.0 * dT);
    const double dSdP = (sc - sd) / (2.0 * dP), drhodP = (rc - rd) / (2.0 * dP);
    if (dSdT != 0.0) {
      // Change of density with pressure at constant entropy: the second term removes the part due
      // to the temperature change needed to hold S. The speed is real only when this is positive.
      const double x = drhodP - dSdP * drhodT / dSdT;
      if (x > 0.0) {
        speed = std::sqrt(1.0 / x);
        formed = true;
      }
    }
  }
  r.CSOUND = speed;
  s.T = T0;
  s.P = P0;
  // The evaluations may alter the mols, so the saved ones go back before the state is evaluated
  // again at T0 and P0.
  for (int32_t i = 1; i <= c.NS; ++i) c.SMOLS(i) = r.SMSND(i);
  SJSTAT(NAMAX, NSMAX, NIWORK, NRWORK, NRPK, KNAMA, KNAMS, IWORK, RWORK, RPKG, 3);
  // A detonation must not go on with a speed of 0 as if it had been formed.
  if (c.KERR == 0 && !formed) c.KERR = failure != 0 ? failure : 1;
}

void SJCJMM(int32_t NAMAX, int32_t NSMAX, int32_t NIWORK, int32_t NRWORK, int32_t NRPK,
            EquilibriumNames KNAMA, EquilibriumNames KNAMS, int32_t* IWORK, double* RWORK,
            const double* RPKG, double p1, double p2, double h1, double h2, double rho1,
            double rho2, double& m1, double& m2) {
  Core c(IWORK, RWORK);
  RunLayer r(IWORK, RWORK);
  // The sound speed belongs to the state in the work arrays, not to the arguments, so p2, h2 and
  // rho2 must describe that same state.
  SJSOND(NAMAX, NSMAX, NIWORK, NRWORK, NRPK, KNAMA, KNAMS, IWORK, RWORK, RPKG);
  if (c.KERR != 0) return;
  // Mass conservation, rho1 u1 = rho2 u2: a density ratio of 1.8 and u2 = 1000 m/s give u1 = 1800
  // m/s.
  const double u2 = r.CSOUND, u1 = u2 * rho2 / rho1;
  m1 = (h2 + u2 * u2 / 2.0) - (h1 + u1 * u1 / 2.0);
  m2 = (p2 + rho2 * u2 * u2) - (p1 + rho1 * u1 * u1);
}

void SJCJDT(int32_t NAMAX, int32_t NSMAX, int32_t NIWORK, int32_t NRWORK, int32_t NRPK,
            EquilibriumNames KNAMA, EquilibriumNames KNAMS, int32_t* IWORK, double* RWORK,
            const double* RPKG) {
  Core c(IWORK, RWORK);
  StateLayer s(IWORK, RWORK);
  RunLayer r(IWORK, RWORK);
  auto solve_state = [&] {
    SJRUNX(NAMAX, NSMAX, NIWORK, NRWORK, NRPK, KNAMA, KNAMS, IWORK, RWORK, RPKG, 2);
    return c.KERR == 0;
  };
  auto mismatches = [&](double p2, double h2, double rho1, double rho2, double& m1, double& m2) {
    SJCJMM(NAMAX, NSMAX, NIWORK, NRWORK, NRPK, KNAMA, KNAMS, IWORK, RWORK, RPKG, r.P1, p2, r.H1,
           h2, rho1, rho2, m1, m2);
    return c.KERR == 0;
  };
  // Read before KMON is cleared, so the trial lines still appear when KMON was 1.
  const bool trial_lines = c.KMON > 0;
  if (c.KMON == 1) {
    monitor_line(c.LUOUT, " Beginning lengthy detonation calculation.");
    c.KMON = 0;
  }
  // The unburned state must be saved before the burned guess overwrites the same state words.
  r.P1 = s.P;
  r.V1 = s.V;
  r.H1 = s.H;
  const double rho1 = 1.0 / r.V1;
  s.T = r.TCJ0;
  s.V = r.V1 / FIRST_COMPRESSION;
  s.P = r.P1 * s.T / FIRST_GUESS_T;
  // Huge starting steps keep the first trial from passing the settled test before a Newton step
  // has been taken.
  double dT = c.HUGE, dV = c.HUGE;
  if (!solve_state()) return;
  for (int32_t trial = 1;;) {
    const double T0 = s.T, H0 = s.H, P0 = s.P, V0 = s.V;
    const double rho2 = 1.0 / V0;
    double& m1 = saved.m1;
    double& m2 = saved.m2;
    // The sound speed's failure ends the detonation rather than converging on a speed of 0.
    if (!mismatches(P0, H0, rho1, rho2, m1, m2)) return;
    if (trial_lines)
      recio::write_formatted(c.LUOUT,
                             "(/' C-J detonation trial ',I4/' T2, P2, V2 =',1P3E15.7/"
                             "' stagnation enthalpy mismatch =',E12.4,5X,' impulse mismatch =',E12.4)",
                             {trial, T0, P0, V0, m1, m2});
    if (std::fabs(dT) < SETTLED * T0 && std::fabs(dV) < SETTLED * V0) {
      // CSOUND still belongs to this trial's state here; the perturbed states further down replace
      // it.
      r.DETVEL = r.CSOUND * r.V1 / V0;
      return;
    }
    // Tested after convergence, so the state reached by the 20th step is still judged, as trial
    // 21.
    if (trial > MOST_TRIALS) {
      c.KERR = 2;
      return;
    }
    // Derivatives from perturbed states; a state that failed gives no derivatives.
    const double stepT = DERIVATIVE_STEP * T0;
    // Only T moves, by 2 % (60 K at 3000 K). V stays at V0, so rho2 holds for this state, while
    // the volume step below needs its own density.
    s.T = T0 + stepT;
    s.V = V0;
    double m1T = 0.0, m2T = 0.0, m1V = 0.0, m2V = 0.0;
    if (!solve_state() || !mismatches(s.P, s.H, rho1, rho2, m1T, m2T)) return;
    const double dm1dT = (m1T - m1) / stepT, dm2dT = (m2T - m2) / stepT;
    const double dPdT = (s.P - P0) / stepT;
    const double stepV = DERIVATIVE_STEP * V0;
    s.V = V0 + stepV;
    s.T = T0;
    if (!solve_state() || !mismatches(s.P, s.H, rho1, 1.0 / s.V, m1V, m2V)) return;
    const double dm1dV = (m1V - m1) / stepV, dm2dV = (m2V - m2) / stepV;
    const double dPdV = (s.P - P0) / stepV;
    const double det = dm2dV * dm1dT - dm1dV * dm2dT;
    if (det == 0.0) {
      c.KERR = 1;
      return;
    }
    // Cramer's rule for the steps that bring both linearised mismatches to zero.
    dT = (dm1dV * m2 - dm2dV * m1) / det;
    dV = (dm2dT * m1 - dm1dT * m2) / det;
    // Pressure change predicted from the full steps, before T and V are limited; it has its own
    // limit below.
    double dP = dPdV * dV + dPdT * dT;
    if (std::fabs(dT) > T_STEP_LIMIT * T0) dT *= T_STEP_LIMIT * T0 / std::fabs(dT);
    // A step that stays below V1 may change V by 20 %. One that would reach V1 is cut to half the
    // remaining gap: V1 = 1, V0 = 0.6 and dV = 0.5 give a limit of 0.2 and V = 0.8, still
    // compressed.
    const double v_limit = V0 + dV < r.V1 ? V_STEP_LIMIT * V0 : 0.5 * (r.V1 - V0);
    if (std::fabs(dV) > v_limit) dV *= v_limit / std::fabs(dV);
    // Pressure can at most halve or triple in one trial, so it stays positive.
    const double p_limit = dP < 0.0 ? 0.5 * P0 : 2.0 * P0;
    if (std::fabs(dP) > p_limit) dP *= p_limit / std::fabs(dP);
    s.T = T0 + dT;
    s.V = V0 + dV;
    s.P = P0 + dP;
    ++trial;
    if (!solve_state()) return;
  }
}

}  // namespace braxo

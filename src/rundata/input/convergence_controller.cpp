// The automatic convergence controller EXPSOL.
#include "rundata/input/convergence_controller.hpp"

#include <algorithm>
#include <cmath>

#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/input/q1_readers.hpp"
#include "rundata/run_state.hpp"
#include "rundata/solver_iteration.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"

namespace braxo {

namespace {

// Tested against INDTF after the XPRT reads: a value still at -999 means the block named no
// variable to control.
constexpr int32_t NOT_SET = -999;
constexpr int32_t VELOCITY_GROUP = 2;  // variables 3..8
constexpr int32_t PHASE_GROUP = 10;    // variables 9 and 11
constexpr int32_t TURBULENCE_GROUP = 12;  // variables 12 and 13

// EXPMAN is a second spelling of EXPDTF, looked up only while EXPDTF is off, so it cannot undo a
// switch already on.
void read_settings(ExpertSettings& s) {
  Q1BLKL("XPRT", "EXPSOL", s.EXPSOL);
  Q1BLKL("XPRT", "EXPDTF", s.EXPDTF);
  if (!s.EXPDTF) Q1BLKL("XPRT", "EXPMAN", s.EXPDTF);
  Q1BLKL("XPRT", "EXPRIN", s.EXPRIN);
  Q1BLKI("XPRT", "INDTF", s.INDTF);
  Q1BLKI("XPRT", "INRES", s.INRES);
  Q1BLKI("XPRT", "IFRSTS", s.IFRSTS);
  Q1BLKI("XPRT", "IFREQU", s.IFREQU);
  Q1BLKR("XPRT", "FACINC", s.FACINC);
  Q1BLKR("XPRT", "FACDEC", s.FACDEC);
  Q1BLKR("XPRT", "DTFMIN", s.DTFMIN);
  // Without an INDTF from the block, the indices, intervals and factors come from the IG and RG
  // words, replacing those just read, and the sweep control is turned on. DTFMIN keeps its value.
  if (s.INDTF == NOT_SET) {
    s.INDTF = IG[18];
    s.INRES = IG[17];
    s.IFREQU = IG[16];
    s.IFRSTS = IG[15];
    s.FACINC = RG[18];
    s.FACDEC = RG[19];
    s.EXPDTF = true;
  }
}

// The smaller bound keeps n inside tables dimensioned MAX_NPHI + 1.
bool is_variable(int32_t n) { return n >= 1 && n <= std::min(NPHI, MAX_NPHI); }

// The variables the sweep-level control reads and writes exist and are solved; otherwise the
// control is refused with a message and switched off.
bool control_variables_valid(ExpertSettings& s) {
  bool valid = is_variable(s.INDTF);
  if (valid && s.INDTF == TURBULENCE_GROUP) valid = LSOLVD(TURBULENCE_GROUP);
  // The velocity and turbulence groups drive themselves from their own members' residuals, so only
  // the other choices need a solved INRES.
  if (valid && s.INDTF != VELOCITY_GROUP && s.INDTF != TURBULENCE_GROUP)
    valid = is_variable(s.INRES) && LSOLVD(s.INRES);
  if (valid) return true;
  WRNI2("indtf", s.INDTF, "inres", s.INRES);
  WRTX40("indtf or inres is no solved variable, so");
  WRTX40("EXPERT cannot control false time steps");
  s.EXPDTF = false;
  return false;
}

// ln of the residual-table entry of solved variable n, false when the entry is not positive.
bool log_residual(int32_t n, float& r) {
  const float residual = TTRSOF(n);
  // Written as a negated test so that a NaN residual is refused too, before the logarithm.
  if (!(residual > 0.0f)) {
    WRNI1("variable", n);
    WRTX40("EXPERT: residual not positive; no change");
    return false;
  }
  r = std::log(residual);
  return true;
}

// The log residual that drives the control.
bool driving_residual(const ExpertSettings& s, float& r) {
  if (s.INDTF == VELOCITY_GROUP) {
    r = 0.0f;
    // Summing logarithms follows the product of the residuals, so each solved component counts by
    // its relative change, whatever its magnitude.
    for (int32_t n = stdvar::U1; n <= stdvar::W2; ++n) {
      float rn = 0.0f;
      if (!LSOLVD(n)) continue;
      if (!log_residual(n, rn)) return false;
      r += rn;
    }
    return true;
  }
  if (s.INDTF == TURBULENCE_GROUP) {
    if (!log_residual(stdvar::KE, r)) return false;
    float r13 = 0.0f;
    if (LSOLVD(stdvar::EP)) {
      if (!log_residual(stdvar::EP, r13)) return false;
      r += r13;
    }
    return true;
  }
  return log_residual(s.INRES, r);
}

// The members of the controlled group take the new false time step too.
void share_with_group(const ExpertSettings& s, float dtf) {
  switch (s.INDTF) {
    case VELOCITY_GROUP:
      for (int32_t n = stdvar::U1; n <= stdvar::W2; ++n)
        if (LSOLVD(n)) DTFALS[n] = dtf;
      break;
    case PHASE_GROUP:
      // Variable 10 is INDTF itself and has been set by sweep_control, which leaves 9 and 11.
      DTFALS[stdvar::R1] = dtf;
      DTFALS[stdvar::RS] = dtf;
      break;
    case TURBULENCE_GROUP:
      if (LSOLVD(stdvar::EP)) DTFALS[stdvar::EP] = dtf;
      break;
    default: break;
  }
}

void write_heading(const ExpertSettings& s) {
  WRSTAR();
  WRTX40("Printout from EXPERT");
  WRNI3("isweep", ISWEEP, "istep", ISTEP, "iz", IZ);
  WRNI4("indtf", s.INDTF, "inres", s.INRES, "ifrequ", s.IFREQU, "ifrsts", s.IFRSTS);
  WRNR3("facinc", s.FACINC, "facdec", s.FACDEC, "dtfals", DTFALS[s.INDTF]);
  WRBLNK();
  WRTX40("speed = decrement in log residual sum");
  WRTX40("                            per sweep");
  WRTX40("slope = increment in speed divided by");
  WRTX40("        increment in false time step");
  WRSTAR();
}

void sweep_control(ExpertSettings& s, ExpertHistory& h) {
  if (!control_variables_valid(s)) return;
  // The first sweep of each step only restarts the history. With ddtf at 1, the first slope is
  // practically the plain change in speed.
  if (ISWEEP == FSWEEP) {
    h.r_prev = 0.0f;
    h.largest = 0.0f;
    h.s_prev = 0.0f;
    h.dtf = h.dtf_prev = DTFALS[s.INDTF];
    h.ddtf = 1.0f;
    // The group has one common step, so it starts from the smallest of the three phase-1 steps.
    if (s.INDTF == VELOCITY_GROUP)
      h.dtf = std::min({DTFALS[stdvar::W1], DTFALS[stdvar::V1], DTFALS[stdvar::U1]});
    if (s.EXPRIN && IZEQNZ && ISTEP == FSTEP) write_heading(s);
    return;
  }
  // Acts once per sampled sweep, at the last slab: with IFREQU = 5, sweeps 2, 7, 12 and so on.
  if (!IZEQNZ || (ISWEEP - 2) % s.IFREQU != 0) return;

  float r = 0.0f;
  if (!driving_residual(s, r)) return;
  // A log residual falling from 5.0 to 4.0 over 5 sweeps gives a speed of 0.2.
  const float speed = (h.r_prev - r) / static_cast<float>(s.IFREQU);
  h.largest = std::max(h.largest, speed);
  const float slope = (speed - h.s_prev) / (TINY + h.ddtf);
  h.r_prev = r;
  h.s_prev = speed;

  // The history above is updated even before IFRSTS, so the first adjustment already has an
  // earlier speed to compare with.
  if (ISWEEP > s.IFRSTS) {
    const bool worse = speed <= 0.0f || slope <= 0.0f;
    // A negative slope after a cut means the cut helped, so cutting goes on: dtf 2 to 1 gives ddtf
    // -1, and speed rising from 0.2 to 0.3 gives slope about -0.1. At or below DTFMIN the step is
    // multiplied by FACINC regardless.
    const float factor = h.dtf > s.DTFMIN && worse ? s.FACDEC : s.FACINC;
    h.dtf *= factor;
    DTFALS[s.INDTF] = h.dtf;
    h.ddtf = h.dtf - h.dtf_prev;
    h.dtf_prev = h.dtf;
    share_with_group(s, h.dtf);
  }
  if (s.EXPRIN) WRNR3("speed", speed, "dtf new", h.dtf, "slope", slope);
}

void solver_control(const ExpertSettings& s, ExpertHistory& h) {
  // A zero residual sum has no logarithm: the solution has converged and nothing is changed.
  if (!(ABSSUM > 0.0f)) return;
  const float r = std::log(ABSSUM);
  if (s.EXPRIN) {
    WRLINE(recio::list_text({"abssum, ovrphi", ABSSUM, OVRPHI}));
    WRLINE(recio::list_text({"reslog", r}));
  }
  // The first iteration is its own reference, so no decrement carries over from the previous
  // solve.
  if (ITRN == 1) {
    h.solver_r_prev = r;
    h.solver_speed = 0.0f;
  }
  if (ITRN % s.IFREQU != 0) return;
  // Positive when the residual sum has fallen since the last sample; an unchanged sum also counts
  // as progress and takes FACINC.
  const float d = h.solver_r_prev - r;
  if (ITRN > s.IFRSTS) {
    // The factor never leaves the solver below plain relaxation.
    OVRPHI = std::max((d >= 0.0f ? s.FACINC : s.FACDEC) * OVRPHI, 1.0f);
  }
  h.solver_speed = d;
  h.solver_r_prev = r;
}

}  // namespace

// Settings are read once, on the first call under either tag. MAIN adjusts false time steps
// between sweeps, SOLV adjusts OVRPHI within the linear solver.
void EXPSOL(std::string_view tag) {
  ExpertSettings& s = expert_settings;
  if (!s.read) {
    s.read = true;
    read_settings(s);
  }
  // Must precede both controls, which take remainders by IFREQU.
  if (s.IFREQU == 0) {
    WRTX40("ifrequ=0, so EXPERT cannot operate");
    EXPERT = false;
    return;
  }
  if (s.EXPDTF && tag == "MAIN") sweep_control(s, expert_history);
  // IFRSTS = 0 switches off the solver control alone; the sweep control accepts it and may adjust
  // from its first sample.
  if (s.EXPSOL && tag == "SOLV" && s.IFRSTS != 0) solver_control(s, expert_history);
}

}  // namespace braxo

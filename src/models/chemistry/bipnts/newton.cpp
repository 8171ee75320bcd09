// NEWTON: the damped, simplified Newton search, as a resumable machine. Each request names the
// place where the search goes on when it is served; between requests the search runs through
// its steps (new Jacobian, step test, damping, trial, success) until the next request or its end.
#include "models/chemistry/bipnts/newton.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "models/chemistry/bipnts/report_texts.hpp"
#include "models/chemistry/bipnts/resume_point.hpp"
#include "models/chemistry/bipnts/solver_messages.hpp"
#include "models/chemistry/bipnts/work_space.hpp"
#include "platform/recio/recio.hpp"
#include "util/slab/slab_words.hpp"

namespace braxo {

namespace {

using bipnts::NEWTON_TAG;

// The request a suspended search waits on; it names where the search goes on.
enum class Resume {
  NONE,               // no search is suspended
  START_RESIDUAL,     // the residual at the starting point
  REUSE_SOLVE,        // the first step with an inherited Jacobian
  JACOBIAN,           // a new Jacobian at the present point
  JACOBIAN_RESIDUAL,  // the residual at the present point after a new Jacobian
  JACOBIAN_SOLVE,     // the step with the new Jacobian
  TEST_AT_START,      // the step test after a new Jacobian or at the start
  TEST_AFTER_STEP,    // the step test after an accepted step
  TRIAL_RESIDUAL,     // the residual at the trial point
  TRIAL_SOLVE,        // the step at the trial point
  SHOWN,              // the converged solution has been shown
};

// The steps of the search between two requests.
enum class Next { NEW_JACOBIAN, ASK_AT_START, ASK_AFTER_STEP, DAMPING, TRIAL, SUCCESS, RETURN };

// Trials per step with one Jacobian: the first damping coefficient and five halvings.
constexpr int32_t TRIALS_PER_JACOBIAN = 6;
// Offending unknowns listed under the bounds error.
constexpr int32_t LISTED_BOUNDS = 20;

struct NewtonState {
  bipnts::ResumePoint<Resume> resume;
  int32_t nsteps = 0;  // accepted steps
  int32_t age = -1;    // NSTEPS when the Jacobian was formed; -1: inherited through REUSE
  double lambda = 1.0;
  int32_t trials = 0;
  int32_t limit_index = -1;  // the unknown whose bound limited LAMBDA, if any
  double limit_bound = 0.0;
  double s0_norm = 0.0;
  double s1_norm = 0.0;
  double y1_norm = 0.0;
  // Log flags: the present point, S0 and a Jacobian are new since the last log line.
  bool point_new = false;
  bool step_new = false;
  bool jacobian_new = false;
};
// The suspended search; lives for the process (one search at a time).
NewtonState state;

bool logging(const NewtonArguments& a) { return a.LEVELM > 0 && a.PRUNIT > 0; }

std::string log_column(double value) {
  std::string field(6, ' ');
  LOGFMT("(F6.2)", 6, field, value);
  return field;
}

void log_heading(const NewtonArguments& a) {
  const int32_t u = a.PRUNIT;
  const std::string indent(10, ' ');
  bipnts::put_message(u, NEWTON_TAG, {"LOG OF THE DAMPED AND SIMPLIFIED NEWTON ALGORITHM."});
  bipnts::put_line(u, "");
  bipnts::put_line(u, indent + "         LOG10 MAX NORM                      " + "          LOG10");
  bipnts::put_line(u, indent + "         ---------------------------------   " + " LOG10   JACOBN");
  bipnts::put_line(u, indent + "SOLUTN   FUNCTN     STEP    TRIAL    TRIAL   " + "DAMPNG   CONDTN");
  bipnts::put_line(u, indent + "NUMBER    VALUE     SIZE    VALUE     STEP   " + " COEFF   NUMBER");
  bipnts::put_line(u, "");
}

// One log line; the columns of the present point, its step and the Jacobian show only when they
// are new since the last line.
enum class Damping { BLANK, COEFFICIENT, ZERO };
void log_line(const NewtonArguments& a, bool trial, Damping damping) {
  if (logging(a)) {
    const std::string blank(6, ' ');
    std::string line(10, ' ');
    line += state.point_new ? recio::format_text("(I6)", {state.nsteps}) : blank;
    line += "   " + (state.point_new ? log_column(a.FNORM0) : blank);
    line += "   " + (state.step_new ? log_column(state.s0_norm) : blank);
    line += "   " + (trial ? log_column(state.y1_norm) : blank);
    line += "   " + (trial ? log_column(state.s1_norm) : blank);
    if (damping == Damping::ZERO) {
      line += "     ZERO";
    } else {
      line += "   " + (damping == Damping::COEFFICIENT && state.lambda < 1.0
                           ? log_column(state.lambda)
                           : blank);
    }
    line += "   " + (state.jacobian_new ? log_column(a.CONDTN) : blank);
    bipnts::put_line(a.PRUNIT, line);
  }
  state.point_new = state.step_new = state.jacobian_new = false;
}

Next request(NewtonArguments& a, Logical NewtonArguments::*flag, Resume at) {
  state.resume.suspend(a, flag, at);
  return Next::RETURN;
}

Next end_with_error(NewtonArguments& a) {
  a.ERROR = true;
  return Next::RETURN;
}

Next end_without_convergence(NewtonArguments& a, int32_t code) {
  a.NCODE = code;
  a.NEWTOK = false;
  return Next::RETURN;
}

// Unknowns whose lower bound is not below the upper one (a NaN bound counts).
SLAB_KERNEL int32_t count_crossed_bounds(int32_t n, const double* __restrict lower,
                                         const double* __restrict upper) {
  int32_t crossed = 0;
  for (int32_t i = 0; i < n; ++i) crossed += !(lower[i] < upper[i]);
  return crossed;
}

// Unknowns outside their bounds (a NaN value counts).
SLAB_KERNEL int32_t count_outside_bounds(int32_t n, const double* __restrict lower,
                                         const double* __restrict x, const double* __restrict upper) {
  int32_t outside = 0;
  for (int32_t i = 0; i < n; ++i) outside += !((lower[i] <= x[i]) & (x[i] <= upper[i]));
  return outside;
}

// The entry checks; false after an error message.
bool entry_checks(NewtonArguments& a) {
  const int32_t u = a.PRUNIT;
  if (a.N <= 0) {
    bipnts::put_message(u, NEWTON_TAG, {"ERROR.  THE NUMBER OF VARIABLES IS NOT POSITIVE."});
    bipnts::put_values(u, 10, {bipnts::integer(a.N, "  NUMBER")});
    return false;
  }
  const int32_t crossed = count_crossed_bounds(a.N, a.LOWER, a.UPPER);
  if (crossed > 0) {
    bipnts::put_message(u, NEWTON_TAG,
                        {"ERROR.  THE LEFT BOUNDS UPON SOME SOLUTION VALUES",
                         "EQUAL OR EXCEED THE RIGHT BOUNDS."});
    bipnts::put_values(u, 10,
                       {bipnts::integer(a.N, "  SOLUTION VARIABLES"),
                        bipnts::integer(crossed, "  VARIABLES WITH INCONSISENT BOUNDS")});
    bipnts::put_indented(u, {"     INDEX  LEFT BOUND       RIGHT"});
    int32_t listed = 0;
    for (int32_t i = 0; i < a.N && listed <= LISTED_BOUNDS; ++i) {
      if (a.LOWER[i] < a.UPPER[i]) continue;
      ++listed;
      bipnts::put_line(u, listed > LISTED_BOUNDS
                              ? "                 ..."
                              : recio::format_text("(10X,I10,1P,2(2X,E10.2))",
                                                   {i + 1, a.LOWER[i], a.UPPER[i]}));
    }
    return false;
  }
  const int32_t outside = count_outside_bounds(a.N, a.LOWER, a.SOLN, a.UPPER);
  if (outside > 0) {
    bipnts::put_message(u, NEWTON_TAG,
                        {"ERROR.  SOME INITIAL SOLUTION VALUES LIE OUTSIDE", "THEIR BOUNDS."});
    bipnts::put_values(u, 10, {bipnts::integer(outside, "  VALUES OUT OF BOUNDS")});
    return false;
  }
  return true;
}

Next start(NewtonArguments& a) {
  state = NewtonState{};
  if (!entry_checks(a)) return end_with_error(a);
  if (logging(a)) log_heading(a);
  VCOPY(a.N, a.SOLN, a.XFER);
  state.point_new = true;
  return request(a, &NewtonArguments::FUNCTN, Resume::START_RESIDUAL);
}

Next new_jacobian(NewtonArguments& a) {
  state.age = state.nsteps;
  state.jacobian_new = true;
  VCOPY(a.N, a.SOLN, a.XFER);
  return request(a, &NewtonArguments::JACOBN, Resume::JACOBIAN);
}

// The step test; the answer counts only after at least one accepted step.
Next ask(NewtonArguments& a, Resume at) { return request(a, &NewtonArguments::ASKTST, at); }

// Whether some unknown may limit the damping coefficient: its ratio (SOLN - bound) / S0 may be
// at most 1. The test multiplies instead of dividing, with a margin of a few units in the last
// place, so it never misses an unknown the exact ratio would take; a step far from every bound
// costs one pass without a division.
SLAB_KERNEL bool some_bound_within_reach(int32_t n, const double* __restrict soln,
                                         const double* __restrict step,
                                         const double* __restrict lower,
                                         const double* __restrict upper) {
  constexpr double MARGIN = 1.0 + 8.0 * std::numeric_limits<double>::epsilon();
  int32_t candidates = 0;
  for (int32_t i = 0; i < n; ++i) {
    const double s = step[i];
    const double a = soln[i] - (s > 0.0 ? lower[i] : upper[i]);
    // Branch-free, so that the pass runs on vector units.
    const bool reach = (s != 0.0) & ((a * s <= 0.0) | (std::fabs(a) <= std::fabs(s) * MARGIN));
    candidates += reach ? 1 : 0;
  }
  return candidates > 0;
}

// The damping coefficient that keeps the full step within the bounds.
Next damping(NewtonArguments& a) {
  state.lambda = 1.0;
  state.limit_index = -1;
  if (some_bound_within_reach(a.N, a.SOLN, a.STEP0, a.LOWER, a.UPPER)) {
    for (int32_t i = 0; i < a.N; ++i) {
      const double s = a.STEP0[i];
      if (s == 0.0) continue;
      const double bound = s > 0.0 ? a.LOWER[i] : a.UPPER[i];
      const double r = (a.SOLN[i] - bound) / s;
      if (r <= state.lambda) {  // a later index with an equal ratio takes over
        state.lambda = r;
        state.limit_index = i;
        state.limit_bound = bound;
      }
    }
  }
  const int32_t u = a.PRUNIT;
  if (state.lambda < 0.0) {
    bipnts::put_message(u, NEWTON_TAG,
                        {"ERROR.  THE INITIAL DAMPING COEFFICIENT IS NEGATIVE.",
                         "THE PROGRAM LOGIC SHOULD NOT PERMIT THIS.  EITHER THE",
                         "LOGIC IS WRONG, OR THE MACHINE ARITHMETIC IS", "INCONSISTENT."});
    bipnts::put_values(u, 10,
                       {bipnts::integer(state.nsteps, "  LATEST SOLUTION VECTOR"),
                        bipnts::scientific(state.lambda, "  COEFFICIENT")});
    return end_with_error(a);
  }
  if (state.lambda == 0.0) {
    log_line(a, false, Damping::ZERO);
    if (state.age < state.nsteps) return Next::NEW_JACOBIAN;
    if (logging(a)) {
      bipnts::put_message(u, NEWTON_TAG,
                          {"FAILURE.  SOME VARIABLES LIE AT THEIR UPPER OR",
                           "LOWER BOUNDS.  THE NEXT STEP WOULD CARRY THEM OUT OF", "BOUNDS."});
      bipnts::put_indented(u, {" VARIABLE       LOWER                   UPPER",
                               "   NUMBER       BOUND       VALUE       BOUND"});
      for (int32_t i = 0; i < a.N; ++i) {
        if (a.SOLN[i] != a.LOWER[i] && a.SOLN[i] != a.UPPER[i]) continue;
        bipnts::put_line(u, recio::format_text("(10X,I9,1P,3(3X,E9.2))",
                                               {i + 1, a.LOWER[i], a.SOLN[i], a.UPPER[i]}));
      }
    }
    return end_without_convergence(a, search_code::AT_BOUNDS);
  }
  state.trials = 0;
  return Next::TRIAL;
}

// X1 := SOLN - LAMBDA*S0, into TRIAL and XFER. The first trial after the damping is clipped to
// the bounds, and the unknown that limited LAMBDA is put exactly on its bound, so that rounding
// leaves it neither a hair inside nor outside; the halved retries lie inside anyway.
SLAB_KERNEL void trial_point(int32_t n, double lambda, bool clip, const double* __restrict soln,
                 const double* __restrict step, const double* __restrict lower,
                 const double* __restrict upper, double* __restrict trial, double* __restrict xfer) {
  if (clip) {
    for (int32_t i = 0; i < n; ++i) {
      double x = soln[i] - lambda * step[i];
      x = x > upper[i] ? upper[i] : x;
      x = x < lower[i] ? lower[i] : x;
      trial[i] = x;
      xfer[i] = x;
    }
  } else {
    for (int32_t i = 0; i < n; ++i) {
      const double x = soln[i] - lambda * step[i];
      trial[i] = x;
      xfer[i] = x;
    }
  }
}

Next trial(NewtonArguments& a) {
  trial_point(a.N, state.lambda, state.trials == 0, a.SOLN, a.STEP0, a.LOWER, a.UPPER, a.TRIAL,
              a.XFER);
  if (state.trials == 0 && state.limit_index >= 0) {
    a.TRIAL[state.limit_index] = a.XFER[state.limit_index] = state.limit_bound;
  }
  return request(a, &NewtonArguments::FUNCTN, Resume::TRIAL_RESIDUAL);
}

// The trial's step is known: accept it when it is shorter than the present one, else halve.
Next judge_trial(NewtonArguments& a) {
  log_line(a, true, Damping::COEFFICIENT);
  if (state.s1_norm < state.s0_norm) {
    ++state.nsteps;
    VCOPY(a.N, a.TRIAL, a.SOLN);
    VCOPY(a.N, a.RES1, a.RES0);
    VCOPY(a.N, a.STEP1, a.STEP0);
    state.s0_norm = state.s1_norm;
    a.FNORM0 = state.y1_norm;
    state.point_new = state.step_new = true;
    return Next::ASK_AFTER_STEP;
  }
  state.lambda *= 0.5;
  if (++state.trials < TRIALS_PER_JACOBIAN) return Next::TRIAL;
  if (state.age < state.nsteps) return Next::NEW_JACOBIAN;
  if (logging(a)) {
    bipnts::put_message(a.PRUNIT, NEWTON_TAG,
                        {"FAILURE.  NO DAMPING COEFFICIENT PRODUCED A TRIAL",
                         "SOLUTION WITH A STEP VECTOR SHORTER THAN THE PRESENT",
                         "UNDAMPED STEP."});
  }
  return end_without_convergence(a, search_code::DIVERGING);
}

Next after_step_test(NewtonArguments& a) {
  if (a.STPOK) return Next::SUCCESS;
  if (state.nsteps == a.STEPMX) {
    if (logging(a)) {
      bipnts::put_message(a.PRUNIT, NEWTON_TAG,
                          {"FAILURE.  THE LIMITING NUMBER OF STEPS HAS BEEN", "TAKEN."});
    }
    return end_without_convergence(a, search_code::STEP_LIMIT);
  }
  if (state.nsteps - std::max(state.age, 0) >= a.JAGE) return Next::NEW_JACOBIAN;
  return Next::DAMPING;
}

Next converged(NewtonArguments& a) {
  a.NCODE = search_code::CONVERGED;
  a.NEWTOK = true;
  return Next::RETURN;
}

Next success(NewtonArguments& a) {
  log_line(a, false, Damping::BLANK);
  if (a.LEVELM > 0) {
    if (a.LEVELD < 1 || a.LEVELM < a.LEVELD) {
      bipnts::put_message(a.PRUNIT, NEWTON_TAG, {"SUCCESS."});
    } else {
      bipnts::put_message(a.PRUNIT, NEWTON_TAG, {"SUCCESS.  THE SOLUTION:"});
      if (a.PRUNIT > 0) {
        VCOPY(a.N, a.SOLN, a.XFER);
        return request(a, &NewtonArguments::SHOSOL, Resume::SHOWN);
      }
    }
  }
  return converged(a);
}

// Takes the served request's answer and goes on.
Next resumed(NewtonArguments& a, Resume at) {
  switch (at) {
    case Resume::START_RESIDUAL:
      a.FNORM0 = bipnts::largest_magnitude(a.N, a.XFER, a.RES0);  // Y0 := XFER, |Y0|
      if (!a.REUSE || state.nsteps > 0) return Next::NEW_JACOBIAN;
      state.step_new = true;  // XFER still holds Y0, the right-hand side
      return request(a, &NewtonArguments::SOLVE, Resume::REUSE_SOLVE);
    case Resume::REUSE_SOLVE:
    case Resume::JACOBIAN_SOLVE:
      state.s0_norm = bipnts::largest_magnitude(a.N, a.XFER, a.STEP0);  // S0 := XFER, |S0|
      return Next::ASK_AT_START;
    case Resume::JACOBIAN:
      // The residual is evaluated afresh after every Jacobian.
      VCOPY(a.N, a.SOLN, a.XFER);
      state.point_new = true;
      return request(a, &NewtonArguments::FUNCTN, Resume::JACOBIAN_RESIDUAL);
    case Resume::JACOBIAN_RESIDUAL:
      a.FNORM0 = bipnts::largest_magnitude(a.N, a.XFER, a.RES0);
      state.step_new = true;
      return request(a, &NewtonArguments::SOLVE, Resume::JACOBIAN_SOLVE);
    case Resume::TEST_AT_START:
      // The first step is never declared converged: at least one step is always taken.
      return a.STPOK && state.nsteps > 0 ? Next::SUCCESS : Next::DAMPING;
    case Resume::TEST_AFTER_STEP:
      return after_step_test(a);
    case Resume::TRIAL_RESIDUAL:
      state.y1_norm = bipnts::largest_magnitude(a.N, a.XFER, a.RES1);  // Y1 := XFER, |Y1|
      return request(a, &NewtonArguments::SOLVE, Resume::TRIAL_SOLVE);
    case Resume::TRIAL_SOLVE:
      state.s1_norm = bipnts::largest_magnitude(a.N, a.XFER, a.STEP1);  // S1 := XFER, |S1|
      return judge_trial(a);
    case Resume::SHOWN:
      return converged(a);
    case Resume::NONE:
      break;
  }
  return Next::RETURN;
}

}  // namespace

void NEWTON(NewtonArguments& a) {
  a.ASKTST = a.FUNCTN = a.JACOBN = a.SHOSOL = a.SOLVE = a.ERROR = a.NEWTOK = false;
  a.NCODE = search_code::NONE;
  Next next;
  if (a.RESUME) {
    const Resume at = state.resume.resume_or_refuse(a, NEWTON_TAG, "SEARCH");
    next = at == Resume::NONE ? Next::RETURN : resumed(a, at);
  } else {
    next = start(a);
  }
  while (next != Next::RETURN) {
    switch (next) {
      case Next::NEW_JACOBIAN: next = new_jacobian(a); break;
      case Next::ASK_AT_START: next = ask(a, Resume::TEST_AT_START); break;
      case Next::ASK_AFTER_STEP: next = ask(a, Resume::TEST_AFTER_STEP); break;
      case Next::DAMPING: next = damping(a); break;
      case Next::TRIAL: next = trial(a); break;
      case Next::SUCCESS: next = success(a); break;
      case Next::RETURN: break;
    }
  }
  a.NSTEPS = state.nsteps;
}

}  // namespace braxo

// TIMSTP: pseudo-time stepping as a resumable machine. It is suspended either at its own
// requests (the two steady residuals, STOSOL, SHOSOL) or inside the NEWTON search of a step,
// which it re-enters with the search's own resume flag.
#include "models/chemistry/bipnts/time_stepping.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "models/chemistry/bipnts/newton.hpp"
#include "models/chemistry/bipnts/report_texts.hpp"
#include "models/chemistry/bipnts/resume_point.hpp"
#include "models/chemistry/bipnts/solver_messages.hpp"
#include "models/chemistry/bipnts/work_space.hpp"
#include "platform/recio/recio.hpp"

namespace braxo {

namespace {

using bipnts::TIMSTP_TAG;

// The last change of the step size (QMOVE).
constexpr int32_t SIZE_DECREASED = 2;
constexpr int32_t SIZE_KEPT = 4;
constexpr int32_t SIZE_INCREASED = 6;
// The result of the last step attempt (QSTAT).
constexpr int32_t NEWTON_FAILED = 1;
constexpr int32_t STEP_COMPLETED = 3;
constexpr int32_t NO_ATTEMPT = 4;
constexpr int32_t NO_CHANGE = 5;
// Changes of the size without a kept step after which the integration gives up.
constexpr int32_t TRIALS_LIMIT = 10;

enum class Resume {
  NONE,           // no integration is suspended
  START_RESIDUAL, // the steady residual at the start
  START_STORE,    // the start kept as the previous time level
  SEARCH,         // a request of the step's NEWTON search
  STEP_RESIDUAL,  // the steady residual after a successful search
  STEP_STORE,     // the completed step kept as the previous time level
  SHOWN,          // the solution has been shown
};

enum class Next { STEP, SEARCH, SEARCH_DONE, ATTEMPT_DONE, END, RETURN };

// How an integration that cannot go on ends.
enum class Forbidden { NONE, DECREASE, INCREASE };

struct TimstpState {
  bipnts::ResumePoint<Resume> resume;
  // Kept from one integration to the next on a grid.
  int32_t age = 0;  // completed steps with the present size
  int32_t qmove = SIZE_KEPT;
  int32_t qstat = NO_ATTEMPT;
  int32_t trials = 0;  // size changes since a step was last completed and kept
  double prev = 0.0;   // the size before the last change
  // The present integration and attempt.
  int32_t start = 0;  // STEPNO at the start of the integration
  int32_t newton_steps = 0;
  int32_t newton_code = search_code::NONE;
  bool newton_ok = false;
  bool reuse = false;
  int32_t jacobians = 0;
  double condition = 0.0;
  double change = 0.0;
  bool jacobian_asked = false;  // the request passed on is a Jacobian
  Forbidden forbidden = Forbidden::NONE;
  NewtonArguments search;  // the step's search: its flags and results between calls
};
// The suspended integration and the step-size history; live for the process.
TimstpState state;

std::string log6(double value) {
  std::string field(6, ' ');
  LOGFMT("(F6.2)", 6, field, value);
  return field;
}

// One line of the level-1 table; empty fields are blank.
struct TableLine {
  std::string step_number = std::string(6, ' ');
  std::string step_size = std::string(6, ' ');
  std::string residual = std::string(6, ' ');
  std::string change = std::string(6, ' ');
  std::string newton_steps = std::string(4, ' ');
  std::string jacobians = std::string(4, ' ');
  std::string condition = std::string(6, ' ');
  std::string remark;
};

void put_table_line(int32_t unit, const TableLine& t) {
  const std::string remark = t.remark.empty() ? std::string(" ") : t.remark;
  bipnts::put_line(unit, std::string(10, ' ') + t.step_number + "   " + t.step_size + "   " +
                             t.residual + "   " + t.change + "   " + t.newton_steps + " " +
                             t.jacobians + " " + t.condition + "   " +
                             remark.substr(0, static_cast<size_t>(LSTCHR(remark))));
}

void put_table_heading(int32_t unit) {
  const std::string indent(10, ' ');
  bipnts::put_message(unit, TIMSTP_TAG, {"PERFORM A TIME INTEGRATION."});
  bipnts::put_line(unit, "");
  bipnts::put_line(unit, indent + "                  LOG10 MAX NORM    " + "NEWTON ALGORITHM         ");
  bipnts::put_line(unit, indent + "          LOG10   ---------------   " + "----------------         ");
  bipnts::put_line(unit, indent + "  TIME     TIME   STEADY   CHANGE   " + "STEPS                    ");
  bipnts::put_line(unit, indent + "  STEP     STEP    STATE   TO THE   " + "   JACOBIANS             ");
  bipnts::put_line(unit, indent + "NUMBER     SIZE   RESIDL   SOLUTN   " + "       CONDITION   REMARK");
  bipnts::put_line(unit, "");
}

std::string int_field(int32_t value, const char* format) {
  return recio::format_text(format, {value});
}

Next request(TimstpArguments& a, Logical TimstpArguments::*flag, Resume at) {
  state.resume.suspend(a, flag, at);
  return Next::RETURN;
}

Next end_with_error(TimstpArguments& a) {
  a.ERROR = true;
  return Next::RETURN;
}

bool entry_checks(TimstpArguments& a) {
  const int32_t u = a.PRUNIT;
  if (a.NSTEPW <= 0) {
    bipnts::put_message(u, TIMSTP_TAG,
                        {"ERROR.  THE DESIRED NUMBER OF TIME STEPS MUST BE", "POSITIVE."});
    bipnts::put_values(u, 1, {bipnts::integer(a.NSTEPW, "  DESIRED NUMBER")});
    return false;
  }
  // A factor of exactly one is accepted: it forbids that kind of change.
  if (!(a.TSINC >= 1.0) || !(a.TSDEC >= 1.0)) {
    bipnts::put_message(u, TIMSTP_TAG,
                        {"ERROR.  THE FACTORS BY WHICH THE TIME STEP MAY",
                         "CHANGE MUST BE GREATER THAN ONE."});
    bipnts::put_values(u, 1,
                       {bipnts::scientific(a.TSINC, "  INCREASE FACTOR"),
                        bipnts::scientific(a.TSDEC, "  DECREASE FACTOR")});
    return false;
  }
  if (a.TSAGE <= 0) {
    bipnts::put_message(u, TIMSTP_TAG,
                        {"ERROR.  THE RETIREMENT AGE OF TIME STEP SIZES MUST", "BE POSITIVE."});
    bipnts::put_values(u, 1, {bipnts::integer(a.TSAGE, "  AGE")});
    return false;
  }
  if (a.STEPNO < 0) {
    bipnts::put_message(u, TIMSTP_TAG, {"ERROR.  THE STEP NUMBER MUST BE ZERO OR POSITIVE."});
    bipnts::put_values(u, 1, {bipnts::integer(a.STEPNO, "  NUMBER")});
    return false;
  }
  return true;
}

Next start(TimstpArguments& a) {
  state.resume.clear();  // an abandoned integration is forgotten
  state.forbidden = Forbidden::NONE;
  state.newton_code = search_code::NONE;
  if (!entry_checks(a)) return end_with_error(a);
  if (a.LEVELM == 1) put_table_heading(a.PRUNIT);
  if (a.LEVELM > 1) bipnts::put_message(a.PRUNIT, TIMSTP_TAG, {"BEGIN A TIME INTEGRATION."});
  VCOPY(a.N, a.SOLN, a.XFER);
  return request(a, &TimstpArguments::FUNCTN, Resume::START_RESIDUAL);
}

Next start_residual(TimstpArguments& a) {
  MAXNRM(a.N, a.SSNORM, a.XFER);
  if (a.LEVELM == 1) {
    TableLine line;
    line.step_number = int_field(a.STEPNO, "(I6)");
    line.residual = log6(a.SSNORM);
    put_table_line(a.PRUNIT, line);
  }
  if (a.LEVELM > 1 && a.PRUNIT > 0) {
    bipnts::put_line(a.PRUNIT, "");
    bipnts::put_line(a.PRUNIT, std::string(10, ' ') + bipnts::log_field10(a.SSNORM) +
                                   "  LOG10 MAX NORM STEADY STATE RESIDUAL");
  }
  VCOPY(a.N, a.SOLN, a.VPREV);
  VCOPY(a.N, a.SOLN, a.XFER);
  return request(a, &TimstpArguments::STOSOL, Resume::START_STORE);
}

Next start_stored(TimstpArguments& a) {
  state.start = a.STEPNO;
  if (state.start == 0) {  // the first integration on a grid
    state.age = 0;
    state.qmove = SIZE_KEPT;
    state.qstat = NO_ATTEMPT;
    state.trials = 0;
  }
  return Next::STEP;
}

Next begin_step(TimstpArguments& a) {
  if (a.LEVELM > 1 && a.PRUNIT > 0) {
    bipnts::put_indented(a.PRUNIT, {"CALLING NEWTON TO ATTEMPT A TIME STEP."});
    bipnts::put_line(a.PRUNIT, "");
    bipnts::put_line(a.PRUNIT, std::string(10, ' ') + bipnts::log_field10(a.TSTEP) +
                                   "  LOG10 TIME STEP SIZE");
  }
  state.jacobians = 0;
  state.condition = 0.0;
  // The previous step's Jacobian serves while the size is unchanged since a step of this
  // integration was completed.
  state.reuse = a.STEPNO > state.start && state.age > 0;
  state.search.RESUME = false;
  return Next::SEARCH;
}

// Runs the step's search until it ends or asks for something this routine cannot answer.
Next search(TimstpArguments& a) {
  NewtonArguments& s = state.search;
  s.PRUNIT = a.PRUNIT;
  s.UPPER = a.UPPER;
  s.LOWER = a.LOWER;
  s.XFER = a.XFER;
  s.CONDTN = a.CONDTN;
  s.REUSE = state.reuse;
  s.LEVELM = a.LEVELM - 1;
  s.LEVELD = a.LEVELD - 1;
  s.N = a.N;
  s.JAGE = a.TSJAGE;
  s.STEP0 = a.STEP0;
  s.STEPMX = a.NLIMIT;
  s.STEP1 = a.STEP1;
  s.SOLN = a.SOLN;
  s.TRIAL = a.TRIAL;
  s.RES0 = a.RES0;
  s.RES1 = a.RES1;
  for (;;) {
    NEWTON(s);
    if (s.ERROR) {
      bipnts::put_message(a.PRUNIT, TIMSTP_TAG, {"ERROR.  NEWTON ERRS."});
      return end_with_error(a);
    }
    if (!s.RESUME) return Next::SEARCH_DONE;
    // Before any step the answer cannot count: give it here.
    if (s.ASKTST && s.NSTEPS == 0) {
      s.STPOK = false;
      continue;
    }
    a.ASKTST = s.ASKTST;
    a.FUNCTN = s.FUNCTN;
    a.JACOBN = s.JACOBN;
    a.SOLVE = s.SOLVE;
    a.SHOSOL = s.SHOSOL;
    a.TRANS = true;
    state.jacobian_asked = s.JACOBN;
    if (s.JACOBN) ++state.jacobians;
    state.resume.suspend(a, Resume::SEARCH);
    return Next::RETURN;
  }
}

Next search_resumed(TimstpArguments& a) {
  if (state.jacobian_asked) state.condition = std::max(state.condition, a.CONDTN);
  state.jacobian_asked = false;
  state.search.STPOK = a.STPOK;
  return Next::SEARCH;
}

Next search_done(TimstpArguments& a) {
  const NewtonArguments& s = state.search;
  state.newton_steps = s.NSTEPS;
  state.newton_code = s.NCODE;
  state.newton_ok = s.NEWTOK;
  if (!state.newton_ok) {
    state.qstat = NEWTON_FAILED;
    VCOPY(a.N, a.VPREV, a.SOLN);  // back to the start of the step
    return Next::ATTEMPT_DONE;
  }
  double change = 0.0;
  for (int32_t i = 0; i < a.N; ++i) change = std::max(change, std::fabs(a.SOLN[i] - a.VPREV[i]));
  state.change = change;
  VCOPY(a.N, a.SOLN, a.XFER);
  return request(a, &TimstpArguments::FUNCTN, Resume::STEP_RESIDUAL);
}

Next step_residual(TimstpArguments& a) {
  MAXNRM(a.N, a.SSNORM, a.XFER);
  if (state.change == 0.0) {
    state.qstat = NO_CHANGE;  // the step does not count
  } else {
    state.qstat = STEP_COMPLETED;
    ++state.age;
    ++a.STEPNO;
  }
  VCOPY(a.N, a.SOLN, a.VPREV);
  VCOPY(a.N, a.SOLN, a.XFER);
  return request(a, &TimstpArguments::STOSOL, Resume::STEP_STORE);
}

const char* attempt_remark() {
  switch (state.newton_code) {
    case search_code::AT_BOUNDS: return "AT BOUNDS";
    case search_code::DIVERGING: return "DIVERGING";
    case search_code::STEP_LIMIT: return "STEP LIMIT";
    default: return state.qstat == NO_CHANGE ? "NO CHANGE" : "";
  }
}

void log_attempt(const TimstpArguments& a) {
  const int32_t u = a.PRUNIT;
  const bool completed = state.qstat == STEP_COMPLETED;
  const bool solved = completed || state.qstat == NO_CHANGE;
  if (a.LEVELM == 1 && u > 0) {
    TableLine line;
    if (completed) line.step_number = int_field(a.STEPNO, "(I6)");
    // Through LOGFMT, so that a step size that is not positive reads NULL or ?.
    line.step_size = log6(a.TSTEP);
    if (solved) line.residual = log6(a.SSNORM);
    if (completed) line.change = log6(state.change);
    line.newton_steps = int_field(state.newton_steps, "(I4)");
    if (state.jacobians > 0) {
      line.jacobians = int_field(state.jacobians, "(I4)");
      line.condition = log6(state.condition);
    }
    line.remark = attempt_remark();
    put_table_line(u, line);
  }
  if (a.LEVELM > 1 && u > 0) {
    if (solved) {
      bipnts::put_message(u, TIMSTP_TAG, {"NEWTON COMPLETED THE TIME STEP."});
      bipnts::put_line(u, "");
      bipnts::put_line(u, std::string(10, ' ') + int_field(a.STEPNO, "(I10)") +
                              "  TIME STEP NUMBER");
      bipnts::put_line(u, std::string(10, ' ') + bipnts::log_field10(a.SSNORM) +
                              "  LOG10 MAX NORM STEADY STATE RESIDUAL");
    } else {
      bipnts::put_message(u, TIMSTP_TAG, {"NEWTON DID NOT COMPLETE THE TIME STEP."});
    }
  }
}

// The step-size control: the decision table, applied in order. Returns END when the size may
// not change the way the attempt needs, RETURN after the inconsistency error.
Next control(TimstpArguments& a) {
  const bool talk = a.LEVELM > 1 && a.PRUNIT > 0;
  auto say = [&](std::string_view text) {
    if (talk) bipnts::put_indented(a.PRUNIT, {text});
  };
  const int32_t qstat = state.qstat;
  const int32_t qmove = state.qmove;
  if (qstat == STEP_COMPLETED && (state.age < a.TSAGE || a.TSINC == 1.0)) {
    state.qmove = SIZE_KEPT;
    state.trials = 0;
    return Next::STEP;
  }
  ++state.trials;
  if ((a.TSINC > 1.0 && qmove == SIZE_KEPT && qstat == NO_CHANGE) ||
      (qstat == STEP_COMPLETED && state.age == a.TSAGE)) {
    say("INCREASING THE TIME STEP SIZE.");
    state.age = 0;
    state.prev = a.TSTEP;
    state.qmove = SIZE_INCREASED;
    a.TSTEP = std::min(a.TSTEP * a.TSINC, a.TSMAX);
  } else if (qmove == SIZE_INCREASED && qstat == NEWTON_FAILED) {
    say("DECREASING THE TIME STEP SIZE.");
    state.age = 0;
    a.TSTEP = std::sqrt(state.prev * a.TSTEP);
  } else if (a.TSDEC > 1.0 && qstat == NEWTON_FAILED &&
             (qmove == SIZE_DECREASED || qmove == SIZE_KEPT)) {
    say("DECREASING THE TIME STEP SIZE.");
    state.age = 0;
    state.prev = a.TSTEP;
    state.qmove = SIZE_DECREASED;
    a.TSTEP = std::max(a.TSTEP / a.TSDEC, a.TSMIN);
  } else if (qmove == SIZE_DECREASED && qstat == NO_CHANGE) {
    say("INCREASING THE TIME STEP SIZE.");
    state.age = 0;
    a.TSTEP = std::sqrt(state.prev * a.TSTEP);
  } else if (a.TSDEC == 1.0 && qstat == NEWTON_FAILED &&
             (qmove == SIZE_DECREASED || qmove == SIZE_KEPT)) {
    // A factor of one forbids the change the attempt needs: the integration ends as it stands.
    state.forbidden = Forbidden::DECREASE;
    return Next::END;
  } else if (a.TSINC == 1.0 && qmove == SIZE_KEPT && qstat == NO_CHANGE) {
    state.forbidden = Forbidden::INCREASE;
    return Next::END;
  } else {
    bipnts::put_message(a.PRUNIT, TIMSTP_TAG,
                        {"ERROR.  THE BEHAVIOR OF THE NEWTON ALGORITHM IS NOT",
                         "CONSISTENT WITH THE SIZE OF THE TIME STEP."});
    bipnts::put_values(a.PRUNIT, 1,
                       {bipnts::integer(state.age, "  AGE OF THE PRESENT STEP"),
                        bipnts::integer(state.trials, "  TRIALS TO FIND A GOOD STEP"),
                        bipnts::integer(state.qmove, "  QMOVE"),
                        bipnts::integer(state.qstat, "  QSTAT")});
    return end_with_error(a);
  }
  return Next::STEP;
}

Next attempt_done(TimstpArguments& a) {
  log_attempt(a);
  if (state.qstat == STEP_COMPLETED ? !(a.SSNORM > a.SSLIM) : !(state.trials < TRIALS_LIMIT)) {
    return Next::END;
  }
  const Next next = control(a);
  if (next != Next::STEP) return next;
  return a.STEPNO < state.start + a.NSTEPW ? Next::STEP : Next::END;
}

Next outcome(TimstpArguments& a) {
  if (a.STEPNO == state.start + a.NSTEPW) {
    a.TSOK = true;
    a.TSCODE = a.SSNORM <= a.SSLIM ? search_code::STEADY_STATE : search_code::CONVERGED;
  } else {
    a.TSOK = a.STEPNO > state.start;
    a.TSCODE = state.newton_code;
  }
  return Next::RETURN;
}

Next end(TimstpArguments& a) {
  const int32_t u = a.PRUNIT;
  if (a.LEVELM == 1 && u > 0) {
    TableLine line;
    line.step_number = int_field(state.start + a.NSTEPW, "(I6)");
    line.residual = log6(a.SSLIM);
    line.remark = "LIMITS";
    put_table_line(u, line);
  }
  if (a.LEVELM > 1) {
    if (state.forbidden == Forbidden::DECREASE) {
      bipnts::put_indented(u, {"THE TIME STEP IS NOT ALLOWED TO DECREASE."});
    } else if (state.forbidden == Forbidden::INCREASE) {
      bipnts::put_indented(u, {"THE TIME STEP IS NOT ALLOWED TO INCREASE."});
    } else if (state.qstat != STEP_COMPLETED && state.qmove != SIZE_KEPT) {
      bipnts::put_indented(u, {"THE TIME STEP WAS NOT COMPLETED DESPITE REPEATED",
                               "CHANGES TO THE TIME STEP SIZE."});
    } else if (state.qstat == STEP_COMPLETED && a.SSNORM > a.SSLIM) {
      bipnts::put_indented(u, {"THE DESIRED NUMBER OF TIME STEPS HAS BEEN PERFORMED."});
    } else if (state.qstat == STEP_COMPLETED) {
      bipnts::put_indented(u, {"THE STEADY STATE RESIDUAL IS SO SMALL THAT A STEADY",
                               "STATE SOLUTION MAY HAVE BEEN OBTAINED."});
    }
  }
  if (a.LEVELD == 1 && a.LEVELM >= a.LEVELD && u > 0) {
    bipnts::put_indented(u, {"THE SOLUTION:"});
    VCOPY(a.N, a.SOLN, a.XFER);
    return request(a, &TimstpArguments::SHOSOL, Resume::SHOWN);
  }
  return outcome(a);
}

Next resumed(TimstpArguments& a, Resume at) {
  switch (at) {
    case Resume::START_RESIDUAL: return start_residual(a);
    case Resume::START_STORE: return start_stored(a);
    case Resume::SEARCH: return search_resumed(a);
    case Resume::STEP_RESIDUAL: return step_residual(a);
    case Resume::STEP_STORE: return Next::ATTEMPT_DONE;
    case Resume::SHOWN: return outcome(a);
    case Resume::NONE: break;
  }
  return Next::RETURN;
}

}  // namespace

void TIMSTP(TimstpArguments& a) {
  a.ASKTST = a.FUNCTN = a.JACOBN = a.SHOSOL = a.SOLVE = a.STOSOL = a.TRANS = false;
  a.ERROR = a.TSOK = false;
  a.TSCODE = search_code::NONE;
  Next next;
  if (a.RESUME) {
    const Resume at = state.resume.resume_or_refuse(a, TIMSTP_TAG, "INTEGRATION");
    next = at == Resume::NONE ? Next::RETURN : resumed(a, at);
  } else {
    next = start(a);
  }
  while (next != Next::RETURN) {
    switch (next) {
      case Next::STEP: next = begin_step(a); break;
      case Next::SEARCH: next = search(a); break;
      case Next::SEARCH_DONE: next = search_done(a); break;
      case Next::ATTEMPT_DONE: next = attempt_done(a); break;
      case Next::END: next = end(a); break;
      case Next::RETURN: break;
    }
  }
}

}  // namespace braxo

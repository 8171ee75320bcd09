// BIPNTS: the driver of the two-point solver, as a resumable machine. It runs the stages start,
// time stepping, Newton and refinement through its transition table, passes the requests of its
// sub-solvers to the caller (answering their step-test questions itself), times every activity
// and request, and keeps the activity log.
#include "models/chemistry/bipnts/bipnts.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "models/chemistry/bipnts/activity_reports.hpp"
#include "models/chemistry/bipnts/mesh_refinement.hpp"
#include "models/chemistry/bipnts/newton.hpp"
#include "models/chemistry/bipnts/resume_point.hpp"
#include "models/chemistry/bipnts/solver_clock.hpp"
#include "models/chemistry/bipnts/solver_messages.hpp"
#include "models/chemistry/bipnts/time_stepping.hpp"
#include "models/chemistry/bipnts/work_space.hpp"
#include "util/slab/slab_words.hpp"

namespace braxo {

namespace {

using bipnts::BIPNTS_TAG;

// The steady residual below which a time integration counts as having reached a steady state,
// and the Newton steps allowed per time step.
constexpr double STEADY_STATE_LIMIT = 1.0e-10;
constexpr int32_t NEWTON_STEPS_PER_TIME_STEP = 100;

enum class Stage { START, TIME_STEPPING, NEWTON, REFINEMENT };

// The four places where the driver waits for a request to be served.
enum class Waiting { NONE, OWN_SAVSOL, OWN_SHOSOL, SUB_SOLVER, LOG_RESIDUAL };

// The steps of the driver between two requests; a request stores the step to go on with.
enum class Next {
  AFTER_FIRST_SAVE,
  START_LOG,
  TRANSITION,
  NEWTON_BEGIN,
  NEWTON_RUN,
  NEWTON_END,
  TIMSTP_BEGIN,
  TIMSTP_RUN,
  TIMSTP_END,
  REFINE_BEGIN,
  REFINE_RUN,
  REFINE_END,
  STAGE_END,
  LOG_LINE,
  FINISH,
  CLOSE,
  RETURN,
};

// The first words (1-based) of the work-space blocks.
struct Partition {
  int64_t need = 0, nvalue = 0, nslope = 0;  // IWORK
  int64_t vary1 = 0, vary2 = 0;              // RWORK, PMAX words each
  int64_t step0 = 0, step1 = 0, kept = 0, vprev = 0, trial = 0, res0 = 0, res1 = 0;
};

struct DriverState {
  Waiting waiting = Waiting::NONE;
  Next route = Next::RETURN;
  int event = bipnts::OTHER_COLUMN;  // the timing column of the pending request
  bool jacobian_asked = false;
  Stage stage = Stage::START;
  int32_t pass = 1;
  int32_t grid = 1;
  int32_t grid_steps = 0;    // time steps taken on the present grid
  int32_t steps_wanted = 0;  // from the present time integration
  int32_t steps_at_start = 0;
  // The present activity and its results.
  int32_t jacobians = 0;
  double condition = 0.0;
  bool activity_ok = false;
  int32_t activity_code = search_code::NONE;
  int32_t activity_steps = 0;
  bool new_mesh = false;
  bool resolved = false;
  bool has_log_residual = false;
  double log_residual = 0.0;
  Partition block;
  NewtonArguments newton;
  TimstpArguments timstp;
  RefineArguments refine;
  bipnts::TimingTables timing;
};
// The solution in progress; lives for the process (one problem at a time).
DriverState state;

int32_t unknowns(const BipntsArguments& a) { return a.SCALRS + a.COMPS * a.POINTS; }
double* real_block(const BipntsArguments& a, int64_t first) { return a.RWORK + (first - 1); }
int32_t* integer_block(const BipntsArguments& a, int64_t first) { return a.IWORK + (first - 1); }

void say(const BipntsArguments& a, std::initializer_list<std::string_view> lines) {
  bipnts::put_message(a.PRUNIT, BIPNTS_TAG, lines);
}

Next end_with_error(BipntsArguments& a) {
  a.ERROR = true;
  state.waiting = Waiting::NONE;
  return Next::RETURN;
}

// A request of the driver's own (SAVSOL, SHOSOL, the log's residual), timed in `column`.
Next own_request(BipntsArguments& a, Logical BipntsArguments::*flag, Waiting waiting, Next route,
                 int column) {
  a.*flag = true;
  a.RESUME = true;
  state.waiting = waiting;
  state.route = route;
  state.event = column;
  state.jacobian_asked = false;
  bipnts::start_column(state.timing, column);
  return Next::RETURN;
}

Next save_solution(BipntsArguments& a, Next route) {
  VCOPY(unknowns(a), a.SOLN, a.XFER);
  return own_request(a, &BipntsArguments::SAVSOL, Waiting::OWN_SAVSOL, route, bipnts::OTHER_COLUMN);
}

Next show_solution(BipntsArguments& a, Next route) {
  VCOPY(unknowns(a), a.SOLN, a.XFER);
  return own_request(a, &BipntsArguments::SHOSOL, Waiting::OWN_SHOSOL, route, bipnts::OTHER_COLUMN);
}

// A request of a sub-solver, passed to the caller; the sub-solver is re-entered at `route`.
struct Request {
  bool functn = false, jacobn = false, solve = false, shosol = false, stosol = false,
       remesh = false, trans = false;
};
Next pass_on(BipntsArguments& a, const Request& r, Next route) {
  a.FUNCTN = r.functn;
  a.JACOBN = r.jacobn;
  a.SOLVE = r.solve;
  a.SHOSOL = r.shosol;
  a.STOSOL = r.stosol;
  a.REMESH = r.remesh;
  a.TRANS = r.trans;
  a.RESUME = true;
  state.waiting = Waiting::SUB_SOLVER;
  state.route = route;
  state.event = r.functn   ? bipnts::FUNCTN_COLUMN
                : r.jacobn ? bipnts::JACOBN_COLUMN
                : r.solve  ? bipnts::SOLVE_COLUMN
                           : bipnts::OTHER_COLUMN;
  state.jacobian_asked = r.jacobn;
  if (r.jacobn) ++state.jacobians;
  bipnts::start_column(state.timing, state.event);
  return Next::RETURN;
}

// The step test of NEWTON, answered here: every |S[i]| <= max(ATOL, RTOL*|SOLN[i]|). Blocks of
// unknowns are judged whole, so that the test runs on vector units and still stops soon after
// the first unknown that fails.
SLAB_KERNEL bool step_is_small(const double* __restrict step, const double* __restrict soln,
                               int32_t n, double atol, double rtol) {
  constexpr int32_t BLOCK = 256;
  for (int32_t first = 0; first < n; first += BLOCK) {
    const int32_t end = std::min(n, first + BLOCK);
    int32_t too_long = 0;
    for (int32_t i = first; i < end; ++i) {
      too_long += !(std::fabs(step[i]) <= std::max(atol, rtol * std::fabs(soln[i])));
    }
    if (too_long > 0) return false;
  }
  return true;
}

// Calls a sub-solver (`call`) until it ends, fails or raises a request for the caller; its
// step-test questions are answered here with the stage's tolerances.
template <class Arguments, class Call>
void run_until_request(const BipntsArguments& a, Arguments& s, Call call, double atol, double rtol) {
  for (;;) {
    call(s);
    if (s.ERROR || !s.RESUME || !s.ASKTST) return;
    s.STPOK = step_is_small(s.STEP0, a.SOLN, s.N, atol, rtol);
  }
}

// ---- Stages ----------------------------------------------------------------------------------

// The timing column of a stage's activity.
int column_of(Stage stage) {
  return stage == Stage::NEWTON          ? bipnts::NEWTON_COLUMN
         : stage == Stage::TIME_STEPPING ? bipnts::TIMSTP_COLUMN
                                         : bipnts::REFINE_COLUMN;
}

// The start of a stage's activity: its timing column opens, and above the first message level
// the call of its routine is announced.
void enter_stage(const BipntsArguments& a, Stage stage, std::string_view announcement) {
  state.stage = stage;
  bipnts::start_column(state.timing, column_of(stage));
  if (a.LEVEL[0] > 1) say(a, {announcement});
}

// The arguments a search (NEWTON, or TIMSTP for its steps) shares with the driver, refreshed at
// every call.
template <class Search>
void connect_search(const BipntsArguments& a, Search& s) {
  s.PRUNIT = a.PRUNIT;
  s.UPPER = a.UPPER;
  s.LOWER = a.LOWER;
  s.XFER = a.XFER;
  s.CONDTN = a.CONDTN;
  s.N = unknowns(a);
  s.STEP0 = real_block(a, state.block.step0);
  s.STEP1 = real_block(a, state.block.step1);
  s.SOLN = a.SOLN;
  s.TRIAL = real_block(a, state.block.trial);
  s.RES0 = real_block(a, state.block.res0);
  s.RES1 = real_block(a, state.block.res1);
}

// The requests of a search that the caller serves: residual, Jacobian, solve and show.
template <class Search>
Request search_request(const Search& s) {
  Request r;
  r.functn = s.FUNCTN;
  r.jacobn = s.JACOBN;
  r.solve = s.SOLVE;
  r.shosol = s.SHOSOL;
  return r;
}

// ---- Fresh start -----------------------------------------------------------------------------

bool validity_checks(const BipntsArguments& a) {
  const int32_t u = a.PRUNIT;
  using bipnts::integer;
  if (a.LEVEL[0] < a.LEVEL[1]) {
    say(a, {"ERROR.  THE PRINTING LEVELS ARE NOT ORDERED."});
    bipnts::put_values(u, 10, {integer(a.LEVEL[0], "  LEVEL(1) FOR MESSAGES"),
                               integer(a.LEVEL[1], "  LEVEL(2) FOR THE SOLUTION")});
    return false;
  }
  if (a.PASSES <= 0) {
    say(a, {"ERROR.  THE NUMBER OF PASSES MUST BE POSITIVE."});
    bipnts::put_values(u, 10, {integer(a.PASSES, "  PASSES")});
    return false;
  }
  if (a.SCALRS < 0 || a.COMPS < 0 || a.POINTS < 0 || a.POINTS > a.PMAX ||
      (a.COMPS > 0) != (a.POINTS > 0)) {
    say(a, {"ERROR.  THE NUMBERS OF VARIABLES ARE INCONSISTENT."});
    bipnts::put_values(u, 10, {integer(a.SCALRS, "  SCALARS"), integer(a.COMPS, "  COMPONENTS"),
                               integer(a.POINTS, "  POINTS"),
                               integer(a.PMAX, "  LIMITING NUMBER OF POINTS")});
    return false;
  }
  const int64_t dimension = int64_t{a.SCALRS} + int64_t{a.COMPS} * a.PMAX;
  if (a.COMPS <= 0 || a.PMAX <= 0 || dimension <= 0) {
    say(a, {"ERROR.  THE ARRAY DIMENSIONS ARE MUST BE POSITIVE."});
    bipnts::put_values(u, 10, {integer(a.COMPS, "  COMPS"), integer(a.PMAX, "  PMAX"),
                               integer(dimension, "  SCALRS + COMPS * PMAX")});
    return false;
  }
  return true;
}

// Partitions the work space; false after an error message. The sizes are counted in 64 bits,
// so a space too small is always reported, never wrapped round.
bool partition_work_space(const BipntsArguments& a) {
  Partition& p = state.block;
  Logical failed;
  int64_t last = 0;
  auto grab = [&](int64_t& first, int64_t words) {
    if (!failed) GRAB(failed, a.PRUNIT, last, first, words);
  };
  grab(p.need, a.PMAX);
  grab(p.nvalue, a.PMAX);
  grab(p.nslope, a.PMAX);
  if (failed) {
    say(a, {"ERROR.  GRAB FAILS."});
    return false;
  }
  if (last > a.ILEN) {
    say(a, {"ERROR.  THE INTEGER WORK SPACE IS TOO SMALL."});
    bipnts::put_values(a.PRUNIT, 10, {bipnts::integer(last, "  NEEDED"),
                                      bipnts::integer(a.ILEN, "  AVAILABLE")});
    return false;
  }
  const int64_t dimension = int64_t{a.SCALRS} + int64_t{a.COMPS} * a.PMAX;
  last = 0;
  grab(p.vary1, a.PMAX);
  grab(p.vary2, a.PMAX);
  for (int64_t* first : {&p.step0, &p.step1, &p.kept, &p.vprev, &p.trial, &p.res0, &p.res1}) {
    grab(*first, dimension);
  }
  if (failed) {
    say(a, {"ERROR.  GRAB FAILS."});
    return false;
  }
  if (last > a.RLEN) {
    say(a, {"ERROR.  THE REAL WORK SPACE IS TOO SMALL."});
    bipnts::put_values(a.PRUNIT, 10, {bipnts::integer(last, "  NEEDED"),
                                      bipnts::integer(a.RLEN, "  AVAILABLE")});
    return false;
  }
  return true;
}

Next fresh_start(BipntsArguments& a) {
  a.REASON = 0;
  a.SOLVED = false;
  // Everything of an earlier solution goes, also the success flag of its last activity, so
  // that the START line never shows a residual left over from another problem.
  state.waiting = Waiting::NONE;
  state.pass = 1;
  if (!validity_checks(a)) return end_with_error(a);
  bipnts::clear_timing(state.timing);
  for (int32_t k = 0; k < a.POINTS; ++k) a.NEWPT[k] = false;
  state.grid_steps = 0;
  a.TSTEP = a.TSINIT;
  state.grid = 1;
  state.stage = Stage::START;
  state.activity_ok = false;
  state.activity_code = search_code::NONE;
  state.newton = NewtonArguments{};
  state.timstp = TimstpArguments{};
  state.refine = RefineArguments{};
  if (!partition_work_space(a)) return end_with_error(a);
  TIMDAY(state.timing.total_mark);
  bipnts::open_grid(state.timing, 1, a.POINTS);
  return save_solution(a, Next::AFTER_FIRST_SAVE);
}

Next after_first_save(BipntsArguments& a) {
  const int32_t u = a.PRUNIT;
  if (a.LEVEL[0] > 0 && u > 0) {
    say(a, {"TWO-POINT BOUNDARY VALUE PROBLEM SOLVER,", "VERSION 2.22B OF MARCH 1991"});
    bipnts::put_line(u, "");
    bipnts::put_line(u, "                    DOUBLE PRECISION");
    bipnts::put_line(u, a.ADAPT ? "                    PERMIT MESH REFINEMENT"
                                : "                    DO NOT REFINE THE MESH");
  }
  if (a.LEVEL[1] > 0) {
    say(a, {"INITIAL GUESS:"});
    return show_solution(a, Next::START_LOG);
  }
  return Next::START_LOG;
}

Next log_residual(BipntsArguments& a);

Next start_log(BipntsArguments& a) {
  if (a.LEVEL[0] != 1 || a.PRUNIT <= 0) return Next::TRANSITION;
  bipnts::put_activity_heading(a.PRUNIT);
  return log_residual(a);
}

// ---- The activity log --------------------------------------------------------------------------

// The log line of the finished activity; its residual first, when the activity succeeded.
Next log_residual(BipntsArguments& a) {
  state.has_log_residual = false;
  if (!state.activity_ok) return Next::LOG_LINE;
  VCOPY(unknowns(a), a.SOLN, a.XFER);
  a.TRANS = false;
  return own_request(a, &BipntsArguments::FUNCTN, Waiting::LOG_RESIDUAL, Next::LOG_LINE,
                     bipnts::FUNCTN_COLUMN);
}

Next log_line(BipntsArguments& a) {
  bipnts::ActivityLine line;
  line.has_residual = state.has_log_residual;
  line.residual = state.log_residual;
  state.has_log_residual = false;
  switch (state.stage) {
    case Stage::START:
      line.activity = "    START";
      line.has_points = true;
      line.points = a.POINTS;
      break;
    case Stage::NEWTON:
    case Stage::TIME_STEPPING:
      line.activity = state.stage == Stage::NEWTON ? "   NEWTON" : "   TIMSTP";
      line.condition = state.condition;
      line.has_counts = true;
      line.steps = state.activity_steps;
      line.jacobians = state.jacobians;
      line.remark = bipnts::outcome_remark(state.activity_code);
      break;
    case Stage::REFINEMENT:
      line.activity = "   REFINE";
      line.has_points = true;
      line.points = a.POINTS;
      line.remark = state.new_mesh ? "NEW MESH" : "";
      break;
  }
  bipnts::put_activity_line(a.PRUNIT, line);
  return Next::TRANSITION;
}

// The end of a stage: its time, then the log line or the message.
Next stage_end(BipntsArguments& a) {
  bipnts::book_column(state.timing, column_of(state.stage), state.grid);
  if (a.LEVEL[0] == 1 && a.PRUNIT > 0) return log_residual(a);
  if (a.LEVEL[0] >= 2) {
    const bool ok = state.activity_ok;
    switch (state.stage) {
      case Stage::NEWTON:
        say(a, {ok ? "NEWTON SOLVED THE STEADY-STATE PROBLEM."
                   : "NEWTON DID NOT SOLVE THE STEADY-STATE PROBLEM."});
        break;
      case Stage::TIME_STEPPING:
        say(a, {ok ? "TIMSTP COMPLETED THE TIME INTEGRATION."
                   : "TIMSTP DID NOT COMPLETE THE TIME INTEGRATION."});
        break;
      case Stage::REFINEMENT:
        say(a, {state.new_mesh ? "REFINE PRODUCED A NEW MESH."
                               : "REFINE DID NOT PRODUCE A NEW MESH."});
        break;
      case Stage::START:
        break;
    }
  }
  return Next::TRANSITION;
}

// ---- Newton stage --------------------------------------------------------------------------------

Next newton_begin(BipntsArguments& a) {
  enter_stage(a, Stage::NEWTON, "CALLING NEWTON TO SOLVE THE STEADY-STATE PROBLEM.");
  state.jacobians = 0;
  state.condition = 0.0;
  VCOPY(unknowns(a), a.SOLN, real_block(a, state.block.kept));
  state.newton.RESUME = false;
  return Next::NEWTON_RUN;
}

Next newton_run(BipntsArguments& a) {
  NewtonArguments& s = state.newton;
  connect_search(a, s);
  s.REUSE = false;  // the first Jacobian of a steady solve is always formed
  s.LEVELM = a.LEVEL[0] - 1;
  s.LEVELD = a.LEVEL[1] - 1;
  s.JAGE = a.SSJAGE;
  s.STEPMX = 0;
  run_until_request(a, s, NEWTON, a.SSATOL, a.SSRTOL);
  if (s.ERROR) {
    say(a, {"ERROR.  NEWTON ERRS."});
    return end_with_error(a);
  }
  if (!s.RESUME) return Next::NEWTON_END;
  return pass_on(a, search_request(s), Next::NEWTON_RUN);
}

Next newton_end(BipntsArguments& a) {
  const NewtonArguments& s = state.newton;
  state.activity_ok = s.NEWTOK;
  state.activity_code = s.NCODE;
  state.activity_steps = s.NSTEPS;
  if (state.activity_ok) return save_solution(a, Next::STAGE_END);
  VCOPY(unknowns(a), real_block(a, state.block.kept), a.SOLN);
  return Next::STAGE_END;
}

// ---- Time-stepping stage ---------------------------------------------------------------------------

Next timstp_begin(BipntsArguments& a) {
  enter_stage(a, Stage::TIME_STEPPING, "CALLING TIMSTP TO PERFORM A TIME INTEGRATION.");
  state.jacobians = 0;
  state.condition = 0.0;
  state.steps_at_start = state.grid_steps;
  state.timstp.RESUME = false;
  return Next::TIMSTP_RUN;
}

Next timstp_run(BipntsArguments& a) {
  TimstpArguments& t = state.timstp;
  connect_search(a, t);
  t.NSTEPW = state.steps_wanted;
  t.LEVELM = a.LEVEL[0] - 1;
  t.LEVELD = a.LEVEL[1] - 1;
  t.TSAGE = a.TSAGE;
  t.NLIMIT = NEWTON_STEPS_PER_TIME_STEP;
  t.TSJAGE = a.TSJAGE;
  t.TSDEC = a.TSDEC;
  t.TSINC = a.TSINC;
  t.TSMAX = a.TSMAX;
  t.TSMIN = a.TSMIN;
  t.SSLIM = STEADY_STATE_LIMIT;
  t.VPREV = real_block(a, state.block.vprev);
  // TSTEP and the grid's step count go in and out by reference.
  auto timstp = [&a](TimstpArguments& u) {
    u.TSTEP = a.TSTEP;
    u.STEPNO = state.grid_steps;
    TIMSTP(u);
    a.TSTEP = u.TSTEP;
    state.grid_steps = u.STEPNO;
  };
  run_until_request(a, t, timstp, a.TSATOL, a.TSRTOL);
  if (t.ERROR) {
    say(a, {"ERROR.  TIMSTP ERRS."});
    return end_with_error(a);
  }
  if (!t.RESUME) return Next::TIMSTP_END;
  Request r = search_request(t);
  r.stosol = t.STOSOL;
  r.trans = t.TRANS;
  return pass_on(a, r, Next::TIMSTP_RUN);
}

Next timstp_end(BipntsArguments& a) {
  state.activity_ok = state.timstp.TSOK;
  state.activity_code = state.timstp.TSCODE;
  state.activity_steps = state.grid_steps - state.steps_at_start;
  // A failed integration has already gone back to its last completed step.
  if (state.activity_ok) return save_solution(a, Next::STAGE_END);
  return Next::STAGE_END;
}

// ---- Refinement stage ---------------------------------------------------------------------------------

Next refine_begin(BipntsArguments& a) {
  enter_stage(a, Stage::REFINEMENT, "CALLING REFINE TO ADAPT THE MESH.");
  state.refine.RESUME = false;
  return Next::REFINE_RUN;
}

Next refine_run(BipntsArguments& a) {
  RefineArguments& r = state.refine;
  // The component part of the vectors: the scalars are not the refinement's business.
  r.PRUNIT = a.PRUNIT;
  r.UPPER = a.UPPER + a.SCALRS;
  r.ACTIVE = a.ACTIVE;
  r.LOWER = a.LOWER + a.SCALRS;
  r.XFER = a.XFER + a.SCALRS;
  r.COMPS = a.COMPS;
  r.LEVELM = a.LEVEL[0] - 1;
  r.LEVELD = a.LEVEL[1] - 1;
  r.NEWPT = a.NEWPT;
  r.MESH = a.MESH;
  r.NEWLIM = a.NEWLIM;
  r.PMAX = a.PMAX;
  r.POINTS = a.POINTS;
  r.VARY1 = real_block(a, state.block.vary1);
  r.VARY2 = real_block(a, state.block.vary2);
  r.TOLER0 = a.TOLER0;
  r.TOLER1 = a.TOLER1;
  r.TOLER2 = a.TOLER2;
  r.NEED = integer_block(a, state.block.need);
  r.NVALUE = integer_block(a, state.block.nvalue);
  r.NSLOPE = integer_block(a, state.block.nslope);
  r.SOLN = a.SOLN + a.SCALRS;
  REFINE(r);
  a.POINTS = r.POINTS;
  if (r.ERROR) {
    say(a, {"ERROR.  REFINE ERRS."});
    return end_with_error(a);
  }
  if (!r.RESUME) return Next::REFINE_END;
  // XFER goes out whole: the scalars beside the refined components.
  VCOPY(a.SCALRS, a.SOLN, a.XFER);
  Request q;
  q.remesh = r.REMESH;
  q.shosol = r.SHOSOL;
  return pass_on(a, q, Next::REFINE_RUN);
}

Next refine_end(BipntsArguments& a) {
  state.new_mesh = state.refine.NEWMSH;
  state.resolved = state.refine.RESOLV;
  state.activity_ok = state.new_mesh;
  if (!state.new_mesh) return Next::STAGE_END;
  bipnts::close_grid(state.timing, state.grid);
  ++state.grid;
  bipnts::open_grid(state.timing, state.grid, a.POINTS);
  return save_solution(a, Next::STAGE_END);
}

// ---- Transitions and finish ---------------------------------------------------------------------------

Next finish_with(BipntsArguments& a, bool solved, int32_t reason) {
  a.SOLVED = solved;
  a.REASON = reason;
  return Next::FINISH;
}

Next time_stepping(int64_t steps) {
  state.steps_wanted = static_cast<int32_t>(steps);
  return Next::TIMSTP_BEGIN;
}

Next transition(BipntsArguments& a) {
  switch (state.stage) {
    case Stage::START: {
      state.pass = 1;
      const int64_t n = std::llabs(int64_t{a.NSTEP0});
      return n < 1 ? Next::NEWTON_BEGIN : time_stepping(n);
    }
    case Stage::NEWTON:
      if (!state.activity_ok) {
        return a.NSTEP1 < 1 ? finish_with(a, false, 1) : time_stepping(a.NSTEP1);
      }
      if (state.pass < a.PASSES) {
        ++state.pass;
        return Next::NEWTON_BEGIN;
      }
      state.pass = 1;
      return a.ADAPT ? Next::REFINE_BEGIN : finish_with(a, true, 0);
    case Stage::REFINEMENT:
      if (state.new_mesh) {
        state.pass = 1;
        a.TSTEP = a.TSINIT;
        state.grid_steps = 0;
        return Next::NEWTON_BEGIN;
      }
      return state.resolved ? finish_with(a, true, 0) : finish_with(a, false, 2);
    case Stage::TIME_STEPPING:
      if (!state.activity_ok) return finish_with(a, false, 1);
      return a.NSTEP0 < 0 ? finish_with(a, true, 0) : Next::NEWTON_BEGIN;
  }
  say(a, {"ERROR.  UNKNOWN TASK."});
  return end_with_error(a);
}

Next finish(BipntsArguments& a) {
  bipnts::close_grid(state.timing, state.grid);
  if (a.LEVEL[1] == 1) {
    say(a, {"FINAL SOLUTION:"});
    return show_solution(a, Next::CLOSE);
  }
  return Next::CLOSE;
}

Next close_solution(BipntsArguments& a) {
  double total = state.timing.total_mark;
  LAPSE(total);
  if (a.LEVEL[0] > 0 && total > 0.0) {
    bipnts::put_timing_tables(a.PRUNIT, state.timing, state.grid, total);
  }
  const bool known = a.SOLVED || a.REASON == 1 || a.REASON == 2;
  if (a.LEVEL[0] > 0) {
    if (a.SOLVED) {
      say(a, {"SUCCESS.  BOUNDARY VALUE PROBLEM SOLVED."});
    } else if (a.REASON == 1 && state.grid == 1) {
      say(a, {"FAILURE.  NO SOLUTION WAS FOUND, NOT EVEN ON THE", "FIRST GRID."});
    } else if (a.REASON == 1) {
      say(a, {"FAILURE.  A SOLUTION WAS FOUND FOR SOME GRIDS, BUT", "NOT THE LAST."});
    } else if (a.REASON == 2) {
      say(a, {"FAILURE.  THE SOLUTION IS NOT RESOLVED TO THE EXTENT",
              "DESIRED BECAUSE THERE IS NO SPACE FOR MORE POINTS."});
    } else {
      say(a, {"ERROR.  UNKNOWN REPORT CODE."});
    }
  }
  if (!known) return end_with_error(a);
  state.waiting = Waiting::NONE;
  return Next::RETURN;
}

// ---- Resumption ---------------------------------------------------------------------------------

// Books the served request's time, takes its answer and returns where to go on.
Next resumed(BipntsArguments& a) {
  bipnts::book_column(state.timing, state.event, state.grid);
  const Waiting waiting = state.waiting;
  state.waiting = Waiting::NONE;
  if (waiting == Waiting::SUB_SOLVER && state.jacobian_asked) {
    state.condition = std::max(state.condition, a.CONDTN);
  }
  state.jacobian_asked = false;
  if (waiting == Waiting::LOG_RESIDUAL) {
    MAXNRM(unknowns(a), state.log_residual, a.XFER);
    state.has_log_residual = true;
  }
  return state.route;
}

}  // namespace

void BIPNTS(BipntsArguments& a) {
  a.ERROR = a.FUNCTN = a.JACOBN = a.SAVSOL = a.SHOSOL = a.SOLVE = a.STOSOL = a.TRANS = a.REMESH =
      false;
  Next next;
  if (a.RESUME) {
    a.RESUME = false;
    if (state.waiting == Waiting::NONE) {
      bipnts::refuse_stale_resume(a.PRUNIT, BIPNTS_TAG, "SOLUTION");
      a.ERROR = true;
      return;
    }
    next = resumed(a);
  } else {
    next = fresh_start(a);
  }
  while (next != Next::RETURN) {
    switch (next) {
      case Next::AFTER_FIRST_SAVE: next = after_first_save(a); break;
      case Next::START_LOG: next = start_log(a); break;
      case Next::TRANSITION: next = transition(a); break;
      case Next::NEWTON_BEGIN: next = newton_begin(a); break;
      case Next::NEWTON_RUN: next = newton_run(a); break;
      case Next::NEWTON_END: next = newton_end(a); break;
      case Next::TIMSTP_BEGIN: next = timstp_begin(a); break;
      case Next::TIMSTP_RUN: next = timstp_run(a); break;
      case Next::TIMSTP_END: next = timstp_end(a); break;
      case Next::REFINE_BEGIN: next = refine_begin(a); break;
      case Next::REFINE_RUN: next = refine_run(a); break;
      case Next::REFINE_END: next = refine_end(a); break;
      case Next::STAGE_END: next = stage_end(a); break;
      case Next::LOG_LINE: next = log_line(a); break;
      case Next::FINISH: next = finish(a); break;
      case Next::CLOSE: next = close_solution(a); break;
      case Next::RETURN: break;
    }
  }
  a.PASS = state.pass;
}

}  // namespace braxo

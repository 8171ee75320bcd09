// GXCGGR, GXCRGR, GXDIAG, GXRESI: the whole-field conjugate-gradient and conjugate-residual
// solvers with diagonal preconditioning.
#include "solvers/diagonal_solvers.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "control/env/system_routines.hpp"
#include "util/messages/stop.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "solvers/equation_sets.hpp"
#include "solvers/field_loops.hpp"
#include "solvers/solver_prints.hpp"
#include "solvers/solver_state.hpp"
#include "solvers/stencil_sums.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "util/misc/comparisons.hpp"
#include "util/per_run.hpp"
#include "util/scoped_word.hpp"
#include "util/slab/value_checks.hpp"
#include "window/printout/line_printer_graphs.hpp"

namespace braxo {

using slab::store;

namespace {

// The words the two routines keep during a call.
struct DiagonalWords {
  EquationSet set;  // coefficients, X, R and the diagonal in set.d
  int32_t ntot = 0;
  int32_t w1 = 0, w2 = 0, w3 = 0;
  bool cyclic = false;
  int32_t spot = 0;
};
DiagonalWords words;

float first_log_cg = 0.0f;
float first_log_cr = 0.0f;
const PerRun per_run{words, first_log_cg, first_log_cr};

bool in_window(int32_t v, int32_t lo, int32_t hi) { return lo <= v && v <= hi; }

struct Start {
  bool iterate = false;   // go on with the iteration
  bool prflag = false;
  bool closing = false;   // the closing line is due
};

// The end of a direct solution over the slab (point by point or along its one line): the
// line that says so in the print-out.
Start solved_directly(Start st, std::string_view text, ScopedWord<int32_t>& print_unit) {
  if (st.prflag) {
    LUPRT = LUSCRN;
    WRTX40(text);
    print_unit.restore();
    st.closing = true;
  }
  return st;
}

// The common start: sizes, print-out title, stores, and the point or line solution of a slab.
Start common_start(std::string_view name, std::string_view title, int32_t nxa, int32_t nya,
                   int32_t nza, ScopedWord<int32_t>& print_unit) {
  NAMSUB = name;
  DiagonalWords& w = words;
  EquationSet& e = w.set;
  const int32_t n = INDVAR;
  const bool whole = !SLBSOL;
  set_range(e, nxa, nya, nza, whole);
  w.ntot = e.ncell;
  UVLCTY = n == stdvar::U1 || n == stdvar::U2;
  VVLCTY = n == stdvar::V1 || n == stdvar::V2;
  Start st;
  st.prflag = !NULLPR && ISWEEP % std::max(TSTSWP, 1) == 0 && n >= 1 && n <= NPHI &&
              LITER[n] < 0 && (whole || IZSTEP == IZMON);
  if (st.prflag) {
    LUPRT = LUSCRN;
    PAGEJ(LUPRT);
    write_solver_title(title, n);
    print_unit.restore();
  }
  select_coefficients(e, whole, LTPHS1(n));
  e.x = whole ? K3PHI : KD7;
  e.r = whole ? K3BB : KD8;
  e.d = whole ? IPBIGD : KD6;
  if (n == stdvar::P1) SOL = !LSPBP(stdvar::P1);
  w.cyclic = XCYCLE && nxa > 1;
  require_stores(name, {{"AP", e.ap}, {"SU", e.su}, {"solution", e.x}});

  if (!whole) {
    if (!(NX == 1 && NY == 1) && !SOL) {
      point_solution(e, e.nslab);
      return solved_directly(st, "PBP Solution Over Slab.", print_unit);
    }
    if (nxa == 1 || nya == 1) {
      const bool along_x = nxa > 1;
      const int32_t length = along_x ? (UVLCTY && !XCYCLE ? nxa - 1 : nxa)
                                     : (VVLCTY ? nya - 1 : nya);
      if (TEST) {
        const int32_t plus = along_x ? e.ae : e.an;
        CHKBIG(e.su, length, 5, n, IZSTEP, ISWEEP);
        CHKBIG(e.ap, length, 6, n, IZSTEP, ISWEEP);
        CHKBIG(plus, length, 7, n, IZSTEP, ISWEEP);
        if (!RECIP) CHKBIG((along_x ? e.aw : e.as) + 1, length - 1, 8, n, IZSTEP, ISWEEP);
      }
      line_solution(e, along_x, length);
      return solved_directly(st, "TDMA Solution Over Slab.", print_unit);
    }
  }

  // The iteration's stores; the work arrays need 3*NTOT words of the user-reserved block.
  require_stores(name, {{"residual", e.r}, {"diagonal", e.d}});
  if (L0USER <= 0 || NFUSER < 3 * static_cast<int64_t>(w.ntot)) {
    WRBLNK();
    WRTX40(std::string(name) + " needs 3*NTOT words of the");
    WRTX40("user-reserved block of F (NFUSER).");
    WRNI2("needed", 3 * w.ntot, "nfuser", NFUSER);
    error_stop(1);
  }
  w.w1 = L0USER;
  w.w2 = L0USER + w.ntot;
  w.w3 = L0USER + 2 * w.ntot;
  if (st.prflag && !UWATCH) {
    if (!(in_window(IXMON, 1, nxa) && in_window(IYMON, 1, nya) &&
          (!whole || in_window(IZMON, 1, nza)))) {
      WRBLNK();
      WRTX40(std::string(name) + ": the monitor cell lies");
      WRTX40("outside the grid of the solution.");
      WRNI3("ixmon", IXMON, "iymon", IYMON, "izmon", IZMON);
      error_stop(1);
    }
  }
  w.spot = (IXMON - 1) * nya + IYMON + (whole ? (IZMON - 1) * e.nslab : 0);
  st.iterate = true;
  return st;
}

// Print-out of one iteration; true when the monitor heading was written.
bool print_iteration(bool prflag, int32_t iter, int32_t litmax, float rn, float chgn,
                     float& first_log, ScopedWord<int32_t>& print_unit) {
  if (!prflag) return false;
  bool heading = false;
  LUPRT = LUSCRN;
  const bool due = (iter * 20) % litmax == 0;
  if (!UWATCH) {
    if (due) write_spot_line(F[words.set.x + words.spot], rn, chgn);
  } else {
    if (iter == 1) {
      write_watch_header(litmax);
      heading = true;
    }
    if (due) PRFPLT(iter, std::log10(TINY + rn), -1.0f, first_log, 45, "r", LUPRT);
  }
  print_unit.restore();
  return heading;
}

void finish(std::string_view name, bool closing, int32_t counter,
            ScopedWord<int32_t>& print_unit) {
  print_unit.restore();
  if (closing) write_closing_line(counter);
  NAMSUB = name;
}

// The stores and words of one iteration of GXCGGR or GXCRGR.
struct Iteration {
  int32_t ntot = 0, litmax = 0;
  float *x = nullptr, *r = nullptr, *d = nullptr;     // solution, residual, diagonal
  float *rold = nullptr, *q = nullptr, *p = nullptr;  // the three work arrays
  float resref = 0.0f, endit = 0.0f;
  float sx = 0.0f;  // sum of |X| after the last step
};

// The start both iterations share: the diagonal, X = SU/D and its residual.
Iteration first_step() {
  const DiagonalWords& w = words;
  const EquationSet& e = w.set;
  const int32_t n = INDVAR;
  Iteration it;
  it.ntot = w.ntot;
  it.litmax = std::abs(LITER[n]);
  it.x = store(e.x);
  it.r = store(e.r);
  it.d = store(e.d);
  it.rold = store(w.w1);
  it.q = store(w.w2);
  it.p = store(w.w3);
  it.resref = RESREF[n];
  it.endit = ENDIT[n];
  GXDIAG();
  const float* su = store(e.su);
  for (int32_t c = 1; c <= it.ntot; ++c) it.x[c] = su[c] / it.d[c];
  it.sx = solver_loops::sum_abs(it.x, it.ntot);
  GXRESI(e.x, e.r);
  return it;
}

// The end of an iteration both share: the change of X and the residual against their
// references, the print-out; true when both are met. A variable whose ENDIT is the code that
// chose the solver (TLPX5, TLPX6) has no tolerance for the change, and the residual alone
// decides: a change compared with the negative code would never be small enough, and every
// solution would run all LITER iterations however soon its residual met RESREF.
bool iteration_converged(Iteration& it, const Start& st, int32_t iter, float& first_log,
                         bool& closing, ScopedWord<int32_t>& print_unit) {
  const float sxnew = solver_loops::sum_abs(it.x, it.ntot);
  const float s = solver_loops::sum_abs(it.r, it.ntot);
  const float chg = std::fabs(sxnew - it.sx) / static_cast<float>(it.ntot);
  it.sx = sxnew;
  const float rn = s / (TINY + it.resref);
  if (iter == 1) first_log = std::log10(TINY + rn);
  const float chgn = chg / (TINY + it.endit);
  closing = print_iteration(st.prflag, iter, it.litmax, rn, chgn, first_log, print_unit) || closing;
  const bool settled = ISTLPX(it.endit) || chg < it.endit;
  return it.resref > 0.0f && settled && rn <= 1.0f;
}

// The names one iteration goes by: its routine name, the heading of its print-out and the
// routine name it leaves in NAMSUB.
struct SolverNames {
  const char* routine;
  const char* heading;
  const char* namsub;
};

// The frame GXCGGR and GXCRGR share: the start, the first step X = SU/D, at most LITER steps
// with their count kept in `count`, and the end. step(it, iter, converged) makes step iter;
// converged() tests and prints the step's change and residual; step returns true to stop.
template <class Step>
void iterate(const SolverNames& names, int32_t nxa, int32_t nya, int32_t nza, int32_t& count,
             float& first_log, Step step) {
  ScopedWord<int32_t> print_unit(LUPRT);
  const Start st = common_start(names.routine, names.heading, nxa, nya, nza, print_unit);
  if (!st.iterate) {
    finish(names.namsub, st.closing, count, print_unit);
    return;
  }
  Iteration it = first_step();
  bool closing = false;
  int32_t iter = 0;
  const auto converged = [&] {
    return iteration_converged(it, st, iter, first_log, closing, print_unit);
  };
  for (iter = 1; iter <= it.litmax; ++iter) {
    count = iter;
    if (step(it, iter, converged)) break;
  }
  count = std::min(iter, it.litmax);
  finish(names.namsub, closing, count, print_unit);
}

}  // namespace

void GXDIAG() {
  const DiagonalWords& w = words;
  stencil_diagonal(stencil_range(w.set, w.cyclic), store(w.set.ap), store(w.set.d));
}

void GXRESI(int32_t x_l0, int32_t r_l0) {
  const DiagonalWords& w = words;
  const float* x = store(x_l0);
  float* r = store(r_l0);
  const float* su = store(w.set.su);
  const float* d = store(w.set.d);
  for_each_neighbour_sum(stencil_range(w.set, w.cyclic), x,
                         [&](int32_t c, float s) { r[c] = su[c] + s - d[c] * x[c]; });
}

void GXCGGR(int32_t nxa, int32_t nya, int32_t nza) {
  const SolverNames names{"GXCGGR", "Print-Out From The CgGr Solver.", "gxcggr"};
  iterate(names, nxa, nya, nza, cg_iterations, first_log_cg,
          [&](Iteration& it, int32_t iter, const auto& converged) {
            const int32_t ntot = it.ntot;
            float *x = it.x, *r = it.r, *d = it.d, *rold = it.rold, *q = it.q, *p = it.p;
            if (iter == 1)
              for (int32_t c = 1; c <= ntot; ++c) p[c] = r[c] / d[c];
            // One sweep: Q := A*P and the products of the step.
            float rz = 0.0f, pq = 0.0f;
            for_each_neighbour_sum(stencil_range(words.set, words.cyclic), p,
                                   [&](int32_t c, float s) {
                                     q[c] = d[c] * p[c] - s;
                                     rz += r[c] * r[c] / d[c];
                                     rold[c] = r[c];
                                     pq += p[c] * q[c];
                                   });
            IXCUR = nxa;
            IYCUR = nya;
            if (pq == 0.0f) return true;
            const float alpha = rz / pq;
            for (int32_t c = 1; c <= ntot; ++c) {
              x[c] = x[c] + alpha * p[c];
              r[c] = r[c] - alpha * q[c];
            }
            if (converged()) return true;
            float num = 0.0f, den = 0.0f;
            for (int32_t c = 1; c <= ntot; ++c) {
              num += r[c] * r[c] / d[c];
              den += rold[c] * rold[c] / d[c];
            }
            const float beta = num / den;
            for (int32_t c = 1; c <= ntot; ++c) p[c] = beta * p[c] + r[c] / d[c];
            return false;
          });
}

void GXCRGR(int32_t nxa, int32_t nya, int32_t nza) {
  const SolverNames names{"GXCRGR", "Print-Out From The CnRsGr Solver.", "gxcrgr"};
  iterate(names, nxa, nya, nza, cr_iterations, first_log_cr,
          [&](Iteration& it, int32_t iter, const auto& converged) {
            const int32_t ntot = it.ntot;
            float *x = it.x, *r = it.r, *d = it.d, *rold = it.rold, *q = it.q, *p = it.p;
            // Trial step Z = R/D; R - R_old is then -A*Z.
            solver_loops::copy(rold, r, ntot);
            for (int32_t c = 1; c <= ntot; ++c) x[c] = x[c] + r[c] / d[c];
            GXRESI(words.set.x, words.set.r);
            float beta = 0.0f;
            if (iter > 1) {
              float num = 0.0f, den = 0.0f;
              for (int32_t c = 1; c <= ntot; ++c) {
                num += ((r[c] - rold[c]) / d[c]) * q[c];
                den += (q[c] / d[c]) * q[c];
              }
              beta = num / den;
            }
            float sr = 0.0f, sq = 0.0f;
            for (int32_t c = 1; c <= ntot; ++c) {
              const float zc = rold[c] / d[c];
              const float dr = r[c] - rold[c];
              p[c] = iter > 1 ? zc - beta * p[c] : zc;
              q[c] = iter > 1 ? dr - beta * q[c] : dr;
              sr += (q[c] / d[c]) * rold[c];
              sq += (q[c] / d[c]) * q[c];
            }
            if (sq == 0.0f) return true;
            const float lambda = -sr / sq;
            for (int32_t c = 1; c <= ntot; ++c) {
              x[c] = x[c] - rold[c] / d[c] + lambda * p[c];
              r[c] = rold[c] + lambda * q[c];
            }
            return converged();
          });
}

}  // namespace braxo

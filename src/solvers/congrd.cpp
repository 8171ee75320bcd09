// CONGRD: choice of path, preparation, the conjugate-residual and strongly implicit iterations,
// print-out and exit.
#include "solvers/congrd.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "control/diag/diagnostic_prints.hpp"
#include "control/dispatcher.hpp"
#include "control/env/system_routines.hpp"
#include "control/env/trace.hpp"
#include "control/env/work_array_guard.hpp"
#include "util/messages/stop.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/run_state.hpp"
#include "rundata/run_switches.hpp"
#include "rundata/standard_variables.hpp"
#include "solvers/equation_sets.hpp"
#include "solvers/field_loops.hpp"
#include "solvers/solver_prints.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "util/misc/comparisons.hpp"
#include "util/scoped_word.hpp"
#include "util/slab/value_checks.hpp"
#include "window/printout/line_printer_graphs.hpp"

namespace braxo {

using slab::store;

namespace {

bool in_window(int32_t v, int32_t lo, int32_t hi) { return lo <= v && v <= hi; }

// The monitor cell must lie in the solved range before its value is read.
void check_monitor_cell(std::string_view routine, int32_t nxa, int32_t nya, int32_t nza,
                        bool whole) {
  if (in_window(IXMON, 1, nxa) && in_window(IYMON, 1, nya) && (!whole || in_window(IZMON, 1, nza)))
    return;
  WRBLNK();
  WRTX40(std::string(routine) + ": the monitor cell lies");
  WRTX40("outside the grid of the solution.");
  WRNI3("ixmon", IXMON, "iymon", IYMON, "izmon", IZMON);
  WRNI3("nx", nxa, "ny", nya, "nz", nza);
  error_stop(1);
}

// Slabs of the debug print-out.
SlabRange debug_slabs(const EquationSet& e) {
  return {e.whole ? std::max(IZDB1, 1) : 1, e.whole ? std::min(IZDB2, e.nza) : 1};
}

void print_coefficients(const EquationSet& e) {
  const auto [from, to] = debug_slabs(e);
  WRTX40("3D coefficients arranged Slab-by-Slab");
  WRNI2("First IZ", from, "Last IZ", to);
  for (int32_t iz = from; iz <= to; ++iz) {
    const int32_t b = (iz - 1) * e.nslab;
    PRSLB2(e.ap + b, "K3AP", e.su + b, "K3SU");
    WRBLNK();
    if (has_z_links(e)) {
      PRSLB2(e.al + b, "K3AL", e.ah + b, "K3AH");
      CHKNEG(e.al + b);
      CHKNEG(e.ah + b);
    }
    WRBLNK();
    if (e.nxa > 1) {
      PRSLB2(e.ae + b, "K3AE", e.aw + b, "K3AW");
      CHKNEG(e.ae + b);
      CHKNEG(e.aw + b);
    }
    WRBLNK();
    if (e.nya > 1) {
      PRSLB2(e.an + b, "K3AN", e.as + b, "K3AS");
      CHKNEG(e.an + b);
      CHKNEG(e.as + b);
    }
  }
}

void zero_tiny(int32_t l0, int32_t n) {
  if (l0 <= 0 || TINY > 1.0e-20f) return;
  float* p = store(l0);
  for (int32_t i = 1; i <= n; ++i) {
    if (std::fabs(p[i]) < TINY) p[i] = 0.0f;
  }
}

bool applies(int32_t isol, int32_t iter) {
  return (isol < 0 && iter <= -isol) || (isol > 0 && iter % isol == 0);
}

// Z := M^-1 R with the iteration's preconditioner.
void precondition(bool jacobi, int32_t r, int32_t z) {
  const CongrdWords& w = congrd_words;
  if (jacobi) {
    CGJACB(2, r, z, w.work[CG_T]);
  } else if (w.dim == 2) {
    CGFR2D(r);
    CGBK2D(z);
  } else {
    CGFR3D(r);
    CGBK3D(z);
  }
}

// The block-correction stores of one direction.
struct BlockStores {
  int32_t apsum, psum, msum, dinv, upper, lower, rsum, pc;
};
BlockStores block_stores(int32_t dir) {
  switch (dir) {
    case 1: return {KXAPF, KXAEF, KXAWF, KXD, KX1D, KX2D, KXSUF, KXPP};
    case 2: return {KYAPF, KYANF, KYASF, KYD, KY1D, KY2D, KYSUF, KYPP};
    default: return {KZAPF, KZAHF, KZALF, KZD, KZ1D, KZ2D, KZSUF, KZPP};
  }
}

void require_block_stores(const BlockStores& s) {
  require_stores("CONGRD", {{"block sums", s.apsum}, {"block sums", s.psum},
                            {"block sums", s.msum}, {"block factors", s.dinv},
                            {"block factors", s.upper}, {"block factors", s.lower},
                            {"block residuals", s.rsum}, {"block corrections", s.pc}});
}

// What one call of CONGRD carries from stage to stage.
struct CongrdCall {
  int32_t n = 0, nxa = 0, nya = 0, nza = 0;
  bool whole = false, pbp = false;
  int32_t litmax = 0;
  bool lu = false;   // the strongly implicit (LU) iteration, else conjugate residuals
  bool jac = false;  // Jacobi preconditioning of the conjugate residuals
  bool dbg = false, dbg1 = false, dbg2 = false, dbg3 = false;
  bool prflag = false;  // the monitor print-out on the screen unit
  bool noxy = false;    // no block corrections along x and y (a staggered U or V)
  bool block[4] = {};   // the block corrections factorised, by direction 1..3
  int32_t spot = 0;     // the monitor cell in the solved range
  bool watch_heading = false;
  ScopedWord<int32_t>* print_unit = nullptr;  // LUPRT as the call found it
};

// 1. Entry: the range, the method and the debug switches.
void begin_call(CongrdCall& c, int32_t n, int32_t nxa, int32_t nya, int32_t nza) {
  CongrdWords& w = congrd_words;
  EquationSet& e = w.set;
  c.n = n, c.nxa = nxa, c.nya = nya, c.nza = nza;
  c.whole = LSWHF(n);
  c.pbp = LSPBP(n);
  set_range(e, nxa, nya, nza, c.whole);
  w.ntot = e.ncell;
  c.litmax = std::abs(LITER[n]);
  SLBSOL = !c.whole;
  c.lu = ISTLPN(2, ENDIT[n]) && n != ILTLS;
  c.jac = JACOB && !c.lu;
  c.dbg = DBGPHI[n] && in_window(ISWEEP, ISWDB1, ISWDB2) && in_window(ISTEP, ISTDB1, ISTDB2);
  if (c.dbg) WRNI4("mphi", n, "nxx", nxa, "nyy", nya, "nzz", nza);
  if (!c.whole) c.dbg = c.dbg && in_window(IZSTEP, IZDB1, IZDB2);
  if (FLAG || c.dbg) BANNER(1, "CONGRD", 0);
  c.dbg1 = DBSOL1 && c.dbg, c.dbg2 = DBSOL2 && c.dbg, c.dbg3 = DBSOL3 && c.dbg;
  if (c.dbg) WRNL4("dbg1", c.dbg1, "dbg2", c.dbg2, "dbg3", c.dbg3, "slbsol", SLBSOL);
  UVLCTY = n == stdvar::U1 || n == stdvar::U2;
  VVLCTY = n == stdvar::V1 || n == stdvar::V2;
}

// The steps of every way out of the call: LUPRT back, the debug print-out, the closing line.
void exit_steps(CongrdCall& c, int32_t iter) {
  c.print_unit->restore();
  if (c.dbg) {
    WRNI1("itn nmbr", iter);
    print_solution(congrd_words.set, "F-values after solution sweep:",
                   "Residuals after solution sweep:", debug_slabs(congrd_words.set));
  }
  if (c.watch_heading) write_closing_line(iter);
  if (FLAG || c.dbg) BANNER(2, "CONGRD", 0);
  NAMSUB = "congrd";
}

// 3. The title of the print-out, the plane and dimension of the range, and its stores.
void choose_stores(CongrdCall& c) {
  CongrdWords& w = congrd_words;
  EquationSet& e = w.set;
  const int32_t n = c.n, nxa = c.nxa, nya = c.nya, nza = c.nza;
  c.prflag =
      LITER[n] < 0 && !NULLPR && ISWEEP % std::max(TSTSWP, 1) == 0 && (c.whole || IZSTEP == IZMON);
  if (c.prflag) {
    LUPRT = LUSCRN;
    PAGEJ(LUPRT);
    write_solver_title(
        c.jac ? "Print-Out From The Jacobi-CR Solver." : "Print-Out From The LU-CR Solver.", n);
    c.print_unit->restore();
  }
  w.plane = nxa == 1 ? 3 : nya == 1 ? 2 : 1;
  w.dim = (nxa > 1 && nya > 1 && nza > 1) ? 3 : ((nxa > 1) + (nya > 1) + (nza > 1) <= 1 ? 1 : 2);
  select_coefficients(e, c.whole, LTPHS1(n));
  e.x = c.whole ? K3PHI : KD7;
  e.r = c.whole ? K3BB : KD6;
  SOL = !c.pbp;
  w.cyclic = XCYCLE && nxa > 1;
  require_stores("CONGRD", {{"AP", e.ap}, {"SU", e.su}, {"solution", e.x}});
}

// The direct solutions: a point solution, or the line solution of a slab of one row or column.
// True when one of them has solved the call.
bool direct_solution(const CongrdCall& c) {
  const EquationSet& e = congrd_words.set;
  const int32_t n = c.n, nxa = c.nxa, nya = c.nya;
  if ((!c.whole || c.pbp) && (c.pbp || (NX == 1 && NY == 1))) {
    point_solution(e, c.whole ? e.ncell : e.nslab);
    if (c.dbg) {
      WRTX40("PBP Solution.");
      PRSLB3(e.su, "KSU", e.ap, "KAP", e.x, "Corr");
    }
    return true;
  }
  if (c.whole || (nxa != 1 && nya != 1)) return false;
  const bool along_x = nxa > 1;
  const int32_t length = along_x ? (UVLCTY && !XCYCLE ? nxa - 1 : nxa) : (VVLCTY ? nya - 1 : nya);
  const int32_t plus = along_x ? e.ae : e.an;
  const int32_t minus = along_x ? e.aw : e.as;
  if (c.dbg) WRTX40("TDMA Solution Over Slab.");
  if (c.dbg1) {
    PRSLB2(e.su, "KSU", e.ap, "KAP");
    PRSLBT(plus, "KAEN");
    if (!RECIP) PRSLBT(minus, "KAWS");
  }
  if (TEST) {
    CHKBIG(e.su, length, 5, n, IZSTEP, ISWEEP);
    CHKBIG(e.ap, length, 6, n, IZSTEP, ISWEEP);
    CHKBIG(plus, length, 7, n, IZSTEP, ISWEEP);
    if (!RECIP) CHKBIG(minus + 1, length - 1, 8, n, IZSTEP, ISWEEP);
  }
  line_solution(e, along_x, length);
  return true;
}

// 4. Preparation of the iterative path. The work arrays follow K3BB (whole field) or start at
// KD8 (slab); their room is checked before anything is written there. Then the links, the start
// value and its residual.
void prepare_iteration(CongrdCall& c) {
  CongrdWords& w = congrd_words;
  EquationSet& e = w.set;
  const int32_t nxa = c.nxa, nya = c.nya, nza = c.nza;
  const int32_t arrays = c.jac ? 7 : (w.dim == 2 ? 14 : 20);
  const int32_t base = c.whole ? (K3BB > 0 ? K3BB + w.ntot : 0) : KD8;
  require_stores("CONGRD", {{"residual", e.r}});
  require_room("CONGRD", base, static_cast<int64_t>(arrays) * w.ntot,
               c.whole ? solver_room_end_whole : solver_room_end_slab);
  for (int32_t k = 1; k <= 20; ++k) w.work[k] = base + (k - 1) * w.ntot;
  if (c.prflag && !UWATCH) check_monitor_cell("CONGRD", nxa, nya, nza, c.whole);
  c.spot = (IXMON - 1) * nya + IYMON + (c.whole ? (IZMON - 1) * e.nslab : 0);

  prepare_links(e, c.n);
  if ((w.dim == 2 && c.dbg2) || (c.whole && w.dim == 3 && c.dbg3)) print_coefficients(e);
  if (TEST) {
    CHKF1(41, "CONGRD");
    if (nxa > 1) zero_tiny(e.ae, w.ntot);
    if (nya > 1) zero_tiny(e.an, w.ntot);
    if (nza > 1 && has_z_links(e)) zero_tiny(e.ah, w.ntot);
  }
  CGDEN();
  // Start value: 0, except in the cells fixed by FIXVAL, which start at SU/FIXVAL.
  float* x = store(e.x);
  const float* su = store(e.su);
  const float* ap = store(e.ap);
  const float fixed = FIXVAL > 0.0f ? 0.99f * FIXVAL : 3.0e38f;
  for (int32_t k = 1; k <= w.ntot; ++k) x[k] = ap[k] > fixed ? su[k] / FIXVAL : 0.0f;
  CGRES(e.x, e.r);
}

// The factorisation of the preconditioner, and of the block corrections of the LU iteration.
void factorise(CongrdCall& c) {
  const CongrdWords& w = congrd_words;
  const EquationSet& e = w.set;
  if (!c.jac) {
    if (w.dim == 2) {
      CGLU2D(w.plane, c.lu);
    } else {
      CGLU3D(c.lu);
    }
  }
  c.noxy = (UVLCTY && !XCYCLE) || VVLCTY;
  if (!c.lu) return;
  const struct {
    int32_t dir;
    bool wanted;
    int32_t plus, minus;
  } directions[] = {{1, ISOLX != 0 && !c.noxy, e.ae, e.aw},
                    {2, ISOLY != 0 && !c.noxy, e.an, e.as},
                    {3, ISOLZ != 0 && c.whole, e.ah, e.al}};
  for (const auto& d : directions) {
    if (!d.wanted) continue;
    const BlockStores s = block_stores(d.dir);
    require_block_stores(s);
    CGBKFC(d.dir, s.psum, s.msum, s.apsum, d.plus, d.minus, e.ap, s.dinv, s.upper, s.lower);
    c.block[d.dir] = true;
  }
}

// How the conjugate-residual step leaves the iteration.
enum class Acceleration { Done, Stalled, Overflow };

// The conjugate-residual acceleration of iteration iter, after the trial step Z: R - R_old is
// -A*Z. Overflow when a product passed 1.0E19 (X and R then keep the trial step); Stalled when
// the step has no length.
Acceleration accelerate(const CongrdCall& c, int32_t iter) {
  const CongrdWords& w = congrd_words;
  const EquationSet& e = w.set;
  float* x = store(e.x);
  float* r = store(e.r);
  const float* rold = store(w.work[CG_ROLD]);
  float* p = store(w.work[CG_P]);
  float* q = store(w.work[CG_Q]);
  const float* z = store(w.work[CG_Z]);
  const float* v = store(w.work[CG_V]);
  const int32_t ntot = w.ntot;
  if (iter == 1) {
    for (int32_t k = 1; k <= ntot; ++k) {
      p[k] = z[k];
      q[k] = r[k] - rold[k];
    }
  } else {
    float num = 0.0f, den = 0.0f;
    for (int32_t k = 1; k <= ntot; ++k) {
      num += (r[k] - rold[k]) * v[k];
      den += q[k] * v[k];
    }
    const float beta = num / den;
    for (int32_t k = 1; k <= ntot; ++k) {
      p[k] = z[k] - beta * p[k];
      q[k] = (r[k] - rold[k]) - beta * q[k];
    }
  }
  precondition(c.jac, w.work[CG_Q], w.work[CG_V]);
  float sr = 0.0f, sq = 0.0f;
  bool overflow = false;
  for (int32_t k = 1; k <= ntot; ++k) {
    const float vr = v[k] * rold[k];
    const float vq = v[k] * q[k];
    if (std::fabs(vr) > 1.0e19f || std::fabs(vq) > 1.0e19f) overflow = true;
    sr += vr;
    sq += vq;
  }
  if (overflow) return Acceleration::Overflow;
  if (sq == 0.0f) return Acceleration::Stalled;
  const float lambda = -sr / sq;
  for (int32_t k = 1; k <= ntot; ++k) {
    x[k] = x[k] - z[k] + lambda * p[k];
    r[k] = rold[k] + lambda * q[k];
  }
  return Acceleration::Done;
}

// 6. The block corrections of the strongly implicit iteration that are due at iteration iter.
void block_corrections(const CongrdCall& c, int32_t iter) {
  const EquationSet& e = congrd_words.set;
  const int32_t isol[4] = {0, ISOLX, ISOLY, ISOLZ};
  for (int32_t dir = 1; dir <= 3; ++dir) {
    if (!c.block[dir] || !applies(isol[dir], iter)) continue;
    const BlockStores s = block_stores(dir);
    CGBKSV(dir, e.r, e.x, s.rsum, s.pc, s.dinv, s.upper, s.lower);
  }
}

// The print-out of iteration iter on the screen unit: the spot value, or the monitor's plot of
// the residual ratio rn.
void monitor_line(CongrdCall& c, int32_t iter, float rn, float first_log) {
  LUPRT = LUSCRN;
  const bool due = (iter * 20) % c.litmax == 0;
  if (!UWATCH) {
    if (due) write_spot_line(store(congrd_words.set.x)[c.spot], rn);
  } else {
    if (iter == 1) {
      write_watch_header(c.litmax);
      c.watch_heading = true;
    }
    if (due) PRFPLT(iter, std::log10(TINY + rn), -1.0f, first_log, 45, "r", LUPRT);
  }
  c.print_unit->restore();
}

// 5. The iterations, up to LITER or to the residual test. False when a product overflowed: the
// call then ends without its exit steps.
bool iterate(CongrdCall& c) {
  const CongrdWords& w = congrd_words;
  const EquationSet& e = w.set;
  float* x = store(e.x);
  float* r = store(e.r);
  float* rold = store(w.work[CG_ROLD]);
  const float* z = store(w.work[CG_Z]);
  const int32_t ntot = w.ntot;
  const float resref = RESREF[c.n];
  float sprev = 1.0e20f, s1 = 1.0e20f, s_last = 1.0e20f;
  float first_log = 0.0f;
  int32_t iter = 0;
  for (iter = 1; iter <= c.litmax; ++iter) {
    ITER = iter;
    precondition(c.jac, e.r, w.work[CG_Z]);
    for (int32_t k = 1; k <= ntot; ++k) x[k] = x[k] + z[k];
    if (!c.lu) solver_loops::copy(rold, r, ntot);
    CGRES(e.x, e.r);
    if (!c.lu) {
      const Acceleration a = accelerate(c, iter);
      if (a == Acceleration::Overflow) return false;
      if (a == Acceleration::Stalled) break;
    } else if (!c.noxy) {
      block_corrections(c, iter);
    }

    if (iter >= 2) {
      sprev = s_last;
      if (iter == 2) s1 = sprev;
    }
    const float s = solver_loops::sum_abs(r, ntot);
    s_last = s;
    const float rn = s / (TINY + resref);
    if (iter == 1) first_log = std::log10(TINY + rn);
    if (c.prflag) monitor_line(c, iter, rn, first_log);
    if (iter == 1 && c.dbg) {
      print_solution(
          e, "F-values after first iteration:", "Residuals after first iteration:", debug_slabs(e));
    }
    if (resref > 0.0f && (rn <= 1.0f || (s < 0.1f * s1 && s >= sprev))) break;
  }
  if (iter > c.litmax) iter = c.litmax;
  ITER = iter;
  exit_steps(c, iter);
  return true;
}

}  // namespace

void CONGRD(int32_t n, int32_t nxa, int32_t nya, int32_t nza) {
  NAMSUB = "CONGRD";
  CongrdCall c;
  begin_call(c, n, nxa, nya, nza);
  ScopedWord<int32_t> print_unit(LUPRT);
  ScopedWord<int32_t> block_length(NXNY, congrd_words.set.nslab);
  c.print_unit = &print_unit;

  // 2. User hook.
  if (USOLVE) {
    USER = true;
    GR(8, 14);
    if (USER) {
      exit_steps(c, ITER);
      return;
    }
  }
  choose_stores(c);
  if (direct_solution(c)) {
    exit_steps(c, ITER);
    return;
  }
  prepare_iteration(c);
  factorise(c);
  iterate(c);
}

}  // namespace braxo

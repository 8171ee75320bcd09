// CONGRD: choice of path, preparation, the conjugate-residual and strongly implicit iterations,
// print-out and exit.
#include "solvers/congrd.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "control/diag/diagnostic_prints.hpp"
#include "control/run_switches.hpp"
#include "control/dispatcher.hpp"
#include "control/env/system_routines.hpp"
#include "control/env/trace.hpp"
#include "control/env/work_array_guard.hpp"
#include "control/run_state.hpp"
#include "control/stop.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_tables.hpp"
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
  BRXOUT(1);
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

}  // namespace

void CONGRD(int32_t n, int32_t nxa, int32_t nya, int32_t nza) {
  // 1. Entry.
  NAMSUB = "CONGRD";
  CongrdWords& w = congrd_words;
  EquationSet& e = w.set;
  const bool whole = LSWHF(n);
  const bool pbp = LSPBP(n);
  set_range(e, nxa, nya, nza, whole);
  w.ntot = e.ncell;
  const int32_t litmax = std::abs(LITER[n]);
  SLBSOL = !whole;
  const bool lu = ISTLPN(2, ENDIT[n]) && n != ILTLS;
  const bool jac = JACOB && !lu;
  bool dbg = DBGPHI[n] && in_window(ISWEEP, ISWDB1, ISWDB2) && in_window(ISTEP, ISTDB1, ISTDB2);
  if (dbg) WRNI4("mphi", n, "nxx", nxa, "nyy", nya, "nzz", nza);
  if (!whole) dbg = dbg && in_window(IZSTEP, IZDB1, IZDB2);
  if (FLAG || dbg) BANNER(1, "CONGRD", 0);
  const bool dbg1 = DBSOL1 && dbg, dbg2 = DBSOL2 && dbg, dbg3 = DBSOL3 && dbg;
  if (dbg) WRNL4("dbg1", dbg1, "dbg2", dbg2, "dbg3", dbg3, "slbsol", SLBSOL);
  UVLCTY = n == 3 || n == 4;
  VVLCTY = n == 5 || n == 6;

  ScopedWord<int32_t> print_unit(LUPRT);
  ScopedWord<int32_t> block_length(NXNY, e.nslab);
  bool watch_heading = false;

  auto exit_steps = [&](int32_t iter) {
    print_unit.restore();
    if (dbg) {
      WRNI1("itn nmbr", iter);
      print_solution(
          e, "F-values after solution sweep:", "Residuals after solution sweep:", debug_slabs(e));
    }
    if (watch_heading) write_closing_line(iter);
    if (FLAG || dbg) BANNER(2, "CONGRD", 0);
    NAMSUB = "congrd";
  };

  // 2. User hook.
  if (USOLVE) {
    USER = true;
    GR(8, 14);
    if (USER) {
      exit_steps(ITER);
      return;
    }
  }

  // 3. Choice of path.
  const bool prflag = LITER[n] < 0 && !NULLPR && ISWEEP % std::max(TSTSWP, 1) == 0 &&
                      (whole || IZSTEP == IZMON);
  if (prflag) {
    LUPRT = IDAT[6];
    PAGEJ(LUPRT);
    write_solver_title(jac ? "Print-Out From The Jacobi-CR Solver." : "Print-Out From The LU-CR Solver.",
                       n);
    print_unit.restore();
  }
  w.plane = nxa == 1 ? 3 : nya == 1 ? 2 : 1;
  w.dim = (nxa > 1 && nya > 1 && nza > 1) ? 3 : ((nxa > 1) + (nya > 1) + (nza > 1) <= 1 ? 1 : 2);
  select_coefficients(e, whole, LTPHS1(n));
  e.x = whole ? K3PHI : KD7;
  e.r = whole ? K3BB : KD6;
  SOL = !pbp;
  w.cyclic = XCYCLE && nxa > 1;
  require_stores("CONGRD", {{"AP", e.ap}, {"SU", e.su}, {"solution", e.x}});

  // Point solution.
  if ((!whole || pbp) && (pbp || (NX == 1 && NY == 1))) {
    point_solution(e, whole ? e.ncell : e.nslab);
    if (dbg) {
      WRTX40("PBP Solution.");
      PRSLB3(e.su, "KSU", e.ap, "KAP", e.x, "Corr");
    }
    exit_steps(ITER);
    return;
  }

  // Line solution of a slab of one row or column.
  if (!whole && (nxa == 1 || nya == 1)) {
    const bool along_x = nxa > 1;
    const int32_t length = along_x ? (UVLCTY && !XCYCLE ? nxa - 1 : nxa)
                                   : (VVLCTY ? nya - 1 : nya);
    const int32_t plus = along_x ? e.ae : e.an;
    const int32_t minus = along_x ? e.aw : e.as;
    if (dbg) WRTX40("TDMA Solution Over Slab.");
    if (dbg1) {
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
    exit_steps(ITER);
    return;
  }

  // 4. Preparation of the iterative path. The work arrays follow K3BB (whole field) or start at
  // KD8 (slab); their room is checked before anything is written there.
  const int32_t arrays = jac ? 7 : (w.dim == 2 ? 14 : 20);
  const int32_t base = whole ? (K3BB > 0 ? K3BB + w.ntot : 0) : KD8;
  require_stores("CONGRD", {{"residual", e.r}});
  require_room("CONGRD", base, static_cast<int64_t>(arrays) * w.ntot,
               whole ? solver_room_end_whole : solver_room_end_slab);
  for (int32_t k = 1; k <= 20; ++k) w.work[k] = base + (k - 1) * w.ntot;
  if (prflag && !UWATCH) check_monitor_cell("CONGRD", nxa, nya, nza, whole);
  const int32_t spot = (IXMON - 1) * nya + IYMON + (whole ? (IZMON - 1) * e.nslab : 0);

  prepare_links(e, n);
  if ((w.dim == 2 && dbg2) || (whole && w.dim == 3 && dbg3)) print_coefficients(e);
  if (TEST) {
    CHKF1(41, "CONGRD");
    if (nxa > 1) zero_tiny(e.ae, w.ntot);
    if (nya > 1) zero_tiny(e.an, w.ntot);
    if (nza > 1 && has_z_links(e)) zero_tiny(e.ah, w.ntot);
  }
  CGDEN();
  {
    // Start value: 0, except in the cells fixed by FIXVAL, which start at SU/FIXVAL.
    float* x = store(e.x);
    const float* su = store(e.su);
    const float* ap = store(e.ap);
    const float fixed = FIXVAL > 0.0f ? 0.99f * FIXVAL : 3.0e38f;
    for (int32_t c = 1; c <= w.ntot; ++c) x[c] = ap[c] > fixed ? su[c] / FIXVAL : 0.0f;
  }
  CGRES(e.x, e.r);
  if (!jac) {
    if (w.dim == 2) {
      CGLU2D(w.plane, lu);
    } else {
      CGLU3D(lu);
    }
  }
  const bool noxy = (UVLCTY && !XCYCLE) || VVLCTY;
  bool block[4] = {false, false, false, false};
  if (lu) {
    const struct {
      int32_t dir;
      bool wanted;
      int32_t plus, minus;
    } directions[] = {{1, ISOLX != 0 && !noxy, e.ae, e.aw},
                      {2, ISOLY != 0 && !noxy, e.an, e.as},
                      {3, ISOLZ != 0 && whole, e.ah, e.al}};
    for (const auto& d : directions) {
      if (!d.wanted) continue;
      const BlockStores s = block_stores(d.dir);
      require_block_stores(s);
      CGBKFC(d.dir, s.psum, s.msum, s.apsum, d.plus, d.minus, e.ap, s.dinv, s.upper, s.lower);
      block[d.dir] = true;
    }
  }

  // 5. Iterations.
  float* x = store(e.x);
  float* r = store(e.r);
  float* rold = store(w.work[CG_ROLD]);
  float* p = store(w.work[CG_P]);
  float* q = store(w.work[CG_Q]);
  float* z = store(w.work[CG_Z]);
  float* v = store(w.work[CG_V]);
  const int32_t ntot = w.ntot;
  const float resref = RESREF[n];
  float sprev = 1.0e20f, s1 = 1.0e20f, s_last = 1.0e20f;
  float first_log = 0.0f;
  int32_t iter = 0;
  for (iter = 1; iter <= litmax; ++iter) {
    ITER = iter;
    precondition(jac, e.r, w.work[CG_Z]);
    for (int32_t c = 1; c <= ntot; ++c) x[c] = x[c] + z[c];
    if (!lu) solver_loops::copy(rold, r, ntot);
    CGRES(e.x, e.r);
    if (!lu) {
      // Conjugate-residual acceleration: R - R_old = -A*Z.
      if (iter == 1) {
        for (int32_t c = 1; c <= ntot; ++c) {
          p[c] = z[c];
          q[c] = r[c] - rold[c];
        }
      } else {
        float num = 0.0f, den = 0.0f;
        for (int32_t c = 1; c <= ntot; ++c) {
          num += (r[c] - rold[c]) * v[c];
          den += q[c] * v[c];
        }
        const float beta = num / den;
        for (int32_t c = 1; c <= ntot; ++c) {
          p[c] = z[c] - beta * p[c];
          q[c] = (r[c] - rold[c]) - beta * q[c];
        }
      }
      precondition(jac, w.work[CG_Q], w.work[CG_V]);
      float sr = 0.0f, sq = 0.0f;
      bool overflow = false;
      for (int32_t c = 1; c <= ntot; ++c) {
        const float vr = v[c] * rold[c];
        const float vq = v[c] * q[c];
        if (std::fabs(vr) > 1.0e19f || std::fabs(vq) > 1.0e19f) overflow = true;
        sr += vr;
        sq += vq;
      }
      if (overflow) return;  // X and R keep the trial step of this iteration
      if (sq == 0.0f) break;
      const float lambda = -sr / sq;
      for (int32_t c = 1; c <= ntot; ++c) {
        x[c] = x[c] - z[c] + lambda * p[c];
        r[c] = rold[c] + lambda * q[c];
      }
    } else if (!noxy) {
      // 6. Block corrections of the strongly implicit iteration.
      const int32_t isol[4] = {0, ISOLX, ISOLY, ISOLZ};
      for (int32_t dir = 1; dir <= 3; ++dir) {
        if (!block[dir] || !applies(isol[dir], iter)) continue;
        const BlockStores s = block_stores(dir);
        CGBKSV(dir, e.r, e.x, s.rsum, s.pc, s.dinv, s.upper, s.lower);
      }
    }

    if (iter >= 2) {
      sprev = s_last;
      if (iter == 2) s1 = sprev;
    }
    const float s = solver_loops::sum_abs(r, ntot);
    s_last = s;
    const float rn = s / (TINY + resref);
    if (iter == 1) first_log = std::log10(TINY + rn);

    // Print-out on the screen unit.
    if (prflag) {
      LUPRT = IDAT[6];
      const bool due = (iter * 20) % litmax == 0;
      if (!UWATCH) {
        if (due) write_spot_line(x[spot], rn);
      } else {
        if (iter == 1) {
          write_watch_header(litmax);
          watch_heading = true;
        }
        if (due) PRFPLT(iter, std::log10(TINY + rn), -1.0f, first_log, 45, "r", LUPRT);
      }
      print_unit.restore();
    }
    if (iter == 1 && dbg) {
      print_solution(
          e, "F-values after first iteration:", "Residuals after first iteration:", debug_slabs(e));
    }
    if (resref > 0.0f && (rn <= 1.0f || (s < 0.1f * s1 && s >= sprev))) break;
  }
  if (iter > litmax) iter = litmax;
  ITER = iter;
  exit_steps(iter);
}

}  // namespace braxo

// CRJLUN with its diagonal (UNDIAG), residual (UNRESD) and the link sums of point-by-point
// variables (UNPBLK). The operator is never formed: its product with the trial increment is the
// difference of the residuals before and after the increment is added.
#include "multiblock/conjugate_residual.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "assembly/residual_floor.hpp"
#include "assembly/sweep_verdicts.hpp"
#include "control/storage_requests.hpp"
#include "multiblock/cell_sweep.hpp"
#include "multiblock/cr_vector_steps.hpp"
#include "multiblock/diffusion_correction.hpp"
#include "multiblock/link_lookup.hpp"
#include "multiblock/link_sums.hpp"
#include "multiblock/method_messages.hpp"
#include "multiblock/multiblock_data.hpp"
#include "multiblock/stage_services.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "solvers/solver_prints.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/access/work_array_guard.hpp"
#include "util/messages/diagnostic_prints.hpp"
#include "util/messages/messages.hpp"
#include "util/messages/trace.hpp"
#include "util/misc/system_routines.hpp"
#include "util/scoped_word.hpp"
#include "util/slab/slab_primitives.hpp"
#include "util/slab/value_checks.hpp"
#include "util/slab/slab_words.hpp"
#include "window/printout/line_printer_graphs.hpp"

namespace braxo {

namespace {

constexpr float kStart = 1.0E20f;
constexpr int32_t kLtlsPasses = 20;

using slab::store;

// The residual-ratio entry of variable n in the per-solved-variable table (nothing when n is
// not solved).
void set_ratio(int32_t n, float value) {
  const int32_t k = n >= 1 && n <= NPHI ? std::abs(ISOLF(n)) : 0;
  if (L0TTRS > 0 && k > 0) F[int64_t{L0TTRS} + k] = value;
}

// A sum of the solution that is no longer a number stops the run, naming the variable and the
// first cell of the sweep whose correction, residual, source or diagonal is not finite. A source
// that is not a number leaves the start field at 0, so the source is searched too; and where every
// value is finite the sum overflowed: the cell named is then the one of the largest value.
void check_finite(int32_t n, float sum, int32_t lsol, int32_t lres) {
  if (std::isfinite(sum)) return;
  int32_t bad = 0, largest = 0;
  float top = -1.0f;
  const float *x = store(lsol), *r = store(lres), *su = store(K3SU), *d = DIAG > 0 ? store(DIAG) : nullptr;
  for_sweep_cells([&](int32_t l) {
    for (const float v : {x[l], r[l], su[l], d ? d[l] : 0.0f}) {
      if (bad == 0 && !std::isfinite(v)) bad = l;
      if (std::fabs(v) > top) top = std::fabs(v), largest = l;
    }
  });
  if (bad == 0) bad = largest;
  int32_t ix = 0, iy = 0, iz = 0;
  if (bad > 0) IJKCEL(bad, ix, iy, iz);
  char cell[41];
  std::snprintf(cell, sizeof cell, "  cell IX=%d IY=%d IZ=%d", ix, iy, iz);
  multiblock_stop({"ERROR !!! CRJLUN: value not finite for", "  variable " + std::string(NAME[n].trimmed()), cell,
                   "  RUN terminated !!!"});
}

// The LTLS passes save SU in the first component's source store, or in a store of their own.
int32_t ltls_source_store() {
  if (NUC1 > 0 && KSUFV[1] > 0) return KSUFV[1];
  if (NVC1 > 0 && KSUFV[3] > 0) return KSUFV[3];
  if (mb_ltls_source <= 0) GXMAKE(mb_ltls_source, NX * NY * NZ, "LTSU");
  return mb_ltls_source;
}

struct SolveCall {
  int32_t n = 0;
  int32_t x = 0, r = 0;
  int32_t litmax = 0;
  float rnorm = 0.0f;
  bool print = false, dbg = false, heading = false, ltls = false;
  int32_t monitor = 0;
  int32_t iter = 0;
  int32_t saved_su = 0;
  bool fixed_any = false;
};

void print_slabs(int32_t l, std::string_view title, bool negatives) {
  for (int32_t iz = 1; iz <= NZ; ++iz) {
    const int32_t ls = l + (iz - 1) * NXNYST;
    PRSLBT(ls, title);
    if (negatives) CHKNEG(ls);
  }
}

// Step 9: the coefficients slab by slab.
void print_coefficients(int32_t n) {
  WRTX40("3d coefficients arranged slab-by-slab:");
  WRNI2("first iz", 1, "last iz", NZ);
  print_slabs(K3AP, "k3ap", true);
  print_slabs(K3SU, "k3su", false);
  WRBLNK();
  if (NZ > 1) {
    print_slabs(K3AL, "k3al", true);
    print_slabs(K3AH, "k3ah", true);
    WRBLNK();
  }
  if (NX != 1) {
    print_slabs(K3AE, "k3ae", true);
    print_slabs(K3AW, "k3aw", true);
    WRBLNK();
  }
  if (NY != 1) {
    print_slabs(K3AN, "k3an", true);
    print_slabs(K3AS, "k3as", true);
    WRBLNK();
  }
  if (TEST) {
    const int32_t cells = NX * NY * NZ;
    if (NZ > 1) CHKBIG(K3AH, cells, 3, n, IZSTEP, ISWEEP);
    if (NX > 1) CHKBIG(K3AE, cells, 1, n, IZSTEP, ISWEEP);
    if (NY > 1) CHKBIG(K3AN, cells, 2, n, IZSTEP, ISWEEP);
  }
}

// Steps 1-10: the set-up.
void begin(SolveCall& c) {
  const int32_t n = c.n;
  NAMSUB = "CRJLUN";
  c.dbg = DBGPHI[n] && ISWDB1 <= ISWEEP && ISWEEP <= ISWDB2;
  if (FLAG || c.dbg) BANNER(1, "CRJLUN", 0);
  c.litmax = std::abs(LITER[n]);
  if (ISWEEP == 1 && RESREF[n] < TINY) RESREF[n] = 1.0E-8f;
  c.rnorm = 1.0f / (std::fabs(RESREF[n]) + TINY);
  c.ltls = NNORSL && n == ILTLS;
  if (c.ltls) {
    c.litmax = 100;
    ONEPAS = 1;
    c.saved_su = ltls_source_store();
    std::copy(&F[int64_t{K3SU} + 1], &F[int64_t{K3SU} + int64_t{NX} * NY * NZ + 1], &F[int64_t{c.saved_su} + 1]);
  }
  c.print = !NULLPR && LITER[n] < 0 && ISWEEP % std::max<int32_t>(TSTSWP, 1) == 0;
  if (c.print) {
    const ScopedWord<int32_t> screen(LUPRT, LUSCRN);
    PAGEJ(LUPRT);
    write_solver_title(mb_lsg[50] ? "Print-Out From Unstructured Ja-CR solver"
                                  : "Print-Out From Unstructured LU-CR solver",
                       n);
  }
  c.monitor = mb_lsg[8] ? (IXMON - 1) * NY + IYMON : (IZMON - 1) * NXNYST + (IXMON - 1) * NY + IYMON;
  if (c.dbg && (DBSOL2 || DBSOL3)) print_coefficients(n);
  if (TEST) {
    CHKF1(1, "CRJLUN");
    const ScopedWord<int32_t> block(NXNY, NX * NY * NZ);
    if (NX != 1) ZTINNXY(K3AE);
    if (NY != 1) ZTINNXY(K3AN);
    if (NZ != 1) ZTINNXY(K3AH);
  }
}

// The round-off floor of the variable's residual: the store's epsilon times the magnitudes of the
// link terms a_nb (|phi_nb| + |phi_P|) of its free cells, with the field's values (the solution is
// an increment from them), as the floors of the slab equations are measured (residual_floor.hpp);
// a face across a block link takes each of its far cells. A residual sum within it is as near its
// answer as single precision holds. Beside it the sum of the cells' whole centre coefficients.
// Taken once the diagonal is formed (AP and the links' coefficients, over the velocities'
// relaxation where divided by it), which gives sum a_nb; sum a_nb |phi_nb| is the link sums of
// |phi|, put for the purpose in one of the iterations' work stores (link coefficients are not
// negative). Not measured (floor 0) for a variable without a stored field, and for the pressure
// correction, whose residual is the cells' mass imbalance: the continuity stage measures its floor
// from the flows.
struct EquationFloor {
  float floor = 0.0f, diagonal = 0.0f;
};
EquationFloor link_term_floor(const SolveCall& c) {
  const int32_t field = whole_field_store(c.n);
  if (c.n <= 1 || field <= 0 || PDIR <= 0) return {};
  float* magnitude = store(PDIR);
  std::fill(magnitude + 1, magnitude + int64_t{NX} * NY * NZ + 1, 0.0f);
  for_sweep_rows([&](int32_t ix, int32_t iz, int32_t l0, int32_t y1, int32_t y2) {
    const float* phi = &F[int64_t{field} + int64_t{iz - 1} * NFM + int64_t{ix - 1} * NY];
    for (int32_t iy = y1; iy <= y2; ++iy) magnitude[l0 + iy] = std::fabs(phi[iy]);
  });
  const float* ap = store(K3AP);
  const float* d = store(DIAG);
  const float relaxed = CARTON && ONEPHS ? mb_velocity_relaxation : 1.0f;
  const float fixval = FIXVAL;
  const NeighbourSums neighbours(PDIR);
  double terms = 0.0, diagonal = 0.0;
  for_sweep_rows([&](int32_t ix, int32_t iz, int32_t l0, int32_t y1, int32_t y2) {
    neighbours.row(ix, iz, l0, y1, y2, [&](int32_t l, float s) {
      if (fixed_value(ap[l], fixval)) return;
      const float centre = d[l] * relaxed;
      terms += s + static_cast<double>(centre - ap[l]) * magnitude[l];
      diagonal += std::fabs(centre);
    });
  });
  return {FIELD_STORE_EPSILON * static_cast<float>(terms), static_cast<float>(diagonal)};
}

// The entry of the residual ratio: the source sum normalised, raised to 1.1 where the variable
// must not count as converged (a Cartesian component is then solved in every sweep). The sweep
// test judges the ratio as measured, against the floor measured beside it (none for a variable
// solved point by point, whose links its centre coefficient takes).
void report_ratio(const SolveCall& c, float sum, const EquationFloor& f = {}) {
  float ratio = sum * c.rnorm;
  if (verdict_bookkeeping()) {
    if (f.floor > 0.0f) set_floor_with_diagonal(c.n, f.floor, f.diagonal);
    if (CARTON) mark_momentum_component(c.n, LTPHS1(c.n) ? 1 : 2);
  }
  note_method_ratio(c.n, ratio);
  if ((ISWEEP == 1 || CARTON) && ratio <= 1.0f) ratio = 1.1f;
  set_ratio(c.n, ratio);
}

void divide_diagonal_by_relaxation() {
  if (!CARTON || !ONEPHS) return;
  float* d = store(DIAG);
  for_sweep_cells([&](int32_t l) { d[l] /= mb_velocity_relaxation; });
}

// Steps 11-14: a point-by-point variable.
void point_by_point(SolveCall& c) {
  const int32_t n = c.n;
  if (MBON && !((n == 9 || n == 10 || n == 11) && !LTDIFF(n))) UNPBLK(n);
  const float* ap = store(K3AP);
  const float* su = store(K3SU);
  if (CARTON && ONEPHS) {
    float* d = store(DIAG);
    for_sweep_cells([&](int32_t l) { d[l] = ap[l] / mb_velocity_relaxation; });
  }
  float* x = store(c.x);
  float sum = 0.0f, sumx = 0.0f;
  for_sweep_cells([&](int32_t l) {
    x[l] = su[l] / ap[l];
    sum += std::fabs(su[l]);
    sumx += std::fabs(x[l]);
  });
  check_finite(n, sum + sumx, c.x, c.x);
  report_ratio(c, sum);
}

// Step 17: the start field and the residual ratio of the sources.
void start_field(SolveCall& c) {
  const float* ap = store(K3AP);
  const float* su = store(K3SU);
  float* x = store(c.x);
  const float fixval = FIXVAL;
  float sum = 0.0f;
  for_sweep_cells([&](int32_t l) {
    if (fixed_value(ap[l], fixval)) {
      x[l] = su[l] / ap[l];
    } else {
      x[l] = 0.0f;
      sum += std::fabs(su[l]);
    }
  });
  check_finite(c.n, sum, c.x, c.x);
  report_ratio(c, sum, verdict_bookkeeping() ? link_term_floor(c) : EquationFloor{});
}

// z := M^-1 in.
void precondition(int32_t in, int32_t out) {
  if (mb_lsg[50]) {
    jacobi_sweeps(2, in, out, JWORK, false);
  } else if (NDIMS == 2) {
    UNFW2D(in);
    UNBK2D(out);
  } else {
    UNFW3D(in);
    UNBK3D(out);
  }
}

// The iteration's vector steps write its stores a row at a time: none may share words.
void check_work_stores(const SolveCall& c) {
  const int32_t work[7] = {c.x, c.r, RESOLD_MB, PDIR, QDIR, ZINC, MQDIR};
  for (int32_t i = 0; i < 7; ++i)
    for (int32_t j = i + 1; j < 7; ++j) {
      if (work[i] <= 0 || work[j] <= 0 || !stores_apart(work[i], work[j])) {
        multiblock_stop({"ERROR !!! CRJLUN: the solution, residual", "  and work stores share words.",
                         "  RUN terminated !!!"});
      }
    }
}

// Step 26: the print of iteration c.iter.
// lx: the store that holds x (the solution's own store holds the next trial x meanwhile).
void print_iteration(SolveCall& c, int32_t lx, float resn, float log1) {
  const ScopedWord<int32_t> screen(LUPRT, LUSCRN);
  const bool due = (20 * c.iter) % std::max(c.litmax, 1) == 0;
  const int32_t cells = NX * NY * NZ;
  const float spot = c.monitor >= 1 && c.monitor <= cells ? F[int64_t{lx} + c.monitor] : 0.0f;
  if (UWATCH) {
    if (c.iter == 1) {
      write_watch_header(c.litmax);
      c.heading = true;
    }
    float top = log1;
    if (due) PRFPLT(c.iter, std::log10(TINY + resn), -1.0f, top, 45, "r", LUPRT);
  } else if (due) {
    write_spot_value_line(spot, resn);
  }
}

// run(L1, n) for every run of the sweep: the n cells from L1 on, contiguous. Rows that follow
// each other in the store (a box as high as the grid) make one run, so that the vector steps
// stream long runs instead of starting over at every row; a long run is handed out in pieces of
// kPiece cells (a multiple of the 8 lanes of the sums, so that every cell adds to the lane it
// would in one piece), small enough that a step reads back from cache what it has just written.
constexpr int32_t kPiece = 1024;
template <class Run>
void for_sweep_runs(Run run) {
  int32_t start = 0, count = 0;
  const auto flush = [&] {
    for (int32_t k = 0; k < count; k += kPiece) run(start + k, std::min(kPiece, count - k));
  };
  for_sweep_rows([&](int32_t, int32_t, int32_t l0, int32_t y1, int32_t y2) {
    if (count > 0 && l0 + y1 == start + count) {
      count += y2 - y1 + 1;
      return;
    }
    flush();
    start = l0 + y1, count = y2 - y1 + 1;
  });
  flush();
}

// Whole-field copy of store `from` into store `to` over the sweep.
void copy_over_sweep(int32_t from, int32_t to) {
  const float* a = store(from);
  float* b = store(to);
  for_sweep_runs([&](int32_t l, int32_t m) { std::copy(a + l, a + l + m, b + l); });
}

// Steps 20-26: the iterations from the current x and r. The residual of the last iteration is
// left in r. The vector steps and sums run a piece of the sweep at a time (cr_vector_steps.hpp).
//
// The residual and RESOLD take turns: the residual before the trial increment stays where it is
// and is RESOLD, and the new one goes to the other store, so that no residual is copied. The
// update of an iteration adds the next trial increment to x at once (the next iteration starts
// from it), and leaves x itself in the store of RESOLD, whose values it has just used: at the end
// x and r are copied back to their own stores.
void iterate(SolveCall& c) {
  const int32_t n = c.n;
  float* p = store(PDIR);
  float* q = store(QDIR);
  float* z = store(ZINC);
  float* mq = store(MQDIR);
  float resprev = kStart, res1 = kStart, sumres = 0.0f, resn1 = 0.0f, log1 = 0.0f;
  c.iter = 1;
  if (c.litmax <= 0) {
    c.iter = c.litmax;
    return;
  }
  // The store of the residual before the trial increment, and the one that takes the next.
  int32_t lold = c.r, lnew = RESOLD_MB;
  // Where x is at the end: its own store holds the trial x from the first increment on.
  int32_t lx = c.x;
  const auto finish = [&](int32_t lr) {
    if (lx != c.x) copy_over_sweep(lx, c.x);
    if (lr != c.r) copy_over_sweep(lr, c.r);
  };
  float* x = store(c.x);
  precondition(c.r, ZINC);
  for_sweep_runs([&](int32_t l, int32_t m) { cr_trial_increment(x + l, z + l, m); });
  for (; c.iter <= c.litmax; ++c.iter) {
    float* r = store(lnew);
    float* rold = store(lold);
    UNRESD(c.x, lnew);
    float beta = 0.0f;
    if (c.iter > 1) {
      LaneSums s;
      for_sweep_runs([&](int32_t l, int32_t m) { cr_beta_sums(s, r + l, rold + l, mq + l, q + l, m); });
      beta = static_cast<float>(s.total_a()) / static_cast<float>(s.total_b());
    }
    for_sweep_runs([&](int32_t l, int32_t m) { cr_directions(p + l, q + l, z + l, r + l, rold + l, beta, m); });
    precondition(QDIR, MQDIR);
    LaneSums s;
    for_sweep_runs([&](int32_t l, int32_t m) { cr_alpha_sums(s, rold + l, mq + l, q + l, m); });
    const float num2 = -static_cast<float>(s.total_a()), den2 = -static_cast<float>(s.total_b());
    if (den2 == 0.0f) {
      // x is the trial x, r its residual.
      finish(lnew);
      return;
    }
    const float alpha = -num2 / den2;
    if (c.iter > 1) {
      resprev = sumres;
      if (c.iter == 2) res1 = resprev;
    }
    // The new residual is rold + alpha*QDIR and the preconditioner is linear: its image is
    // ZINC + alpha*MQDIR, which saves the next iteration's pair of substitutions.
    LaneSums u;
    for_sweep_runs([&](int32_t l, int32_t m) {
      cr_update(u, x + l, r + l, z + l, p + l, rold + l, q + l, mq + l, alpha, m);
    });
    // The new residual is in lnew, x in lold.
    lx = lold;
    std::swap(lold, lnew);
    const float sumphi = static_cast<float>(u.total_a());
    sumres = static_cast<float>(u.total_b());
    if (!std::isfinite(sumres + sumphi)) {
      finish(lold);
      check_finite(n, sumres + sumphi, c.x, c.r);
    }
    const float resn = c.rnorm * sumres;
    if (c.iter == 1) {
      resn1 = resn;
      log1 = std::log10(TINY + resn);
    }
    if (c.print) print_iteration(c, lx, resn, log1);
    const bool stop = RESREF[n] > 0.0f && (resn <= 1.0f || (sumres >= resprev && sumres < 0.1f * res1) ||
                                           resn < (n == 1 ? 0.1f : 0.01f) * resn1);
    if (stop || c.iter == c.litmax) {
      finish(lold);
      if (stop) return;
    }
  }
  c.iter = c.litmax;
}

// Step 28: SU and x into the variables named by the first three characters and "R", "C".
void store_residual_fields(const SolveCall& c) {
  if (!(ISWEEP == LSWEEP - 1 || output_sweep)) return;
  const std::string_view name = NAME[c.n].view();
  if (name.size() < 4 || name[3] != '%') return;
  const std::string stem(name.substr(0, 3));
  const int32_t from[2] = {K3SU, c.x};
  const char* suffix[2] = {"R", "C"};
  for (int32_t k = 0; k < 2; ++k) {
    const int32_t v = IVARNM(stem + suffix[k]);
    const int32_t target = v > 0 ? whole_field_store(v) : 0;
    if (target <= 0) continue;
    const float* a = store(from[k]);
    for_sweep_rows([&](int32_t ix, int32_t iz, int32_t l0, int32_t y1, int32_t y2) {
      const int64_t s0 = int64_t{target} + int64_t{iz - 1} * NFM + (ix - 1) * NY;
      for (int32_t iy = y1; iy <= y2; ++iy) F[s0 + iy] = a[l0 + iy];
    });
  }
}

// Step 29: one LTLS pass; true when another follows.
bool ltls_pass(SolveCall& c, float& first_change) {
  const int32_t field = whole_field_store(ILTLS);
  float* x = store(c.x);
  float* su = store(K3SU);
  const float* saved = store(c.saved_su);
  float change = 0.0f;
  for_sweep_rows([&](int32_t ix, int32_t iz, int32_t l0, int32_t y1, int32_t y2) {
    const int64_t s0 = int64_t{field} + int64_t{iz - 1} * NFM + (ix - 1) * NY;
    for (int32_t iy = y1; iy <= y2; ++iy) {
      const int32_t l = l0 + iy;
      if (field > 0) {
        change += std::fabs(F[s0 + iy] - x[l]);
        F[s0 + iy] = x[l];
      }
      su[l] = saved[l];
      x[l] = 0.0f;
    }
  });
  if (ONEPAS == 1) first_change = change;
  if (ONEPAS > kLtlsPasses || change < 0.01f * first_change) return false;
  ++ONEPAS;
  UNDIFC(ILTLS);
  float* r = store(c.r);
  for_sweep_cells([&](int32_t l) {
    if (su[l] < 0.0f) su[l] = saved[l];
    r[l] = su[l];
  });
  return true;
}

}  // namespace

void CRJLUN(int32_t lsol, int32_t lres) {
  SolveCall c;
  c.n = INDVAR;
  c.x = lsol;
  c.r = lres;
  if (c.n < 1 || c.n > NPHI || lsol <= 0 || lres <= 0 || K3AP <= 0 || K3SU <= 0 || DIAG <= 0) {
    multiblock_stop({"ERROR !!! CRJLUN has no equation stores", "  for the variable being solved.",
                     "  RUN terminated !!!"});
  }

  const ScopedWord<int32_t> print_unit(LUPRT);
  // Step 6: the z links count only while domain 1 has more than one slab.
  struct ZSwitches {
    bool entry = LDIR[5];
    ~ZSwitches() { LDIR[5] = LDIR[6] = entry; }
  } z_switches;
  LDIR[5] = LDIR[6] = DOMBOX_MB[1][6] != 1;
  begin(c);
  if (LSPBP(c.n)) {
    point_by_point(c);
  } else {
    check_work_stores(c);
    const KnownStatusRows status;
    UNDIAG(DIAG);
    divide_diagonal_by_relaxation();
    start_field(c);
    UNRESD(c.x, c.r);
    if (!mb_lsg[50]) {
      if (NDIMS == 2) {
        UNLU2D(false);
      } else {
        UNLU3D(false);
      }
    }
    float first_change = 0.0f;
    for (;;) {
      iterate(c);
      ITER = c.iter;
      if (c.heading) {
        const ScopedWord<int32_t> screen(LUPRT, LUSCRN);
        write_closing_line(c.iter);
      }
      store_residual_fields(c);
      if (!c.ltls || !ltls_pass(c, first_change)) break;
    }
  }
  if (LSPBP(c.n)) store_residual_fields(c);
  if (NNORSL && c.heading) {
    write_screen_line(recio::format_text("(' One-Sweep LTLS used ',I4,' inner passes.')", {ONEPAS}));
  }
  NAMSUB = "crjlun";
  if (FLAG || c.dbg) BANNER(2, "CRJLUN", 0);
}

void UNDIAG(int32_t diag) {
  float* d = store(diag);
  const float* ap = store(K3AP);
  const int32_t k3[7] = {0, K3AN, K3AS, K3AE, K3AW, K3AH, K3AL};
  float* a[7] = {};
  for (int32_t f = 1; f <= 6; ++f) a[f] = LDIR[f] && k3[f] > 0 ? store(k3[f]) : nullptr;
  auto cell = [&](int32_t l) {
    float sum = ap[l];
    const bool links = MBON && CSTATS(l);
    for (int32_t f = 1; f <= 6; ++f) {
      if (!a[f]) continue;
      if (links && CSTATP(f, l)) {
        sum += LNKSUM(0, f, l);
      } else if (LWBO(l, f)) {
        a[f][l] = 0.0f;
      } else {
        sum += a[f][l];
      }
    }
    d[l] = sum;
  };
  if (MBON) {
    for_sweep_cells(cell);
  } else {
    for (int32_t l = 1; l <= NX * NY * NZ; ++l) cell(l);
  }
}

void UNRESD(int32_t lsol, int32_t lres) {
  const float* x = store(lsol);
  float* r = store(lres);
  const float* su = store(K3SU);
  const float* ap = store(K3AP);
  const float* d = store(DIAG);
  const float fixval = FIXVAL;
  const NeighbourSums sums(lsol);
  const auto cell = [&](int32_t l, float s) { r[l] = fixed_value(ap[l], fixval) ? 0.0f : s + su[l] - d[l] * x[l]; };
  const bool apart = stores_apart(lres, lsol) && stores_apart(lres, K3SU) && stores_apart(lres, K3AP) &&
                     stores_apart(lres, DIAG);
  if (!apart) {
    for_sweep_rows([&](int32_t ix, int32_t iz, int32_t l0, int32_t y1, int32_t y2) { sums.row(ix, iz, l0, y1, y2, cell); });
    return;
  }
  sums.sweep(cell, [&](int32_t l, int32_t n, const RowFaces& f) {
    sweep_row_residual(r + l, f, su + l, ap + l, d + l, x + l, fixval, n);
  });
}

void UNPBLK(int32_t n) {
  if (!MBON) return;
  float* ap = store(K3AP);
  const bool temperature = n == ITEM1 || n == ITEM2;
  for_sweep_cells([&](int32_t l) {
    if (!CSTATS(l) || LWSVP(l, temperature)) return;
    for (int32_t f = 1; f <= 6; ++f) {
      if (LDIR[f] && CSTATP(f, l)) ap[l] += LNKSUM(0, f, l);
    }
  });
}

}  // namespace braxo

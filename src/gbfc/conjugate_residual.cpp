// CRJLBF: the iteration of the collocated body-fitted method's linear solver. Every call starts
// afresh: denominators, factorisation and the field (fixed-value cells at SU/AP, the rest 0). The
// matrix is never formed: its product with the preconditioned increment is the difference of the
// residuals before and after the increment is added.
#include <algorithm>
#include <cmath>
#include <string>

#include "assembly/residual_floor.hpp"
#include "assembly/sweep_verdicts.hpp"
#include "control/storage_requests.hpp"
#include "gbfc/block_loops.hpp"
#include "gbfc/diffusion_fluxes.hpp"
#include "gbfc/face_fluxes.hpp"
#include "gbfc/gbfs_stops.hpp"
#include "gbfc/link_copies.hpp"
#include "gbfc/linear_solver.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "rundata/layout/layout_state.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "solvers/solver_prints.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/work_array_guard.hpp"
#include "util/messages/diagnostic_prints.hpp"
#include "util/messages/messages.hpp"
#include "util/messages/trace.hpp"
#include "util/scoped_word.hpp"
#include "util/slab/slab_primitives.hpp"
#include "util/slab/slab_words.hpp"
#include "util/slab/value_checks.hpp"
#include "window/printout/line_printer_graphs.hpp"

namespace braxo {

namespace {

constexpr float kStart = 1.0E20f;
constexpr int32_t kLtlsPasses = 20;

struct SolveCall {
  int32_t n = 0;            // the variable
  int32_t lits = 0;         // iteration limit
  int32_t choice = 0;       // 0 conjugate residuals, 1 MSIP, 2 LUDM
  bool print = false;       // the residual table on the screen unit
  bool window = false;      // the debug window
  bool table = false;       // the monitor heading was written
  bool ltls = false;
  int32_t phi = 0, r = 0;
  int32_t iter = 0;
  float ratio1 = 0.0f, log1 = 0.0f;
};

void link_copy(int32_t l) {
  if (gbfs.GBLINK) LNKCPY(l);
}

bool cartesian_velocity(int32_t n) {
  return n != 0 && ((n == IUC1 && NX > 1) || n == IVC1 || n == IWC1);
}

// A field or a residual sum that is no longer a number ends the run: it would be passed on to
// every later equation of the sweep.
void check_finite(const SolveCall& c, float value, std::string_view what) {
  if (std::isfinite(value)) return;
  static constexpr const char* kChoice[3] = {"CR", "MSIP", "LUDM"};
  const std::string line = std::string(what) + " NOT FINITE IN CRJLBF, VARIABLE " +
                           std::string(NAME[c.n].view()) + " SWEEP " + std::to_string(ISWEEP) +
                           " SOLVER " + kChoice[std::clamp(c.choice, 0, 2)];
  gbfs_stop({line});
}

// Slabs 1..NZ of a coefficient array, each titled and, when asked, checked for negative values.
void print_slabs(int32_t l, std::string_view title, bool negatives) {
  if (!l) return;
  for (int32_t iz = 1; iz <= NZ; ++iz) {
    const int32_t ls = l + (iz - 1) * NXNYST;
    PRSLBT(ls, title);
    if (negatives) CHKNEG(ls);
  }
}

void print_coefficients(const SolveCall& c) {
  const GbfsLinearSystem& s = gbls;
  const int32_t n = NX * NY * NZ;
  WRTX40("3d coefficients arranged slab-by-slab:");
  WRNI2("first iz", 1, "last iz", NZ);
  print_slabs(s.K3AP, "k3ap", true);
  WRBLNK();
  print_slabs(s.K3SU, "k3su", false);
  WRBLNK();
  if (NZ > 1) {
    print_slabs(s.K3AL, "k3al", true);
    print_slabs(s.K3AH, "k3ah", true);
    if (TEST && s.K3AH) CHKBIG(s.K3AH, n, 3, c.n, IZSTEP, ISWEEP);
  }
  WRBLNK();
  if (NX != 1) {
    print_slabs(s.K3AE, "k3ae", true);
    if (TEST && s.K3AE) CHKBIG(s.K3AE, n, 1, c.n, IZSTEP, ISWEEP);
    print_slabs(s.K3AW, "k3aw", true);
  }
  WRBLNK();
  if (NY != 1) {
    print_slabs(s.K3AN, "k3an", true);
    if (TEST && s.K3AN) CHKBIG(s.K3AN, n, 2, c.n, IZSTEP, ISWEEP);
    print_slabs(s.K3AS, "k3as", true);
  }
}

// Steps 1-5: entry, the print switch and heading, the debug window.
void begin(SolveCall& c, ScopedWord<int32_t>& print_unit) {
  const int32_t n = c.n;
  if (FLAG) {
    BANNER(1, "CRJLBF", 0);
    CHKF1(31, "crjlbf");
  }
  NAMSUB = "CRJLBF";
  c.lits = std::abs(LITER[n]);
  c.ltls = NNORSL && n == ILTLS;
  if (c.ltls) c.lits = 100;
  c.print = !NULLPR && LITER[n] < 0 && ISWEEP % std::max(TSTSWP, 1) == 0;
  if (c.print) {
    LUPRT = LUSCRN;
    write_solver_title("Print-Out From LCRB solver", n);
    print_unit.restore();
  }
  c.window = DBGPHI[n] && ISWDB1 <= ISWEEP && ISWEEP <= ISWDB2;
  const bool dbg1 = c.window && DBSOL1, dbg2 = c.window && DBSOL2, dbg3 = c.window && DBSOL3;
  CHKF1(40, "crjlbf");
  if (FLAG || c.window) BANNER(1, "crjlbf", 0);
  if (c.window) WRNL3("dbg1", dbg1, "dbg2", dbg2, "dbg3", dbg3);
  if (dbg2 || dbg3) print_coefficients(c);
  if (TEST) {
    CHKF1(41, "crjlbf");
    const ScopedWord<int32_t> block_length(NXNY, NX * NY * NZ);
    const GbfsLinearSystem& s = gbls;
    if (NX > 1 && s.K3AE) ZTINNXY(s.K3AE);
    if (NY > 1 && s.K3AN) ZTINNXY(s.K3AN);
    if (NZ > 1 && s.K3AH) ZTINNXY(s.K3AH);
  }
}

// Step 8: the initial field: fixed-value cells at SU/AP, the rest 0.
void initial_field(const SolveCall& c) {
  const GbfsLinearSystem& s = gbls;
  const int32_t n = NX * NY * NZ;
  float* phi = slab::store(c.phi);
  const float* ap = slab::store(s.K3AP);
  const float* su = slab::store(s.K3SU);
  ZERON(c.phi, n);
  ZERON(s.ZINC, n);
  const float fixed = 0.99f * FIXVAL;
  over_solution_cells([&](int32_t K) {
    if (ap[K] <= fixed) {
      phi[K] = 0.0f;
      return;
    }
    phi[K] = su[K] / ap[K];
    check_finite(c, phi[K], "FIXED VALUE");
  });
  link_copy(c.phi);
}

// A free cell of a block's solution extents (AP not the fixed-value mark) and the neighbours
// BFRES links it to.
struct FreeCell {
  int32_t K = 0, KP = 0;
  bool has[7] = {};            // a neighbour across face 1 N .. 6 L
  int32_t east = 0, west = 0;  // columns to the east and west ones (across a cyclic face, the
                               // row's other end)
  // The neighbour across `face` in a store whose slabs lie `slab` words apart (NXNYST in the K
  // form, NFM in the field's own).
  int32_t offset(int32_t face, int32_t slab) const {
    switch (face) {
      case FACE_N: return 1;
      case FACE_S: return -1;
      case FACE_E: return east * NY;
      case FACE_W: return west * NY;
      case FACE_H: return slab;
      default: return -slab;
    }
  }
};

// The sum of what term(cell, sum) adds over the free cells, in double: it adds up as many terms
// as the grid has faces, and the total must not lose the small ones to the large.
template <class Term>
float free_cell_sum(Term term) {
  const float* ap = slab::store(gbls.K3AP);
  const float fixed = 0.99f * FIXVAL;
  double sum = 0.0;
  FreeCell p;
  for (int32_t b = 1; b <= gbbl.NBLK; ++b) {
    const auto& e = gbbl.extent;
    for (int32_t iz = gbbl.solution[FACE_L][b]; iz <= gbbl.solution[FACE_H][b]; ++iz) {
      const bool cyclic = x_cyclic_slab(iz);
      p.has[FACE_H] = iz < e[FACE_H][b];
      p.has[FACE_L] = iz > e[FACE_L][b];
      for (int32_t ix = gbbl.solution[FACE_W][b]; ix <= gbbl.solution[FACE_E][b]; ++ix) {
        const bool ein = ix < e[FACE_E][b], win = ix > e[FACE_W][b];
        p.has[FACE_E] = ein || cyclic;
        p.has[FACE_W] = win || cyclic;
        p.east = ein ? 1 : 1 - ix;
        p.west = win ? -1 : NX - ix;
        for (int32_t iy = gbbl.solution[FACE_S][b]; iy <= gbbl.solution[FACE_N][b]; ++iy) {
          p.K = gbfs_k(ix, iy, iz), p.KP = gbfs_kp(ix, iy, iz);
          if (ap[p.K] > fixed) continue;
          p.has[FACE_N] = iy < e[FACE_N][b];
          p.has[FACE_S] = iy > e[FACE_S][b];
          term(p, sum);
        }
      }
    }
  }
  return static_cast<float>(sum);
}

// The round-off floor of the variable's residual: the store's epsilon times the magnitudes of the
// link terms a_nb (|phi_nb| + |phi_P|) of its free cells, with the field's values (the solution is
// an increment from them), as the floors of the slab equations are measured (residual_floor.hpp).
// A residual sum within it is as near its answer as single precision holds. 0 (unmeasured) for a
// variable without a stored field, and for the pressure, whose residual has other terms.
float link_term_floor(const SolveCall& c) {
  const GbfsLinearSystem& s = gbls;
  if (c.n <= stdvar::P1 || c.n > MAX_NPHI || IPHUN[c.n] <= 0) return 0.0f;
  const float* phi = F + IPHUN[c.n];
  const float* a[7] = {nullptr};
  for (int32_t k = 1; k <= 6; ++k)
    a[k] = s.coefficient(k) ? slab::store(s.coefficient(k)) : nullptr;
  return FIELD_STORE_EPSILON * free_cell_sum([&](const FreeCell& p, double& sum) {
    const float own = std::fabs(phi[p.KP]);
    for (int32_t face : {FACE_N, FACE_S, FACE_E, FACE_W, FACE_H, FACE_L})
      if (a[face] != nullptr && p.has[face])
        sum += std::fabs(a[face][p.K]) * (std::fabs(phi[p.KP + p.offset(face, NFM)]) + own);
  });
}

// The round-off floor of the pressure's residual. The correction starts from 0, so its residual
// is each cell's mass imbalance, whose terms are the flows through the cell's faces, not links:
// epsilon times their magnitudes, each face counted from each side it bounds, from the stores the
// method keeps them in (its own faces' at the cell, the others' at the neighbour). Where the
// continuity divides the imbalance by the cell's density (a volume flow), so are the flows. 0
// (unmeasured) where the method keeps no face flows.
float mass_imbalance_floor() {
  const float* flow[7] = {nullptr};
  bool any = false;
  for (int32_t face : {FACE_N, FACE_E, FACE_H}) {
    const int32_t l = gbpt.mass_flux[face];
    flow[face] = l ? slab::store(l) : nullptr;
    any = any || l;
  }
  if (!any) return 0.0f;
  const bool volume = !GALA && !EQUVEL && !RH1ONE && !DENPCO;
  return FIELD_STORE_EPSILON * free_cell_sum([&](const FreeCell& p, double& sum) {
    double flows = 0.0;
    for (int32_t face : {FACE_N, FACE_E, FACE_H}) {
      if (flow[face] == nullptr) continue;
      flows += std::fabs(flow[face][p.K]);
      // The opposite face (S, W, L), held at the neighbour as its own.
      const int32_t back = face + 1;
      if (p.has[back]) flows += std::fabs(flow[face][p.K + p.offset(back, NXNYST)]);
    }
    sum += volume ? flows / (TINY + cell_density(p.K, p.KP)) : flows;
  });
}

// Step 9: the residual ratio reported to the main loop, from the residual of the initial field
// (BFRES done) summed over the cells not held. The held cells already carry their corrections
// there, so their pull on the free cells counts: a field driven by held cells alone, which linear
// relaxation leaves short of their values, no longer reports convergence from its free cells'
// own sources. With every held correction 0 the residual of a free cell is its SU, as before.
void start_ratio(const SolveCall& c) {
  const GbfsLinearSystem& s = gbls;
  const int32_t entry = c.n > 0 ? ISOLF(c.n) : 0;
  const float* ap = slab::store(s.K3AP);
  const float* su = slab::store(s.K3SU);
  const float* r = slab::store(c.r);
  const float fixed = 0.99f * FIXVAL;
  // The sources are summed too only to tell a bad source from a bad coefficient in the stop.
  const auto [sources, sum] = solution_sums<2>([&](int32_t K) {
    if (ap[K] > fixed) return std::array<float, 2>{0.0f, 0.0f};
    return std::array<float, 2>{std::fabs(su[K]), std::fabs(r[K])};
  });
  check_finite(c, sources, "SOURCE SUM");
  check_finite(c, sum, "RESIDUAL SUM");
  float ratio = sum / (TINY + RESREF[c.n]);
  // The sweep test judges the ratio as measured; the entry is raised so that the pressure and
  // the Cartesian components are solved in every sweep.
  if (c.n > 0) {
    const float floor = c.n == stdvar::P1 ? mass_imbalance_floor() : link_term_floor(c);
    if (floor > 0.0f) set_floor(c.n, floor);
    if (cartesian_velocity(c.n)) mark_momentum_component(c.n, 1);  // the method carries one phase
    note_method_ratio(c.n, ratio);
  }
  if (ratio < 1.0f && (c.n == 1 || c.n == 12 || c.n == 13 || cartesian_velocity(c.n)))
    ratio = 1.1f;
  if (ISWEEP == FSWEEP && ratio <= 1.0f) ratio = 1.1f;
  if (entry > 0 && L0TTRS) F[L0TTRS + entry] = ratio;
  if (entry > 0 && gbst.TTFG) F[gbst.TTFG + entry] = ratio;
}

void precondition(int32_t from, int32_t into) {
  if (gbls.NDIMGB == 2) {
    FR2DBF(from);
    BK2DBF(into);
  } else {
    FR3DBF(from);
    BK3DBF(into);
  }
}

// The residual table line of iteration k.
void monitor_line(SolveCall& c, int32_t k, float ratio) {
  const bool due = (k * 20) % std::max(c.lits, 1) == 0;
  if (!UWATCH) {
    if (!due) return;
    const bool in_grid = IXMON >= 1 && IXMON <= NX && IYMON >= 1 && IYMON <= NY &&
                         IZMON >= 1 && IZMON <= NZ;
    const float spot = in_grid ? F[c.phi + gbfs_k(IXMON, IYMON, IZMON)] : 0.0f;
    write_spot_value_line(spot, ratio);
    return;
  }
  if (k == 1) {
    write_watch_header(c.lits);
    c.table = true;
  }
  if (due) PRFPLT(k, std::log10(TINY + ratio), -1.0f, c.log1, 45, "r", LUPRT);
}

// Steps 12-14: one pass of iterations from the current field and residual.
void iterate(SolveCall& c, ScopedWord<int32_t>& print_unit) {
  const GbfsLinearSystem& s = gbls;
  const int32_t n = NX * NY * NZ;
  float* phi = slab::store(c.phi);
  float* r = slab::store(c.r);
  float* rold = slab::store(s.ROLD);
  float* pdir = slab::store(s.PDIR);
  float* qdir = slab::store(s.QDIR);
  float* zinc = slab::store(s.ZINC);
  float* zq = slab::store(s.ZQDIR);
  const float resref = RESREF[c.n];
  float rprev = kStart, rfirst = kStart, rlast = kStart;
  int32_t k = 1;
  c.iter = 0;
  // The preconditioned residual of the next iteration, when the last one has left it in ZINC.
  bool next_increment_ready = false;
  for (; k <= c.lits; ++k) {
    if (!next_increment_ready) precondition(c.r, s.ZINC);
    next_increment_ready = false;
    over_solution_cells([&](int32_t K) { phi[K] += zinc[K]; });
    link_copy(c.phi);
    float sum = 0.0f;
    if (c.choice == 0) {
      COPYN(s.ROLD, c.r, n);
      BFRES(c.phi, c.r);
      float beta = 0.0f;
      if (k > 1) {
        const auto [num, den] = solution_sums<2>([&](int32_t K) {
          return std::array<float, 2>{(r[K] - rold[K]) * zq[K], qdir[K] * zq[K]};
        });
        beta = num / den;
      }
      over_solution_cells([&](int32_t K) {
        pdir[K] = zinc[K] - beta * pdir[K];
        qdir[K] = (r[K] - rold[K]) - beta * qdir[K];
      });
      link_copy(s.PDIR);
      link_copy(s.QDIR);
      precondition(s.QDIR, s.ZQDIR);
      const auto [sum3, sum4] = solution_sums<2>([&](int32_t K) {
        return std::array<float, 2>{zq[K] * rold[K], zq[K] * qdir[K]};
      });
      const float s3 = -sum3, s4 = -sum4;
      if (s4 == 0.0f) {
        c.iter = k;
        break;
      }
      const float lambda = -s3 / s4;
      if (k > 1) {
        rprev = rlast;
        if (k == 2) rfirst = rprev;
      }
      // The new residual is rold + lambda*QDIR, and the preconditioner is linear: its image is
      // ZINC + lambda*ZQDIR (ZINC the image of rold), which saves a second substitution pair.
      sum = solution_sums<1>([&](int32_t K) {
        phi[K] = (phi[K] - zinc[K]) + lambda * pdir[K];
        r[K] = rold[K] + lambda * qdir[K];
        zinc[K] += lambda * zq[K];
        return std::array<float, 1>{std::fabs(r[K])};
      })[0];
      link_copy(c.phi);
      link_copy(c.r);
      next_increment_ready = true;
    } else {
      BFRES(c.phi, c.r);
      if (k > 1) {
        rprev = rlast;
        if (k == 2) rfirst = rprev;
      }
      sum = solution_sums<1>([&](int32_t K) { return std::array<float, 1>{std::fabs(r[K])}; })[0];
    }
    check_finite(c, sum, "RESIDUAL SUM");
    rlast = sum;
    const float ratio = sum / (TINY + resref);
    if (k == 1) {
      c.ratio1 = ratio;
      c.log1 = ratio > 0.0f ? std::log10(ratio) : -30.0f;
    }
    if (c.print) {
      LUPRT = LUSCRN;
      monitor_line(c, k, ratio);
      print_unit.restore();
    }
    c.iter = k;
    if (resref > 0.0f) {
      if (ratio <= 1.0f) break;
      if (rprev <= sum && sum < 0.1f * rfirst) break;
      if (!gbfs.lsg[1] && ratio < c.ratio1 * (c.n == 1 ? 0.1f : 0.01f)) break;
    }
  }
  ITER = c.iter;
  print_unit.restore();
  if (c.table) write_closing_line(c.iter);
}

// Step 15: one outer pass of the LTLS mode. True when the mode goes on.
bool ltls_pass(SolveCall& c, int32_t& pass, float& first_change) {
  const GbfsLinearSystem& s = gbls;
  float* phi = slab::store(c.phi);
  float* su = slab::store(s.K3SU);
  const float* saved = slab::store(s.saved_source);
  const int32_t l = IPHUN[ILTLS];
  float change = 0.0f;
  for (int32_t iz = 1; iz <= NZ; ++iz)
    for (int32_t ix = 1; ix <= NX; ++ix)
      for (int32_t iy = 1; iy <= NY; ++iy) {
        const int32_t K = gbfs_k(ix, iy, iz);
        float& field = F[l + gbfs_kp(ix, iy, iz)];
        change += std::fabs(field - phi[K]);
        field = phi[K];
        su[K] = saved[K];
        phi[K] = 0.0f;
      }
  if (pass == 1) first_change = change;
  if (pass > kLtlsPasses || change < 0.01f * first_change) {
    if (c.table)
      write_screen_line(recio::format_text("(' One-Sweep LTLS used ',I4,' inner passes.')", {pass}));
    return false;
  }
  ++pass;
  BFFLDF(ILTLS);
  float* r = slab::store(c.r);
  const int32_t n = NX * NY * NZ;
  for (int32_t K = 1; K <= n; ++K) {
    if (su[K] < 0.0f) su[K] = saved[K];
    r[K] = su[K];
  }
  return true;
}

}  // namespace

void CRJLBF(int32_t LPHI, int32_t LRHS) {
  GbfsLinearSystem& s = gbls;
  SolveCall c;
  c.n = INDVAR;
  c.phi = LPHI;
  c.r = LRHS;
  if (!s.K3AP || !s.K3SU || !LPHI || !LRHS || !s.KNGR)
    gbfs_stop({"CRJLBF: NO WHOLE-FIELD COEFFICIENT, SOURCE OR SOLUTION STORE FOR VARIABLE " +
               std::string(NAME[c.n].view())});
  ScopedWord<int32_t> print_unit(LUPRT);
  begin(c, print_unit);
  const int32_t n = NX * NY * NZ;
  if (c.ltls) {
    if (!s.saved_source) GXMAKE(s.saved_source, n, "LTSU");
    COPYN(s.saved_source, s.K3SU, n);
  }
  c.choice = c.n >= 1 && c.n <= MAX_NPHI ? gbfs_solver[c.n] : 0;
  s.alpha = c.choice == 1 ? 0.5f : 0.0f;
  BFDEN();
  if (cartesian_velocity(c.n)) {
    float* d = slab::store(s.DIAG);
    over_solution_cells([&](int32_t K) { d[K] /= gbfs.GBRLX1; });
    link_copy(s.DIAG);
  }
  initial_field(c);
  BFRES(c.phi, c.r);
  start_ratio(c);
  if (s.NDIMGB == 2) LU2DBF();
  else LU3DBF();
  int32_t pass = 1;
  float first_change = 0.0f;
  do {
    iterate(c, print_unit);
  } while (c.ltls && ltls_pass(c, pass, first_change));
  const float* field = slab::store(c.phi);
  check_finite(c, solution_sums<1>([&](int32_t K) { return std::array<float, 1>{field[K]}; })[0],
               "FIELD");
  NAMSUB = "crjlbf";
  if (FLAG || c.window) BANNER(2, "crjlbf", 0);
}

}  // namespace braxo

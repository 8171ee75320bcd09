#include "finegrid/fine_grid_solver.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "finegrid/domain_addressing.hpp"
#include "finegrid/domain_services.hpp"
#include "finegrid/coarse_fine_transfers.hpp"
#include "finegrid/interface_links.hpp"
#include "finegrid/interface_values.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_passes.hpp"
#include "rundata/layout/layout_state.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/run_state.hpp"
#include "solvers/solver_prints.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/access/work_array_guard.hpp"
#include "util/messages/diagnostic_prints.hpp"
#include "util/messages/messages.hpp"
#include "util/messages/trace.hpp"
#include "util/misc/comparisons.hpp"
#include "util/misc/system_routines.hpp"
#include "util/scoped_word.hpp"
#include "util/slab/slab_primitives.hpp"
#include "util/slab/value_checks.hpp"
#include "window/printout/line_printer_graphs.hpp"

namespace braxo {

namespace {

// Solver array k (1..11) and neighbour coefficient f (1..6) of domain n.
float* array(int32_t n, int32_t k) { return F + L0PCF[n][k + 6]; }
const float* coefficient(int32_t n, int32_t f) { return F + L0PCF[n][f]; }

bool velocity(int32_t v) { return v >= 3 && v <= 8; }
float held_limit() { return 0.99f * FIXVAL; }

// Slab iz of domain n is x-cyclic: the domain's own per-slab store marks it.
bool x_cyclic(int32_t n, int32_t iz) {
  const int32_t k = KPTRDM[n][layout::kword(KZXCY)];
  return k != 0 && IDLIM[n][3] > 1 && F[int64_t{k} + iz] != 0.0f;
}

// The stencil of the y row (ix, iz) of domain n: the whole-field number of the cell before its
// first, and the offsets of the neighbours that take part. The y neighbours take part except at
// the domain's ends; an x face at the domain's end of an x-cyclic slab reaches the other end of
// the same slab of the same domain.
struct Row {
  int32_t base = 0, ny = 0;
  bool on[NFACES + 1] = {};
  int32_t off[NFACES + 1] = {};
};

Row row_of(int32_t n, int32_t ix, int32_t iz) {
  Row r;
  const int32_t ny = IDLIM[n][1], nx = IDLIM[n][3], nz = IDLIM[n][5], nxny = NBWFD[n][5];
  r.ny = ny;
  r.base = (ix - 1) * ny + (iz - 1) * nxny;
  r.on[1] = FACEON[1], r.off[1] = 1;
  r.on[2] = FACEON[2], r.off[2] = -1;
  const bool wrap = FACEON[3] && x_cyclic(n, iz);
  const int32_t across = (nx - 1) * ny;
  if (FACEON[3] && (ix < nx || wrap)) r.on[3] = true, r.off[3] = ix < nx ? ny : -across;
  if (FACEON[4] && (ix > 1 || wrap)) r.on[4] = true, r.off[4] = ix > 1 ? -ny : across;
  if (FACEON[5] && iz < nz) r.on[5] = true, r.off[5] = nxny;
  if (FACEON[6] && iz > 1) r.on[6] = true, r.off[6] = -nxny;
  for (int32_t f = 1; f <= NFACES; ++f)
    if (L0PCF[n][f] == 0) r.on[f] = false;
  return r;
}

// The neighbour terms of the cells of one y row of domain n, row-based: the coefficient of face
// f at row cell iy is a[f][iy], the value across it xn[f][iy]. A face that takes no part reads
// zeros, so that the row's inner cells need no tests; the y faces at the domain's ends are left
// out by the callers (row_ends).
class RowTerms {
 public:
  RowTerms(int32_t n, const Row& r, const float* x) {
    const float* zero = zeros(r.ny);
    for (int32_t f = 1; f <= NFACES; ++f) {
      const bool on = r.on[f];
      a[f] = on ? coefficient(n, f) + r.base : zero;
      xn[f] = on && x != nullptr ? x + r.base + r.off[f] : zero;
    }
  }
  // sum_f a_f x(nb) (or sum_f a_f with x null at construction) of an inner cell of the row.
  float inner(int32_t iy) const {
    return a[1][iy] * xn[1][iy] + a[2][iy] * xn[2][iy] + a[3][iy] * xn[3][iy] +
           a[4][iy] * xn[4][iy] + a[5][iy] * xn[5][iy] + a[6][iy] * xn[6][iy];
  }
  float inner_coefficients(int32_t iy) const {
    return a[1][iy] + a[2][iy] + a[3][iy] + a[4][iy] + a[5][iy] + a[6][iy];
  }
  // The same at the row's first (iy 1: no south) or last cell (iy ny: no north).
  float end(int32_t iy, int32_t ny, bool coefficients) const {
    float s = 0.0f;
    for (int32_t f = 1; f <= NFACES; ++f) {
      if ((f == 1 && iy == ny) || (f == 2 && iy == 1)) continue;
      s += coefficients ? a[f][iy] : a[f][iy] * xn[f][iy];
    }
    return s;
  }

 private:
  // A row of zeros long enough for the longest row asked for (grown, never per cell).
  static const float* zeros(int32_t ny) {
    static std::vector<float> row;
    if (static_cast<int32_t>(row.size()) < ny + 2) row.assign(static_cast<size_t>(ny) + 2, 0.0f);
    return row.data();
  }
  const float* a[NFACES + 1] = {};
  const float* xn[NFACES + 1] = {};
};

// fn(iy, sum) for the cells iyf..iyl of a row: sum of a_f x(nb) (x null: of a_f).
template <class Fn>
void row_sums(int32_t n, const Row& r, int32_t iyf, int32_t iyl, const float* x, Fn&& fn) {
  const RowTerms t(n, r, x);
  const bool coefficients = x == nullptr;
  const int32_t lo = std::max(iyf, 2), hi = std::min(iyl, r.ny - 1);
  if (iyf == 1) fn(1, t.end(1, r.ny, coefficients));
  if (coefficients) {
    for (int32_t iy = lo; iy <= hi; ++iy) fn(iy, t.inner_coefficients(iy));
  } else {
    for (int32_t iy = lo; iy <= hi; ++iy) fn(iy, t.inner(iy));
  }
  if (iyl == r.ny && r.ny > 1) fn(r.ny, t.end(r.ny, r.ny, coefficients));
}

// For every domain n, make(n) gives the operation fn(c) on its cells, with the domain's arrays
// taken once; fn runs over the active cells of INDVAR, IZ outermost, IY innermost.
template <class Make>
void each_cell(Make&& make) {
  for (int32_t n = 1; n <= NDOMFG; ++n) {
    auto fn = make(n);
    const ActiveLimits a = active_limits(INDVAR, n);
    const int32_t ny = IDLIM[n][1], nxny = NBWFD[n][5];
    for (int32_t iz = a.izf; iz <= a.izl; ++iz)
      for (int32_t ix = a.ixf; ix <= a.ixl; ++ix) {
        const int32_t base = (ix - 1) * ny + (iz - 1) * nxny;
        for (int32_t iy = a.iyf; iy <= a.iyl; ++iy) fn(base + iy);
      }
  }
}

void fill(int32_t k, float v) {
  for (int32_t n = 1; n <= NDOMFG; ++n) std::fill_n(array(n, k) + 1, NCELLD[n], v);
}
void copy(int32_t into, int32_t from) {
  for (int32_t n = 1; n <= NDOMFG; ++n) std::copy_n(array(n, from) + 1, NCELLD[n], array(n, into) + 1);
}


// Sum over the patch cells p of a link of A_O2(ghost of p) * x(p) (x null: of A_O2 alone).
float fine_side(const LinkWords& o, const float* x) {
  const int32_t n = o[6];
  const float* a = coefficient(n, o[2]);
  const int32_t step = NBWFD[n][o[7]];
  float s = 0.0f;
  for_each_patch_cell(o, [&](int32_t ix, int32_t iy, int32_t iz) {
    const int32_t p = domain_cell(n, ix, iy, iz);
    s += x != nullptr ? a[p + step] * x[p] : a[p + step];
  });
  return s;
}

void progress(const char* text) {
  if (FLAG) WRTX40(text);
}

// ---- FGEMSL's parts ------------------------------------------------------------------------------

struct SolveSettings {
  int32_t v = 0;
  bool jacobi = false, print = false, solved = false;
  int32_t litmax = 0, monc = 0;
  bool monitor_inside = false;
};

// The debug print of the coefficients of every domain, slab by slab, with NX, NY, NZ those of
// the domain printed and the main grid's put back after it, also when a check stops the run.
void debug_print(const SolveSettings& s) {
  const bool dbg = DBGPHI[s.v] && ISWDB1 <= ISWEEP && ISWEEP <= ISWDB2;
  if (!dbg) return;
  const bool dbg1 = DBSOL1 && dbg, dbg2 = DBSOL2 && dbg, dbg3 = DBSOL3 && dbg;
  BANNER(1, "fgemsl", 0);
  WRNL3("dbg1", dbg1, "dbg2", dbg2, "dbg3", dbg3);
  if (dbg2 || dbg3) {
    const ActiveLimits main = active_limits(s.v, 1);
    const ScopedWord keep_nx(NX), keep_ny(NY), keep_nz(NZ), keep_nxny(NXNY);
    for (int32_t n = 1; n <= NDOMFG; ++n) {
      NX = NXDOM[n], NY = NYDOM[n], NZ = NZDOM[n];
      NXNY = NBWFD[n][5];
      WRNI1("domain", n);
      WRTX40("3d coefficients arranged slab-by-slab:");
      const int32_t first = std::max({1, IZPRF, IZDB1});
      const int32_t last = std::min({NZDOM[n], IZPRL > 0 ? IZPRL : NZDOM[n], IZDB2 > 0 ? IZDB2 : NZDOM[n]});
      WRNI2("first iz", first, "last iz", last);
      auto slab = [&](int32_t f, int32_t iz) { return L0PCF[n][f] + (iz - 1) * NBWFD[n][5]; };
      auto coefficient_slab = [&](int32_t f, int32_t iz, const char* title) {
        if (L0PCF[n][f] == 0) return;
        PRSLBT(slab(f, iz), title);
        CHKNEG(slab(f, iz));
      };
      for (int32_t iz = first; iz <= last; ++iz) {
        coefficient_slab(9, iz, "k3ap");
        PRSLBT(slab(8, iz), "k3su");
        if (main.izl > main.izf) coefficient_slab(6, iz, "k3al"), coefficient_slab(5, iz, "k3ah");
        if (main.ixl > main.ixf) coefficient_slab(3, iz, "k3ae"), coefficient_slab(4, iz, "k3aw");
        if (main.iyl > main.iyf) coefficient_slab(1, iz, "k3an"), coefficient_slab(2, iz, "k3as");
      }
      if (TEST) {
        const ScopedWord whole(NXNY, NCELLD[n]);
        const int32_t codes[3][2] = {{5, 3}, {3, 1}, {1, 2}};
        for (const auto& c : codes)
          if (L0PCF[n][c[0]] != 0) CHKBIG(L0PCF[n][c[0]], NCELLD[n], c[1], s.v, IZSTEP, ISWEEP);
      }
    }
  }
  if (TEST) {
    CHKF1(41, "fgemsl");
    const ActiveLimits main = active_limits(s.v, 1);
    {
      const ScopedWord whole(NXNY, NCELLD[1]);
      if (main.ixl > main.ixf && L0PCF[1][3] != 0) ZTINNXY(L0PCF[1][3]);
      if (main.iyl > main.iyf && L0PCF[1][1] != 0) ZTINNXY(L0PCF[1][1]);
      if (main.izl > main.izf && L0PCF[1][5] != 0) ZTINNXY(L0PCF[1][5]);
    }
    NXNY = NXNYD[1];
  }
}

// Steps 6-11: denominators, the initial correction of the held cells, the normalised residual
// at the start (into TTRS and TOTFG) and the first residual.
void start(const SolveSettings& s) {
  progress("%% fgemsl calls fgden");
  FGDEN();
  float* ttrs = s.solved ? &F[L0TTRS + ISOLF(s.v)] : nullptr;
  if (ttrs != nullptr) *ttrs = 0.0f;
  fill(1, 0.0f);
  fill(8, 0.0f);
  const float held = held_limit();
  double sum = 0.0;
  for (int32_t n = 1; n <= NDOMFG; ++n) {
    progress("%% fgemsl calls getfgs");
    const float* su = array(n, 2);
    const float* ap = array(n, 3);
    float* x = array(n, 1);
    const ActiveLimits a = active_limits(INDVAR, n);
    for (int32_t iz = a.izf; iz <= a.izl; ++iz)
      for (int32_t ix = a.ixf; ix <= a.ixl; ++ix)
        for (int32_t iy = a.iyf; iy <= a.iyl; ++iy) {
          const int32_t c = domain_cell(n, ix, iy, iz);
          if (ap[c] > held) {
            x[c] = su[c] / ap[c];
          } else {
            sum += std::fabs(su[c]);
          }
        }
  }
  progress("%% fgemsl calls fglwhf");
  FGFLWH(1);
  if (ttrs != nullptr) {
    *ttrs = static_cast<float>(sum) / (TINY + RESREF[s.v]);
    if (L0TOTFG != 0) F[L0TOTFG + ISOLF(s.v)] = *ttrs;
  }
  progress("%% fgemsl calls fgres");
  FGRES();
}

// The residual sums of the iteration: the previous one (r1), the first (r2) and the current.
struct Residuals {
  float r1 = 1.0E20f, r2 = 1.0E20f, res = 0.0f, log0 = 0.0f;
  void next(int32_t it, float sum) {
    if (it > 1) r1 = res;
    if (it == 2) r2 = r1;
    res = sum;
  }
};

float active_sum(int32_t k) {
  double s = 0.0;
  each_cell([&](int32_t n) {
    const float* v = array(n, k);
    return [&s, v](int32_t c) { s += std::fabs(v[c]); };
  });
  return static_cast<float>(s);
}
// The two sums -sum(u * w) and -sum(v * w) over the active cells, in one pass (array numbers).
void products(int32_t u, int32_t v, int32_t w, float& su, float& sv) {
  double a = 0.0, b = 0.0;
  each_cell([&](int32_t n) {
    const float *x = array(n, u), *y = array(n, v), *z = array(n, w);
    return [&a, &b, x, y, z](int32_t c) {
      a += double{x[c]} * z[c];
      b += double{y[c]} * z[c];
    };
  });
  su = static_cast<float>(-a);
  sv = static_cast<float>(-b);
}

// One conjugate-residual step after the trial step X + Z; false when S4 is 0 (the iteration
// ends at once, without output for it).
bool conjugate_residual_step(int32_t it, Residuals& r) {
  copy(6, 4);
  progress("%% fgemsl calls fgres");
  FGRES();
  float beta = 0.0f;
  if (it != 1) {
    // S1 = -sum (R - R0) S and S2 = -sum Q S, S and Q of the previous iteration.
    double rs = 0.0, qs = 0.0;
    each_cell([&](int32_t n) {
      const float *res = array(n, 4), *r0 = array(n, 6), *q = array(n, 7), *sq = array(n, 9);
      return [&, res, r0, q, sq](int32_t c) {
        rs += double{res[c] - r0[c]} * sq[c];
        qs += double{q[c]} * sq[c];
      };
    });
    beta = static_cast<float>(-rs) / static_cast<float>(-qs);
  }
  each_cell([&](int32_t n) {
    float *p = array(n, 5), *q = array(n, 7);
    const float *z = array(n, 8), *res = array(n, 4), *r0 = array(n, 6);
    return [=](int32_t c) {
      p[c] = z[c] - beta * p[c];
      q[c] = (res[c] - r0[c]) - beta * q[c];
    };
  });
  progress("%% fgemsl calls fgflwh 5 & 7");
  FGFLWH(5);
  FGFLWH(7);
  progress("%% fgemsl calls fgprcn");
  FGPRCN(7, 9, false);
  float s3 = 0.0f, s4 = 0.0f;
  products(6, 7, 9, s3, s4);
  if (s4 == 0.0f) return false;
  const float alpha = -s3 / s4;
  double sum = 0.0;
  for (int32_t n = 1; n <= NDOMFG; ++n) {
    float* x = array(n, 1);
    float* res = array(n, 4);
    const float* p = array(n, 5);
    const float* r0 = array(n, 6);
    const float* q = array(n, 7);
    const float* z = array(n, 8);
    const ActiveLimits a = active_limits(INDVAR, n);
    for (int32_t iz = a.izf; iz <= a.izl; ++iz)
      for (int32_t ix = a.ixf; ix <= a.ixl; ++ix)
        for (int32_t iy = a.iyf; iy <= a.iyl; ++iy) {
          const int32_t c = domain_cell(n, ix, iy, iz);
          x[c] = alpha * p[c] + (x[c] - z[c]);  // the step alpha P from the previous X
          res[c] = alpha * q[c] + r0[c];
          sum += std::fabs(res[c]);
        }
  }
  r.next(it, static_cast<float>(sum));
  progress("%% fgemsl calls flflwh(1)");
  progress("%% fgemsl calls flflwh(4)");
  FGFLWH(1);
  FGFLWH(4);
  return true;
}

struct Watch {
  bool table = false;
};

void monitor_output(const SolveSettings& s, int32_t it, float nres, float lognres, Residuals& r,
                    Watch& w) {
  const ScopedWord print_unit(LUPRT, IDAT[6]);
  const bool due = (it * 20) % std::max(s.litmax, 1) == 0;
  if (!UWATCH) {
    if (!due) return;
    const float spot = s.monitor_inside ? array(1, 1)[s.monc] : 0.0f;
    write_spot_value_line(spot, nres);
    return;
  }
  if (it == 1) {
    write_watch_header(s.litmax);
    w.table = true;
  }
  if (due) PRFPLT(it, lognres, -1.0f, r.log0, 45, "r", LUPRT);
}

// Step 12.2: the inner iterations; the number done.
int32_t iterate(const SolveSettings& s, Watch& w) {
  Residuals r;
  int32_t it = 1;
  for (; it <= s.litmax; ++it) {
    FGPRCN(4, 8, s.jacobi);
    each_cell([](int32_t n) {
      float* x = array(n, 1);
      const float* z = array(n, 8);
      return [x, z](int32_t c) { x[c] += z[c]; };
    });
    progress("%% fgemsl calls fgflwh(1)");
    FGFLWH(1);
    if (s.jacobi) {
      progress("%% fgemsl calls fgres");
      FGRES();
      r.next(it, active_sum(4));
    } else if (!conjugate_residual_step(it, r)) {
      break;
    }
    const float nres = r.res / (TINY + RESREF[s.v]);
    // A residual of 0 has no logarithm: the plot's range starts at TINY's.
    const float lognres = std::log10(std::max(nres, TINY));
    if (it == 1) r.log0 = lognres;
    if (s.print) monitor_output(s, it, nres, lognres, r, w);
    if (RESREF[s.v] > 0.0f && (nres <= 1.0f || (r.r1 <= r.res && r.res < 0.1f * r.r2))) break;
  }
  return std::min(it, s.litmax);
}

SolveSettings settings() {
  SolveSettings s;
  s.v = INDVAR;
  s.jacobi = ISTLPN(3, ENDIT[s.v]);
  s.litmax = std::abs(LITER[s.v]);
  s.print = LITER[s.v] < 0 && ISWEEP % std::max(TSTSWP, 1) == 0 && !NULLPR;
  s.solved = LSOLVD(s.v) && L0TTRS != 0 && ISOLF(s.v) > 0;
  s.monitor_inside = IXMON >= 1 && IXMON <= NXDOM[1] && IYMON >= 1 && IYMON <= NYDOM[1] &&
                     IZMON >= 1 && IZMON <= NZDOM[1];
  s.monc = IYMON + (IZMON - 1) * NXNYD[1] + (IXMON - 1) * NYDOM[1];
  return s;
}

}  // namespace

void FGEMSL() {
  if (FLAG) {
    BANNER(1, "fgemsl", 0);
    WRTX40("%% solves the linear equations");
  }
  NAMSUB = FixedText<6>("FGEMSL");
  const SolveSettings s = settings();
  if (s.print) {
    const ScopedWord print_unit(LUPRT, IDAT[6]);
    PAGEJ(LUPRT);
    write_solver_title("Print-Out From FGEMSL solver", s.v);
  }
  debug_print(s);
  start(s);
  const int32_t k = ISTOF(s.v);
  const int32_t nout = L0NITR != 0 && k > 0 ? word_nint(int64_t{L0NITR} + k) : 1;
  for (int32_t pass = 1; pass <= nout; ++pass) {
    Watch w;
    const int32_t done = iterate(s, w);
    if (w.table) write_closing_line(done);
    bool more = false;
    if (nout > 1) SRSTRT(more);
    if (!more) break;
  }
  NAMSUB = FixedText<6>("fgemsl");
  if (FLAG) BANNER(2, "fgemsl", 0);
}

void FGPRCN(int32_t kr, int32_t kz, bool j) { FGJACB(j ? 1 : 2, kr, kz, 11); }

void FGJACB(int32_t nit, int32_t kr, int32_t kz, int32_t kw) {
  if (FLAG) {
    BANNER(1, "FGJACB", 0);
    WRTX40("%% provides Jacobi iterations");
  }
  for (int32_t sweep = 1; sweep <= nit; ++sweep) {
    if (sweep == 1) {
      fill(kz, 0.0f);
    } else {
      for (int32_t n = 1; n <= NDOMFG; ++n) {
        const float* w = array(n, kw);
        float* z = array(n, kz);
        const ActiveLimits a = active_limits(INDVAR, n);
        for (int32_t iz = a.izf; iz <= a.izl; ++iz)
          for (int32_t ix = a.ixf; ix <= a.ixl; ++ix) {
            const Row r = row_of(n, ix, iz);
            float* zr = z + r.base;
            row_sums(n, r, a.iyf, a.iyl, w, [zr](int32_t iy, float sum) { zr[iy] = sum; });
          }
      }
      FGADRS(kz, kw);
    }
    each_cell([&](int32_t n) {
      float* z = array(n, kz);
      const float *r = array(n, kr), *d = array(n, 10);
      return [z, r, d](int32_t c) { z[c] = (r[c] + z[c]) / d[c]; };
    });
    FGFLWH(kz);
    if (sweep < nit) copy(kw, kz);
  }
  if (FLAG) BANNER(2, "fgjacb", 0);
}

void FGDEN() {
  if (FLAG) {
    BANNER(1, "FGDEN", 0);
    WRTX40("%% gets denominator for solver");
  }
  for (int32_t n = 1; n <= NDOMFG; ++n) {
    float* d = array(n, 10);
    const float* ap = array(n, 3);
    const ActiveLimits a = active_limits(INDVAR, n);
    for (int32_t iz = a.izf; iz <= a.izl; ++iz)
      for (int32_t ix = a.ixf; ix <= a.ixl; ++ix) {
        const Row r = row_of(n, ix, iz);
        float* dr = d + r.base;
        const float* apr = ap + r.base;
        row_sums(n, r, a.iyf, a.iyl, nullptr,
                 [dr, apr](int32_t iy, float sum) { dr[iy] = apr[iy] + sum; });
      }
  }
  ADDDEN();
  if (FLAG) BANNER(2, "fgden", 0);
}

void ADDDEN() {
  if (velocity(INDVAR)) return;
  for_each_link(0, [](const LinkWords& o) {
    array(o[1], 10)[domain_cell(o[1], o[3], o[4], o[5])] += fine_side(o, nullptr);
  });
}

void FGRES() {
  if (FLAG) {
    BANNER(1, "FGRES", 0);
    WRTX40("%% computes residuals");
  }
  const float held = held_limit();
  for (int32_t n = 1; n <= NDOMFG; ++n) {
    const float* x = array(n, 1);
    const ActiveLimits a = active_limits(INDVAR, n);
    for (int32_t iz = a.izf; iz <= a.izl; ++iz)
      for (int32_t ix = a.ixf; ix <= a.ixl; ++ix) {
        const Row row = row_of(n, ix, iz);
        float* r = array(n, 4) + row.base;
        const float* xr = x + row.base;
        const float* su = array(n, 2) + row.base;
        const float* ap = array(n, 3) + row.base;
        const float* d = array(n, 10) + row.base;
        row_sums(n, row, a.iyf, a.iyl, x, [=](int32_t iy, float sum) {
          r[iy] = ap[iy] <= held ? sum + su[iy] - d[iy] * xr[iy] : 0.0f;
        });
      }
  }
  FGADRS(4, 1);
  if (FLAG) BANNER(2, "fgres", 0);
}

void FGADRS(int32_t kr, int32_t kx) {
  if (velocity(INDVAR)) return;
  if (FLAG) {
    BANNER(1, "FGADRS", 0);
    WRTX40("%% adds residuals, not for velocity");
  }
  const float held = held_limit();
  for_each_link(0, [&](const LinkWords& o) {
    const int32_t p = o[1];
    const int32_t c = domain_cell(p, o[3], o[4], o[5]);
    float& target = array(p, kr)[c];
    if (array(p, 3)[c] <= held) {
      target += fine_side(o, array(o[6], kx));
    } else {
      target = 0.0f;
    }
  });
  if (FLAG) BANNER(2, "fgadrs", 0);
}

}  // namespace braxo

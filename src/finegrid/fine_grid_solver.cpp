// The fine-grid linear solver: the current variable's equations of all domains solved together in
// correction form, with the parent terms across the interfaces.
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
#include "util/slab/slab_words.hpp"
#include "util/slab/value_checks.hpp"
#include "window/printout/line_printer_graphs.hpp"

namespace braxo {

namespace {

// Solver array k (1..11) and neighbour coefficient f (1..6) of domain n.
float* array(int32_t n, int32_t k) { return F + L0PCF[n][k + 6]; }
const float* coefficient(int32_t n, int32_t f) { return F + L0PCF[n][f]; }

bool velocity(int32_t v) { return v >= 3 && v <= 8; }
float held_limit() { return 0.99f * FIXVAL; }

void progress(const char* text) {
  if (FLAG) WRTX40(text);
}
void trace_entry(const char* name, const char* text) {
  if (!FLAG) return;
  BANNER(1, name, 0);
  WRTX40(text);
}
void trace_exit(const char* name) {
  if (FLAG) BANNER(2, name, 0);
}

// Slab iz of domain n is x-cyclic: the domain's own per-slab store marks it.
bool x_cyclic(int32_t n, int32_t iz) {
  const int32_t k = KPTRDM[n][layout::kword(KZXCY)];
  return k != 0 && IDLIM[n][3] > 1 && F[int64_t{k} + iz] != 0.0f;
}
// The x faces at the ends of slab iz of domain n reach the other end of the slab.
bool wraps(int32_t n, int32_t iz) { return FACEON[3] && x_cyclic(n, iz); }

// The stencil of the y row (ix, iz) of domain n: the whole-field number of the cell before its
// first, and the offsets of the neighbours that take part. The y neighbours take part except at
// the domain's ends; an x face at the domain's end of an x-cyclic slab (wrap) reaches the other
// end of the same slab of the same domain.
struct Row {
  int32_t base = 0, ny = 0;
  bool on[NFACES + 1] = {};
  int32_t off[NFACES + 1] = {};
};

Row row_of(int32_t n, int32_t ix, int32_t iz, bool wrap) {
  Row r;
  const int32_t ny = IDLIM[n][1], nx = IDLIM[n][3], nz = IDLIM[n][5], nxny = NBWFD[n][5];
  r.ny = ny;
  r.base = (ix - 1) * ny + (iz - 1) * nxny;
  r.on[1] = FACEON[1], r.off[1] = 1;
  r.on[2] = FACEON[2], r.off[2] = -1;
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
struct RowTerms {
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
  const float* a[NFACES + 1] = {};
  const float* xn[NFACES + 1] = {};

 private:
  // A row of zeros long enough for the longest row asked for (grown, never per cell).
  static const float* zeros(int32_t ny) {
    static std::vector<float> row;
    if (static_cast<int32_t>(row.size()) < ny + 2) row.assign(static_cast<size_t>(ny) + 2, 0.0f);
    return row.data();
  }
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

// ---- Runs of cells ------------------------------------------------------------------------------

bool no_cells(const ActiveLimits& a) { return a.ixf > a.ixl || a.iyf > a.iyl || a.izf > a.izl; }

// fn(first, last) over the active cells of domain n in runs of contiguous whole-field numbers,
// in the solver's order (IZ outermost, IY innermost). Rows that cover the domain's y extent
// join into one run, whole slabs too; a run is at most kChunk cells long, so that a sum over
// it right after a pass over it finds its words still in the first-level cache.
constexpr int32_t kChunk = 1024;
template <class Fn>
void for_each_active_run(int32_t n, const ActiveLimits& a, Fn&& fn) {
  if (no_cells(a)) return;
  const int32_t ny = IDLIM[n][1], nx = IDLIM[n][3], nxny = NBWFD[n][5];
  auto run = [&fn](int32_t first, int32_t last) {
    for (int32_t c = first; c <= last; c += kChunk) fn(c, std::min(last, c + kChunk - 1));
  };
  if (a.iyf == 1 && a.iyl == ny) {
    if (a.ixf == 1 && a.ixl == nx && nxny == nx * ny) {
      run((a.izf - 1) * nxny + 1, a.izl * nxny);
      return;
    }
    for (int32_t iz = a.izf; iz <= a.izl; ++iz)
      run((iz - 1) * nxny + (a.ixf - 1) * ny + 1, (iz - 1) * nxny + a.ixl * ny);
    return;
  }
  for (int32_t iz = a.izf; iz <= a.izl; ++iz)
    for (int32_t ix = a.ixf; ix <= a.ixl; ++ix) {
      const int32_t base = (ix - 1) * ny + (iz - 1) * nxny;
      run(base + a.iyf, base + a.iyl);
    }
}

// fn(first, last) over the runs of the domain's NCELLD words that lie outside its active cells
// (the interface ghosts, the faces a velocity does not solve). None when all are active.
template <class Fn>
void for_each_inactive_run(int32_t n, const ActiveLimits& a, Fn&& fn) {
  const int32_t ny = IDLIM[n][1], nx = IDLIM[n][3], nz = IDLIM[n][5], nxny = NBWFD[n][5];
  if (no_cells(a)) {
    fn(1, NCELLD[n]);
    return;
  }
  if (a.iyf > 1 || a.iyl < ny || a.ixf > 1 || a.ixl < nx || a.izf > 1 || a.izl < nz) {
    for (int32_t iz = 1; iz <= nz; ++iz) {
      const int32_t slab = (iz - 1) * nxny;
      if (iz < a.izf || iz > a.izl) {
        fn(slab + 1, slab + nxny);
        continue;
      }
      for (int32_t ix = 1; ix <= nx; ++ix) {
        const int32_t base = slab + (ix - 1) * ny;
        if (ix < a.ixf || ix > a.ixl) {
          fn(base + 1, base + ny);
          continue;
        }
        if (a.iyf > 1) fn(base + 1, base + a.iyf - 1);
        if (a.iyl < ny) fn(base + a.iyl + 1, base + ny);
      }
      if (nxny > nx * ny) fn(slab + nx * ny + 1, slab + nxny);
    }
  }
  if (NCELLD[n] > nz * nxny) fn(nz * nxny + 1, NCELLD[n]);
}

void fill(int32_t k, float v) {
  for (int32_t n = 1; n <= NDOMFG; ++n) std::fill_n(array(n, k) + 1, NCELLD[n], v);
}
void copy(int32_t into, int32_t from) {
  for (int32_t n = 1; n <= NDOMFG; ++n) std::copy_n(array(n, from) + 1, NCELLD[n], array(n, into) + 1);
}
// Array k of domain n outside the active cells := v.
void fill_inactive(int32_t n, const ActiveLimits& a, int32_t k, float v) {
  float* x = array(n, k);
  for_each_inactive_run(n, a, [x, v](int32_t first, int32_t last) {
    std::fill(x + first, x + last + 1, v);
  });
}

// ---- Cell kernels -------------------------------------------------------------------------------
// Single passes over contiguous words, vectorised: every cell gives the same single-precision
// result as the cell-by-cell formula. The sums over cells are not formed here: they keep their
// order, cell after cell, in double precision, in the callers.

// R of the inner cells lo..hi of a y row (both y neighbours inside it), every pointer at the
// row's cell 0: a1..a6 the coefficients of the six faces, x1..x6 the values across them (rows of
// zeros for a face that takes no part). With r0 not null the R of before goes there first.
SLAB_KERNEL void residual_cells(
    float* __restrict r, float* __restrict r0, const float* __restrict su,
    const float* __restrict ap, const float* __restrict d, const float* __restrict x,
    const float* __restrict a1, const float* __restrict a2, const float* __restrict a3,
    const float* __restrict a4, const float* __restrict a5, const float* __restrict a6,
    const float* __restrict x1, const float* __restrict x2, const float* __restrict x3,
    const float* __restrict x4, const float* __restrict x5, const float* __restrict x6,
    int32_t lo, int32_t hi, float held) {
  if (r0 != nullptr)
    for (int32_t i = lo; i <= hi; ++i) r0[i] = r[i];
  for (int32_t i = lo; i <= hi; ++i) {
    const float sum = a1[i] * x1[i] + a2[i] * x2[i] + a3[i] * x3[i] + a4[i] * x4[i] +
                      a5[i] * x5[i] + a6[i] * x6[i];
    const float v = sum + su[i] - d[i] * x[i];
    r[i] = ap[i] <= held ? v : 0.0f;
  }
}

// One Jacobi sweep from zero, Z = (R + 0)/D, and the correction X := X + Z.
SLAB_KERNEL void jacobi_correction_cells(float* __restrict z, float* __restrict x,
                                         const float* __restrict r, const float* __restrict d,
                                         int32_t first, int32_t last) {
  for (int32_t c = first; c <= last; ++c) {
    const float zc = (r[c] + 0.0f) / d[c];
    z[c] = zc;
    x[c] += zc;
  }
}

// The new directions P := Z - beta P and Q := (R - R0) - beta Q, and the Jacobi sweep from zero
// on Q, S := (Q + 0)/D.
SLAB_KERNEL void direction_cells(float* __restrict p, float* __restrict q, float* __restrict s,
                                 const float* __restrict z, const float* __restrict r,
                                 const float* __restrict r0, const float* __restrict d,
                                 float beta, int32_t first, int32_t last) {
  for (int32_t c = first; c <= last; ++c) {
    p[c] = z[c] - beta * p[c];
    const float qc = (r[c] - r0[c]) - beta * q[c];
    q[c] = qc;
    s[c] = (qc + 0.0f) / d[c];
  }
}

// The step alpha P from the X before the trial step, and the residual it leaves.
SLAB_KERNEL void step_cells(float* __restrict x, float* __restrict r, const float* __restrict p,
                            const float* __restrict z, const float* __restrict q,
                            const float* __restrict r0, float alpha, int32_t first,
                            int32_t last) {
  for (int32_t c = first; c <= last; ++c) {
    x[c] = alpha * p[c] + (x[c] - z[c]);
    r[c] = alpha * q[c] + r0[c];
  }
}

// The sums over the cells go on cell after cell in double precision, in the cells' order, from
// the running total: s += |r| (sum_magnitudes); a += (R - R0) S, b += Q S (sum_changes);
// a += R0 S, b += Q S (sum_products). The products of two words are exact in double precision.
// Each addition waits for the one before, so the totals must stay in registers: kept apart from
// the large passes that call them, where they would be stored and read back at every cell.
struct Sums {
  double a = 0.0, b = 0.0;
};
[[gnu::noinline]] void sum_magnitudes(double& sum, const float* r, int32_t first, int32_t last) {
  double s = sum;
  for (int32_t c = first; c <= last; ++c) s += std::fabs(r[c]);
  sum = s;
}
[[gnu::noinline]] void sum_changes(Sums& sums, const float* r, const float* r0, const float* q,
                                   const float* s, int32_t first, int32_t last) {
  double a = sums.a, b = sums.b;
  for (int32_t c = first; c <= last; ++c) {
    a += double{r[c] - r0[c]} * s[c];
    b += double{q[c]} * s[c];
  }
  sums = {a, b};
}
[[gnu::noinline]] void sum_products(Sums& sums, const float* r0, const float* q, const float* s,
                                    int32_t first, int32_t last) {
  double a = sums.a, b = sums.b;
  for (int32_t c = first; c <= last; ++c) {
    a += double{r0[c]} * s[c];
    b += double{q[c]} * s[c];
  }
  sums = {a, b};
}

// ---- Links --------------------------------------------------------------------------------------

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

// The fine-side terms of array kx that FGADRS adds to the parent cells, one per link, ordered by
// parent domain and cell and, for one cell, by record: a pass over the parent domain's cells can
// add them as it goes, a cell's terms in the order of the records. They are formed before any is
// added, from arrays the additions do not change (kx is never the array added to). None for a
// velocity.
struct ParentTerm {
  int32_t domain = 0, cell = 0, record = 0;
  float value = 0.0f;
};
const std::vector<ParentTerm>& parent_terms(int32_t kx) {
  static std::vector<ParentTerm> terms;  // kept for its room: no allocation per iteration
  terms.clear();
  if (velocity(INDVAR)) return terms;
  for_each_link(0, [kx](const LinkWords& o) {
    const int32_t record = static_cast<int32_t>(terms.size());
    terms.push_back(
        {o[1], domain_cell(o[1], o[3], o[4], o[5]), record, fine_side(o, array(o[6], kx))});
  });
  std::sort(terms.begin(), terms.end(), [](const ParentTerm& a, const ParentTerm& b) {
    if (a.domain != b.domain) return a.domain < b.domain;
    return a.cell != b.cell ? a.cell < b.cell : a.record < b.record;
  });
  return terms;
}
// Term t added to array r of its parent domain (ap: that domain's AP); a held parent cell's
// entry becomes 0 instead.
void add_parent_term(float* r, const float* ap, const ParentTerm& t, float held) {
  if (ap[t.cell] <= held) {
    r[t.cell] += t.value;
  } else {
    r[t.cell] = 0.0f;
  }
}

// FGRES in one pass per domain: R (array 4) of the active cells, each row completed by the
// fine-side terms of its parent cells, then row_done(first, last) with the row's final values
// (the cells first..last of domain n, in the solver's order). With save, R0 (array 6) takes R as
// it was before, all NCELLD words of every domain.
template <class RowDone>
void residual_pass(bool save, RowDone&& row_done) {
  trace_entry("FGRES", "%% computes residuals");
  // The trace shows FGADRS where it reads the links.
  const bool links = !velocity(INDVAR);
  if (links) trace_entry("FGADRS", "%% adds residuals, not for velocity");
  const float held = held_limit();
  const std::vector<ParentTerm>& terms = parent_terms(1);
  size_t next = 0;
  for (int32_t n = 1; n <= NDOMFG; ++n) {
    const ActiveLimits a = active_limits(INDVAR, n);
    float* r = array(n, 4);
    float* r0 = save ? array(n, 6) : nullptr;
    const float *x = array(n, 1), *su = array(n, 2), *ap = array(n, 3), *d = array(n, 10);
    if (save) {
      for_each_inactive_run(n, a, [r, r0](int32_t first, int32_t last) {
        std::copy(r + first, r + last + 1, r0 + first);
      });
    }
    // The terms of the parent cells up to cell `last` of domain n.
    auto add_terms = [&](int32_t last) {
      for (; next < terms.size() && terms[next].domain == n && terms[next].cell <= last; ++next)
        add_parent_term(r, ap, terms[next], held);
    };
    for (int32_t iz = a.izf; iz <= a.izl; ++iz) {
      const bool wrap = wraps(n, iz);
      for (int32_t ix = a.ixf; ix <= a.ixl; ++ix) {
        const Row row = row_of(n, ix, iz, wrap);
        const int32_t b = row.base, ny = row.ny;
        add_terms(b + a.iyf - 1);
        const RowTerms t(n, row, x);
        auto end_cell = [&](int32_t iy) {
          const int32_t c = b + iy;
          const float sum = t.end(iy, ny, false);
          if (save) r0[c] = r[c];
          r[c] = ap[c] <= held ? sum + su[c] - d[c] * x[c] : 0.0f;
        };
        if (a.iyf == 1) end_cell(1);
        const int32_t lo = std::max(a.iyf, 2), hi = std::min(a.iyl, ny - 1);
        if (lo <= hi)
          residual_cells(r + b, save ? r0 + b : nullptr, su + b, ap + b, d + b, x + b, t.a[1],
                         t.a[2], t.a[3], t.a[4], t.a[5], t.a[6], t.xn[1], t.xn[2], t.xn[3],
                         t.xn[4], t.xn[5], t.xn[6], lo, hi, held);
        if (a.iyl == ny && ny > 1) end_cell(ny);
        add_terms(b + a.iyl);
        row_done(n, b + a.iyf, b + a.iyl);
      }
    }
    add_terms(NCELLD[n]);
  }
  if (links) trace_exit("fgadrs");
  trace_exit("fgres");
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

// The start: denominators, the initial correction of the held cells, the first residual and
// its sum, normalised, into TTRS and TOTFG. The sum is that of the cells not held once the held
// cells have their corrections (their own residual is 0), so that a held cell not yet at its
// value counts through its pull on its neighbours: a field driven only by held cells whose values
// a relaxed sweep has not reached is not taken as converged.
void start(const SolveSettings& s) {
  progress("%% fgemsl calls fgden");
  FGDEN();
  float* ttrs = s.solved ? &F[L0TTRS + ISOLF(s.v)] : nullptr;
  if (ttrs != nullptr) *ttrs = 0.0f;
  fill(1, 0.0f);
  fill(8, 0.0f);
  const float held = held_limit();
  for (int32_t n = 1; n <= NDOMFG; ++n) {
    progress("%% fgemsl calls getfgs");
    const float* su = array(n, 2);
    const float* ap = array(n, 3);
    float* x = array(n, 1);
    for_each_active_run(n, active_limits(INDVAR, n), [&](int32_t first, int32_t last) {
      for (int32_t c = first; c <= last; ++c)
        if (ap[c] > held) x[c] = su[c] / ap[c];
    });
  }
  progress("%% fgemsl calls fglwhf");
  FGFLWH(1);
  progress("%% fgemsl calls fgres");
  double sum = 0.0;
  residual_pass(false, [&sum](int32_t n, int32_t first, int32_t last) {
    sum_magnitudes(sum, array(n, 4), first, last);
  });
  if (ttrs != nullptr) {
    *ttrs = static_cast<float>(sum) / (TINY + RESREF[s.v]);
    if (L0TOTFG != 0) F[L0TOTFG + ISOLF(s.v)] = *ttrs;
  }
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

// The iterations' passes over the arrays. Each fuses the steps that follow one another on the
// same cells; FGFLWH writes only interface ghosts, which lie outside every active range, so the
// ghosts are set after the pass, in the order the steps ask for them.

// The preconditioner FGPRCN(4, 8) (Z = R/D) and X := X + Z, then the ghosts of Z and of X.
void precondition_and_correct() {
  trace_entry("FGJACB", "%% provides Jacobi iterations");
  for (int32_t n = 1; n <= NDOMFG; ++n) {
    const ActiveLimits a = active_limits(INDVAR, n);
    fill_inactive(n, a, 8, 0.0f);
    float *z = array(n, 8), *x = array(n, 1);
    const float *r = array(n, 4), *d = array(n, 10);
    for_each_active_run(n, a, [=](int32_t first, int32_t last) {
      jacobi_correction_cells(z, x, r, d, first, last);
    });
  }
  FGFLWH(8);
  trace_exit("fgjacb");
  progress("%% fgemsl calls fgflwh(1)");
  FGFLWH(1);
}

// One conjugate-residual step after the trial step X + Z; false when S4 is 0 (the iteration
// ends at once, without output for it).
bool conjugate_residual_step(int32_t it, Residuals& r) {
  // R0 := R and the residual after the trial step; from the second iteration on, with it
  // S1 = -sum (R - R0) S and S2 = -sum Q S, S and Q of the previous iteration.
  progress("%% fgemsl calls fgres");
  Sums beta_sums;
  residual_pass(true, [&](int32_t n, int32_t first, int32_t last) {
    if (it == 1) return;
    const float *res = array(n, 4), *r0 = array(n, 6), *q = array(n, 7), *sq = array(n, 9);
    sum_changes(beta_sums, res, r0, q, sq, first, last);
  });
  const float beta =
      it != 1 ? static_cast<float>(-beta_sums.a) / static_cast<float>(-beta_sums.b) : 0.0f;
  // P := Z - beta P, Q := (R - R0) - beta Q, the preconditioner S := Q/D (FGPRCN(7, 9)), and
  // S3 = -sum R0 S, S4 = -sum Q S.
  Sums alpha_sums;
  for (int32_t n = 1; n <= NDOMFG; ++n) {
    const ActiveLimits a = active_limits(INDVAR, n);
    fill_inactive(n, a, 9, 0.0f);
    float *p = array(n, 5), *q = array(n, 7), *sq = array(n, 9);
    const float *z = array(n, 8), *res = array(n, 4), *r0 = array(n, 6), *d = array(n, 10);
    for_each_active_run(n, a, [&](int32_t first, int32_t last) {
      direction_cells(p, q, sq, z, res, r0, d, beta, first, last);
      sum_products(alpha_sums, r0, q, sq, first, last);
    });
  }
  progress("%% fgemsl calls fgflwh 5 & 7");
  FGFLWH(5);
  FGFLWH(7);
  progress("%% fgemsl calls fgprcn");
  trace_entry("FGJACB", "%% provides Jacobi iterations");
  FGFLWH(9);
  trace_exit("fgjacb");
  const float s3 = static_cast<float>(-alpha_sums.a), s4 = static_cast<float>(-alpha_sums.b);
  if (s4 == 0.0f) return false;
  const float alpha = -s3 / s4;
  double sum = 0.0;
  for (int32_t n = 1; n <= NDOMFG; ++n) {
    float *x = array(n, 1), *res = array(n, 4);
    const float *p = array(n, 5), *r0 = array(n, 6), *q = array(n, 7), *z = array(n, 8);
    for_each_active_run(n, active_limits(INDVAR, n), [&](int32_t first, int32_t last) {
      step_cells(x, res, p, z, q, r0, alpha, first, last);
      sum_magnitudes(sum, res, first, last);
    });
  }
  r.next(it, static_cast<float>(sum));
  progress("%% fgemsl calls flflwh(1)");
  progress("%% fgemsl calls flflwh(4)");
  FGFLWH(1);
  FGFLWH(4);
  return true;
}

// The Jacobi iteration's new residual and its sum.
void jacobi_residual(int32_t it, Residuals& r) {
  progress("%% fgemsl calls fgres");
  double sum = 0.0;
  residual_pass(false, [&sum](int32_t n, int32_t first, int32_t last) {
    sum_magnitudes(sum, array(n, 4), first, last);
  });
  r.next(it, static_cast<float>(sum));
}

struct Watch {
  bool table = false;
};

void monitor_output(const SolveSettings& s, int32_t it, float nres, float lognres, Residuals& r,
                    Watch& w) {
  const ScopedWord print_unit(LUPRT, LUSCRN);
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

// The inner iterations; the number done.
int32_t iterate(const SolveSettings& s, Watch& w) {
  Residuals r;
  int32_t it = 1;
  for (; it <= s.litmax; ++it) {
    precondition_and_correct();
    if (s.jacobi) {
      jacobi_residual(it, r);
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
  trace_entry("fgemsl", "%% solves the linear equations");
  NAMSUB = FixedText<6>("FGEMSL");
  const SolveSettings s = settings();
  if (s.print) {
    const ScopedWord print_unit(LUPRT, LUSCRN);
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
  trace_exit("fgemsl");
}

// One Jacobi sweep, Z = R/D, for both methods. Two sweeps would give Z = (I + D^-1 A) D^-1 R,
// which on a grid of near-equal links is close to zero for the odd-even (checkerboard) part of
// R: the conjugate-residual search never sees that part, and a pressure-correction residual with
// an odd-even pattern then stays as it is from sweep to sweep, so the run never converges.
void FGPRCN(int32_t kr, int32_t kz, bool /*j*/) { FGJACB(1, kr, kz, 11); }

void FGJACB(int32_t nit, int32_t kr, int32_t kz, int32_t kw) {
  trace_entry("FGJACB", "%% provides Jacobi iterations");
  for (int32_t sweep = 1; sweep <= nit; ++sweep) {
    if (sweep == 1) {
      fill(kz, 0.0f);
    } else {
      for (int32_t n = 1; n <= NDOMFG; ++n) {
        const float* w = array(n, kw);
        float* z = array(n, kz);
        const ActiveLimits a = active_limits(INDVAR, n);
        for (int32_t iz = a.izf; iz <= a.izl; ++iz) {
          const bool wrap = wraps(n, iz);
          for (int32_t ix = a.ixf; ix <= a.ixl; ++ix) {
            const Row r = row_of(n, ix, iz, wrap);
            float* zr = z + r.base;
            row_sums(n, r, a.iyf, a.iyl, w, [zr](int32_t iy, float sum) { zr[iy] = sum; });
          }
        }
      }
      FGADRS(kz, kw);
    }
    for (int32_t n = 1; n <= NDOMFG; ++n) {
      float* z = array(n, kz);
      const float *r = array(n, kr), *d = array(n, 10);
      for_each_active_run(n, active_limits(INDVAR, n), [=](int32_t first, int32_t last) {
        for (int32_t c = first; c <= last; ++c) z[c] = (r[c] + z[c]) / d[c];
      });
    }
    FGFLWH(kz);
    if (sweep < nit) copy(kw, kz);
  }
  trace_exit("fgjacb");
}

void FGDEN() {
  trace_entry("FGDEN", "%% gets denominator for solver");
  for (int32_t n = 1; n <= NDOMFG; ++n) {
    float* d = array(n, 10);
    const float* ap = array(n, 3);
    const ActiveLimits a = active_limits(INDVAR, n);
    for (int32_t iz = a.izf; iz <= a.izl; ++iz) {
      const bool wrap = wraps(n, iz);
      for (int32_t ix = a.ixf; ix <= a.ixl; ++ix) {
        const Row r = row_of(n, ix, iz, wrap);
        float* dr = d + r.base;
        const float* apr = ap + r.base;
        row_sums(n, r, a.iyf, a.iyl, nullptr,
                 [dr, apr](int32_t iy, float sum) { dr[iy] = apr[iy] + sum; });
      }
    }
  }
  ADDDEN();
  trace_exit("fgden");
}

void ADDDEN() {
  if (velocity(INDVAR)) return;
  for_each_link(0, [](const LinkWords& o) {
    array(o[1], 10)[domain_cell(o[1], o[3], o[4], o[5])] += fine_side(o, nullptr);
  });
}

void FGRES() {
  residual_pass(false, [](int32_t, int32_t, int32_t) {});
}

void FGADRS(int32_t kr, int32_t kx) {
  if (velocity(INDVAR)) return;
  trace_entry("FGADRS", "%% adds residuals, not for velocity");
  const float held = held_limit();
  for (const ParentTerm& t : parent_terms(kx))
    add_parent_term(array(t.domain, kr), array(t.domain, 3), t, held);
  trace_exit("fgadrs");
}

}  // namespace braxo

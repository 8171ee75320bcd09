// The cell sweep of the unstructured method's solution and the operator it solves.
//
// Every whole-field loop of the solution visits, domain by domain, the cells of the domain's box
// IZ (outermost), IX, IY (innermost); cells outside every box are not touched. A single-block run
// has one box covering the grid (or, while the pressure is lumped onto slab 1, that slab).
//
// The operator of a variable is DIAG(L)*x(L) - sum over the active faces f of A_f(L)*x(nb_f(L)),
// A_f the stores K3AN..K3AL of faces 1..6 at the linear index. The structured neighbour is one step
// along the face's direction; in an x-cyclic slab the first and last columns are neighbours; a face
// on the grid's end has no neighbour (its term is 0). With MBON a face carrying a block link sums
// its link coefficients times x over the far cells instead (LNKSUM of the store x).
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "multiblock/cell_walk.hpp"
#include "multiblock/link_lookup.hpp"
#include "multiblock/link_sums.hpp"
#include "multiblock/multiblock_data.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "util/access/flag_bits.hpp"
#include "util/per_run.hpp"

namespace braxo {

// row(ix, iz, l0, y1, y2) for every row of every domain box: the cells (ix, iy, iz), iy = y1..y2,
// have the linear indices l0 + iy.
template <class Row>
void for_sweep_rows(Row row) {
  for (int32_t d = 1; d <= NUMDOM; ++d) {
    const int32_t* box = DOMBOX_MB[d];
    if (box[1] <= 0) continue;
    for (int32_t iz = box[5]; iz <= box[6]; ++iz) {
      for (int32_t ix = box[1]; ix <= box[2]; ++ix) row(ix, iz, (iz - 1) * NXNYST + (ix - 1) * NY, box[3], box[4]);
    }
  }
}
// cell(L) for every cell of the sweep.
template <class Cell>
void for_sweep_cells(Cell cell) {
  for_sweep_rows([&](int32_t, int32_t, int32_t l0, int32_t y1, int32_t y2) {
    for (int32_t iy = y1; iy <= y2; ++iy) cell(l0 + iy);
  });
}

// Two whole-field stores of the sweep share no word.
inline bool stores_apart(int64_t a, int64_t b) {
  const int64_t n = int64_t{NX} * NY * NZ;
  return a - b >= n || b - a >= n;
}

// CSTATS of a cell from its stored code word: the code rounded (halves away from zero) is neither
// 1 nor 101, tested on the word's range so that a row's cells are scanned without a call.
inline bool status_code(float code) {
  return !(((code >= 0.5f) & (code < 1.5f)) | ((code >= 100.5f) & (code < 101.5f)));
}
// The last of the cells first..last of a row whose codes have no status, scanning eight at a time
// without a branch per cell (first - 1 when the first has one).
inline int32_t plain_run_end(const float* code, int32_t first, int32_t last) {
  int32_t k = first;
  for (; k + 7 <= last; k += 8) {
    bool any = false;
    for (int32_t j = 0; j < 8; ++j) any |= status_code(code[k + j]);
    if (any) break;
  }
  while (k <= last && !status_code(code[k])) ++k;
  return k - 1;
}

// The central coefficient marks a fixed-value cell: within 11 % of FIXVAL.
inline bool fixed_value(float ap, float fixval) { return ap / fixval - 1.0f < 0.11f && ap / fixval - 1.0f > -0.11f; }

// The faces of a run of cells of a row without links: the coefficients a[f] and the neighbours'
// values x[f] of N, S, E, W, H, L (f = 0..5), each pointing at the run's first cell. The row
// kernels form a cell's neighbour sum as a[0]*x[0] + a[1]*x[1] + ... + a[5]*x[5], summed in that
// order, and write a store that shares no words with the others.
struct RowFaces {
  const float* a[6];
  const float* x[6];
};
// s[i] = the neighbour sum, i = 0..n-1.
void sweep_row_sums(float* s, const RowFaces& f, int32_t n);
// r[i] = 0 at a fixed-value cell, else sum + su[i] - d[i]*x[i].
void sweep_row_residual(float* r, const RowFaces& f, const float* su, const float* ap, const float* d,
                        const float* x, float fixval, int32_t n);
// out[i] = (b[i] + sum) / d[i].
void sweep_row_jacobi(float* out, const float* b, const RowFaces& f, const float* d, int32_t n);

// Which rows (ix, iz) of the sweep hold a cell with a link status, and those cells with their link
// faces: found once while a solution runs (KnownStatusRows, over the codes and the link table that
// stay as they are meanwhile), so that the sweeps take the other rows whole without scanning their
// codes, and a linked cell reads its far cell without looking its link up; without it every row is
// scanned and every link looked up. A row whose links each have one far cell, the face's
// structured neighbour (blocks of one grid joined 1:1 side by side), sums as a row without links
// and is not listed.
struct StatusCell {
  int32_t l = 0;
  // Per face: 0 no link; > 0 the far cell of a link with one far cell (the term is the face's
  // coefficient times x there); kVacantFar a far cell that adds nothing (vacant or porous);
  // kManyFar a link summed over its far cells by LNKSUM.
  int32_t far[7] = {};
};
constexpr int32_t kVacantFar = -1, kManyFar = -2;
struct StatusRows {
  bool known = false;
  std::vector<uint8_t> any;     // at (iz-1)*NX + ix-1
  std::vector<int32_t> first;   // the row's cells are cells[first[row]..first[row+1]-1], IY rising
  std::vector<StatusCell> cells;
  bool row_has_status(int32_t ix, int32_t iz) const {
    return !known || any[static_cast<size_t>(iz - 1) * NX + (ix - 1)] != 0;
  }
};
inline StatusRows status_rows;
inline const PerRun cell_sweep_per_run{status_rows};
class KnownStatusRows {
 public:
  KnownStatusRows();
  ~KnownStatusRows() { status_rows.known = false; }
  KnownStatusRows(const KnownStatusRows&) = delete;
  KnownStatusRows& operator=(const KnownStatusRows&) = delete;
};

// The off-diagonal part of the operator over one store x: sums(L) = sum of A_f(L) * x(nb_f(L)).
class NeighbourSums {
 public:
  // x_store: the pointer of the store the sums read (LNKSUM reads it at the far cells).
  // zeros: the store holds zeros at every cell and is read only at the linked cells (LNKSUM
  // reads it there).
  explicit NeighbourSums(int32_t x_store, bool zeros = false) : lv_(x_store), x_(&F[x_store]), zeros_known_(zeros) {
    const int32_t k3[7] = {0, K3AN, K3AS, K3AE, K3AW, K3AH, K3AL};
    for (int32_t f = 1; f <= 6; ++f) a_[f] = LDIR[f] && k3[f] > 0 ? &F[k3[f]] : nullptr;
  }
  // The offsets of N, S, E, W, H, L in row (ix, iz); 0 where the row has no neighbour.
  struct Offsets {
    int32_t o[7];
  };
  static Offsets offsets(int32_t ix, int32_t iz) {
    const bool cyclic = slab_x_cyclic(iz);
    const int32_t wrap = (NX - 1) * NY;
    const int32_t east = ix < NX ? NY : (cyclic && NX > 1 ? -wrap : 0);
    const int32_t west = ix > 1 ? -NY : (cyclic && NX > 1 ? wrap : 0);
    const int32_t high = iz < NZ ? NXNYST : 0, low = iz > 1 ? -NXNYST : 0;
    return {{0, 1, -1, east, west, high, low}};
  }
  static bool has_neighbour(int32_t f, int32_t iy, int32_t off) {
    if (f == 1) return iy < NY;
    if (f == 2) return iy > 1;
    return off != 0;
  }
  // row() over every row of the sweep, for callers whose out and out_row only store a cell's value:
  // rows that follow each other in the store with the same faces and without link status (those
  // of a box as high as the grid, away from the grid's x ends) go to out_row as one run, whose
  // cells at the rows' ends take a neighbour across the row's end; out then stores those cells
  // again, right. Long runs keep the row kernels at their vector loops.
  template <class Out, class OutRow>
  void sweep(Out out, OutRow out_row) const {
    for (int32_t d = 1; d <= NUMDOM; ++d) {
      const int32_t* box = DOMBOX_MB[d];
      if (box[1] <= 0) continue;
      const bool tall = box[3] == 1 && box[4] == NY && NY >= 3;
      for (int32_t iz = box[5]; iz <= box[6]; ++iz) {
        const auto plain_row = [&](int32_t ix) {
          return tall && ix > 1 && ix < NX && !(MBON && status_rows.row_has_status(ix, iz));
        };
        for (int32_t ix = box[1]; ix <= box[2];) {
          const int32_t l0 = (iz - 1) * NXNYST + (ix - 1) * NY;
          int32_t last = ix;
          if (plain_row(ix)) {
            while (last < box[2] && plain_row(last + 1)) ++last;
          }
          if (last == ix) {
            row(ix, iz, l0, box[3], box[4], out, out_row);
            ++ix;
            continue;
          }
          const Offsets off = offsets(ix, iz);
          const int32_t n = (last - ix) * NY + NY - 2;
          out_row(l0 + 2, n, row_faces(l0, off.o, 2, n));
          for (int32_t k = ix; k <= last; ++k) {
            const int32_t lk = l0 + (k - ix) * NY;
            plain(lk, 1, off.o, out);
            plain(lk, NY, off.o, out);
          }
          ix = last + 1;
        }
      }
    }
  }
  // row(L, s) for the cells iy = y1..y2 of row (ix, iz).
  template <class Out>
  void row(int32_t ix, int32_t iz, int32_t l0, int32_t y1, int32_t y2, Out out) const {
    row(ix, iz, l0, y1, y2, out, [&](int32_t l, int32_t n, const RowFaces& f) {
      const float* s = row_sums(f, n);
      for (int32_t i = 0; i < n; ++i) out(l + i, s[i]);
    });
  }
  // The same, with the cells between a run's two ends taken as a whole: out_row(L1, n, faces)
  // for the n cells from L1 on, whose sums the row kernels form from the faces; out(L, s) for the
  // others.
  template <class Out, class OutRow>
  void row(int32_t ix, int32_t iz, int32_t l0, int32_t y1, int32_t y2, Out out, OutRow out_row) const {
    const Offsets off = offsets(ix, iz);
    if (!MBON) {
      run(l0, y1, y2, off.o, out, out_row);
      return;
    }
    // With links, the cells without a link status take the faces of the row as a run; a cell
    // with one sums its link faces over their far cells.
    if (!status_rows.row_has_status(ix, iz)) {
      run(l0, y1, y2, off.o, out, out_row);
      return;
    }
    if (status_rows.known) {
      // The linked cells of the row in IY order, the plain runs between them taken whole.
      const size_t row = static_cast<size_t>(iz - 1) * NX + (ix - 1);
      int32_t iy = y1;
      for (int32_t k = status_rows.first[row]; k < status_rows.first[row + 1]; ++k) {
        const StatusCell& c = status_rows.cells[static_cast<size_t>(k)];
        const int32_t cy = c.l - l0;
        if (cy < iy || cy > y2) continue;
        if (cy > iy) run(l0, iy, cy - 1, off.o, out, out_row);
        out(c.l, linked_sum(c, cy, off.o));
        iy = cy + 1;
      }
      if (iy <= y2) run(l0, iy, y2, off.o, out, out_row);
      return;
    }
    const float* code = &F[KCTYP];
    for (int32_t iy = y1; iy <= y2;) {
      if (!status_code(code[l0 + iy])) {
        const int32_t end = plain_run_end(code + l0, iy, y2);
        run(l0, iy, end, off.o, out, out_row);
        iy = end + 1;
        continue;
      }
      const int32_t l = l0 + iy;
      // CSTATP of the six faces from the one code word, the primes as constants.
      const int32_t code = KCTYP > 0 ? cell_code(l) : 1;
      const bool link[7] = {false,         code % 2 == 0,  code % 3 == 0,  code % 5 == 0,
                            code % 7 == 0, code % 11 == 0, code % 13 == 0};
      static_assert(LINK_PRIME[1] == 2 && LINK_PRIME[2] == 3 && LINK_PRIME[3] == 5 && LINK_PRIME[4] == 7 &&
                    LINK_PRIME[5] == 11 && LINK_PRIME[6] == 13);
      float s = 0.0f;
      for (int32_t f = 1; f <= 6; ++f) {
        if (!a_[f]) continue;
        if (link[f]) {
          s += link_term(f, l);
        } else if (has_neighbour(f, iy, off.o[f])) {
          s += a_[f][l] * x_[l + off.o[f]];
        }
      }
      out(l, s);
      ++iy;
    }
  }

 private:
  // The sum of a linked cell from its link faces as KnownStatusRows found them, the terms in the
  // order and form of the cell-by-cell sum above.
  float linked_sum(const StatusCell& c, int32_t iy, const int32_t (&off)[7]) const {
    const int32_t l = c.l;
    float s = 0.0f;
    for (int32_t f = 1; f <= 6; ++f) {
      if (!a_[f]) continue;
      const int32_t far = c.far[f];
      if (far == 0) {
        if (has_neighbour(f, iy, off[f])) s += a_[f][l] * x_[l + off[f]];
      } else if (far == kManyFar || lv_ <= 0) {
        s += LNKSUM(lv_, f, l);
      } else {
        s += far == kVacantFar ? 0.0f : a_[f][l] * x_[far];
      }
    }
    return s;
  }
  // LNKSUM of the store at face f of cell l; a face with one far cell is summed here as LNKSUM
  // sums it (the coefficient times the far value, nothing from a vacant or porous far cell).
  float link_term(int32_t f, int32_t l) const {
    const LinkPlace& p = link_place(f, l);
    if (p.a == 0 || std::abs(p.a) != std::abs(p.b) || lv_ <= 0) return LNKSUM(lv_, f, l);
    const int32_t c = std::abs(p.a);
    return LWSVP(c, true) ? 0.0f : a_[f][l] * x_[c];
  }
  // The faces of n cells of a row (or of rows in turn) from IY = first on; a face without a
  // neighbour in the row reads zero coefficients against the cell's own values.
  RowFaces row_faces(int32_t l0, const int32_t (&off)[7], int32_t first, int32_t n) const {
    if (static_cast<int32_t>(zeros_.size()) < first + n) zeros_.assign(static_cast<size_t>(first + n), 0.0f);
    const float* zero = zeros_.data() + first;
    const int32_t o[6] = {1, -1, off[3], off[4], off[5], off[6]};
    RowFaces r;
    for (int32_t f = 0; f < 6; ++f) {
      const bool none = !a_[f + 1] || o[f] == 0;
      r.a[f] = none ? zero : a_[f + 1] + l0 + first;
      r.x[f] = zeros_known_ ? zero : x_ + l0 + first + (none ? 0 : o[f]);
    }
    return r;
  }
  // Cells iy = y1..y2 of a row without links: the faces are the same for every cell but the
  // row's two ends, so the cells between them take every term without a test.
  template <class Out, class OutRow>
  void run(int32_t l0, int32_t y1, int32_t y2, const int32_t (&off)[7], Out out, OutRow out_row) const {
    const int32_t first = std::max(y1, 2), last = std::min(y2, NY - 1);
    for (int32_t iy = y1; iy <= y2 && iy < first; ++iy) plain(l0, iy, off, out);
    if (first <= last) out_row(l0 + first, last - first + 1, row_faces(l0, off, first, last - first + 1));
    for (int32_t iy = std::max(last + 1, first); iy <= y2; ++iy) plain(l0, iy, off, out);
  }
  // The sums of n cells of a row, into the row buffer.
  const float* row_sums(const RowFaces& f, int32_t n) const {
    if (static_cast<int32_t>(sums_.size()) < NY + 1) sums_.assign(static_cast<size_t>(NY) + 1, 0.0f);
    sweep_row_sums(sums_.data(), f, n);
    return sums_.data();
  }
  // The sum of a cell without links, each face tested.
  template <class Out>
  void plain(int32_t l0, int32_t iy, const int32_t (&off)[7], Out out) const {
    const int32_t l = l0 + iy;
    const auto x = [&](int32_t k) { return zeros_known_ ? 0.0f : x_[k]; };
    float s = 0.0f;
    if (a_[1] && iy < NY) s += a_[1][l] * x(l + 1);
    if (a_[2] && iy > 1) s += a_[2][l] * x(l - 1);
    for (int32_t f = 3; f <= 6; ++f) {
      if (a_[f] && off[f]) s += a_[f][l] * x(l + off[f]);
    }
    out(l, s);
  }
  int32_t lv_;
  const float* x_;
  bool zeros_known_ = false;
  const float* a_[7] = {};
  // Zero coefficients for the faces a row does not have, and the sums of a row's interior cells
  // (both grow with NY, never per cell).
  inline static std::vector<float> zeros_, sums_;
};

}  // namespace braxo

// The row kernels of the cell sweep: the neighbour sums, residuals and Jacobi values of the cells
// between a row's two ends, plain loops over contiguous words that the compiler vectorises, the
// sums formed in the loop that uses them. Each cell's value is formed by the same operations in
// the same order as the cell-by-cell form. Also
// the linked cells of a solution, found once.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "multiblock/cell_sweep.hpp"
#include "util/slab/slab_words.hpp"

namespace braxo {

namespace {

// What a row kernel makes of a cell's neighbour sum.
enum class RowUse { Sum, Residual, Jacobi };

// out[i] from the neighbour sum s of cell i: s itself; the residual (b the sources, 0 at a
// fixed-value cell); the Jacobi value (b the right-hand side). One loop for the three, so that
// each cell's sum is formed alike.
template <RowUse U>
SLAB_KERNEL void sweep_row(float* __restrict out, const float* __restrict an, const float* __restrict xn,
                           const float* __restrict as, const float* __restrict xs, const float* __restrict ae,
                           const float* __restrict xe, const float* __restrict aw, const float* __restrict xw,
                           const float* __restrict ah, const float* __restrict xh, const float* __restrict al,
                           const float* __restrict xl, const float* __restrict b, const float* __restrict ap,
                           const float* __restrict d, const float* __restrict x, float fixval, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    const float s = an[i] * xn[i] + as[i] * xs[i] + ae[i] * xe[i] + aw[i] * xw[i] + ah[i] * xh[i] + al[i] * xl[i];
    if constexpr (U == RowUse::Sum) {
      out[i] = s;
    } else if constexpr (U == RowUse::Residual) {
      out[i] = fixed_value(ap[i], fixval) ? 0.0f : s + b[i] - d[i] * x[i];
    } else {
      out[i] = (b[i] + s) / d[i];
    }
  }
}

template <RowUse U>
void sweep_row_faces(float* out, const RowFaces& f, const float* b, const float* ap, const float* d, const float* x,
                     float fixval, int32_t n) {
  sweep_row<U>(out, f.a[0], f.x[0], f.a[1], f.x[1], f.a[2], f.x[2], f.a[3], f.x[3], f.a[4], f.x[4], f.a[5], f.x[5], b,
               ap, d, x, fixval, n);
}

}  // namespace

void sweep_row_sums(float* s, const RowFaces& f, int32_t n) {
  sweep_row_faces<RowUse::Sum>(s, f, nullptr, nullptr, nullptr, nullptr, 0.0f, n);
}

void sweep_row_residual(float* r, const RowFaces& f, const float* su, const float* ap, const float* d,
                        const float* x, float fixval, int32_t n) {
  sweep_row_faces<RowUse::Residual>(r, f, su, ap, d, x, fixval, n);
}

void sweep_row_jacobi(float* out, const float* b, const RowFaces& f, const float* d, int32_t n) {
  sweep_row_faces<RowUse::Jacobi>(out, f, b, nullptr, d, nullptr, 0.0f, n);
}

KnownStatusRows::KnownStatusRows() {
  const size_t rows = static_cast<size_t>(NX) * NZ;
  status_rows.any.assign(rows, 0);
  status_rows.first.assign(rows + 1, 0);
  status_rows.cells.clear();
  if (MBON) {
    const float* code = &F[KCTYP];
    // Rows of every box first, then each row's cells gathered in row order (a row may lie in
    // more than one box).
    std::vector<std::vector<StatusCell>> by_row(rows);
    for_sweep_rows([&](int32_t ix, int32_t iz, int32_t l0, int32_t y1, int32_t y2) {
      const size_t row = static_cast<size_t>(iz - 1) * NX + (ix - 1);
      const NeighbourSums::Offsets off = NeighbourSums::offsets(ix, iz);
      const size_t listed = by_row[row].size();
      bool structured = true;
      for (int32_t iy = y1; iy <= y2; ++iy) {
        if (!status_code(code[l0 + iy])) continue;
        StatusCell c;
        c.l = l0 + iy;
        // CSTATP of the six faces from the one code word, as the cell-by-cell sum reads them.
        const int32_t word = KCTYP > 0 ? cell_code(c.l) : 1;
        for (int32_t f = 1; f <= 6; ++f) {
          if (word % LINK_PRIME[f] != 0) continue;
          const LinkPlace& p = link_place(f, c.l);
          if (p.a == 0 || std::abs(p.a) != std::abs(p.b)) {
            c.far[f] = kManyFar;
          } else {
            c.far[f] = LWSVP(std::abs(p.a), true) ? kVacantFar : std::abs(p.a);
          }
          // The term of the sum without links: the face's coefficient times x at the neighbour.
          structured = structured && c.far[f] > 0 && NeighbourSums::has_neighbour(f, iy, off.o[f]) &&
                       c.far[f] == c.l + off.o[f];
        }
        by_row[row].push_back(c);
      }
      if (structured) {
        by_row[row].resize(listed);
      } else {
        status_rows.any[row] = 1;
      }
    });
    for (size_t row = 0; row < rows; ++row) {
      std::sort(by_row[row].begin(), by_row[row].end(),
                [](const StatusCell& a, const StatusCell& b) { return a.l < b.l; });
      status_rows.first[row + 1] = status_rows.first[row] + static_cast<int32_t>(by_row[row].size());
      status_rows.cells.insert(status_rows.cells.end(), by_row[row].begin(), by_row[row].end());
    }
  }
  status_rows.known = true;
}

}  // namespace braxo

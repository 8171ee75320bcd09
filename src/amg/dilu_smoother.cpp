// DILUS0..DILUS5: the steps every member shares (entry norms, the Richardson steps, the ratio,
// the divergence reset and the print line) around the forward and backward substitutions of
// its arrangement.
#include "amg/dilu_smoother.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "amg/arrangements.hpp"
#include "amg/block_kernels.hpp"
#include "amg/library_messages.hpp"
#include "amg/residuals.hpp"
#include "amg/stencil_frame.hpp"
#include "amg/vector_kernels.hpp"

namespace braxo {

namespace {

// Start value of the entry norms; an entry L1 norm equal to it means a zero residual.
constexpr float ENTRY_FLOOR = 1.0e-35f;
// Ratio that marks divergence, and the final sum of squares beyond which it is assumed.
constexpr float DIVERGED = 1000.0f;
constexpr double SQUARES_LIMIT = 1.0e35;

// dst := src for C words, copied in pieces of four, two and one words: a later read of the same
// pieces is served by one earlier store each (copies that overlap would make it wait for both).
template <int32_t C>
[[gnu::always_inline]] inline void copy_words(float* dst, const float* src) {
  int32_t w = 0;
  for (; w + 4 <= C; w += 4) std::memcpy(dst + w, src + w, 4 * sizeof(float));
  if constexpr (C % 4 >= 2) {
    std::memcpy(dst + w, src + w, 2 * sizeof(float));
    w += 2;
  }
  if constexpr (C % 2 == 1) dst[w] = src[w];
}

// The forward and backward substitutions of M^-1 on the negated residual, cells in natural
// order and back; `kernel` supplies the three block operations of its arrangement. A cell takes
// its south and low (north and high) terms before the west (east) one, as the scalar step does.
template <class Kernel>
void substitutions(const Kernel& kernel, int32_t NI, int32_t NJ, int32_t NK, const FaceEntries& f) {
  const CellStrides s = cell_strides(NI, NJ);
  int32_t n = 0;
  for (int32_t k = 0; k < NK; ++k) {
    for (int32_t j = 0; j < NJ; ++j) {
      for (int32_t i = 0; i < NI; ++i, ++n) {
        if (j > 0) kernel.lower(n, f.south, n - s.j);
        if (k > 0) kernel.lower(n, f.low, n - s.k);
        if (i > 0) kernel.lower(n, f.west, n - s.i);
        kernel.scale(n);
      }
    }
  }
  n = NI * NJ * NK - 1;
  for (int32_t k = NK - 1; k >= 0; --k) {
    for (int32_t j = NJ - 1; j >= 0; --j) {
      for (int32_t i = NI - 1; i >= 0; --i, --n) {
        if (j < NJ - 1) kernel.upper(n, f.north, n + s.j);
        if (k < NK - 1) kernel.upper(n, f.high, n + s.k);
        if (i < NI - 1) kernel.upper(n, f.east, n + s.i);
      }
    }
  }
}

// IAR 0, NV = 1: the step in two passes. The forward pass negates R on its way, the backward
// pass updates X behind it. Each cell subtracts its south and low (north and high) terms before
// the west (east) one, whose neighbour was finished just before: the sweep then waits on one
// product and one subtraction per cell instead of three subtractions (results differ from the
// west-south-low order only in rounding). The inverse diagonal is a word of D or of A's centre
// entry (UNITDG).
struct ScalarStep {
  const float* A;
  const float* D;
  float* X;
  float* R;
  int32_t NI, NJ, NK, NPTS;
  FaceEntries f;
  bool unit;
  float omega;

  const float* pivots() const { return unit ? A + (f.centre - 1) : D; }
  int32_t pivot_stride() const { return unit ? NPTS : 1; }

  template <bool SOUTH, bool LOW>
  void forward_row(int32_t n, const float* pivot, int32_t ps) const {
    const int32_t np = NPTS, plane = NI * NJ;
    const float* w = A + (f.west - 1);
    const float* s = A + (f.south - 1);
    const float* l = A + (f.low - 1);
    for (int32_t i = 0; i < NI; ++i, ++n) {
      float r = -R[n];
      if (SOUTH) r -= s[np * n] * R[n - NI];
      if (LOW) r -= l[np * n] * R[n - plane];
      if (i > 0) r -= w[np * n] * R[n - 1];
      R[n] = pivot[ps * n] * r;
    }
  }

  template <bool NORTH, bool HIGH>
  void backward_row(int32_t last, const float* pivot, int32_t ps) const {
    const int32_t np = NPTS, plane = NI * NJ;
    const float* e = A + (f.east - 1);
    const float* no = A + (f.north - 1);
    const float* h = A + (f.high - 1);
    int32_t n = last;
    for (int32_t i = NI - 1; i >= 0; --i, --n) {
      const float p = pivot[ps * n];
      float r = R[n];
      if (NORTH) r -= p * (no[np * n] * R[n + NI]);
      if (HIGH) r -= p * (h[np * n] * R[n + plane]);
      if (i < NI - 1) r -= p * (e[np * n] * R[n + 1]);
      R[n] = r;
      X[n] -= omega * r;
    }
  }

  void operator()() const {
    const float* pivot = pivots();
    const int32_t ps = pivot_stride();
    for (int32_t k = 0; k < NK; ++k) {
      for (int32_t j = 0; j < NJ; ++j) {
        const int32_t n = (k * NJ + j) * NI;
        if (j > 0 && k > 0) forward_row<true, true>(n, pivot, ps);
        else if (j > 0) forward_row<true, false>(n, pivot, ps);
        else if (k > 0) forward_row<false, true>(n, pivot, ps);
        else forward_row<false, false>(n, pivot, ps);
      }
    }
    for (int32_t k = NK - 1; k >= 0; --k) {
      for (int32_t j = NJ - 1; j >= 0; --j) {
        const int32_t last = (k * NJ + j) * NI + NI - 1;
        const bool north = j < NJ - 1, high = k < NK - 1;
        if (north && high) backward_row<true, true>(last, pivot, ps);
        else if (north) backward_row<true, false>(last, pivot, ps);
        else if (high) backward_row<false, true>(last, pivot, ps);
        else backward_row<false, false>(last, pivot, ps);
      }
    }
  }
};

// IAR 0, NV > 1: full blocks.
struct BlockKernel {
  const float* A;
  const float* D;
  float* R;
  int32_t nv, cell_words, centre;
  bool unit;
  const float* entry(int32_t n, int32_t e) const { return A + cell_words * n + nv * nv * (e - 1); }
  const float* pivot(int32_t n) const { return unit ? entry(n, centre) : D + nv * nv * n; }
  void lower(int32_t n, int32_t e, int32_t m) const { BLKMVS(R + nv * n, entry(n, e), R + nv * m, nv); }
  void scale(int32_t n) const { BLKMUL(pivot(n), R + nv * n, R + nv * n, nv, 1); }
  void upper(int32_t n, int32_t e, int32_t m) const {
    BLKPQV(R + nv * n, pivot(n), entry(n, e), R + nv * m, nv);
  }
};

// IAR 1..5: one step in two passes, the neighbour blocks in their sparse form and the inverse
// diagonal always from D. The forward pass negates R on its way; the backward pass sums the
// cell's north, high and east products before it multiplies them by D once, and updates X
// behind it: one dense block product per cell instead of three (the sum differs from three
// separate subtractions only in rounding).
template <int32_t IAR>
struct CompressedStep {
  static constexpr ArrangementForm form = FORM<IAR>;
  static constexpr int32_t nv = form.nv, block = nv * nv;
  const float* A;
  const float* B;
  const float* D;
  float* X;
  float* R;
  int32_t NI, NJ, NK, NPTS, cell_words;
  FaceEntries f;
  float omega;
  bool unit;
  const StencilOffset* offset;  // entries 1..NPTS
  int32_t centre;               // the centre's entry, from 0

  const float* entry(int32_t n, int32_t e) const { return A + cell_words * n + form.ncoef * (e - 1); }

  // With `fresh`, R := B - A X first, cell by cell within the forward pass (X does not change
  // before the backward pass), each cell's words formed as the one-pass residual forms them;
  // `entry_sums`, if given, then gains the norm sums of that residual, word by word in norm_sums'
  // order. With `last`, R := B - A X of the new X after it, cell by cell within the backward
  // pass; returns whether it did (the stencils of the one-pass forms).
  bool operator()(bool fresh, bool last, NormLanes* entry_sums) const {
    switch (NPTS) {
      case 3: forward<3>(fresh, entry_sums); return backward<3>(last);
      case 5: forward<5>(fresh, entry_sums); return backward<5>(last);
      case 7: forward<7>(fresh, entry_sums); return backward<7>(last);
      default:
        if (fresh) {
          residual_of_arrangement(IAR, A, B, X, R, NI, NJ, NK, NPTS, nv, unit);
          if (entry_sums != nullptr) {
            for (int32_t w = 0; w < nv * NI * NJ * NK; ++w) entry_sums->add(w, R[w]);
          }
        }
        forward<0>(false, nullptr);
        return backward<0>(false);
    }
  }

  // R := B - A X at cell m, the i-th of the row whose frame is `frame`, as the one-pass
  // residual forms it.
  template <int32_t NP>
  void residual_cell(const StencilRow<NP>& frame, int32_t m, int32_t i) const {
    float r[nv];
    copy_words<nv>(r, B + nv * m);
    const float* a = A + cell_words * m;
    if (i == 0 || i == NI - 1) {
      auto wrapped = [&](int32_t c, int32_t at, int32_t e) { return frame.wrapped(c, at, e); };
      subtract_cell_product<IAR, NP>(a, X, m, i, wrapped, centre, unit, r);
    } else {
      auto inner = [&](int32_t c, int32_t, int32_t e) { return c + frame.distance[e]; };
      subtract_cell_product<IAR, NP>(a, X, m, i, inner, centre, unit, r);
    }
    for (int32_t v = 0; v < nv; ++v) R[nv * m + v] = r[v];
  }

  template <int32_t NP>
  void forward(bool fresh, NormLanes* entry_sums) const {
    const CellStrides s = cell_strides(NI, NJ);
    StencilRow<(NP > 0 ? NP : 1)> frame{offset, NI, {}};
    int32_t n = 0;
    for (int32_t k = 0; k < NK; ++k) {
      for (int32_t j = 0; j < NJ; ++j) {
        if constexpr (NP > 0) {
          if (fresh) frame.place(n, j, k, NJ, NK);
        }
        for (int32_t i = 0; i < NI; ++i, ++n) {
          float r[nv];
          float* rn = R + nv * n;
          bool formed = false;
          if constexpr (NP > 0) {
            if (fresh) {
              // the cell's residual in registers: R is not read back term by term
              copy_words<nv>(r, B + nv * n);
              const float* a = A + cell_words * n;
              if (i == 0 || i == NI - 1) {
                auto wrapped = [&](int32_t m, int32_t at, int32_t e) {
                  return frame.wrapped(m, at, e);
                };
                subtract_cell_product<IAR, NP>(a, X, n, i, wrapped, centre, unit, r);
              } else {
                auto inner = [&](int32_t m, int32_t, int32_t e) { return m + frame.distance[e]; };
                subtract_cell_product<IAR, NP>(a, X, n, i, inner, centre, unit, r);
              }
              if (entry_sums != nullptr) {
                for (int32_t v = 0; v < nv; ++v) entry_sums->add(nv * n + v, r[v]);
              }
              for (int32_t v = 0; v < nv; ++v) r[v] = -r[v];
              formed = true;
            }
          }
          if (!formed) {
            for (int32_t v = 0; v < nv; ++v) r[v] = -rn[v];
          }
          if (j > 0) subtract_neighbour_block<IAR>(entry(n, f.south), R + nv * (n - s.j), r);
          if (k > 0) subtract_neighbour_block<IAR>(entry(n, f.low), R + nv * (n - s.k), r);
          if (i > 0) subtract_neighbour_block<IAR>(entry(n, f.west), R + nv * (n - s.i), r);
          block_column(D + block * n, r, rn, fixed_block<nv>);
        }
      }
    }
  }

  // With `residual`, the new residual of cell m is formed as soon as every cell its stencil
  // reaches has its new X: m = n + lag once cell n is done, lag the farthest reach of the
  // stencil towards lower cells. A cell on a high face whose stencil wraps to the other side
  // reaches the first cells, done last, and waits with the first `lag` cells for the end. R of
  // m is no longer read by then: the cells still to come read R up to n - 1 + lag.
  template <int32_t NP>
  bool backward(bool residual) const {
    if constexpr (NP > 0) {
      if (residual) {
        backward_forming<NP>();
        return true;
      }
    }
    backward_only();
    return false;
  }

  template <int32_t NP>
  void backward_forming() const {
    const int32_t plane = NI * NJ, cells = plane * NK;
    int32_t lag = 0;
    bool wraps_i = false, wraps_j = false, wraps_k = false;
    for (int32_t e = 1; e <= NP; ++e) {
      const StencilOffset& o = offset[e];
      lag = std::max(lag, -(o.di + NI * o.dj + plane * o.dk));
      wraps_i = wraps_i || o.di > 0;
      wraps_j = wraps_j || o.dj > 0;
      wraps_k = wraps_k || o.dk > 0;
    }
    auto waits = [&](int32_t i, int32_t j, int32_t k) {
      return (wraps_i && i == NI - 1) || (wraps_j && j == NJ - 1) || (wraps_k && k == NK - 1);
    };
    StencilRow<NP> frame{offset, NI, {}};
    int32_t placed = -1;  // the row the frame is placed on
    auto form = [&](int32_t m) {
      const int32_t i = m % NI, j = (m / NI) % NJ, k = m / plane;
      const int32_t row = m - i;
      if (row != placed) {
        frame.place(row, j, k, NJ, NK);
        placed = row;
      }
      residual_cell<NP>(frame, m, i);
    };
    step_back([&](int32_t n) {
      const int32_t m = n + lag;
      if (m >= cells) return;
      const int32_t i = m % NI, j = (m / NI) % NJ, k = m / plane;
      if (!waits(i, j, k)) form(m);
    });
    for (int32_t m = 0; m < cells; ++m) {
      const int32_t i = m % NI, j = (m / NI) % NJ, k = m / plane;
      if (m < lag || waits(i, j, k)) form(m);
    }
  }

  void backward_only() const {
    step_back([](int32_t) {});
  }

  // The backward substitution; after(n) once cell n has its new X.
  template <class After>
  void step_back(After&& after) const {
    const CellStrides s = cell_strides(NI, NJ);
    int32_t n = NI * NJ * NK - 1;
    for (int32_t k = NK - 1; k >= 0; --k) {
      for (int32_t j = NJ - 1; j >= 0; --j) {
        for (int32_t i = NI - 1; i >= 0; --i, --n) {
          float* rn = R + nv * n;
          // minus the upper neighbours' products, so that R gains D times it
          float sum[nv] = {};
          const bool north = j < NJ - 1, high = k < NK - 1, east = i < NI - 1;
          if (north) subtract_neighbour_block<IAR>(entry(n, f.north), R + nv * (n + s.j), sum);
          if (high) subtract_neighbour_block<IAR>(entry(n, f.high), R + nv * (n + s.k), sum);
          if (east) subtract_neighbour_block<IAR>(entry(n, f.east), R + nv * (n + s.i), sum);
          if (north || high || east) {
            float product[nv];
            block_column(D + block * n, sum, product, fixed_block<nv>);
            for (int32_t v = 0; v < nv; ++v) rn[v] += product[v];
          }
          float* xn = X + nv * n;
          for (int32_t v = 0; v < nv; ++v) xn[v] -= omega * rn[v];
          after(n);
        }
      }
    }
  }
};

// One step of each compressed arrangement, compiled for the wider vector units as well.
#define BRAXO_COMPRESSED_STEP(k)                                                               \
  AMG_LEVEL_KERNEL bool compressed_step(const CompressedStep<k>& step, bool fresh, bool last,    \
                                         NormLanes* entry) {                                     \
    return step(fresh, last, entry);                                                           \
  }
BRAXO_COMPRESSED_STEP(1)
BRAXO_COMPRESSED_STEP(2)
BRAXO_COMPRESSED_STEP(3)
BRAXO_COMPRESSED_STEP(4)
BRAXO_COMPRESSED_STEP(5)
#undef BRAXO_COMPRESSED_STEP

struct Smoothing {
  float* X;
  float* R;
  int32_t words, cells;
  float omega;
  int32_t NIT, LEVEL, IUNIT, IPRINT;
  bool return_on_zero_residual;
};

void write_line(const Smoothing& s, float l1, double squares, float rho) {
  if (rho >= DIVERGED) {
    multigrid_line(s.IUNIT, "(1X,A2,I3,A1,2X,A2,I4,3X,2A12)",
                   {"[", s.LEVEL, "]", "->", s.NIT, "**********", "**********"});
    return;
  }
  const float c = static_cast<float>(s.cells);
  multigrid_line(s.IUNIT, "(1X,A2,I3,A1,2X,A2,I4,3X,2E12.4,F12.4)",
                 {"[", s.LEVEL, "]", "->", s.NIT, l1 / c,
                  std::sqrt(static_cast<float>(squares)) / std::sqrt(c), rho});
}

// One step of a kernel of block operations: R := -R, the substitutions, X := X - omega R.
template <class Kernel>
void block_step(const Smoothing& s, const Kernel& kernel, int32_t NI, int32_t NJ, int32_t NK,
                const FaceEntries& f) {
  for (int32_t w = 0; w < s.words; ++w) s.R[w] = -s.R[w];
  substitutions(kernel, NI, NJ, NK, f);
  for (int32_t w = 0; w < s.words; ++w) s.X[w] -= s.omega * s.R[w];
}

// The steps around `step` (one Richardson step on R = B - A X, leaving M^-1 of it applied; with
// its first argument true R is first made B - A X again). A `stale` R (X has just gained a
// coarse correction) is made B - A X within the first step, which also takes its norm sums: one
// pass over the operator and one over R fewer than forming it apart.
template <class Residual, class Step>
void smoothing_steps(const Smoothing& s, bool stale, Residual&& residual, Step&& step) {
  NormSums entry{0.0, 0.0};
  int32_t first = 1;
  bool formed = false;
  if (stale && s.NIT > 0) {
    NormLanes lanes(s.words);
    formed = step(true, s.NIT == 1, &lanes);
    entry = lanes.sums();
    first = 2;
  } else {
    if (stale) residual();
    entry = norm_sums(s.R, s.words);
  }
  const float l1_entry = static_cast<float>(ENTRY_FLOOR + entry.abs);
  const float l2_entry = static_cast<float>(std::sqrt(ENTRY_FLOOR + entry.squares));
  if (s.return_on_zero_residual && l1_entry == ENTRY_FLOOR) {
    // a zero residual left X as it was: R is that residual again
    if (first > 1) std::fill_n(s.R, s.words, 0.0f);
    return;
  }
  for (int32_t it = first; it <= s.NIT; ++it) formed = step(it > 1, it == s.NIT, nullptr);
  if (!formed) residual();
  const NormSums final_sums = norm_sums(s.R, s.words);
  const float l1 = static_cast<float>(final_sums.abs);
  const double squares = final_sums.squares;
  const float rho = squares > SQUARES_LIMIT
                        ? DIVERGED
                        : std::min(std::sqrt(static_cast<float>(squares)) / l2_entry, l1 / l1_entry);
  if ((s.LEVEL > 1 && rho > 1.0f) || (s.LEVEL != 1 && rho >= DIVERGED)) {
    for (int32_t w = 0; w < s.words; ++w) s.X[w] = s.R[w] = 0.0f;
  }
  if (s.IPRINT > 0 && s.NIT > 0) write_line(s, l1, squares, rho);
  if (s.LEVEL != 1 && rho >= DIVERGED && s.IPRINT == -1)
    multigrid_line(s.IUNIT, "(3(1X,A),I3,A)", {"WARNING:", "DIVERGENCE", "[", s.LEVEL, "]"});
}

template <int32_t IAR>
void compressed_smoothing(const float* A, const float* B, float* X, float* R, const float* D,
                          float omega, int32_t NIT, int32_t NI, int32_t NJ, int32_t NK,
                          int32_t NPTS, bool UNITDG, int32_t LEVEL, int32_t IUNIT, int32_t IPRINT,
                          bool stale) {
  constexpr int32_t NV = FORM<IAR>.nv;
  const int32_t cells = NI * NJ * NK;
  const Smoothing s{X, R, cells * NV, cells, omega, NIT, LEVEL, IUNIT, IPRINT, true};
  const FaceEntries f = face_entries(NI, NJ, NK, NPTS);
  StencilOffset offset[28];
  for (int32_t e = 1; e <= NPTS && e <= 27; ++e)
    L2NB(NI, NJ, NK, NPTS, e, offset[e].di, offset[e].dj, offset[e].dk);
  const CompressedStep<IAR> step{A, B, D, X, R, NI, NJ, NK, NPTS, FORM<IAR>.ncoef * NPTS,
                                 f, omega, UNITDG, offset, f.centre - 1};
  smoothing_steps(
      s, stale, [&] { residual_of_arrangement(IAR, A, B, X, R, NI, NJ, NK, NPTS, NV, UNITDG); },
      [&](bool fresh, bool last, NormLanes* entry) {
        return compressed_step(step, fresh, last, entry);
      });
}

}  // namespace

void DILUS0(const float* A, const float* B, float* X, float* R, const float* D, float omega,
            int32_t NIT, int32_t NI, int32_t NJ, int32_t NK, int32_t NPTS, int32_t NV, bool UNITDG,
            int32_t LEVEL, int32_t IUNIT, int32_t IPRINT) {
  const int32_t cells = NI * NJ * NK;
  const Smoothing s{X, R, cells * NV, cells, omega, NIT, LEVEL, IUNIT, IPRINT, false};
  const FaceEntries f = face_entries(NI, NJ, NK, NPTS);
  const int32_t cell_words = NV * NV * NPTS;
  auto residual = [&] { RESID0(A, B, X, R, NI, NJ, NK, NPTS, NV, UNITDG); };
  if (NV == 1) {
    const ScalarStep step{A, D, X, R, NI, NJ, NK, NPTS, f, UNITDG, omega};
    smoothing_steps(s, false, residual, [&](bool fresh, bool, NormLanes*) {
      if (fresh) residual();
      step();
      return false;
    });
  } else {
    const BlockKernel kernel{A, D, R, NV, cell_words, f.centre, UNITDG};
    smoothing_steps(s, false, residual, [&](bool fresh, bool, NormLanes*) {
      if (fresh) residual();
      block_step(s, kernel, NI, NJ, NK, f);
      return false;
    });
  }
}

#define BRAXO_DILU_SMOOTHER_MEMBER(k)                                                            \
  void DILUS##k(const float* A, const float* B, float* X, float* R, const float* D, float omega, \
                int32_t NIT, int32_t NI, int32_t NJ, int32_t NK, int32_t NPTS, bool UNITDG,      \
                int32_t LEVEL, int32_t IUNIT, int32_t IPRINT) {                                  \
    compressed_smoothing<k>(A, B, X, R, D, omega, NIT, NI, NJ, NK, NPTS, UNITDG, LEVEL, IUNIT,   \
                            IPRINT, false);                                                  \
  }
BRAXO_DILU_SMOOTHER_MEMBER(1)
BRAXO_DILU_SMOOTHER_MEMBER(2)
BRAXO_DILU_SMOOTHER_MEMBER(3)
BRAXO_DILU_SMOOTHER_MEMBER(4)
BRAXO_DILU_SMOOTHER_MEMBER(5)
#undef BRAXO_DILU_SMOOTHER_MEMBER

void smoother_of_arrangement(int32_t IAR, const float* A, const float* B, float* X, float* R,
                             const float* D, float omega, int32_t NIT, int32_t NI, int32_t NJ,
                             int32_t NK, int32_t NPTS, int32_t NV, bool UNITDG, int32_t LEVEL,
                             int32_t IUNIT, int32_t IPRINT, bool stale) {
  if (IAR == 0) {
    if (stale) residual_of_arrangement(IAR, A, B, X, R, NI, NJ, NK, NPTS, NV, UNITDG);
    DILUS0(A, B, X, R, D, omega, NIT, NI, NJ, NK, NPTS, NV, UNITDG, LEVEL, IUNIT, IPRINT);
    return;
  }
  with_compressed_arrangement(IAR, [&]<int32_t K>() {
    compressed_smoothing<K>(A, B, X, R, D, omega, NIT, NI, NJ, NK, NPTS, UNITDG, LEVEL, IUNIT,
                            IPRINT, stale);
  });
}

}  // namespace braxo

// RESID0..RESID5, AMULT0..AMULT5: r = b - A x and y = A x of a level. Each entry's offset is
// looked up once, then one plain pass over the level applies it.
#include "amg/residuals.hpp"

#include "amg/arrangements.hpp"
#include "amg/grid_topology.hpp"
#include "amg/stencil_frame.hpp"

namespace braxo {

namespace {

void copy_words(const float* from, float* to, int32_t n) {
  for (int32_t w = 0; w < n; ++w) to[w] = from[w];
}
void clear_words(float* to, int32_t n) {
  for (int32_t w = 0; w < n; ++w) to[w] = 0.0f;
}
void negate_words(float* to, int32_t n) {
  for (int32_t w = 0; w < n; ++w) to[w] = -to[w];
}

// NV = 1 in one pass over the cells: R := B - A X, or with PRODUCT R := -(0 - A X) = A X. Each
// cell takes its NP entries in stencil order, so every word goes through the same operations,
// in the same order, as in the copy, one pass per entry and the sign change, while A is read
// once, contiguously. Inside a row of cells the neighbours lie at fixed distances; the first and
// last cell of a row wrap in i. UNIT: the centre entry (`centre`, from 0) counts as 1.0.
template <int32_t NP, bool UNIT, bool PRODUCT>
void scalar_pass(const float* A, const float* B, const float* X, float* R, int32_t NI, int32_t NJ,
                 int32_t NK, const StencilOffset* offset, int32_t centre) {
  for_each_stencil_row<NP>(NI, NJ, NK, offset, [&](int32_t row, const StencilRow<NP>& r) {
    auto end_cell = [&](int32_t i) {
      const int32_t n = row + i;
      const float* a = A + NP * n;
      float sum = PRODUCT ? 0.0f : B[n];
      for (int32_t e = 0; e < NP; ++e)
        sum -= (UNIT && e == centre ? 1.0f : a[e]) * X[r.wrapped(n, i, e)];
      R[n] = PRODUCT ? -sum : sum;
    };
    end_cell(0);
    for (int32_t n = row + 1; n < row + NI - 1; ++n) {
      const float* a = A + NP * n;
      float sum = PRODUCT ? 0.0f : B[n];
#pragma GCC unroll 27
      for (int32_t e = 0; e < NP; ++e)
        sum -= (UNIT && e == centre ? 1.0f : a[e]) * X[n + r.distance[e]];
      R[n] = PRODUCT ? -sum : sum;
    }
    if (NI > 1) end_cell(NI - 1);
  });
}

// The one-pass form of NV = 1 for the stencils of the library; false when NPTS has none (a
// stencil that does not suit the grid stops in the look-up first).
template <bool PRODUCT>
bool scalar_pass_done(const float* A, const float* B, const float* X, float* R, int32_t NI,
                      int32_t NJ, int32_t NK, int32_t NPTS, bool UNITDG) {
  StencilOffset offset[28];
  int32_t centre = 0;
  for (int32_t e = 1; e <= NPTS; ++e) {
    StencilOffset& o = offset[e];
    L2NB(NI, NJ, NK, NPTS, e, o.di, o.dj, o.dk);
    if (o.di == 0 && o.dj == 0 && o.dk == 0) centre = e;
  }
  auto pass = [&]<int32_t NP>() {
    if (UNITDG) {
      scalar_pass<NP, true, PRODUCT>(A, B, X, R, NI, NJ, NK, offset, centre - 1);
    } else {
      scalar_pass<NP, false, PRODUCT>(A, B, X, R, NI, NJ, NK, offset, centre - 1);
    }
  };
  switch (NPTS) {
    case 3: pass.template operator()<3>(); return true;
    case 5: pass.template operator()<5>(); return true;
    case 7: pass.template operator()<7>(); return true;
    case 9: pass.template operator()<9>(); return true;
    case 27: pass.template operator()<27>(); return true;
    default: return false;
  }
}

// R := R - A X over the full blocks of IAR 0, entry by entry in stencil order.
void subtract_product_full(const float* A, const float* X, float* R, int32_t NI, int32_t NJ,
                           int32_t NK, int32_t NPTS, int32_t NV, bool UNITDG) {
  const int32_t block = NV * NV, cell_words = block * NPTS;
  for (int32_t e = 1; e <= NPTS; ++e) {
    int32_t di, dj, dk;
    L2NB(NI, NJ, NK, NPTS, e, di, dj, dk);
    const float* entry = A + block * (e - 1);
    if (di == 0 && dj == 0 && dk == 0 && UNITDG) {
      const int32_t words = NI * NJ * NK * NV;
      for (int32_t w = 0; w < words; ++w) R[w] -= X[w];
    } else {
      for_each_wrapped_pair(NI, NJ, NK, di, dj, dk, [&](int32_t n, int32_t nb) {
        const float* a = entry + cell_words * n;
        const float* x = X + NV * nb;
        float* r = R + NV * n;
        for (int32_t m = 0; m < NV; ++m) {
          for (int32_t l = 0; l < NV; ++l) r[l] -= a[l + NV * m] * x[m];
        }
      });
    }
  }
}

// R := R - A X over the compressed kinds of arrangement IAR in one pass over the cells: each cell
// takes its NP entries in stencil order, so that every word of R goes through the same
// operations, in the same order, as in one pass per entry, while the cell's entries of A are
// read once, contiguously, and its words of R stay in registers. Inside a row of cells the
// neighbours lie at fixed distances; the first and last cell of a row wrap in i.
template <int32_t IAR, int32_t NP>
void compressed_pass(const float* A, const float* X, float* R, int32_t NI, int32_t NJ, int32_t NK,
                     const StencilOffset* offset, int32_t centre, bool UNITDG) {
  constexpr ArrangementForm form = FORM<IAR>;
  constexpr int32_t NV = form.nv, NC = form.ncoef;
  for_each_stencil_row<NP>(NI, NJ, NK, offset, [&](int32_t row, const StencilRow<NP>& stencil) {
    auto cell = [&](int32_t i, auto neighbour) {
      const int32_t n = row + i;
      float r[NV];
      for (int32_t l = 0; l < NV; ++l) r[l] = R[NV * n + l];
      subtract_cell_product<IAR, NP>(A + NC * NP * n, X, n, i, neighbour, centre, UNITDG, r);
      for (int32_t l = 0; l < NV; ++l) R[NV * n + l] = r[l];
    };
    auto wrapped = [&](int32_t n, int32_t i, int32_t e) { return stencil.wrapped(n, i, e); };
    auto inner = [&](int32_t n, int32_t, int32_t e) { return n + stencil.distance[e]; };
    cell(0, wrapped);
    for (int32_t i = 1; i < NI - 1; ++i) cell(i, inner);
    if (NI > 1) cell(NI - 1, wrapped);
  });
}

// The one-pass form for the stencils of the library; false when NPTS has none.
template <int32_t IAR>
bool compressed_pass_done(const float* A, const float* X, float* R, int32_t NI, int32_t NJ,
                          int32_t NK, int32_t NPTS, bool UNITDG) {
  StencilOffset offset[28];
  int32_t centre = 0;
  for (int32_t e = 1; e <= NPTS && e <= 27; ++e) {
    StencilOffset& o = offset[e];
    L2NB(NI, NJ, NK, NPTS, e, o.di, o.dj, o.dk);
    if (o.di == 0 && o.dj == 0 && o.dk == 0) centre = e;
  }
  switch (NPTS) {
    case 3: compressed_pass<IAR, 3>(A, X, R, NI, NJ, NK, offset, centre - 1, UNITDG); return true;
    case 5: compressed_pass<IAR, 5>(A, X, R, NI, NJ, NK, offset, centre - 1, UNITDG); return true;
    case 7: compressed_pass<IAR, 7>(A, X, R, NI, NJ, NK, offset, centre - 1, UNITDG); return true;
    default: return false;
  }
}

// R := R - A X over the compressed kinds of arrangement IAR.
template <int32_t IAR>
void subtract_product_compressed(const float* A, const float* X, float* R, int32_t NI, int32_t NJ,
                                 int32_t NK, int32_t NPTS, bool UNITDG) {
  if (compressed_pass_done<IAR>(A, X, R, NI, NJ, NK, NPTS, UNITDG)) return;
  constexpr ArrangementForm form = FORM<IAR>;
  constexpr int32_t NV = form.nv;
  const int32_t cell_words = form.ncoef * NPTS;
  for (int32_t e = 1; e <= NPTS; ++e) {
    int32_t di, dj, dk;
    L2NB(NI, NJ, NK, NPTS, e, di, dj, dk);
    const float* entry = A + form.ncoef * (e - 1);
    if (di == 0 && dj == 0 && dk == 0) {
      const int32_t cells = NI * NJ * NK;
      for (int32_t n = 0; n < cells; ++n)
        subtract_centre_block<IAR>(entry + cell_words * n, X + NV * n, R + NV * n, UNITDG);
    } else {
      for_each_wrapped_pair(NI, NJ, NK, di, dj, dk, [&](int32_t n, int32_t nb) {
        subtract_neighbour_block<IAR>(entry + cell_words * n, X + NV * nb, R + NV * n);
      });
    }
  }
}

template <int32_t IAR>
void residual_compressed(const float* A, const float* B, const float* X, float* R, int32_t NI,
                         int32_t NJ, int32_t NK, int32_t NPTS, bool UNITDG) {
  copy_words(B, R, NI * NJ * NK * FORM<IAR>.nv);
  subtract_product_compressed<IAR>(A, X, R, NI, NJ, NK, NPTS, UNITDG);
}

// Y := 0, the residual's subtractions, then Y := -Y.
template <int32_t IAR>
void product_compressed(const float* A, const float* X, float* Y, int32_t NI, int32_t NJ,
                        int32_t NK, int32_t NPTS, bool UNITDG) {
  const int32_t words = NI * NJ * NK * FORM<IAR>.nv;
  clear_words(Y, words);
  subtract_product_compressed<IAR>(A, X, Y, NI, NJ, NK, NPTS, UNITDG);
  negate_words(Y, words);
}

}  // namespace

void RESID0(const float* A, const float* B, const float* X, float* R, int32_t NI, int32_t NJ,
            int32_t NK, int32_t NPTS, int32_t NV, bool UNITDG) {
  if (NV == 1 && scalar_pass_done<false>(A, B, X, R, NI, NJ, NK, NPTS, UNITDG)) return;
  copy_words(B, R, NI * NJ * NK * NV);
  subtract_product_full(A, X, R, NI, NJ, NK, NPTS, NV, UNITDG);
}

void AMULT0(const float* A, const float* X, float* Y, int32_t NI, int32_t NJ, int32_t NK,
            int32_t NV, int32_t NPTS, bool UNITDG) {
  if (NV == 1 && scalar_pass_done<true>(A, nullptr, X, Y, NI, NJ, NK, NPTS, UNITDG)) return;
  const int32_t words = NI * NJ * NK * NV;
  clear_words(Y, words);
  subtract_product_full(A, X, Y, NI, NJ, NK, NPTS, NV, UNITDG);
  negate_words(Y, words);
}

#define BRAXO_COMPRESSED_MEMBERS(k)                                                             \
  void RESID##k(const float* A, const float* B, const float* X, float* R, int32_t NI,         \
                int32_t NJ, int32_t NK, int32_t NPTS, bool UNITDG) {                          \
    residual_compressed<k>(A, B, X, R, NI, NJ, NK, NPTS, UNITDG);                             \
  }                                                                                           \
  void AMULT##k(const float* A, const float* X, float* Y, int32_t NI, int32_t NJ, int32_t NK, \
                int32_t NPTS, bool UNITDG) {                                                  \
    product_compressed<k>(A, X, Y, NI, NJ, NK, NPTS, UNITDG);                                 \
  }
BRAXO_COMPRESSED_MEMBERS(1)
BRAXO_COMPRESSED_MEMBERS(2)
BRAXO_COMPRESSED_MEMBERS(3)
BRAXO_COMPRESSED_MEMBERS(4)
BRAXO_COMPRESSED_MEMBERS(5)
#undef BRAXO_COMPRESSED_MEMBERS

void residual_of_arrangement(int32_t IAR, const float* A, const float* B, const float* X, float* R,
                             int32_t NI, int32_t NJ, int32_t NK, int32_t NPTS, int32_t NV,
                             bool UNITDG) {
  if (IAR == 0) {
    RESID0(A, B, X, R, NI, NJ, NK, NPTS, NV, UNITDG);
    return;
  }
  with_compressed_arrangement(IAR, [&]<int32_t K>() {
    residual_compressed<K>(A, B, X, R, NI, NJ, NK, NPTS, UNITDG);
  });
}

void product_of_arrangement(int32_t IAR, const float* A, const float* X, float* Y, int32_t NI,
                            int32_t NJ, int32_t NK, int32_t NPTS, int32_t NV, bool UNITDG) {
  if (IAR == 0) {
    AMULT0(A, X, Y, NI, NJ, NK, NV, NPTS, UNITDG);
    return;
  }
  with_compressed_arrangement(IAR, [&]<int32_t K>() {
    product_compressed<K>(A, X, Y, NI, NJ, NK, NPTS, UNITDG);
  });
}

}  // namespace braxo

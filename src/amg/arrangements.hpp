// Coefficient arrangements of the coupled multigrid library.
//
// An operator holds, per cell, NPTS stencil entries of NCOEF words each: entry e of cell n
// (both from 0) starts at word NCOEF*(e + NPTS*n). A vector holds NV words per cell.
//
// IAR 0 stores full NV x NV blocks (column-major; row l of the cell takes A(l, m) * x(m) of the
// neighbour). IAR 1..5 store the velocity-pressure system of a grid of d = 2, 2, 3, 3, 1
// dimensions compressed into a fixed list of coefficient kinds; the NV = 2d + 1 unknowns of a
// cell are the auxiliary velocities a^ of the d directions (0..d-1), the velocities (d..2d-1) and
// the pressure (2d). With Cs, Ps, Qs the kinds XU/YV/ZW, XP/YP/ZP, CU/CV/CW of direction s and
// delta the set-up's diagonal shift (0 in the operators), the blocks the kinds stand for are:
//   neighbour entry: row s: Ps on p; row d+s: Cs on its velocity; row 2d: Qs on a^_s, CP on p;
//   centre entry:    row s: -(Cs+delta) on a^_s, +(Cs+delta) on its velocity, Ps on p;
//                    row d+s: (Cs+delta) on a^_s; row 2d: Qs on every a^_s, (CP+delta) on p;
//   IAR 2 and 4 add the cross kinds (XV, XW on row d+1; YU, YW on row d+2; ZU, ZV on row d+3)
//   on the other velocities, of the neighbour or of the cell itself.
// The diagonal kinds Cs and CP are the ones a unit-diagonal level (UNITDG) takes as 1.0 in its
// centre entries without reading them; there they hold the level's row-scaling factors.
#pragma once

#include <array>
#include <cstdint>
#include <utility>

namespace braxo {

// One kind's place in the block it stands for: block row and column (from 0), the slot (word of
// the entry, from 0), its sign, and whether it is a diagonal kind (shifted by delta, and 1.0 on
// a unit-diagonal level).
struct KindTerm {
  int8_t row, col, slot, sign;
  bool diagonal;
};

struct ArrangementForm {
  int32_t nv = 0, ncoef = 0, dims = 0;
  int32_t neighbour_terms = 0, centre_terms = 0;
  std::array<KindTerm, 16> neighbour{};
  std::array<KindTerm, 24> centre{};
};

namespace arrangement_detail {

struct Slots {
  int32_t dims, ncoef;
  int8_t c[3], p[3], q[3], cp;
  int32_t crosses;
  int8_t cross[6][3];  // direction of the row, direction of the velocity, slot
};

constexpr Slots slots_of(int32_t iar) {
  switch (iar) {
    case 1: return {2, 7, {0, 1}, {3, 4}, {5, 6}, 2, 0, {}};
    case 2: return {2, 9, {0, 1}, {3, 4}, {5, 6}, 2, 2, {{0, 1, 7}, {1, 0, 8}}};
    case 3: return {3, 10, {0, 1, 2}, {4, 5, 6}, {7, 8, 9}, 3, 0, {}};
    case 4:
      return {3, 16, {0, 1, 2}, {4, 5, 6}, {7, 8, 9}, 3, 6,
              {{0, 1, 10}, {0, 2, 11}, {1, 0, 12}, {1, 2, 13}, {2, 0, 14}, {2, 1, 15}}};
    default: return {1, 4, {0}, {2}, {1}, 3, 0, {}};
  }
}

constexpr ArrangementForm form_of(int32_t iar) {
  const Slots k = slots_of(iar);
  ArrangementForm f;
  const int8_t d = static_cast<int8_t>(k.dims), p = static_cast<int8_t>(2 * k.dims);
  f.dims = d;
  f.nv = 2 * d + 1;
  f.ncoef = k.ncoef;
  auto nb = [&f](int r, int c, int8_t slot) {
    f.neighbour[f.neighbour_terms++] = {static_cast<int8_t>(r), static_cast<int8_t>(c), slot, 1, false};
  };
  auto ce = [&f](int r, int c, int8_t slot, int sign, bool diagonal) {
    f.centre[f.centre_terms++] = {static_cast<int8_t>(r), static_cast<int8_t>(c), slot,
                                  static_cast<int8_t>(sign), diagonal};
  };
  for (int s = 0; s < d; ++s) {
    nb(s, p, k.p[s]);
    nb(d + s, d + s, k.c[s]);
    ce(s, s, k.c[s], -1, true);
    ce(s, d + s, k.c[s], 1, true);
    ce(s, p, k.p[s], 1, false);
    ce(d + s, s, k.c[s], 1, true);
  }
  for (int x = 0; x < k.crosses; ++x) {
    nb(d + k.cross[x][0], d + k.cross[x][1], k.cross[x][2]);
    ce(d + k.cross[x][0], d + k.cross[x][1], k.cross[x][2], 1, false);
  }
  for (int s = 0; s < d; ++s) {
    nb(p, s, k.q[s]);
    ce(p, s, k.q[s], 1, false);
  }
  nb(p, p, k.cp);
  ce(p, p, k.cp, 1, true);
  return f;
}

}  // namespace arrangement_detail

// The slots of the diagonal kinds of compressed arrangement IAR (1..5): the momentum kinds Cs of
// the `dims` directions (the neighbour words of Cs are the momentum equation's links) and the
// continuity row's pressure kind CP.
struct DiagonalKinds {
  int32_t dims, momentum[3], pressure;
};
constexpr DiagonalKinds diagonal_kinds(int32_t iar) {
  const arrangement_detail::Slots k = arrangement_detail::slots_of(iar);
  return {k.dims, {k.c[0], k.c[1], k.c[2]}, k.cp};
}

// The form of compressed arrangement IAR (1..5).
template <int32_t IAR>
inline constexpr ArrangementForm FORM = arrangement_detail::form_of(IAR);

// r -= N x: the neighbour block of entry `a` applied to the neighbour's unknowns x. The terms
// are unrolled, so that each becomes one multiply-subtract on fixed words.
template <int32_t IAR>
[[gnu::always_inline]] inline void subtract_neighbour_block(const float* a, const float* x,
                                                            float* r) {
  constexpr ArrangementForm f = FORM<IAR>;
#pragma GCC unroll 24
  for (int32_t t = 0; t < f.neighbour_terms; ++t) {
    const KindTerm& k = f.neighbour[t];
    r[k.row] -= a[k.slot] * x[k.col];
  }
}

// r -= C x: the centre block (delta 0) of entry `a` applied to the cell's own unknowns; with
// `unit` the diagonal kinds count as 1.0 and are not read.
template <int32_t IAR>
[[gnu::always_inline]] inline void subtract_centre_block(const float* a, const float* x, float* r,
                                                         bool unit) {
  constexpr ArrangementForm f = FORM<IAR>;
#pragma GCC unroll 24
  for (int32_t t = 0; t < f.centre_terms; ++t) {
    const KindTerm& k = f.centre[t];
    const float kind = (unit && k.diagonal) ? 1.0f : a[k.slot];
    r[k.row] -= static_cast<float>(k.sign) * kind * x[k.col];
  }
}

// The dense NV x NV blocks (column-major) that a neighbour entry and a centre entry with the
// diagonal shift delta stand for; every other word is 0.0.
template <int32_t IAR>
inline void expand_neighbour_block(const float* a, float* block) {
  constexpr ArrangementForm f = FORM<IAR>;
  for (int32_t w = 0; w < f.nv * f.nv; ++w) block[w] = 0.0f;
  for (int32_t t = 0; t < f.neighbour_terms; ++t) {
    const KindTerm& k = f.neighbour[t];
    block[k.row + f.nv * k.col] = a[k.slot];
  }
}

namespace arrangement_detail {

// The neighbour block's terms ordered by column (`by_column`) or by row (`by_row`), each group
// in increasing row or column: the order in which a dense product over the expanded block meets
// them.
constexpr std::array<KindTerm, 16> neighbour_terms_ordered(const ArrangementForm& f, bool by_row) {
  std::array<KindTerm, 16> t = f.neighbour;
  for (int32_t a = 1; a < f.neighbour_terms; ++a) {
    for (int32_t b = a; b > 0; --b) {
      const KindTerm& x = t[b - 1];
      const KindTerm& y = t[b];
      const int32_t kx = by_row ? x.row * 16 + x.col : x.col * 16 + x.row;
      const int32_t ky = by_row ? y.row * 16 + y.col : y.col * 16 + y.row;
      if (kx <= ky) break;
      std::swap(t[b - 1], t[b]);
    }
  }
  return t;
}

}  // namespace arrangement_detail

// V := V - L Q U for the neighbour blocks L (entry `lower`) and U (entry `upper`) and the dense
// NV x NV block Q: the dense triple product of the expanded blocks, less the products with their
// zero words. Each word is the same sum in the same order as the dense product forms it, so the
// result is that of block_triple_subtract on the expanded blocks, bit for bit.
template <int32_t IAR>
inline void neighbour_triple_subtract(float* V, const float* lower, const float* Q,
                                      const float* upper) {
  constexpr ArrangementForm f = FORM<IAR>;
  constexpr int32_t nv = f.nv, terms = f.neighbour_terms;
  static constexpr std::array<KindTerm, 16> by_column =
      arrangement_detail::neighbour_terms_ordered(f, false);
  static constexpr std::array<KindTerm, 16> by_row =
      arrangement_detail::neighbour_terms_ordered(f, true);
  // T := Q U, column by column over U's terms of that column.
  float product[nv * nv] = {};
#pragma GCC unroll 16
  for (int32_t t = 0; t < terms; ++t) {
    const KindTerm& k = by_column[t];
    const float u = upper[k.slot];
    float* column = product + nv * k.col;
    const float* q = Q + nv * k.row;
    for (int32_t l = 0; l < nv; ++l) column[l] += q[l] * u;
  }
  // V := V - L T, each word summed from 0 over L's terms of its row.
  for (int32_t j = 0; j < nv; ++j) {
    const float* column = product + nv * j;
    float sums[nv] = {};
#pragma GCC unroll 16
    for (int32_t t = 0; t < terms; ++t) {
      const KindTerm& k = by_row[t];
      sums[k.row] += lower[k.slot] * column[k.col];
    }
    float* v = V + nv * j;
    for (int32_t l = 0; l < nv; ++l) v[l] -= sums[l];
  }
}

// Unrolled, so that each term is one store of a fixed word, without the form's table on the stack.
template <int32_t IAR>
inline void expand_centre_block(const float* a, float delta, float* block) {
  constexpr ArrangementForm f = FORM<IAR>;
#pragma GCC unroll 64
  for (int32_t w = 0; w < f.nv * f.nv; ++w) block[w] = 0.0f;
#pragma GCC unroll 24
  for (int32_t t = 0; t < f.centre_terms; ++t) {
    const KindTerm& k = f.centre[t];
    const float kind = k.diagonal ? a[k.slot] + delta : a[k.slot];
    block[k.row + f.nv * k.col] = static_cast<float>(k.sign) * kind;
  }
}

// Calls `member.template operator()<IAR>()` for the compressed arrangement IAR (1..5); used by the
// routines that pick a family member by IAR.
template <class Member>
inline void with_compressed_arrangement(int32_t IAR, Member&& member) {
  switch (IAR) {
    case 1: member.template operator()<1>(); break;
    case 2: member.template operator()<2>(); break;
    case 3: member.template operator()<3>(); break;
    case 4: member.template operator()<4>(); break;
    case 5: member.template operator()<5>(); break;
    default: break;
  }
}

}  // namespace braxo

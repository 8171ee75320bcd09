// CGOPER, rebalance_coarse_operator, RLXLEV.
#include "amg/coarse_operator.hpp"

#include <algorithm>

#include "amg/arrangements.hpp"
#include "amg/block_kernels.hpp"
#include "amg/grid_levels.hpp"
#include "amg/grid_topology.hpp"
#include "amg/stencil_numbering.hpp"

namespace braxo {

namespace {

// Builds a coarse level's operator from a finer one and then adjusts the balance of its terms.
// CGOPER tabulates the stencil numbering, finds for each coarse cell which fine neighbours lie
// between coarse cells, and has for_targets spread each fine entry over coarse entries; with ITYPE
// 1 a second pass blends in the entries of neighbouring fine cells. rebalance_coarse_operator then
// works in place on a finished operator, one cell at a time, so it must run once per operator: a
// second call would halve and double again. Both store NC words per entry and NPTS entries per
// cell.
struct Tables {
  StencilOffset offset[28];  // per entry number 1..NPTS
  int32_t position[27];      // NB2LIN's table
};

// Whether the fine neighbours at offsets -1, 0, +1 of a coarse cell's fine cell lie between
// coarse cells, per direction.
struct Splits {
  bool at[3][3];  // [direction][offset + 1]
  void set(int32_t x, const DirectionPair& dir, int32_t fine) {
    for (int32_t d = -1; d <= 1; ++d) at[x][d + 1] = !dir.coincides(fine + d);
  }
};

// Calls add(t, weight) for the coarse targets of fine entry n: in each direction the entry's own
// offset, and offset 0 as well where the fine neighbour lies between coarse cells; each target
// takes (1/2)^m of the entry, m such directions.
template <class Add>
void for_targets(const Tables& t, const Splits& splits, int32_t n, Add&& add) {
  const StencilOffset o = t.offset[n];
  const int32_t d[3] = {o.di, o.dj, o.dk};
  bool split[3];
  // The weights of one entry's targets add up to 1, so the row sum survives: split in two
  // directions, an entry goes to four targets at 0.25 each.
  float weight = 1.0f;
  for (int32_t x = 0; x < 3; ++x) {
    split[x] = splits.at[x][d[x] + 1];
    if (split[x]) weight *= 0.5f;
  }
  for (int32_t ck = 0; ck <= int32_t{split[2]}; ++ck) {
    for (int32_t cj = 0; cj <= int32_t{split[1]}; ++cj) {
      for (int32_t ci = 0; ci <= int32_t{split[0]}; ++ci) {
        // A target only ever has components of the entry's own offset set to zero. The stencil
        // must therefore contain those offsets too, since the callers index with target - 1
        // unchecked.
        const int32_t oi = ci ? 0 : d[0], oj = cj ? 0 : d[1], ok = ck ? 0 : d[2];
        add(t.position[position_of_offset(oi, oj, ok)], weight);
      }
    }
  }
}

}  // namespace

void CGOPER(const float* AF, float* AC, int32_t ITYPE, int32_t NIF, int32_t NJF, int32_t NKF,
            int32_t NIC, int32_t NJC, int32_t NKC, int32_t NPTS, int32_t NC, int32_t LEV) {
  Tables t;
  for (int32_t n = 1; n <= NPTS; ++n) {
    StencilOffset& o = t.offset[n];
    L2NB(NIF, NJF, NKF, NPTS, n, o.di, o.dj, o.dk);
  }
  NB2LIN(NIF, NJF, NKF, NPTS, t.position);
  const DirectionPair dir[3] = {DirectionPair(LEV, NIF), DirectionPair(LEV, NJF),
                                DirectionPair(LEV, NKF)};
  const int32_t cell_words = NC * NPTS;
  const int32_t coarse_words = cell_words * NIC * NJC * NKC;
  // Both passes accumulate with +=, and several fine entries can land on one coarse entry, so the
  // old contents have to go first.
  for (int32_t w = 0; w < coarse_words; ++w) AC[w] = 0.0f;
  auto fine_block = [&](int32_t fi, int32_t fj, int32_t fk, int32_t n) {
    // Entries and cells count from 1, the first direction running fastest. With NC = 4 and NPTS =
    // 7 a cell takes 28 words, and entry 3 starts at word 8 of its cell.
    return AF + cell_words * ((fi - 1) + NIF * ((fj - 1) + NJF * (fk - 1))) + NC * (n - 1);
  };
  auto coarse_cell = [&](int32_t ic, int32_t jc, int32_t kc) {
    return AC + cell_words * ((ic - 1) + NIC * ((jc - 1) + NJC * (kc - 1)));
  };

  // The product pass.
  Splits splits;
  for (int32_t kc = 1; kc <= NKC; ++kc) {
    // Each direction's flags are set in the loop that moves its index, so they stay valid
    // throughout the loops inside it.
    splits.set(2, dir[2], dir[2].fine_cell(kc));
    for (int32_t jc = 1; jc <= NJC; ++jc) {
      splits.set(1, dir[1], dir[1].fine_cell(jc));
      for (int32_t ic = 1; ic <= NIC; ++ic) {
        splits.set(0, dir[0], dir[0].fine_cell(ic));
        const int32_t f[3] = {dir[0].fine_cell(ic), dir[1].fine_cell(jc), dir[2].fine_cell(kc)};
        float* ac = coarse_cell(ic, jc, kc);
        for (int32_t n = 1; n <= NPTS; ++n) {
          const float* af = fine_block(f[0], f[1], f[2], n);
          for_targets(t, splits, n, [&](int32_t target, float weight) {
            float* to = ac + NC * (target - 1);
            for (int32_t w = 0; w < NC; ++w) to[w] += weight * af[w];
          });
        }
      }
    }
  }
  if (ITYPE != 1) return;

  // Smoothing at the interior coarse cells: half of the product pass's result, plus the axis
  // neighbours' share of every entry.
  const int32_t dims = grid_dimensions(NIC, NJC, NKC);
  // This is 1/(4d), so the 2d neighbours together weigh one half, for d = 3 six times 1/12, and
  // complement the half kept of the cell's own value.
  const float axis_weight = dims == 3 ? 1.0f / 12.0f : (dims == 2 ? 0.125f : 0.25f);
  const bool active[3] = {NIC > 1, NJC > 1, NKC > 1};
  // A direction with one cell gives the range 1..1 and still takes part; one with two cells gives
  // 2..1, which is empty, so nothing is smoothed; five cells give 2..4.
  const int32_t lo[3] = {std::min(NIC, 2), std::min(NJC, 2), std::min(NKC, 2)};
  const int32_t hi[3] = {std::max(NIC - 1, 1), std::max(NJC - 1, 1), std::max(NKC - 1, 1)};
  for (int32_t kc = lo[2]; kc <= hi[2]; ++kc) {
    for (int32_t jc = lo[1]; jc <= hi[1]; ++jc) {
      for (int32_t ic = lo[0]; ic <= hi[0]; ++ic) {
        float* ac = coarse_cell(ic, jc, kc);
        // The halving has to precede the neighbours' shares, which would otherwise be halved as
        // well.
        for (int32_t w = 0; w < cell_words; ++w) ac[w] *= 0.5f;
      }
    }
  }
  // Holds one entry's block, so NC may not exceed MAX_BLOCK squared.
  float sum[MAX_BLOCK * MAX_BLOCK];
  for (int32_t kc = lo[2]; kc <= hi[2]; ++kc) {
    splits.set(2, dir[2], dir[2].fine_cell(kc));
    for (int32_t jc = lo[1]; jc <= hi[1]; ++jc) {
      splits.set(1, dir[1], dir[1].fine_cell(jc));
      for (int32_t ic = lo[0]; ic <= hi[0]; ++ic) {
        splits.set(0, dir[0], dir[0].fine_cell(ic));
        const int32_t f[3] = {dir[0].fine_cell(ic), dir[1].fine_cell(jc), dir[2].fine_cell(kc)};
        float* ac = coarse_cell(ic, jc, kc);
        for (int32_t n = 1; n <= NPTS; ++n) {
          for (int32_t w = 0; w < NC; ++w) sum[w] = 0.0f;
          for (int32_t x = 0; x < 3; ++x) {
            if (!active[x]) continue;
            int32_t g[3] = {f[0], f[1], f[2]};
            for (int32_t side : {-1, 1}) {
              g[x] = f[x] + side;
              // The neighbour is read without a bounds check, which is why the loops keep to
              // interior cells in every extended direction.
              const float* af = fine_block(g[0], g[1], g[2], n);
              for (int32_t w = 0; w < NC; ++w) sum[w] += af[w];
            }
          }
          // The neighbours' sum is spread by the splits of the cell itself, not by those of the
          // neighbours, so it reaches the same targets as the cell's own entry.
          for_targets(t, splits, n, [&](int32_t target, float weight) {
            float* to = ac + NC * (target - 1);
            const float share = axis_weight * weight;
            for (int32_t w = 0; w < NC; ++w) to[w] += sum[w] * share;
          });
        }
      }
    }
  }
}

void rebalance_coarse_operator(float* AC, int32_t IAR, int32_t NIF, int32_t NJF, int32_t NKF,
                               int32_t NIC, int32_t NJC, int32_t NKC, int32_t NPTS) {
  if (IAR < 1 || IAR > 5) return;
  const DiagonalKinds kinds = diagonal_kinds(IAR);
  const int32_t NC = NCBLK(IAR, 2 * kinds.dims + 1);
  int32_t table[27];
  NB2LIN(NIC, NJC, NKC, NPTS, table);
  const int32_t centre = table[position_of_offset(0, 0, 0)];
  // The entries of the two face neighbours of each coarsened direction (0: none).
  const bool coarsened[3] = {NIF > 3, NJF > 3, NKF > 3};
  int32_t pairs[3][2], npairs = 0;
  for (int32_t x = 0; x < 3; ++x) {
    int32_t at[3] = {0, 0, 0};
    at[x] = -1;
    const int32_t low = table[position_of_offset(at[0], at[1], at[2])];
    at[x] = 1;
    const int32_t high = table[position_of_offset(at[0], at[1], at[2])];
    // Positions are kept from 0 here. A direction with a finer count of 3 or less, or without both
    // face entries in the stencil, adds no pair.
    if (coarsened[x] && low > 0 && high > 0) pairs[npairs][0] = low - 1, pairs[npairs++][1] = high - 1;
  }
  const int64_t cells = static_cast<int64_t>(NIC) * NJC * NKC;
  const int32_t cell_words = NC * NPTS;
  for (int64_t c = 0; c < cells; ++c) {
    float* a = AC + cell_words * c;
    float* own = a + NC * (centre - 1);
    for (int32_t p = 0; p < npairs; ++p) {
      float* low = a + NC * pairs[p][0];
      float* high = a + NC * pairs[p][1];
      for (int32_t s = 0; s < kinds.dims; ++s) {
        const int32_t k = kinds.momentum[s];
        const float u = low[k], v = high[k];
        // Links of one sign have the smaller in common; links of opposite signs, nothing.
        float common = 0.0f;
        // Either branch picks the value of smaller magnitude. For u = 3 and v = 5 common is 3: the
        // links become 1.5 and 3.5, the centre gains 3, and both the sum and the difference of 2
        // are kept.
        if (u > 0.0f && v > 0.0f) common = std::min(u, v);
        if (u < 0.0f && v < 0.0f) common = std::max(u, v);
        const float half = 0.5f * common;
        low[k] = u - half;
        high[k] = v - half;
        own[k] += common;
      }
    }
    // The centre entry is doubled along with the links, so the proportions within the pressure
    // part of the row do not change.
    for (int32_t e = 0; e < NPTS; ++e) a[NC * e + kinds.pressure] *= 2.0f;
  }
}

void RLXLEV(int32_t, float&) {}

}  // namespace braxo

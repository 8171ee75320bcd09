// Centre marking and edge values: a cleaned scan-line list alternates between fluid and solid
// spans. On a line through cell centres the solid spans mark the cells whose centres they hold
// (mask bits, CLVR, CLIM); on a line along cell faces the list is cut into the cell edges that
// run along it, and each edge of the cells on both sides gets its edge value.
#include <algorithm>
#include <cmath>

#include "finegrid/domain_services.hpp"
#include "objects/cut_cell_build.hpp"
#include "objects/object_data.hpp"
#include "objects/object_masks.hpp"
#include "rundata/blocks.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "util/access/patchwise_access.hpp"
#include "util/misc/system_routines.hpp"
#include "util/misc/vectors.hpp"

namespace braxo {
namespace {

// A list is addressed by the location before its count word: the count sits at list + 1 and entry
// e, from 1, holds its position at list + 2e and its state at list + 2e + 1.
int32_t count(int32_t list) { return word_nint(int64_t{list} + 1); }
float position(int32_t list, int32_t e) { return F[list + 2 * e]; }
// An entry's state holds from its position up to the next entry: 1 fluid on both sides, 2 solid
// only for the cell at L, 3 solid only for the cell at L-1, otherwise solid for both.
int32_t state(int32_t list, int32_t e) { return static_cast<int32_t>(std::lround(F[list + 2 * e + 1])); }

void edge_value(int32_t cell, int32_t e, float v) {
  F[int64_t{cut_cell_build.edge} + 12 * int64_t{cell - 1} + e] = v;
}

}  // namespace

void EdgePieces::add(float f, int32_t s) {
  if (n > 0 && state[n - 1] == s) {
    fraction[n - 1] += f;
    return;
  }
  // A full list drops further pieces, though one matching the last state is still merged above.
  if (n == EDGE_PIECES) return;
  fraction[n] = f;
  state[n] = s;
  ++n;
}

void PBMSKS(int32_t i, int32_t j, int32_t k, int32_t mode) {
  const CutCellBuild& b = cut_cell_build;
  if (mode != 1 || !b.in_box(i, j, k)) return;
  const int32_t l0 = L0PVAR(PV_MASK, b.ipat, k);
  if (l0 <= 0) return;
  const int64_t at = int64_t{l0} + b.mask_cell(i, j);
  // The word is read, changed and written back so that its other bits survive.
  int32_t w = word_int(at);
  BITSET(w, MASK_IN_OBJECT);
  BITSET(w, b.solid_code ? MASK_SOLID : MASK_PLANAR);
  set_word_int(at, w);
}

void PBOBJL(int32_t i, int32_t j, int32_t k) {
  const CutCellBuild& b = cut_cell_build;
  if (!b.in_box(i, j, k)) return;
  const int32_t c = b.domain_cell(i, j, k);
  F[L0CLVR[b.idom] + c] = static_cast<float>(b.ivrp);
  F[L0CLIM[b.idom] + c] = static_cast<float>(b.ilimb);
}

void PBMARK(int32_t list, int32_t idx, int32_t dc, int32_t l, int32_t sd, int32_t ld,
            int32_t code) {
  const CutCellBuild& b = cut_cell_build;
  const bool owners = L0CLVR[b.idom] > 0 && L0CLIM[b.idom] > 0;
  const int32_t n = count(list);
  // Span k runs from entry k to entry k + 1, so the last entry opens none.
  for (int32_t k = 1; k < n; ++k) {
    if (state(list, k) == 1) continue;
    // Starts as an empty range, so the loop below marks nothing unless the locator sets one.
    int32_t c1 = 1, c2 = 0;
    if (LFGEM) FGLOCX(b.idom, position(list, k), position(list, k + 1), c1, c2, code, false);
    else GRDLOC(position(list, k), position(list, k + 1), c1, c2, ld);
    for (int32_t c = c1; c <= c2; ++c) {
      // Indexed 1..3 by direction; dc, sd and ld must be three different directions to fill it.
      int32_t ijk[4];
      ijk[dc] = idx;
      ijk[sd] = l;
      ijk[ld] = c;
      PBMSKS(ijk[1], ijk[2], ijk[3], 1);
      if (owners) PBOBJL(ijk[1], ijk[2], ijk[3]);
    }
  }
}

// With ld = 1 and dc = 3, the high-side list gives edges 1 and 9, on the cells' low z face; the
// low-side list gives 3 and 11, on their high z face.
void PBENUM(bool low_side, int32_t ld, int32_t dc, int32_t& e1, int32_t& e2) {
  // [ld][dc]: the edges of the cell at L and at L-1, high-side list then low-side list.
  static constexpr int32_t TABLE[4][4][4] = {
      {},
      {{}, {}, {1, 3, 9, 11}, {1, 9, 3, 11}},
      {{}, {5, 8, 6, 7}, {}, {5, 6, 8, 7}},
      {{}, {4, 12, 2, 10}, {4, 2, 12, 10}, {}}};
  const int32_t* row = TABLE[ld][dc];
  e1 = row[low_side ? 2 : 0];
  e2 = row[low_side ? 3 : 1];
}

void PBEPCS(int32_t list, float x1, float x2, int32_t& k, int32_t& s, EdgePieces& pieces) {
  pieces.n = 0;
  const int32_t n = count(list);
  const float len = x2 - x1;
  if (k >= n) {
    pieces.add(EDGE_SOLID, s);
    return;
  }
  // The 1% margin lets a crossing just beyond a node count for this edge; advancing k then keeps
  // the next edge from taking it again.
  const float lo = x1 - 0.01f * len, hi = x2 + 0.01f * len;
  for (int32_t j = k + 1; j <= n; ++j) {
    const float p = position(list, j);
    if (p >= hi) break;
    if (p <= lo) continue;
    // Only the first crossing needs the piece before it; later gaps are covered by the previous
    // crossing's g. For edge 2..3 with crossings at 2.25 and 2.75, the pieces are 0.25, 0.5 and
    // 0.25.
    if (pieces.n == 0) {
      const float f = (p - x1) / len;
      const int32_t before = j == 1 ? 1 : state(list, j - 1);
      if (0.01f < f && f < 1.01f) pieces.add(f, before);
    }
    const float g = j == n ? (x2 - p) / len : (std::min(position(list, j + 1), x2) - p) / len;
    const int32_t after = j == n ? 1 : state(list, j);
    if (0.01f < g && g < 1.01f) pieces.add(g, after);
    k = j;
    s = state(list, j);
  }
  // No piece was found, so the whole edge has the carried state; PBEVAL ignores the fraction of a
  // single piece.
  if (pieces.n == 0) pieces.add(EDGE_SOLID, s);
}

// Merging happens separately per side: states 2 then 4 are one solid piece for the cell at L, but
// fluid then solid for the cell at L-1.
void PBEVIW(const EdgePieces& pieces, EdgePieces& a, EdgePieces& b) {
  a.n = b.n = 0;
  for (int32_t i = 0; i < pieces.n; ++i) {
    const int32_t s = pieces.state[i];
    a.add(pieces.fraction[i], s == 1 || s == 3 ? 0 : 1);
    b.add(pieces.fraction[i], s == 1 || s == 2 ? 0 : 1);
  }
}

float PBEVAL(const EdgePieces& view) {
  if (view.n == 1) return view.state[0] == 0 ? 0.0f : EDGE_SOLID;
  // Two pieces always differ in state, so the first decides the sign: fluid 0.25 then solid 0.75
  // gives 0.75, solid 0.25 then fluid 0.75 gives -0.25.
  if (view.n == 2) return view.state[0] == 0 ? view.fraction[1] : -view.fraction[0];
  return EDGE_AMBIGUOUS;
}

void PBEDGE(int32_t list, int32_t idx, int32_t dc, int32_t l, int32_t sd, int32_t ld,
            int32_t offs, bool low_side) {
  (void)idx;
  const CutCellBuild& b = cut_cell_build;
  int32_t e1 = 0, e2 = 0;
  PBENUM(low_side, ld, dc, e1, e2);
  // The line borders two rows of cells; at the box's first or one-past-last line only one exists,
  // and the other must not be written.
  const bool at_l = l <= b.last(sd), below_l = l > b.first(sd);
  const int32_t base_l = offs + b.offset(sd, l), base_below = offs + b.offset(sd, l - 1);
  auto put = [&](int32_t c, float v1, float v2) {
    if (at_l) edge_value(base_l + b.offset(ld, c), e1, v1);
    if (below_l) edge_value(base_below + b.offset(ld, c), e2, v2);
  };
  const int32_t n = count(list);
  if (n < 2) {
    // One entry cannot bound a span, so every edge is written as fluid, replacing whatever the
    // store held.
    for (int32_t c = b.first(ld); c <= b.last(ld); ++c) put(c, 0.0f, 0.0f);
    return;
  }
  // Entries before the box: passed over, carrying the state after the last of them.
  const float x0 = GETPL(ld, b.first(ld));
  int32_t k = 0, s = 1;
  while (k < n && position(list, k + 1) < x0) {
    ++k;
    s = state(list, k);
  }
  EdgePieces pieces, a, v;
  // Cells must be taken in rising order, because k and s carry over from one edge to the next.
  for (int32_t c = b.first(ld); c <= b.last(ld); ++c) {
    const float x1 = GETPL(ld, c), x2 = GETPL(ld, c + 1);
    if (position(list, n) < x1 || position(list, 1) > x2) {
      put(c, 0.0f, 0.0f);
      continue;
    }
    PBEPCS(list, x1, x2, k, s, pieces);
    PBEVIW(pieces, a, v);
    put(c, PBEVAL(a), PBEVAL(v));
  }
}

}  // namespace braxo

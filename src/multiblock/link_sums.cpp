// LNKSUM, LNKVD, LNKVP and the index by cell of the link table they read.
#include "multiblock/link_sums.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "multiblock/cell_geometry_kernel.hpp"
#include "multiblock/link_lookup.hpp"
#include "multiblock/multiblock_data.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "util/access/flag_bits.hpp"
#include "util/per_run.hpp"

namespace braxo {

namespace {

int32_t rounded(int64_t p) { return static_cast<int32_t>(std::lround(F[p])); }

// Per face, by linear cell index: the entry location and the record offset.
struct LinkIndex {
  int32_t generation = -1;
  int32_t cells = -1;
  std::vector<LinkPlace> place[7];
};
LinkIndex index_by_cell;
const PerRun per_run{index_by_cell};

void build_index() {
  const int32_t n = NX * NY * NZ;
  for (int32_t d = 1; d <= 6; ++d) {
    std::vector<LinkPlace>& p = index_by_cell.place[d];
    p.assign(static_cast<size_t>(n) + 1, LinkPlace{});
    if (!link_face_present[d]) continue;
    for (int32_t j = 0; j < link_entries[d]; ++j) {
      const int64_t at = int64_t{LNKPTR[d]} + 4 * j;
      const int32_t key = rounded(at + 1);
      if (key < 1 || key > n) continue;
      LinkPlace& k = p[key];
      k.a = rounded(at + 2), k.b = rounded(at + 3);
      int32_t x1, y1, z1, x2, y2, z2;
      IJKCEL(std::abs(k.a), x1, y1, z1);
      IJKCEL(std::abs(k.b), x2, y2, z2);
      k.first = cell_index(std::min(x1, x2), std::min(y1, y2), std::min(z1, z2));
      k.nx = static_cast<int16_t>(std::abs(x2 - x1) + 1);
      k.ny = static_cast<int16_t>(std::abs(y2 - y1) + 1);
      k.nz = static_cast<int16_t>(std::abs(z2 - z1) + 1);
    }
    // The records follow the run-length pairs, as LNKPOS walks them; every sub-face store has
    // the same layout, so one offset serves them all.
    const int32_t base = LSUBPT[0][d];
    if (base <= 0) continue;
    int64_t at = int64_t{base} + 1;
    for (int32_t pair = 0; pair < run_pairs[d]; ++pair) {
      const int64_t q = int64_t{LRUNPT[d]} + 2 * pair;
      const int32_t nsub = rounded(q + 1), count = rounded(q + 2);
      for (int32_t r = 0; r < count; ++r) {
        const int32_t key = rounded(at);
        if (key >= 1 && key <= n) p[key].record = static_cast<int32_t>(at - base);
        at += nsub + 1;
      }
    }
  }
  index_by_cell.generation = link_table_generation;
  index_by_cell.cells = n;
}

struct Link {
  int32_t a, b;
  int64_t slots;  // the key word of the record of the current phase (0: one far cell)
  const LinkPlace* place;
};

// Visits the far cells of the box of place p in box order: f(c), c the linear index.
template <class Visit>
void for_box(const LinkPlace& p, Visit f) {
  for (int32_t z = 0; z < p.nz; ++z) {
    for (int32_t x = 0; x < p.nx; ++x) {
      const int32_t row = p.first + z * NXNYST + x * NY;
      for (int32_t y = 0; y < p.ny; ++y) f(row + y);
    }
  }
}

// The link of face d of cell l; a face without one stops through LNKAB, naming cell and face.
Link link_of(int32_t d, int32_t l) {
  const LinkPlace& p = link_place(d, l);
  if (p.a == 0) {
    Link k{0, 0, 0, &p};
    LNKAB(d, l, k.a, k.b);  // stops: the face carries no link
    return k;
  }
  Link k{p.a, p.b, 0, &p};
  if (std::abs(k.a) != std::abs(k.b)) {
    const int32_t store = mb_first_phase ? 1 : 2;
    const int32_t lstore = LSUBPT[store][d];
    // Should the index miss the record, the search finds it (or stops naming the cell).
    k.slots = p.record > 0 ? int64_t{lstore} + p.record : LNKPOS(lstore, l, d);
  }
  return k;
}

int64_t storage_of(int32_t c) {
  const int32_t iz = (c - 1) / NXNYST + 1;
  return c + int64_t{iz - 1} * (NFM - NXNYST);
}

float one_far_coefficient(int32_t d, int32_t l) {
  int32_t k3 = K3AL;
  switch (d) {
    case 1: k3 = K3AN; break;
    case 2: k3 = K3AS; break;
    case 3: k3 = K3AE; break;
    case 4: k3 = K3AW; break;
    case 5: k3 = K3AH; break;
    default: break;
  }
  return F[int64_t{k3} + l];
}

// The sum over the far cells of link k: term(c, ix, iy, iz) times the
// coefficient, skipping the cells that skip(c) names (their slot still counts).
template <class Skip, class Term>
float link_sum(const Link& k, float coef, Skip skip, Term term) {
  if (std::abs(k.a) == std::abs(k.b)) {
    const int32_t c = std::abs(k.a);
    if (skip(c)) return 0.0f;
    int32_t ix, iy, iz;
    IJKCEL(c, ix, iy, iz);
    return term(c, ix, iy, iz) * coef;
  }
  float sum = 0.0f;
  int32_t slot = 0;
  for_far_cells(k.a, k.b, [&](int32_t ix, int32_t iy, int32_t iz, int32_t c) {
    ++slot;
    if (!skip(c)) sum += F[k.slots + slot] * term(c, ix, iy, iz);
  });
  return sum;
}

}  // namespace

const LinkPlace& link_place(int32_t d, int32_t l) {
  static const LinkPlace none;
  if (index_by_cell.generation != link_table_generation) build_index();
  if (d < 1 || d > 6 || l < 1 || l > index_by_cell.cells) return none;
  return index_by_cell.place[d][l];
}

float LNKSUM(int32_t LV, int32_t D, int32_t L) {
  if (index_by_cell.generation != link_table_generation) build_index();
  const bool indexed = D >= 1 && D <= 6 && L >= 1 && L <= index_by_cell.cells;
  const LinkPlace& p = indexed ? index_by_cell.place[D][L] : link_place(0, 0);
  const Link k = p.a != 0 ? Link{p.a, p.b, 0, &p} : link_of(D, L);
  const float* x = &F[std::abs(LV)];
  if (std::abs(k.a) == std::abs(k.b)) {
    const int32_t c = std::abs(k.a);
    const float coef = one_far_coefficient(D, L);
    if (LV == 0) return coef;
    if (LWSVP(c, true)) return 0.0f;
    if (LV > 0) return coef * x[c];
    return coef * (x[storage_of(c)] - x[storage_of(L)]);
  }
  const int32_t store = mb_first_phase ? 1 : 2;
  const int64_t lstore = LSUBPT[store][D];
  const float* slot = &F[p.record > 0 ? lstore + p.record : LNKPOS(static_cast<int32_t>(lstore), L, D)];
  float sum = 0.0f;
  int32_t n = 0;
  if (LV == 0) {
    for_box(p, [&](int32_t) { sum += slot[++n]; });
  } else if (LV > 0) {
    for_box(p, [&](int32_t c) {
      ++n;
      if (!LWSVP(c, true)) sum += slot[n] * x[c];
    });
  } else {
    const float own = x[storage_of(L)];
    for_box(p, [&](int32_t c) {
      ++n;
      if (!LWSVP(c, true)) sum += slot[n] * (x[storage_of(c)] - own);
    });
  }
  return sum;
}

float LNKVD(int32_t IX, int32_t IY, int32_t IZ, int32_t LV, int32_t D, int32_t L, float COEF) {
  const Link k = link_of(D, L);
  const int32_t nf = LNKFAC(D, L, k.a, k.b);
  const int32_t own[3] = {IX, IY, IZ};
  return link_sum(k, COEF, [](int32_t c) { return LWSLD(c); },
                  [&](int32_t c, int32_t ix, int32_t iy, int32_t iz) {
                    const int32_t far[3] = {ix, iy, iz};
                    return VELFC2(own, nf, far) - F[int64_t{LV} + storage_of(c)];
                  });
}

float LNKVP(int32_t LV, int32_t D, int32_t L, float COEF, float E1, float E2, float E3, float Q) {
  return link_sum(link_of(D, L), COEF, [](int32_t c) { return LWSLD(c); },
                  [&](int32_t c, int32_t ix, int32_t iy, int32_t iz) {
                    return VELPRJ(ix, iy, iz, E1, E2, E3, Q) - F[int64_t{LV} + storage_of(c)];
                  });
}

}  // namespace braxo

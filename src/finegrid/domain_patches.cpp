// PATDOM: the cells of every ordinary patch in the current domain.
#include "finegrid/domain_patches.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "finegrid/domain_services.hpp"
#include "finegrid/domain_sizes.hpp"
#include "finegrid/domain_tables.hpp"
#include "finegrid/sliding_grids.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/storage_layout.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "rundata/patches/patchwise_domain_blocks.hpp"
#include "rundata/run_state.hpp"
#include "util/access/flag_bits.hpp"
#include "util/per_run.hpp"

namespace braxo {
namespace {

// Record words 3..8 of every patch as the run gave them (index 0 unused). Per run: the storage
// preliminaries keep them afresh.
std::vector<std::array<float, 6>> home_cells;

// The running source totals (fourth COVAL word) of every entry as each domain's pass left them
// (index domain - 1), kept while the later passes add theirs.
std::vector<std::vector<float>> pass_totals;
const PerRun per_run{home_cells, pass_totals};

// Directions in record order: x (words 3, 4), y (5, 6), z (7, 8).
constexpr int32_t FACE_OF[3] = {3, 1, 5};

// The parent cell of fine cell i of domain n along odd face f's direction: the two interface
// cells of a side lie in the parent cell beyond the box.
int32_t parent_cell(int32_t n, int32_t f, int32_t i) {
  const int32_t lo = IPLIM[n][f + 1], hi = IPLIM[n][f], r = FINEF[n][f];
  const int32_t low_extra = LFLINK[n][f + 1] ? 2 : 0;
  if (i <= low_extra) return lo - 1;
  const int32_t j = i - low_extra;
  return j <= (hi - lo + 1) * r ? lo + (j - 1) / r : hi + 1;
}

// The range of the current domain in the direction of odd face f (the main grid's cells in
// domain 1), through the parents of domain n.
CellRange cells_in(int32_t n, int32_t f, CellRange home, int32_t face) {
  if (n <= 1 || !EMBED[n]) return home;
  return fine_cells_of(n, f, cells_in(PARDOM[n], f, home, face), face);
}

}  // namespace

CellRange fine_cells_of(int32_t n, int32_t f, CellRange parent, int32_t face) {
  const int32_t m = IDLIM[n][f];
  CellRange r{1, 0};
  if (parent.empty()) return r;
  int32_t first = 0, last = 0;
  for (int32_t i = 1; i <= m; ++i) {
    const int32_t q = parent_cell(n, f, i);
    if (q < parent.first || q > parent.last) continue;
    if (first == 0) first = i;
    last = i;
  }
  if (first == 0) return r;
  // A face patch: only the fine cells whose face in its direction lies on a parent face.
  if (face == f) {
    const int32_t q = parent_cell(n, f, first);
    while (first < last && parent_cell(n, f, first + 1) == q) ++first;
  } else if (face == f + 1) {
    const int32_t q = parent_cell(n, f, last);
    while (last > first && parent_cell(n, f, last - 1) == q) --last;
  }
  return {first, last};
}

void keep_patch_cells() {
  home_cells.assign(static_cast<size_t>(NUMPAT) + 1, {});
  for (int32_t ip = 1; ip <= NUMPAT; ++ip)
    for (int32_t w = 0; w < 6; ++w) home_cells[static_cast<size_t>(ip)][w] = patch_word(ip, 3 + w);
}

void PATDOM() {
  if (home_cells.size() != static_cast<size_t>(NUMPAT) + 1) keep_patch_cells();
  const int32_t d = IDMN;
  for (int32_t ip = 1; ip <= NUMPAT; ++ip) {
    if (LPBIT1(ip)) continue;  // object patches keep the cells of their object
    const std::array<float, 6>& home = home_cells[static_cast<size_t>(ip)];
    if (d == 1) {  // the main grid: the record as the run gave it
      for (int32_t w = 0; w < 6; ++w) patch_word(ip, 3 + w) = home[static_cast<size_t>(w)];
      continue;
    }
    const int32_t face = patch_type_face(patch_type(ip));
    std::array<CellRange, 3> range;
    bool missed = false;
    for (int a = 0; a < 3; ++a) {
      const CellRange own{static_cast<int32_t>(std::lround(std::fabs(home[2 * a]))),
                          static_cast<int32_t>(std::lround(std::fabs(home[2 * a + 1])))};
      range[a] = cells_in(d, FACE_OF[a], own, face);
      missed = missed || range[a].empty();
    }
    for (int a = 0; a < 3; ++a) {
      const CellRange r = missed ? CellRange{1, 0} : range[a];
      patch_word(ip, 3 + 2 * a) = std::copysign(static_cast<float>(r.first), home[2 * a]);
      patch_word(ip, 4 + 2 * a) = std::copysign(static_cast<float>(r.last), home[2 * a + 1]);
    }
  }
}

namespace {

// Domain n or a grid it lies in slides along the direction of odd face f: its cells there can
// lie anywhere in the grid as it moves.
bool slides_along(int32_t n, int32_t f) {
  if (STEADY) return false;
  for (int32_t k = n; k > 1 && EMBED[k]; k = PARDOM[k]) {
    if (sliding_speed_setting(k, f) != 0.0f) return true;
  }
  return false;
}

// Words of the block that a patch-wise variable keeps for ordinary patch ip in embedded domain
// d: the cells that PATDOM gives the patch there, or, along a slide, the grid's whole extent.
int32_t embedded_block_words(int32_t ip, int32_t d) {
  const int32_t face = patch_type_face(patch_type(ip));
  int32_t words = 1;
  for (int a = 0; a < (PARAB ? 2 : 3); ++a) {
    const int32_t f = FACE_OF[a];
    const CellRange own{patch_extent(ip, 3 + 2 * a), patch_extent(ip, 4 + 2 * a)};
    const CellRange r = cells_in(d, f, own, face);
    if (r.empty()) return 0;  // the patch misses the domain
    words *= slides_along(d, f) ? IDLIM[d][f] : r.last - r.first + 1;
  }
  return words;
}

// Every COVAL entry's patch (first word) and running total (fourth word), in the order of the
// variables and their entries.
template <typename Visit>
void each_source_total(Visit visit) {
  for (int32_t v = 1; v <= MAX_NPHI; ++v) {
    const int32_t entries = std::max(I0PHCL[v], 0) / COVENT_WORDS;
    for (int32_t e = 0; e < entries; ++e) {
      const int64_t q = int64_t{I0PHCV[v]} + int64_t{e} * COVENT_WORDS;
      visit(static_cast<int32_t>(std::lround(F[q + 1] + 0.1f)), F[q + 4]);
    }
  }
}

void keep_pass_totals() {
  std::vector<float>& kept = pass_totals.emplace_back();
  each_source_total([&kept](int32_t, float& w) { kept.push_back(w); });
}

// The domain that carries every cell of ordinary patch ip: the main grid, or the innermost
// embedded grid whose box holds all of the patch's cells of its parent. The main grid's cells
// under an embedded grid hold only the means of the fine values, and their sources are not the
// flow that passes there.
int32_t carrying_domain(int32_t ip) {
  if (ip < 1 || ip > NUMPAT || LPBIT1(ip)) return 1;
  const std::array<float, 6>& home = home_cells[static_cast<size_t>(ip)];
  const int32_t face = patch_type_face(patch_type(ip));
  int32_t carrier = 1;
  for (bool deeper = true; deeper;) {
    deeper = false;
    for (int32_t d = 2; d <= std::min(NUMDMN, MAX_DOMAINS) && !deeper; ++d) {
      if (!EMBED[d] || PARDOM[d] != carrier) continue;
      bool inside = true;
      for (int a = 0; a < 3 && inside; ++a) {
        const int32_t f = FACE_OF[a];
        const CellRange own{static_cast<int32_t>(std::lround(std::fabs(home[2 * a]))),
                            static_cast<int32_t>(std::lround(std::fabs(home[2 * a + 1])))};
        const CellRange r = cells_in(carrier, f, own, face);
        inside = !r.empty() && r.first >= IPLIM[d][f + 1] && r.last <= IPLIM[d][f];
      }
      if (inside) carrier = d, deeper = true;
    }
  }
  return carrier;
}

}  // namespace

void size_patch_domain_blocks() {
  pwv_domain_words.clear();
  if (NUMDMN <= 1) return;
  pwv_domain_words.assign(static_cast<size_t>(NUMPAT) + 1, {});
  for (int32_t ip = 1; ip <= NUMPAT; ++ip) {
    if (LPBIT1(ip)) continue;  // an object patch has the cells of its object in every pass
    std::array<int32_t, MAX_DOMAINS + 1>& words = pwv_domain_words[static_cast<size_t>(ip)];
    words[0] = 1;
    words[1] = patch_block_cells(ip);
    for (int32_t d = 2; d <= std::min(NUMDMN, MAX_DOMAINS); ++d)
      words[d] = EMBED[d] ? embedded_block_words(ip, d) : words[1];
  }
}

void begin_domain_pass(int32_t d) {
  // The previous domain's pass has ended: keep the totals it left.
  if (d == 2) pass_totals.clear();
  if (d >= 2) keep_pass_totals();
  IDMN = d;
  PATDOM();
  CELLRG();
}

void end_domain_passes() {
  keep_pass_totals();
  IDMN = 1;
  PATDOM();
  CELLRG();
  // Each entry reports the totals of the domain that carries its patch.
  size_t k = 0;
  each_source_total([&k](int32_t ip, float& w) {
    const size_t d = static_cast<size_t>(carrying_domain(ip)) - 1;
    if (d < pass_totals.size() && k < pass_totals[d].size()) w = pass_totals[d][k];
    ++k;
  });
}

}  // namespace braxo

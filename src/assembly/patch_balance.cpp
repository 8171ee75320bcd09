// The nett sources of the patches, and the holds of the entries that fix their cells' values.
#include "assembly/patch_balance.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/patches/object_numbers.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "rundata/run_state.hpp"
#include "util/access/flag_bits.hpp"
#include "util/per_run.hpp"

namespace braxo {

namespace {

// One fixing of one cell in the slab being assembled: the entry, its variable, the slab cell and
// what the fixing changed in the cell's residual.
struct HeldCell {
  int64_t q;
  int32_t n;
  int64_t i;
  float change;
};

// The slab's held cells, in the order of their fixings. Cleared at every settling; the vectors
// keep their room, so the sweeps after the first allocate nothing.
std::vector<HeldCell> held;
size_t open_from = 0;  // the cells of the fixing between hold_cells_begin and hold_cells_end

// Per slab cell while settling: the changes of all fixings there, and whether the cell's hold has
// been given to an entry.
std::vector<float> changes;
std::vector<char> given;
const PerRun per_run{held, open_from, changes, given};

}  // namespace

float entry_nett_source(int64_t q) { return F[q + 4]; }

bool holds_apply(int32_t n) { return !(CCM || GCV || CCV) && !(LCUTCL && n == ITEM1); }

bool entry_in_balance(int64_t q) {
  const int32_t p = static_cast<int32_t>(std::lround(F[q + 1]));
  if (p < 1 || p > NUMPAT) return false;
  if (name_begins(NAMPAT[p], "GP12") || name_begins(NAMPAT[p], "&")) return false;
  const int32_t itf = truncated_patch_number(patch_word(p, 9));
  const int32_t itl = truncated_patch_number(patch_word(p, 10));
  return ISTEP >= itf && ISTEP <= itl;
}

void hold_cells_begin(int64_t q, int32_t n, int32_t su) {
  open_from = held.size();
  for (int32_t ix = IXF; ix <= IXL; ++ix)
    for (int32_t iy = IYF; iy <= IYL; ++iy) {
      const int64_t i = iy + int64_t{ix - 1} * NY;
      held.push_back({q, n, i, -F[int64_t{su} + i]});
    }
}

void hold_cells_end(int32_t su) {
  for (size_t k = open_from; k < held.size(); ++k) held[k].change += F[int64_t{su} + held[k].i];
  open_from = held.size();
}

void hold_cell(int64_t q, int32_t n, int64_t i, float change) {
  held.push_back({q, n, i, change});
  open_from = held.size();
}

void forget_holds(int32_t n) {
  std::erase_if(held, [n](const HeldCell& h) { return h.n == n; });
  open_from = held.size();
}

void settle_holds(int32_t n, int32_t su) {
  if (held.empty()) return;
  const size_t cells = static_cast<size_t>(NXNYST) + 1;
  if (changes.size() < cells) {
    changes.assign(cells, 0.0f);
    given.assign(cells, 0);
  }
  for (const HeldCell& h : held)
    if (h.n == n) changes[static_cast<size_t>(h.i)] += h.change;
  for (const HeldCell& h : held) {
    if (h.n != n) continue;
    const size_t i = static_cast<size_t>(h.i);
    if (given[i] != 0) continue;
    given[i] = 1;
    // A solid cell is in no balance: its equation is replaced by a fixed 0 correction.
    if (!LZSLD(static_cast<int32_t>(h.i))) F[h.q + 4] -= F[int64_t{su} + h.i] - changes[i];
  }
  for (const HeldCell& h : held) {
    if (h.n != n) continue;
    changes[static_cast<size_t>(h.i)] = 0.0f;
    given[static_cast<size_t>(h.i)] = 0;
  }
  forget_holds(n);
}

}  // namespace braxo

// SLBPRM: the prime-coded feature word of a slab, which SLBHAS reads to skip the work of cell
// kinds a slab does not hold.
#include <cmath>

#include "control/cell_flags.hpp"
#include "objects/object_startup.hpp"
#include "rundata/blocks.hpp"
#include "rundata/input/materials_table.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"

namespace braxo {

namespace {

// The first cell of the current slab of field n that passes `test`, if any.
template <class Test>
bool slab_has(bool present, int32_t n, Test test) {
  if (!present || n < 1 || n > MAX_NPHI || M0F[n] <= 0) return false;
  const float* f = F + M0F[n];
  for (int32_t i = 1; i <= NXNYST; ++i)
    if (test(f[i])) return true;
  return false;
}

}  // namespace

void SLBPRM(int32_t k) {
  if (KZBLK <= 0 || k < 1 || k > NZ) return;
  auto not_open = [](float v) { return v != 1.0f; };
  float word = 1.0f;
  if (slab_has(LEPOR, EPOR, not_open)) word *= 2.0f;
  if (slab_has(LNPOR, NPOR, not_open)) word *= 3.0f;
  if (slab_has(LHPOR, HPOR, not_open)) word *= 5.0f;
  if (slab_has(LVPOR, VPOR, not_open)) word *= 7.0f;
  if (slab_has(LVPOR, VPOR, [](float v) { return v <= 1.0e-6f; })) word *= 13.0f;
  const float solid = SOLPRP;
  if (slab_has(LPRPS, IPRPS, [solid](float v) { return std::fabs(v) >= solid; })) word *= 11.0f;
  F[static_cast<int64_t>(KZBLK) + k] = word;
}

}  // namespace braxo

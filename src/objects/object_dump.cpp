// VRDUMP: the object masks to dump codes and back.
#include "objects/object_dump.hpp"

#include <cmath>

#include "control/env/system_routines.hpp"
#include "objects/object_data.hpp"
#include "objects/object_masks.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "util/access/patchwise_access.hpp"

namespace braxo {

// Each bit has its own prime, so the product can be split again: a cell in the object and solid
// gives 3 * 5 = 15, and no bit gives 1.
float mask_dump_code(int32_t word) {
  float code = 1.0f;
  if (BITTST(word, MASK_IN_OBJECT)) code *= 3.0f;
  if (BITTST(word, MASK_SOLID)) code *= 5.0f;
  if (BITTST(word, MASK_PLANAR)) code *= 11.0f;
  return code;
}

int32_t mask_from_dump_code(float code) {
  if (!(std::fabs(code) < 2.0e9f)) return 0;
  const int32_t v = static_cast<int32_t>(std::lround(code));
  int32_t word = 0;
  // Zero is divisible by every prime, so without this return it would set all three bits.
  if (v == 0) return 0;
  if (v % 3 == 0) BITSET(word, MASK_IN_OBJECT);
  if (v % 5 == 0) BITSET(word, MASK_SOLID);
  if (v % 11 == 0) BITSET(word, MASK_PLANAR);
  return word;
}

// Rewrites the words in place, so each mode must find the form the other leaves: after mode 1 the
// words hold reals, and bit tests on them mean nothing until mode 2 has run.
void VRDUMP(int32_t mode) {
  if (mode != 1 && mode != 2) return;
  for (int32_t k = 1; k <= NVROBJ; ++k) {
    const int32_t ip = patch_of_object(k);
    if (ip == 0) continue;
    const int32_t cells = patch_slab_cells(ip);
    for (int32_t iz = patch_extent(ip, 7); iz <= patch_extent(ip, 8); ++iz) {
      const int32_t l0 = L0PVAR(PV_MASK, ip, iz);
      if (l0 <= 0) continue;
      for (int64_t w = int64_t{l0} + 1; w <= int64_t{l0} + cells; ++w) {
        if (mode == 1) {
          F[w] = mask_dump_code(word_int(w));
        } else {
          set_word_int(w, mask_from_dump_code(F[w]));
        }
      }
    }
  }
}

}  // namespace braxo

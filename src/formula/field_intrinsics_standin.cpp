// Stand-in for the field intrinsics' reductions until the intrinsics are built: the fold over the
// cells of the patch range that carry the selection bit (the object bits are not consulted).
#include "formula/field_intrinsics.hpp"

#include "formula/evaluation_words.hpp"
#include "formula/operand_table.hpp"
#include "util/access/storage_access.hpp"

namespace braxo {
namespace {

template <class Better>
void fold(int32_t n, Better better) {
  const int64_t l0 = L0F(n);
  float m = RVAL[1];
  for (int32_t ix = IXF; ix <= IXL; ++ix) {
    for (int32_t iy = IYF; iy <= IYL; ++iy) {
      if (!cell_bit_set(CNDMSK, CNDBIT, ix, iy, IZSTEP)) continue;
      const float v = F[l0 + static_cast<int64_t>(ix - 1) * NY + iy];
      if (better(v, m)) m = v;
    }
  }
  RVAL[1] = m;
}

}  // namespace

void FNSMAX(int32_t n) { fold(n, [](float v, float m) { return m < v; }); }
void FNSMIN(int32_t n) { fold(n, [](float v, float m) { return m > v; }); }

}  // namespace braxo

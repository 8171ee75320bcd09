// Field functions confined to an object's cells: FNVR0, FNVR60 and the source restriction VRRSTR.
#include <cstdint>

#include "control/run_state.hpp"
#include "objects/object_classes.hpp"
#include "objects/object_domains.hpp"
#include "objects/object_masks.hpp"
#include "objects/object_patch_sources.hpp"
#include "objects/object_startup.hpp"
#include "rundata/blocks.hpp"
#include "util/access/storage_access.hpp"
#include "util/fieldfn/field_function_frame.hpp"
#include "util/messages/messages.hpp"

namespace braxo {
namespace {

// The mask bit that says a cell of the current patch IREG takes part.
bool (*mask_test())(int32_t) {
  // These tests come first, so an object that passes either uses MSKB1 whatever ISGTP5 would say.
  if (ISGTP2(IREG) || ISGTP3(IREG)) return MSKB1;
  if (ISGTP5(IREG)) return MSKB4;
  return MSKB2;
}

// formula(Y, X) in the masked cells, the cells counted 1, 2, ... with IY fastest.
template <class Formula>
void masked_cells(const char* name, int32_t y, int32_t x, Formula&& formula) {
  const auto f = fieldfn::frame(name, {y, x});
  bool (*inside)(int32_t) = mask_test();
  const int32_t off = f.offset[1];
  int32_t k = 0;
  fieldfn::walk(f.lstart, f.lskip, [&](int64_t l, int32_t, int32_t) {
    // The count also steps on cells outside the object, since it is the cell's place in the mask;
    // skipping one would shift all later tests. Cells that fail keep their Y.
    if (inside(++k)) formula(F[l], F[l + off]);
  });
}

}  // namespace

void FNVR0(int32_t y, int32_t x) {
  masked_cells("FN0", y, x, [](float& Y, const float& X) { fieldfn::copy_word(Y, X); });
}

void FNVR60(int32_t y, int32_t x) {
  if (FLAG) WRTX40("%% function ??");
  masked_cells("FN60", y, x, [](float& Y, const float& X) { Y = Y + X; });
}

// The mask tests read at object_mask_location, which must already point at the slab of ipat. IY
// runs fastest to keep k in step with the mask.
void VRRSTR(int32_t l0, int32_t ipat, bool lnorat) {
  NAMFUN = "VRRSTR";
  const int32_t l = L0F(l0);
  const bool confine_only = ISGTP2(ipat) || ISGTP3(ipat);
  const bool planar = !confine_only && ISGTP5(ipat);
  const bool moved = planar && (PLTMOV(ipat) || UDFMOV(ipat));
  const float r = lnorat ? 1.0f : OBJGRT(ipat);
  const bool source_store = l == KD8 || l == KD11;
  int32_t k = 0;
  for (int32_t ix = IXF; ix <= IXL; ++ix)
    for (int32_t iy = IYF; iy <= IYL; ++iy) {
      ++k;
      float& v = F[int64_t{l} + int64_t{ix - 1} * NY + iy];
      if (confine_only) {
        if (!MSKB1(k)) v = 0.0f;
        continue;
      }
      // A moved plate counts as inside over the whole patch, whatever its mask holds.
      const bool inside = planar ? (MSKB4(k) || moved) : MSKB2(k);
      if (source_store) {
        // With ratio 0.8, a value of 10 becomes 8 inside and 0 outside; in other stores the
        // outside value stays 10.
        v = inside ? v * r : 0.0f;
      } else if (inside && !lnorat) {
        v *= r;
      } else if (inside) {
        // KD4 and KD6 are stepped by NYST, whereas v is addressed by NY, so the index is worked
        // out anew.
        const int64_t c = int64_t{ix - 1} * NYST + iy;
        F[KD4 + c] = v;
        F[KD6 + c] = 0.0f;
      }
    }
}

}  // namespace braxo

// Patch-wise storage and conditional field functions.
#include "util/fieldfn/patchwise_fields.hpp"

#include <cmath>

#include "rundata/blocks.hpp"
#include "rundata/layout/storage_layout.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "util/access/patchwise_access.hpp"
#include "util/fieldfn/bounds_selections.hpp"
#include "util/fieldfn/copies_products.hpp"
#include "util/fieldfn/field_function_frame.hpp"
#include "util/fieldfn/neighbour_functions.hpp"
#include "util/misc/comparisons.hpp"
#include "util/patch/patch_access.hpp"
#include "util/scoped_word.hpp"
#include "util/slab/slab_primitives.hpp"

namespace braxo {

using fieldfn::copy_word;

namespace {

int32_t range_cells() {
  return fieldfn::range_is_empty() ? 0 : (IXL - IXF + 1) * (IYL - IYF + 1);
}

// The block of patch-wise variable var for the current patch; 0 when the patch has none (it is
// not of the variable's group). Stops the run when the block would leave F.
int32_t patch_block(const char* function, int32_t var) {
  const int32_t p = L0PVAR(var, IREG, 0);
  if (p != 0 && !fieldfn::in_work_array(int64_t{p} + 1, int64_t{p} + range_cells()))
    fieldfn::stop_call(function, "patch-wise storage beyond the work array F");
  return p;
}

// Y := combine(Y, patch-wise value) over the range, the values taken in loop order. A patch
// without values for the variable leaves Y as it is.
template <class Combine>
void from_patch(int32_t y, int32_t var, Combine combine) {
  const auto f = fieldfn::frame("FNPAXY", {y});
  const int32_t p0 = patch_block("FNPAXY", var);
  if (p0 == 0) return;
  int64_t p = p0;
  fieldfn::walk(f.lstart, f.lskip, [&](int64_t l, int32_t, int32_t) { combine(F[l], F[++p]); });
}

template <class Test>
void set_where(std::string_view name, int32_t x, int32_t y, float b, Test test) {
  fieldfn::cells(name, {x, y}, [=](float& X, float& Y) {
    if (test(X)) copy_word(Y, b);
  });
}

}  // namespace

void FNPAXY(int32_t y, int32_t var) {
  from_patch(y, var, [](float& cell, const float& v) { copy_word(cell, v); });
}

void FNPAXY2(int32_t y, int32_t var) {
  from_patch(y, var, [](float& cell, const float& v) { cell = cell + v; });
}

void FNSCPA(int32_t var, float a) {
  NAMFUN = "FNSCPA";
  const int32_t p = patch_block("FNSCPA", var);
  if (p != 0) FILLN(p, a, range_cells());
}

void IFLESS(int32_t x, int32_t y, float a, float b) {
  set_where("IFLESS", x, y, b, [a](float v) { return v < a; });
}

void IFMORE(int32_t x, int32_t y, float a, float b) {
  set_where("IFMORE", x, y, b, [a](float v) { return v > a; });
}

void FNNEGA(int32_t y, int32_t x, float a) {
  if (ISTLPX(-std::fabs(a))) {
    FN0(y, x);
  } else {
    FN1(y, a);
  }
}

void FNNEGP(int32_t var, int32_t x, float a) {
  if (ISTLPX(-std::fabs(a))) {
    FNXYPA(var, x);
  } else {
    FNSCPA(var, a);
  }
}

void OUTZPA() {
  const ScopedWord keep_ixf(IXF), keep_ixl(IXL), keep_iyf(IYF), keep_iyl(IYL), keep_ireg(IREG);
  for (int32_t k = 1; k <= NMWALL; ++k) {
    IREG = CHKIND(k);
    int32_t w1 = 0, izf = 0, izl = 0, itf = 0, itl = 0;
    float type = 0.0f;
    GETPAT(IREG, w1, type, IXF, IXL, IYF, IYL, izf, izl, itf, itl);
    if (IZSTEP < izf || IZSTEP > izl) continue;
    if (ISTRS != 0) FNPAXY(ISTRS, PV_STRS);
    if (ISKIN != 0) FNPAXY(ISKIN, PV_SKIN);
    if (IYPLS != 0) FNPAXY(IYPLS, PV_YPLS);
    if (ISTAN != 0) {
      FNPAXY(ISTAN, PV_STAN);
      FN22(ISTAN, 1.0e-10f);
    }
  }
}

}  // namespace braxo

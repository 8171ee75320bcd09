// Boundary-source field functions with cut-cell shares.
#include "assembly/boundary_sources.hpp"

#include <cmath>

#include "assembly/assembly_kernels.hpp"
#include "assembly/assembly_words.hpp"
#include "finegrid/cut_cell_register.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_state.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "rundata/run_switches.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/storage_access.hpp"
#include "util/fieldfn/field_function_frame.hpp"

namespace braxo {

using fieldfn::walk;

namespace {

// The part of a cell's term that goes into the patch total: all of it, or in a cut cell the
// share w2/(w1 + w2) of its cut-cell record.
class CutCellShare {
 public:
  CutCellShare()
      : on_(SEGMAL),
        domain_(IDMN),
        slab_cells_(NXNYDM[IDMN]),
        column_cells_(NYDM[IDMN]),
        iz_(IZ) {}

  float operator()(float t, int32_t ix, int32_t iy) const {
    if (!on_) return t;
    const int32_t c = (iz_ - 1) * slab_cells_ + (ix - 1) * column_cells_ + iy;
    if (!DMSKB9(c)) return t;
    const int64_t r = PBIDX(domain_, word_nint(int64_t{L0PBCL[domain_]} + c));
    const float w1 = F[r + 22];
    const float w2 = F[r + 44];
    return t * w2 / (w1 + w2);
  }

 private:
  bool on_;
  int32_t domain_, slab_cells_, column_cells_, iz_;
};

// The marker entry of the current patch and the variable being solved; 0 when there is none.
int64_t patch_marker() {
  const int32_t k = ISTOF(INDVAR);
  if (L0SRCP <= 0 || k < 1 || IREG < 1 || IREG > NUMPAT) return 0;
  return int64_t{L0SRCP} + int64_t{k - 1} * NUMPAT + IREG;
}

}  // namespace

void FN113(int32_t y, int32_t x1, int32_t x2, float& s) {
  const auto fr = fieldfn::frame("FN113", {y, x1, x2});
  const CutCellShare share;
  const int64_t o1 = fr.offset[1];
  const int64_t o2 = fr.offset[2];
  float total = s;
  walk(fr.lstart, fr.lskip, [&](int64_t l, int32_t ix, int32_t iy) {
    const float t = F[l + o1] * F[l + o2];
    F[l] = F[l] + t;
    total = total + share(t, ix, iy);
  });
  s = total;
}

void FN112(int32_t y, int32_t x1, int32_t x2, int32_t x3, float& s) {
  const auto fr = fieldfn::frame("FN112", {y, x1, x2, x3});
  const CutCellShare share;
  float sumrel = 0.0f;
  float count = 1.0f;

  // Faces against solid cells carry no source of a velocity component.
  const bool solid_test = LVELFC && !STRAIN;
  // A velocity on the domain's closed boundary (the last line of U, V or, but in a marching
  // run, W) is no unknown: its equation is dropped, so its wall source reaches no fluid and
  // stays out of Y and of the patch total.
  const bool boundary_test = LVELFC && !(WVLCTY && PARAB);
  const int32_t nyst = NYST;
  const int32_t nxnyst = NXNYST;
  const int64_t slab_base = int64_t{IZ - 1} * nxnyst;
  // The cell on the far side of a velocity's face (0: none). The face of the last line is the
  // domain's boundary, or across an x-cyclic seam the first column's cell; the cell one step on
  // would lie in the next line, slab or beyond the field, whose flags say nothing of this face.
  auto partner = [&](int32_t i) -> int32_t {
    if (UVLCTY || VVLCTY) {
      const int32_t n = slab_neighbour(static_cast<int32_t>(i - slab_base), UVLCTY);
      return n == 0 ? 0 : static_cast<int32_t>(slab_base) + n;
    }
    return IZ < NZ ? i + nxnyst : 0;
  };
  if (solid_test && !fieldfn::range_is_empty()) {
    // The flags read: this slab's, and the next slab's for a velocity across the slabs.
    const bool next_slab = !UVLCTY && !VVLCTY && IZ < NZ;
    const int64_t last = slab_base + (next_slab ? 2 : 1) * int64_t{nxnyst};
    if (L0FACE <= 0 || !fieldfn::in_work_array(L0FACE + slab_base + 1, L0FACE + last))
      fieldfn::stop_call("FN112", "the cell flag words are not in the work array F");
  }

  const float tiny = TINY;
  const int64_t o1 = fr.offset[1];
  const int64_t o2 = fr.offset[2];
  const int64_t o3 = fr.offset[3];
  float total = s;
  int64_t last_cell = 0;
  walk(fr.lstart, fr.lskip, [&](int64_t l, int32_t ix, int32_t iy) {
    last_cell = l;
    float t = 0.0f;
    const int32_t i = static_cast<int32_t>(slab_base + int64_t{ix - 1} * nyst + iy);
    const int32_t across = solid_test || boundary_test ? partner(i) : 0;
    const bool on_boundary = boundary_test && across == 0;
    const bool against_solid = solid_test && (LWSLD(i) || (across > 0 && LWSLD(across)));
    if (!on_boundary && !against_solid) {
      const float x2v = F[l + o2];
      const float x3v = F[l + o3];
      const float d = x2v - x3v;
      t = d * F[l + o1];
      F[l] = F[l] + t;
      sumrel = sumrel + std::fabs(d) / (std::fabs(x3v) + std::fabs(x2v) + tiny);
      count = count + 1.0f;
    }
    total = total + share(t, ix, iy);
  });
  s = total;

  // An empty range has no last cell whose X1 could decide the marker.
  if (last_cell == 0 || !(sumrel / count < count * RSG[14])) return;
  const int64_t marker = patch_marker();
  if (marker != 0) F[marker] = F[last_cell + o1] < FIXVAL ? 1.0f : 2.0f;
}

}  // namespace braxo

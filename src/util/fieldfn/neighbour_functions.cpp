// Neighbour, face and patch-copy field functions over the patch range.
#include "util/fieldfn/neighbour_functions.hpp"

#include <algorithm>

#include "util/fieldfn/second_order_weights.hpp"
#include "rundata/blocks.hpp"
#include "util/access/patchwise_access.hpp"
#include "util/fieldfn/copies_products.hpp"
#include "util/fieldfn/field_function_frame.hpp"
#include "util/fieldfn/powers.hpp"

namespace braxo {

using fieldfn::apply;
using fieldfn::cells;
using fieldfn::frame;
using fieldfn::require_shifted_cells;
using fieldfn::walk;

namespace {

// FN117's weights and their sum, kept for the process from one call to the next.
struct SecondOrderWeights {
  float g = 0.0f;
  float f = 0.0f;
  float sum = 0.0f;
};
SecondOrderWeights fn117_weights;

// All three members are replaced together, so sum stays equal to g + f of the pair in use.
void set_weights(float g, float f) { fn117_weights = {g, f, g + f}; }

int64_t range_cells() {
  // The empty case is tested first because two reversed bounds could multiply to a positive count.
  // IX 2..4 by IY 3..7 gives 3*5 = 15.
  return fieldfn::range_is_empty() ? 0 : int64_t{IXL - IXF + 1} * (IYL - IYF + 1);
}

}  // namespace

void FN103(int32_t y, int32_t x, int32_t idir) {
  const auto fr = frame("FN103", {y, x});
  int64_t offset = 1;
  if (idir == 2) offset = -1;
  if (idir == 3) offset = NYST;
  if (idir == 4) offset = -int64_t{NYST};
  // East of the last stored column lies the first one.
  const int64_t wrapped = int64_t{NYST} - NXNY;
  const int64_t xbase = int64_t{fr.l0} + fr.offset[1];
  // For IDIR = 3 both possible steps are covered, the wrapped one below and +NYST above. The zeros
  // keep the cell's own X inside the checked span.
  require_shifted_cells("FN103", xbase, std::min<int64_t>(0, idir == 3 ? wrapped : offset),
                        std::max<int64_t>(0, offset));
  const int64_t xoff = fr.offset[1];
  const int32_t nxst = NXST;
  walk(fr.lstart, fr.lskip, [&](int64_t l, int32_t ix, int32_t) {
    // The new offset stays in force for the rest of the walk, so this relies on NXST being the
    // last column visited. With NYST = 10 and NXNY = 50 the step is -40, from column 5 back to
    // column 1.
    if (idir == 3 && ix == nxst) offset = wrapped;
    F[l] = F[l + xoff + offset] - F[l + xoff];
  });
}

void FN104(int32_t y, int32_t x, int32_t ishift, int32_t idir) {
  const auto fr = frame("FN104", {y, x});
  require_shifted_cells("FN104", fr.l0, std::min(0, ishift), std::max(0, ishift));
  // The whole range is negated before anything is added. In a single pass with a positive ISHIFT,
  // the later Y = -X would wipe out what an earlier cell had added. X must not share storage with
  // Y, since the second pass reads X again.
  apply(fr, [](float& Y, float& X) { Y = -X; });
  const int64_t xoff = fr.offset[1];
  const int32_t ixl = IXL, iyl = IYL;
  walk(fr.lstart, fr.lskip, [&](int64_t l, int32_t ix, int32_t iy) {
    float& t = F[l + ishift];
    // A target beyond the range got no -X in the first pass and may hold an old value. For rows 1
    // and 2 with X = 3 and 5, ISHIFT = 1 and IDIR = 1, Y becomes -3 and -5 + 3 = -2, and the cell
    // after them 0 + 5 = 5.
    if ((idir == 1 && iy == iyl) || (idir == 3 && ix == ixl)) t = 0.0f;
    t = t + F[l + xoff];
  });
}

void FN117(int32_t y, int32_t x1, int32_t x2, int32_t isgn) {
  NAMFUN = "FN117";
  const auto fr = frame("FN117", {y, x1, x2});
  // The plain average returns early and leaves the kept weights untouched for a later call.
  if (SOUAVG) {
    apply(fr, [](float& Y, float& X1, float& X2) { Y = 0.5f * (X1 + X2); });
    return;
  }
  const int64_t w = SOUL0W;
  const bool by_x = SOUWX, by_y = SOUWY;
  if (SOUWZ) {
    if (!fieldfn::in_work_array(w - 1, w + 1)) fieldfn::stop_call("FN117", "cell sizes beyond the work array F");
    const float g = F[w];
    // With ISGN = 0 the f of the previous call is kept and paired with the new g.
    float f = fn117_weights.f;
    if (isgn > 0) f = F[w + 1];
    if (isgn < 0) f = F[w - 1];
    set_weights(g, f);
  }
  // The upper bound is one word further than the range because each cell pairs its own size with
  // the next one. The check precedes the walk, so a stop leaves Y unwritten.
  if (!fieldfn::range_is_empty() &&
      ((by_x && !fieldfn::in_work_array(w + IXF, w + int64_t{IXL} + 1)) ||
       (by_y && !fieldfn::in_work_array(w + IYF, w + int64_t{IYL} + 1))))
    fieldfn::stop_call("FN117", "cell sizes beyond the work array F");
  const int64_t o1 = fr.offset[1];
  const int64_t o2 = fr.offset[2];
  const int32_t iyf = IYF;
  walk(fr.lstart, fr.lskip, [&](int64_t l, int32_t ix, int32_t iy) {
    // The x weights depend on IX alone and are set once per column. If the y weights are active
    // too, they replace them at each cell. The last pair set remains for the next call.
    if (by_x && iy == iyf) set_weights(F[w + ix], F[w + ix + 1]);
    if (by_y) set_weights(F[w + iy], F[w + iy + 1]);
    const SecondOrderWeights& k = fn117_weights;
    // With g = 1, f = 3, X1 = 10 and X2 = 20 the result is (10 + 60)/4 = 17.5.
    F[l] = (k.g * F[l + o1] + k.f * F[l + o2]) / k.sum;
  });
}

void FN29(int32_t y, int32_t n, int32_t idir, bool lx, bool ly, bool lz) {
  // N also selects the component fields: phase 1 reads storage numbers 3, 5 and 7, phase 2 reads
  // 4, 6 and 8.
  if (n != 1 && n != 2) fieldfn::stop_call("FN29", "the phase number must be 1 or 2");
  const float tiny = TINY;
  cells("FN29", {y}, [tiny](float& Y) { Y = tiny; });

  if (lx && idir != 1) {
    const auto fr = frame("FN29", {y, n + 2});
    const int64_t u = fr.offset[1];
    const int64_t ny = NY;
    const int64_t last_column = int64_t{NX - 1} * NY;
    const bool cyclic = XCYCLE;
    require_shifted_cells("FN29", int64_t{fr.l0} + u, IXF > 1 ? -ny : 0,
                          cyclic ? std::max<int64_t>(0, last_column) : 0);
    const int32_t nx = NX;
    walk(fr.lstart, fr.lskip, [&](int64_t l, int32_t ix, int32_t) {
      float east = F[l + u];
      float west = east;
      // Column 1 has no column before it. A cyclic plane takes the value from column NX; otherwise
      // the east face serves for both.
      if (ix > 1) {
        west = F[l + u - ny];
      } else if (cyclic) {
        west = F[l + u + last_column];
      }
      if (ix == nx && !cyclic) east = west;
      const float s = east + west;
      // A quarter of the squared sum is the square of the mean: faces 3 and 1 give 0.25*16 = 4.
      // Where one face stands in for both, this is simply its square.
      F[l] = F[l] + 0.25f * (s * s);
    });
  }

  if (ly && idir != 2) {
    const auto fr = frame("FN29", {y, n + 4});
    const int64_t v = fr.offset[1];
    require_shifted_cells("FN29", int64_t{fr.l0} + v, IYF > 1 ? -1 : 0, 0);
    const int32_t ny = NY;
    walk(fr.lstart, fr.lskip, [&](int64_t l, int32_t, int32_t iy) {
      float north = F[l + v];
      // In row 1 the preceding word is not a row of this column, so the north face is used twice.
      const float south = iy > 1 ? F[l + v - 1] : north;
      if (iy == ny) north = south;
      const float s = north + south;
      F[l] = F[l] + 0.25f * (s * s);
    });
  }

  if (lz && idir != 3) {
    const auto fr = frame("FN29", {y, n + 6});
    const int64_t w = fr.offset[1];
    const int64_t nfm = NFM;
    const bool first = PARAB || IZ == 1;
    const bool last = IZ == NZ;
    require_shifted_cells("FN29", int64_t{fr.l0} + w, first ? 0 : -nfm, 0);
    walk(fr.lstart, fr.lskip, [&](int64_t l, int32_t, int32_t) {
      const float high = F[l + w];
      // With PARAB set, or on slab 1, the slab below is neither read nor checked, and this case
      // wins over the last slab.
      if (first) {
        F[l] = F[l] + high * high;
        return;
      }
      const float low = F[l + w - nfm];
      if (last) {
        F[l] = F[l] + low * low;
      } else {
        const float s = high + low;
        F[l] = F[l] + 0.25f * (s * s);
      }
    });
  }

  // FN30 takes the root in place over the same range and leaves its own name in NAMFUN.
  FN30(y);
}

void FNXYPA(int32_t var, int32_t x) {
  const auto fr = frame("FNXYPA", {x});
  const int32_t target = var < 0 ? -var : L0PVAR(var, IREG, 0);
  if (target == 0) return;
  if (!fieldfn::in_work_array(int64_t{target} + 1, int64_t{target} + range_cells()))
    fieldfn::stop_call("FNXYPA", "patch-wise storage beyond the work array F");
  // p is advanced before each store, so a target of 200 and 15 cells fill F[201] to F[215].
  int64_t p = target;
  walk(fr.lstart, fr.lskip,
       [&](int64_t l, int32_t, int32_t) { fieldfn::copy_word(F[++p], F[l]); });
}

}  // namespace braxo

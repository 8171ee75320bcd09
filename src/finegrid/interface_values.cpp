// The ghost values of the embedded grids taken from their parents across the interface links:
// stored variables interpolated, porosities copied, the solver's correction and arrays carried.
#include "finegrid/interface_values.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "finegrid/cell_geometry.hpp"
#include "finegrid/domain_addressing.hpp"
#include "finegrid/domain_services.hpp"
#include "finegrid/interface_links.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/work_array_guard.hpp"
#include "util/messages/messages.hpp"
#include "util/messages/trace.hpp"

namespace braxo {

namespace {


// The link's face normal is direction d (1, 3, 5)?
bool normal_to(const LinkWords& o, int32_t d) { return o[7] == d || o[7] == d + 1; }

// Weight of the parent side for a ghost of a scalar (or a velocity along the face): the ghost
// centre lies this fraction of the way from the inner fine centre to the parent centre.
float scalar_weight(int32_t parent, int32_t face, int32_t ratio) {
  const float outer = FGCSIZ(parent, face), inner = FGNSIZ(parent, face);
  return 2.0f / (static_cast<float>(ratio) * outer / inner + 1.0f);
}

// The values that a parent value moved along the face may take.
struct ValueRange {
  float lo = -std::numeric_limits<float>::infinity();
  float hi = std::numeric_limits<float>::infinity();
};

// The range of values that the parent cell's value (at slab location cp, whole-field number cn
// of domain p, ICURF set to the cell), moved along the face with the tangential derivatives g,
// may take at a ghost: the values of the cell and of its neighbours along the refined directions
// that the derivative reads (the same tests: the domain's ends, a blocked cell); where it reads
// one side only, also the cell's value carried by g to the cell's edge on the other side, as far
// as the derivative itself goes. A quantity that these cells all hold at zero or above stays so.
// Without the bound a steep parent field carries the turbulence energy or its dissipation below
// zero in a ghost cell, and the fine grid's turbulent viscosity and sources with it.
ValueRange tangential_range(const LinkWords& o, int32_t p, int32_t cp, int32_t cn, bool temp,
                            const float (&g)[NFACES + 1]) {
  const float own = F[cp];
  float lo = own, hi = own;
  bool none_negative = own >= 0.0f;
  auto take = [&](float v) {
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  };
  for (int32_t d = 1; d <= NFACES; d += 2) {
    if (normal_to(o, d) || FINEF[o[6]][d] == 1) continue;
    bool one_sided = false;
    for (const int32_t side : {d, d + 1}) {
      if (ICURF[d] == IDLIM[p][side] || DOMBLK(p, cn + NBWFD[p][side], temp)) {
        one_sided = true;
        continue;
      }
      const float v = F[cp + NBSLB[p][side]];
      take(v);
      none_negative = none_negative && v >= 0.0f;
    }
    if (one_sided) {
      const float reach = 0.5f * FGCSIZ(p, d) * std::fabs(g[d]);
      take(own - reach);
      take(own + reach);
    }
  }
  if (none_negative) lo = std::max(lo, 0.0f);
  return {lo, hi};
}

// The ghost values of one link for the values at location base of its fine domain (slab storage
// if whole is false, whole-field numbering otherwise): ghost := inner + w * (parent value moved
// to the ghost's position, kept within `bounds` - inner).
template <class Position>
void interpolate_patch(const LinkWords& o, int32_t base, bool whole, float parent_value,
                       const float (&xc)[NFACES + 1], const float (&g)[NFACES + 1], float w,
                       Position position, ValueRange bounds = {}) {
  const int32_t n = o[6], f = o[7];
  const int32_t step = whole ? NBWFD[n][f] : NBSLB[n][f];
  for_each_patch_cell(o, [&](int32_t ix, int32_t iy, int32_t iz) {
    const int32_t inner = base + (whole ? domain_cell(n, ix, iy, iz) : slab_offset(n, ix, iy, iz));
    const int32_t ghost = inner + step;
    SETCUR_CELL(ix + IXOFF[f], iy + IYOFF[f], iz + IZOFF[f]);
    float xf[NFACES + 1] = {};
    position(xf);
    float target = parent_value;
    for (int32_t d = 1; d <= NFACES; d += 2) target += (xf[d] - xc[d]) * g[d];
    target = std::clamp(target, bounds.lo, bounds.hi);
    F[ghost] = F[inner] + w * (target - F[inner]);
    if (!whole) CHKF1(ghost, "fgflvr");
  });
}

}  // namespace

void FGFLVR(int32_t ivar) {
  if (FLAG) {
    BANNER(1, "FGFLVR", 0);
    WRTX40("%%  provides ?? interface data");
  }
  const int32_t v = VELFCE(ivar);
  const bool temp = ivar == ITEM1 || ivar == ITEM2;
  for_each_link(ivar, [&](const LinkWords& o) {
    const int32_t p = o[1], n = o[6];
    SETCUR_CELL(o[3], o[4], o[5]);
    const int32_t cs = slab_offset(p, o[3], o[4], o[5]);
    const int32_t cp = DOMLOC(p, ivar) + cs;
    // The derivative's solid test reads the flag words by whole-field cell number.
    const int32_t cn = domain_cell(p, o[3], o[4], o[5]);
    float xc[NFACES + 1] = {}, g[NFACES + 1] = {};
    const bool normal_velocity = v != 0 && normal_to(o, v);
    auto refined_tangential = [&](int32_t d) { return !normal_to(o, d) && FINEF[n][d] != 1; };
    if (v != 0 && !normal_velocity) {
      FGVPOS(p, v, xc);
      for (int32_t d = 1; d <= NFACES; d += 2) {
        if (d == v) {
          // Backward difference of the parent velocities, none at the domain's first cell.
          if (ICURF[v] != IDLIM[p][v + 1])
            g[d] = (F[cp] - F[cp - NBSLB[p][v]]) / FGCSIZ(p, v);
        } else if (refined_tangential(d)) {
          g[d] = FGDRVS(cp, cn, d, p, xc, temp);
        }
      }
    } else {
      for (int32_t d = 1; d <= NFACES; d += 2) xc[d] = FGCCEN(p, d);
      for (int32_t d = 1; d <= NFACES; d += 2)
        if (refined_tangential(d)) g[d] = FGDRVS(cp, cn, d, p, xc, temp);
      // The parent velocity of a low box face was read one cell back: the widths are those of
      // the parent cell outside the box and the covered cell next to it.
      if (normal_velocity && o[2] % 2 == 1)
        SETCUR_CELL(o[3] + IXOFF[o[2]], o[4] + IYOFF[o[2]], o[5] + IZOFF[o[2]]);
    }
    const int32_t ratio = FINEF[n][o[2]];
    const float w = normal_velocity
                        ? FGNSIZ(p, o[2]) / (static_cast<float>(ratio) * FGCSIZ(p, o[2]))
                        : scalar_weight(p, o[2], ratio);
    // A scalar's ghost keeps within the parent values it is made from; a velocity's is left
    // free (its own direction's difference is one-sided, and its sign is no bound).
    const ValueRange bounds = v == 0 ? tangential_range(o, p, cp, cn, temp, g) : ValueRange{};
    interpolate_patch(o, DOMLOC(n, ivar), false, F[cp], xc, g, w,
                      [&](float (&xf)[NFACES + 1]) { FGVPOS(n, v, xf); }, bounds);
  });
  if (FLAG) BANNER(2, "fgflvr", 0);
}

void FGFLSL(int32_t ivar) {
  if (FLAG) {
    BANNER(1, "FGFLSL", 0);
    WRTX40("%% purpose ?? sets some f-array values");
  }
  for_each_link(ivar, [&](const LinkWords& o) {
    const int32_t p = o[1], n = o[6], f = o[7];
    const float value = F[DOMLOC(p, ivar) + slab_offset(p, o[3], o[4], o[5])];
    const int32_t base = DOMLOC(n, ivar);
    for_each_patch_cell(o, [&](int32_t ix, int32_t iy, int32_t iz) {
      const int32_t inner = base + slab_offset(n, ix, iy, iz);
      F[inner + NBSLB[n][f]] = value;
      F[inner + 2 * NBSLB[n][f]] = value;
    });
  });
  if (FLAG) BANNER(2, "fgflsl", 0);
}

void FGFLXC() {
  for_each_link(0, [&](const LinkWords& o) {
    const int32_t p = o[1], n = o[6];
    SETCUR_CELL(o[3], o[4], o[5]);
    const int32_t cn = domain_cell(p, o[3], o[4], o[5]);
    const int32_t cx = L0PCF[p][7] + cn;
    float xc[NFACES + 1] = {}, g[NFACES + 1] = {};
    for (int32_t d = 1; d <= NFACES; d += 2) xc[d] = FGCCEN(p, d);
    for (int32_t d = 1; d <= NFACES; d += 2)
      if (!normal_to(o, d) && FINEF[n][d] != 1) g[d] = FGDRVW(cx, cn, d, p, xc, false);
    const float w = scalar_weight(p, o[2], FINEF[n][o[2]]);
    interpolate_patch(o, L0PCF[n][7], true, F[cx], xc, g, w,
                      [&](float (&xf)[NFACES + 1]) { FGVPOS(n, 0, xf); });
  });
}

void FGFLWH(int32_t k) {
  if (INDVAR >= stdvar::U1 && INDVAR <= stdvar::W2)
    return;  // velocities keep the ghost values set before
  if (FLAG) {
    BANNER(1, "FGFLWH", 0);
    WRTX40("%% for not-velocity makes f-array settings");
  }
  for_each_link(0, [&](const LinkWords& o) {
    const int32_t p = o[1], n = o[6];
    const float value = F[L0PCF[p][k + 6] + domain_cell(p, o[3], o[4], o[5])];
    float* ghost = F + L0PCF[n][k + 6] + NBWFD[n][o[7]];
    for_each_patch_cell(o, [&](int32_t ix, int32_t iy, int32_t iz) {
      ghost[domain_cell(n, ix, iy, iz)] = value;
    });
  });
  if (FLAG) BANNER(2, "fgflwh", 0);
}

}  // namespace braxo

// The transfers between the grids after a fine-grid step: fine cells averaged into their parents,
// the velocity corrections, the interface changes carried over and the residual sums.
#include "finegrid/coarse_fine_transfers.hpp"

#include <algorithm>
#include <cmath>

#include "util/messages/stop.hpp"
#include "finegrid/domain_addressing.hpp"
#include "finegrid/domain_services.hpp"
#include "finegrid/domain_sizes.hpp"
#include "finegrid/interface_links.hpp"
#include "finegrid/interface_values.hpp"
#include "rundata/blocks.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "util/messages/trace.hpp"

namespace braxo {

namespace {

// A plain mean over the fine cells of one parent, with no volume weights; it replaces the parent's
// stored value. Fine values 1, 2, 3 and 6 in a 2 x 2 x 1 group give 12 / 4 = 3.
void average_into_parent(int32_t n, int32_t ivar) {
  const int32_t p = PARDOM[n];
  const int32_t bf = DOMLOC(n, ivar), bp = DOMLOC(p, ivar);
  for_each_covered_parent(n, ivar, [&](int32_t cx, int32_t cy, int32_t cz, const FineCells& c) {
    float sum = 0.0f;
    for (int32_t kz = c.fz; kz < c.fz + c.nz; ++kz)
      for (int32_t kx = c.fx; kx < c.fx + c.nx; ++kx) {
        // The pointer stands at iy = 0 so that the 1-based ky indexes it directly; cells of a
        // column are contiguous in y.
        const float* column = &F[bf + slab_offset(n, kx, 0, kz)];
        for (int32_t ky = c.fy; ky < c.fy + c.ny; ++ky) sum += column[ky];
      }
    F[bp + slab_offset(p, cx, cy, cz)] = sum / static_cast<float>(c.nx * c.ny * c.nz);
  });
}

// The velocity's value location of domain n is not a location of the work array.
[[noreturn]] void corrupt_location(int32_t l, float v) {
  WRTX40("in fgvlcr, velocity correction");
  WRNI1("l0......", l);
  WRNR1("f(l0....", v);
  immediate_stop_closing_units();
}

// The field's start is itself kept as a real number in F, so it is range-checked before word_nint
// turns it into an index. The check comes before the test for coefficients, so a bad location
// stops the run even where nothing would be corrected.
void correct_velocity(int32_t n, int32_t ivar, int32_t f, int32_t k) {
  const int32_t l = L0VRFG[n] + k;
  const float v = F[l];
  if (v <= 0.0f || v >= 1.0E10f) corrupt_location(l, v);
  if (L0QDF[n][f] == 0) return;
  const int32_t base = word_nint(l);
  const float* x = &F[solver_array(n, 1)];
  const float* coefficient = &F[L0QDF[n][f]];
  const int32_t across = NBWFD[n][f];
  const ActiveLimits a = active_limits(ivar, n);
  for (int32_t iz = a.izf; iz <= a.izl; ++iz)
    for (int32_t ix = a.ixf; ix <= a.ixl; ++ix)
      for (int32_t iy = a.iyf; iy <= a.iyl; ++iy) {
        const int32_t c = domain_cell(n, ix, iy, iz);
        if (DOMBLK(n, c, false)) continue;
        // Two numberings meet here: c counts cells in the solver arrays, slab_offset in the stored
        // field. With increments 2 here and 5 across the face and a coefficient of 0.1, the
        // velocity falls by 0.3.
        F[base + slab_offset(n, ix, iy, iz)] -= (x[c + across] - x[c]) * coefficient[c];
      }
}

// Every cell of domain n's stored range, interface cells included: step(whole-field number,
// value offset in slab storage).
template <class Step>
void for_each_stored_cell(int32_t n, Step&& step) {
  for (int32_t iz = IDLIM[n][6]; iz <= IDLIM[n][5]; ++iz)
    for (int32_t ix = IDLIM[n][4]; ix <= IDLIM[n][3]; ++ix)
      for (int32_t iy = IDLIM[n][2]; iy <= IDLIM[n][1]; ++iy)
        step(domain_cell(n, ix, iy, iz), slab_offset(n, ix, iy, iz));
}

void copy_array(int32_t n, int32_t to, int32_t from) {
  std::copy_n(&F[solver_array(n, from) + 1], NCELLD[n], &F[solver_array(n, to) + 1]);
}
void fill_array(int32_t n, int32_t k, float v) {
  std::fill_n(&F[solver_array(n, k) + 1], NCELLD[n], v);
}

// The velocities follow the pressure correction before the pressure's interfaces are refreshed.
void correct_velocities() {
  for (int32_t k = stdvar::U1; k <= stdvar::W2; ++k) {
    if (!LSOLVD(k)) continue;
    // The call precedes FGVLCR because that routine reads its coefficients through L0QDF.
    if (!ONEPHS) SELQDF(LTPHS1(k));
    FGVLCR(k);
    FGFLVR(k);
    SFNCRS(k);
  }
}

// The change of an interface value moves the residual of the parent cell and of the fine cell
// next to the ghost, each through its own coefficient of the face between them.
void carry_interface_changes() {
  // Needs array 1 to hold changes, not values, and array 4 the residuals. With a change of 0.5 in
  // the ghost g and 0.2 in the fine cell q, d is 0.3; coefficients of 2 on both sides take 0.6
  // from the parent's residual and add 0.6 to the fine cell's. One parent cell collects the terms
  // of its whole patch.
  for_each_link(1, [](const LinkWords& o) {
    const int32_t p = o[1], n = o[6], face = o[7], opposite = o[2];
    const int32_t c = domain_cell(p, o[3], o[4], o[5]);
    const float* x = &F[solver_array(n, 1)];
    const float* parent_side = &F[L0PCF[n][opposite]];
    const float* fine_side = &F[L0PCF[n][face]];
    float* r = &F[solver_array(n, 4)];
    float& rc = F[solver_array(p, 4) + c];
    for_each_patch_cell(o, [&](int32_t ix, int32_t iy, int32_t iz) {
      const int32_t q = domain_cell(n, ix, iy, iz), g = q + NBWFD[n][face];
      const float d = x[g] - x[q];
      rc -= d * parent_side[g];
      r[q] += d * fine_side[q];
    });
  });
}

// Absolute values are summed over the active cells of all domains, so residuals of opposite sign
// cannot cancel.
float active_residual_sum(int32_t v) {
  float sum = 0.0f;
  for (int32_t n = 1; n <= NDOMFG; ++n) {
    const float* r = &F[solver_array(n, 4)];
    const ActiveLimits a = active_limits(v, n);
    for (int32_t iz = a.izf; iz <= a.izl; ++iz)
      for (int32_t ix = a.ixf; ix <= a.ixl; ++ix)
        for (int32_t iy = a.iyf; iy <= a.iyl; ++iy) sum += std::fabs(r[domain_cell(n, ix, iy, iz)]);
  }
  return sum;
}

}  // namespace

BoxSpan box_span(int32_t n, int32_t f, int32_t fine_first, bool own_velocity) {
  BoxSpan s{IPLIM[n][f + 1], IPLIM[n][f], fine_first, FINEF[n][f], FINEF[n][f]};
  // A velocity along this direction takes a single fine plane instead of the full ratio. The span
  // starts one parent cell lower, 5 becoming 4, unless it starts at 1, where no lower cell exists:
  // then the parent stays and the fine plane is number ratio, 2 for a ratio of 2.
  if (own_velocity) {
    s.count = 1;
    if (s.parent_first == 1) {
      s.fine_first = s.ratio;
    } else {
      --s.parent_first;
    }
  }
  return s;
}

void SFNCRS(int32_t ivar) {
  if (FLAG) {
    BANNER(1, "SFNCRS", 0);
    WRTX40("%% creates data on coarse grid");
  }
  for (int32_t n = 1; n <= NDOMFG; ++n)
    if (EMBED[n]) average_into_parent(n, ivar);
  if (FLAG) BANNER(2, "sfncrs", 0);
}

void FGVLCR(int32_t ivar) {
  if (FLAG) {
    BANNER(1, "fgvlcr", 0);
    WRTX40("%% adds velocity corrections");
  }
  const int32_t f = VELFCE(ivar), k = ISTOF(ivar);
  for (int32_t n = 1; n <= NDOMFG; ++n) correct_velocity(n, ivar, f, k);
  if (FLAG) BANNER(2, "fgvlcr", 0);
}

// On entry array 1 holds the solved increments and array 4 the residuals. Array 1 is then reused
// for the interface changes, so the steps cannot be reordered.
void SRSTRT(bool& more) {
  if (FLAG) BANNER(1, "SRSTRT", 0);
  const int32_t v = INDVAR;
  const bool pressure = v == stdvar::P1;
  if (pressure) {
    // Array 5 keeps the increments as solved, so that x - p later leaves just what was altered in
    // array 1 after this copy.
    for (int32_t n = 1; n <= NDOMFG; ++n) copy_array(n, 5, 1);
    FGFLXC();
    correct_velocities();
  }
  // A DTFALS of -0.7 relaxes by 0.7, a positive one adds the full increment, and zero adds
  // nothing.
  const float relax = DTFALS[v] <= 0.0f ? -DTFALS[v] : 1.0f;
  // Apply the correction; X keeps what the interface refresh below is measured against.
  for (int32_t n = 1; n <= NDOMFG; ++n) {
    const int32_t base = DOMLOC(n, v);
    float* x = &F[solver_array(n, 1)];
    const float* p = &F[solver_array(n, 5)];
    for_each_stored_cell(n, [&](int32_t c, int32_t s) {
      F[base + s] += relax * x[c];
      x[c] = pressure ? x[c] - p[c] : F[base + s];
    });
  }
  // Parents receive the fine averages before the interface values are refreshed.
  SFNCRS(v);
  FGFLVR(v);
  if (!pressure) {
    for (int32_t n = 1; n <= NDOMFG; ++n) {
      const int32_t base = DOMLOC(n, v);
      float* x = &F[solver_array(n, 1)];
      // A value of 10.0 after the correction and 10.4 after the refresh leaves 0.4; cells that
      // neither call touched leave 0.
      for_each_stored_cell(n, [&](int32_t c, int32_t s) { x[c] = F[base + s] - x[c]; });
    }
  }
  carry_interface_changes();
  for (int32_t n = 1; n <= NDOMFG; ++n) {
    // The adjusted residual goes to array 2 and the increments restart from zero, since those of
    // this step are already in the field.
    copy_array(n, 2, 4);
    fill_array(n, 1, 0.0f);
  }
  // TINY keeps the division defined when RESREF is zero. A sum of 0.003 against a reference of
  // 0.001 gives about 3, so more is true.
  more = active_residual_sum(v) / (TINY + RESREF[v]) > 1.0f;
  if (FLAG) BANNER(2, "srstrt", 0);
}

}  // namespace braxo

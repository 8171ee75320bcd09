// Stage services of the multi-block method.
#include "multiblock/stage_services.hpp"

#include <algorithm>
#include <cmath>

#include "bfc/geometry_storage.hpp"
#include "multiblock/cell_geometry_kernel.hpp"
#include "multiblock/link_lookup.hpp"
#include "multiblock/multiblock_data.hpp"
#include "rundata/blocks.hpp"
#include "rundata/call_points.hpp"
#include "rundata/input/property_flags.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"

namespace braxo {

// Looks up field stores and cell properties, and builds on them the first-sweep relaxation
// settings, a gradient in Cartesian components, a whole-field copy of specific heat and the
// uniform-spacing switches. A store number is an offset into F whose first cell sits at offset +
// 1, and 0 means there is no store, so callers test for a positive number before reading. Two
// layouts occur: slabs spaced NX*NY apart, and field slabs spaced NFM apart, so a cell's index in
// one is not valid in the other. The gradient takes its grid-direction differences from neighbours
// or through LNKDIF at linked faces, and turns them with the derivatives from CELJAC.
int32_t whole_field_store(int32_t n) { return n > 0 && n <= NPHI && LSTORD(n) ? L0WF(n) : 0; }

// The source is read from its start whatever iz is, so the call has to come while it holds slab
// iz. The target does move with iz: with NX = 4 and NY = 5, slab 3 fills offsets 41 to 60.
void CPSTOR(int32_t isc, int32_t iz) {
  if (KCPWF <= 0) return;
  const int32_t source = isc == PROPERTY_SPECIFIC_HEAT_1 ? KCP1 : KCP2;
  const float constant = isc == PROPERTY_SPECIFIC_HEAT_1 ? CP1 : CP2;
  float* slab = &F[int64_t{KCPWF} + int64_t{iz - 1} * NX * NY + 1];
  if (source <= 0) {
    std::fill(slab, slab + NX * NY, constant);
  } else {
    std::copy(&F[int64_t{source} + 1], &F[int64_t{source} + 1 + NX * NY], slab);
  }
}

float CELDEN(int32_t /*l*/, int32_t /*s*/, bool ph1) { return ph1 ? RHO1 : RHO2; }

float CELVOL(int32_t ix, int32_t iy, int32_t iz, int32_t l) {
  if (BFC) {
    const int32_t v = mb_volume > 0 ? mb_volume : L0B[VOLUME];
    return v > 0 ? F[int64_t{v} + l] : 0.0f;
  }
  // Widths in x and y are looked up per column cell, the z width per slab. A missing width store
  // counts as 1, so the product stays usable when a direction has no widths.
  const int32_t i = (ix - 1) * NY + iy;
  const float dx = KXYDX > 0 ? F[int64_t{KXYDX} + i] : 1.0f;
  const float dy = KXYDY > 0 ? F[int64_t{KXYDY} + i] : 1.0f;
  const float dz = KZDZ > 0 ? F[int64_t{KZDZ} + iz] : 1.0f;
  return dx * dy * dz;
}

void AUTDTF(int32_t n, int32_t iz) {
  // Only a step still above 9999.9 is replaced, so a value set below that is kept. The slab test
  // makes the whole-field sum below run once rather than for every slab.
  if (!mb_lsg[11] || n == ILTLS || !LSOLVD(n) || ISWEEP != 1 || iz != 1 || !(DTFALS[n] > 9999.9f) ||
      n <= 11) {
    return;
  }
  if (n == 12 || n == 13) {
    DTFALS[n] = -0.25f;
    KELIN = 1;
    return;
  }
  if (n == ITEM1 || n == ITEM2) {
    DTFALS[n] = -0.25f;
    return;
  }
  // In one-phase runs fraction stays 0, which gives no store and a volume fraction of 1, and the
  // flow is taken from P1. With two phases both the fraction and the flow belong to n's own phase.
  bool phase1 = true;
  int32_t fraction = 0, flow_variable = stdvar::P1;
  if (!ONEPHS) {
    phase1 = LTPHS1(n);
    fraction = phase1 ? stdvar::R1 : stdvar::R2;
    flow_variable = fraction;
  }
  const float rho = phase1 ? RHO1 : RHO2;
  const bool variable_density = phase1 ? bool(VARRH1) : bool(VARRH2);
  const int32_t lr = whole_field_store(fraction);
  double m = 0.0;
  for (int32_t z = 1; z <= NZ; ++z) {
    for (int32_t x = 1; x <= NX; ++x) {
      for (int32_t y = 1; y <= NY; ++y) {
        const int32_t l = cell_index(x, y, z);
        if (LWSLD(l)) continue;
        const float r = lr > 0 ? F[lr + storage_index(x, y, z)] : 1.0f;
        const float density = variable_density ? CELDEN(l, 0, phase1) : rho;
        m += double{r} * density * CELVOL(x, y, z, l);
      }
    }
  }
  const int32_t k = ISOLF(flow_variable);
  const float flow = k > 0 ? F[int64_t{L0TTFL} + k] : 0.0f;
  // Mass held divided by mass flow is a residence time: mass 50, flow 10 and a factor of -0.5 give
  // 2.5. TINY keeps the division defined when no flow total is found.
  DTFALS[n] = static_cast<float>(std::fabs(mb_false_step_factor) * m / (TINY + flow));
}

void CELJAC(int32_t ix, int32_t iy, int32_t iz, float& det, float& x1, float& x2, float& x3,
            float& y1, float& y2, float& y3, float& z1, float& z2, float& z3) {
  GEOCOE(ix, iy, iz, 1, x1, y1, z1, true);
  GEOCOE(ix, iy, iz, 2, x2, y2, z2, false);
  GEOCOE(ix, iy, iz, 3, x3, y3, z3, false);
  // This is the triple product of the three direction vectors. With x1 = 2, y2 = 3, z3 = 4 and the
  // rest 0 it gives 24.
  det = x1 * (y2 * z3 - y3 * z2) - x2 * (y1 * z3 - y3 * z1) + x3 * (y1 * z2 - y2 * z1);
}

float LNKDIF(int32_t d, int32_t l, int32_t lv, bool flag) {
  int32_t a = 0, b = 0;
  LNKAB(d, l, a, b);
  const int64_t stride = flag ? int64_t{NX} * NY : NFM;
  auto at = [&](int32_t x, int32_t y, int32_t z) {
    return F[int64_t{lv} + y + int64_t{x - 1} * NY + int64_t{z - 1} * stride];
  };
  double sum = 0.0;
  int32_t count = 0;
  for_far_cells(a, b, [&](int32_t x, int32_t y, int32_t z, int32_t) {
    sum += at(x, y, z);
    ++count;
  });
  int32_t ix, iy, iz;
  IJKCEL(l, ix, iy, iz);
  const float own = at(ix, iy, iz);
  const float mean = count > 0 ? static_cast<float>(sum / count) : own;
  // Odd faces are the plus faces, so the result is a difference taken towards increasing index on
  // either side. Far values 4 and 6 with an own value of 3 give 2 on a plus face and -2 on a minus
  // face. Without far cells the mean equals the own value and the result is 0.
  return d % 2 == 1 ? mean - own : own - mean;
}

void POTGRD(int32_t npot) {
  const int32_t lp = whole_field_store(npot);
  if (lp <= 0) return;
  const int32_t target[3] = {whole_field_store(NUCRT), whole_field_store(NVCRT), whole_field_store(NWCRT)};
  const int32_t n[4] = {0, NX, NY, NZ};
  const int32_t minus_face[4] = {0, 4, 2, 6}, plus_face[4] = {0, 3, 1, 5};
  for (int32_t dom = 1; dom <= NUMDOM; ++dom) {
    const int32_t* b = DOMBOX_MB[dom];
    for (int32_t iz = b[5]; iz <= b[6]; ++iz) {
      for (int32_t ix = b[1]; ix <= b[2]; ++ix) {
        for (int32_t iy = b[3]; iy <= b[4]; ++iy) {
          // s addresses the field stores and l the cell flags and links; they must not be
          // interchanged.
          const int64_t s = storage_index(ix, iy, iz);
          const int32_t l = cell_index(ix, iy, iz);
          if (LWSLD(l)) {
            for (int32_t t : target) {
              if (t > 0) F[t + s] = 0.0f;
            }
            continue;
          }
          float det, x1, x2, x3, y1, y2, y3, z1, z2, z3;
          CELJAC(ix, iy, iz, det, x1, x2, x3, y1, y2, y3, z1, z2, z3);
          const float phi = F[lp + s];
          float g[4] = {0.0f, 0.0f, 0.0f, 0.0f};
          const int32_t pos[4] = {0, ix, iy, iz};
          const int64_t step[4] = {0, NY, 1, NFM};
          for (int32_t a = 1; a <= 3; ++a) {
            if (!LDIR[plus_face[a]]) continue;
            const bool first = pos[a] == 1, last = pos[a] == n[a];
            // At the grid's edge the cell's own value stands in, which avoids reading outside the
            // field.
            const float next = last ? phi : F[lp + s + step[a]];
            const float previous = first ? phi : F[lp + s - step[a]];
            float dm, dp;
            if (CSTATP(minus_face[a], l)) {
              dm = LNKDIF(minus_face[a], l, lp, false);
            } else if (LWSHUT(l, minus_face[a]) || first) {
              // A closed low side borrows the high-side difference, so beside an open, unlinked
              // high face the average becomes one-sided: phi = 5 and next = 7 make both
              // differences 2, and g is 2.
              dm = next - phi;
            } else {
              dm = phi - previous;
            }
            if (CSTATP(plus_face[a], l)) {
              dp = LNKDIF(plus_face[a], l, lp, false);
            } else if (LWSHUT(l, plus_face[a]) || last) {
              dp = phi - previous;
            } else {
              dp = next - phi;
            }
            g[a] = 0.5f * (dm + dp);
          }
          // A degenerate cell has no gradient: its components stay 0.
          const bool sound = std::fabs(det) > 0.0f && std::isfinite(det);
          // Cofactors of the Jacobian, divided by det below, turn grid differences into x, y, z
          // derivatives. With x1 = 2, y2 = 3, z3 = 4 and g = (4, 0, 0), the x component is 12 * 4
          // / 24 = 2.
          const float c[3] = {
              (y2 * z3 - y3 * z2) * g[1] - (y1 * z3 - y3 * z1) * g[2] + (y1 * z2 - y2 * z1) * g[3],
              -(x2 * z3 - x3 * z2) * g[1] + (x1 * z3 - x3 * z1) * g[2] - (x1 * z2 - x2 * z1) * g[3],
              (x2 * y3 - x3 * y2) * g[1] - (x1 * y3 - x3 * y1) * g[2] + (x1 * y2 - x2 * y1) * g[3]};
          for (int32_t k = 0; k < 3; ++k) {
            if (target[k] > 0) F[target[k] + s] = sound ? c[k] / det : 0.0f;
          }
        }
      }
    }
  }
}

void STRMNX(int32_t lv, int32_t ixf, int32_t ixl, int32_t iyf, int32_t iyl, int32_t izf,
            int32_t izl, float& vmin, float& vmax) {
  const int64_t stride = lv > 0 ? int64_t{NX} * NY : NFM;
  const int64_t base = std::abs(lv);
  // These starting values are returned unchanged when every cell is passed over, so vmin > vmax
  // marks an empty result.
  vmin = 1.0e20f;
  vmax = -1.0e20f;
  for (int32_t iz = izf; iz <= izl; ++iz) {
    for (int32_t ix = ixf; ix <= ixl; ++ix) {
      for (int32_t iy = iyf; iy <= iyl; ++iy) {
        const int64_t i = iy + int64_t{ix - 1} * NY + int64_t{iz - 1} * stride;
        if (LWPOR(static_cast<int32_t>(i)) || LWVAC(static_cast<int32_t>(i))) continue;
        vmax = std::max(vmax, F[base + i]);
        vmin = std::min(vmin, F[base + i]);
      }
    }
  }
}

void GRDUNI() {
  const int32_t n[4] = {0, NX, NY, NZ};
  const int32_t plus_face[4] = {0, 3, 1, 5};
  const int32_t widths[4] = {0, KXDX, KYDY, KZDZ};
  for (int32_t a = 1; a <= 3; ++a) {
    // A direction that is inactive or has no width store keeps this value.
    mb_uniform[a] = true;
    if (!LDIR[plus_face[a]]) continue;
    float vmin, vmax;
    if (BFC) {
      if (WIDTH[plus_face[a]] <= 0) continue;
      // The store number is positive here, which selects the NX*NY slab stride in STRMNX.
      STRMNX(WIDTH[plus_face[a]], 1, NX, 1, NY, 1, NZ, vmin, vmax);
    } else {
      if (widths[a] <= 0) continue;
      vmin = 1.0e20f, vmax = -1.0e20f;
      for (int32_t k = 1; k <= n[a]; ++k) {
        vmin = std::min(vmin, F[int64_t{widths[a]} + k]);
        vmax = std::max(vmax, F[int64_t{widths[a]} + k]);
      }
    }
    // The spread is relative to the largest width: 0.1 and 0.10002 differ by about 0.0002 of it
    // and count as non-uniform. Testing vmax first avoids dividing by zero.
    if (vmax != 0.0f && std::fabs((vmax - vmin) / vmax) > 0.0001f) mb_uniform[a] = false;
  }
  mb_ke_option = IENUTA == 3 || IENUTA == 4 || IENUTA == 8;
}

}  // namespace braxo

// UNFVEL, UNFINT, UNFVLK and the pressure-correction updates UNPCOR, UNPCOS, UNPCL1, UNPCL2.
#include "multiblock/velocity_pressure_updates.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "assembly/false_step.hpp"
#include "assembly/residual_floor.hpp"
#include "assembly/sweep_verdicts.hpp"
#include "multiblock/link_lookup.hpp"
#include "multiblock/link_sums.hpp"
#include "multiblock/multiblock_data.hpp"
#include "multiblock/stage_services.hpp"
#include "multiblock/unstructured_stores.hpp"
#include "multiblock/velocity_source_terms.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/variable_lookup.hpp"

namespace braxo {

namespace {

void clear(int32_t store) {
  if (store <= 0) return;
  const int64_t n = int64_t{NX} * NY * NZ;
  std::fill(&F[int64_t{store} + 1], &F[int64_t{store} + n + 1], 0.0f);
}

// The cells a whole-field update visits: every domain box with `links` (MBON), else the grid;
// with the x-cyclic seam offsets of each row (mb_offsets) when `seams`.
template <class Visit>
void for_cells(bool links, bool seams, Visit visit) {
  const int32_t domains = links ? NUMDOM : 1;
  for (int32_t d = 1; d <= domains; ++d) {
    const int32_t whole[7] = {0, 1, NX, 1, NY, 1, NZ};
    const int32_t* box = links ? DOMBOX_MB[d] : whole;
    for (int32_t iz = box[5]; iz <= box[6]; ++iz) {
      const bool xs = seams && slab_x_cyclic(iz);
      for (int32_t ix = box[1]; ix <= box[2]; ++ix) {
        mb_offsets.row(ix, xs);
        for (int32_t iy = box[3]; iy <= box[4]; ++iy) visit(ix, iy, iz, cell_index(ix, iy, iz), xs);
      }
      mb_offsets.row(1, false);
    }
  }
}

int32_t coefficient_store(int32_t f) {
  const int32_t k3[7] = {0, K3AN, K3AS, K3AE, K3AW, K3AH, K3AL};
  return k3[f];
}

// The component's stores: plus face, face velocity, D and the source / predicted face velocity.
struct Component {
  int32_t fp, c, phase, axis;
};
Component classify(int32_t n) {
  if (n == NUC1) return {3, 1, 1, 0};
  if (n == NUC2) return {3, 2, 2, 0};
  if (n == NVC1) return {1, 3, 1, 1};
  if (n == NVC2) return {1, 4, 2, 1};
  if (n == NWC1) return {5, 5, 1, 2};
  return {5, 6, 2, 2};
}

// The face area of the plus face fp of a cell on a grid that is not body-fitted.
float grid_face_area(int32_t fp, int32_t ix, int32_t iy, int32_t iz) {
  const int32_t i = (ix - 1) * NY + iy;
  const float dx = word_or_zero(KXYDX, i), dy = word_or_zero(KXYDY, i), dz = word_or_zero(KZDZ, iz);
  if (fp == 3) return dy * dz;
  if (fp == 5) return dx * dy;
  const float r = word_or_zero(KYR, iy);
  const float ratio = KYRV > 0 && r != 0.0f ? F[int64_t{KYRV} + iy] / r : 1.0f;
  return dx * ratio * dz;
}

// The mass of a cell as the coefficient assembly weighs its false time step: volume, density
// and, where R1 is stored, its fraction.
float false_step_mass(int32_t ix, int32_t iy, int32_t iz, int32_t l, int64_t w) {
  const int32_t fraction = LSTORD(stdvar::R1) ? IPHUN[stdvar::R1] : 0;
  return CELVOL(ix, iy, iz, l) * cell_phase_density(1, l, w) * (fraction > 0 ? F[fraction + w] : 1.0f);
}

// The face's share of its relaxation beyond alpha: its relaxed coefficient df against the same
// interpolation of the cells' coefficients with the false step taken out, times alpha (dfa).
// 1 without a false step; a face without coefficients takes 1.
float beyond_alpha(float df, float dfa) { return dfa != 0.0f ? df / dfa : 1.0f; }

// The magnitudes of the terms a face velocity is formed of (what it keeps of its old value, the
// interpolated pseudo-velocity and the pressure difference's share), over the face's area: each
// is rounded as it is formed, and the flow through the face carries their round-off.
double face_velocity_terms(float area, float kept, float interpolated, float pressure) {
  return static_cast<double>(std::fabs(area)) *
         (std::fabs(kept) + std::fabs(interpolated) + std::fabs(pressure));
}

}  // namespace

void UNFINT(int32_t l, int32_t off, int32_t lflag, int32_t ld, int32_t lu, float area, float& df, float& uf) {
  const float* flag = &F[lflag];
  const float* d = &F[ld];
  const float* u = &F[lu];
  if (flag[l] != 0.0f || flag[l + off] != 0.0f) {
    df = area * d[l];
    uf = u[l];
    return;
  }
  df = 0.5f * (d[l] + d[l + off]) * area;
  uf = 0.5f * (u[l] + u[l + off]);
}

float UNFVLK(int32_t n, int32_t f, int32_t, int32_t, int32_t, int32_t l, int32_t phi, float pp) {
  const int32_t phase = LTPHS1(n) ? 1 : 2;
  const int64_t vslot = link_record(subface::velocity(phase), f, l);
  const int64_t dslot = link_record(subface::coefficient_d(phase), f, l);
  const int64_t aslot = link_record(subface::AREA, f, l);
  if (vslot <= 0 || dslot <= 0) return 0.0f;
  const float alpha = mb_velocity_relaxation;
  const float* flag = &F[DIFX];
  const float* d = &F[ZINC];
  const float* da = &F[MQDIR];
  const float* u = &F[phi];
  const int32_t p = IPHUN[1];
  int32_t a = 0, b = 0;
  LNKAB(f, l, a, b);
  int32_t k = 0;
  double terms = 0.0;
  for_far_cells(a, b, [&](int32_t x, int32_t y, int32_t z, int32_t c) {
    ++k;
    const float area = aslot > 0 ? F[aslot + k] : 0.0f;
    float df, dfa, uf;
    if (flag[l] == 0.0f && flag[c] == 0.0f) {
      df = 0.5f * (d[l] + d[c]) * area;
      dfa = 0.5f * (da[l] + da[c]) * area;
      uf = 0.5f * (u[l] + u[c]);
    } else {
      df = area * d[l];
      dfa = area * da[l];
      uf = u[l];
    }
    const float r = beyond_alpha(df, dfa);
    const float kept = (1.0f - alpha * r) * F[vslot + k];
    const float pressure = (word_or_zero(p, storage_index(x, y, z)) - pp) * df;
    F[dslot + k] = df;
    F[vslot + k] = kept + r * uf - pressure;
    terms += face_velocity_terms(area, kept, r * uf, pressure);
  });
  return static_cast<float>(terms);
}

void UNFVEL(int32_t n, int32_t phi) {
  const Component comp = classify(n);
  const int32_t fv = mb_vel[(comp.fp == 3 ? 3 : comp.fp == 1 ? 5 : 7) + comp.phase - 1];
  const int32_t dst = KDFACE[comp.c], src = KSUFV[comp.c];
  const int32_t var = IPHUN[n];
  const int32_t p = IPHUN[1];
  const float alpha = mb_velocity_relaxation;
  if (dst <= 0 || src <= 0 || var <= 0) return;
  bool pf = false;
  int32_t pst = 0;
  const int32_t porosity_face[3] = {3, 1, 5};
  if (mb_partial_porosity[1 + comp.axis]) UNPORC(pst, porosity_face[comp.axis], pf);
  float* delta = &F[phi];
  float* s = &F[src];
  mb_offsets.plain();
  // The neighbours' increments join the source.
  for_cells(MBON, true, [&](int32_t ix, int32_t iy, int32_t iz, int32_t l, bool xs) {
    float sum = 0.0f;
    for (int32_t f = 1; f <= 6; ++f) {
      if (!LDIR[f]) continue;
      if (MBON && CSTATP(f, l)) {
        sum += LNKSUM(phi, f, l);
      } else if (neighbour_in_grid(ix, iy, iz, f, xs)) {
        sum += word_or_zero(coefficient_store(f), l) * delta[l + mb_offsets.offc[f]];
      }
    }
    s[l] += sum;
  });
  // The field takes the increment; the increment store becomes alpha times the pseudo-velocity
  // of the unrelaxed equation, H/a. One phase: the solver's diagonal g holds (a + c)/alpha, c
  // the false time step's mass/DTFALS, which the pseudo-velocity leaves out by the cell's ratio
  // r = alpha g / a (MQDIR until the coefficients are made); the pair's diagonal of two phases
  // is taken as relaxed by alpha alone.
  const int32_t dg = ONEPHS ? DIAG : K3AP;
  const float rate = ONEPHS ? false_step_rate_of(n) : 0.0f;
  float* da = &F[MQDIR];
  for_cells(MBON, false, [&](int32_t ix, int32_t iy, int32_t iz, int32_t l, bool) {
    const int64_t w = storage_index(ix, iy, iz);
    const float old = F[var + w];
    F[var + w] = old + delta[l];
    const float g = F[int64_t{dg} + l];
    float r = 1.0f;
    if (rate > 0.0f && g > 0.0f) {
      const float a = alpha * g - rate * false_step_mass(ix, iy, iz, l, w);
      // A diagonal the step's share does not leave positive (a cell its sources alone hold)
      // keeps the whole of it.
      if (a > 0.0f) r = alpha * g / a;
    }
    da[l] = r;
    delta[l] = alpha * old + (g != 0.0f ? r * s[l] / g : 0.0f);
  });
  // The coefficient d of each cell (ZINC), alpha/a without the false step (MQDIR) and the
  // one-sided flags (DIFX).
  const int64_t cells = int64_t{NX} * NY * NZ;
  float* d = &F[ZINC];
  if (ONEPHS) {
    for_cells(MBON, false, [&](int32_t, int32_t, int32_t, int32_t l, bool) {
      const float g = F[int64_t{DIAG} + l];
      d[l] = g != 0.0f ? 1.0f / g : 0.0f;
      da[l] *= d[l];
    });
    std::copy(&F[int64_t{dst} + 1], &F[int64_t{dst} + cells + 1], &F[int64_t{DIFX} + 1]);
  } else {
    clear(DIFX);
    std::copy(&F[int64_t{dst} + 1], &F[int64_t{dst} + cells + 1], &d[1]);
    std::copy(&d[1], &d[cells + 1], &da[1]);
  }
  if (pf) {
    for (int64_t l = 1; l <= cells; ++l) d[l] *= F[int64_t{pst} + l], da[l] *= F[int64_t{pst} + l];
  }
  auto face_density = [](int32_t l, int64_t w) {
    return DENPCO ? cell_phase_density(1, l, w) : 1.0f;
  };
  // The plus face of every cell, and for the continuity's floor of one phase the terms its flow
  // is formed of (volume flows: mass flows with DENPCO, as the continuity's residual).
  const int32_t fp = comp.fp;
  const bool floor_terms = comp.phase == 1 && verdict_bookkeeping();
  double terms = 0.0;
  for_cells(MBON, true, [&](int32_t ix, int32_t iy, int32_t iz, int32_t l, bool xs) {
    const int64_t w = storage_index(ix, iy, iz);
    const bool linked = MBON && CSTATP(fp, l);
    if (!linked && (LWSLD(l) || LWSHUT(l, fp) || !neighbour_in_grid(ix, iy, iz, fp, xs))) {
      F[int64_t{dst} + l] = 0.0f;
      s[l] = 0.0f;
      return;
    }
    const float pp = word_or_zero(p, w);
    int32_t off = mb_offsets.offc[fp];
    int64_t w_nb = w + mb_offsets.offw[fp];
    if (linked) {
      int32_t a = 0, b = 0;
      LNKAB(fp, l, a, b);
      if (std::abs(a) != std::abs(b)) {
        const float slots = UNFVLK(n, fp, ix, iy, iz, l, phi, pp);
        if (floor_terms) terms += face_density(l, w) * slots;
        return;
      }
      off = std::abs(a) - l;
      w_nb = field_index_of(std::abs(a));
    }
    const float area = BFC || MBON ? word_or_zero(AREA[fp], l) : grid_face_area(fp, ix, iy, iz);
    float df, uf, dfa, unused;
    UNFINT(l, off, DIFX, ZINC, phi, area, df, uf);
    UNFINT(l, off, DIFX, MQDIR, phi, area, dfa, unused);
    // The face relaxes by alpha r, r its share beyond alpha of its cells' false steps: a run that
    // converges keeps the unrelaxed interpolation, whatever its relaxation and inner iterations.
    const float r = beyond_alpha(df, dfa);
    const float kept = (1.0f - alpha * r) * word_or_zero(fv, w);
    const float pressure = (word_or_zero(p, w_nb) - pp) * df;
    F[int64_t{dst} + l] = df;
    s[l] = kept + r * uf - pressure;
    if (floor_terms)
      terms += face_density(l, w) * face_velocity_terms(area, kept, r * uf, pressure);
  });
  // The continuity of one phase takes their round-off into its floor, as it does that of the
  // flows of a staggered velocity's residual.
  if (floor_terms) add_velocity_flows(0.0f, FIELD_STORE_EPSILON * static_cast<float>(terms));
  mb_offsets.plain();
  clear(phi);
}

namespace {

// The slot velocities of the phase at link face f of cell l less D times the correction
// difference of each far cell.
void correct_slots(int32_t phase, int32_t l, int32_t f, int32_t a, int32_t b, int32_t pc, float pcp) {
  const int64_t v = link_record(subface::velocity(phase), f, l);
  const int64_t d = link_record(subface::coefficient_d(phase), f, l);
  if (v <= 0 || d <= 0) return;
  int32_t k = 0;
  for_far_cells(a, b, [&](int32_t, int32_t, int32_t, int32_t c) {
    ++k;
    F[v + k] -= (F[int64_t{pc} + c] - pcp) * F[d + k];
  });
}

}  // namespace

void UNPCL1(int32_t l, int32_t f, int32_t a, int32_t b, int32_t pc, float pcp) {
  correct_slots(1, l, f, a, b, pc, pcp);
}

void UNPCL2(int32_t l, int32_t f, int32_t a, int32_t b, int32_t pc, float pcp) {
  correct_slots(1, l, f, a, b, pc, pcp);
  correct_slots(2, l, f, a, b, pc, pcp);
}

namespace {

// The pressure correction: the pressure moves by the relaxed correction, each plus-face velocity
// by D times the correction difference across the face.
void pressure_update(int32_t pc, bool links) {
  // A negative DTFALS(1) is the linear relaxation factor; any other value (the default false
  // step 1.0E9 among them) leaves the correction whole.
  const float omega = DTFALS[1] < 0.0f ? -DTFALS[1] : 1.0f;
  const int32_t p = IPHUN[1];
  const int32_t phases = ONEPHS ? 1 : 2;
  const float* x = &F[pc];
  mb_offsets.plain();
  for_cells(links, true, [&](int32_t ix, int32_t iy, int32_t iz, int32_t l, bool xs) {
    if (LWSLD(l)) return;
    const float pcl = x[l];
    const int64_t w = storage_index(ix, iy, iz);
    if (p > 0) F[p + w] += pcl * omega;
    for (const int32_t f : {1, 3, 5}) {
      if (!LDIR[f]) continue;
      float other;
      if (links && CSTATP(f, l)) {
        int32_t a = 0, b = 0;
        LNKAB(f, l, a, b);
        if (std::abs(a) != std::abs(b)) {
          if (ONEPHS) {
            UNPCL1(l, f, a, b, pc, pcl);
          } else {
            UNPCL2(l, f, a, b, pc, pcl);
          }
          continue;
        }
        other = x[std::abs(a)];
      } else {
        if (LWSHUT(l, f) || !neighbour_in_grid(ix, iy, iz, f, xs)) continue;
        other = x[l + mb_offsets.offc[f]];
      }
      for (int32_t k = 1; k <= phases; ++k) {
        const int32_t fv = phase_face_velocity_store(k, f), d = face_coefficient_store(k, f);
        if (fv > 0 && d > 0) F[fv + w] -= (other - pcl) * F[int64_t{d} + l];
      }
    }
  });
  mb_offsets.plain();
  clear(pc);
}

}  // namespace

void UNPCOR(int32_t pc) { pressure_update(pc, true); }

void UNPCOS(int32_t pc) { pressure_update(pc, false); }

}  // namespace braxo

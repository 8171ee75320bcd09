// UNLKFL and UNLKFM: the mass fluxes of the phases through the plus faces that lie on a link.
#include <cstdlib>

#include "multiblock/link_face_terms.hpp"
#include "multiblock/link_lookup.hpp"
#include "multiblock/multiblock_data.hpp"
#include "multiblock/unstructured_stores.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/variable_lookup.hpp"

namespace braxo {

namespace {

// Grid direction 1 x, 2 y, 3 z of a plus face, and the component stores of a phase.
int32_t direction_of(int32_t f) { return f == 3 ? 1 : f == 1 ? 2 : 3; }

float cno(int32_t dir, int32_t k, int32_t l) { return word_or_zero(CNO[dir][k], l); }

// The face velocity along the face direction with LSG(4): the own velocity weighted by the
// face-normal CNO, plus the other two components averaged between the cell and the far cell.
float face_normal_velocity(const LinkFluxCell& c, int32_t dir, float u, int64_t w, int64_t w_far) {
  if (!mb_lsg[4]) return u;
  float q = c.weight[dir] * u;
  for (int32_t k = 1; k <= 3; ++k) {
    if (k == dir || c.component[k] <= 0) continue;
    q += c.weight[k] * 0.5f * (F[c.component[k] + w] + F[c.component[k] + w_far]);
  }
  return q;
}

// The flux rho*r*u*area with the fraction and (held per cell) the density of the upwind side.
float upwind_flux(const LinkFluxCell& c, float u, float area, int32_t far, int64_t w_far) {
  float r = c.fraction, rho = c.rho;
  if (u < 0.0f) {
    if (c.fraction_store > 0) r = F[c.fraction_store + w_far];
    if (density_per_cell(c.phase)) rho = cell_phase_density(c.phase, far, w_far);
  }
  return rho * r * u * area;
}

void phase_fluxes(int32_t n, int32_t phase) {
  LinkFluxCell c;
  c.phase = phase;
  const int32_t fraction_var = phase == 1 ? stdvar::R1 : n == stdvar::RS ? stdvar::RS : stdvar::R2;
  c.fraction_store = ONEPHS ? 0 : IPHUN[fraction_var];
  const int32_t* comp = ccm_velocity_variables[phase - 1];
  for (int32_t k = 1; k <= 3; ++k) c.component[k] = comp[k - 1] > 0 ? IPHUN[comp[k - 1]] : 0;
  const int32_t faces[3] = {3, 1, 5};
  for_grid_cells([&](int32_t ix, int32_t iy, int32_t iz, int32_t l, int64_t w) {
    if (LWSLD(l)) return;
    c.rho = cell_phase_density(phase, l, w);
    c.fraction = c.fraction_store > 0 ? F[c.fraction_store + w] : 1.0f;
    for (const int32_t f : faces) {
      if (!LDIR[f] || !CSTATP(f, l)) continue;
      const int32_t dir = direction_of(f);
      for (int32_t k = 1; k <= 3; ++k) c.weight[k] = cno(dir, k, l);
      // The U component counts across the N and H faces only when x has several cells.
      if (f != 3 && NX == 1) c.weight[1] = 0.0f;
      int32_t a = 0, b = 0;
      LNKAB(f, l, a, b);
      if (std::abs(a) != std::abs(b)) {
        UNLKFM(f, ix, iy, iz, l, c);
        continue;
      }
      const int32_t far = std::abs(a);
      const int32_t flux = face_flux_store(phase, f);
      if (flux <= 0) continue;
      const int64_t w_far = field_index_of(far);
      const float u = face_normal_velocity(c, dir, word_or_zero(phase_face_velocity_store(phase, f), w), w, w_far);
      F[flux + w] = upwind_flux(c, u, word_or_zero(AREA[f], l), far, w_far);
    }
  });
}

}  // namespace

void UNLKFM(int32_t f, int32_t /*ix*/, int32_t /*iy*/, int32_t /*iz*/, int32_t l, const LinkFluxCell& c) {
  const int64_t flux = link_record(subface::flux(c.phase), f, l);
  if (flux <= 0) return;
  const int64_t velocity = link_record(subface::velocity(c.phase), f, l);
  const int64_t area = link_record(subface::AREA, f, l);
  const int64_t w = field_index_of(l);
  const int32_t dir = direction_of(f);
  int32_t a = 0, b = 0;
  LNKAB(f, l, a, b);
  int32_t j = 0;
  for_far_cells(a, b, [&](int32_t x, int32_t y, int32_t z, int32_t far) {
    ++j;
    const int64_t w_far = storage_index(x, y, z);
    const float u = face_normal_velocity(c, dir, velocity > 0 ? F[velocity + j] : 0.0f, w, w_far);
    F[flux + j] = upwind_flux(c, u, area > 0 ? F[area + j] : 0.0f, far, w_far);
  });
}

void UNLKFL(int32_t n) {
  if (!LTPHS1(n)) {
    phase_fluxes(n, 2);
    return;
  }
  phase_fluxes(n, 1);
  if (!ONEPHS && n == stdvar::P1) phase_fluxes(n, 2);
}

}  // namespace braxo

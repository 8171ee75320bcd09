// UNWFUN and UNKEGB.
#include "multiblock/turbulence_hooks.hpp"

#include <algorithm>
#include <cmath>

#include "util/messages/stop.hpp"
#include "control/storage_requests.hpp"
#include "multiblock/cell_walk.hpp"
#include "multiblock/generation_function.hpp"
#include "multiblock/multiblock_data.hpp"
#include "multiblock/stage_services.hpp"
#include "rundata/call_points.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/patchwise_access.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "util/misc/comparisons.hpp"
#include "util/patch/patch_access.hpp"
#include "util/per_run.hpp"

namespace braxo {

namespace {

// Computes the relative speed at wall patches and the buoyancy generation of a k-e run with its
// source terms. The buoyancy part passes through one shared record: the set-up fills it at the
// start, the iteration start of a slab reads it to write that slab's generation, and the source
// stage turns the same slab into a coefficient and a value for KE and EP. The stages must
// therefore run in that order. The wall speed needs none of this state and depends on the patch
// tables and the velocity fields.
CcmBuoyancy buoyancy;
const PerRun per_run{buoyancy};

// The choices are gathered in a local record and copied over the shared one at the end, so nothing
// from an earlier set-up survives.
void set_up() {
  CcmBuoyancy s;
  s.boussinesq = !ISTLPX(RHO1);
  if (s.boussinesq) {
    s.variable = ITEM1 > 0 ? ITEM1 : stdvar::H1;
    s.enthalpy = ITEM1 <= 0;
  } else {
    // The density form reads DEN1 both for its gradient and as the divisor, so a run without that
    // store has to stop here.
    if (!(DEN1 > 0 && LSTORD(DEN1))) {
      WRTXU6("GXKEGB requires the STORE(DEN1) in Q1!  ");
      error_stop(1);
    }
    s.variable = DEN1;
  }
  // A Prandtl number that is not positive gives no buoyancy term rather than an infinite one.
  s.inverse_prt = PRT[s.variable] > 0.0f ? 1.0f / PRT[s.variable] : 0.0f;
  const int32_t genb = IVARNM("GENB");
  s.genb = genb > 0 && LSTORD(genb) ? genb : 0;
  if (s.genb == 0) {
    // Without a stored GENB one slab of work space takes its place. It is zeroed from word 1
    // because the slab stores are indexed from 1 to NXNYST.
    GXMAKE(s.genb_work, NXNYST, "GENB");
    std::fill(F + s.genb_work + 1, F + s.genb_work + NXNYST + 1, 0.0f);
  }
  const float gravity[4] = {0.0f, BUOYA, BUOYB, BUOYC};
  const int32_t cells[4] = {0, NX, NY, NZ};
  // A direction one cell thick has no neighbour to difference. A direction without gravity is
  // skipped too, unless mb_lsg[3] asks for the gradients regardless.
  for (int32_t k = 1; k <= 3; ++k) s.direction[k] = cells[k] > 1 && (mb_lsg[3] || gravity[k] != 0.0f);
  buoyancy = s;
}

// Either branch gives the address one word before the first cell, so g[1] is the cell IX = 1, IY =
// 1.
float* genb_slab() {
  return buoyancy.genb > 0 ? F + L0F(buoyancy.genb) : F + buoyancy.genb_work;
}

void slab_generation() {
  if (!(INDVAR <= stdvar::R2 || (ILTLS > 0 && INDVAR == ILTLS))) return;
  const int32_t phi = whole_field_store(buoyancy.variable);
  if (phi <= 0) return;
  float* g = genb_slab();
  const float* nut = VIST > 0 && LSTORD(VIST) ? F + L0F(VIST) : nullptr;
  const float* rho = buoyancy.boussinesq ? nullptr : F + L0F(buoyancy.variable);
  const int32_t iz = IZSTEP;
  for (int32_t ix = 1; ix <= NX; ++ix) {
    for (int32_t iy = 1; iy <= NY; ++iy) {
      // Slab index with IY fastest: for NY = 5 the cell IX = 2, IY = 3 is word 8.
      const int32_t i = (ix - 1) * NY + iy;
      const int32_t l = cell_index(ix, iy, iz);
      if (LWSLD(l) || nut == nullptr) {
        g[i] = 0.0f;
        continue;
      }
      float grad[3];
      cell_gradient(phi, ix, iy, iz, buoyancy.direction, grad);
      const float b = BUOYA * grad[0] + BUOYB * grad[1] + BUOYC * grad[2];
      float genb;
      if (buoyancy.boussinesq) {
        genb = DVO1DT * b * nut[i] * buoyancy.inverse_prt;
        if (buoyancy.enthalpy) genb /= (KCPWF > 0 ? F[int64_t{KCPWF} + l] : CP1) + TINY;
      } else {
        genb = -b * nut[i] * buoyancy.inverse_prt / (rho[i] + TINY);
      }
      // An infinite or NaN result is stored as zero, so that it cannot spread into the KE and EP
      // sources.
      g[i] = std::isfinite(genb) ? genb : 0.0f;
    }
  }
}

}  // namespace

const CcmBuoyancy& ccm_buoyancy() { return buoyancy; }

void buoyancy_source_terms(const float* g, float ep_factor, float* epke) {
  const bool ke = INDVAR == stdvar::KE, ep = INDVAR == stdvar::EP;
  if (!(ke || ep)) return;
  if (ISC != source_coefficient_section(4) && ISC != source_value_section(4)) return;
  const float* k = F + L0F(stdvar::KE);
  const float factor = ke ? 1.0f : ep_factor;
  if (ISC == source_coefficient_section(4)) {
    float* co = F + L0F(CO);
    // With k = 4 and g = -2 the coefficient is 0.5 and the value 0, a sink. With g = 2 the first
    // argument is negative, so the coefficient is FIXFLU and the value 2/FIXFLU, whose product is
    // the source 2.
    for (int32_t i = 1; i <= NXNYST; ++i) co[i] = std::max(-factor * g[i] / (k[i] + TINY), FIXFLU);
    return;
  }
  float* val = F + L0F(VAL);
  if (ke) {
    for (int32_t i = 1; i <= NXNYST; ++i) val[i] = std::max(g[i] / FIXFLU, 0.0f);
    return;
  }
  const float* e = F + L0F(stdvar::EP);
  for (int32_t i = 1; i <= NXNYST; ++i) {
    const float r = e[i] / (k[i] + TINY);
    if (epke) epke[i] = r;
    val[i] = std::max(r * ep_factor * g[i] / FIXFLU, 0.0f);
  }
}

void UNKEGB() {
  if (IGR == GROUP_START && ISC == START_AFTER_ECHO) set_up();
  else if (IGR == GROUP_STAGES && ISC == STAGE_ITERATION_START) slab_generation();
  else if (IGR == GROUP_SOURCES) buoyancy_source_terms(genb_slab(), 1.0f, nullptr);
}

void UNWFUN(int32_t IREG, int32_t IZ) {
  const int32_t type = patch_type(IREG);
  if (!is_wall_type(type)) return;
  // Wall types come in pairs, so integer division maps offsets 0 and 1 from TYPE_EWALL to
  // direction 1, 2 and 3 to direction 2, 4 and 5 to direction 3.
  const int32_t k = (type - TYPE_EWALL) / 2 + 1;
  const int32_t ixf = patch_extent(IREG, 3), ixl = patch_extent(IREG, 4);
  const int32_t iyf = patch_extent(IREG, 5), iyl = patch_extent(IREG, 6);
  const int32_t n = (ixl - ixf + 1) * (iyl - iyf + 1);
  const int32_t store = L0PVAR(PV_RLVL, IREG, IZ);
  if (store <= 0 || n <= 0) return;
  float* rel = F + store;
  // The squares are summed into this store, so it must start at zero; on a slab outside the patch
  // the zeros are the result.
  std::fill(rel + 1, rel + n + 1, 0.0f);
  const int32_t* phase = ccm_velocity_variables[LTPHS1(INDVAR) ? 0 : 1];
  // Row k lists the two components that lie in a wall normal to direction k, counted from 0; row 0
  // is a filler.
  const int32_t tangential[4][2] = {{0, 0}, {1, 2}, {0, 2}, {0, 1}};
  const bool in_range = IZ >= patch_extent(IREG, 7) && IZ <= patch_extent(IREG, 8);
  for (const int32_t c : tangential[k]) {
    const int32_t v = phase[c];
    const int32_t p = v > 0 ? whole_field_store(v) : 0;
    if (p <= 0 || !in_range) continue;
    float coef = 0.0f, wall = 0.0f;
    GETCOV(IREG, v, coef, wall);
    if (coef == NO_COVAL || wall == OPPVAL || wall == SAME) wall = 0.0f;  // a wall at rest
    // The count restarts for each component, so both squares land in the same cell: differences of
    // 3 and 4 give 25, and the root below makes it 5.
    int32_t m = 0;
    for (int32_t ix = ixf; ix <= ixl; ++ix) {
      for (int32_t iy = iyf; iy <= iyl; ++iy) {
        const float d = F[p + storage_index(ix, iy, IZ)] - wall;
        rel[++m] += d * d;
      }
    }
  }
  // The wall functions read a speed here (Reynolds number RLVL/nu, stress RLVL^2 s).
  for (int32_t m = 1; m <= n; ++m) rel[m] = std::sqrt(rel[m]);
}

}  // namespace braxo

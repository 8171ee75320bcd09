// What the patch sources do with the fields SODATA prepares: ADDCV, ADDMAS, WALVEL with RELVL2,
// and CHKSET.
#include "assembly/patch_source_terms.hpp"

#include <algorithm>
#include <cmath>

#include "assembly/assembly_words.hpp"
#include "assembly/flux_state.hpp"
#include "assembly/patch_balance.hpp"
#include "assembly/patch_source_entry.hpp"
#include "assembly/residual_floor.hpp"
#include "control/diag/diagnostic_prints.hpp"
#include "control/dispatcher.hpp"
#include "control/env/trace.hpp"
#include "util/messages/stop.hpp"
#include "rundata/blocks.hpp"
#include "rundata/call_points.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/patchwise_access.hpp"
#include "util/access/storage_access.hpp"
#include "assembly/boundary_sources.hpp"
#include "util/messages/messages.hpp"
#include "util/misc/comparisons.hpp"
#include "util/patch/patch_access.hpp"
#include "util/scoped_word.hpp"

namespace braxo {

namespace {

inline int64_t slab_index(int32_t ix, int32_t iy) { return iy + int64_t{ix - 1} * NY; }

bool traced() { return FLAG || source_entry.debug; }

// Patch-wise value of the mass flux for cell (ix, iy) of the patch block at location l0.
inline float block_value(int64_t l0, int32_t ix, int32_t iy) {
  return F[l0 + int64_t{ix - IXF} * (IYL - IYF + 1) + (iy - IYF) + 1];
}

// One inflow target of a mass-flow patch: its coefficient, and the mass flux that goes with it
// for the patch total.
struct InflowShare {
  int64_t t;
  float c;
  float m;
};

// What one call of ADDCV carries from stage to stage: the entry, the call's arguments, the stores
// it works on, the velocity stride and the totals it builds.
struct CellSourceCall {
  const PatchSourceEntry& e;
  int32_t xyvel;  // the patch-wise mass-flux variable of the entry's face
  bool addflg;    // also add the coefficients to the store kapdv
  int32_t kapdv;
  int64_t co = KD8, val = KD11, phi = e.phi, ap = KAP, su = KSU;
  int32_t s = 0;        // the stride to the velocity's neighbour along its own direction
  float total = 0.0f;   // the entry's source of the slab
  float totflo = 0.0f;  // inflow total for the residual reference

  bool adds_to_kapdv() const { return addflg && kapdv > 0; }
};

// 1. The velocity stride: U and V of a patch that is neither masked nor of type 13 share their
// inflow between the cell and its neighbour along their own direction.
int32_t velocity_stride(const PatchSourceEntry& e) {
  int32_t s = 0;
  if (!e.mask && e.itype != 13) {
    if (UVLCTY && NX > 1) s = NY;
    if (VVLCTY && NY > 1) s = 1;
  }
  return s;
}

// Runs body(i) over the cells of the patch range of the slab.
template <class Body>
void each_cell(Body body) {
  for (int32_t ix = IXF; ix <= IXL; ++ix)
    for (int32_t iy = IYF; iy <= IYL; ++iy) body(slab_index(ix, iy));
}

// 2. Rotation of polar U values given as U*r or U/r.
void rotate_polar_values(const CellSourceCall& c) {
  if (c.e.iusg == 0 || KXYR <= 0) return;
  const float power = static_cast<float>(-c.e.iusg);
  each_cell([&](int64_t i) { F[c.val + i] *= std::pow(F[KXYR + i], power); });
}

// 3. Quadratic coefficient of a negative plain coefficient.
void quadratic_coefficient(const CellSourceCall& c) {
  const PatchSourceEntry& e = c.e;
  if (!(e.cphi < 0.0f && !ISTLPX(e.cphi) && e.name[0] != '*')) return;
  each_cell([&](int64_t i) {
    F[c.co + i] = std::fabs((F[c.val + i] - F[c.phi + i]) * F[c.co + i]);
  });
}

// 4. Geometry: the coefficient times the geometry store, averaged over the two cells of a
// velocity parallel to a wall.
void apply_geometry(const CellSourceCall& c) {
  const PatchSourceEntry& e = c.e;
  if (!(e.geom > 0 && e.cphi != 0.0f)) return;
  const int64_t g = e.geom;
  each_cell([&](int64_t i) {
    float factor = F[g + i];
    if (e.wall && c.s > 0) {
      int64_t j = i + c.s;
      if (j > NXNYST) j -= NXNYST;
      factor = 0.5f * (F[g + i] + F[g + j]);
    }
    F[c.co + i] *= factor;
  });
}

// 5. Phase-fraction-gradient source of RGRAD patches.
void phase_fraction_gradient(const CellSourceCall& c) {
  const PatchSourceEntry& e = c.e;
  const int64_t r = e.rfrac;
  const int32_t stride = UVLCTY ? NY : VVLCTY ? 1 : NFM;
  for (int32_t ix = IXF; ix <= IXL; ++ix)
    for (int32_t iy = IYF; iy <= IYL; ++iy) {
      const int64_t i = slab_index(ix, iy);
      int64_t j = i + stride;
      if (UVLCTY && ix == NX) j = XCYCLE ? (j - 1) % NXNYST + 1 : i;
      if (VVLCTY && iy == NY) j = i;
      const float g = e.geom > 0 ? F[e.geom + i] : 1.0f;
      F[c.su + i] += (F[r + i] + F[r + j]) * 0.5f * (F[r + i] - F[r + j] - F[c.co + i]) *
                     F[c.val + i] * g;
    }
}

// 6a. The inflow of a temperature equation into cell i, weighted by the specific heat: the
// whole of it into the cell.
void temperature_inflow(CellSourceCall& c, int64_t i, float m1) {
  const PatchSourceEntry& e = c.e;
  const float v = F[c.val + i];
  const float cp = e.cp > 0 ? F[e.cp + i] : 1.0f;
  const float theta = F[c.phi + i] + TEMP0;
  if (!e.nocp) {
    const float m = m1 * cp;
    const float a = std::max(m, 0.0f);
    F[c.ap + i] += a;
    F[c.su + i] += a * (v - F[c.phi + i]);
    if (c.adds_to_kapdv()) F[c.kapdv + i] += a;
    c.total += m * (m > 0.0f ? TEMP0 + v : theta);
    if (!LZB31(static_cast<int32_t>(i))) c.totflo += a * theta;
  } else {
    const float a = std::max(m1, 0.0f);
    F[c.ap + i] += a * cp;
    F[c.su + i] += a * (v - cp * theta);
    if (c.adds_to_kapdv()) F[c.kapdv + i] += a * cp;
    c.total += m1 * (m1 > 0.0f ? v : theta);
    if (!LZB31(static_cast<int32_t>(i))) c.totflo += a * theta;
  }
}

// 6b. The share of a W inflow that cell i takes from the mass fluxes m1 of this slab's face and
// m2 of the next, by which of the cell's z faces are shut and where the patch ends.
InflowShare w_inflow_share(const PatchSourceEntry& e, int64_t i, float m1, float m2) {
  const bool high_closed = LZSHUT(static_cast<int32_t>(i), 5);
  const bool low_closed = LZSHUT(static_cast<int32_t>(i), 6);
  const int32_t next_cell = IZSTEP * NXNY + static_cast<int32_t>(i);
  const bool next_high_closed = IZSTEP < NZ && LWSHUT(next_cell, 5);
  const float p1 = std::max(m1, 0.0f), p2 = std::max(m2, 0.0f);
  if (e.w_below) return next_high_closed ? InflowShare{i, p2, m2} : InflowShare{i, 0.5f * p2, 0.5f * m2};
  if (e.w_single) return {i, p1, m1};
  if (high_closed) return {i, 0.0f, 0.0f};
  if (low_closed && e.w_last) return {i, p1, m1};
  if (low_closed) return {i, p1 + 0.5f * p2, m1 + 0.5f * m2};
  if (e.w_last) return {i, 0.5f * p1, 0.5f * m1};
  if (next_high_closed) return {i, 0.5f * p1 + p2, 0.5f * m1 + m2};
  return {i, 0.5f * (p1 + p2), 0.5f * (m1 + m2)};
}

// 6c. The shares of a U or V inflow: half into the cell and half into its low neighbour along
// the velocity's direction, all of it into the one that is open when the other is solid or
// missing. Returns the number of shares.
int lateral_inflow_shares(const CellSourceCall& c, int64_t i, int32_t ix, int32_t iy, float m1,
                          InflowShare (&shares)[2]) {
  const int32_t s = c.s;
  const int32_t line = UVLCTY ? ix : iy;
  const int32_t first_line = 1, last_line = UVLCTY ? NX : NY;
  const float half = 0.5f * std::max(m1, 0.0f);
  int64_t k = i - s, l = i + s;
  const bool cyclic = UVLCTY && XCYCLE;
  if (cyclic && line == first_line) k = i - s + NXNY;
  if (cyclic && line == last_line) l = i + s - NXNY;
  const bool k_exists = cyclic || line != first_line;
  const bool l_exists = cyclic || line != last_line;
  if (!k_exists || LZSLD(static_cast<int32_t>(k))) {
    shares[0] = {i, 2.0f * half, m1};
    return 1;
  }
  if (!l_exists || LZSLD(static_cast<int32_t>(l))) {
    shares[0] = {k, 2.0f * half, m1};
    return 1;
  }
  shares[0] = {i, half, 0.5f * m1};
  shares[1] = {k, half, 0.5f * m1};
  return 2;
}

// 6d. Adds the inflow shares of cell i to AP and SU (and to the virtual-mass stores vm_c, vm_s
// when they are kept), and their mass fluxes times the inflowing or the cell value to the total.
void add_inflow_shares(CellSourceCall& c, int64_t i, const InflowShare* shares, int n,
                       int64_t vm_c, int64_t vm_s) {
  const float v = F[c.val + i];
  for (int k = 0; k < n; ++k) {
    const InflowShare& sh = shares[k];
    const float d = v - F[c.phi + sh.t];
    F[c.ap + sh.t] += sh.c;
    F[c.su + sh.t] += sh.c * d;
    if (c.adds_to_kapdv()) F[c.kapdv + sh.t] += sh.c;
    if (vm_c > 0) {
      F[vm_c + sh.t] = sh.c;
      F[vm_s + sh.t] = sh.c * d;
    }
    c.total += sh.m * (sh.m > 0.0f ? v : F[c.phi + sh.t]);
  }
  if (n > 0 && !LZB31(static_cast<int32_t>(i))) c.totflo += shares[0].c * F[c.phi + i];
}

// 6. Convection of VAL into the domain by the patch's mass inflow.
void convect_inflow(CellSourceCall& c) {
  const PatchSourceEntry& e = c.e;
  const int64_t m1_block = L0PVAR(c.xyvel, e.ireg, 0);
  const bool w = WVLCTY;
  const bool have_next = w && IZSTEP + 1 <= e.izl;
  const int64_t m2_block = have_next ? L0PVAR(c.xyvel, e.ireg, IZSTEP + 1) : 0;
  const int64_t con = G12CON ? int64_t{K12CON} : 0;
  const bool velocity = VELCTY;
  const int64_t vm_c = CVM != 0.0f && velocity ? int64_t{e.phase1 ? KCVMC : KCVMD} : 0;
  const int64_t vm_s = CVM != 0.0f && velocity ? int64_t{e.phase1 ? KSVMC : KSVMD} : 0;
  for (int32_t ix = IXF; ix <= IXL; ++ix) {
    for (int32_t iy = IYF; iy <= IYL; ++iy) {
      const int64_t i = slab_index(ix, iy);
      if (LZSLD(static_cast<int32_t>(i))) continue;
      const float f_con = con > 0 ? F[con + i] : 1.0f;
      // The mass flux of this slab (the slab's own patch block does not exist below the
      // patch) and of the next one.
      const float m1 = e.w_below && w ? 0.0f : block_value(m1_block, ix, iy) * f_con;
      const float m2 = m2_block > 0 ? block_value(m2_block, ix, iy) * f_con : 0.0f;
      if (TEM) {
        temperature_inflow(c, i, m1);
        continue;
      }
      InflowShare shares[2];
      int n = 1;
      if (w)
        shares[0] = w_inflow_share(e, i, m1, m2);
      else if (c.s > 0)
        n = lateral_inflow_shares(c, i, ix, iy, m1, shares);
      else
        shares[0] = {i, std::max(m1, 0.0f), m1};
      add_inflow_shares(c, i, shares, n, vm_c, vm_s);
    }
  }
}

// 7. The ordinary source. A FIXVAL entry fixes the value: AP gains FIXVAL and SU
// FIXVAL*(VAL - PHI), so that the solve puts VAL into the patch cells. Its total is no source
// (FIXVAL times a difference at round-off): the cells' hold takes its place (patch_balance).
void ordinary_source(CellSourceCall& c) {
  const PatchSourceEntry& e = c.e;
  const bool to_kapdv = e.fixval ? CCM && c.adds_to_kapdv() : c.adds_to_kapdv();
  each_cell([&](int64_t i) {
    F[c.ap + i] += F[c.co + i];
    if (to_kapdv) F[c.kapdv + i] += F[c.co + i];
  });
  if (!e.fixval) {
    // A linearised source C (VAL - PHI) rounds as its coefficient times the values it joins: a
    // large coefficient holds the residual no closer than that, however small its flow.
    double joined = 0.0;
    each_cell([&](int64_t i) {
      const float co = std::fabs(F[c.co + i]);
      if (co < FIXVAL) joined += co * (std::fabs(F[c.val + i]) + std::fabs(F[c.phi + i]));
    });
    add_slab_terms(INDVAR, static_cast<float>(joined));
  }
  if (e.cphi != 0.0f) {
    const bool held = e.fixval && e.lastit && holds_apply(INDVAR);
    if (held) hold_cells_begin(e.q, INDVAR, KSU);
    float sumz = 0.0f;
    FN112(-KSU, -KD8, -KD11, -e.phi, sumz);
    NAMSUB = "ADDCV ";
    if (held) hold_cells_end(KSU);
    if (e.lastit && !e.fixval) c.total += sumz;
    if (e.debug) WRNR1("sumz", sumz);
  }
}

}  // namespace

void ADDCV(float& sumso, int32_t xyvel, bool addflg, int32_t kapdv) {
  const PatchSourceEntry& e = source_entry;
  const ScopedWord<FixedText<6>> keep_name(NAMSUB);
  NAMSUB = "ADDCV ";
  if (traced()) BANNER(1, "ADDCV", 0);
  CellSourceCall c{e, xyvel, addflg, kapdv};
  if (e.debug) PRSLB2(KSU, "subf", KAP, "apbf");

  c.s = velocity_stride(e);
  rotate_polar_values(c);
  quadratic_coefficient(c);
  apply_geometry(c);
  if (e.itype == 14) {
    // RGRAD patches have their phase-fraction-gradient source and nothing else.
    phase_fraction_gradient(c);
    if (traced()) BANNER(2, "ADDCV", 0);
    return;
  }
  if (e.massor && e.itype != 15 && !CVAVAR) convect_inflow(c);
  ordinary_source(c);
  // 8. Residual reference.
  if (NEWRH1 && L0TTFL > 0) F[int64_t{L0TTFL} + solved_entry(INDVAR)] += std::fabs(c.totflo);
  // 9. The entry's total of the last iteration.
  if (e.lastit) sumso += c.total;
  if (e.debug) {
    PRSLB2(KSU, "suaf", KAP, "apaf");
    WRNR2("sumso", sumso, "totflo", c.totflo);
  }
  if (traced()) BANNER(2, "ADDCV", 0);
}

void ADDMAS(int32_t min, int32_t mout, int32_t cm, int32_t flx, float& sumso) {
  const PatchSourceEntry& e = source_entry;
  const ScopedWord<FixedText<6>> keep_name(NAMSUB);
  NAMSUB = "ADDMAS";
  if (traced()) BANNER(1, "ADDMAS", 0);
  const int64_t p = L0F(stdvar::P1), cms = KD5, vms = KD8;
  // 2. Square-root law of a negative mass coefficient.
  if (e.cphi <= 0.0f && !ISTLPX(e.cphi)) {
    for (int32_t ix = IXF; ix <= IXL; ++ix)
      for (int32_t iy = IYF; iy <= IYL; ++iy) {
        const int64_t i = slab_index(ix, iy);
        F[cms + i] /= std::sqrt(std::fabs(F[cms + i] * (F[vms + i] - F[p + i]))) + TINY;
      }
  }
  float sum = 0.0f, flows = 0.0f, resolution = 0.0f, highest = 0.0f;
  for (int32_t ix = IXF; ix <= IXL; ++ix) {
    for (int32_t iy = IYF; iy <= IYL; ++iy) {
      const int64_t i = slab_index(ix, iy);
      float c = F[cms + i];
      if (e.geom > 0) c *= F[e.geom + i];  // 3. geometry
      float m = LZSLD(static_cast<int32_t>(i)) ? 0.0f : (F[vms + i] - F[p + i]) * c;
      if (m > 0.0f) {
        if (e.itype == 15) {
          m = 0.0f, c = 0.0f;
        } else {
          F[int64_t{min} + i] += m;
        }
      } else {
        if (e.itype == 23) {
          m = 0.0f, c = 0.0f;
        } else {
          if (e.r2solved && e.cphi != FIXFLU) {
            const float r = F[e.rfrac + i];
            m *= r, c *= r;
          }
          F[int64_t{mout} + i] -= m;
        }
      }
      F[cms + i] = c;
      F[int64_t{flx} + i] = m;
      sum += m;
      if (e.lastit) {
        const float level = std::max(std::fabs(F[vms + i]), std::fabs(F[p + i]));
        flows += std::fabs(m);
        if (e.cphi != FIXFLU) {
          resolution += std::fabs(c) * store_spacing(level);
          highest = std::max(highest, level);
        }
      }
    }
  }
  const int32_t phase = flux_phase.first ? 1 : 2;
  phase_patch_mass_flow[phase] += flows;
  phase_pressure_patch_resolution[phase] += resolution;
  phase_pressure_patch_level[phase] = std::max(phase_pressure_patch_level[phase], highest);
  // 5., 6. The mass coefficient per unit density into CM.
  for (int32_t ix = IXF; ix <= IXL; ++ix)
    for (int32_t iy = IYF; iy <= IYL; ++iy) {
      const int64_t i = slab_index(ix, iy);
      if (!DENPCO && e.rho > 0) F[cms + i] /= F[e.rho + i] + TINY;
      F[int64_t{cm} + i] += F[cms + i];
    }
  if (e.lastit) sumso += sum;
  if (e.debug) WRNR2("sum", sum, "sumso", sumso);
  if (traced()) BANNER(2, "ADDMAS", 0);
}

namespace {

// The cell-centre value of staggered velocity n of phase p in cell i.
float centre_velocity(int32_t n, int64_t i, int32_t ix, int32_t iy) {
  const int64_t l = L0F(n);
  if (n <= stdvar::U2) {  // U: east faces
    if (NX == 1) return F[l + i];
    if (ix == 1) return XCYCLE ? 0.5f * (F[l + i] + F[l + i + NXM1NY]) : F[l + i];
    if (ix == NX && !XCYCLE) return F[l + i - NY];
    return 0.5f * (F[l + i] + F[l + i - NY]);
  }
  if (n <= stdvar::V2) {  // V: north faces
    if (NY == 1) return F[l + i];
    if (iy == 1) return F[l + i];
    if (iy == NY) return F[l + i - 1];
    return 0.5f * (F[l + i] + F[l + i - 1]);
  }
  // W: high faces of this slab and of the slab below.
  if (IZSTEP == 1 || PARAB) return F[l + i];
  if (IZSTEP == NZ) return F[l + i - NFM];
  return 0.5f * (F[l + i] + F[l + i - NFM]);
}

// KD7 := |u_c| + TINY of one stored tangential velocity, or sqrt(TINY + u1^2 + u2^2) of two.
void RELVL2(int32_t n1, int32_t n2) {
  const ScopedWord<FixedText<6>> keep_name(NAMSUB);
  NAMSUB = "RELVL2";
  for (int32_t ix = IXF; ix <= IXL; ++ix)
    for (int32_t iy = IYF; iy <= IYL; ++iy) {
      const int64_t i = slab_index(ix, iy);
      const float u1 = centre_velocity(n1, i, ix, iy);
      if (n2 == 0) {
        F[int64_t{KD7} + i] = std::fabs(u1) + TINY;
      } else {
        const float u2 = centre_velocity(n2, i, ix, iy);
        F[int64_t{KD7} + i] = std::sqrt(TINY + u1 * u1 + u2 * u2);
      }
    }
}

}  // namespace

void WALVEL(int32_t itype, bool phase1, int32_t ixy0, float tlpx, int32_t iusg, bool debug) {
  const int32_t p = phase1 ? 1 : 2;
  const int32_t d = (itype - 17) / 2 + 1;
  const int32_t u = 2 + p, v = 4 + p, w = 6 + p;
  const int32_t candidates[2] = {d == 1 ? v : u, d == 3 ? v : w};
  const ScopedWord<int32_t> keep_indvar(INDVAR), keep_val(VAL);
  int32_t sign_g = iusg;
  if (sign_g == 0) {
    const std::string_view tail = source_entry.name.view().substr(5, 3);
    if (tail == "UMR") sign_g = 1;
    if (tail == "UDR") sign_g = -1;
  }
  int32_t stored[2] = {0, 0};
  int32_t count = 0;
  for (int32_t n : candidates)
    if (ISTOF(n) != 0) stored[count++] = n;

  // The moving-wall velocity of stored velocity n into KDSTAG, with sign s; false when the
  // wall does not move in that component.
  const int64_t stag = KDSTAG;
  auto wall_velocity = [&](int32_t n, float s) {
    const int64_t q = coval_entry(IREG, n);
    if (q <= 0) return false;
    const float value = F[q + 3];
    if (value == 0.0f || value == OPPVAL || value == SAME) return false;
    if (ISTLPX(value)) {
      INDVAR = n;
      VAL = -KDSTAG;
      F[stag + ixy0] = tlpx;
      GR(13, static_cast<int32_t>(std::lround(0.1f * (tlpx - value))) + 12);
      CHKSET(KDSTAG + ixy0, source_entry.name);
      for (int32_t ix = IXF; ix <= IXL; ++ix)
        for (int32_t iy = IYF; iy <= IYL; ++iy) F[stag + slab_index(ix, iy)] *= s;
    } else {
      for (int32_t ix = IXF; ix <= IXL; ++ix)
        for (int32_t iy = IYF; iy <= IYL; ++iy) F[stag + slab_index(ix, iy)] = value * s;
    }
    if (n <= stdvar::U2 && sign_g != 0 && KXYR > 0) {
      for (int32_t ix = IXF; ix <= IXL; ++ix)
        for (int32_t iy = IYF; iy <= IYL; ++iy) {
          const int64_t i = slab_index(ix, iy);
          F[stag + i] *= std::pow(F[KXYR + i], static_cast<float>(-sign_g));
        }
    }
    return true;
  };

  // The velocities are shifted by the wall's own velocity for the relative speed, then put back
  // word for word from a copy (adding the shift back would not restore them exactly).
  std::vector<float> saved[2];
  bool moving = false;
  for (int k = 0; k < count; ++k) {
    const int32_t n = stored[k];
    if (!wall_velocity(n, -1.0f)) continue;
    const int64_t l = L0F(n);
    for (int32_t ix = IXF; ix <= IXL; ++ix)
      for (int32_t iy = IYF; iy <= IYL; ++iy) {
        const int64_t i = slab_index(ix, iy);
        saved[k].push_back(F[l + i]);
        F[l + i] += F[stag + i];
      }
    moving = true;
  }
  if (count == 1) RELVL2(stored[0], 0);
  if (count == 2) RELVL2(stored[0], stored[1]);
  if (moving) {
    for (int k = 0; k < count; ++k) {
      if (saved[k].empty()) continue;
      const int64_t l = L0F(stored[k]);
      size_t j = 0;
      for (int32_t ix = IXF; ix <= IXL; ++ix)
        for (int32_t iy = IYF; iy <= IYL; ++iy) F[l + slab_index(ix, iy)] = saved[k][j++];
    }
  }
  if (debug) {
    WRNI4("idir", d, "numvel", count, "ivel1", stored[0], "ivel2", stored[1]);
    if (count > 0) PRSLBT(L0F(stored[0]), "vel1");
    PRSLBT(KD7, "relv");
  }
}

void CHKSET(int32_t n, const Text8& patnam) {
  if (F[n] != TLPX) return;
  // The lines that say what is missing are the stop's message on the screen unit; the slab
  // print that follows them is for RESULT only.
  begin_stop_message();
  WRTX80("TALPEX from " + std::string(NAMFUN.trimmed()) + " & " + std::string(NAMSUB.trimmed()));
  WRTX80("but no setting made. Please check.");
  if (IGR == GROUP_SOURCES) {
    WRTX80(" PATCH NAME = " + patnam.str());
    WRNI2("INDVAR", INDVAR, "f index", n);
    WRNR1("f value", F[n]);
  } else if (IGR == GROUP_PROPERTIES) {
    static constexpr std::string_view properties[] = {
        "",
        "first-phase density",
        "first-phase drhodp",
        "second-phase density",
        "second-phase drhodp",
        "turbulent viscosity",
        "laminar viscosity",
        "laminar Prandtl no.",
        "phint(h1)",
        "phint(h2)",
        "first-phase temperature",
        "second-phase temperature",
        "first-phase length scale",
        "second-phase length scale",
        "first-phase specific heat",
        "second-phase specific heat"};
    if (ISC >= PROPERTY_DENSITY_1 && ISC <= PROPERTY_SPECIFIC_HEAT_2)
      WRTX80("The sought-for property is " + std::string(properties[ISC]));
  } else if (IGR == GROUP_INTERPHASE) {
    if (ISC == 21) WRTX80("The sought-for property is inter-phase-friction coefficient");
    if (ISC == 22) WRTX80("The sought-for property is inter-phase mass-transfer rate");
  }
  WRNI2("GROUP NO", IGR, "SECTN NO", ISC);
  hold_stop_message();
  PRSLBT(n, "vals");
  error_stop(2);
}

}  // namespace braxo

// SORCMP, PRSDIF, BPRSDF: the pressure-gradient source of the Cartesian components on DPDC
// patches.
#include "gbfc/cartesian_velocity_pressure_source.hpp"

#include <algorithm>
#include <cstdint>
#include <string>

#include "gbfc/cartesian_velocity_adjustment.hpp"
#include "gbfc/cartesian_velocity_kernels.hpp"
#include "gbfc/cartesian_velocity_words.hpp"
#include "gbfc/gbfs_stops.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"

namespace braxo {

namespace {

// The direction index (CCV_X, CCV_Y, CCV_Z) of the component INDVAR. A DPDC value for any other
// variable would leave the source stores of an earlier call in use: stop naming the data.
int32_t dpdc_component(const char* routine) {
  for (int32_t j = 0; j < 3; ++j)
    if (ccv.velocity[j] > 0 && INDVAR == ccv.velocity[j]) return j;
  const int32_t n = INDVAR;
  const std::string name =
      n >= 1 && n <= MAX_NPHI ? std::string(NAME[n].trimmed()) : std::to_string(n);
  gbfs_stop({std::string(routine) + ": patch " + std::string(CURPAT.trimmed()) +
                 " gives a pressure-gradient value (TLPX9)",
             "for variable " + name + "; only UC1, VC1 and WC1 take one."});
}

// The patch range of the current slab, kept inside the grid.
struct PatchRange {
  int32_t ixf, ixl, iyf, iyl;
};
PatchRange patch_range() {
  return {std::max(IXF, 1), std::min(std::abs(IXL), NX), std::max(IYF, 1), std::min(IYL, NY)};
}

// The pressure at the high neighbour, the cell and the low neighbour of cell c along direction
// j, as locations for FNDPDC; a missing neighbour gets the cell's own location (never read).
struct Neighbours {
  int32_t high, cell, low;
};

// Everything of one grid direction that the pressure difference across a cell needs.
struct Direction {
  int32_t j = 0;
  int32_t step = 0;           // neighbour step in the option's stores: NY, 1 or NX*NY
  int32_t storage_step = 0;   // the same in the storage of a stored variable (NFM for z)
  int32_t count = 0;          // NX, NY or NZ
  int32_t weight = 0;         // current slab of "FE", "FN" or "FH" (0 when not made)
  int32_t p = 0, p_high = 0, p_low = 0;  // P1 of the current slab and of the z neighbours
  const float* por = nullptr;      // porosity of the direction's faces, current slab
  const float* por_low = nullptr;  // ... of the low slab (z)

  static Direction of(int32_t j) {
    Direction d;
    d.j = j;
    const int32_t nxny = NX * NY;
    d.step = j == CCV_X ? NY : j == CCV_Y ? 1 : nxny;
    d.storage_step = j == CCV_Z ? NFM : d.step;
    d.count = j == CCV_X ? NX : j == CCV_Y ? NY : NZ;
    const int32_t fw = ccv.store.weight[j];
    d.weight = fw > 0 ? fw + ccv.slab_offset : 0;
    d.p = L0F(stdvar::P1);
    if (j == CCV_Z) {
      if (IZSTEP < NZ) d.p_high = -LNEGH(stdvar::P1);
      if (IZSTEP > 1) d.p_low = -LNEGL(stdvar::P1);
    }
    const int32_t porosity = j == CCV_X ? EPOR : j == CCV_Y ? NPOR : HPOR;
    if (porosity > 0 && LSTORD(porosity)) {
      d.por = F + L0F(porosity);
      if (j == CCV_Z && IZSTEP > 1) d.por_low = F - LNEGL(porosity);
    }
    return d;
  }
  int32_t index(int32_t ix, int32_t iy) const {
    return j == CCV_X ? ix : j == CCV_Y ? iy : IZSTEP;
  }
  // The open factors of the cell's high (pe) and low (pw) faces: the porosities where stored;
  // a boundary face or a face beside a solid cell is closed.
  void open_factors(int32_t ix, int32_t iy, float& pe, float& pw) const {
    const int32_t c = (ix - 1) * NY + iy, i = index(ix, iy);
    pe = 1.0f, pw = 1.0f;
    if (por) {
      pe = por[c];
      if (i > 1) pw = j == CCV_Z ? por_low[c] : por[c - step];
    }
    if (i == 1 || LSLDFC(ix, iy, -storage_step)) pw = 0.0f;
    if (i == count || LSLDFC(ix, iy, storage_step)) pe = 0.0f;
  }
  Neighbours pressure(int32_t c, int32_t index_in_direction) const {
    Neighbours n{p + c, p + c, p + c};
    if (index_in_direction < count) n.high = j == CCV_Z ? p_high + c : p + c + step;
    if (index_in_direction > 1) n.low = j == CCV_Z ? p_low + c : p + c - step;
    return n;
  }
  // The low face's pressure less the high face's, across cell (ix, iy).
  float difference(int32_t ix, int32_t iy) const {
    float pe = 0.0f, pw = 0.0f;
    open_factors(ix, iy, pe, pw);
    const int32_t c = (ix - 1) * NY + iy;
    const Neighbours n = pressure(c, index(ix, iy));
    return FNDPDC(n.high, n.cell, n.low, weight + c, step, pe, pw);
  }
};

}  // namespace

void SORCMP() {
  NAMSUB = "SORCMP";
  const int32_t j = dpdc_component("SORCMP");
  const CcvComponentStores& cs = ccv.store.component[j];
  const PatchRange r = patch_range();
  const float* ap = F + KAP;
  const float* su = F + KSU;
  const float* phi = F + L0F(INDVAR);
  float* sp_out = F + cs.SP;
  float* su_out = F + cs.SU;
  const float dt = DTFALS[INDVAR];
  const float* vol = F + IVOL;
  const float* rho = DEN1 > 0 && LSTORD(DEN1) ? F + L0F(DEN1) : nullptr;
  for (int32_t ix = r.ixf; ix <= r.ixl; ++ix)
    for (int32_t iy = r.iyf; iy <= r.iyl; ++iy) {
      const int32_t c = (ix - 1) * NY + iy;
      float sp = ap[c];
      if (dt > 0.0f) sp -= (rho ? rho[c] : RHO1) * vol[c] / dt;
      sp_out[c] = sp;
      su_out[c] = su[c] + sp * phi[c];
    }
  NAMSUB = "sorcmp";
}

void PRSDIF() {
  NAMSUB = "PRSDIF";
  const int32_t j = dpdc_component("PRSDIF");
  const CcvComponentStores& cs = ccv.store.component[j];
  const int32_t off = ccv.slab_offset;
  const PatchRange r = patch_range();
  const Direction d = Direction::of(j);
  const float* area = F + cs.CAR + off;
  float* val = F + L0F(VAL);
  const bool smooth = ccv.SMS && cs.S > 0;
  float* s = smooth ? F + cs.S + off : nullptr;
  if (smooth) {
    const float* su = F + KSU;
    for (int32_t ix = r.ixf; ix <= r.ixl; ++ix)
      for (int32_t iy = r.iyf; iy <= r.iyl; ++iy) s[(ix - 1) * NY + iy] = su[(ix - 1) * NY + iy];
  }
  for (int32_t ix = r.ixf; ix <= r.ixl; ++ix)
    for (int32_t iy = r.iyf; iy <= r.iyl; ++iy) {
      const int32_t c = (ix - 1) * NY + iy;
      float pe = 0.0f, pw = 0.0f;
      d.open_factors(ix, iy, pe, pw);
      const Neighbours n = d.pressure(c, d.index(ix, iy));
      if (smooth && pe != 0.0f && pw != 0.0f) {
        val[c] = 0.5f * (F[n.low] - F[n.high]) * area[c] +
                 0.25f * (s[c - d.step] + s[c + d.step] - 2.0f * s[c]);
      } else {
        val[c] = FNDPDC(n.high, n.cell, n.low, d.weight + c, d.step, pe, pw) * area[c];
      }
    }
  NAMSUB = "prsdif";
}

void BPRSDF() {
  NAMSUB = "BPRSDF";
  const int32_t i = dpdc_component("BPRSDF");
  CcvWords& w = ccv;
  if (!w.active[i]) {
    const char* name[3] = {"UC1", "VC1", "WC1"};
    const char* count[3] = {"NX", "NY", "NZ"};
    gbfs_stop({"BPRSDF: patch " + std::string(CURPAT.trimmed()) +
                   " gives a pressure-gradient value for " + name[i] + ",",
               std::string("whose direction has one cell (") + count[i] +
                   " = 1) on this body-fitted grid."});
  }
  if (w.first_pressure_variable == 0) w.first_pressure_variable = INDVAR;
  const int32_t off = w.slab_offset;
  const PatchRange r = patch_range();
  // The component's own direction first, then the others in grid order.
  const int32_t order[3][3] = {{0, 1, 2}, {1, 0, 2}, {2, 0, 1}};
  float* dp[3] = {};
  const float* b[3] = {};
  for (int32_t j = 0; j < 3; ++j) {
    if (!w.active[j]) continue;
    dp[j] = F + w.store.pressure_difference[j] + off;
    b[j] = F + w.store.mid_section[i][j] + off;
  }
  if (INDVAR == w.first_pressure_variable) {
    for (int32_t j = 0; j < 3; ++j) {
      if (!w.active[j]) continue;
      const Direction d = Direction::of(j);
      for (int32_t ix = r.ixf; ix <= r.ixl; ++ix)
        for (int32_t iy = r.iyf; iy <= r.iyl; ++iy) dp[j][(ix - 1) * NY + iy] = d.difference(ix, iy);
    }
  }
  float* val = F + L0F(VAL);
  for (int32_t ix = r.ixf; ix <= r.ixl; ++ix)
    for (int32_t iy = r.iyf; iy <= r.iyl; ++iy) {
      const int32_t c = (ix - 1) * NY + iy;
      float sum = 0.0f;
      for (const int32_t j : order[i])
        if (w.active[j]) sum += dp[j][c] * b[j][c];
      val[c] = sum;
    }
  NAMSUB = "bprsdf";
}

}  // namespace braxo

// GXHOL: the liquid-height model (column inventories, refill of VFOL, material index, mass flows
// of the continuity and volume-fraction equations).
#include "models/two_phase/liquid_height.hpp"

#include <algorithm>
#include <cmath>

#include "util/messages/stop.hpp"
#include "control/run_pickup.hpp"
#include "control/storage_requests.hpp"
#include "control/time_step_words.hpp"
#include "rundata/blocks.hpp"
#include "rundata/call_points.hpp"
#include "props/material_properties.hpp"
#include "rundata/input/materials_table.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "util/patch/patch_access.hpp"
#include "util/slab/slab_words.hpp"

namespace braxo {

using slab::store;

namespace {

LiquidHeightState& S = liquid_height_state;

constexpr int32_t X_COLUMNS = 1, Y_COLUMNS = 2, Z_COLUMNS = 3;
constexpr int32_t NORTH_FACES = 1, EAST_FACES = 3, HIGH_FACES = 5;
constexpr int32_t TYPE_WEST = 1, TYPE_SOUTH = 3, TYPE_LOW = 5;

// A setting the model cannot work with: the message on the printed output and an error stop.
[[noreturn]] void data_error(std::string_view text) {
  WRTX40(text);
  error_stop(1);
}

// The column of cell (ix, iy) of slab iz.
int32_t column_of(int32_t ix, int32_t iy, int32_t iz) {
  switch (S.direction) {
    case X_COLUMNS: return (iz - 1) * NY + iy;
    case Y_COLUMNS: return (iz - 1) * NX + ix;
    default: return (ix - 1) * NY + iy;
  }
}

bool update_sweep() { return ISWEEP > S.first_update && (ISWEEP - 1) % S.period == 0; }
bool first_sweep() { return ISWEEP == 1; }
// The step at which the run takes the columns' inventory from VFOL: its first step. A run that
// picks up the previous run's fields carries that run's inventory on in the column stores.
bool first_time_step() { return ISTEP == std::max(FSTEP, 1) && !run_picks_up(); }

float* vfol_slab() { return store(L0F(S.vfol)); }
float* volumes() { return store(IVOL); }

// Group 1 section 1.
void set_up() {
  S = LiquidHeightState{};  // a new run starts afresh
  if (IPRPS == 0) return data_error("PRPS must be stored in Q1");
  S.rlx0 = std::min(std::fabs(DTFALS[stdvar::P2]), 1.0f);
  const int32_t d = std::abs(IHOLA);
  S.direction = d >= 1 && d <= 3 ? d : 0;
  S.from_top = IHOLA < 0;
  S.first_update = IDISPB;
  S.period = IDISPC;
  RUPLIM = 1.0f - RLOLIM;
  if (!STEADY) {
    S.first_update = 1;
    S.period = 1;
    S.rlx0 = 1.0f;
  } else if (S.period < 1) {
    // The period divides the sweep number: zero or less has no meaning.
    return data_error("HOL period IDISPC must be 1 or more");
  }
  S.rlx = S.rlx0;
}

// Group 1 section 3: the column stores.
void make_stores() {
  switch (S.direction) {
    case X_COLUMNS: S.columns = NZ * NY; break;
    case Y_COLUMNS: S.columns = NZ * NX; break;
    case Z_COLUMNS: S.columns = NXNY; break;
    default: return data_error("HOL direction not set in Q1");
  }
  GXMAKE(S.tmol, S.columns, "TMOL");
  GXMAKE(S.molo, S.columns, "MOLO");
  GXMAKE(S.lmol, S.columns, "LMOL");
  GXMAKE(S.inou, S.columns, "INOU");
  GXMAKE(S.tliq, S.columns, "TLIQ");
  if (S.direction == Z_COLUMNS) GXMAKE(S.voll, S.columns, "VOLL");
  if (run_picks_up()) return;
  for (int32_t l : {S.tmol, S.molo, S.lmol, S.inou, S.tliq})
    std::fill(store(l) + 1, store(l) + 1 + S.columns, 0.0f);
}

float material_density(int32_t m) { return F[int64_t{L0MAT(m, 0)} + 1]; }

// Group 1 section 2.
void locate_fields() {
  S.oldp = IVARNM("OLDP");
  S.vfol = IVARNM("VFOL");
  S.wave = IVARNM("WAVE");
  if (S.vfol == 0) return data_error("VFOL must be stored in Q1");
  S.rho_liquid = material_density(IPRPSA);
  S.rho_gas = material_density(IPRPSB);
  // The refill divides by the liquid density, the patch inflow by 1 - rhoB/rhoA.
  if (!(S.rho_liquid > 0.0f)) return data_error("HOL density of IPRPSA must be > 0");
  if (S.rho_liquid == S.rho_gas) return data_error("HOL density of IPRPSA equals IPRPSB");
}

// Group 19 section 1.
void start_time_step() {
  S.dth = STEADY ? 1.0f : DT;
  S.slab_count = 0;
  if (S.direction == Z_COLUMNS && first_time_step()) {
    std::fill(store(S.molo) + 1, store(S.molo) + 1 + S.columns, 0.0f);
    std::fill(store(S.tliq) + 1, store(S.tliq) + 1 + S.columns, 0.0f);
  }
}

// Group 19 section 2.
void start_sweep() {
  if (S.direction == Z_COLUMNS) {
    if (ISWEEP < LSWEEP) std::fill(store(S.inou) + 1, store(S.inou) + 1 + S.columns, 0.0f);
    if ((first_sweep() && !STEADY && !first_time_step()) || (STEADY && update_sweep()))
      std::copy(store(S.tmol) + 1, store(S.tmol) + 1 + S.columns, store(S.molo) + 1);
  }
  if (STEADY) {
    if (ISWEEP < S.first_update) {
      S.rlx = 0.0f;
    } else {
      S.rlx = ISWEEP % S.period == 0 ? S.rlx0 : 0.0f;
    }
  }
}

// The lines of slab iz of x or y columns.
void clear_lines(int32_t iz) {
  const int32_t per_slab = S.direction == X_COLUMNS ? NY : NX;
  float* inou = store(S.inou) + (iz - 1) * per_slab;
  std::fill(inou + 1, inou + 1 + per_slab, 0.0f);
}

// Group 19 section 3.
void start_slab() {
  if (S.oldp > 0 && first_sweep()) {
    const float* p = store(L0F(stdvar::P1));
    std::copy(p + 1, p + 1 + NXNY, store(L0F(S.oldp)) + 1);
  }
  FNPRPS(IPRPS, S.vfol, RLOLIM, RUPLIM, static_cast<float>(IPRPSB), static_cast<float>(IPRPSA));
  S.north_due = S.east_due = S.high_due = S.patches_due = true;
  std::copy(vfol_slab() + 1, vfol_slab() + 1 + NXNY, store(KXYEA1) + 1);
  if (S.direction != Z_COLUMNS) {
    if (IZ == 1) clear_lines(1);
    if (IZ < NZ) clear_lines(IZ + 1);
  }
}

// Group 19 section 4, first sweep of the first step: the liquid each column holds at the start.
void initial_inventory() {
  const float* vol = volumes();
  const float* vf = vfol_slab();
  float* tmol = store(S.tmol);
  float* molo = store(S.molo);
  float* tliq = store(S.tliq);
  const float ra = S.rho_liquid;
  if (S.direction == Z_COLUMNS) {
    for (int32_t i = 1; i <= NXNY; ++i) {
      molo[i] += ra * vf[i] * vol[i];
      tmol[i] = molo[i];
      if (S.from_top) tliq[i] += ra * vol[i];
    }
    return;
  }
  const int32_t first = column_of(1, 1, IZ);
  const int32_t last = column_of(NX, NY, IZ);
  for (int32_t c = first; c <= last; ++c) tmol[c] = tliq[c] = 0.0f;
  for (int32_t ix = 1; ix <= NX; ++ix) {
    for (int32_t iy = 1; iy <= NY; ++iy) {
      const int32_t i = (ix - 1) * NY + iy;
      const int32_t c = column_of(ix, iy, IZ);
      tmol[c] += ra * vol[i] * vf[i];
      if (S.from_top) tliq[c] += ra * vol[i];
    }
  }
}

void start_slab_iteration() {
  ++S.slab_count;
  if (first_sweep() && first_time_step() && S.slab_count <= NZ) initial_inventory();
}

// TMOL := MOLO + RLX * INOU over columns first..last.
void book_columns(int32_t first, int32_t last) {
  float* tmol = store(S.tmol);
  const float* molo = store(S.molo);
  const float* inou = store(S.inou);
  for (int32_t c = first; c <= last; ++c) tmol[c] = molo[c] + S.rlx * inou[c];
}

// Group 19 section 6.
void end_slab() {
  if (S.direction != Z_COLUMNS) {
    const int32_t first = column_of(1, 1, IZ);
    const int32_t last = column_of(NX, NY, IZ);
    if (first_sweep()) std::copy(store(S.tmol) + first, store(S.tmol) + last + 1, store(S.molo) + first);
    book_columns(first, last);
  }
  const int32_t v = S.vfol;
  if (DTFALS[v] < 0.0f) {
    const float r = -DTFALS[v];
    float* vf = vfol_slab();
    const float* start = store(KXYEA1);
    for (int32_t i = 1; i <= NXNY; ++i) vf[i] = r * vf[i] + (1.0f - r) * start[i];
  }
}

// Group 19 section 7.
void end_sweep() {
  S.slab_count = 0;
  if (S.direction != Z_COLUMNS) return;
  book_columns(1, S.columns);
  if (S.wave > 0) {
    float* wave = store(L0F(LNEGZ(S.wave, 1)));
    const float* tmol = store(S.tmol);
    const float* area = store(IAHZ);
    for (int32_t i = 1; i <= NXNY; ++i) wave[i] = (tmol[i] / S.rho_liquid) / (area[i] + TINY);
  }
}

// Group 9 section 1: the refill of VFOL from the column masses.
void level_update() {
  const float ra = S.rho_liquid;
  const float* vol = volumes();
  if (S.direction == Z_COLUMNS) {
    float* lmol = store(S.lmol);
    float* voll = store(S.voll);
    if (IZ == 1) {
      std::fill(lmol + 1, lmol + 1 + NXNY, 0.0f);
      S.next_slab = 2;
    } else if (IZ == S.next_slab) {
      // The slabs below can hold what they held before plus the slab just left behind.
      for (int32_t i = 1; i <= NXNY; ++i) lmol[i] += ra * voll[i];
      S.next_slab = IZ + 1;
    }
    std::copy(vol + 1, vol + 1 + NXNY, voll + 1);
  }
  if (!update_sweep()) return;
  float* vf = vfol_slab();
  const float* tmol = store(S.tmol);
  const float* tliq = store(S.tliq);
  if (S.direction == Z_COLUMNS) {
    const float* lmol = store(S.lmol);
    for (int32_t i = 1; i <= NXNY; ++i)
      vf[i] = (std::fabs(tliq[i] - tmol[i]) - lmol[i]) / (ra * (vol[i] + TINY));
  } else if (S.direction == X_COLUMNS) {
    for (int32_t iy = 1; iy <= NY; ++iy) {
      const int32_t c = column_of(1, iy, IZ);
      const float mass = std::fabs(tliq[c] - tmol[c]);
      float below = 0.0f;
      for (int32_t ix = 1; ix <= NX; ++ix) {
        const int32_t i = (ix - 1) * NY + iy;
        if (ix > 1) below += ra * vol[i - NY];
        vf[i] = (mass - below) / (ra * vol[i]);
      }
    }
  } else {
    for (int32_t ix = 1; ix <= NX; ++ix) {
      const int32_t c = column_of(ix, 1, IZ);
      const float mass = std::fabs(tliq[c] - tmol[c]);
      float below = 0.0f;
      for (int32_t iy = 1; iy <= NY; ++iy) {
        const int32_t i = (ix - 1) * NY + iy;
        if (iy > 1) below += ra * vol[i - 1];
        vf[i] = (mass - below) / (ra * vol[i]);
      }
    }
  }
  for (int32_t i = 1; i <= NXNY; ++i) {
    const float f = std::min(std::max(vf[i], 0.0f), 1.0f);
    vf[i] = S.from_top ? 1.0f - f : f;
  }
}

// Group 8 section 7: the continuity equation's source of the gas density's change in time.
void density_change_source() {
  // A steady run has no previous time step (and DT may be 0); only a stored density field
  // (DEN1 a variable number) keeps the value of the previous step.
  if (S.oldp == 0 || STEADY || DEN1 <= 0) return;
  float* su = store(KSU);
  const float* rho = store(L0F(DEN1));
  const float* rho_old = store(L0F(LOLDF(DEN1)));
  const float* vf = vfol_slab();
  for (int32_t i = 1; i <= NXNY; ++i)
    su[i] += (1.0f / rho[i] - 1.0f / rho_old[i]) * (1.0f - vf[i]) / DT;
}

// The face flux of cell i carries liquid m from the column of the cell to the column of its
// neighbour.
void move(float* inou, int32_t from, int32_t to, float m) {
  inou[from] -= m;
  inou[to] += m;
}

// Group 8 section 8, R1: the liquid crossing the faces of one direction that join two columns.
void side_face_transfers() {
  const float* flux = store(KD9);  // the face fluxes handed to the model by the assembly
  const float* vf = vfol_slab();
  float* inou = store(S.inou);
  const float scale = S.rho_liquid * S.dth;
  auto liquid = [&](float q, float own, float next) { return scale * q * (q < 0.0f ? next : own); };
  if (NDIR == NORTH_FACES && S.north_due) {
    S.north_due = false;
    if (S.direction == Y_COLUMNS) return;
    for (int32_t ix = 1; ix <= NX; ++ix)
      for (int32_t iy = 1; iy < NY; ++iy) {
        const int32_t i = (ix - 1) * NY + iy;
        move(inou, column_of(ix, iy, IZ), column_of(ix, iy + 1, IZ), liquid(flux[i], vf[i], vf[i + 1]));
      }
  } else if (NDIR == EAST_FACES && S.east_due) {
    S.east_due = false;
    if (S.direction == X_COLUMNS) return;
    for (int32_t ix = 1; ix < NX; ++ix)
      for (int32_t iy = 1; iy <= NY; ++iy) {
        const int32_t i = (ix - 1) * NY + iy;
        move(inou, column_of(ix, iy, IZ), column_of(ix + 1, iy, IZ), liquid(flux[i], vf[i], vf[i + NY]));
      }
  } else if (NDIR == HIGH_FACES && S.high_due) {
    S.high_due = false;
    if (S.direction == Z_COLUMNS || IZ >= NZ) return;
    const float* vf_high = store(L0F(LNEGH(S.vfol)));
    for (int32_t ix = 1; ix <= NX; ++ix)
      for (int32_t iy = 1; iy <= NY; ++iy) {
        const int32_t i = (ix - 1) * NY + iy;
        move(inou, column_of(ix, iy, IZ), column_of(ix, iy, IZ + 1), liquid(flux[i], vf[i], vf_high[i]));
      }
  }
}

// Group 8 section 8, R1, once per slab: liquid brought in and taken out through patches.
void patch_flows() {
  if (!S.patches_due) return;
  S.patches_due = false;
  float* inou = store(S.inou);
  const float* vf = vfol_slab();
  const float ratio = S.rho_gas / S.rho_liquid;
  if (KMIN1 > 0) {
    const float* min1 = store(KMIN1);
    for (int32_t ip = 1; ip <= NUMPAT; ++ip) {
      float coef = 0.0f, v = 0.0f;
      GETCOV(ip, S.vfol, coef, v);
      if (!(v > 0.0f)) continue;
      int32_t w1 = 0, ixf = 0, ixl = 0, iyf = 0, iyl = 0, izf = 0, izl = 0, itf = 0, itl = 0;
      float type = 0.0f;
      GETPAT(ip, w1, type, ixf, ixl, iyf, iyl, izf, izl, itf, itl);
      // KMIN1 holds the inflow of every patch of the slab: a patch of another slab must not
      // book the inflow of the patches of this one.
      if (IZ < izf || IZ > izl) continue;
      const float f = (1.0f - v * S.rho_gas) * S.dth / (1.0f - ratio);
      for (int32_t ix = std::max(ixf, 1); ix <= std::min(ixl, NX); ++ix)
        for (int32_t iy = std::max(iyf, 1); iy <= std::min(iyl, NY); ++iy) {
          const int32_t i = (ix - 1) * NY + iy;
          inou[column_of(ix, iy, IZ)] += f * min1[i];
        }
    }
  }
  if (KMOUT1 > 0) {
    const float* mout = store(KMOUT1);
    for (int32_t ix = 1; ix <= NX; ++ix)
      for (int32_t iy = 1; iy <= NY; ++iy) {
        const int32_t i = (ix - 1) * NY + iy;
        const float denominator = (1.0f - vf[i]) * ratio + vf[i];
        // All gas of zero density leaves no liquid (and no 0/0).
        if (denominator > 0.0f) inou[column_of(ix, iy, IZ)] -= S.dth * mout[i] * vf[i] / denominator;
      }
  }
}

// Group 13, P1: the open patches of the volume-fraction equations carry the mass flow of the
// face inside the boundary.
void open_patch_coefficient() {
  float* co = store(L0F(CO));
  const float* rho = store(L0F(DEN1));
  for (int32_t ix = IXF; ix <= IXL; ++ix)
    for (int32_t iy = IYF; iy <= IYL; ++iy) co[(ix - 1) * NY + iy] = rho[(ix - 1) * NY + iy];
}

void open_patch_value() {
  // The face velocity store and the cell offset of the face next inside the boundary.
  int32_t velocity = 0, offset = 0;
  bool inside = true;
  switch (ITYPE) {
    case TYPE_EAST: velocity = L0F(stdvar::U1); offset = -NY; inside = IXF > 1; break;
    case TYPE_WEST: velocity = L0F(stdvar::U1); break;
    case TYPE_NORTH: velocity = L0F(stdvar::V1); offset = -1; inside = IYF > 1; break;
    case TYPE_SOUTH: velocity = L0F(stdvar::V1); break;
    case TYPE_HIGH:
      inside = IZ > 1;
      if (inside) velocity = L0F(LNEGL(stdvar::W1));
      break;
    case TYPE_LOW: velocity = L0F(stdvar::W1); break;
    default: return;  // no face velocity: the value is left as it is
  }
  float* val = store(L0F(VAL));
  const float* rho = store(L0F(DEN1));
  for (int32_t ix = IXF; ix <= IXL; ++ix)
    for (int32_t iy = IYF; iy <= IYL; ++iy) {
      const int32_t i = (ix - 1) * NY + iy;
      // A face with no cell inside the domain beyond it carries no flow.
      const float u = inside ? F[int64_t{velocity} + i + offset] : 0.0f;
      val[i] = -rho[i] * u;
    }
}

}  // namespace

void GXHOL() {
  NAMSUB = "GXHOL";
  // Until the set-up has made the column stores there is nothing to book.
  if (IGR != GROUP_START && S.tmol == 0) {
    NAMSUB = "gxhol";
    return;
  }
  if (IGR == GROUP_START) {
    if (ISC == START_STORAGE) set_up();
    if (ISC == START_SECOND_STORAGE) make_stores();
    if (ISC == START_AFTER_ECHO) locate_fields();
  } else if (IGR == GROUP_STAGES) {
    if (ISC == STAGE_STEP_START) start_time_step();
    if (ISC == STAGE_SWEEP_START && S.slab_count < NZ) start_sweep();
    if (ISC == STAGE_SLAB_START && S.slab_count < NZ) start_slab();
    if (ISC == STAGE_ITERATION_START) start_slab_iteration();
    if (ISC == STAGE_SLAB_END && S.slab_count <= NZ) end_slab();
    if (ISC == STAGE_SWEEP_END) end_sweep();
  } else if (IGR == GROUP_PROPERTIES && ISC == PROPERTY_DENSITY_1) {
    level_update();
  } else if (IGR == GROUP_TERMS && ISC == TERMS_AFTER_FLUXES) {
    density_change_source();
  } else if (IGR == GROUP_TERMS && ISC == TERMS_CONVECTION && INDVAR == stdvar::R1 &&
             S.slab_count <= NZ) {
    side_face_transfers();
    patch_flows();
  } else if (IGR == GROUP_SOURCES && INDVAR == stdvar::P1) {
    if (ISC == SOURCE_COEFFICIENT) open_patch_coefficient();
    if (ISC == SOURCE_VALUE) open_patch_value();
  }
  NAMSUB = "gxhol";
}

}  // namespace braxo

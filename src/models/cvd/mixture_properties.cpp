// CVDPRP: the gas-mixture properties of a deposition run for the solver's property routines, per
// cell or per slab.
#include "models/cvd/mixture_properties.hpp"

#include <algorithm>
#include <cmath>

#include "control/constant_tables.hpp"
#include "util/messages/stop.hpp"
#include "models/cvd/binary_diffusion.hpp"
#include "models/cvd/gas_mixture.hpp"
#include "models/cvd/module_data.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"

namespace braxo {

namespace {

using namespace cvd;

constexpr int32_t DENSITY = 1, KINEMATIC_VISCOSITY = 2, SPECIFIC_HEAT = 3, CONDUCTIVITY = 4;
constexpr int32_t LAMINAR_DIFFUSIVITY_ENTRY = 97;  // of LB
constexpr float SOLID_MATERIAL = 100.0f;           // PRPS from here on is a solid

bool usable(float v) { return v > 0.0f && std::isfinite(v); }

// ---- Checks of the module's set-up and settings ---------------------------------------------------

[[gnu::cold, noreturn]] void setup_stop(std::string_view first, std::string_view second) {
  WRTX40(first);
  WRTX40(second);
  error_stop(1);
}

// The gas species, their stores and the temperature field that every property needs.
void require_gas_species() {
  bool ready = NGAS >= 1 && NGAS <= MAXSPC && ICAR >= 1 && ICAR <= NGAS && L0MOLW > 0 &&
               L0STGB > 0 && L0EPSK > 0 && fields.TEM1 > 0;
  for (int32_t j = 1; ready && j <= NGAS; ++j) ready = ISPVAR[j] >= 1;
  if (!ready) setup_stop("CVD gas properties are asked for, but", "the CVD module has no gas species.");
}

void require_option(int32_t value, int32_t low, int32_t high, std::string_view message) {
  if (value < low || value > high) setup_stop(message, "Check the settings of the CVD module.");
}

// ---- The stop on a property that cannot be passed on -----------------------------------------------

[[gnu::cold, noreturn]] void property_stop(int32_t species, int32_t other, int32_t cell,
                                           float t) {
  WRTX40("CVD gas property not positive or finite");
  const SpeciesName none;
  const SpeciesName& a = species >= 1 && species <= MAXLST ? SPNAME[species] : none;
  if (other >= 1 && other <= MAXLST) {
    WRLINE(recio::format_text("(' species ',A15,' with ',A15,' cell ',I8,' slab ',I5)",
                              {a.view(), SPNAME[other].view(), cell, IZ}));
  } else {
    WRLINE(recio::format_text("(' species ',A15,' cell ',I8,' slab ',I5)", {a.view(), cell, IZ}));
  }
  WRLINE(recio::format_text("(' absolute temperature T =',1P,E12.4,' K')", {t}));
  error_stop(1);
}

// The cell's mole fractions from its mass fractions y, as the diagnostic print shows them.
void plain_mole_fractions(const GasData& gas, const float* y, float* x) {
  float s = 0.0f;
  for (int32_t j = 1; j <= gas.n; ++j) s += y[j] / (gas.w[j] + TINY);
  for (int32_t j = 1; j <= gas.n; ++j) x[j] = (y[j] / gas.w[j]) / (TINY + s);
}

// ---- Point mode ------------------------------------------------------------------------------------

struct CellState {
  float t = 0.0f, p = 0.0f;
  float y[MAXLST + 1] = {};
};

CellState cell_state(int32_t cell) {
  CellState s;
  s.t = TEMP0 + F[int64_t{L0F(fields.TEM1)} + cell];
  s.p = PRESS0 + (LSTORD(stdvar::P1) ? F[int64_t{L0F(stdvar::P1)} + cell] : 0.0f);
  for (int32_t j = 1; j <= NGAS; ++j) s.y[j] = F[int64_t{L0F(ISPVAR[j])} + cell];
  return s;
}

float cell_density(int32_t cell) { return F[int64_t{L0F(DEN1)} + cell]; }

// The species to name when a mixture property fails: the first whose own value fails, else the
// carrier.
int32_t failing_species(int32_t kind, const GasData& gas, float t) {
  if (MCPROP == 3 && (kind == KINEMATIC_VISCOSITY || kind == CONDUCTIVITY)) {
    for (int32_t i = 1; i <= gas.n; ++i) {
      const float v = kind == KINEMATIC_VISCOSITY
                          ? VISPUR(gas.w[i], gas.sigma[i], gas.eps[i], t)
                          : CONPUR(gas.w[i], gas.sigma[i], gas.eps[i], gas.coefa[i],
                                   gas.coefb[i], gas.tlow[i], gas.tmid[i], gas.thigh[i], t);
      if (!usable(v)) return i;
    }
  }
  return gas.icar;
}

float point_property(int32_t kind, int32_t cell, const GasData& gas, const CellState& s,
                     bool& printed) {
  const float tiny = TINY;
  float x[MAXLST + 1] = {};
  float sum = 0.0f;
  for (int32_t j = 1; j <= gas.n; ++j) sum += s.y[j] / (gas.w[j] + tiny);
  switch (kind) {
    case DENSITY:
      if (MCPROP == 1) return RHOMIX(s.p, s.t, TMP1A, 1, gas, x);
      if (MCPROP == 2) return RHOMIX(s.p, s.t, TMP1A, 2, gas, x);
      for (int32_t j = 1; j <= gas.n; ++j) x[j] = (s.y[j] / gas.w[j]) / (tiny + sum);
      return RHOMIX(s.p, s.t, TMP1A, 3, gas, x);
    case KINEMATIC_VISCOSITY: {
      if (MCPROP == 1) return VISMIX(s.t, TMP1A, 1, gas, x) / cell_density(cell);
      if (MCPROP == 2) return VISMIX(s.t, TMP1A, 2, gas, x) / cell_density(cell);
      for (int32_t j = 1; j <= gas.n; ++j) x[j] = (s.y[j] / gas.w[j]) / (sum + tiny) + tiny;
      const float mu = VISMIX(s.t, TMP1A, 3, gas, x);
      printed = mu < 0.0f;  // the viscosity has printed the mixture's state itself
      return mu / (tiny + cell_density(cell));
    }
    case SPECIFIC_HEAT:
      return CPMIX(s.t, TMP1A, MCPROP, gas, s.y);
    case CONDUCTIVITY:
      if (MCPROP == 3) {
        for (int32_t j = 1; j <= gas.n; ++j) x[j] = s.y[j] / (sum * gas.w[j] + tiny);
      }
      return CONMIX(s.t, TMP1A, MCPROP, gas, x);
    default:
      return 0.0f;
  }
}

void point_mode(float& value, int32_t kind, int32_t cell) {
  if (kind < DENSITY || kind > CONDUCTIVITY) return;
  require_gas_species();
  require_option(MCPROP, 1, 3, "MCPROP of the CVD module must be 1 to 3.");
  const GasData gas = module_gas();
  const CellState s = cell_state(cell);
  bool printed = false;
  const float v = point_property(kind, cell, gas, s, printed);
  if (!usable(v)) {
    if (!printed) {
      float x[MAXLST + 1] = {};
      plain_mole_fractions(gas, s.y, x);
      print_mixture_state(s.t, TMP1A, MCPROP, gas, x);
    }
    property_stop(failing_species(kind, gas, s.t), 0, cell, s.t);
  }
  value = v;
}

// ---- Slab mode -------------------------------------------------------------------------------------

// Where the slab loop reads and writes: pointers whose entry c is cell c of the slab.
struct SlabStores {
  float* out = nullptr;        // laminar diffusivity of the slab
  float* wdif_k = nullptr;     // WDIF of the current species in slab z
  float* wdif_1 = nullptr;     // WDIF of the carrier in slab z
  float* mdhi = nullptr;       // MDHI of the current species (MCDOPT 3 with IGSH), else null
  float* molf = nullptr;       // MOLF
  const float* bind = nullptr; // BIND (BINOPT 2)
  const float* t = nullptr;
  const float* p = nullptr;    // null: the pressure field is not stored
  const float* vpor = nullptr;
  const float* prps = nullptr;
  const float* y[MAXLST + 1] = {};
};

const float* slab_of(int32_t variable) {
  return variable > 0 ? &F[L0F(variable)] : nullptr;
}

SlabStores slab_stores(int32_t k, int32_t z) {
  if (L0WDIF <= 0) setup_stop("CVD diffusion coefficients are asked", "for, but WDIF is not made.");
  if (BINOPT == 2 && L0BIND <= 0) setup_stop("BINOPT = 2 needs the binary table", "BIND of the CVD module.");
  const bool high = IGSH != 0;
  if (MCDOPT == 3 && high && L0MDHI <= 0) setup_stop("MCDOPT = 3 needs the store MDHI", "of the CVD module.");
  SlabStores s;
  s.out = &F[L0F(LB[LAMINAR_DIFFUSIVITY_ENTRY])];
  s.wdif_k = &WDIF(0, z, k);
  s.wdif_1 = &WDIF(0, z, 1);
  if (MCDOPT == 3 && high && k >= 2) s.mdhi = &MDHI(0, k);
  if (L0MOLF > 0) s.molf = &MOLF(0);
  if (BINOPT == 2) s.bind = &BIND(0, 1);
  s.t = slab_of(fields.TEM1);
  s.p = LSTORD(stdvar::P1) ? slab_of(stdvar::P1) : nullptr;
  s.vpor = slab_of(fields.VPOR);
  s.prps = slab_of(fields.PRPS);
  for (int32_t j = 1; j <= NGAS; ++j) s.y[j] = slab_of(ISPVAR[j]);
  return s;
}

// The stop on a binary coefficient that cannot be passed on, with the cell's state printed.
[[gnu::cold, gnu::noinline, noreturn]] void binary_stop(const GasData& gas,
                                                         const SlabStores& s, int32_t i,
                                                         int32_t j, int32_t cell, float t) {
  float y[MAXLST + 1] = {};
  float x[MAXLST + 1] = {};
  for (int32_t m = 1; m <= gas.n; ++m) y[m] = s.y[m][cell];
  plain_mole_fractions(gas, y, x);
  print_mixture_state(t, TMP1A, BINOPT, gas, x);
  property_stop(i, j, cell, t);
}

// Binary coefficients of species i with every other species j at T and P: from BIND or on the
// fly. Each must be a usable coefficient.
struct PairCoefficients {
  const GasData& gas;
  const SlabStores& s;
  int32_t cell;

  float operator()(int32_t i, int32_t j, float t, float p) const {
    const float d = s.bind != nullptr
                        ? s.bind[i + (j - 1) * gas.n]
                        : DBINRY(gas.w[i], gas.sigma[i], gas.eps[i], gas.w[j], gas.sigma[j],
                                 gas.eps[j], TMP1A, t, p, BINOPT);
    if (!usable(d)) binary_stop(gas, s, i, j, cell, t);
    return d;
  }
};

// Sum over the other species j of X_j/(TINY + D_ij).
float resistance(int32_t i, const PairCoefficients& d, float t, float p, const float* x,
                 float tiny) {
  float q = 0.0f;
  for (int32_t j = 1; j <= d.gas.n; ++j) {
    if (j != i) q += x[j] / (tiny + d(i, j, t, p));
  }
  return q;
}

bool blocked_cell(const SlabStores& s, int32_t c, float tiny) {
  return (s.vpor != nullptr && s.vpor[c] <= tiny) ||
         (s.prps != nullptr && s.prps[c] >= SOLID_MATERIAL);
}

void slab_mode() {
  const int32_t k = ICURSP;
  if (k < 1 || k > NGAS) return;
  require_gas_species();
  require_option(MCDOPT, 1, 3, "MCDOPT of the CVD module must be 1 to 3.");
  require_option(BINOPT, 0, 4, "BINOPT of the CVD module must be 0 to 4.");
  const int32_t z = IGSH != 0 ? IZ + 1 : IZ;
  if (z < 1 || z > NZ) return;
  const GasData gas = module_gas();
  const SlabStores s = slab_stores(k, z);
  const float tiny = TINY;
  const bool on_the_fly = BINOPT != 2;
  const int32_t ncell = NX * NY;
  // The mole fractions of a cell are kept here and only the last cell's go to MOLF: stores into
  // F inside the loop would make every other F word be read again.
  float x[MAXLST + 1] = {};
  bool mole_fractions = false;

  for (int32_t c = 1; c <= ncell; ++c) {
    if (blocked_cell(s, c, tiny)) {
      s.out[c] = 0.0f;
      s.wdif_k[c] = 0.0f;
      if (k == 2) s.wdif_1[c] = 0.0f;
      if (s.mdhi != nullptr) s.mdhi[c] = 0.0f;
      continue;
    }
    const float t = TEMP0 + s.t[c];
    const float p = PRESS0 + (s.p != nullptr ? s.p[c] : 0.0f);
    const PairCoefficients d{gas, s, c};

    if (MCDOPT == 1) {
      if (on_the_fly && t <= tiny) continue;
      // The coefficient with the carrier also goes to WDIF with the table (BINOPT 2), so that
      // the diffusion-limited rates read it there.
      const float v = on_the_fly ? d(k, gas.icar, t, p) : tiny + d(k, 1, t, p);
      s.out[c] = v;
      s.wdif_k[c] = v;
      if (k == 2) s.wdif_1[c] = 1.0f / tiny;
      continue;
    }

    float sum = 0.0f;
    for (int32_t j = 1; j <= gas.n; ++j) sum += s.y[j][c] / (gas.w[j] + tiny);
    for (int32_t j = 1; j <= gas.n; ++j) x[j] = s.y[j][c] / (sum * gas.w[j] + tiny);
    mole_fractions = true;
    if (on_the_fly && t <= tiny) continue;

    const float q = resistance(k, d, t, p, x, tiny);
    const float v = MCDOPT == 2 ? (1.0f - x[k]) / (tiny + q) : 1.0f / (tiny + q);
    if (!std::isfinite(v)) property_stop(k, 0, c, t);
    s.out[c] = v;
    s.wdif_k[c] = v;
    if (s.mdhi != nullptr) s.mdhi[c] = v;
    if (k == 2) {
      const float q1 = resistance(1, d, t, p, x, tiny);
      s.wdif_1[c] = MCDOPT == 2 ? (1.0f - x[1]) / (tiny + q1) : 1.0f / (tiny + q1);
    }
  }
  if (mole_fractions && s.molf != nullptr) std::copy(x + 1, x + gas.n + 1, s.molf + 1);
}

}  // namespace

void CVDPRP(float& value, int32_t kind, int32_t cell, int32_t mode) {
  if (mode == 2) {
    point_mode(value, kind, cell);
  } else if (mode == 1) {
    slab_mode();
  }
}

}  // namespace braxo

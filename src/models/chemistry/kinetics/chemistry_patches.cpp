// GXCHKI at group 13: the patches it owns. "CHEMK1" (chemical sources of the species and the
// linearised heat release, evaluated once per slab at the first species' coefficient section),
// "CHEMID" (enthalpy carried in by species inflow), "CKWAL" (wall coefficients times the mixture
// molar mass); the inlets "NOCPCK" are in inlets.cpp.
//
// Source coefficients and values: the species source is CDOT (TAUD - Y), creation C W minus
// destruction rho Y / tau' per unit volume; the heat source HCO (HVAL - T) equals -QH at the
// cell's present temperature, QH being the heat at the 273 K reference enthalpies.
#include <algorithm>
#include <array>
#include <string>

#include "control/run_state.hpp"
#include "control/storage_requests.hpp"
#include "models/chemistry/kinetics/interface_parts.hpp"
#include "models/chemistry/kinetics/interface_state.hpp"
#include "models/chemistry/kinetics/library_calls.hpp"
#include "rundata/blocks.hpp"
#include "rundata/call_points.hpp"
#include "rundata/input/materials_table.hpp"
#include "rundata/layout/work_array.hpp"
#include "util/access/named_data.hpp"
#include "util/access/patchwise_access.hpp"
#include "util/access/storage_access.hpp"
#include "util/fieldfn/copies_products.hpp"
#include "util/fieldfn/patchwise_fields.hpp"
#include "util/messages/messages.hpp"
#include "util/patch/patch_access.hpp"

namespace braxo::kinetics_parts {
namespace {

using namespace kinetics_interface_words;
namespace calls = kinetics_calls;
// Turns reaction rates into coefficient and value pairs for the solved variables, and adjusts
// inflow heat and wall coefficients. patch_sources picks the handler from the start of the patch
// name, and handlers pass results between calls through the stores. The first species' coefficient
// call fills the chemistry stores that the other species and the temperature then read, while the
// CHEMID species calls add up the heat that the temperature's value call hands over. Species 1
// must therefore come first, and the temperature's value call after the species. Species KK gets
// no source from these handlers.
KineticsInterfaceState& S = kinetics_interface;
using Species = std::array<double, NDCMC>;

// The factor must stay in step with the 0.001 that forms the temperature step in the slope of the
// heat release.
constexpr double RAISED_TEMPERATURE = 1.001;
constexpr double SMALL_RATE = 1.0E-20;

bool begins(std::string_view prefix) { return CURPAT.view().substr(0, prefix.size()) == prefix; }
bool coefficient_section() { return ISC <= source_coefficient_section(9); }
// Cells are numbered with iy running fastest: with NY = 5, ix = 3 and iy = 2 give cell 12.
int32_t cell_index(int32_t ix, int32_t iy) { return (ix - 1) * NY + iy; }
bool solid(int32_t i) { return S.lmaterial > 0 && F[int64_t{S.lmaterial} + i] >= SOLPRP; }
// A store's slab part as a negated location, for the field functions.
int32_t negated(int64_t location) { return -static_cast<int32_t>(location); }

// The chemistry of one cell of a "CHEMK1" patch into CDOT, TAUD, DTF, HCO, HVAL and QDOT.
void chemk1_cell(int32_t i, bool rates) {
  const InterfaceStores& st = S.stores;
  // Zero coefficients and values leave a solid cell without a chemical source. The early return
  // also keeps it from lowering the false time steps in DTF.
  if (solid(i)) {
    for (int32_t k = 1; k <= S.KK; ++k) {
      F[species_store(st.CDOT, k, i)] = 0.0f;
      F[species_store(st.TAUD, k, i)] = 0.0f;
    }
    F[cell_store(st.HCO, i)] = 0.0f;
    F[cell_store(st.HVAL, i)] = 0.0f;
    return;
  }
  const calls::CellState c = calls::cell_state(i);
  const double rho = S.lden > 0 ? F[int64_t{S.lden} + i] : 0.0;
  const double f = S.qdot_relaxation;
  const double qdot = S.lqdot > 0 ? F[int64_t{S.lqdot} + i] : 0.0;
  double raised = 0.0;
  if (S.energy_solved) {
    if (rates) {
      Species w{};
      calls::production_rates(c.P, RAISED_TEMPERATURE * c.T, c.Y, w.data());
      for (int32_t k = 1; k <= S.KK; ++k) raised += w[k - 1] * WT(k) * H273(k);
    }
    // QDOT holds the heat with the opposite sign, hence the minus. With f = 0.3 the result is 0.3
    // of the new heat plus 0.7 of the stored one. qh is blended in the same way below, so the old
    // part cancels in their difference and the slope is simply scaled by f. A negative f turns the
    // blending off.
    if (f >= 0.0) raised = f * raised - (1.0 - f) * qdot;
  }
  Species creation{}, tau{};
  if (rates) calls::creation_times(rho, c.T, c.Y, creation.data(), tau.data());
  const double mixture_weight = 1.0 / c.reciprocal_weight;
  const double great = GREAT;
  float* dtf = &F[int64_t{st.DTF} + 1];
  double qh = 0.0;
  for (int32_t k = 1; k <= S.KK; ++k) {
    // A time that is zero, negative, NaN or above GREAT becomes GREAT, so the divisions by t below
    // stay defined.
    const double t = tau[k - 1] > 0.0 && tau[k - 1] <= great ? tau[k - 1] : great;
    const double ck = creation[k - 1];
    double cdot = 0.0, taud = 0.0;
    if (t > SMALL_RATE || ck > SMALL_RATE) {
      cdot = rho / t;
      // With rho = 1, t = 0.01 and ck times WT = 2, cdot is 100 and taud 0.02. At y = 0.01 the
      // source is 100 x 0.01 = 1, which is creation 2 less destruction 1.
      taud = ck * WT(k) * t / rho;
      // The limit falls as creation grows against the amount present. The added 1.0E-4 keeps a
      // species that is still absent from forcing a zero step, and TINY covers zero creation.
      const double limit = (c.Y[k - 1] + 1.0E-4) * rho * mixture_weight / (WT(k) * (ck + TINY));
      dtf[k - 1] = static_cast<float>(std::min({static_cast<double>(dtf[k - 1]), limit, t}));
      if (S.energy_solved) {
        const double y = F[int64_t{species_slab(k)} + i];
        qh += (taud - y) * cdot * H273(k);
      }
    }
    F[species_store(st.CDOT, k, i)] = static_cast<float>(cdot);
    F[species_store(st.TAUD, k, i)] = static_cast<float>(taud);
  }
  double hco = 0.0, hval = 0.0;
  if (S.energy_solved) {
    if (f >= 0.0) qh = f * qh - (1.0 - f) * qdot;
    // The slope of the heat with temperature sets the size of hco, which is kept positive. At T =
    // 1000, qh = -5000 and raised = -4000 give s = 1000, so hval lies 5 above the present
    // temperature and 1000 x 5 returns the 5000 released.
    const double s = (raised - qh) / (0.001 * c.T);
    const double present = c.T - S.TEMP0;
    if (qh <= 0.0 && s > 0.0) {
      hco = s;
      hval = present - qh / hco;
    } else if (qh > 0.0 && s < 0.0) {
      hco = -s;
      hval = present - qh / hco;
    } else {
      // Where the signs do not fit, or the slope is zero, no slope is used and nothing is divided
      // by it: the heat goes in as a flux, coefficient times value being -qh.
      hval = -qh / FIXFLU;
      hco = FIXFLU;
    }
  } else {
    qh = 0.0;
  }
  F[cell_store(st.HCO, i)] = static_cast<float>(hco);
  F[cell_store(st.HVAL, i)] = static_cast<float>(hval);
  // The next evaluation of this cell reads this value back as qdot for the blending.
  if (S.lqdot > 0) F[int64_t{S.lqdot} + i] = static_cast<float>(-qh);
}

void evaluate_chemk1_patch() {
  float* dtf = &F[int64_t{S.stores.DTF} + 1];
  // The cells only ever lower these steps, so they are set back to DTFALS first. After the loops
  // each species has one step for the whole patch, the smallest any cell asked for.
  for (int32_t k = 1; k <= S.KK; ++k) dtf[k - 1] = DTFALS[S.species_variable(k)];
  if (S.energy_solved) dtf[S.KK] = DTFALS[S.temperature];
  const bool rates = S.KCHEMK == 1 || S.KCHEMK == 3;
  for (int32_t ix = IXF; ix <= IXL; ++ix)
    for (int32_t iy = IYF; iy <= IYL; ++iy) chemk1_cell(cell_index(ix, iy), rates);
}

void group13_debug() {
  if (!S.debug_window || !DBSODA) return;
  WRTX80(" gxchki patch-name: " + CURPAT.str());
  WRNI3("isweep", ISWEEP, "  indvar", INDVAR, "izstep", IZSTEP);
  if (coefficient_section()) {
    PRN("co", CO);
  } else {
    PRN("val", VAL);
  }
}

}  // namespace

void chemk1_patch() {
  if (!S.species_on_variables()) return;
  const int32_t k = S.species_of(INDVAR);
  const bool temperature = ITEM1 > 0 && INDVAR == ITEM1;
  if (coefficient_section() && k == 1) evaluate_chemk1_patch();
  const InterfaceStores& st = S.stores;
  const int32_t slab = S.slab_offset;
  if (coefficient_section()) {
    if (temperature) {
      FN0(CO, negated(int64_t{st.HCO} + slab));
    } else if (k >= 1 && k < S.KK) {
      // Index 0 gives the location just before the first cell, the base that the field functions
      // count from.
      FN0(CO, negated(species_store(st.CDOT, k, 0)));
      const float dtf = F[int64_t{st.DTF} + k];
      // A negative DTFALS survives the minimum taken over the cells, so its reciprocal is negative
      // and the call is skipped.
      if (1.0f / dtf > 0.0f) FN34(-KAP, -KM1, 1.0f / dtf);
    }
  } else {
    if (temperature) {
      FN0(VAL, negated(int64_t{st.HVAL} + slab));
    } else if (k >= 1 && k < S.KK) {
      FN0(VAL, negated(species_store(st.TAUD, k, 0)));
    }
  }
}

void chemid_patch() {
  if (!S.energy_solved) return;
  const int32_t k = S.species_of(INDVAR);
  if (ISC == source_coefficient_section(9) && k >= 1 && k < S.KK) {
    // The first species clears the sum, and each species then adds its share. Clearing at a later
    // one would lose the heat already gathered.
    if (k == 1) FNSCPA(CHEMID_PATCHWISE, 0.0f);
    float coefficient = 0.0f, value = 0.0f;
    GETCVN(CURPAT.view(), INDVAR, coefficient, value);
    float tinlet = TMP1A;
    SPDGTR(CURPAT.trimmed(), "TINLET", tinlet);
    Species h{};
    calls::species_enthalpies(static_cast<double>(tinlet) + S.TEMP0, h.data());
    // Species KK makes up the remainder to 1, so a gain of species k displaces an equal mass of
    // KK. Only the difference of their enthalpies counts.
    const double dh = h[k - 1] - h[S.KK - 1];
    const int32_t block = L0PVAR(CHEMID_PATCHWISE, IREG, 0);
    if (block == 0) return;
    const int32_t lco = L0F(CO);
    int64_t j = block;
    for (int32_t ix = IXF; ix <= IXL; ++ix) {
      for (int32_t iy = IYF; iy <= IYL; ++iy) {
        const int32_t i = cell_index(ix, iy);
        const double y = F[int64_t{species_slab(k)} + i];
        // Only inflow that raises the mass fraction is counted. A value of 0.23 against y = 0.03
        // with coefficient 2 gives 0.4, while a value below y gives 0.
        const double m = std::max(0.0, (value - y) * F[int64_t{lco} + i]);
        ++j;
        F[j] = static_cast<float>(F[j] + dh * m);
      }
    }
  } else if (ISC == source_value_section(9) && INDVAR == S.temperature) {
    FNPAXY(VAL, CHEMID_PATCHWISE);
  }
}

void ckwal_patch() {
  const int32_t k = S.species_of(INDVAR);
  if (ISC != source_coefficient_section(9) || k < 1 || k >= S.KK || !S.diffusion_terms) return;
  const int32_t lco = L0F(CO);
  for (int32_t ix = IXF; ix <= IXL; ++ix) {
    for (int32_t iy = IYF; iy <= IYL; ++iy) {
      const int32_t i = cell_index(ix, iy);
      double r = 0.0;
      // The sum is one over the mixture molar mass. Equal mass fractions of species with molar
      // masses 2 and 32 give r = 0.265625, so the coefficient grows by about 3.76.
      for (int32_t j = 1; j <= S.KK; ++j) r += F[int64_t{species_slab(j)} + i] / WT(j);
      F[int64_t{lco} + i] = static_cast<float>(F[int64_t{lco} + i] / r);
    }
  }
}

void patch_sources() {
  if (!begins("CKWAL") && !begins("CHEMID") && !begins("CHEMK") && !begins("NOCPCK")) {
    to_both(" GXCHKI - Should not be here for PATCH");
    WRTX80("  NAME = " + CURPAT.str());
    stop();
    return;
  }
  if (begins("CHEMK1")) {
    chemk1_patch();
  } else if (inlet_section()) {
    inlet_patch();
  } else if (begins("CHEMID")) {
    chemid_patch();
  } else if (begins("CKWAL")) {
    ckwal_patch();
  }
  group13_debug();
}

}  // namespace braxo::kinetics_parts

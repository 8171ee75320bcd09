// GXCHKI at group 9: the property ISC of one cell (density, kinematic viscosity, exchange
// coefficient, specific heat) from the libraries, with the stores it fills on the way (MMWT, COND,
// ENTH, DK, DTK, HK, H, CP).
#include <array>
#include <string>

#include "control/run_state.hpp"
#include "models/chemistry/kinetics/interface_parts.hpp"
#include "models/chemistry/kinetics/interface_state.hpp"
#include "models/chemistry/kinetics/library_calls.hpp"
#include "props/property_block.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "util/messages/messages.hpp"

namespace braxo::kinetics_parts {
namespace {

using namespace kinetics_interface_words;
namespace calls = kinetics_calls;
// Computes one property of one cell per call and leaves intermediate results in the stores for
// later calls. cell_property obtains the cell's state, selects the calculation by ISC and, while
// it runs, may move the shared slab_offset on by one slab. The calls depend on each other: the
// kinematic viscosity divides by the stored density, and a species' exchange coefficient is read
// from what the call for species 1 stored.
KineticsInterfaceState& S = kinetics_interface;

using Species = std::array<double, NDCMC>;

bool property_debug(bool own_switch) { return S.debug_window && own_switch; }

void debug_heading(int32_t i) { WRNI3("icell", i, "isweep", ISWEEP, "izstep", IZSTEP); }

void debug_list(std::string_view title, const double* v) {
  WRTX40(title);
  for (int32_t k = 1; k <= S.KK; ++k) WRNR1(CCKMC[S.buffers.species_names + k - 1], float(v[k - 1]));
}

// Section 7: conductivity of the temperature variable, or the diffusivity of a species.
void exchange_coefficient(int32_t i, const calls::CellState& c, float& value) {
  // On this return and the next one value keeps what the caller put in it.
  if (!S.transport_in_use) return;
  const bool is_temperature = INDVAR == S.temperature && S.temperature > 0;
  const int32_t k = S.species_of(INDVAR);
  if (!is_temperature && k == 0) return;
  Species x{};
  calls::mass_to_mole(c.Y, x.data());
  if (is_temperature) {
    value = static_cast<float>(calls::conductivity(c.T, x.data()));
    if (S.lcond > 0) F[int64_t{S.lcond} + i] = value;
    if (property_debug(DBGAM)) {
      debug_heading(i);
      WRNR1("    cond", value);
    }
    return;
  }
  // The library gives the coefficients of all species at once, so they are computed at species 1
  // and kept in DK. Calls for the other species only read DK, and would pick up old values if
  // species 1 had not been done first for this cell.
  if (k == 1) {
    Species d{};
    calls::diffusion_coefficients(c.P, c.T, x.data(), d.data());
    for (int32_t j = 1; j <= S.KK; ++j)
      F[species_store(S.stores.DK, j, i)] = static_cast<float>(d[j - 1]);
    if (property_debug(DBGAM)) debug_list(" diffusion coefficients:", d.data());
    if (S.thermal_diffusion) {
      Species t{};
      calls::thermal_diffusion_ratios(c.T, x.data(), t.data());
      for (int32_t j = 1; j <= S.KK; ++j)
        F[species_store(S.stores.DTK, j, i)] = static_cast<float>(t[j - 1]);
      if (property_debug(DBGAM)) debug_list(" thermal diffusion ratios:", t.data());
    }
  }
  double v = F[species_store(S.stores.DK, k, i)];
  // reciprocal_weight is one over the mixture molar mass, so this divides the diffusivity by that
  // mass when diffusion_terms is on.
  if (S.diffusion_terms) v *= c.reciprocal_weight;
  value = static_cast<float>(v);
}

// Section 14: species enthalpies above 273 K (this slab and the next), mixture enthalpy and
// specific heat.
void specific_heat(int32_t i, const calls::CellState& c, float& value) {
  Species h{};
  calls::species_enthalpies(c.T, h.data());
  const InterfaceStores& st = S.stores;
  // Species follow one another in blocks of NXNY, and the next slab starts KK blocks further on.
  // With NXNY = 100 and KK = 9, species 3 lies 200 past low, and its next-slab value 900 beyond
  // that.
  const int64_t low = int64_t{st.HK} + i, high = low + int64_t{S.KK} * NXNY;
  const bool two_slabs = NZ > 1;
  double mixture = 0.0, absolute = 0.0;
  for (int32_t k = 1; k <= S.KK; ++k) {
    const float hk = static_cast<float>(h[k - 1] - H273(k));
    const int64_t at = int64_t{k - 1} * NXNY;
    // When the call is for the slab ahead, the former high values become the low ones, so the copy
    // must come before high is overwritten. Otherwise the new enthalpy fills both slabs.
    if (IGSH != 0 && two_slabs) {
      F[low + at] = F[high + at];
      F[high + at] = hk;
    } else {
      F[low + at] = hk;
      if (two_slabs) F[high + at] = hk;
    }
    mixture += c.Y[k - 1] * hk;
    absolute += c.Y[k - 1] * h[k - 1];
  }
  const double cp = calls::mixture_heat_capacity(c.T, c.Y);
  F[cell_store(st.H, i)] = static_cast<float>(mixture);
  F[cell_store(st.CP, i)] = static_cast<float>(cp);
  // The enthalpy over the temperature value; where that value is 0 (always with CONTEM) the
  // quotient has no meaning and the mixture's specific heat stands for it.
  const double t = c.T - S.TEMP0;
  // Multiplying this value by the relative temperature gives back the mixture enthalpy: 300000 at
  // t = 300 is stored as 1000. It is thus a mean over the range from TEMP0, unlike cp, which
  // belongs to the temperature itself.
  value = static_cast<float>(t != 0.0 ? mixture / t : cp);
  // This store takes the enthalpy without H273 subtracted, times density, so it is an amount per
  // unit volume.
  if (S.lenth > 0 && S.lden > 0) F[int64_t{S.lenth} + i] = static_cast<float>(F[int64_t{S.lden} + i] * absolute);
  if (property_debug(DBT)) {
    debug_heading(i);
    WRNR2("    hmix", static_cast<float>(mixture), "   cpmix", static_cast<float>(cp));
    debug_list(" individual enthalpies are:", h.data());
  }
}

}  // namespace

void cell_property(int32_t i, float& value) {
  if (i < 1 || i > NXNY) return;
  const calls::CellState c = calls::cell_state(i);
  if (S.lmmwt > 0) F[int64_t{S.lmmwt} + i] = static_cast<float>(1.0 / c.reciprocal_weight);
  const int32_t keep_offset = S.slab_offset;
  // The state was obtained and the molar mass stored before this shift, which covers only the
  // switch. The old offset must be put back afterwards, or each further cell would move another
  // slab on.
  if (IGSH != 0) S.slab_offset += NXNY;
  switch (ISC) {
    case DENST1:
      value = static_cast<float>(calls::density_y(c.P, c.T, c.Y));
      if (property_debug(DBRHO)) {
        debug_heading(i);
        WRNR1("     rho", value);
      }
      break;
    case VISCLM:
      value = 0.0f;
      if (S.transport_in_use && S.lden > 0) {
        Species x{};
        calls::mass_to_mole(c.Y, x.data());
        value = static_cast<float>(calls::viscosity(c.T, x.data()) / F[int64_t{S.lden} + i]);
      }
      if (property_debug(DBEMU)) {
        debug_heading(i);
        WRNR1("     enu", value);
      }
      break;
    case PRNLAM: exchange_coefficient(i, c, value); break;
    case SPEHT1: specific_heat(i, c, value); break;
    default: break;
  }
  S.slab_offset = keep_offset;
}

}  // namespace braxo::kinetics_parts

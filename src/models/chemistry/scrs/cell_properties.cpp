// GXSCRS's property calls: the composition, temperature, enthalpy, molecular weight, density and
// specific heat of every cell of the slab (ICALL 1), the copies of the stored density (-1) and
// specific heat (-2); the composition model and the double-delta density it uses.
#include <algorithm>
#include <cmath>

#include "assembly/debug_window.hpp"
#include "control/run_state.hpp"
#include "models/chemistry/scrs/kinetics_data.hpp"
#include "models/chemistry/scrs/range_polynomials.hpp"
#include "models/chemistry/scrs/scrs_model.hpp"
#include "models/chemistry/scrs/scrs_parts.hpp"
#include "models/chemistry/scrs/scrs_state.hpp"
#include "props/property_block.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "util/messages/trace.hpp"
#include "util/misc/comparisons.hpp"

namespace braxo {

using namespace scrs_words;

// Replaces the distribution of the mixture fraction by two states, high with weight and low with 1
// - weight, that keep mean f and variance g. The variance is first cut to f(1 - f), the largest a
// quantity between 0 and 1 can have about that mean.
DoubleDelta double_delta(float f, float g) {
  f = std::clamp(f, 0.0f, 1.0f);
  g = std::clamp(g, 0.0f, f * (1.0f - f));
  const float s = std::sqrt(g);
  DoubleDelta d;
  d.high = std::min(1.0f, f + s);
  d.low = std::max(0.0f, f - s);
  // When one state is cut off at a bound, the other moves so that (high - f)(f - low) is still g.
  // With f = 0.9 and g = 0.04, high is cut from 1.1 to 1, low becomes 0.9 - 0.04/0.1 = 0.5 and the
  // weight 0.4/0.5 = 0.8.
  if (f + s >= 1.0f && d.low > 0.0f) {
    d.low = f - g / (1.0f - f + 1.0E-20f);
  } else if (f - s <= 0.0f && d.high < 1.0f) {
    d.high = f + g / (f + 1.0E-20f);
  }
  d.low = std::clamp(d.low, 0.0f, 1.0f);
  d.high = std::clamp(d.high, 0.0f, 1.0f);
  // With g = 0 both states equal f; the small term then keeps the division defined and the weight
  // is 0.
  d.weight = (f - d.low) / (d.high - d.low + 1.0E-20f);
  return d;
}

namespace {

const ScrsSettings& Q = scrs_settings;
// Shared with the other property calls: slab_offset and unconverged_cells are written here.
ScrsRun& S = scrs_run;

// An absent species (k = 0) or one without a stored field counts as 0; k is tested first because
// LSPEC starts at 1.
float solved_value(int32_t k, int32_t i) {
  return k > 0 && LSPEC(k) > 0 ? F[int64_t{LSPEC(k)} + i] : 0.0f;
}

// Burns the mixed composition in place as far as the oxidant allows, the primary reaction first
// and the secondary ones with what oxidant it leaves.
void fast_chemistry(float* Y) {
  auto y = [Y](int32_t k) -> float& { return Y[k - 1]; };
  if (S.primary) {
    // b is oxidant mass, OM1 the oxidant per unit of fuel. With OM1 = 4, fuel 0.1 and oxidant 0.2,
    // b is 0.2 and 0.05 of the fuel remains.
    const float b = std::min(S.OM1 * y(S.KFUEL), y(S.KOXID));
    if (b > 0.0f) {
      y(S.KOXID) -= b;
      y(S.KFUEL) -= b / S.OM1;
      y(S.KFP1) += S.FPM1 * b / S.OM1;
      if (S.KFP2 >= 1) y(S.KFP2) += S.FPM2 * b / S.OM1;
    }
  }
  if (S.secondary && S.KOXID > 0 && y(S.KOXID) > 0.0f) {
    // The second fuel product burns only in a secondary reaction of its own: a product of the
    // primary reaction that no secondary reaction consumes keeps its mass.
    const bool second = S.KFP2 >= 1 && S.IRSEC2 > 0;
    const float fp1 = y(S.KFP1), fp2 = second ? y(S.KFP2) : 0.0f;
    // L is the oxidant that would burn both products completely. If there is less, each burns by
    // the same fraction n/L; n > 0 also ensures that L is not zero in the divisions.
    const float L = S.OM12 * fp1 + (second ? S.OM22 * fp2 : 0.0f);
    const float n = std::min(y(S.KOXID), L);
    if (n > 0.0f) {
      y(S.KOXID) -= n;
      const float burnt1 = n * fp1 / L;
      y(S.KFP1) -= burnt1;
      if (S.KPROD1 >= 1) y(S.KPROD1) += burnt1 * S.PM1;
      if (second) {
        const float burnt2 = n * fp2 / L;
        y(S.KFP2) -= burnt2;
        if (S.KPROD2 >= 1) y(S.KPROD2) += burnt2 * S.PM2;
      }
    }
  }
}

// Takes the burnt amounts from the solved fuel and product fields instead of assuming complete
// reaction. Y must hold the unburnt mixture on entry, since the difference from it measures the
// reaction.
void from_solved_fields(float* Y, int32_t i) {
  auto y = [Y](int32_t k) -> float& { return Y[k - 1]; };
  if (S.primary && LSPEC(S.KFUEL) > 0) {
    const float mixed = y(S.KFUEL);
    const float solved = solved_value(S.KFUEL, i);
    y(S.KFUEL) = solved;
    // k is the change of oxidant, negative when fuel has burnt and no larger than the oxidant
    // present. With OM1 = 4, mixed fuel 0.10 and solved 0.07, k is -0.12; subtracting the negative
    // terms below adds product.
    const float k = std::max(-y(S.KOXID), (solved - mixed) * S.OM1);
    if (k < 0.0f) {
      y(S.KOXID) += k;
      y(S.KFP1) -= S.FPM1 * k / S.OM1;
      if (S.KFP2 >= 1) y(S.KFP2) -= S.FPM2 * k / S.OM1;
    }
  }
  if (!(S.secondary && S.KOXID > 0 && y(S.KOXID) > 0.0f && S.OM12 != 0.0f && LSPEC(S.KFP1) > 0))
    return;
  const float m = std::max(-y(S.KOXID), (solved_value(S.KFP1, i) - y(S.KFP1)) * S.OM12);
  // Leaving here skips the second fuel product as well.
  if (m >= 0.0f) return;
  y(S.KOXID) += m;
  y(S.KFP1) += m / S.OM12;
  if (S.KPROD1 >= 1) y(S.KPROD1) -= S.PM1 * m / S.OM12;
  if (S.KFP2 >= 1 && S.IRSEC2 > 0 && S.OM22 != 0.0f && LSPEC(S.KFP2) > 0 &&
      LSOLVD(IVSPEC(S.KFP2))) {
    const float x = std::max(-y(S.KOXID), (solved_value(S.KFP2, i) - y(S.KFP2)) * S.OM22);
    y(S.KFP2) += x / S.OM22;
    y(S.KOXID) += x;
    if (S.KPROD2 >= 1) y(S.KPROD2) = std::max(y(S.KPROD2), 0.0f) - S.PM2 * x / S.OM22;
  }
}

// Locations of the fields the property call reads and writes (0: not stored).
struct SlabFields {
  int32_t f = 0, mmwt = 0, h1 = 0, fsq = 0, temperature = 0, p1 = 0, ysum = 0;
  // A solved H1 is input to the temperature; one that is merely stored is filled from the streams.
  bool h1_solved = false;
};

SlabFields slab_fields() {
  SlabFields s;
  s.f = L0F(S.mixf);
  if (S.mmwt > 0) s.mmwt = L0F(S.mmwt);
  if (LSTORD(stdvar::H1)) s.h1 = L0F(stdvar::H1);
  s.h1_solved = LSOLVD(stdvar::H1);
  if (Q.IPDF >= 1 && S.fsq > 0) s.fsq = L0F(S.fsq);
  if (TEMP1 != 0) s.temperature = L0F(TEMP1);
  if (DEN1 != 0 && LSTORD(stdvar::P1)) s.p1 = L0F(stdvar::P1);
  if (S.ysum > 0) s.ysum = L0F(S.ysum);
  return s;
}

// Stored density and specific heat hold the slabs one after another: with NXNY = 100 and IZ = 3
// the offset is 200 and the cells are 201 to 300. Under PARAB every slab uses the same first
// stretch.
void set_slab_offset() { S.slab_offset = PARAB ? 0 : (IZ - 1) * NXNY; }

// Temperature (relative to TEMP0) of a cell of enthalpy h and composition Y, and its specific
// heat into SCPM. A cell whose iteration does not converge keeps the start temperature t and gets
// the specific heat at it.
float cell_temperature(float* Y, float t, float h, int64_t store) {
  float cp = 0.0f;
  // n is the limit on iteration passes; -1 asks for the specific heat at t without iterating.
  int32_t n = 5, fail = 0;
  if (ISTLPN(9, TMP1)) {
    // Enthalpy goes in times 1.0E4 and specific heat comes back times 1.0E-4; the two factors must
    // stay reciprocal.
    float H = h * 1.0E4f;
    GXTHKL(Y, t, TEMP0, H, n, cp, fail);
    if (fail != 0) {
      n = -1;
      GXTHKL(Y, t, TEMP0, H, n, cp, fail);
      ++S.unconverged_cells;
    }
    F[store] = cp * 1.0E-4f;
  } else if (ISTLPN(10, TMP1)) {
    float H = h;
    GXTHPO(Y, t, TEMP0, &RGSC[S.at.CPCOEF], &NPATCH(1), H, n, cp, fail);
    if (fail != 0) {
      n = -1;
      GXTHPO(Y, t, TEMP0, &RGSC[S.at.CPCOEF], &NPATCH(1), H, n, cp, fail);
      ++S.unconverged_cells;
    }
    F[store] = cp;
  }
  // For any other TMP1 setting t comes back unchanged and the stored specific heat is not written.
  return t;
}

void trace(int32_t icall, int32_t field) {
  BANNER(1, "GXSCRS", 80497);
  WRNI3("igr", IGR, "isc", ISC, "iz", IZ);
  if (icall == 1) WRNI1("isweep", ISWEEP);
  if (field != 0) WRNI1("field", field);
}

bool traced(bool debug_switch) { return debug_switch && in_debug_window(); }

}  // namespace

// Mixes the two stream compositions linearly, f being the share of the fuel stream, then applies
// the reaction model. The cell index i matters only for IREACT 2, which reads solved fields.
void scrs_composition(float f, float* Y, int32_t i) {
  for (int32_t k = 1; k <= S.at.N; ++k) Y[k - 1] = f * YFU(k) + (1.0f - f) * YOX(k);
  if (Q.IREACT == 1) {
    fast_chemistry(Y);
  } else if (Q.IREACT == 2) {
    from_solved_fields(Y, i);
  }
}

namespace scrs_parts {

void refresh_species_locations() {
  for (int32_t k = 1; k <= S.at.N; ++k) LSPEC(k) = IVSPEC(k) > 0 ? L0F(IVSPEC(k)) : 0;
}

void cell_properties() {
  const int32_t N = S.at.N;
  const SlabFields L = slab_fields();
  // Must precede the cell loop, which reads and writes species through these locations.
  if (CHSOB > 0.0f) refresh_species_locations();
  set_slab_offset();
  S.unconverged_cells = 0;
  float* ymix = &RGSC[S.at.YMIX];
  float* yhi = &RGSC[S.at.YHI];
  float* ylo = &RGSC[S.at.YLO];
  const bool thermal = L.temperature > 0 || L.h1 > 0 || L.h1_solved || NXNY == 1;
  for (int32_t i = 1; i <= NXNY; ++i) {
    const int64_t cell = int64_t{S.slab_offset} + i;
    // Blocked cells get a small positive temperature and density and skip everything else.
    if (LZSLD(i)) {
      if (L.temperature > 0) F[int64_t{L.temperature} + i] = 1.0E-10f;
      if (S.SDEN > 0) F[S.SDEN + cell] = 1.0E-10f;
      continue;
    }
    const float f = F[int64_t{L.f} + i];
    // Reaction is not linear in f, so the two states are burnt separately and then averaged. With
    // OM1 = 4, pure streams, f = 0.2 and g = 0.04, the states are 0.4 and 0 with weight 0.5: the
    // mean holds 0.125 fuel and 0.5 oxidant, where burning at f = 0.2 would leave neither.
    if (Q.IREACT == 1 && Q.IPDF == 1) {
      const float g = std::max(TINY, L.fsq > 0 ? F[int64_t{L.fsq} + i] : 0.0f);
      const DoubleDelta d = double_delta(f, g);
      scrs_composition(d.high, yhi, i);
      scrs_composition(d.low, ylo, i);
      for (int32_t k = 0; k < N; ++k) ymix[k] = d.weight * yhi[k] + (1.0f - d.weight) * ylo[k];
    } else if (Q.IREACT == 0) {
      for (int32_t k = 1; k <= N; ++k) ymix[k - 1] = f * YFU(k) + (1.0f - f) * YOX(k);
    } else {
      scrs_composition(f, ymix, i);
    }
    double sum = 0.0;
    for (int32_t k = 0; k < N; ++k) sum += ymix[k];
    // Stored before the rescaling below, so the field shows how far the composition was from a sum
    // of 1.
    if (L.ysum > 0) F[int64_t{L.ysum} + i] = static_cast<float>(sum);
    double reciprocal = 0.0;
    for (int32_t k = 0; k < N; ++k) {
      if (sum > 0.0) ymix[k] = static_cast<float>(ymix[k] / sum);
      // Mass fractions combine as 1/W = sum of Y/W: halves of weights 2 and 32 give 0.25 +
      // 0.015625, so W is about 3.76.
      reciprocal += static_cast<double>(ymix[k]) / WMOL(k + 1);
    }
    float wmix = reciprocal > 0.0 ? static_cast<float>(1.0 / reciprocal) : 0.0f;
    if (S.species_fields)
      for (int32_t k = 1; k <= N; ++k)
        if (LSPEC(k) >= 1) F[int64_t{LSPEC(k)} + i] = ymix[k - 1];

    // Without a temperature of its own the cell has the temperature of its mixed streams.
    float t = f * Q.TEMPFU + (1.0f - f) * Q.TEMPOX;
    // The stream-mixed t serves as the start value of the iteration here, and as the final
    // temperature when this block is skipped.
    if (thermal) {
      float h = L.h1_solved ? F[int64_t{L.h1} + i] : f * S.ENTHFU + (1.0f - f) * S.ENTHOX;
      if (L.h1 > 0 && !L.h1_solved) F[int64_t{L.h1} + i] = h;
      t = cell_temperature(ymix, t, h, S.SCPM + cell);
      // Replaces t and wmix, so it must come before they are stored and used for the density.
      if (ISTLPN(9, TMP1) && LSG[33]) GXEQLB(LUPRT, false, ymix, t, TEMP0, PRESS0, wmix);
      if (L.temperature > 0) F[int64_t{L.temperature} + i] = t;
    }
    if (L.mmwt > 0) F[int64_t{L.mmwt} + i] = wmix;
    if (DEN1 != 0 && S.SDEN > 0) {
      const float p = Q.DENCMP && L.p1 > 0 ? PRESS0 + F[int64_t{L.p1} + i] : PRESS0;
      // Ideal-gas density at absolute temperature TEMP0 + t: weight 28, pressure 101325, constant
      // 8314 and 300 K give about 1.137.
      F[S.SDEN + cell] = wmix * p / ((TEMP0 + t) * S.gas_constant);
    }
  }
  // One message per slab with the number of cells, not one per cell.
  if (S.unconverged_cells > 0) {
    WRTX40("GXSCRS: TEMPERATURE FROM ENTHALPY FAILED");
    WRNI2("CELLS", S.unconverged_cells, "IZ", IZ);
  }
  if (traced(DBT)) trace(1, TEMP1);
}

// The copies cover the whole slab, whatever patch range the caller left.
void copy_density() {
  // The offset is set again because this call can be made without cell_properties running just
  // before it.
  set_slab_offset();
  if (S.SDEN > 0 && DEN1 != 0) {
    const float* rho = F + S.SDEN + S.slab_offset;
    std::copy(rho + 1, rho + NXNY + 1, F + L0F(DEN1) + 1);
  }
  if (traced(DBRHO)) trace(-1, DEN1);
}

void copy_heat_capacity() {
  set_slab_offset();
  const float* cp = F + S.SCPM + S.slab_offset;
  // KPROP is already a location, whereas ISPH1 is a variable number that L0F must turn into one.
  if (KPROP > 0) std::copy(cp + 1, cp + NXNY + 1, F + KPROP + 1);
  if (ISPH1 > 0) std::copy(cp + 1, cp + NXNY + 1, F + L0F(ISPH1) + 1);
  if (traced(DBT)) trace(-2, ISPH1);
}

}  // namespace scrs_parts
}  // namespace braxo

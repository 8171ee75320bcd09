// The end-of-run work of GXNOX: the derived fields EQUI and DEGF, the OUTLET summary of the
// species form and the last-slab summary of the products/oxidant form.
#include <cmath>
#include <cstdint>

#include "control/constant_tables.hpp"
#include "control/run_state.hpp"
#include "models/chemistry/nox/nox_model_state.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "util/patch/patch_access.hpp"

namespace braxo {
namespace {

NoxRun& S = nox_run;

// These are positions in LB, whose entry is the variable number that L0F turns into a location in
// F. The three numbers here are not themselves locations.
constexpr int32_t EAST_AREA_STORE = 146, NORTH_AREA_STORE = 147, HIGH_AREA_STORE = 148;
constexpr int32_t OUTLET_FLOW_COEFFICIENT = 69;  // RDAT word: mass flow per unit P1
constexpr float PPM = 1.0E6f;

// The run ends after this sweep: converged, or at its last sweep.
bool final_sweep() { return ENUFSW || ISWEEP >= LSWEEP; }

// The face-area store of an outlet patch type; 0 for a type that is not an area.
int32_t area_store(int32_t type) {
  // Patch types come in pairs that share one area store, so types 2 and 3 both read the east
  // areas. The 0 of any other type makes nox_outlet_summary skip the patch.
  switch (type) {
    case 2: case 3: return LB[EAST_AREA_STORE];
    case 4: case 5: return LB[NORTH_AREA_STORE];
    case 6: case 7: return LB[HIGH_AREA_STORE];
    default: return 0;
  }
}

// A share of a sum: 0 for a zero or empty flow rather than 0/0.
float share(float part, float whole) { return whole != 0.0f ? part / whole : 0.0f; }

void outlet_report() {
  const float mass_ppm = PPM * share(S.no_flow, S.flow);
  // The summed mole fractions were weighted by mass flow, so dividing by the mass flow gives a
  // mass-weighted mean: 1E-4 through the whole outlet prints as 100 ppm.
  const float volume_ppm = PPM * share(S.no_mole_flow, S.flow);
  list_line_to_print_unit({});
  list_line_to_print_unit({"      *******************************"});
  list_line_to_print_unit({"      * NOX FORMATION : OUTLET DATA *"});
  list_line_to_print_unit({"      *******************************"});
  // The eight values fill the eight E12.3 fields by position alone, so a line added to or moved in
  // the format needs the same change in the list.
  print_formatted(
      "(/,6X,' Exit mass flow rate    =  ',1P,E12.3,' kg/s',/,6X,' ===================',/,"
      "6X,' Exit NO mass flow rate =  ',1P,E12.3,' kg/s',/,6X,' ======================',/,"
      "6X,' Exit NO mass fraction  =  ',1P,E12.3,' ppm by mass',/,6X,' ===================== ',"
      "/,6X,' Exit NO vol fraction   =  ',1P,E12.3,' ppm by vol',/,6X,' ==================== ',"
      "/,6X,' Exit C mass flow rate  =  ',1P,E12.3,' kg/s',/,6X,' =====================',/,"
      "6X,' Exit H mass flow rate  =  ',1P,E12.3,' kg/s',/,6X,' =====================',/,"
      "6X,' Exit O mass flow rate  =  ',1P,E12.3,' kg/s',/,6X,' =====================',/,"
      "6X,' Exit N mass flow rate  =  ',1P,E12.3,' kg/s',/,6X,' =====================',/,/)",
      {S.flow, S.no_flow, mass_ppm, volume_ppm, S.carbon, S.hydrogen, S.oxygen, S.nitrogen});
  WRBLNK();
}

}  // namespace

void nox_derived_fields() {
  // Without early convergence the fields are filled one sweep before the last, at sweep 99 of 100,
  // while the summaries wait for the last sweep itself.
  if (!(ENUFSW || ISWEEP == LSWEEP - 1)) return;
  const int32_t cells = NX * NY;
  if (S.equi != 0) {
    float* equi = F + L0F(S.equi);
    const float* yco = F + L0F(S.yco);
    const float* yco2 = F + L0F(S.yco2);
    const float* yh2o = F + L0F(S.yh2o);
    const float* yh2 = F + L0F(S.yh2);
    const float* yo2 = F + L0F(S.yo2);
    // Oxygen needed to burn all the carbon and hydrogen over the oxygen present, both divided by
    // 8. Burnt gas of CO2 and H2O alone gives 1, and CO alone gives (1/7)/(1/14) = 2. TINY keeps a
    // cell without any of these species from dividing by zero.
    for (int32_t i = 1; i <= cells; ++i)
      equi[i] = (yco[i] / 7.0f + yco2[i] / 11.0f + yh2o[i] / 9.0f + yh2[i]) /
                (yo2[i] / 8.0f + yh2o[i] / 9.0f + yco2[i] / 11.0f + yco[i] / 14.0f + TINY);
  }
  if (S.degf != 0) {
    float* degf = F + L0F(S.degf);
    const float* crkt = F + L0F(S.crkt);
    // Kelvin to Fahrenheit with the zero point rounded to 273: 1273 K becomes 1000 * 1.8 + 32 =
    // 1832.
    for (int32_t i = 1; i <= cells; ++i) degf[i] = (crkt[i] - 273.0f) * 1.8f + 32.0f;
  }
}

// Runs at the end of every slab in every sweep and adds that slab's share of the patch to the sums
// in S. The total is complete only once the slabs izf to izl have passed in rising order.
void nox_outlet_summary() {
  float type = 0.0f;
  int32_t ixf = 0, ixl = 0, iyf = 0, iyl = 0, izf = 0, izl = 0, itf = 0, itl = 0;
  GETPTN("OUTLET", type, ixf, ixl, iyf, iyl, izf, izl, itf, itl);
  if (IZ < izf || IZ > izl) return;
  // The first slab of the patch clears the sums, so each sweep starts afresh. Without this the
  // report would hold the flows of all the sweeps together.
  if (IZ == izf) {
    S.flow = S.no_flow = S.no_mole_flow = 0.0f;
    S.carbon = S.hydrogen = S.oxygen = S.nitrogen = 0.0f;
  }
  // The type arrives as a float and is rounded, since a plain cast would turn 2.9999 into 2.
  const int32_t area = area_store(static_cast<int32_t>(std::lround(type)));
  if (area == 0) {
    list_line_to_print_unit({"Outlet boundary is not an AREA type."});
    list_line_to_print_unit({"Outlet summary coding skipped."});
    return;
  }
  float coef = 0.0f, val = 0.0f;
  GETCVN("OUTLET", stdvar::P1, coef, val);

  const float* p1 = F + L0F(stdvar::P1);
  // A run of one phase need not store R1: its volume fraction is 1.
  const float* r1 = LSTORD(stdvar::R1) ? F + L0F(stdvar::R1) : nullptr;
  const float* a = F + L0F(area);
  const float* xno = F + L0F(S.xno);
  const float* yh2o = F + L0F(S.yh2o);
  const float* yh2 = F + L0F(S.yh2);
  const float* yco2 = F + L0F(S.yco2);
  const float* yn2 = F + L0F(S.yn2);
  const float* yo2 = F + L0F(S.yo2);
  const float* yco = F + L0F(S.yco);
  namespace W = nox_weight;
  for (int32_t ix = ixf; ix <= ixl; ++ix) {
    for (int32_t iy = iyf; iy <= iyl; ++iy) {
      // Cells count from 1 with iy running fastest: with NY = 5, ix = 3 and iy = 2 give cell 12.
      const int32_t i = (ix - 1) * NY + iy;
      // Outflow is positive: coef 1000, a pressure 0.002 above val, volume fraction 1 and area 0.5
      // give 1 kg/s. A cell below val draws gas in and is subtracted from every sum.
      const float m = coef * (p1[i] - val) * (r1 != nullptr ? r1[i] : 1.0f) * a[i];
      // Kmol per kg of mixture from the six flame species; NO and the radicals are left out of the
      // total.
      const float moles = yh2o[i] / W::H2O + yh2[i] / W::H2 + yco2[i] / W::CO2 + yn2[i] / W::N2 +
                          yo2[i] / W::O2 + yco[i] / W::CO;
      S.flow += m;
      S.no_flow += m * xno[i];
      S.no_mole_flow += m * share(xno[i] / W::NO, moles);
      // The element sums use rounded atomic weights, such as 12/44 for the carbon in CO2, rather
      // than those of nox_weight.
      S.carbon += m * (yco2[i] * 12.0f / 44.0f + yco[i] * 12.0f / 28.0f);
      S.hydrogen += m * (yh2o[i] * 2.0f / 18.0f + yh2[i]);
      S.oxygen += m * (yh2o[i] * 16.0f / 18.0f + yco2[i] * 32.0f / 44.0f + yco[i] * 16.0f / 28.0f +
                       yo2[i]);
      S.nitrogen += m * yn2[i];
    }
  }
  if (IZ == izl && final_sweep()) outlet_report();
}

// Unlike the patch summary this needs no carried sums: the outlet is taken to be the whole slab
// NZ, so one call covers it.
void nox_last_slab_summary() {
  if (!(IZ == NZ && (ENUFSW || ISWEEP == LSWEEP))) return;
  const int32_t fuel = IVARNM("FUEL");
  const int32_t mixf = IVARNM("MIXF");
  const float* p1 = F + L0F(stdvar::P1);
  const float* f = F + L0F(fuel);
  const float* z = F + L0F(mixf);
  const float* xn = F + L0F(S.xn);
  const float* xno = F + L0F(S.xno);
  const float coefficient = RDAT[OUTLET_FLOW_COEFFICIENT];
  float flow = 0.0f, mixture = 0.0f, fuel_flow = 0.0f, n_flow = 0.0f, no_flow = 0.0f;
  for (int32_t i = 1; i <= NX * NY; ++i) {
    // The pressure is taken relative to zero, with no area or volume fraction: a coefficient of
    // 1000 and P1 of 0.002 give 2 kg/s for the cell.
    const float m = coefficient * p1[i];
    flow += m;
    mixture += m * z[i];
    fuel_flow += m * f[i];
    n_flow += m * xn[i];
    no_flow += m * xno[i];
  }
  // The small addition avoids 0/0 when nothing flows. It enters only the divisors; the printed
  // mass flow is the plain sum.
  const float s = flow + 1.0E-10f;
  WRSTAR();
  list_line_to_print_unit({"* NOX FORMATION : OUTLET DATA *"});
  list_line_to_print_unit({"*******************************"});
  list_line_to_print_unit({"   Isweep = ", ISWEEP});
  print_formatted(
      "(/,6X,' Exit mass flow rate =         ',1P,E12.4,' kg/s',/,6X,' ===================',/,/,"
      "6X,' Exit mixture fraction =       ',1P,E12.4,/,6X,' =====================',/,/,"
      "6X,' Exit fuel mass fraction =     ',1P,E12.4,/,6X,' =======================',/,/,"
      "6X,' Exit  N mass fraction = ',1P,E12.4,' ppm',/,6X,' =======================',/,/,"
      "6X,' Exit  NO mass fraction =      ',1P,E12.4,' ppm',/,6X,' ======================',/,/)",
      {flow, mixture / s, fuel_flow / s, PPM * n_flow / s, PPM * no_flow / s});
}

}  // namespace braxo

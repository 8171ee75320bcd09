// The equilibrium step of GXNOX: in the first sweep, each fluid cell's flame composition without
// its N2 goes to GXCREK at its partial pressure, and the answer is frozen in XH, XO, XOH, XO2 and
// CRKT.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "control/constant_tables.hpp"
#include "control/run_state.hpp"
#include "util/messages/stop.hpp"
#include "models/chemistry/nox/cell_equilibrium.hpp"
#include "models/chemistry/nox/equilibrium_block.hpp"
#include "models/chemistry/nox/nox_model_state.hpp"
#include "models/chemistry/nox/result_file.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"

namespace braxo {
namespace {

CrkBlock& C = CRKBLK;
NoxRun& S = nox_run;

constexpr float GAS_CONSTANT = 8314.0f;  // J/(kmol K), the model's own
constexpr float DOUBTFUL_MASS_SUM = 0.995f;
constexpr int32_t VOLUME_STORE = 145;  // LB index of the cell volumes
constexpr const char* DISPLAY_NAMES[] = {"", "CO  ", "CO2 ", "H   ", "H2  ",
                                         "H2O ", "O   ", "OH  ", "O2  "};
constexpr int32_t DISPLAYED = 8;

// The fields of the flame and the stores of the step, located once per slab.
struct SlabFields {
  const float *tmp1, *vol = nullptr;
  const float *yn2 = nullptr, *yco = nullptr, *yco2 = nullptr, *yh2 = nullptr, *yh2o = nullptr,
              *yo2 = nullptr, *prod = nullptr, *oxid = nullptr;
  float *xh, *xo, *xoh, *xo2, *crkt;
};

SlabFields locate() {
  SlabFields s{};
  s.tmp1 = F + L0F(S.tmp1);
  if (LSTORD(LB[VOLUME_STORE])) s.vol = F + L0F(LB[VOLUME_STORE]);
  if (S.species_form) {
    s.yn2 = F + L0F(S.yn2);
    s.yco = F + L0F(S.yco);
    s.yco2 = F + L0F(S.yco2);
    s.yh2 = F + L0F(S.yh2);
    s.yh2o = F + L0F(S.yh2o);
    s.yo2 = F + L0F(S.yo2);
  } else {
    s.prod = F + L0F(S.prod);
    s.oxid = F + L0F(S.oxid);
  }
  s.xh = F + L0F(S.xh);
  s.xo = F + L0F(S.xo);
  s.xoh = F + L0F(S.xoh);
  s.xo2 = F + L0F(S.xo2);
  s.crkt = F + L0F(S.crkt);
  return s;
}

// The diagnostic block of a cell whose equilibrium is doubtful.
void diagnostic_block(const SlabFields& s, int32_t i, float b, float mass_sum, bool found) {
  if (!found) list_line_to_print_unit({" crek found no equilibrium: input state kept"});
  list_line_to_print_unit({" gs1 input to crek;", " gs2 output from crek"});
  list_line_to_print_unit({" mol fractions of", "equilibrium species"});
  list_line_to_print_unit({"           GS1", "        GS2       GH0 "});
  for (int32_t k = 1; k <= DISPLAYED; ++k)
    print_formatted("(1X,I2,1X,A4,1P,4E11.3)",
                    {k, DISPLAY_NAMES[k], C.GS1[k], C.GS2[k], C.GH0[k]});
  WRBLNK();
  list_line_to_print_unit({"sum of mass fractions : ", mass_sum});
  list_line_to_print_unit({"Temperature= ", C.TCRK, " Hsub0 = ", C.Hsub0});
  WRBLNK();
  if (!S.species_form) return;
  list_line_to_print_unit({" mass fractions", " including N2"});
  list_line_to_print_unit({"            input", "    output    "});
  for (int32_t k = 1; k <= DISPLAYED; ++k)
    print_formatted("(1X,I2,1X,A4,1P,4E11.3)", {k, DISPLAY_NAMES[k], C.GS1[k] * C.WTCRK[k] * b,
                                                C.GS2[k] * C.WTCRK[k] * b});
  print_formatted("(1X,' 9 N2  ',1P,2E11.3)", {s.yn2[i], s.yn2[i]});
}

// The input composition GS1 of cell i in kmol per kg of its non-N2 part b (equilibrium_at starts
// GS2 from it).
void input_composition(const SlabFields& s, int32_t i, float b) {
  const NoxSettings& q = nox_settings;
  for (int32_t k = 1; k <= C.NSPCRK; ++k) C.GS1[k] = NOX_SMALL;
  auto put = [](int32_t k, float moles) { C.GS1[k] = moles; };
  if (S.species_form) {
    put(1, s.yco[i] / (b * nox_weight::CO));
    put(2, s.yco2[i] / (b * nox_weight::CO2));
    put(4, s.yh2[i] / (b * nox_weight::H2));
    put(5, s.yh2o[i] / (b * nox_weight::H2O));
    put(8, s.yo2[i] / (b * nox_weight::O2));
  } else {
    put(2, q.GCO2PR * s.prod[i] / (b * nox_weight::CO2));
    put(5, q.GH2OPR * s.prod[i] / (b * nox_weight::H2O));
  }
}

// The moles of the equilibrium set in GS (kmol per kg of the non-N2 part).
float set_moles(const float* gs) {
  float moles = 0.0f;
  for (int32_t k = 1; k <= C.NSPCRK; ++k) moles += gs[k];
  return moles;
}

// The partial pressure of the non-N2 part of a gas at PRESS0: it holds `moles` kmol per kg of
// itself, b kg per kg of the gas, beside n2 kg of N2. A part without moles (a cell of oxidant
// alone in the product form) keeps PRESS0, whose answer its b of naught then scales away.
float partial_pressure(float moles, float b, float n2) {
  const float own = b * moles;
  if (!(own > 0.0f)) return PRESS0;
  return PRESS0 * own / (own + std::max(n2, 0.0f) / nox_weight::N2);
}

// The equilibrium of the input composition GS1 at temperature t and pressure p; false when
// GXCREK found none (the input state then stands in GS2).
bool equilibrium_at(float t, float p) {
  for (int32_t k = 1; k <= C.NSPCRK; ++k) C.GS2[k] = C.GS1[k];
  C.TCRK = t;
  C.HMODE = 1;
  C.PCRK = p;
  HCPS();
  float h = 0.0f;
  for (int32_t k = 1; k <= C.NSPCRK; ++k) h += C.GH0[k] * C.GS2[k];
  C.Hsub0 = GAS_CONSTANT * h * C.TCRK;
  return GXCREK();
}

// The largest relative change of the non-N2 part's partial pressure that its equilibrium is solved
// again for: its moles change as it dissociates.
constexpr float PRESSURE_SETTLED = 1.0E-5f;

void cell(const SlabFields& s, int32_t i) {
  const NoxSettings& q = nox_settings;
  if (LZSLD(i)) return;
  if (s.vol != nullptr && s.vol[i] <= TINY) return;
  float n2, b;
  if (S.species_form) {
    n2 = s.yn2[i];
    b = 1.0f - s.yn2[i];
  } else {
    n2 = q.GN2OX * s.oxid[i] + q.GN2PR * s.prod[i];
    b = s.prod[i] - q.GN2PR * s.prod[i];
  }
  if (b < TINY) b = TINY;
  if (n2 > 0.98f) return;

  input_composition(s, i, b);
  // N2 is no part of the equilibrium set but shares the pressure: the set is solved at its own
  // partial pressure, that of its moles at equilibrium, which a second solution at the pressure
  // of the first one's moles gives to the square of their change.
  const float p_input = partial_pressure(set_moles(C.GS1), b, n2);
  bool found = equilibrium_at(s.tmp1[i], p_input);
  const float p_equilibrium = partial_pressure(set_moles(C.GS2), b, n2);
  if (found && std::fabs(p_equilibrium - p_input) > PRESSURE_SETTLED * p_input)
    found = equilibrium_at(s.tmp1[i], p_equilibrium);

  s.xh[i] = nox_weight::H * C.GS2[3] * b;
  s.xo[i] = nox_weight::O * C.GS2[6] * b;
  s.xoh[i] = nox_weight::OH * C.GS2[7] * b;
  s.xo2[i] = nox_weight::O2 * C.GS2[8] * b;
  s.crkt[i] = C.TCRK;

  float mass_sum = 0.0f;
  for (int32_t k = 1; k <= C.NSPCRK; ++k) mass_sum += C.GS2[k] * C.WTCRK[k];
  if (mass_sum < DOUBTFUL_MASS_SUM || !found) diagnostic_block(s, i, b, mass_sum, found);
}

}  // namespace

void nox_equilibrium_slab() {
  if (S.tmp1 == 0) {
    result_file_list({"Temperature is not stored. Execution ended."});
    error_stop(1);
  }
  if (DBTLPX) {
    WRSTAR();
    WRBLNK();
    WRTX40("Crek calculation starts for current slab");
    WRNI1("IZ", IZ);
    WRBLNK();
    WRSTAR();
  }
  const SlabFields s = locate();
  for (int32_t i = 1; i <= NX * NY; ++i) cell(s, i);
  WRSTAR();
  WRBLNK();
  list_line_to_print_unit({"Crek calculation ended at slab = ", IZ});
  WRBLNK();
  WRSTAR();
  if (IZ == NZ) S.equilibrium_pending = false;
}

}  // namespace braxo

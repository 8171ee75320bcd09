// The seven-gas mixture density: start-up, per-slab pointers and the per-cell evaluation.
#include "props/seven_gas_density.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "util/messages/stop.hpp"
#include "control/storage_requests.hpp"
#include "props/property_block.hpp"
#include "rundata/blocks.hpp"
#include "rundata/input/property_flags.hpp"
#include "rundata/input/q1_readers.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/property_selectors.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "util/access/named_data.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/diagnostic_prints.hpp"
#include "util/messages/messages.hpp"
#include "util/misc/comparisons.hpp"
#include "util/per_run.hpp"

namespace braxo {

namespace {

constexpr int STREAMS = 7;
// Air by mass.
constexpr float AIR_O2 = 0.232f, AIR_N2 = 0.768f;
// Heats of combustion per kg: carbon to CO2, carbon to CO, hydrogen to water.
constexpr float HCCO2 = 3.2792E7f, HCCO = 9.208E6f, HHH2O = 1.209E8f;
constexpr float CARBON_PER_CO = 0.428571f;
constexpr float LOWEST_TEMPERATURE = 100.0f;

// The option's constants, set once per run by the start-up.
struct Constants {
  float a = 0.0f, b = 0.0f, c = 0.0f;  // the primary fuel's C, H, N fractions (printed CINCL, ...)
  std::array<int32_t, STREAMS + 1> mxf{};  // variable numbers of MXF1..MXF7 (0 absent)
  std::array<float, STREAMS + 1> fc{}, fh{}, fo{}, fn{};
  float hcoco2 = 0.0f, nchx = 0.0f;
  bool wood = false;
  float moinwd = 0.0f, vlinwd = 0.0f, hinvl = 0.0f, mlwtvl = 0.0f;
  float cinvl = 0.0f, hinwd = 0.0f, cinwd = 0.0f, chenwd = 0.0f, oinwd = 0.0f;
  float hvol = 0.0f, hwood = 0.0f, hchar = 0.0f;
  // The volatiles' molecular weight is needed by every cell without oxygen for its fuel; the
  // named data need not give it.
  bool rmlwvl_given = false;
  float rmlwvl = 0.0f;
  // Variable numbers of the fields (0 absent).
  int32_t mixf = 0, fwd = 0, wood_field = 0, char_field = 0;
  int32_t yco = 0, yco2 = 0, yh2 = 0, yh2o = 0, yo2 = 0, yn2 = 0, rmix = 0, yvol = 0;
  int32_t el_c = 0, el_h = 0, el_o = 0, el_n = 0;
  // Slabs made at start-up (0 none): the interface enthalpies and the debug slabs.
  int32_t h1if = 0, h2if = 0, hsub = 0, vola = 0;
};
Constants K;

// Slab pointers of the fields, set per slab by seven_gas_pointers (0: the field is absent).
struct Pointers {
  int32_t mixf, fwd, wood, chr;
  std::array<int32_t, STREAMS + 1> mxf;
  int32_t yco, yco2, yh2, yh2o, yo2, yn2, rmix, yvol, el_c, el_h, el_o, el_n;
  int32_t h1, cp1, temp1, h0, h2, cp2, temp2, h02, h1if, h2if, hsub;
};
Pointers P{};
const PerRun per_run{K, P};

int32_t pointer_of(int32_t v) { return v > 0 ? L0F(v) : 0; }
float at(int32_t l, int32_t i) { return l > 0 ? F[int64_t{l} + i] : 0.0f; }
void put(int32_t l, int32_t i, float v) {
  if (l > 0) F[int64_t{l} + i] = v;
}

// A slab of the start-up made with GXMAKE under `name`.
int32_t made_slab(std::string_view name) {
  int32_t l0 = 0;
  GXMAKE(l0, NXNY, name);
  return l0;
}

void read_wood_constants() {
  WRNL1("WOOD", true);
  K.wood_field = IVARNM("WOOD");
  K.char_field = IVARNM("CHAR");
  SPDGTR("WOODBURN", "MOINWD", K.moinwd);
  SPDGTR("WOODBURN", "VLINWD", K.vlinwd);
  K.cinvl = 1.0f - K.hinvl;
  K.hinwd = K.moinwd * 0.111111f + K.vlinwd * K.hinvl * (1.0f - K.moinwd);
  K.cinwd = (1.0f - K.hinwd) * (1.0f - K.moinwd);
  K.chenwd = (1.0f - K.vlinwd) * (1.0f - K.moinwd);
  K.oinwd = K.moinwd * 0.888889f;
  K.hwood = HCCO2 * (1.0f - K.vlinwd) + K.vlinwd * K.hvol;
  K.hchar = HCCO2;
  WRNR3("VLINWD", K.vlinwd, "HINVL", K.hinvl, "MLWTVL", K.mlwtvl);
  WRNR3("CINVL", K.cinvl, "HINWD", K.hinwd, "CINWD", K.cinwd);
  WRNR3("HWOOD", K.hwood, "HVOL", K.hvol, "HCHAR", K.hchar);
  WRNR2("CHENWD", K.chenwd, "MOINWD", K.moinwd);
}

[[gnu::cold, noreturn]] void no_volatiles_weight(int32_t i) {
  WRTX40("RHO=7GASES: a cell without oxygen for its");
  WRTX40("fuel needs MLWTVL, the molecular weight");
  WRTX40("of the volatiles: set it in the named");
  WRTX40("data WOODBURN, item MLWTVL.");
  WRNI3("cell no.", i, "izstep", IZSTEP, "isweep", ISWEEP);
  error_stop(1);
}

[[gnu::cold, noreturn]] void no_specific_heat(std::string_view which, int32_t i) {
  WRTX40("RHO=7GASES: the specific heat is 0.0, so");
  WRTX40("the temperature cannot be formed from " + std::string(which));
  WRNI3("cell no.", i, "izstep", IZSTEP, "isweep", ISWEEP);
  error_stop(1);
}

[[gnu::cold, noreturn]] void no_interface_weights() {
  WRTX40("RHO=7GASES: CINT(H1) + CINT(H2) is 0.0,");
  WRTX40("so the interface temperature is undefined");
  WRNR2("cint h1", CINT[stdvar::H1], "cint h2", CINT[stdvar::H2]);
  error_stop(1);
}

// The temperature (h - offset)/cp raised to VARMIN of the stored temperature, to at least
// 100.0, and lowered to its VARMAX.
float bounded_temperature(float h, float offset, float cp, int32_t stored, std::string_view which,
                          int32_t i) {
  if (cp == 0.0f) no_specific_heat(which, i);
  float t = (h - offset) / cp;
  const bool limits = stored > 0 && stored <= MAX_NPHI;
  if (limits) t = std::max(t, VARMIN[stored]);
  t = std::max(t, LOWEST_TEMPERATURE);
  if (limits) t = std::min(t, VARMAX[stored]);
  return t;
}

// The products of cell i from its element fractions (XC, XH, XO, XN of the gas) and the wood
// and char fractions; g is the gas fraction of the cell.
struct Products {
  float yo2 = 0, yco2 = 0, yh2o = 0, yco = 0, yh2 = 0, yvol = 0, yn2 = 0, r = 0, q = 0;
};

Products burn(float xc, float xh, float xo, float w, float ch, float g, int32_t i) {
  Products p;
  const float excess = xo - 8.0f / 3.0f * xc - 8.0f * xh;
  enum { LEAN, RICH, FUEL_LEFT } branch = LEAN;
  if (excess >= 0.0f) {
    p.yo2 = excess;
    p.yco2 = 11.0f / 3.0f * xc;
    p.yh2o = 9.0f * xh;
  } else {
    const float dx = 1.0f - xo;
    const float phi = (4.0f / 3.0f * xc) / (dx + 4.0f / 3.0f * xc);
    const float beta = (1.0f - phi) / dx;
    const float pst = (8.0f / 3.0f * xc + 8.0f * xh) / (8.0f / 3.0f * xc + 8.0f * xh + dx);
    const float lambda = (xo - phi) / (pst - phi);
    if (lambda >= 0.0f) {
      branch = RICH;
      const float alpha = (1.0f - pst) / dx;
      p.yco2 = 11.0f / 3.0f * xc * alpha * lambda;
      p.yh2o = 9.0f * xh * alpha * lambda;
      p.yco = (1.0f - lambda) * 7.0f / 3.0f * xc * beta;
      p.yh2 = (1.0f - lambda) * beta * xh;
    } else {
      branch = FUEL_LEFT;
      if (!K.rmlwvl_given) no_volatiles_weight(i);
      const float cf = K.wood ? K.cinvl : K.a;
      const float hf = K.wood ? K.hinvl : K.b;
      p.yco = 1.75f * xo;
      const float v = (xc - CARBON_PER_CO * 1.75f * xo) / (cf + TINY);
      p.yh2 = xh - hf * v;
      p.yvol = v;
    }
  }
  for (float* y : {&p.yo2, &p.yco2, &p.yh2o, &p.yco, &p.yh2, &p.yvol}) *y *= g;
  if (K.wood) {
    p.yvol += w * K.vlinwd;
    p.yh2o += w * K.moinwd;
  }
  switch (branch) {
    case LEAN:
      p.yn2 = std::max(1.0f - p.yo2 - p.yco2 - p.yh2o, 0.0f);
      p.r = RGAS * (p.yo2 / 32.0f + p.yh2o / 18.0f + p.yco2 / 44.0f + p.yn2 / 28.0f + TINY);
      break;
    case RICH:
      p.yn2 = std::max(1.0f - p.yco2 - p.yco - p.yh2o - p.yh2, 0.0f);
      p.r = RGAS * (p.yco2 / 44.0f + p.yh2o / 18.0f + p.yco / 28.0f + p.yh2 / 2.0f +
                    p.yn2 / 28.0f + TINY);
      p.q = p.yco * K.hcoco2 + p.yh2 * HHH2O;
      break;
    case FUEL_LEFT:
      p.yn2 = std::max(1.0f - p.yco - p.yh2o - p.yh2 - p.yvol, 0.0f);
      p.r = RGAS * (p.yco / 28.0f + p.yh2 / 2.0f + p.yn2 / 28.0f + p.yvol * K.rmlwvl + TINY);
      p.q = p.yco * K.hcoco2 + p.yh2 * HHH2O + p.yvol * K.hvol;
      break;
  }
  if (K.wood) p.q += K.hchar * ch + K.hwood * w;
  return p;
}

}  // namespace

void seven_gas_setup() {
  K = Constants{};
  K.mixf = IVARNM("MIXF");
  K.yco = IVARNM("YCO");
  K.yco2 = IVARNM("YCO2");
  K.yh2 = IVARNM("YH2");
  K.yh2o = IVARNM("YH2O");
  K.yo2 = IVARNM("YO2");
  K.yn2 = IVARNM("YN2");
  K.rmix = IVARNM("RMIX");
  K.yvol = IVARNM("YVOL");
  K.el_c = IVARNM("FC");
  K.el_h = IVARNM("FH");
  K.el_o = IVARNM("FO");
  K.el_n = IVARNM("FN");
  for (int k = 1; k <= STREAMS; ++k) {
    const std::string n = std::to_string(k);
    K.mxf[k] = IVARNM("MXF" + n);
    if (K.mxf[k] <= 0) continue;
    Q1BLKR("7GAS", "FH" + n, K.fh[k]);
    Q1BLKR("7GAS", "FC" + n, K.fc[k]);
    Q1BLKR("7GAS", "FO" + n, K.fo[k]);
    Q1BLKR("7GAS", "FN" + n, K.fn[k]);
  }

  const bool first = ISTLPN(7, RHO1);
  K.a = first ? RHO1A : RHO2A;
  K.b = first ? RHO1B : RHO2B;
  K.c = first ? RHO1C : RHO2C;
  WRBLNK();
  WRSTAR();
  WRTX40("Initial print-out for RHO1=7GASES model:");
  WRNR3("CINCL", K.a, "HINCL", K.b, "NINCL", K.c);

  K.hcoco2 = (HCCO2 - HCCO) * CARBON_PER_CO;
  K.nchx = HHH2O * K.b + HCCO2 * K.a;
  WRNR3("HCOCO2", K.hcoco2, "HHH2O", HHH2O, "NCHX", K.nchx);

  if (!ONEPHS) {
    K.h1if = made_slab("H1IF");
    K.h2if = made_slab("H2IF");
  }
  if (DBRHO) {
    K.hsub = made_slab("hsub");
    K.vola = made_slab("vola");
  }

  // The volatiles' weight serves every fuel-rich cell, with wood or without.
  float weight = 0.0f;
  int32_t i = 0, ierr = 0;
  bool l = false;
  std::string c;
  SPDGET("WOODBURN", "MLWTVL", 1, weight, i, l, c, ierr);
  K.rmlwvl_given = ierr == 0;
  K.mlwtvl = weight;
  K.rmlwvl = 1.0f / (K.mlwtvl + 1.0E-10f);
  // The volatiles' heat of combustion is bound in every fuel-rich cell too.
  SPDGTR("WOODBURN", "HINVL", K.hinvl);
  K.hvol = K.a * HCCO2 + K.hinvl * HHH2O;

  K.fwd = IVARNM("FWD");
  K.wood = K.fwd > 0;
  if (K.wood) read_wood_constants();
}

void seven_gas_pointers() {
  P.mixf = pointer_of(K.mixf);
  for (int k = 1; k <= STREAMS; ++k) P.mxf[k] = pointer_of(K.mxf[k]);
  P.fwd = pointer_of(K.fwd);
  P.wood = pointer_of(K.wood_field);
  P.chr = pointer_of(K.char_field);
  P.yco = pointer_of(K.yco);
  P.yco2 = pointer_of(K.yco2);
  P.yh2 = pointer_of(K.yh2);
  P.yh2o = pointer_of(K.yh2o);
  P.yo2 = pointer_of(K.yo2);
  P.yn2 = pointer_of(K.yn2);
  P.rmix = pointer_of(K.rmix);
  P.yvol = pointer_of(K.yvol);
  P.el_c = pointer_of(K.el_c);
  P.el_h = pointer_of(K.el_h);
  P.el_o = pointer_of(K.el_o);
  P.el_n = pointer_of(K.el_n);
  P.h1 = pointer_of(stdvar::H1);
  P.cp1 = L0F(ISPH1);
  P.temp1 = TEMP1 > 0 ? L0F(TEMP1) : 0;
  const int32_t h0 = IVARNM("H0_1");
  P.h0 = L0F(h0 > 0 ? h0 : IH01);
  P.hsub = K.hsub;
  if (!ONEPHS) {
    P.h2 = pointer_of(stdvar::H2);
    P.cp2 = L0F(ISPH2);
    P.temp2 = TEMP2 > 0 ? L0F(TEMP2) : 0;
    P.h02 = KH02;
    P.h1if = K.h1if;
    P.h2if = K.h2if;
  }
}

float seven_gas_density(int32_t i) {
  using prp::A;
  using prp::B;
  using prp::C;
  // 1. The elements that the fuel streams bring.
  const float mixf = at(P.mixf, i);
  float yf = mixf, xc = A * mixf, xh = B * mixf, xn = C * mixf, xo = 0.0f;
  for (int k = 1; k <= STREAMS; ++k) {
    if (P.mxf[k] <= 0) continue;
    const float m = F[int64_t{P.mxf[k]} + i];
    yf += m;
    xc += K.fc[k] * m;
    xh += K.fh[k] * m;
    xo += K.fo[k] * m;
    xn += K.fn[k] * m;
  }
  put(P.el_o, i, xo);
  put(P.el_c, i, xc);
  put(P.el_h, i, xh);
  put(P.el_n, i, xn);

  // 2. Wood gas, wood and char.
  float w = 0.0f, ch = 0.0f, g = 1.0f;
  if (K.wood) {
    w = at(P.wood, i);
    const float fwd = at(P.fwd, i);
    xh += fwd * K.hinwd;
    xc += fwd * K.cinwd;
    xo += fwd * K.oinwd;
    yf += fwd;
    ch = std::min(fwd * K.chenwd, at(P.chr, i));
    put(P.chr, i, ch);
    // A cell all wood and char has no gas to share out; its gas composition is taken as if a
    // trace of gas were left.
    g = std::max(1.0f - w - ch, TINY);
  }

  // 3. Air, then the composition of the gas alone.
  xo += (1.0f - yf) * AIR_O2;
  xn += (1.0f - yf) * AIR_N2;
  if (K.wood) {
    xc = (xc - w * K.cinwd - ch) / g;
    xh = (xh - w * K.hinwd) / g;
    xo = (xo - w * K.oinwd) / g;
  }

  // 4, 5. Products, gas constant and the heat still bound.
  const Products p = burn(xc, xh, xo, w, ch, g, i);
  put(P.h0, i, p.q);

  // 6, 7. Temperature and density.
  const float cp = at(P.cp1, i);
  const float t = bounded_temperature(at(P.h1, i), p.q, cp, TEMP1, "H1", i);
  float rho = PRESS0 / (p.r * t);
  if (K.wood) rho += w + ch;
  const bool limits = DEN1 > 0 && DEN1 <= MAX_NPHI;
  if (limits) rho = std::max(rho, VARMIN[DEN1]);
  rho = std::max(rho, 0.0f);
  if (limits) rho = std::min(rho, VARMAX[DEN1]);

  // 8. The second phase and the interface.
  if (!ONEPHS) {
    const float cp2 = at(P.cp2, i);
    const float t2 = bounded_temperature(at(P.h2, i), K.nchx, cp2, TEMP2, "H2", i);
    put(P.h02, i, K.nchx);
    const float weights = CINT[stdvar::H1] + CINT[stdvar::H2];
    if (weights == 0.0f) no_interface_weights();
    const float tif = (t * CINT[stdvar::H1] + t2 * CINT[stdvar::H2]) / weights;
    put(P.h1if, i, p.q + tif * cp);
    put(P.h2if, i, tif * cp2 + K.nchx);
    put(P.temp2, i, t2);
  }

  // 9. The side fields.
  put(P.yco, i, p.yco);
  put(P.yco2, i, p.yco2);
  put(P.yh2, i, p.yh2);
  put(P.yh2o, i, p.yh2o);
  put(P.yo2, i, p.yo2);
  put(P.yn2, i, p.yn2);
  put(P.rmix, i, p.r);
  put(P.yvol, i, p.yvol);
  put(P.temp1, i, t);
  put(P.hsub, i, p.q);
  return rho;
}

int32_t seven_gas_interface_slab(int32_t k) { return k == 1 ? K.h1if : k == 2 ? K.h2if : 0; }

void seven_gas_debug_print() {
  PRSLB0(P.mixf, "mdt");
  PRSLB0(P.el_o, "fo");
  PRSLB0(P.el_c, "fc");
  PRSLB0(P.el_h, "fh");
  PRSLB0(P.el_n, "fn");
  PRSLB0(P.wood, "wood");
  PRSLB0(P.chr, "char");
  PRSLB0(P.yco, "yco");
  PRSLB0(P.yco2, "yco2");
  PRSLB0(P.yh2, "yh2");
  PRSLB0(P.yh2o, "yh2o");
  PRSLB0(P.yo2, "yo2");
  PRSLB0(P.rmix, "rmix");
  PRSLB0(P.yn2, "yn2");
  PRSLB0(P.yvol, "yvol");
  PRSLB0(P.temp1, "tem");
  PRSLB0(P.h1, "h1");
  if (!ONEPHS) {
    PRSLB0(P.temp2, "tem2");
    PRSLB0(P.h1if, "h1if");
    PRSLB0(P.h2, "h2");
    PRSLB0(P.h2if, "h2if");
  }
}

}  // namespace braxo

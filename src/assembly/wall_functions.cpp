// STEGWF: wall functions at the faces between fluid and solid cells of a conjugate run.
//
// For each such face of the slab the wall law gives the shear (or heat-transfer) coefficient from
// the velocity parallel to the wall, and the + face coefficient store receives the difference of
// the laminar and the wall-function half-cell resistances, which the neighbour coefficients then
// subtract from their total resistance. KE and EP are fixed at wall cells.
#include "assembly/wall_functions.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "assembly/assembly_words.hpp"
#include "assembly/debug_window.hpp"
#include "control/auxiliary_indices.hpp"
#include "control/diag/diagnostic_prints.hpp"
#include "control/env/trace.hpp"
#include "control/main_loop_words.hpp"
#include "control/print_control.hpp"
#include "util/messages/stop.hpp"
#include "props/turbulence_constants.hpp"
#include "rundata/blocks.hpp"
#include "rundata/input/materials_table.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "rundata/variable_bounds.hpp"
#include "models/turbulence/wall_law.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "util/misc/comparisons.hpp"
#include "util/scoped_word.hpp"

namespace braxo {

namespace {

// A word of the store at location l, or `absent` when the store does not exist.
inline float store_value(int32_t l, int64_t i, float absent) {
  return l > 0 ? F[int64_t{l} + i] : absent;
}

// The slab of stored variable n (0 when not stored).
inline int64_t slab_of(int32_t n) { return n > 0 && ISTOF(n) != 0 ? L0F(n) : 0; }

// v clipped to the variable's limits, as CLIPNXY takes them.
float clip(float v, int32_t n) { return clip_to_limits(v, VARMIN[n], VARMAX[n]); }

// Material m is in the property table.
bool material_listed(int32_t m) {
  for (int32_t e = IMAT1; e >= 1 && e <= IMAT2; e += MATERIAL_ENTRY_WORDS)
    if (word_nint(e) == m) return true;
  return false;
}

// The fluid-side properties of a wall cell: the laminar exchange coefficient, the distance from
// the wall to the cell centre, the kinematic viscosity, the density and the specific heat.
struct CellProps {
  float gam_l, dist, nu, rho, cp;
};

// What one call of STEGWF carries from stage to stage: the call's settings and stores, the
// results that carry over from one wall cell to the next, and the cell in hand.
struct WallLawCall {
  int32_t n = 0;          // the variable, INDVAR
  int32_t a = 0, dx = 0;  // the + face coefficient store and the cell widths across the wall
  bool hilo = false;      // the high and low faces
  bool debug = false;
  int32_t law = 0;               // 1 smooth pipe, 2 iterative log law, 3 log law from KE, 5 rough
  bool rough = false;            // a roughness is set (WALLA, or any solid cell's material so far)
  float prl = 0.0f, prt = 0.0f;  // laminar and turbulent Prandtl numbers (the last cell's)
  bool prl_props = false, prt_props = false;  // taken from the cell's properties
  bool ke = false, ep = false, scal = false, velocity = false, heat_variable = false;
  bool temperature = false;  // TEM
  bool print = false;        // the wall print-out of the slab is due
  std::string_view label, face_text;
  float c4 = 0.0f, c2 = 0.0f, a_law = 0.0f, kappa_c = 0.0f, e_c = 0.0f;
  int32_t dzh = 0;  // the thickness of the next slab
  int64_t prps = 0, u = 0, v = 0, w = 0, kef = 0, epf = 0, gen = 0, r1 = 0, r2 = 0;
  int64_t out_skin = 0, out_stan = 0, out_strs = 0, out_ypls = 0, out_htco = 0;
  bool any_output = false;
  int32_t step_plus = 0;  // the cell across the + face
  // Results of the law; a law that sets none keeps the last cell's.
  float s = 0.001f, st = 0.001f, tau_rho = 1.0f;
  bool printed = false;  // the heading of the print-out is written

  struct Cell {
    int32_t ix = 0, iy = 0, i = 0;
    bool solid = false;
    bool solnem = false, solnep = false;  // the - and + faces border an unpatched solid
    bool wall1 = false, lowall = false;
    int64_t k_plus = 0, k_minus = 0;
    float roughness = 0.0f;
    bool print = false;
    int64_t fluid = 0;  // the fluid cell (in the slab copies)
    CellProps p{};
    float relvel = 0.0f, reyno = 0.0f, s_lam = 0.0f;
    float eps3 = 0.0f, k_turb = 0.0f;
    float shown = 0.0f;  // the fixed KE or EP value of the print-out
  } cell;
};

// B. The call's settings and stores. False when the call has nothing to do.
bool begin_call(WallLawCall& c, int32_t a, int32_t dx) {
  const int32_t n = INDVAR;
  c.n = n;
  c.a = a;
  c.dx = dx;
  c.hilo = NDIREC == 5;
  const bool tstsol = SOLIDM || (c.hilo && (SOLIDL || SOLIDN));
  c.debug = DBEGWF && in_debug_window() && n >= 1 && n <= MAX_NPHI && DBGPHI[n];
  if (c.debug || FLAG) {
    BANNER(1, "STEGWF", 0);
    WRNL4("HILO", c.hilo, "TSTSOL", tstsol, "SOLIDN", SOLIDN, "SOLIDL", SOLIDL);
    WRNI2("IZSTEP", IZSTEP, "NDIREC", NDIREC);
    WRNR1("WALLCO", WALLCO);
  }
  if (NDIREC == NDIR || !tstsol || n == ILTLS) {
    if (c.debug || FLAG) BANNER(2, "STEGWF", 0);
    return false;
  }
  c.law = static_cast<int32_t>(std::lround(std::fabs(WALLCO) - std::fabs(TLPX))) / 10;
  c.rough = WALLA != 0.0f;
  c.prl = PRNDTL[n], c.prt = PRT[n];
  c.prl_props = c.prl < 0.0f || ISTLPX(-c.prl);
  c.prt_props = c.prt < 0.0f || ISTLPX(-c.prt);
  c.ke = n == stdvar::KE, c.ep = n == stdvar::EP;
  const bool cv = false;  // the collocated velocities of the coupled methods are not held here
  c.scal = !cv && n > stdvar::EP;
  c.velocity = n >= stdvar::U1 && n <= stdvar::W2;
  c.heat_variable = n == ITEM1 || n == ITEM2 || n == stdvar::H1 || n == stdvar::H2;
  c.temperature = TEM;
  c.print = step_print_words[1] && WALPRN &&
            (NZPRIN == 1 || NDIREC > 4 || (NZPRIN > 0 && IZ % NZPRIN == 1)) && IZPRF <= IZ &&
            IZ <= IZPRL && ITHYD == LITHYD;
  c.label = c.velocity || cv ? "SkinFrCo" : c.ke ? "KE value" : c.ep ? "EP value" : "Stanton ";
  c.face_text = NDIREC == 1 ? "N/S" : NDIREC == 3 ? "E/W" : "H/L";
  c.c4 = std::pow(CMUCD, 0.25f), c.c2 = std::sqrt(CMUCD);
  c.a_law = CMUCD > 0.0f ? 1.0f / std::sqrt(CMUCD) : 0.0f;
  c.kappa_c = c.c4 * AK, c.e_c = c.c4 * EWAL;
  // The thickness of the next slab for the high face.
  if (c.hilo && KD7 > 0 && KXYDZG > 0 && KXYDZ > 0)
    for (int32_t i = 1; i <= NXNY; ++i)
      F[int64_t{KD7} + i] = 2.0f * F[int64_t{KXYDZG} + i] - F[int64_t{KXYDZ} + i];
  c.dzh = KD7;

  c.prps = slab_of(IPRPS);
  c.u = slab_of(3), c.v = slab_of(5), c.w = slab_of(7);
  c.kef = slab_of(12), c.epf = slab_of(13);
  c.gen = GEN1 > 0 && ISTOF(GEN1) != 0 ? L0F(GEN1) : int64_t{KGEN1};
  c.out_skin = slab_of(ISKIN), c.out_stan = c.heat_variable ? slab_of(ISTAN) : 0;
  c.out_strs = slab_of(ISTRS), c.out_ypls = slab_of(IYPLS);
  c.out_htco = c.temperature ? slab_of(LBHTCO) : 0;
  c.any_output = c.out_skin || c.out_stan || c.out_strs || c.out_ypls || c.out_htco;
  c.r1 = slab_of(9), c.r2 = slab_of(10);
  c.step_plus = NDIREC == 1 ? 1 : NDIREC == 3 ? NY : NFM;
  return true;
}

// C.1 Faces towards a solid that is neither a wall patch nor blocked. False when cell i has no
// wall to treat.
bool wall_faces(WallLawCall& c) {
  WallLawCall::Cell& k = c.cell;
  const int32_t i = k.i;
  if (LZVAC(i)) return false;
  k.solid = LZSLD(i);
  if (k.solid && !c.hilo) return false;
  bool solnem = false, solnep = false;
  if (NDIREC == 1) {
    solnem = LZSF(i) && !LZSWP(i) && !LZSBO(i);
    solnep = LZNF(i) && !LZNWP(i) && !LZNBO(i);
  } else if (NDIREC == 3) {
    solnem = LZWF(i) && !LZWWP(i) && !LZWBO(i);
    solnep = LZEF(i) && !LZEWP(i) && !LZEBO(i);
  } else if (!k.solid) {
    solnem = LZLF(i) && !LZLWP(i) && !LZLBO(i);
    solnep = LZHF(i) && !LZHWP(i) && !LZHBO(i);
  } else {
    const int32_t above = IZ * NXNY + i;
    solnep = IZ < NZ && (LWSLD(above) || LWWP(above, 6));
  }
  k.solnem = solnem, k.solnep = solnep;
  k.wall1 = ((!c.hilo && solnem) || solnep) && !k.solid;
  k.lowall = c.hilo && k.solid && !solnep;
  return k.wall1 || k.lowall || (!k.solid && solnem);
}

// C.3 The solid cell and its roughness; the print-out heading of the cell. False after an error
// stop.
bool solid_roughness(WallLawCall& c) {
  WallLawCall::Cell& k = c.cell;
  k.k_plus = k.i + c.step_plus, k.k_minus = k.i - c.step_plus;
  const int64_t ks_cell = k.solnem ? k.k_minus : k.k_plus;
  const int64_t c_cell = k.lowall ? k.i : ks_cell;
  float ks = 0.0f;
  if (c.prps > 0) {
    const int32_t m = static_cast<int32_t>(std::lround(F[c.prps + c_cell]));
    if (m != static_cast<int32_t>(std::lround(PORPRP))) {
      if (!material_listed(m)) {
        WRTX80("STEGWF: the material index of a solid cell is not in the property table:");
        WRNI4("IX", k.ix, "IY", k.iy, "IZ", IZ, "material", m);
        error_stop(1);
      }
      ks = F[int64_t{L0MAT(m, 0)} + 2];
      if (ks > 90000.0f) ks = 0.0f;
    }
  }
  if (ks < TLPX) {
    WRTX40("Roughness of solid can not be set to TLPX!");
    WRTX40("RUN terminated from STEGWF.");
    error_stop(1);
  }
  if (ks != 0.0f) c.rough = true;
  k.roughness = ks != 0.0f ? ks : WALLA;
  const bool in_print_range = IXPRF <= k.ix && k.ix <= IXPRL && IYPRF <= k.iy && k.iy <= IYPRL;
  k.print = c.print && in_print_range && !k.lowall;
  if (k.print) {
    if (!c.printed) {
      WRLINE(std::string(60, '*'));
      WRTX80(std::string(NAME[c.n].view()) + " " + std::string(c.face_text) +
             " IZ=" + std::to_string(IZ));
    }
    c.printed = true;
    WRNI2("IX", k.ix, "IY", k.iy);
  }
  if (c.debug) {
    WRNI3("WALL>> I", k.i, "INEIP", static_cast<int32_t>(k.k_plus), "INEIM",
          static_cast<int32_t>(k.k_minus));
    WRNI4("KMULM", KMULM, "KMULMH", KMULMH, "KGAM", KGAM, "KGAMH", KGAMH);
  }
  return true;
}

// C.5 Fluid-side properties, and the Prandtl numbers from them where the settings ask for it.
// False after an error stop.
bool fluid_properties(WallLawCall& c) {
  WallLawCall::Cell& k = c.cell;
  const int32_t i = k.i, n = c.n;
  k.fluid = k.lowall ? k.k_plus : i;
  CellProps& p = k.p;
  if (k.lowall) {
    p = {store_value(KGMLMH, i, 0.0f), 0.5f * store_value(c.dzh, i, DZ),
         TINY + store_value(KMULMH, i, 0.0f), store_value(KRHO1H, i, RHO1),
         store_value(KCP1H, i, 1.0f)};
  } else {
    p = {store_value(KGMLM, i, 0.0f), 0.5f * F[int64_t{c.dx} + i],
         TINY + store_value(KMULM, i, 0.0f), store_value(KRHO1, i, RHO1),
         store_value(KCP1, i, 1.0f)};
  }
  const float fraction = ONEPHS     ? 1.0f
                         : c.r1 > 0 ? F[c.r1 + k.fluid]
                         : c.r2 > 0 ? 1.0f - F[c.r2 + k.fluid]
                                    : 1.0f;
  if (c.prl_props) {
    c.prl = p.nu * p.rho / (TINY + p.gam_l);
    if (c.temperature || (!k.lowall && ENTH)) c.prl *= p.cp;
    if (c.prl < 0.0f && !k.lowall) {
      if (p.rho <= 0.0f) {
        WRTX40("density.le.0.0; run aborted");
        WRNI4("krho", KRHO1, "i", i, "ix", k.ix, "iy", k.iy);
        WRNI4("iz", IZ, "isweep", ISWEEP, "istep", ISTEP, "mphi", n);
      }
      WRNR3("VISCL", p.nu, "F(KRHO+I", p.rho, "F(KGMLI)", p.gam_l);
      error_stop(1, StopScope::program);
    }
    if (!ONEPHS) {
      c.prl *= fraction;
      PRNDTL[n] = c.prl;
    }
  }
  if (c.prt_props) {
    const float mut = store_value(k.lowall ? KMUH : KMU, i, 0.0f);
    const float gam = store_value(k.lowall ? KGAMH : KGAM, i, 0.0f);
    c.prt = mut * p.rho / ((gam - p.gam_l) + TINY);
    if (c.temperature) c.prt *= p.cp;
    if (!ONEPHS) c.prt *= fraction;
  }
  return true;
}

// C.6 The velocity parallel to the wall, the wall Reynolds number and the laminar value of s.
void parallel_velocity(WallLawCall& c) {
  WallLawCall::Cell& k = c.cell;
  const int64_t fluid = k.fluid;
  const int32_t iz_fluid = k.lowall ? IZ + 1 : IZ;
  float sum = 0.0f;
  // (a component of a collapsed direction has no two faces to take the mean of)
  if (c.u > 0 && NDIREC != 3 && NX > 1) {
    const int64_t o1 = k.ix == NX && NX != 1 && !XCYCLE ? -NY : 0;
    const int64_t o2 = k.ix != 1 ? -NY : XCYCLE ? int64_t{NXM1NY} : 0;
    const float t = F[c.u + fluid + o1] + F[c.u + fluid + o2];
    sum += t * t;
  }
  if (c.v > 0 && NDIREC != 1 && NY > 1) {
    const int64_t o1 = k.iy == NY ? -1 : 0;
    const int64_t o2 = k.iy != 1 ? -1 : 0;
    const float t = F[c.v + fluid + o1] + F[c.v + fluid + o2];
    sum += t * t;
  }
  if (c.w > 0 && NDIREC != 5 && (NZ > 1 || FDFSOL || PARAB)) {
    if (FDFSOL || PARAB) {
      sum += 4.0f * F[c.w + fluid] * F[c.w + fluid];
    } else {
      const int64_t o1 = iz_fluid == NZ ? -NFM : 0;
      const int64_t o2 = iz_fluid != 1 ? -NFM : 0;
      const float t = F[c.w + fluid + o1] + F[c.w + fluid + o2];
      sum += t * t;
    }
  }
  k.relvel = std::max(0.5f * std::sqrt(sum), TINY);
  k.reyno = k.p.dist * k.relvel / k.p.nu;
  k.s_lam = 1.0f / (TINY + k.reyno);
}

// C.7 The wall law: s, the Stanton number st and Tau/Rho (and EP of law 3).
void wall_law(WallLawCall& c) {
  WallLawCall::Cell& k = c.cell;
  const CellProps& p = k.p;
  const float relvel = k.relvel, reyno = k.reyno, s_lam = k.s_lam;
  const float prl = c.prl, prt = c.prt;
  float& s = c.s;
  float& st = c.st;
  float& tau_rho = c.tau_rho;
  k.eps3 = 0.0f;
  k.k_turb = c.kef > 0 ? std::max(F[c.kef + k.fluid], 0.0f) : 0.0f;
  auto p_function = [&]() {
    return prl == prt ? 0.0f : 9.0f * (prl / prt - 1.0f) * std::pow(prl / prt, -0.25f);
  };
  if (c.law == 1) {
    s = s_lam;
    if (reyno > 0.1f) s = std::max(0.0395f * std::pow(reyno, -0.25f), s_lam);
    st = prl != prt ? s * std::pow(prl, -2.0f / 3.0f) : s;
    tau_rho = relvel * relvel * s;
  } else if (c.law == 2) {
    const float rough_re = c.rough ? k.roughness * reyno / p.dist : 0.0f;
    float e_law = EWAL;
    const float sv = WFSOLV(reyno, ISKINA + 5, ISKINB, c.rough, rough_re, e_law);
    tau_rho = relvel * relvel * sv;
    s = std::max(s_lam, sv);
    if (!c.ke && !c.ep && c.scal) st = WFRESI(reyno, s, prl, prt, p_function(), c.rough, e_law);
  } else if (c.law == 3) {
    const float sqk = std::sqrt(k.k_turb);
    float e_prime = c.e_c, e_r = 0.0f;
    if (c.rough) {
      e_r = EW(c.c4 * k.roughness * sqk / p.nu);
      e_prime = c.c4 * e_r;
    }
    const float y = e_prime * sqk * p.dist / p.nu;
    const float lg = std::log(y + 1.01f);
    s = c.kappa_c * sqk / (relvel * lg);
    tau_rho = relvel * relvel * s;
    s = std::max(s_lam, s);
    if (c.ke || c.ep)
      k.eps3 = clip(std::pow(c.c2 * k.k_turb, 1.5f) * lg / (2.0f * AK * p.dist), 13);
    if (c.scal) {
      const float pf = p_function();
      const float f = c.rough ? PFUNR(e_r, pf) / c.c4 : pf / c.c4;
      st = prl != prt ? s / ((s * f * relvel / (sqk + TINY) + 1.0f) * prt) : s;
      st = std::max(st, 1.0f / (prl * reyno));
    }
  } else if (c.law == 5) {
    s = std::pow(AK / std::log(p.dist / k.roughness), 2.0f);
    tau_rho = relvel * relvel * s;
    if (c.scal) st = s / prt;
  }
}

// C.8 and C.9: KE and EP fixed at wall cells, and the generation at wall cells.
void wall_cell_turbulence(WallLawCall& c) {
  WallLawCall::Cell& k = c.cell;
  const int32_t i = k.i;
  const bool wall_cell = k.wall1 || (!k.solid && k.solnem);
  k.shown = 0.0f;
  if ((c.ke || c.ep) && wall_cell && c.law != 1) {
    float fixed = 0.0f;
    bool fix = false;
    if (c.law == 2 || c.law == 5) {
      const float kw = clip(c.a_law * c.tau_rho, 12);
      fixed = c.ke ? kw : clip(CD * std::pow(kw, 1.5f) / (k.p.dist * AK), 13);
      fix = true;
    } else if (c.law == 3 && c.ep) {
      fixed = k.eps3;
      fix = true;
    }
    if (fix) {
      F[int64_t{KAP} + i] = 1.1f * FIXVAL;
      F[int64_t{KSU} + i] = 0.0f;
      const int64_t field = c.ke ? c.kef : c.epf;
      if (field > 0) F[field + i] = fixed;
      k.shown = fixed;
    }
  }
  if (c.gen > 0 && wall_cell) {
    float g = 0.5f * c.tau_rho * k.relvel / k.p.dist;
    if (k.relvel >= 1.0e10f) g = 0.0f, k.relvel = 0.0f;
    F[c.gen + i] = ENUT > 0.0f ? g / (TINY + ENUT) : g / (TINY + store_value(KMU, i, 0.0f));
    if (c.ke && c.law == 3) F[int64_t{KSU} + i] = (g - k.eps3) * store_value(KM1, i, 0.0f);
  }
}

// C.10 The + face store receives the laminar less the wall-function half-cell resistance.
void resistance_correction(const WallLawCall& c) {
  const WallLawCall::Cell& k = c.cell;
  if (c.ke || c.ep) return;
  const int32_t i = k.i, n = c.n;
  const CellProps& p = k.p;
  const int64_t af = c.a;
  const float rw = c.scal ? k.reyno * c.st * c.prl * p.gam_l : k.reyno * c.s * p.gam_l;
  const float resnew = p.dist / (TINY + rw);
  if (k.wall1) {
    const float g = store_value(KGAM, i, 0.0f), gh = store_value(KGAMH, i, g);
    float gam_prime = TINY + g;
    if ((n == stdvar::W1 || n == stdvar::W2) && !c.hilo && !FDFSOL && !PARAB)
      gam_prime = LSHARM(n) ? TINY + 2.0f * g * gh / (g + gh) : TINY + 0.5f * (g + gh);
    const float resold = p.dist / gam_prime;
    if (k.solnep) F[af + i] = resold - resnew;
    if (k.solnem && !c.hilo) F[af + k.k_minus] = resold - resnew;
    if (c.debug) WRNR2("RESOLD", resold, "RESNEW", resnew);
  } else if (k.lowall) {
    const float resold = p.dist / (TINY + store_value(KGAMH, i, 0.0f));
    F[af + i] = resold - resnew;
    if (c.debug) WRNR2("RESOLD", resold, "RESNEW", resnew);
  }
}

// C.11 and C.12: the print-out of the cell and the wall outputs (skin friction, Stanton number,
// shear stress, y+ and heat-transfer coefficient).
void cell_results(const WallLawCall& c) {
  const WallLawCall::Cell& k = c.cell;
  const float s = c.s, st = c.st, tau_rho = c.tau_rho;
  if (k.print) {
    const float value = c.velocity ? s : (c.ke || c.ep) ? k.shown : st;
    WRNR1(c.label, value);
    WRNR2("Rel.Vel.", k.relvel, "Tau/Rho", tau_rho);
    WRNR2("Reynolds", k.reyno, "Yplus", std::sqrt(s) * k.reyno);
  }
  if (c.any_output && (k.wall1 || (k.lowall && !c.ke && !c.ep))) {
    const int64_t o = k.lowall ? k.i + NFM : k.i;
    if (c.out_stan > 0) F[c.out_stan + o] = st;
    if (c.out_strs > 0) F[c.out_strs + o] = tau_rho;
    if (c.out_skin > 0) F[c.out_skin + o] = s;
    if (c.out_ypls > 0) F[c.out_ypls + o] = std::sqrt(s) * k.reyno;
    if (c.out_htco > 0) F[c.out_htco + o] = k.relvel * st * k.p.rho * k.p.cp;
  }
}

// The wall cell (ix, iy), stage by stage. False after an error stop.
bool treat_cell(WallLawCall& c, int32_t ix, int32_t iy) {
  c.cell = WallLawCall::Cell{};
  c.cell.ix = ix, c.cell.iy = iy;
  c.cell.i = iy + (ix - 1) * NY;
  if (!wall_faces(c)) return true;
  if (!solid_roughness(c) || !fluid_properties(c)) return false;
  parallel_velocity(c);
  wall_law(c);
  wall_cell_turbulence(c);
  resistance_correction(c);
  cell_results(c);
  return true;
}

}  // namespace

void STEGWF(int32_t a, int32_t dx, int32_t /*dg*/) {
  const ScopedWord keep_name(NAMSUB, FixedText<6>("STEGWF"));
  WallLawCall c;
  if (!begin_call(c, a, dx)) return;
  const ScopedWord keep_prandtl(PRNDTL[c.n]);
  for (int32_t ix = 1; ix <= NX; ++ix)
    for (int32_t iy = 1; iy <= NY; ++iy)
      if (!treat_cell(c, ix, iy)) return;
  if (c.debug) {
    WRNL1("ISWALL", c.printed);
    if (c.printed) PRSLB3(a, "DIFP", KAP, "AP", KSU, "SU");
  }
  if (c.debug || FLAG) BANNER(2, "STEGWF", 0);
}

}  // namespace braxo

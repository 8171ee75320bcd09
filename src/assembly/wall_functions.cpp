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
#include "control/run_state.hpp"
#include "control/stop.hpp"
#include "props/turbulence_constants.hpp"
#include "rundata/blocks.hpp"
#include "rundata/input/materials_table.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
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

// v clipped to the variable's bounds, each absent beyond +-1.0E10.
float clip(float v, int32_t n) {
  if (VARMIN[n] >= -1.0e10f) v = std::max(v, VARMIN[n]);
  if (VARMAX[n] <= 1.0e10f) v = std::min(v, VARMAX[n]);
  return v;
}

// Material m is in the property table.
bool material_listed(int32_t m) {
  for (int32_t e = IMAT1; e >= 1 && e <= IMAT2; e += MATERIAL_ENTRY_WORDS)
    if (word_nint(e) == m) return true;
  return false;
}

// Laminar Prandtl number of the fluid cell from its properties, negative when they are not
// physical.
struct CellProps {
  float gam_l, dist, nu, rho, cp;
};

}  // namespace

void STEGWF(int32_t a, int32_t dx, int32_t /*dg*/) {
  const ScopedWord keep_name(NAMSUB, FixedText<6>("STEGWF"));
  const int32_t n = INDVAR;
  const bool hilo = NDIREC == 5;
  const bool tstsol = SOLIDM || (hilo && (SOLIDL || SOLIDN));
  const bool debug = DBEGWF && in_debug_window() && n >= 1 && n <= MAX_NPHI && DBGPHI[n];
  if (debug || FLAG) {
    BANNER(1, "STEGWF", 0);
    WRNL4("HILO", hilo, "TSTSOL", tstsol, "SOLIDN", SOLIDN, "SOLIDL", SOLIDL);
    WRNI2("IZSTEP", IZSTEP, "NDIREC", NDIREC);
    WRNR1("WALLCO", WALLCO);
  }
  if (NDIREC == NDIR || !tstsol || n == ILTLS) {
    if (debug || FLAG) BANNER(2, "STEGWF", 0);
    return;
  }

  // B. Set-up.
  const int32_t law = static_cast<int32_t>(std::lround(std::fabs(WALLCO) - std::fabs(TLPX))) / 10;
  bool rough = WALLA != 0.0f;
  const ScopedWord keep_prandtl(PRNDTL[n]);
  float prl = PRNDTL[n], prt = PRT[n];
  const bool prl_props = prl < 0.0f || ISTLPX(-prl);
  const bool prt_props = prt < 0.0f || ISTLPX(-prt);
  const bool ke = n == 12, ep = n == 13;
  const bool cv = false;  // the collocated velocities of the coupled methods are not held here
  const bool scal = !cv && n > 13;
  const bool velocity = n >= 3 && n <= 8;
  const bool heat_variable = n == ITEM1 || n == ITEM2 || n == 14 || n == 15;
  const bool temperature = TEM;
  const bool print = step_print_words[1] && WALPRN &&
                     (NZPRIN == 1 || NDIREC > 4 || (NZPRIN > 0 && IZ % NZPRIN == 1)) &&
                     IZPRF <= IZ && IZ <= IZPRL && ITHYD == LITHYD;
  const std::string_view label = velocity || cv ? "SkinFrCo"
                                 : ke           ? "KE value"
                                 : ep           ? "EP value"
                                                : "Stanton ";
  const std::string_view face_text = NDIREC == 1 ? "N/S" : NDIREC == 3 ? "E/W" : "H/L";
  const float c4 = std::pow(CMUCD, 0.25f), c2 = std::sqrt(CMUCD);
  const float a_law = CMUCD > 0.0f ? 1.0f / std::sqrt(CMUCD) : 0.0f;
  const float kappa_c = c4 * AK, e_c = c4 * EWAL;
  // The thickness of the next slab for the high face.
  if (hilo && KD7 > 0 && KXYDZG > 0 && KXYDZ > 0)
    for (int32_t i = 1; i <= NXNY; ++i)
      F[int64_t{KD7} + i] = 2.0f * F[int64_t{KXYDZG} + i] - F[int64_t{KXYDZ} + i];
  const int32_t dzh = KD7;

  // Stores.
  const int64_t ap = KAP, su = KSU, af = a;
  const int64_t prps = slab_of(IPRPS);
  const int64_t u = slab_of(3), v = slab_of(5), w = slab_of(7);
  const int64_t kef = slab_of(12), epf = slab_of(13);
  const int64_t gen = GEN1 > 0 && ISTOF(GEN1) != 0 ? L0F(GEN1) : int64_t{KGEN1};
  const int64_t out_skin = slab_of(ISKIN), out_stan = heat_variable ? slab_of(ISTAN) : 0;
  const int64_t out_strs = slab_of(ISTRS), out_ypls = slab_of(IYPLS);
  const int64_t out_htco = temperature ? slab_of(LBHTCO) : 0;
  const bool any_output = out_skin || out_stan || out_strs || out_ypls || out_htco;
  const int64_t r1 = slab_of(9), r2 = slab_of(10);

  float s = 0.001f, st = 0.001f, tau_rho = 1.0f;
  bool printed = false;
  const int32_t step_plus = NDIREC == 1 ? 1 : NDIREC == 3 ? NY : NFM;

  for (int32_t ix = 1; ix <= NX; ++ix) {
    for (int32_t iy = 1; iy <= NY; ++iy) {
      const int32_t i = iy + (ix - 1) * NY;
      if (LZVAC(i)) continue;
      const bool solid = LZSLD(i);
      if (solid && !hilo) continue;
      // C.1 Faces towards a solid that is neither a wall patch nor blocked.
      bool solnem = false, solnep = false;
      if (NDIREC == 1) {
        solnem = LZSF(i) && !LZSWP(i) && !LZSBO(i);
        solnep = LZNF(i) && !LZNWP(i) && !LZNBO(i);
      } else if (NDIREC == 3) {
        solnem = LZWF(i) && !LZWWP(i) && !LZWBO(i);
        solnep = LZEF(i) && !LZEWP(i) && !LZEBO(i);
      } else if (!solid) {
        solnem = LZLF(i) && !LZLWP(i) && !LZLBO(i);
        solnep = LZHF(i) && !LZHWP(i) && !LZHBO(i);
      } else {
        const int32_t above = IZ * NXNY + i;
        solnep = IZ < NZ && (LWSLD(above) || LWWP(above, 6));
      }
      const bool wall1 = ((!hilo && solnem) || solnep) && !solid;
      const bool lowall = hilo && solid && !solnep;
      if (!(wall1 || lowall || (!solid && solnem))) continue;

      // C.3 The solid cell and its roughness.
      const int64_t k_plus = i + step_plus, k_minus = i - step_plus;
      const int64_t ks_cell = solnem ? k_minus : k_plus;
      const int64_t c_cell = lowall ? i : ks_cell;
      float ks = 0.0f;
      if (prps > 0) {
        const int32_t m = static_cast<int32_t>(std::lround(F[prps + c_cell]));
        if (m != static_cast<int32_t>(std::lround(PORPRP))) {
          if (!material_listed(m)) {
            WRTX80("STEGWF: the material index of a solid cell is not in the property table:");
            WRNI4("IX", ix, "IY", iy, "IZ", IZ, "material", m);
            BRXOUT(1);
            return;
          }
          ks = F[int64_t{L0MAT(m, 0)} + 2];
          if (ks > 90000.0f) ks = 0.0f;
        }
      }
      if (ks < TLPX) {
        WRTX40("Roughness of solid can not be set to TLPX!");
        WRTX40("RUN terminated from STEGWF.");
        BRXOUT(1);
        return;
      }
      if (ks != 0.0f) rough = true;
      const float roughness = ks != 0.0f ? ks : WALLA;
      const bool in_print_range = IXPRF <= ix && ix <= IXPRL && IYPRF <= iy && iy <= IYPRL;
      const bool print_cell = print && in_print_range && !lowall;
      if (print_cell) {
        if (!printed) {
          WRLINE(std::string(60, '*'));
          WRTX80(std::string(NAME[n].view()) + " " + std::string(face_text) + " IZ=" +
                 std::to_string(IZ));
        }
        printed = true;
        WRNI2("IX", ix, "IY", iy);
      }
      if (debug) {
        WRNI3("WALL>> I", i, "INEIP", static_cast<int32_t>(k_plus), "INEIM",
              static_cast<int32_t>(k_minus));
        WRNI4("KMULM", KMULM, "KMULMH", KMULMH, "KGAM", KGAM, "KGAMH", KGAMH);
      }

      // C.5 Fluid-side properties.
      const int64_t fluid = lowall ? k_plus : i;  // the fluid cell (in the slab copies)
      CellProps p{};
      if (lowall) {
        p = {store_value(KGMLMH, i, 0.0f), 0.5f * store_value(dzh, i, DZ), TINY + store_value(KMULMH, i, 0.0f),
             store_value(KRHO1H, i, RHO1), store_value(KCP1H, i, 1.0f)};
      } else {
        p = {store_value(KGMLM, i, 0.0f), 0.5f * F[int64_t{dx} + i], TINY + store_value(KMULM, i, 0.0f),
             store_value(KRHO1, i, RHO1), store_value(KCP1, i, 1.0f)};
      }
      const float fraction = ONEPHS ? 1.0f : r1 > 0 ? F[r1 + fluid] : r2 > 0 ? 1.0f - F[r2 + fluid] : 1.0f;
      if (prl_props) {
        prl = p.nu * p.rho / (TINY + p.gam_l);
        if (temperature || (!lowall && ENTH)) prl *= p.cp;
        if (prl < 0.0f && !lowall) {
          if (p.rho <= 0.0f) {
            WRTX40("density.le.0.0; run aborted");
            WRNI4("krho", KRHO1, "i", i, "ix", ix, "iy", iy);
            WRNI4("iz", IZ, "isweep", ISWEEP, "istep", ISTEP, "mphi", n);
          }
          WRNR3("VISCL", p.nu, "F(KRHO+I", p.rho, "F(KGMLI)", p.gam_l);
          WAYOUT(1);
          return;
        }
        if (!ONEPHS) {
          prl *= fraction;
          PRNDTL[n] = prl;
        }
      }
      if (prt_props) {
        const float mut = store_value(lowall ? KMUH : KMU, i, 0.0f);
        const float gam = store_value(lowall ? KGAMH : KGAM, i, 0.0f);
        prt = mut * p.rho / ((gam - p.gam_l) + TINY);
        if (temperature) prt *= p.cp;
        if (!ONEPHS) prt *= fraction;
      }

      // C.6 Velocity parallel to the wall.
      const int32_t iz_fluid = lowall ? IZ + 1 : IZ;
      float sum = 0.0f;
      // (a component of a collapsed direction has no two faces to take the mean of)
      if (u > 0 && NDIREC != 3 && NX > 1) {
        const int64_t o1 = ix == NX && NX != 1 && !XCYCLE ? -NY : 0;
        const int64_t o2 = ix != 1 ? -NY : XCYCLE ? int64_t{NXM1NY} : 0;
        const float t = F[u + fluid + o1] + F[u + fluid + o2];
        sum += t * t;
      }
      if (v > 0 && NDIREC != 1 && NY > 1) {
        const int64_t o1 = iy == NY ? -1 : 0;
        const int64_t o2 = iy != 1 ? -1 : 0;
        const float t = F[v + fluid + o1] + F[v + fluid + o2];
        sum += t * t;
      }
      if (w > 0 && NDIREC != 5 && (NZ > 1 || FDFSOL || PARAB)) {
        if (FDFSOL || PARAB) {
          sum += 4.0f * F[w + fluid] * F[w + fluid];
        } else {
          const int64_t o1 = iz_fluid == NZ ? -NFM : 0;
          const int64_t o2 = iz_fluid != 1 ? -NFM : 0;
          const float t = F[w + fluid + o1] + F[w + fluid + o2];
          sum += t * t;
        }
      }
      float relvel = std::max(0.5f * std::sqrt(sum), TINY);
      const float reyno = p.dist * relvel / p.nu;
      const float s_lam = 1.0f / (TINY + reyno);

      // C.7 The wall law.
      float eps3 = 0.0f;
      const float k_turb = kef > 0 ? std::max(F[kef + fluid], 0.0f) : 0.0f;
      auto p_function = [&]() {
        return prl == prt ? 0.0f : 9.0f * (prl / prt - 1.0f) * std::pow(prl / prt, -0.25f);
      };
      if (law == 1) {
        s = s_lam;
        if (reyno > 0.1f) s = std::max(0.0395f * std::pow(reyno, -0.25f), s_lam);
        st = prl != prt ? s * std::pow(prl, -2.0f / 3.0f) : s;
        tau_rho = relvel * relvel * s;
      } else if (law == 2) {
        const float rough_re = rough ? roughness * reyno / p.dist : 0.0f;
        float e_law = EWAL;
        const float sv = WFSOLV(reyno, ISKINA + 5, ISKINB, rough, rough_re, e_law);
        tau_rho = relvel * relvel * sv;
        s = std::max(s_lam, sv);
        if (!ke && !ep && scal) st = WFRESI(reyno, s, prl, prt, p_function(), rough, e_law);
      } else if (law == 3) {
        const float sqk = std::sqrt(k_turb);
        float e_prime = e_c, e_r = 0.0f;
        if (rough) {
          e_r = EW(c4 * roughness * sqk / p.nu);
          e_prime = c4 * e_r;
        }
        const float y = e_prime * sqk * p.dist / p.nu;
        const float lg = std::log(y + 1.01f);
        s = kappa_c * sqk / (relvel * lg);
        tau_rho = relvel * relvel * s;
        s = std::max(s_lam, s);
        if (ke || ep) eps3 = clip(std::pow(c2 * k_turb, 1.5f) * lg / (2.0f * AK * p.dist), 13);
        if (scal) {
          const float pf = p_function();
          const float f = rough ? PFUNR(e_r, pf) / c4 : pf / c4;
          st = prl != prt ? s / ((s * f * relvel / (sqk + TINY) + 1.0f) * prt) : s;
          st = std::max(st, 1.0f / (prl * reyno));
        }
      } else if (law == 5) {
        s = std::pow(AK / std::log(p.dist / roughness), 2.0f);
        tau_rho = relvel * relvel * s;
        if (scal) st = s / prt;
      }

      // C.8 Fixed KE and EP at wall cells.
      const bool wall_cell = wall1 || (!solid && solnem);
      float shown = 0.0f;
      if ((ke || ep) && wall_cell && law != 1) {
        float fixed = 0.0f;
        bool fix = false;
        if (law == 2 || law == 5) {
          const float kw = clip(a_law * tau_rho, 12);
          fixed = ke ? kw : clip(CD * std::pow(kw, 1.5f) / (p.dist * AK), 13);
          fix = true;
        } else if (law == 3 && ep) {
          fixed = eps3;
          fix = true;
        }
        if (fix) {
          F[ap + i] = 1.1f * FIXVAL;
          F[su + i] = 0.0f;
          const int64_t field = ke ? kef : epf;
          if (field > 0) F[field + i] = fixed;
          shown = fixed;
        }
      }
      // C.9 Generation at wall cells.
      if (gen > 0 && wall_cell) {
        float g = 0.5f * tau_rho * relvel / p.dist;
        if (relvel >= 1.0e10f) g = 0.0f, relvel = 0.0f;
        F[gen + i] = ENUT > 0.0f ? g / (TINY + ENUT) : g / (TINY + store_value(KMU, i, 0.0f));
        if (ke && law == 3) F[su + i] = (g - eps3) * store_value(KM1, i, 0.0f);
      }
      // C.10 Resistance correction.
      if (!ke && !ep) {
        const float rw = scal ? reyno * st * prl * p.gam_l : reyno * s * p.gam_l;
        const float resnew = p.dist / (TINY + rw);
        if (wall1) {
          const float g = store_value(KGAM, i, 0.0f), gh = store_value(KGAMH, i, g);
          float gam_prime = TINY + g;
          if ((n == 7 || n == 8) && !hilo && !FDFSOL && !PARAB)
            gam_prime = LSHARM(n) ? TINY + 2.0f * g * gh / (g + gh) : TINY + 0.5f * (g + gh);
          const float resold = p.dist / gam_prime;
          if (solnep) F[af + i] = resold - resnew;
          if (solnem && !hilo) F[af + k_minus] = resold - resnew;
          if (debug) WRNR2("RESOLD", resold, "RESNEW", resnew);
        } else if (lowall) {
          const float resold = p.dist / (TINY + store_value(KGAMH, i, 0.0f));
          F[af + i] = resold - resnew;
          if (debug) WRNR2("RESOLD", resold, "RESNEW", resnew);
        }
      }
      // C.11 Print of the cell.
      if (print_cell) {
        const float value = velocity || cv ? s : (ke || ep) ? shown : st;
        WRNR1(label, value);
        WRNR2("Rel.Vel.", relvel, "Tau/Rho", tau_rho);
        WRNR2("Reynolds", reyno, "Yplus", std::sqrt(s) * reyno);
      }
      // C.12 Wall outputs.
      if (any_output && (wall1 || (lowall && !ke && !ep))) {
        const int64_t o = lowall ? i + NFM : i;
        if (out_stan > 0) F[out_stan + o] = st;
        if (out_strs > 0) F[out_strs + o] = tau_rho;
        if (out_skin > 0) F[out_skin + o] = s;
        if (out_ypls > 0) F[out_ypls + o] = std::sqrt(s) * reyno;
        if (out_htco > 0) F[out_htco + o] = relvel * st * p.rho * p.cp;
      }
    }
  }
  if (debug) {
    WRNL1("ISWALL", printed);
    if (printed) PRSLB3(a, "DIFP", KAP, "AP", KSU, "SU");
  }
  if (debug || FLAG) BANNER(2, "STEGWF", 0);
}

}  // namespace braxo

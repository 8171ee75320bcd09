// GXKESO, GXLESO, GXSHSO and LZKEWP: the sources of the two-equation turbulence models.
#include "models/turbulence/ke_sources.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "control/diag/diagnostic_prints.hpp"
#include "models/turbulence/ke_options.hpp"
#include "models/turbulence/model_stops.hpp"
#include "props/turbulence_constants.hpp"
#include "rundata/blocks.hpp"
#include "rundata/call_points.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "assembly/slab_gradients.hpp"

namespace braxo {

namespace {

// The stored fields GXKESO may use: null when the run does not store them.
struct KeFields {
  float *fmu = nullptr, *fone = nullptr, *ftwo = nullptr, *reyn = nullptr, *reyt = nullptr,
        *fomg = nullptr, *epke = nullptr, *wdis = nullptr;
  // A number is 0 exactly when its pointer is null. The numbers are kept because GXREYT and GXREYN
  // take store arguments, not pointers.
  int32_t n_fmu = 0, n_fone = 0, n_ftwo = 0, n_reyn = 0, n_reyt = 0, n_wdis = 0, n_epke = 0;
};

int32_t stored(const char* name) {
  const int32_t n = IVARNM(name);
  return n > 0 && LSTORD(n) ? n : 0;
}

float* field_of(int32_t n) { return n > 0 ? F + L0F(n) : nullptr; }

// Called afresh by GXKESO on each patch call, so the pointers are used only within the call that
// fetched them.
KeFields fetch_fields() {
  KeFields s;
  s.n_fmu = stored("FMU");
  s.n_fone = stored("FONE");
  s.n_ftwo = stored("FTWO");
  s.n_reyn = stored("REYN");
  s.n_reyt = stored("REYT");
  s.n_wdis = stored("WDIS");
  s.n_epke = stored("EPKE");
  s.fmu = field_of(s.n_fmu);
  s.fone = field_of(s.n_fone);
  s.ftwo = field_of(s.n_ftwo);
  s.reyn = field_of(s.n_reyn);
  s.reyt = field_of(s.n_reyt);
  s.fomg = field_of(stored("FOMG"));
  s.epke = field_of(s.n_epke);
  s.wdis = field_of(s.n_wdis);
  return s;
}

[[noreturn]] void missing(const std::string& what) {
  model_stop("KESO patch " + trimmed_patch_name() + ": IENUTA = " + std::to_string(IENUTA) +
                 ", KELIN = " + std::to_string(KELIN) + " needs " + what,
             "add it to the STORE list of Q1");
}

// The damping fields that the IENUTA in use reads must be stored.
void require_fields(const KeFields& s, int32_t n_omeg) {
  // Later code reads these pointers without testing them, so an option that starts to use another
  // field must also be listed here. Options not named need no damping field.
  switch (IENUTA) {
    case 3:
    case 4:
      if (!s.fmu || !s.fone || !s.ftwo || !s.reyn || !s.reyt || !s.wdis)
        missing("STORE(FMU,FONE,FTWO,REYN,REYT,WDIS)");
      break;
    case 8:
      if (!s.fmu || !s.ftwo || !s.reyn || !s.wdis) missing("STORE(FMU,FTWO,REYN,WDIS)");
      break;
    case 11:
      if (!s.fmu || !s.fone || !s.ftwo || !s.reyt || n_omeg == 0)
        missing("STORE(FMU,FONE,FTWO,REYT) and OMEG");
      break;
    case 12:
    case 13:
      if (!s.fomg) missing("STORE(FOMG)");
      break;
    default:
      break;
  }
  if (KELIN == 3 && !s.epke) missing("STORE(EPKE)");
}

template <class Fn>
void over_patch(Fn&& f) {
  for (int32_t ix = IXF; ix <= IXL; ++ix) {
    const int64_t column = int64_t{ix - 1} * NY;
    for (int32_t iy = IYF; iy <= IYL; ++iy) f(ix, iy, column + iy);
  }
}

bool damped(int32_t a, int32_t b) { return IENUTA == a || IENUTA == b; }

// Step 1 of the KE coefficient call: the damping fields of the slab.
void damping(const KeFields& s, int32_t visl, int32_t omeg) {
  const int32_t ke = stdvar::KE;
  if (damped(3, 4)) {
    // Both Reynolds numbers must be filled before GXLRDF, which reads them. The first two calls
    // take variable numbers, while GXLRDF takes resolved slab locations.
    GXREYT(s.n_reyt, ke, stdvar::EP, visl);
    GXREYN(s.n_reyn, ke, s.n_wdis, visl);
    GXLRDF(1, L0F(s.n_fmu), L0F(s.n_fone), L0F(s.n_ftwo), L0F(s.n_reyt), L0F(s.n_reyn));
  } else if (IENUTA == 8) {
    // REYN is needed beyond this step too: coefficient() and value() test it against 350 to find
    // the two-layer zone.
    GXREYN(s.n_reyn, ke, s.n_wdis, visl);
    GXFMU(L0F(s.n_fmu), L0F(s.n_reyn));
    GXFEPS(L0F(s.n_ftwo), L0F(s.n_reyn));
  } else if (IENUTA == 11) {
    const float* k = F + L0F(ke);
    const float* w = F + L0F(omeg);
    const float* nu = F + L0F(visl);
    for (int32_t i = 1; i <= NXNY; ++i) {
      // The turbulent Reynolds number sets all three factors. At x = 0 they are FMU 0.025, FONE
      // 0.1/0.025 = 4 and FTWO 0.278, and for large x all three tend to 1.
      const float x = k[i] / (w[i] * nu[i] + TINY);
      s.reyt[i] = x;
      const float fmu = (0.025f + 0.166667f * x) / (1.0f + 0.166667f * x);
      s.fmu[i] = fmu;
      s.fone[i] = (0.1f + 0.37037f * x) / (1.0f + 0.37037f * x) / (fmu + TINY);
      const float f2 = 0.000244141f * x * x * x * x;
      s.ftwo[i] = (0.277778f + f2) / (1.0f + f2);
    }
  }
}

// A name for the messages: the variable's own, or its number.
std::string variable_text(int32_t n) {
  // The range is tested first because NAME is indexed by the variable number.
  return n >= 1 && n <= MAX_NPHI ? trimmed_name(NAME[n].view()) : std::to_string(n);
}

[[noreturn]] void no_factor(int32_t n) {
  model_stop("KESO patch " + trimmed_patch_name() + " for " + variable_text(n) +
                 ": KELIN = " + std::to_string(KELIN) + " has no source for this variable",
             "KESO serves KE and EP (and VOSQ, OMEG with KELIN = 0)");
}

// One patch call's inputs, assembled by GXKESO. Exactly one of co and val is set, according to the
// kind of call. ep may be null when EP is not stored, and s points to a local of GXKESO, so a Call
// must not be kept.
struct Call {
  int32_t n;         // INDVAR
  int32_t vosq, omeg;
  const float *nut, *len, *ke, *ep, *g;  // g null without a generation store
  float* co;
  float* val;
  const KeFields* s;
};

// 1 for a field the damping in use does not read.
inline float at(const float* f, int32_t i) { return f ? f[i] : 1.0f; }

// Fills CO for one variable. KELIN decides how the source is split between CO and VAL, so every
// branch here belongs with the branch of the same number in value(), and neither can be changed
// alone.
void coefficient(const Call& c, float fixval) {
  const KeFields& s = *c.s;
  const bool is_ke = c.n == stdvar::KE, is_ep = c.n == stdvar::EP;
  float* co = c.co;
  if (KELIN == 0) {
    // Every branch either sets a or ends the run in no_factor, so a is never read unset.
    float a;
    if (is_ke) a = CD / CMU;
    else if (is_ep) a = CD * C2E / CMU;
    else if (c.n == c.vosq) a = 2.0f * (C2E - 1.0f) * CD / CMU;
    else if (c.n == c.omeg) a = C2E / (CMU * CMU);
    else no_factor(c.n);
    // Where the viscosity is CMU*sqrt(KE)*LEN1, the KE coefficient becomes CD*sqrt(KE)/LEN1, the
    // same EP/KE estimate that KELIN 3 uses when EP is not solved.
    for (int32_t i = 1; i <= NXNY; ++i) co[i] = a * c.nut[i] / (c.len[i] * c.len[i] + TINY);
    // EP is then a derived field: it is overwritten in the patch cells from OMEG and KE so that
    // readers of EP find values that match them.
    if (c.n == c.omeg && LSTORD(stdvar::EP)) {
      float* ep = F + L0F(stdvar::EP);
      const float* w = F + L0F(c.omeg);
      over_patch([&](int32_t, int32_t, int64_t i) { ep[i] = CMUCD * w[i] * c.ke[i]; });
    }
    // This prints before the damping factors below are applied, so the listed CO is the undamped
    // one.
    if (TSTGNK) {
      list_line_to_print_unit({"debug from GXKESO for indvar= ", INDVAR});
      PRSLB3(L0F(VIST), "vist", L0F(LEN1), "len1", L0F(CO), "co");
    }
    // The damping factors of the option, each a plain loop of its own.
    const float tiny = TINY;
    // For KE the factor in CO is the inverse of the one value() puts in VAL. It therefore damps
    // the dissipation and cancels from the product CO*VAL, which is the generation.
    if (damped(3, 4)) {
      if (is_ke)
        for (int32_t i = 1; i <= NXNY; ++i) co[i] /= s.fmu[i] + tiny;
      if (is_ep)
        for (int32_t i = 1; i <= NXNY; ++i) co[i] *= s.ftwo[i] / (s.fmu[i] + tiny);
    } else if (damped(8, 11)) {
      if (is_ke)
        for (int32_t i = 1; i <= NXNY; ++i) co[i] *= s.ftwo[i] / (s.fmu[i] + tiny);
      if (c.n == c.omeg)
        for (int32_t i = 1; i <= NXNY; ++i) co[i] /= s.fmu[i] + tiny;
    } else if (IENUTA == 12) {
      for (int32_t i = 1; i <= NXNY; ++i) co[i] /= s.fomg[i] + tiny;
    }
  } else if (KELIN == 1 || KELIN == 2) {
    if (!is_ke && !is_ep) no_factor(c.n);
    for (int32_t i = 1; i <= NXNY; ++i) {
      // Where the viscosity is CMUCD*KE^2/EP, CMUCD*kn equals EP/KE. This lets KELIN 1 and 2
      // express the sink without reading EP here.
      const float kn = c.ke[i] / (c.nut[i] + TINY);
      float f = 1.0f;
      if (is_ke) {
        if (damped(3, 4)) f = s.fmu[i];
        else if (IENUTA == 8) f = s.fmu[i] * s.ftwo[i];
        else if (IENUTA == 12) f = s.fomg[i];
      } else {
        if (damped(3, 4)) f = KELIN == 1 ? s.ftwo[i] * s.fmu[i] : s.fmu[i] * s.ftwo[i];
        else if (IENUTA == 12) f = s.fomg[i];
      }
      if (KELIN == 1) {
        if (is_ke) {
          // The coefficient holds more than the plain sink, and half the generation is added to it
          // as well; value() adds matching amounts so that the surplus cancels at the current KE.
          float v = CMUCD * C2E * kn * f;
          if (c.g) {
            const float g = IENUTA == 13 ? s.fomg[i] : 1.0f;
            v += g * 0.5f * c.nut[i] * c.g[i] / (c.ke[i] + TINY);
          }
          co[i] = v;
        } else {
          co[i] = (2.0f * C2E - 1.0f) * CMUCD * kn * f;
        }
      } else {
        co[i] = (is_ke ? CMUCD : CMUCD * C2E) * kn * f;
      }
    }
    // value() divides by this copy for KE. The KE coefficient call must therefore come first on
    // the slab, and nothing may reuse this scratch slab in between.
    if (KELIN == 1 && is_ke) std::copy(co + 1, co + NXNY + 1, F + KXYEA7 + 1);
  } else if (KELIN == 3) {
    if (!is_ke && !is_ep) no_factor(c.n);
    LITER[s.n_epke] = 1;
    // The factors 1.3333 and 1.5 pair with the values EP/4 and KE/3 in value(): 1.5*(1/3 - 1) =
    // -1, so at the current field the net sink is EPKE times it, with C2E for EP.
    float a = 1.3333f * C2E;
    if (is_ke) {
      a = 1.5f;
      // EPKE is refreshed only in the KE call and reused for EP, so KE must be served first.
      // Without a solved EP the ratio comes from KE and the length scale, and the limits VARMIN
      // and VARMAX of EPKE bound it either way.
      const bool ep_solved = LSOLVD(stdvar::EP);
      const float hi = VARMAX[s.n_epke], lo = VARMIN[s.n_epke];
      for (int32_t i = 1; i <= NXNY; ++i) {
        float r = ep_solved ? c.ep[i] / (c.ke[i] + TINY)
                            : CD * std::sqrt(std::max(c.ke[i], 0.0f)) / (c.len[i] + TINY);
        s.epke[i] = std::max(std::min(r, hi), lo);
      }
    }
    // FTWO damps only the dissipation of EP; in the other cases the factor is 1 and s.ftwo is not
    // read.
    const bool ftwo = is_ep && (damped(3, 4) || IENUTA == 8);
    for (int32_t i = 1; i <= NXNY; ++i) co[i] = a * s.epke[i] * (ftwo ? s.ftwo[i] : 1.0f);
  } else {
    model_stop("KELIN = " + std::to_string(KELIN) + " is no linearisation of the k-e sources",
               "set KELIN to 0, 1, 2 or 3");
  }
  // Comes last so that it overrides whatever KELIN chose. With a large fixval the equation is
  // dominated by CO*(VAL - EP), which holds EP at the length-scale value that value() sets in the
  // same cells.
  if (IENUTA == 8 && is_ep) {
    for (int32_t i = 1; i <= NXNY; ++i)
      if (s.reyn[i] < 350.0f) co[i] = 0.8f * fixval;
  }
}

// Fills VAL as the counterpart of coefficient(): the source is read as CO*(VAL - phi). Except in
// the KELIN 3 branch, generation enters through VAL; there it is added to the right-hand side
// instead.
void value(const Call& c) {
  const KeFields& s = *c.s;
  const bool is_ke = c.n == stdvar::KE, is_ep = c.n == stdvar::EP;
  float* val = c.val;
  // A run without a generation store gets zero generation here rather than a stop.
  auto g = [&](int32_t i) { return c.g ? c.g[i] : 0.0f; };
  if (KELIN == 0) {
    if (!is_ke && !is_ep && c.n != c.vosq && c.n != c.omeg) no_factor(c.n);
    const float* phi = F + L0F(c.n);
    // Only the VOSQ value below uses this ratio, squared.
    const float r = (C1E - 1.0f) / (C2E - 1.0f);
    const float tiny = TINY;
    if (is_ke || is_ep) {
      // The product of the generation first, then the damping factors of the option, each a
      // plain loop of its own.
      const float zero_g = 0.0f;
      // Without a generation store the step is 0, so gen[step * i] reads the single zero for every
      // cell. With one the step is 1 and it reads cell i. The loops need no test inside.
      const float* gen = c.g ? c.g : &zero_g;
      const int32_t step = c.g ? 1 : 0;
      if (is_ke) {
        const float a = CMU / CD;
        // Multiplied by the KE coefficient CD*NUT/(CMU*LEN1^2), this gives NUT*G, the generation.
        // Options 12 and 13 both scale VAL by FOMG, but only 12 divides CO by it, so only 13
        // changes the generation itself.
        for (int32_t i = 1; i <= NXNY; ++i) val[i] = a * (gen[step * i] * c.len[i] * c.len[i]);
        if (damped(3, 4))
          for (int32_t i = 1; i <= NXNY; ++i) val[i] *= s.fmu[i];
        else if (damped(8, 11))
          for (int32_t i = 1; i <= NXNY; ++i) val[i] *= s.fmu[i] / (s.ftwo[i] + tiny);
        else if (damped(12, 13))
          for (int32_t i = 1; i <= NXNY; ++i) val[i] *= s.fomg[i];
      } else {
        const float a = C1E / C2E;
        // For options 3 and 4, FTWO/FMU in the coefficient times FONE/FTWO here leaves FONE/FMU on
        // the generation term.
        for (int32_t i = 1; i <= NXNY; ++i) val[i] = a * gen[step * i] * c.nut[i];
        if (damped(3, 4))
          for (int32_t i = 1; i <= NXNY; ++i) val[i] *= s.fone[i] / (s.ftwo[i] + tiny);
        else if (IENUTA == 13)
          for (int32_t i = 1; i <= NXNY; ++i) val[i] *= s.fomg[i];
      }
    } else {
      for (int32_t i = 1; i <= NXNY; ++i) {
        // Both values below are proportional to the variable's own current field over KE, with
        // TINY covering cells where KE is 0.
        const float gl2 = g(i) * c.len[i] * c.len[i];
        float v;
        if (c.n == c.vosq) {
          v = (CMU / CD) * gl2 * phi[i] / (c.ke[i] + TINY) * (CMU / CD) * r * r;
        } else {
          v = (C1E / C2E) * gl2 * phi[i] / (c.ke[i] + TINY) * CMU * CMU;
          if (IENUTA == 11) v *= s.fmu[i] * s.fone[i];
        }
        val[i] = v;
      }
    }
  } else if (KELIN == 1) {
    if (!is_ke && !is_ep) no_factor(c.n);
    for (int32_t i = 1; i <= NXNY; ++i) {
      if (is_ke) {
        // Leaving damping out, CO*(VAL - KE) comes to (C2E - 1)*D + 1.5*P - C2E*D - 0.5*P = P - D,
        // where P is NUT*G and D is CMUCD*KE^2/NUT. The surplus terms vanish, so the linearisation
        // does not alter the source at the current KE.
        float v = (C2E - 1.0f) * CMUCD * c.ke[i] * c.ke[i] / (c.nut[i] + TINY);
        if (damped(3, 4)) v *= s.fmu[i];
        else if (IENUTA == 8) v *= s.fmu[i] * s.ftwo[i];
        else if (IENUTA == 12) v *= s.fomg[i];
        v += 1.5f * c.nut[i] * g(i);
        val[i] = v / (F[KXYEA7 + i] + TINY);
      } else {
        float v = (C1E / (2.0f * C2E - 1.0f)) * g(i) * c.nut[i];
        if (damped(3, 4)) v *= s.fone[i] / (s.ftwo[i] + TINY);
        // The last term balances the enlarged coefficient in the same way: (C2E - 1) - (2*C2E - 1)
        // = -C2E, which leaves the plain sink of EP.
        val[i] = v + ((C2E - 1.0f) / (2.0f * C2E - 1.0f)) * c.ep[i];
      }
    }
  } else if (KELIN == 2) {
    if (!is_ke && !is_ep) no_factor(c.n);
    for (int32_t i = 1; i <= NXNY; ++i) {
      if (is_ke) {
        // Times the coefficient CMUCD*KE/NUT this is NUT*G. The divisions by the damping factors
        // below undo those in the coefficient, so only the dissipation is damped.
        float v = g(i) * c.nut[i] * c.nut[i] / (CMUCD * (c.ke[i] + TINY));
        if (damped(3, 4)) v /= s.fmu[i] + TINY;
        else if (IENUTA == 8) v /= (s.fmu[i] + TINY) * (s.ftwo[i] + TINY);
        else if (IENUTA == 12) v /= s.fomg[i] + TINY;
        val[i] = v;
      } else {
        float v = (C1E / C2E) * c.nut[i] * g(i);
        if (damped(3, 4)) v *= s.fone[i] / (s.ftwo[i] + TINY);
        val[i] = v;
      }
    }
  } else if (KELIN == 3) {
    if (!is_ke && !is_ep) no_factor(c.n);
    // Production is multiplied by the cell mass because it goes straight to the right-hand side
    // and not through a coefficient.
    float* su = F + KSU;
    const float* mass = F + KM1;
    // The production goes into the equation of the patch's cells only.
    auto production = [&](int64_t i) { return c.nut[i] * g(i) * mass[i]; };
    // Guards each addition to the right-hand side, so without a generation store only the sink
    // part in VAL remains.
    const bool generation = GEN1 > 0;
    if (is_ke && damped(3, 4)) {
      for (int32_t i = 1; i <= NXNY; ++i) val[i] = 0.333f * c.ke[i];
      if (generation) over_patch([&](int32_t, int32_t, int64_t i) { su[i] += production(i); });
    } else if (is_ke) {
      // Asked once for the slab, so the search through the wall list for each cell is skipped
      // where no such patch reaches this z.
      const bool k_walls = k_wall_law_in_slab(IZSTEP);
      over_patch([&](int32_t ix, int32_t iy, int64_t i) {
        if (k_walls && LZKEWP(ix, iy, IZSTEP, static_cast<int32_t>(i))) {
          // VAL equal to the current KE makes CO*(VAL - KE) zero, and the early return leaves
          // production out too, so this routine adds nothing to a wall-law cell.
          val[i] = c.ke[i];
          return;
        }
        val[i] = 0.333f * c.ke[i];
        if (generation) su[i] += production(i) * (IENUTA == 13 ? s.fomg[i] : 1.0f);
      });
    } else {
      for (int32_t i = 1; i <= NXNY; ++i) val[i] = 0.25f * c.ep[i];
      if (generation) {
        over_patch([&](int32_t, int32_t, int64_t i) {
          // EPKE turns the production of KE into that of EP, and it is the field left by the KE
          // coefficient call.
          float p = C1E * production(i) * s.epke[i];
          if (damped(3, 4)) p *= s.fone[i];
          if (IENUTA == 13) p *= s.fomg[i];
          su[i] += p;
        });
      }
    }
  }
  // The two-layer zone: EP from the length scale of the wall distance.
  if (IENUTA == 8 && is_ep) {
    // Runs after the KELIN branches to replace their VAL in the zone where coefficient() imposes
    // the large CO. The max keeps a negative KE from giving NaN in the power.
    for (int32_t i = 1; i <= NXNY; ++i)
      if (s.reyn[i] < 350.0f)
        val[i] = CD * std::pow(std::max(c.ke[i], 0.0f), 1.5f) * s.ftwo[i] / (c.len[i] + TINY);
  }
  // The k-based wall law alone sets the source of its cells.
  if (!damped(3, 4) && KELIN != 3 && is_ke && k_wall_law_in_slab(IZSTEP)) {
    // KELIN 3 has already done this in its own loop. Here VAL = KE cancels both the sink and the
    // generation that the branches above put into VAL.
    over_patch([&](int32_t ix, int32_t iy, int64_t i) {
      if (LZKEWP(ix, iy, IZSTEP, static_cast<int32_t>(i))) val[i] = c.ke[i];
    });
  }
}

}  // namespace

void check_ke_source_patch(const FixedText<8>& patch) {
  if (TURBON) return;
  model_stop("KESO patch " + trimmed_name(patch.view()) +
                 ": the k-e sources read the turbulent viscosity of the k-e model, but ENUT is "
                 "0 (no turbulence model).",
             "Set ENUT to the k-e model's TLPX5, or remove the patch.");
}

// Acts only in the coefficient and value sections numbered 4; elsewhere it just sets NAMSUB. For
// each slab the KE coefficient call must come first, since it fills the damping fields, EPKE and
// the scratch copy of CO that later calls read.
void GXKESO(int32_t vist, int32_t len1, int32_t visl, float fixval) {
  NAMSUB = "GXKESO";
  const int32_t nc = ISC - SOURCE_COEFFICIENT, nv = ISC - SOURCE_VALUE;
  if (nc == 4 || nv == 4) {
    const KeFields s = fetch_fields();
    Call c;
    c.n = INDVAR;
    c.vosq = stored("VOSQ");
    c.omeg = stored("OMEG");
    // Must come before damping() and the two source routines, which rely on the fields being
    // present.
    require_fields(s, c.omeg);
    c.nut = F + L0F(vist);
    c.len = F + L0F(len1);
    c.ke = F + L0F(stdvar::KE);
    c.ep = LSTORD(stdvar::EP) ? F + L0F(stdvar::EP) : nullptr;
    // Lists the cases that read EP: KELIN 1 and 3, EP's own equation, and options 3 and 4, whose
    // REYT is built from it. In the others c.ep may remain null.
    if (!c.ep && (KELIN == 1 || KELIN == 3 || INDVAR == stdvar::EP || damped(3, 4)))
      missing("EP");
    c.g = GEN1 != 0 ? F + L0F(GEN1) : nullptr;
    c.s = &s;
    if (nc == 4) {
      c.co = F + L0F(CO);
      c.val = nullptr;
      // Done for KE only, so the other variables use the factors as they stood at the KE call.
      if (INDVAR == stdvar::KE) damping(s, visl, c.omeg);
      coefficient(c, fixval);
    } else {
      c.co = nullptr;
      c.val = F + L0F(VAL);
      value(c);
    }
  }
  NAMSUB = "gxkeso";
}

// The patch of wall-list entry k when it is a k-based wall-law patch (its entry negated) whose
// z range holds slab iz; 0 otherwise.
int32_t k_wall_law_patch(int32_t k, int32_t iz) {
  // A negative entry marks a k-based wall law; zero and positive entries are passed over.
  const float w = F[int64_t{IRWALL} + k];
  if (w >= 0.0f) return 0;
  const int32_t ip = truncated_patch_number(w);
  // Guards the patch tables: an entry that gives no valid patch number counts as no wall-law
  // patch.
  if (ip < 1 || ip > NUMPAT) return 0;
  if (iz < patch_extent(ip, 7) || iz > patch_extent(ip, 8)) return 0;
  return ip;
}

bool k_wall_law_in_slab(int32_t iz) {
  // Without a wall list there is nothing to read, and IRWALL must not be used as a location in F.
  if (NMWALL <= 0 || IRWALL <= 0) return false;
  for (int32_t k = 1; k <= NMWALL; ++k)
    if (k_wall_law_patch(k, iz) != 0) return true;
  return false;
}

// The index i must be the slab cell of ix and iy, because LZANYWP tests i while the patch extents
// are compared with ix and iy. That test comes first to avoid the list search for most calls; the
// extents are inclusive and the first matching patch settles the answer.
bool LZKEWP(int32_t ix, int32_t iy, int32_t iz, int32_t i) {
  if (NMWALL <= 0 || IRWALL <= 0 || !LZANYWP(i)) return false;
  for (int32_t k = 1; k <= NMWALL; ++k) {
    const int32_t ip = k_wall_law_patch(k, iz);
    if (ip == 0) continue;
    if (ix < patch_extent(ip, 3) || ix > patch_extent(ip, 4)) continue;
    if (iy < patch_extent(ip, 5) || iy > patch_extent(ip, 6)) continue;
    return true;
  }
  return false;
}

void GXLESO(std::string_view dir) {
  NAMSUB = "GXLESO";
  if (ISC == source_value_section(1)) {
    if (GEN1 == 0)
      model_stop("LESO patch " + trimmed_patch_name() + " needs the generation store",
                 "store GEN1");
    // Only an even-numbered variable recomputes GEN1; an odd-numbered one uses the store as it
    // finds it, so the order of the two calls matters. With ELSOA = 2 and velocities 3 and 5 the
    // store gets 4.
    if (INDVAR % 2 == 0) {
      float* g = F + L0F(GEN1);
      const float* v1 = F + L0F(stdvar::V1);
      const float* v2 = F + L0F(stdvar::V2);
      over_patch([&](int32_t, int32_t, int64_t i) { g[i] = std::fabs(ELSOA * (v1[i] - v2[i])); });
    }
    FNAV(VAL, GEN1, dir);
  }
  NAMSUB = "gxleso";
}

// The V1 call computes the source and leaves it in a scratch slab, and the V2 call returns it with
// the opposite sign. V1 must therefore come first on the slab, with the scratch untouched in
// between.
void GXSHSO(int32_t intfrc, int32_t len1) {
  NAMSUB = "GXSHSO";
  if (ISC == source_value_section(5) && (INDVAR == stdvar::V1 || INDVAR == stdvar::V2)) {
    float* shear = F + KXYEA1;
    float* val = F + L0F(VAL);
    if (INDVAR == stdvar::V1) {
      const float* fr = F + L0F(intfrc);
      const float* len = F + L0F(len1);
      // VAL serves as scratch here: the product passes through FNAV into the KXYEA1 slab, after
      // which VAL is free for the mean W velocity.
      for (int32_t i = 1; i <= NXNY; ++i) val[i] = fr[i] * len[i];
      FNAV(-KXYEA1, VAL, "NORTH");
      const float* w1 = F + L0F(stdvar::W1);
      const float* w2 = F + L0F(stdvar::W2);
      for (int32_t i = 1; i <= NXNY; ++i) val[i] = 0.5f * SHSOA * (w1[i] + w2[i]);
      // The difference towards the north neighbour, rows in rising order so that the
      // neighbour is read before it is overwritten; the last row has no neighbour in the slab.
      const float* dy = F + KXYDYG;
      over_patch([&](int32_t, int32_t iy, int64_t i) {
        // With values 3, 5, 4 up a column the differences are 2, -1 and 0; the row at NY gets 0,
        // since i + 1 would be the first cell of the next column.
        const float d = iy < NY ? val[i + 1] - val[i] : 0.0f;
        val[i] = std::fabs(d * shear[i] / (dy[i] + TINY));
        // Replaces the averaged product by the finished source, which is what the V2 call reads.
        shear[i] = val[i];
      });
    } else {
      for (int32_t i = 1; i <= NXNY; ++i) val[i] = -shear[i];
    }
  }
  NAMSUB = "gxshso";
}

}  // namespace braxo

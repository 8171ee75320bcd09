// GXWFUN, FNSKIN, FNCOEF, GXYPLS: the wall functions.
#include "models/turbulence/wall_functions.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "assembly/debug_window.hpp"
#include "control/diag/diagnostic_prints.hpp"
#include "control/print_control.hpp"
#include "util/messages/stop.hpp"
#include "gbfc/cell_tests.hpp"
#include "gbfc/cartesian_velocity_walls.hpp"
#include "models/radiation/luxomere_walls.hpp"
#include "models/turbulence/ke_options.hpp"
#include "models/turbulence/model_stops.hpp"
#include "models/turbulence/reynolds_stress/reynolds_stress.hpp"
#include "models/turbulence/wall_law.hpp"
#include "multiblock/turbulence_hooks.hpp"
#include "multiblock/unstructured_models.hpp"
#include "props/turbulence_constants.hpp"
#include "rundata/blocks.hpp"
#include "rundata/call_points.hpp"
#include "rundata/layout/storage_layout.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "rundata/patches/patchwise_tables.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/patchwise_access.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/fieldfn/bounds_selections.hpp"
#include "util/fieldfn/patchwise_fields.hpp"
#include "util/messages/messages.hpp"
#include "util/misc/comparisons.hpp"
#include "util/patch/patch_access.hpp"
#include "util/per_run.hpp"
#include "util/scoped_word.hpp"

namespace braxo {

namespace {

// constants() replaces this whole set in group 1 section 2; the later calls in groups 13 and 19
// only read it.
WallConstants wc;
const PerRun per_run{wc};

// The debug prints of the source assembly switch on those of the wall functions.
bool debugging() {
  // INDVAR is range-checked before it indexes DBGPHI, so the order of these tests matters.
  return DBSODA && INDVAR >= 1 && INDVAR <= MAX_NPHI && DBGPHI[INDVAR] && in_debug_window();
}

// Location of patch-wise variable n of patch ip on the current slab; 0 without storage.
int64_t patchwise(int32_t n, int32_t ip) {
  // The location returned is the one just before the patch's first cell: callers add a cell
  // counter that starts at 1. A result of 0 means no storage and has to be tested before use.
  if (L0PWV[n] == 0 || !STORPV(n, ip)) return 0;
  return L0PVAR(n, ip, 0);
}

// Calls f(c, i, ix, iy) for the cells of the current patch, y running fastest. c counts from 1 and
// indexes patch-wise stores; i is the 1-based slab index (ix-1)*NY+iy. With NY=10, IXF=2 and IYF=3
// the first call gets c=1, i=13. Patch-wise values are written and read back in this order, so
// changing it would move them to other cells.
template <class Fn>
void over_patch(Fn&& f) {
  int64_t c = 0;
  for (int32_t ix = IXF; ix <= IXL; ++ix) {
    const int64_t column = int64_t{ix - 1} * NY;
    for (int32_t iy = IYF; iy <= IYL; ++iy) f(++c, column + iy, ix, iy);
  }
}

std::string patch_text() { return trimmed_patch_name(); }

// ---- Group 1 section 2 ------------------------------------------------------------------------

void constants() {
  WallConstants w;
  // With CMUCD = 0.09, rttdke is about 0.548 and taudke 0.3. They turn the square root of the
  // turbulence energy into a friction velocity, and the energy into a shear stress over density.
  w.rttdke = std::pow(CMUCD, 0.25f);
  w.taudke = std::sqrt(CMUCD);
  w.acon = 0.5f * std::pow(CMUCD, 0.75f) / AK;
  w.rttdke_ak = w.rttdke * AK;
  w.rttdke_ewal = w.rttdke * EWAL;
  // One wall patch with law 1, 2 or 3 for one variable is enough to set the flag for the whole
  // run. The break leaves only the inner loop; the outer loop ends through its own condition.
  for (int32_t k = 1; k <= NMWALL && !w.wall_generation; ++k) {
    const int32_t ip = CHKIND(k);
    for (int32_t v = 1; v <= NPHI && v <= MAX_NPHI; ++v) {
      float coef = 0.0f, val = 0.0f;
      GETCOV(ip, v, coef, val);
      if (coef == TLPX1 || coef == TLPX2 || coef == TLPX3) {
        w.wall_generation = true;
        break;
      }
    }
  }
  wc = w;
}

// ---- Group 19 section 4 -----------------------------------------------------------------------

void start_of_iteration() {
  // Marks the friction of the wall patches as out of date. The first coefficient call for a patch
  // finds the mark, runs FNSKIN, which clears it, and later variables of the same iteration reuse
  // the stored friction.
  for (int32_t k = 1; k <= NMWALL; ++k) PBSET(CHKIND(k));
  // Puts back the near-wall generation that FNSKIN saved in the DISS store. The first iteration of
  // the first sweep is left out because FNSKIN has not yet filled that store.
  if (!wc.wall_generation || GEN1 == 0 || !(ISWEEP > FSWEEP || ITHYD > 1)) return;
  float* g = F + L0F(GEN1);
  for (int32_t k = 1; k <= NMWALL; ++k) {
    const int32_t ip = CHKIND(k);
    // Extents 7 and 8 are the patch's first and last slab; 3 to 6 below are its x and y ranges.
    if (IZSTEP < patch_extent(ip, 7) || IZSTEP > patch_extent(ip, 8)) continue;
    const int64_t diss = patchwise(PV_DISS, ip);
    if (diss == 0) continue;
    // over_patch is not used here because it follows the limits of the current patch. These loops
    // must keep its order, y fastest, for the counter to match the saved values.
    int64_t c = 0;
    for (int32_t ix = patch_extent(ip, 3); ix <= patch_extent(ip, 4); ++ix)
      for (int32_t iy = patch_extent(ip, 5); iy <= patch_extent(ip, 6); ++iy)
        g[int64_t{ix - 1} * NY + iy] = F[diss + ++c];
  }
}

// ---- Group 13 ---------------------------------------------------------------------------------

bool is_velocity(int32_t n) {
  // Numbers 1 to 8 pass without a look-up; the checks below find velocities that carry other
  // numbers.
  if (n >= 1 && n < 9) return true;
  for (const auto& phase : ccm_velocity_variables)
    for (int32_t v : phase)
      if (v != 0 && v == n) return true;
  // The collocated body-fitted method solves the Cartesian components UC1, VC1, WC1.
  if (GCV && ISCVEL(n)) return true;
  if (CCV) {
    // A name that is not stored gives 0, which must not count as a match.
    for (const char* name : {"UCRT", "VCRT", "WCRT", "U2CR", "V2CR", "W2CR"}) {
      const int32_t v = IVARNM(name);
      if (v != 0 && v == n) return true;
    }
  }
  return false;
}

// The variable itself := VAL over the patch.
void variable_takes_value(int32_t n) {
  // VAL must be filled first. Writing into the field itself lets later readers see the wall value
  // at once.
  float* phi = F + L0F(n);
  const float* val = F + L0F(VAL);
  over_patch([&](int64_t, int64_t i, int32_t, int32_t) { phi[i] = val[i]; });
}

// Refreshes the patch's friction if its mark is still set, then picks the treatment by variable.
// The comparisons with n != 0 keep an absent two-scale variable, numbered 0, from matching.
void coefficient_law(int32_t nc) {
  const TwoScaleVariables& ts = two_scale_variables();
  const int32_t n = INDVAR;
  const bool kp = n != 0 && n == ts.kp, kt = n != 0 && n == ts.kt, et = n != 0 && n == ts.et;
  if (PBTEST(IREG)) {
    if (CCM) UNWFUN(IREG, IZSTEP);
    else if (CCV && BFC) CCVWF(IREG, IZSTEP);
    else if (GCV) BFRLVL(IREG, IZSTEP);
    FNSKIN();
  }
  // This test has to come before the one on n >= 14, since a collocated velocity can have a high
  // number and would otherwise be given a scalar's coefficient.
  if (is_velocity(n)) {
    FNCOEF(1.0f, 1.0f, true);
  } else if (n >= 14 && !kp && !kt && !et) {
    // The Reynolds-stress model switches the eddy diffusion of its scalars off through PRT; the
    // wall keeps the turbulent Prandtl number the variable had before.
    FNCOEF(PRNDTL[n], RSTM ? reynolds_stress_wall_prt(n) : PRT[n], false);
  } else if (et || ((kp || kt) && nc == 2)) {
    // KSU and KAP are overwritten, not added to, so what was assembled for these cells before is
    // dropped.
    float* su = F + KSU;
    float* ap = F + KAP;
    over_patch([&](int64_t, int64_t i, int32_t, int32_t) {
      su[i] = 0.0f;
      ap[i] = 1.1f * FIXVAL;
    });
  } else if (nc == 3 && (n == stdvar::KE || kp || kt)) {
    // Works together with value_law, which sets VAL to KE plus GENR: a coefficient of 1 then makes
    // CO*(VAL-KE) equal to GENR. With KE=2 and GENR=0.5, VAL is 2.5 and the source 0.5.
    float* co = F + L0F(CO);
    float* su = F + KSU;
    over_patch([&](int64_t, int64_t i, int32_t, int32_t) {
      co[i] = 1.0f;
      if (kp) su[i] = 0.0f;
    });
  }
}

// The wall temperature of an enthalpy's TLPX4 value: the COVAL value of T3, else of TMP1 (H1)
// or TMP2 (H2), for the patch.
float wall_temperature(int32_t n) {
  const bool h1 = n == stdvar::H1;
  int32_t t = IVARNM("T3");
  if (t == 0) t = IVARNM(h1 ? "TMP1" : "TMP2");
  if (t == 0) {
    const char* text =
        h1 ? "VAL=TLPX4 for H1 requires STORE(TMP1)" : "VAL=TLPX4 for H2 requires STORE(TMP2)";
    WRTX40(text);
    WRTXU6(text);
    error_stop(2);
  }
  float coef = NO_COVAL, value = 0.0f;
  GETCOV(IREG, t, coef, value);
  // Without an entry of its own the patch has no wall temperature: never that of another patch.
  if (coef == NO_COVAL)
    model_stop("Wall patch " + patch_text() + ": VAL=TLPX4 for " + trimmed_name(NAME[n].view()) +
                   " needs a COVAL of " + trimmed_name(NAME[t].view()) + " giving T wall",
               "add COVAL(" + patch_text() + "," + trimmed_name(NAME[t].view()) + ",...)");
  return value;
}

// Builds VAL from the patch-wise stores that FNSKIN filled, so the coefficient call has to come
// first. Where a needed store is absent the function returns and leaves VAL as it was.
void value_law(int32_t nv) {
  const TwoScaleVariables& ts = two_scale_variables();
  const int32_t n = INDVAR;
  const bool kp = n != 0 && n == ts.kp, kt = n != 0 && n == ts.kt, et = n != 0 && n == ts.et;
  if (n == stdvar::KE || kp || kt) {
    if (nv != 2 && nv != 3 && nv != 5) return;
    float* val = F + L0F(VAL);
    if (nv == 2 || nv == 5) {
      const int64_t strs = patchwise(PV_STRS, IREG);
      if (strs == 0) return;
      const float t = two_scale_wall_constant;
      // Equilibrium energy is the stress over density divided by taudke: a stress of 0.03 with
      // taudke 0.3 gives 0.1. The two-scale model splits it into shares 1/(t+1) and t/(t+1), which
      // add up to the whole; t=0.25 gives 0.8 and 0.2.
      const float f = kp ? 1.0f / ((t + 1.0f) * wc.taudke)
                      : kt ? t / ((t + 1.0f) * wc.taudke)
                           : 1.0f / wc.taudke;
      over_patch([&](int64_t c, int64_t i, int32_t, int32_t) { val[i] = F[strs + c] * f; });
      variable_takes_value(n);
    } else if (nv == 3) {
      // Here VAL carries a source and not a wall value, so the variable itself is not overwritten.
      const int64_t genr = patchwise(PV_GENR, IREG);
      if (genr == 0) return;
      const float* ke = F + L0F(stdvar::KE);
      over_patch([&](int64_t c, int64_t i, int32_t, int32_t) { val[i] = F[genr + c] + ke[i]; });
    }
    return;
  }
  if (nv == 2 || nv == 3 || nv == 5) {
    int32_t x1 = stdvar::KE;
    float a, b, cc;
    const int32_t vosq = IVARNM("VOSQ"), omeg = IVARNM("OMEG");
    if (n == stdvar::EP || et) {
      // For the dissipation rate the general form a*x^b*r^cc becomes (CD/AK)*KE^1.5 times the
      // reciprocal wall distance. With CD/AK=0.4, KE=1 and a distance of 0.01 the value is 40.
      a = CD / AK, b = 1.5f, cc = 1.0f;
    } else if (vosq != 0 && n == vosq) {
      a = (CD / AK) * (CD / AK), b = 2.0f, cc = 2.0f;
    } else if (omeg != 0 && n == omeg && IENUTA == 10) {
      a = 1.0f / (wc.rttdke * AK), b = 0.5f, cc = 1.0f;
    } else if (omeg != 0 && n == omeg && IENUTA == 11) {
      // This case replaces KE by the viscosity as x: the value is 6*VISL/C2E times the square of
      // the reciprocal distance and does not depend on the turbulence energy.
      x1 = VISL, a = 6.0f / C2E, b = 1.0f, cc = 2.0f;
    } else {
      return;
    }
    const int64_t rcds = patchwise(PV_RCDS, IREG);
    if (rcds == 0) return;
    float* val = F + L0F(VAL);
    // Spreads the patch-wise reciprocal distance over the slab store KXYEA1, so that it shares the
    // index i with x; the former contents of these cells are lost.
    float* r = F + KXYEA1;
    over_patch([&](int64_t c, int64_t i, int32_t, int32_t) { r[i] = F[rcds + c]; });
    const float* x = F + L0F(x1);
    over_patch([&](int64_t, int64_t i, int32_t, int32_t) {
      // The lower limit of 0 matters because a negative base with a fractional power would give
      // NaN.
      val[i] = a * std::pow(std::max(x[i], 0.0f), b) * std::pow(r[i], cc);
    });
    variable_takes_value(n);
    return;
  }
  if ((n == stdvar::H1 || n == stdvar::H2) && nv == 4) {
    // One temperature holds for the patch, but it is turned into an enthalpy cell by cell.
    const float tw = wall_temperature(n);
    float* val = F + L0F(VAL);
    over_patch([&](int64_t, int64_t i, int32_t, int32_t) {
      val[i] = GASENT(0, static_cast<int32_t>(i), tw);
    });
    if (debugging()) PRSLBT(L0F(VAL), "val ");
  }
}

// ---- FNSKIN -----------------------------------------------------------------------------------

struct SkinStores {
  // Zero locations and null pointers mean "not stored"; the code tests the optional ones before
  // using them.
  int64_t skin = 0, rlvl = 0, strs = 0, rcds = 0, ypls = 0, rogh = 0, genr = 0, diss = 0;
  float *gen = nullptr, *vist = nullptr, *ke = nullptr;
};

[[noreturn]] void law_stop(const std::string& what) {
  model_stop("Wall patch " + patch_text() + ": " + what, "");
}

}  // namespace

const WallConstants& wall_constants() { return wc; }

// Works out, for patch IREG, the friction factor s = (tau/rho)/U^2 and leaves it in SKIN, with
// U^2*s in STRS, for FNCOEF and value_law. The law comes from the section of the call that found
// the patch marked, so the first variable to arrive sets the friction law for the whole patch in
// that iteration.
void FNSKIN() {
  NAMFUN = "FNSKIN";
  const int32_t law = ISC - SOURCE_COEFFICIENT;
  const bool debug = debugging();
  if (debug) WRTX40("Entry to FNSKIN");
  // A scalar's law 4 leans on the friction of the patch's velocity law of this iteration.
  if (law == 4)
    law_stop("TLPX4 is the first wall call of the iteration, so there is no skin friction; "
             "give the velocities of the patch a wall law 1, 2, 3 or 5");
  if (law < 1 || law > 5) law_stop("no wall law for section " + std::to_string(ISC));
  SkinStores s;
  s.skin = patchwise(PV_SKIN, IREG);
  s.rlvl = patchwise(PV_RLVL, IREG);
  s.strs = patchwise(PV_STRS, IREG);
  s.rcds = patchwise(PV_RCDS, IREG);
  if (s.skin == 0 || s.rlvl == 0 || s.strs == 0 || s.rcds == 0)
    law_stop("no wall storage (SKIN, RLVL, STRS, RCDS); is the run turbulent?");
  // GENR and DISS are looked up only when some patch needs them. VIST is needed only when ENUT
  // does not give a constant eddy viscosity.
  if (wc.wall_generation) {
    if (GEN1 != 0) s.gen = F + L0F(GEN1);
    s.genr = patchwise(PV_GENR, IREG);
    s.diss = patchwise(PV_DISS, IREG);
    if (ENUT <= 0.0f) s.vist = F + L0F(VIST);
  }
  bool rough = false;
  // Law 1 uses neither roughness nor Y+, so these stores stay 0 for it.
  if (law != 1) {
    s.ypls = patchwise(PV_YPLS, IREG);
    s.rogh = patchwise(PV_ROGH, IREG);
    rough = WALLA > 0.0f || s.rogh != 0;
    if (debug) WRNL1("ROUGH", rough);
  }
  const int32_t iterations = ISKINA + 5;
  if (law == 3) s.ke = F + L0F(stdvar::KE);
  // KD11 serves here as viscosity over wall distance. That is why the velocity divided by it is
  // already a Reynolds number, and why a length Reynolds number such as that of the roughness
  // needs the extra factor RCDS.
  const float* nu_d = F + KD11;
  // Keeps the roughness-dependent E of law 2 for scalar_coefficient, which reads it back from
  // KXYEA2; nothing may overwrite these cells between the two calls.
  float* e_cell = F + KXYEA2;
  over_patch([&](int64_t c, int64_t i, int32_t, int32_t) {
    const float nu = nu_d[i];
    const float rlvl = F[s.rlvl + c];
    const float rcds = F[s.rcds + c];
    const float re = rlvl / (nu + TINY);
    // The laminar friction factor, 1/Re: 0.02 at Re=50. It is also the lower bound for the laws
    // below.
    const float r = 1.0f / (re + 1.0E-20f);
    const float h = s.rogh != 0 ? F[s.rogh + c] : WALLA;
    float sf = r;
    float log_arg = 0.0f;
    if (law == 1) {
      // At Re=10000 this gives 0.00395, far above the laminar 0.0001. Below about Re=74 the
      // laminar value is the larger and wins in the final maximum.
      sf = re > 0.1f ? 0.0395f * std::pow(re, -0.25f) : r;
    } else if (law == 2) {
      const float rek = rough ? h * re * rcds : 0.0f;
      float er = re * EWAL, e = EWAL;
      // sv is the square root of s, started from the last stored friction. The limits 0.01 and
      // 1/11.5 keep the first guess reasonable and AK/sv finite.
      float sv = std::min(std::sqrt(std::max(F[s.skin + c], 0.0001f)), 1.0f / 11.5f);
      for (int32_t it = 1; it <= iterations; ++it) {
        if (rough) {
          // The roughness Reynolds number depends on the friction being sought, so E is renewed in
          // each pass.
          e = EW(rek * sv);
          er = re * e;
        }
        // Solves sv = AK/ln(1.01 + E*Re*sv) by repeated substitution. With Re=10000, E=8.6,
        // AK=0.41 and sv=0.05 the argument is 4301 and the next sv 0.0490. The 1.01 keeps the
        // logarithm above zero when the product is tiny.
        float x = sv * er + 1.01f;
        if (ISKINB > 0) {
          const float a = AK / sv;
          x += 1.0f + a + a * a / 2.0f + a * a * a / 6.0f + a * a * a * a / 24.0f;
        }
        sv = AK / std::log(x);
      }
      // The first term equals the square root of Re, the laminar Y+; the larger of the two is
      // stored.
      if (s.ypls != 0) F[s.ypls + c] = std::max(re * std::sqrt(r), sv * re);
      sf = sv * sv;
      if (rough) e_cell[i] = e;
    } else if (law == 3) {
      // Law 3 takes its velocity scale from the turbulence energy and not from the friction, so it
      // needs no iteration.
      const float q = std::sqrt(std::max(s.ke[i], 0.0f));
      const float y = q * rcds / (nu + TINY);
      float l;
      if (rough) {
        const float yplus = y * wc.rttdke;
        l = EW(h * yplus) * yplus;
      } else {
        l = y * wc.rttdke * EWAL;
      }
      // y above carries a factor RCDS, which this division removes: the argument is 1.01 plus E
      // times Y+.
      log_arg = 1.01f + l / rcds;
      sf = wc.rttdke * AK * q / (std::log(log_arg) * rlvl + TINY);
      if (s.ypls != 0) F[s.ypls + c] = std::max(re * std::sqrt(r), q * wc.rttdke / (nu + TINY));
    } else {
      // The fully rough law needs the roughness below the wall distance 1/RCDS.
      if (!(h * rcds < 1.0f))
        law_stop("TLPX5 needs a roughness height below the wall distance; roughness " +
                 CVTX13(h) + ", distance " + CVTX13(1.0f / rcds));
      // With a roughness of 0.01 of the wall distance, k = 0.41/ln(100) = 0.089 and s = 0.0079. A
      // zero roughness gives k = 0, and the laminar bound then takes over.
      const float k = AK / std::log(1.0f / (h * rcds));
      sf = k * k;
    }
    const float skin = std::max(r, sf);
    F[s.skin + c] = skin;
    F[s.strs + c] = rlvl * rlvl * skin;
    if (wc.wall_generation && s.diss != 0 && s.gen) {
      // Stress over density times velocity is the work done by the wall shear; it feeds both the
      // generation and the GENR source.
      const float w = F[s.strs + c] * rlvl;
      const float nut = ENUT > 0.0f ? ENUT : TINY + s.vist[i];
      const float g = 0.5f * w * rcds / nut;
      s.gen[i] = g;
      // This copy is what start_of_iteration writes back into GEN1.
      F[s.diss + c] = g;
      if (law == 3 && s.genr != 0) {
        const float tk = std::max(wc.taudke * s.ke[i], 0.0f);
        // Net source of law 3: shear work less the dissipation, the cube of the friction velocity
        // times the logarithm over AK. log_arg is set only by law 3, hence the test on the law.
        F[s.genr + c] = w - std::pow(tk, 1.5f) * std::log(log_arg) / AK;
      }
    }
    if (debug) {
      WRNR2("COGRN", F[L0F(CO) + i], "Rel Vel", rlvl);
      WRNR2("SkinFrCo", skin, "TAU/RHO", F[s.strs + c]);
      if (s.gen) WRNR1("LGENWall", s.gen[i]);
      if (law == 3 && s.genr != 0) WRNR1("GEN-DISS", F[s.genr + c]);
    }
  });
  if (debug) WRNI1("INDVAR", INDVAR);
  if (ISTRS != 0) FNPAXY(ISTRS, PV_STRS);
  if (ISKIN != 0) FNPAXY(ISKIN, PV_SKIN);
  if (IYPLS != 0 && s.ypls != 0) FNPAXY(IYPLS, PV_YPLS);
  // From here until the next start_of_iteration the other variables of the patch use the friction
  // just stored.
  PBCLR(IREG);
  if (debug) WRTX40("Exit from FNSKIN");
  NAMFUN = "fnskin";
}

namespace {

// The velocity's direction (1 x, 2 y, 3 z) and the wall's normal direction.
int32_t velocity_direction(int32_t n) { return n <= 4 ? 1 : n <= 6 ? 2 : 3; }
// Wall types come in pairs per direction, and the integer division joins each pair: offsets 0 and
// 1 give 1, 2 and 3 give 2, 4 and 5 give 3. The result has meaning only for a wall type.
int32_t wall_normal(int32_t ip) { return (patch_type(ip) - TYPE_EWALL) / 2 + 1; }

// A velocity parallel to the wall on a staggered grid lies on the faces between the patch's
// cells: its coefficient is the mean of the two cells' s*R where the face between them is open.
bool face_mean_applies(int32_t dir) {
  // One cell just past the patch's high end, in its first row or column, decides for the whole
  // patch. With NY=10, IXL=4 and IYF=3 it is cell 43. The grid edge is tested first so that the
  // index stays inside the slab.
  if (dir == 1) {
    if (XCYCLE) return false;
    if (IXL == NX) return true;
    const int64_t beyond = int64_t{IXL} * NY + IYF;
    return LZSLD(static_cast<int32_t>(beyond));
  }
  if (dir == 2) {
    if (IYL == NY) return true;
    return LZSLD(static_cast<int32_t>(int64_t{IXF - 1} * NY + IYL + 1));
  }
  return false;
}

// Raises CO to s*U, friction factor times relative velocity. Variables numbered 9 or above get
// direction 0 and so use each cell's own value.
void velocity_coefficient(const SkinStores& s) {
  float* co = F + L0F(CO);
  const int32_t n = INDVAR;
  const int32_t dir = n < 9 ? velocity_direction(n) : 0;
  const bool parallel = dir != 0 && is_wall_type(patch_type(IREG)) && dir != wall_normal(IREG);
  const int32_t rows = IYL - IYF + 1;
  if (parallel && face_mean_applies(dir)) {
    const int32_t toward = dir == 1 ? 3 : 1, away = dir == 1 ? 4 : 2;
    // In the patch-wise stores the next cell in x lies a full column of rows further on, the next
    // in y one place.
    const int64_t next_c = dir == 1 ? rows : 1;
    const int64_t next_i = dir == 1 ? NY : 1;
    float prev = 0.0f;
    over_patch([&](int64_t c, int64_t i, int32_t ix, int32_t iy) {
      const int32_t cell = static_cast<int32_t>(i);
      if (LZSLD(cell)) return;
      const float own = F[s.skin + c] * F[s.rlvl + c];
      const bool last = dir == 1 ? ix == IXL : iy == IYL;
      float v = own;
      // Values of s*U of 0.02 and 0.04 on the two sides of an open face give 0.03. The test on
      // last keeps the neighbour's index within the patch.
      if (!LZSHUT(cell, toward) && !last) {
        v = 0.5f * (own + F[s.skin + c + next_c] * F[s.rlvl + c + next_c]);
      } else if (!LZSHUT(cell, away) && (dir == 1 ? ix > IXF : iy > IYF)) {
        v = prev;
      }
      (void)next_i;
      prev = v;
      // CO is only ever raised, so the coefficient found on entry remains the lower limit.
      co[i] = std::max(v, co[i]);
    });
    return;
  }
  over_patch([&](int64_t c, int64_t i, int32_t, int32_t) {
    if (LZSLD(static_cast<int32_t>(i))) return;
    co[i] = std::max(F[s.skin + c] * F[s.rlvl + c], co[i]);
  });
}

// Turns the stored friction into a Stanton-type factor f and raises CO to f*U. CO must still hold
// the laminar coefficient on entry, because it serves both to find the Prandtl number and as the
// lower bound.
void scalar_coefficient(const SkinStores& s, float prl, float prtl) {
  const int32_t n = INDVAR;
  const int32_t law = ISC - SOURCE_COEFFICIENT;
  float* co = F + L0F(CO);
  const float* kd11 = F + KD11;
  const float sigma_t = prtl < 0.0f ? 1.0f : prtl;
  const bool per_cell = prl < 0.0f || ISTLPX(-prl);
  const bool rough = WALLA > 0.0f || s.rogh != 0;
  const std::vector<int32_t> stanton = stanton_variables();
  const bool is_stanton = std::find(stanton.begin(), stanton.end(), n) != stanton.end();
  const int32_t htco = IVARNM("HTCO");
  const bool want_htco = n == ITEM1 && htco != 0 && LSTORD(htco);
  const bool want_stan = (is_stanton && s.strs != 0 && patchwise(PV_STAN, IREG) != 0) || want_htco;
  const int64_t stan = patchwise(PV_STAN, IREG);
  float* ht = want_htco ? F + L0F(htco) : nullptr;
  const float* rho = F + KRHO1;
  const float* cp = F + KCP1;
  // The per-cell laminar Prandtl number is this variable's while the patch is done.
  const ScopedWord keep_prandtl(PRNDTL[n]);
  over_patch([&](int64_t c, int64_t i, int32_t, int32_t) {
    if (LZSLD(static_cast<int32_t>(i))) {
      if (want_stan && stan != 0) F[stan + c] = 1.0f / TINY;
      return;
    }
    float sigma = prl;
    if (per_cell) {
      // Both quantities are over the same wall distance, which cancels: 0.0014 over 0.002 gives a
      // Prandtl number of 0.7.
      sigma = kd11[i] / (TINY + co[i]);
      // Written as a negated comparison so that NaN stops the run too.
      if (!(sigma > 0.0f)) {
        WRNR2("l0mudd", static_cast<float>(KD11), "l0co", static_cast<float>(L0F(CO)));
        WRNR2("mu", kd11[i], "co", co[i]);
        model_stop("Wall patch " + patch_text() + ": the laminar Prandtl number of " +
                       trimmed_name(NAME[n].view()) + " is not positive",
                   "check the laminar viscosity and diffusivity of the wall cells");
      }
      PRNDTL[n] = sigma;
    }
    const float ratio = sigma / sigma_t;
    // Resistance of the sublayer to the scalar compared with momentum. A laminar number of 7 and a
    // turbulent one of 0.875 give a ratio of 8 and a value of about 37.5; equal numbers give 0.
    const float pj = ratio == 1.0f ? 0.0f : 9.0f * (ratio - 1.0f) * std::pow(ratio, -0.25f);
    const float colburn = ratio == 1.0f ? 1.0f : std::pow(sigma, -0.667f);
    const float sf = F[s.skin + c];
    const float rlvl = F[s.rlvl + c];
    float f;
    if (law == 1) {
      f = sf * colburn;
    } else if (law == 5) {
      f = sf / sigma_t;
    } else if (law == 2) {
      const float p = rough ? PFUNR(F[KXYEA2 + i], pj) : pj;
      // With s=0.0025, p=37.5 and sigma_t=0.875 the divisor is 2.875*0.875, so f is about 0.00099.
      f = sf / ((1.0f + std::sqrt(sf) * p) * sigma_t);
    } else {
      // Laws 3 and 4 both come here. The velocity scale from KE takes the place of the root of s;
      // law 4 thus combines KE with the friction that the patch's velocity law left behind.
      const float q = std::sqrt(std::max(F[L0F(stdvar::KE) + i], 0.0f));
      float p = pj;
      if (rough) {
        const float h = s.rogh != 0 ? F[s.rogh + c] : WALLA;
        p = PFUNR(EW(h * wc.rttdke * q * F[s.rcds + c] / (kd11[i] + TINY)), pj);
      }
      const float x = sf * p * rlvl / (wc.rttdke * q + TINY);
      f = sf / ((1.0f + x) * sigma_t);
    }
    co[i] = std::max(f * rlvl, co[i]);
    if (want_stan) {
      // Uses the final CO, so the laminar limit also shows in the stored Stanton number.
      const float st = std::max(co[i] / (TINY + rlvl), f);
      if (stan != 0) F[stan + c] = st;
      if (ht) ht[i] = st * rlvl * rho[i] * cp[i];
    }
  });
  if (ISTAN != 0 && stan != 0) {
    FNPAXY(ISTAN, PV_STAN);
    FN22(ISTAN, 1.0E-10f);
  }
}

}  // namespace

// Needs the results of FNSKIN for this patch. STRS is optional here, unlike in FNSKIN, and a
// velocity call ignores both Prandtl numbers.
void FNCOEF(float prl, float prtl, bool veloc) {
  NAMFUN = "FNCOEF";
  const bool debug = debugging();
  if (debug) {
    if (veloc) {
      WRTX40("Entry to FNCOEF from GXWFUN for velocity");
      WRNI1("INDVAR", INDVAR);
    } else {
      WRTX40("Entry to FNCOEF from GXWFUN for scalar  ");
      WRNI1("TALPEXNo", ISC - SOURCE_COEFFICIENT);
    }
  }
  SkinStores s;
  s.skin = patchwise(PV_SKIN, IREG);
  s.rlvl = patchwise(PV_RLVL, IREG);
  s.strs = patchwise(PV_STRS, IREG);
  s.rcds = patchwise(PV_RCDS, IREG);
  s.rogh = patchwise(PV_ROGH, IREG);
  if (s.skin == 0 || s.rlvl == 0 || s.rcds == 0)
    law_stop("no wall storage (SKIN, RLVL, RCDS); is the run turbulent?");
  if (veloc) {
    velocity_coefficient(s);
  } else {
    scalar_coefficient(s, prl, prtl);
  }
  if (debug) {
    WRTX40("Exit from FNCOEF called from GXWFUN     ");
    PRSLBT(L0F(CO), "COEF");
  }
  NAMFUN = "fncoef";
}

// Entry point for three stages: the constants once at the start, the marking of patches at the
// start of an iteration, then the coefficient and value calls of group 13. Laws 1 to 5 are the
// offset of ISC from the base of its section range; other sections do nothing.
void GXWFUN() {
  NAMSUB = "GXWFUN";
  if (IGR == GROUP_START && ISC == START_AFTER_ECHO) {
    constants();
  } else if (IGR == GROUP_STAGES && ISC == STAGE_ITERATION_START) {
    start_of_iteration();
  } else if (IGR == GROUP_SOURCES) {
    const int32_t nc = ISC - SOURCE_COEFFICIENT, nv = ISC - SOURCE_VALUE;
    if (debugging()) {
      WRTX40("debug at entry to group 13 of gxwfun");
      WRNI2("INDVAR", INDVAR, "ISC", ISC);
      WRNR3("RTTDKE", wc.rttdke, "TAUDKE", wc.taudke, "ACON", wc.acon);
    }
    if (nc >= 1 && nc <= 5) {
      coefficient_law(nc);
    } else if (nv >= 1 && nv <= 5) {
      value_law(nv);
    }
  }
  NAMSUB = "gxwfun";
}

void GXYPLS() {
  NAMSUB = "GXYPLS";
  if (step_print_words[0] && (ISWEEP == LSWEEP || ENUFSW)) {
    WRBLNK();
    WRSTAR();
    if (ISTAN == 0 || ISKIN == 0 || IYPLS == 0 || ISTRS == 0)
      WRTX40(" Patch-wise Printout from GXYPLS");
    // A quantity with a whole-field variable of its own is left out of the patch-wise print.
    if (IYPLS == 0) PRNVLS("Y+", PV_YPLS, 0);
    if (ISTRS == 0) PRNVLS("Tau/Rho", PV_STRS, 0);
    if (ISKIN == 0) PRNVLS("Sk.Fr.Co", PV_SKIN, 0);
    // The ITEM numbers are checked to be positive before they are passed on as variable numbers.
    const bool heat = !stanton_variables().empty() || LSOLVD(stdvar::H1) ||
                      (ITEM1 > 0 && LSOLVD(ITEM1)) || LSOLVD(stdvar::H2) ||
                      (ITEM2 > 0 && LSOLVD(ITEM2));
    if (heat && ISTAN == 0 && L0PWV[PV_STAN] != 0) {
      for (int32_t k = 1; k <= NMWALL; ++k) {
        const int32_t ip = CHKIND(k);
        // Patches whose names begin with NF are passed over, and of the rest only those with
        // Stanton storage are printed.
        if (name_begins(NAMPAT[ip], "NF")) continue;
        if (STORPV(PV_STAN, ip)) PRNVLS("STANTON ", PV_STAN, ip);
      }
    }
    WRSTAR();
    WRBLNK();
  }
  NAMSUB = "gxypls";
}

}  // namespace braxo

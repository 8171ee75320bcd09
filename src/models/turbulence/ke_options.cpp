// The option routines of the k-e family: GXREYT, GXREYN, GXLRDF, GXFMU, GXFEPS, GXEYAP, GXTSKE,
// GXRNGM.
#include "models/turbulence/ke_options.hpp"
#include "rundata/run_state.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "assembly/patch_source_words.hpp"
#include "util/messages/stop.hpp"
#include "control/storage_requests.hpp"
#include "models/turbulence/model_stops.hpp"
#include "props/turbulence_constants.hpp"
#include "rundata/blocks.hpp"
#include "rundata/call_points.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/named_data.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "util/per_run.hpp"
#include "util/scoped_word.hpp"

namespace braxo {

namespace {

// The two-scale model's constants, variables and work arrays, set by its start-up.
struct TwoScaleModel {
  float gc3e = 0.21f, gct1 = 0.29f, gct2 = 1.28f, gct3 = 1.66f;
  TwoScaleVariables v;
  // Kept as positive locations that are added to F directly. A prat of 0 means that the start-up
  // has not run, which the patch call tests.
  int32_t prat = 0, trat = 0, epol = 0, prod = 0;  // slab locations of the work arrays
  int32_t ktkp = 0, etep = 0;                      // optional output variables
};
// Carries the model between calls: the start-up replaces it whole, and the patch calls of EP, KP,
// ET and KT read the work arrays it locates.
TwoScaleModel two_scale;

// The RNG model's constants and fields (storage numbers: a variable, or a negated work array).
struct RngModel {
  // In GXRNGM eta0 is the strain ratio at which the term changes sign, and beta limits its growth
  // at high strain.
  float eta0 = 4.38f, beta = 0.012f;
  // Either sign is valid once the start-up has run, so 0 is the mark of a start-up that has not.
  int32_t alf = 0, eta = 0;
};
RngModel rng;
const PerRun per_run{two_scale, rng};

// Routine name in NAMSUB while it runs, its lower-case name at the end.
class RoutineName {
 public:
  // The destructor restores the lower-case name on every return path, so early returns need no
  // code of their own. Only the pointer is kept, so the text must outlive the object, as a string
  // literal does.
  RoutineName(const char* upper, const char* lower) : lower_(lower) { NAMSUB = upper; }
  ~RoutineName() { NAMSUB = lower_; }

 private:
  const char* lower_;
};

// One call of f(i) for every cell i of the current patch range, IX outer and IY inner.
template <class Fn>
void over_patch(Fn&& f) {
  for (int32_t ix = IXF; ix <= IXL; ++ix) {
    // Widened before the multiplication so that a large grid does not overflow 32 bits. With NY =
    // 10, IX = 2 and IY = 3 the cell is 13.
    const int64_t column = int64_t{ix - 1} * NY;
    for (int32_t iy = IYF; iy <= IYL; ++iy) f(column + iy);
  }
}

// Cells are indexed from 1 on the returned pointer. Variable numbers and the negated locations of
// reserve_slab both work as the argument.
float* slab(int32_t store) { return F + L0F(store); }

// A work array of NX*NY words reserved under `name`; its negated location as a storage number.
int32_t reserve_slab(const char* name) {
  int32_t l0 = 0;
  GXMAKE(l0, NX * NY, name);
  return -l0;
}

// The generation store G of phase 1; a run without one cannot use the model.
float* generation_or_stop(const char* routine) {
  // GEN1 is 0 when the run has no generation store, and reading slab 0 as a generation would go
  // unnoticed, so the run ends here.
  if (GEN1 == 0) model_stop(std::string(routine) + " needs the generation store GEN1",
                            "store GEN1 or set a velocity-derivative request");
  return slab(GEN1);
}

}  // namespace

const TwoScaleVariables& two_scale_variables() { return two_scale.v; }

void GXREYT(int32_t y, int32_t k, int32_t e, int32_t nu) {
  const RoutineName name("GXREYT", "gxreyt");
  if (IXL == 0) return;
  float* ly = slab(y);
  const float* lk = slab(k);
  const float* le = slab(e);
  const float* ln = slab(nu);
  over_patch([&](int64_t i) {
    // The floor covers K = 0 and keeps the division 20.5/REYT in GXLRDF finite. Only patch cells
    // are written, while GXLRDF reads the whole slab.
    ly[i] = std::max(lk[i] * lk[i] / (le[i] * ln[i] + TINY), 1.0E-9f);
  });
}

void GXREYN(int32_t y, int32_t k, int32_t d, int32_t nu) {
  const RoutineName name("GXREYN", "gxreyn");
  if (IXL == 0) return;
  float* ly = slab(y);
  const float* lk = slab(k);
  const float* ld = slab(d);
  const float* ln = slab(nu);
  // The absolute value keeps a K that has gone slightly negative from giving NaN.
  over_patch([&](int64_t i) { ly[i] = std::sqrt(std::fabs(lk[i])) * ld[i] / (ln[i] + TINY); });
}

// Unlike GXREYT and GXREYN, this takes locations already resolved by L0F. Both Reynolds number
// slabs must be filled before the call.
void GXLRDF(int32_t iflag, int32_t fmu, int32_t fone, int32_t ftwo, int32_t reyt, int32_t reyn) {
  const RoutineName name("GXLRDF", "gxlrdf");
  float* pmu = F + fmu;
  const float* pr = F + reyt;
  const float* py = F + reyn;
  for (int32_t i = 1; i <= NXNY; ++i) {
    const float y = py[i];
    // Past 800 the exponential is below 2.0E-6 and is dropped. For REYN 100 f is 0.808; with REYT
    // 205 the next line gives 1.1*0.6528 = 0.718.
    const float f = std::fabs(y) < 800.0f ? 1.0f - std::exp(-0.0165f * y) : 1.0f;
    pmu[i] = std::max(std::min((1.0f + 20.5f / pr[i]) * f * f, 1.0f), 1.0E-9f);
  }
  // FONE and FTWO are not touched unless iflag is 1, so other callers' values for them are
  // ignored.
  if (iflag != 1) return;
  float* p1 = F + fone;
  float* p2 = F + ftwo;
  for (int32_t i = 1; i <= NXNY; ++i) {
    const float a = 0.05f / pmu[i];
    // An FMU of 0.05 gives a = 1 and FONE = 2. At the FMU floor of 1.0E-9 the cube is about
    // 1.25E23, still a valid float, and the cap brings it to 1.0E6.
    p1[i] = std::min(1.0f + a * a * a, 1.0E6f);
    const float r = pr[i];
    // REYT 1 gives 1 - exp(-1) = 0.632. From 4 upwards the exponential is at most about 1.0E-7, so
    // 1 is used directly.
    p2[i] = r < 4.0f ? std::max(1.0f - std::exp(-std::min(r * r, 100.0f)), 1.0E-10f) : 1.0f;
  }
}

void GXFMU(int32_t f, int32_t r) {
  const RoutineName name("GXFMU", "gxfmu");
  float* pf = F + f;
  const float* pr = F + r;
  for (int32_t i = 1; i <= NXNY; ++i) {
    const float x = pr[i];
    // A wall Reynolds number of 50 gives 1 - exp(-0.99) = 0.628. At 350 the formula has reached
    // 0.999, so the switch to 1 is a step of only about 0.001. The floor keeps later divisions by
    // this factor finite.
    pf[i] = std::fabs(x) < 350.0f
                ? std::max(std::min(1.0f - std::exp(-0.0198f * x), 1.0f), 1.0E-9f)
                : 1.0f;
  }
}

void GXFEPS(int32_t f, int32_t r) {
  const RoutineName name("GXFEPS", "gxfeps");
  float* pf = F + f;
  const float* pr = F + r;
  for (int32_t i = 1; i <= NXNY; ++i) {
    const float x = pr[i];
    // The factor falls towards 1 away from the wall: 1.1 at R = 53 and about 1.015 at 350. Close
    // to R = 0 the cap of 1.0E6 holds it.
    pf[i] = std::fabs(x) < 350.0f ? std::min(1.0f + 5.3f / (x + TINY), 1.0E6f) : 1.0f;
  }
}

void GXEYAP() {
  const RoutineName name("GXEYAP", "gxeyap");
  const int32_t wdis = IVARNM("WDIS");
  if (wdis == 0 || !LSTORD(wdis))
    model_stop("EYAP patch " + trimmed_patch_name() + " needs the wall distance",
               "STORE(WDIS) in Q1");
  const float* y = slab(wdis);
  const float* k = slab(stdvar::KE);
  const float* e = slab(stdvar::EP);
  float* val = slab(VAL);
  // The product a*y is the length scale expected at wall distance y, so r below is the actual
  // length scale over the expected one.
  const float a = AK / std::pow(CMUCD, 0.75f);
  for (int32_t i = 1; i <= NXNY; ++i) {
    // No correction where the turbulence has not started: l and r need KE and EP > 0.
    if (y[i] < TINY || k[i] <= 0.0f || e[i] <= 0.0f) {
      val[i] = 0.0f;
      continue;
    }
    const float l = std::pow(k[i], 1.5f) / e[i];
    const float r = l / (a * y[i]);
    // The correction only ever raises the dissipation: for r up to 1 the product is not positive
    // and the outer max returns 0. At r = 2 it is 0.83*1*4 = 3.32 times EP^2/KE.
    val[i] = std::max(0.83f * (r - 1.0f) * r * r * e[i] * e[i] / k[i], 0.0f);
  }
}

void GXTSKE() {
  const RoutineName name("GXTSKE", "gxtske");
  if (!(IGR == GROUP_START && ISC == START_SECOND_STORAGE)) return;
  // The constants begin at their defaults in a local copy, and two_scale is replaced only when
  // everything has been read and reserved.
  TwoScaleModel m;
  SPDGTR("KECONST", "GC3E", m.gc3e);
  SPDGTR("KECONST", "GCT1", m.gct1);
  SPDGTR("KECONST", "GCT2", m.gct2);
  SPDGTR("KECONST", "GCT3", m.gct3);
  WRBLNK();
  WRTX40("2-scale K-E turbulence model constants  ");
  WRNR2("GC3E", m.gc3e, "GCT1", m.gct1);
  WRNR2("GCT2", m.gct2, "GCT3", m.gct3);
  WRBLNK();
  m.v.kp = IVARNM("KP");
  m.v.kt = IVARNM("KT");
  m.v.et = IVARNM("ET");
  // reserve_slab returns a negated location, and the minus makes it positive again because the
  // patch call adds it to F without L0F.
  m.prat = -reserve_slab("PRAT");
  m.trat = -reserve_slab("TRAT");
  m.epol = -reserve_slab("EPOL");
  m.prod = -reserve_slab("PROD");
  m.ktkp = IVARNM("KTKP");
  m.etep = IVARNM("ETEP");
  two_scale = m;
}

// The patch calls depend on each other. EP's coefficient call fills PRAT, EPOL and PROD, which the
// other variables and the value calls read, and ET's coefficient call fills the TRAT that KT's
// uses. On each slab EP must therefore come first and ET before KT.
void GXTSKE(int32_t vist, int32_t /*len1*/, float /*fixflu*/) {
  if (IGR == GROUP_START && ISC == START_SECOND_STORAGE) {
    GXTSKE();
    return;
  }
  const RoutineName name("GXTSKE", "gxtske");
  if (IGR != GROUP_SOURCES) return;
  const int32_t nc = ISC - SOURCE_COEFFICIENT, nv = ISC - SOURCE_VALUE;
  if (nc != 5 && nv != 5) return;
  const TwoScaleModel& m = two_scale;
  // The test of prat also catches a patch call made without the start-up, where the locations
  // would still be 0.
  if (m.v.kp == 0 || m.v.kt == 0 || m.v.et == 0 || m.prat == 0)
    model_stop("TSKE patch " + trimmed_patch_name() + " needs KP, KT and ET",
               "solve KP, KT and ET with IENUTA = 7");
  const int32_t n = INDVAR;
  const float* kp = slab(m.v.kp);
  const float* kt = slab(m.v.kt);
  const float* et = slab(m.v.et);
  float* ep = slab(stdvar::EP);
  float* prat = F + m.prat;
  float* trat = F + m.trat;
  float* epol = F + m.epol;
  float* prod = F + m.prod;
  if (nc == 5) {
    float* co = slab(CO);
    if (n == stdvar::EP) {
      float* ke = slab(stdvar::KE);
      const float* g = generation_or_stop("GXTSKE");
      const float* nut = slab(vist);
      for (int32_t i = 1; i <= NXNY; ++i) {
        // KE is not an independent unknown here: it is overwritten with KP + KT over the whole
        // slab.
        ke[i] = kp[i] + kt[i];
        prat[i] = ep[i] / (kp[i] + TINY);
        // A copy of EP is kept so that the later calls for KP, ET and KT work from the same EP as
        // this one, even after EP has been solved.
        epol[i] = ep[i];
        prod[i] = g[i] * nut[i];
        // Pairs with the value 0.25*EP. In a source CO*(VAL - EP), 4/3 times (1/4 - 1) is -1, so
        // at the current EP the sink is exactly -C2E*EP^2/KP, while the coefficient is larger than
        // the plain one. The factors 1.5 and 0.3333 do the same for KP and KT.
        co[i] = 1.3333f * C2E * prat[i];
      }
      if (m.ktkp > 0 && LSTORD(m.ktkp)) {
        float* r = slab(m.ktkp);
        over_patch([&](int64_t i) { r[i] = kt[i] / (kp[i] + TINY); });
      }
      if (m.etep > 0 && LSTORD(m.etep)) {
        float* r = slab(m.etep);
        over_patch([&](int64_t i) { r[i] = et[i] / (ep[i] + TINY); });
      }
    } else if (n == m.v.kp) {
      for (int32_t i = 1; i <= NXNY; ++i) co[i] = 1.5f * prat[i];
    } else if (n == m.v.et) {
      for (int32_t i = 1; i <= NXNY; ++i) {
        trat[i] = et[i] / (kt[i] + TINY);
        co[i] = 1.3333f * m.gct3 * trat[i];
      }
    } else if (n == m.v.kt) {
      // At the current KT, 1.5*TRAT with the value KT/3 gives a sink equal to ET.
      over_patch([&](int64_t i) { co[i] = 1.5f * trat[i]; });
    }
    return;
  }
  float* val = slab(VAL);
  float* su = F + KSU;
  const float* mass = F + KM1;
  float total = 0.0f;
  // Production is added to the right-hand side directly instead of passing through VAL, and is
  // summed so that the total can be reported to model_source_total at the end.
  auto add = [&](int32_t i, float s) {
    su[i] += s;
    total += s;
  };
  if (n == stdvar::EP) {
    for (int32_t i = 1; i <= NXNY; ++i) {
      val[i] = 0.25f * epol[i];
      const float p = prod[i];
      // The second part grows with production over dissipation: where PROD equals EPOL the bracket
      // is C1E + 0.21 with the default constant.
      add(i, mass[i] * p * prat[i] * (C1E + m.gc3e * p / (epol[i] + TINY)));
    }
  } else if (n == m.v.kp) {
    for (int32_t i = 1; i <= NXNY; ++i) {
      val[i] = 0.3333f * kp[i];
      add(i, prod[i] * mass[i]);
    }
  } else if (n == m.v.et) {
    for (int32_t i = 1; i <= NXNY; ++i) {
      val[i] = 0.25f * et[i];
      // With EPOL, ET and KT all 1 and the default constants this is 0.29 + 1.28 = 1.57 per unit
      // mass.
      add(i, mass[i] * epol[i] * (m.gct1 * epol[i] + m.gct2 * et[i]) / (kt[i] + TINY));
    }
  } else if (n == m.v.kt) {
    for (int32_t i = 1; i <= NXNY; ++i) {
      val[i] = 0.3333f * kt[i];
      // What KP loses at the rate EP arrives here as the source of KT, so energy passes from one
      // scale to the other.
      add(i, epol[i] * mass[i]);
    }
  }
  model_source_total += total;
}

void GXRNGM() {
  const RoutineName name("GXRNGM", "gxrngm");
  if (!(IGR == GROUP_START && ISC == START_SECOND_STORAGE)) return;
  RngModel m;
  m.alf = IVARNM("ALF");
  // A named field is used only if it is stored; otherwise a work array stands in. Both forms are
  // storage numbers that slab() resolves, so the patch call need not know which it has.
  if (m.alf == 0 || !LSTORD(m.alf)) m.alf = reserve_slab("ALF");
  m.eta = IVARNM("ETA");
  if (m.eta == 0 || !LSTORD(m.eta)) m.eta = reserve_slab("ETA");
  rng = m;
}

void GXRNGM(int32_t /*vist*/, int32_t /*len1*/, float fixflu) {
  if (IGR == GROUP_START && ISC == START_SECOND_STORAGE) {
    GXRNGM();
    return;
  }
  const RoutineName name("GXRNGM", "gxrngm");
  if (IGR != GROUP_SOURCES || INDVAR != stdvar::EP) return;
  const int32_t nc = ISC - SOURCE_COEFFICIENT, nv = ISC - SOURCE_VALUE;
  if (nc != 4 && nv != 4) return;
  if (rng.alf == 0)
    model_stop("RNGM patch " + trimmed_patch_name() + " before the RNG start-up",
               "set IENUTA = 1 for the RNG model");
  const float* g = generation_or_stop("GXRNGM");
  const float* ke = slab(stdvar::KE);
  const float* ep = slab(stdvar::EP);
  float* alf = slab(rng.alf);
  // The coefficient call must precede the value call on the same slab: it fills ALF, whose sign
  // the value call uses to choose its branch.
  if (nc == 4) {
    float* eta = slab(rng.eta);
    float* co = slab(CO);
    for (int32_t i = 1; i <= NXNY; ++i) {
      // The two small constants keep the rate finite at KE = 0 and above zero at EP = 0, since it
      // is a divisor on the next step.
      const float t = ep[i] / (ke[i] + 1.0E-20f) + 1.0E-10f;
      // A generation that rounding made negative has no strain: no root of it.
      const float h = std::min(std::sqrt(std::max(g[i], 0.0f)) / t, 1000.0f);
      eta[i] = h;
      const float h3 = h * h * h;
      // The strain ratio h was capped at 1000, so its cube stays within float range. For h = 2
      // this is CMUCD*8*2.38/(4.38*1.096) = 3.97*CMUCD; it is 0 at h = 4.38 and negative beyond.
      const float r = CMUCD * h3 * (rng.eta0 - h) / (rng.eta0 * (1.0f + rng.beta * h3));
      alf[i] = r;
      // A positive term becomes an implicit sink with VAL = 0. A negative one would give a
      // negative coefficient, so fixflu is used instead and the amount goes into VAL.
      co[i] = r >= 0.0f ? t * r : fixflu;
    }
    return;
  }
  float* val = slab(VAL);
  // Dividing by fixflu cancels the coefficient set above, so CO*VAL is -ALF*EP^2/KE, a source of
  // fixed size.
  for (int32_t i = 1; i <= NXNY; ++i)
    val[i] = alf[i] >= 0.0f ? 0.0f : -alf[i] * ep[i] * ep[i] / (fixflu * (ke[i] + 1.0E-20f));
}

}  // namespace braxo

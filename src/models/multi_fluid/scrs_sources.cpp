// The SCRS attributes of the fluids (temperature and composition from each fluid's position
// between the air and the fuel stream) and the group-13 sources of the population's derived
// variables: surface area SADV, salt SLTM and SLTS, smoke SMOM and SMOS.
#include <algorithm>
#include <cmath>
#include <string>

#include "assembly/slab_gradients.hpp"
#include "control/storage_requests.hpp"
#include "models/multi_fluid/multi_fluid.hpp"
#include "models/turbulence/model_stops.hpp"
#include "rundata/blocks.hpp"
#include "rundata/call_points.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "util/per_run.hpp"

namespace braxo::mfm {

namespace {

// The position of fluid j on the mixture coordinate of a one-coordinate population; a single
// fluid sits at 0 (the divisions by NFLUIDS - 1 would be 0/0).
float position(int32_t j) {
  return NFLUIDS > 1 ? static_cast<float>(j - 1) / static_cast<float>(NFLUIDS - 1) : 0.0f;
}

// GXMAKE sets each offset and the table is then addressed as F[offset + j] with j from 1 to
// NFLUIDS, which is why the zero fill starts one word past the offset.
void make_scrs_stores() {
  Stores& s = stores;
  for (auto [l0, name] : {std::pair{&s.TMPR, "TMPR"}, {&s.FRFU, "FRFU"}, {&s.OXDT, "OXDT"},
                          {&s.PRDC, "PRDC"}}) {
    GXMAKE(*l0, NFLUIDS, name);
    std::fill(&F[*l0 + 1], &F[*l0 + 1] + NFLUIDS, 0.0f);
  }
}

// The slab on which the straining production of SADV was last added to KSU.
struct SadvMark {
  int32_t step = -1, sweep = -1, slab = -1, iteration = -1;
};
SadvMark sadv_mark;
const PerRun per_run{sadv_mark};

// The coefficient call adds production to KSU and fills CO; the value call fills VAL with one
// number for the whole slab, 0 when YVLAST is 0. For other values of ISC nothing is written.
void surface_area() {
  const float d = POPMAX - POPMIN;
  const float* mnsq = F + L0F(fields.MNSQ);
  if (ISC == SOURCE_COEFFICIENT) {
    FNDWDY(-stores.WORK, 7);
    const float* dwdy = F + stores.WORK;
    const float* mass = F + KM1;
    const float* sadv = F + L0F(fields.SADV);
    // The production goes straight to the source once per slab and iteration, however many
    // source patches SADV has.
    const SadvMark now{ISTEP, ISWEEP, IZSTEP, ITHYD};
    // A change in any one of the four counters allows a new addition. The mark is updated before
    // the loop, so a second patch in the same slab and iteration skips the production but still
    // gets its CO below.
    const bool first = now.step != sadv_mark.step || now.sweep != sadv_mark.sweep ||
                       now.slab != sadv_mark.slab || now.iteration != sadv_mark.iteration;
    if (first) {
      sadv_mark = now;
      // The 1.0E-20 in the denominator keeps the division defined where MNSQ is 0 or POPMAX equals
      // POPMIN.
      float* su = F + KSU;
      for (int32_t i = 1; i <= NXNY; ++i)
        su[i] += STRCON * dwdy[i] * dwdy[i] * mass[i] / (d * mnsq[i] + 1.0E-20f);
    }
    float* co = F + L0F(CO);
    for (int32_t i = 1; i <= NXNY; ++i) co[i] = SAVCON * sadv[i] * d * mnsq[i];
  } else if (ISC == SOURCE_VALUE) {
    float* val = F + L0F(VAL);
    const float v = YVLAST != 0.0f ? SAVBOU / YVLAST : 0.0f;
    std::fill(val + 1, val + 1 + NXNY, v);
  }
}

// The weight x(1 - x) is taken fluid by fluid, so the two end fluids add nothing. With five fluids
// the weights are 0, 0.1875, 0.25, 0.1875 and 0.
void salt_population() {
  MFMPTR();
  float* val = F + L0F(VAL);
  for (int32_t i = 1; i <= NXNY; ++i) {
    float sum = 0.0f;
    for (int32_t j = 1; j <= NFLUIDS; ++j) {
      const float x = position(j);
      sum += x * (1.0f - x) * F[L0FLU[j] + i];
    }
    val[i] = 1.0E-6f * sum;
  }
}

// Applies the parabola of salt_population to the single value AVEF. A cell filled half by the
// first fluid and half by the last gives 0 there, whereas AVEF = 0.5 gives 0.25E-6 here.
void salt_single() {
  float* val = F + L0F(VAL);
  const float* avef = F + slab.AVEF;
  for (int32_t i = 1; i <= NXNY; ++i) val[i] = 1.0E-6f * avef[i] - 1.0E-6f * avef[i] * avef[i];
}

// Multiplied by T**SMOEXP in the callers this becomes SMOCON*(T/TSTOIC)**SMOEXP. A TSTOIC of 0 or
// less gives 0, which turns the smoke source off and keeps the power away from a base that is not
// positive.
float smoke_constant() { return TSTOIC > 0.0f ? SMOCON * std::pow(TSTOIC, -SMOEXP) : 0.0f; }

// The temperature power is averaged over the fluids, not computed from the average temperature;
// the two differ unless SMOEXP is 1 or the burning fluids share one temperature.
void smoke_population() {
  MFMPTR();
  const float c0 = smoke_constant();
  float* val = F + L0F(VAL);
  // The four averages are optional: a variable that is not stored gives a null pointer and its
  // output is skipped, while the smoke source is still computed.
  auto out = [](int32_t var) { return var > 0 ? F + L0F(var) : nullptr; };
  float* tmpm = out(fields.TMPM);
  float* frfm = out(fields.FRFM);
  float* oxdm = out(fields.OXDM);
  float* prdm = out(fields.PRDM);
  const float* tmpr = F + stores.TMPR;
  const float* frfu = F + stores.FRFU;
  const float* oxdt = F + stores.OXDT;
  const float* prdc = F + stores.PRDC;
  for (int32_t i = 1; i <= NXNY; ++i) {
    float s = 0.0f, t = 0.0f, fu = 0.0f, ox = 0.0f, pr = 0.0f, sm = 0.0f;
    if (!LZVAC(i) && !LZSLD(i)) {
      for (int32_t j = 1; j <= NFLUIDS; ++j) {
        const float f = F[L0FLU[j] + i];
        s += f;
        t += f * tmpr[j];
        fu += f * frfu[j];
        ox += f * oxdt[j];
        pr += f * prdc[j];
        sm += f * frfu[j] * std::pow(tmpr[j], SMOEXP);
      }
    }
    // A cell without fluid gets 0 for all five, as a vacant cell does.
    const float r = s != 0.0f ? 1.0f / s : 0.0f;
    // Dividing by the sum of the fractions makes these true averages even when the fractions of
    // the cell do not add up to exactly 1.
    if (tmpm) tmpm[i] = t * r;
    if (frfm) frfm[i] = fu * r;
    if (oxdm) oxdm[i] = ox * r;
    if (prdm) prdm[i] = pr * r;
    val[i] = c0 * sm * r;
  }
}

// Needs both FUEL and TMP1, which scrs_set_up enforces with a stop when SMOS is stored. The floor
// TINY keeps the base of the power positive.
void smoke_single() {
  const float c0 = smoke_constant();
  float* val = F + L0F(VAL);
  const float* fuel = F + L0F(fields.FUEL);
  const float* tmp1 = F + L0F(fields.TMP1);
  for (int32_t i = 1; i <= NXNY; ++i)
    val[i] = c0 * fuel[i] * std::pow(std::max(tmp1[i], TINY), SMOEXP);
}

}  // namespace

// Finds the variables, makes the stores and then fills one entry per fluid. SPVL is written here
// but not made here, so its store must exist before the call.
void scrs_set_up() {
  Fields& v = fields;
  v.TMP1 = IVARNM("TMP1");
  v.FUEL = IVARNM("FUEL");
  v.OXID = IVARNM("OXID");
  v.PROD = IVARNM("PROD");
  make_scrs_stores();
  v.SMOM = IVARNM("SMOM");
  v.SMOS = IVARNM("SMOS");
  if (v.SMOM > 0) {
    v.TMPM = IVARNM("TMPM");
    v.FRFM = IVARNM("FRFM");
    v.OXDM = IVARNM("OXDM");
    v.PRDM = IVARNM("PRDM");
  }
  if (v.SMOS > 0 && (v.FUEL <= 0 || v.TMP1 <= 0))
    model_stop("SMOS takes its source from FUEL and TMP1; " +
                   std::string(v.FUEL <= 0 ? "FUEL" : "TMP1") + " is not stored.",
               "Store FUEL and TMP1 or do not store SMOS.");
  // An FFUIN of 0 gives fracst = 0, which the range test below turns into a stop; the loop can
  // therefore divide by fracst and by 1 - fracst.
  const float fracst = FFUIN != 0.0f ? FACST / FFUIN : 0.0f;
  if (!NULLPR) {
    WRBLNK();
    WRTX40("attributes of individual fluids");
    WRTX40("deduced from:");
    WRNR3("ffuin", FFUIN, "facst", FACST, "fracst", fracst);
    WRNR3("tairin", TAIRIN, "tfuin", TFUIN, "tstoic", TSTOIC);
    WRBLNK();
  }
  // The stoichiometric position divides both sides of the mixture coordinate.
  if (!(fracst > 0.0f && fracst < 1.0f))
    model_stop("The stoichiometric position FACST/FFUIN = " + std::to_string(fracst) +
                   " of named-data set MFM does not lie strictly between 0 and 1.",
               "Give 0 < FACST < FFUIN.");
  float* tmpr = F + stores.TMPR;
  float* frfu = F + stores.FRFU;
  float* oxdt = F + stores.OXDT;
  float* prdc = F + stores.PRDC;
  float* spvl = F + stores.SPVL;
  for (int32_t j = 1; j <= NFLUIDS; ++j) {
    const float x = position(j);
    if (x < fracst) {
      // Lean side, linear from air to the stoichiometric state. With fracst 0.5, TAIRIN 300 and
      // TSTOIC 2300, a fluid at x = 0.25 gets 1300, oxidant 0.5 and products 0.5.
      tmpr[j] = TAIRIN + (TSTOIC - TAIRIN) * x / fracst;
      frfu[j] = 0.0f;
      oxdt[j] = 1.0f - x / fracst;
      prdc[j] = 1.0f - oxdt[j];
    } else if (x == fracst) {
      tmpr[j] = TSTOIC;
      frfu[j] = oxdt[j] = 0.0f;
      prdc[j] = 1.0f;
    } else {
      // Rich side: rich runs from 0 at the stoichiometric position to 1 at the fuel stream. With
      // FFUIN 1 and FACST 0.5, x = 0.75 gives rich 0.5, fuel 0.25 and products 0.75.
      const float rich = (x - fracst) / (1.0f - fracst);
      tmpr[j] = TSTOIC + (TFUIN - TSTOIC) * rich;
      oxdt[j] = 0.0f;
      frfu[j] = (FFUIN - FACST) * rich;
      prdc[j] = 1.0f - frfu[j];
    }
    spvl[j] = PRESS0 != 0.0f ? tmpr[j] * GASCON / (PRESS0 * 29.0f) : 0.0f;
  }
  if (!NULLPR) {
    WRTX40("props. vs. fluid number");
    // Four profiles are the most that print_fluid_profiles plots in one call; a fifth would be
    // dropped.
    print_fluid_profiles({{"TMPR", stores.TMPR}, {"FRFU", stores.FRFU}, {"OXDT", stores.OXDT},
                          {"PRDC", stores.PRDC}});
  }
}

void population_sources() {
  const int32_t n = INDVAR;
  // A call for one of the fluid fractions sets no source here; it only gives rate_recomputation
  // the chance to renew CHMR in the MICROMIX patch.
  if (n >= IFLU1 && n <= IFLUN && IFLU1 > 0) {
    rate_recomputation();
    return;
  }
  const Fields& v = fields;
  // A variable that is not stored has an index of 0 or less, so without this return such an INDVAR
  // could match one of the fields below.
  if (n <= 0) return;
  if (n == v.SADV) {
    surface_area();
  } else if (n == v.SLTM) {
    if (ISC == SOURCE_VALUE) salt_population();
  } else if (n == v.SLTS) {
    if (ISC == SOURCE_VALUE) salt_single();
  } else if (n == v.SMOM) {
    if (ISC == SOURCE_VALUE) smoke_population();
  } else if (n == v.SMOS) {
    if (ISC == SOURCE_VALUE) smoke_single();
  }
}

}  // namespace braxo::mfm

// The condenser module's pass at each iteration of a slab (group 19 section 4 after the first
// sweep: the Froude numbers and the cell condensation, with the throughflow fraction and the
// two-phase multipliers switched off by MDFONE and TPMONE) on a 200 x 200 slab whose cells all
// hold tubes, beside a plain loop of the same formulas over the same stores. The module should
// stay within 3 times the loop. Both are timed in the same run, alternately; the counters give
// the fastest call of each in processor time and their ratio (module / plain).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "apps/condenser.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "run_words_setup.hpp"
#include "support/global_state.hpp"
#include "support/slab_run.hpp"
#include "thread_time.hpp"

namespace {

using namespace braxo;
using namespace braxo::condenser;

// Sets up one tube-filled slab in the global words and the F array, then times CONDGR against
// plain_work on it. plain_work goes over the slab twice: the first pass turns face velocities into
// Froude numbers and cell speeds, the second uses those speeds to get conductances, tube
// temperatures and condensation, and adds up the slab totals. Wall and condensate temperatures and
// the condensation rate are both input and output, so successive calls carry on from each other's
// values.
constexpr int32_t kN = 200;
constexpr int32_t kC1 = 16, kTemw = 17, kTemc = 18, kTemv = 19, kCool = 20, kCond = 21,
                  kInun = 22, kLmtd = 23, kAlov = 24, kRho = 25, kVisl = 26;

struct Slab {
  Slab() {
    testing_support::reset_global_state();
    bench_setup::special_values();
    bench_setup::square_slab_words(kN, 40);
    int32_t next = 2000;
    std::vector<testing_support::SlabVariable> vars;
    // Entry v - 1 names variable v, so this list has to stay in step with the constants above: C1
    // is the 16th entry and VISL the 26th.
    const char* names[] = {"P1", "nul", "U1", "nul", "V1", "nul", "W1", "nul", "nul", "nul",
                           "nul", "nul", "nul", "nul", "nul", "C1", "TEMW", "TEMC", "TEMV",
                           "COOL", "COND", "INUN", "LMTD", "ALOV", "RHO", "VISL"};
    for (int32_t v = 1; v <= kVisl; ++v) {
      vars.push_back({v, names[v - 1], next, v == stdvar::P1});
      next += NFM + 64;
    }
    testing_support::lay_out_variables(vars);
    // Hands out the next slab-sized store and moves the running address past it. The address
    // returned is one before cell 1.
    auto slab_store = [&] {
      const int32_t l0 = next;
      next += NXNY + 64;
      return l0;
    };
    L0FACE = L0FACZ = slab_store();
    for (int32_t* k : {&IAEX, &IANY, &IAHZ, &IVOL, &KXYDX, &KXYDY}) *k = slab_store();
    CondenserWords& w = condenser_words;
    CondenserStores& s = w.store;
    for (int32_t* l0 : {&s.JRG, &s.TNO, &s.TFAC, &s.MDT, &s.VLR, &s.YV, &s.FROD, &s.CONL, &s.Q,
                        &s.WATR, &s.SP, &s.VISV, &s.VISA, &s.LOMP, &s.FTME, &s.FTMN})
      *l0 = slab_store();
    // Short stores indexed from 1 rather than by cell. Only entry 1 is given values below, and
    // plain_work reads AWET at that entry for the whole slab.
    for (int32_t* l0 : {&s.JTYP, &s.PJ, &s.PK, &s.HYD, &s.AWET, &s.TUBN, &s.TUBS, &s.TUBI}) {
      *l0 = next;
      next += 8;
    }
    NFTOT = next + 1000;
    DEN1 = kRho;
    VISL = kVisl;
    TINY = 1.0E-10f;
    w.tbi = {Text8("TBI1")};
    w.var.TEMW = kTemw, w.var.TEMC = kTemc, w.var.TEMV = kTemv, w.var.COOL = kCool;
    w.var.COND = kCond, w.var.INUN = kInun, w.var.LMTD = kLmtd, w.var.ALOV = kAlov;
    F[s.JTYP + 1] = 1.0f;
    F[s.PJ + 1] = 0.04f;
    F[s.PK + 1] = 0.04f;
    F[s.AWET + 1] = 50.0f;
    w.tube = Tube{0.02f, 0.001f, 16.0f, 1.0E-4f};
    w.f_st = 1.0f;
    w.mv = 18.0f;
    w.mg = 29.0f;
    CondenserSettings& c = w.settings;
    c.GTCIN = 20.0f, c.GWAVEL = 2.0f, c.GPMIN = 1000.0f, c.GPMAX = 2.0E5f, c.GRCON = 461.5f;
    c.GASCON = 287.0f, c.GCONS1 = 1.0E-5f, c.GRLXC = 0.5f, c.GRLX1 = c.GRLX2 = 0.5f;
    c.MDFONE = c.TPMONE = true;
    for (int32_t i = 1; i <= NXNY; ++i) {
      const float x = static_cast<float>(i % 97) / 97.0f;
      set_word_int(L0FACZ + i, 0);
      auto f = [&](int32_t n) -> float& { return F[M0F[n] + i]; };
      f(stdvar::P1) = 7000.0f + 500.0f * x;
      f(stdvar::U1) = 1.0f + x;
      // Runs from 0.5 down to about -0.49, so the upwind choice in y is exercised in both
      // directions.
      f(stdvar::V1) = 0.5f - x;
      f(kC1) = 0.01f + 0.05f * x;
      f(kTemw) = 30.0f + x;
      f(kTemc) = 35.0f + x;
      f(kCool) = 25.0f + x;
      // Condensation is held as a negative number, vapour leaving the gas.
      f(kCond) = -1.0E-3f;
      f(kInun) = 0.8f;
      f(kLmtd) = 5.0f + x;
      f(kRho) = 0.05f + 0.01f * x;
      f(kVisl) = 2.0E-4f;
      F[IAEX + i] = F[IANY + i] = F[IAHZ + i] = 0.01f;
      F[IVOL + i] = 0.001f;
      F[KXYDX + i] = F[KXYDY + i] = 0.1f;
      F[s.JRG + i] = 1.0f;
      F[s.TNO + i] = 5.0f;
      F[s.TFAC + i] = 1.0f;
    }
    IGR = 19;
    ISC = 4;
    FSWEEP = 1;
    // Past FSWEEP, so the pass is the repeated one and not that of the first sweep.
    ISWEEP = 5;
    LSWEEP = 100;
  }
};

void module_work() { CONDGR(); }

// The same formulas as plain loops over the same stores.
void plain_work() {
  CondenserWords& w = condenser_words;
  const CondenserSettings& c = w.settings;
  const CondenserStores& s = w.store;
  const int32_t n = NX, m = NY;
  auto field = [](int32_t v) { return F + M0F[v]; };
  const float *u = field(stdvar::U1), *v = field(stdvar::V1), *rho = field(kRho);
  const float *p1 = field(stdvar::P1), *c1 = field(kC1), *cool = field(kCool);
  const float *inun = field(kInun), *nu = field(kVisl), *vol = F + IVOL;
  float *temw = field(kTemw), *temc = field(kTemc), *temv = field(kTemv), *cond = field(kCond);
  float *lmtd = field(kLmtd), *alov = field(kAlov);
  float *frod = F + s.FROD, *vlr = F + s.VLR, *conl = F + s.CONL, *q = F + s.Q, *yv = F + s.YV;
  const float d = w.tube.d, least = std::sqrt(TINY);
  // Lifts a nonzero velocity smaller than 1.0E-5, the root of TINY, to that size with its sign
  // kept; an exact zero stays zero.
  auto raise = [&](float x) { return x != 0.0f && std::abs(x) < least ? std::copysign(least, x) : x; };
  for (int32_t ix = 1; ix <= n; ++ix) {
    for (int32_t iy = 1; iy <= m; ++iy) {
      // Cells run fastest in y, so the x neighbours are m apart and the y neighbours 1 apart.
      const int32_t i = (ix - 1) * m + iy;
      // Mass flux through the face between cells j and k, with the density of the cell the flow
      // comes from.
      auto face_x = [&](int32_t j, int32_t k) { return u[j] * rho[u[j] >= 0.0f ? j : k]; };
      auto face_y = [&](int32_t j, int32_t k) { return v[j] * rho[v[j] >= 0.0f ? j : k]; };
      // Mean of the two x faces. A face on the slab's edge counts as zero, so an edge cell sees
      // half the flux of its one inner face.
      const float gx = std::abs(0.5f * ((ix > 1 ? face_x(i - m, i) : 0.0f) + (ix < n ? face_x(i, i + m) : 0.0f)));
      const float gy = std::abs(0.5f * ((iy > 1 ? face_y(i - 1, i) : 0.0f) + (iy < m ? face_y(i, i + 1) : 0.0f)));
      // The two forms meet at gy = 2 * gx, where both give gy. With gx = 0.1 and gy = 0.1 the
      // result is 0.15; with gx = 0.04 and gy = 0.1 it is 0.1.
      const float g = gy < 2.0f * gx ? (2.0f * gx + gy) / 2.0f : gy;
      frod[i] = (g / rho[i]) * (g / rho[i]) / (GRAVITY * d);
      const float uc = raise(0.5f * ((ix > 1 ? u[i - m] : 0.0f) + (ix < n ? u[i] : 0.0f)));
      const float vc = raise(0.5f * ((iy > 1 ? v[i - 1] : 0.0f) + (iy < m ? v[i] : 0.0f)));
      vlr[i] = std::max(std::sqrt(uc * uc + vc * vc), GTINY);
    }
  }
  const float ratio = w.mv / w.mg;
  const GasSide gas{d, c.GCONS1, c.GRCON};
  float sum_c = 0.0f, sum_h = 0.0f, sum_t = 0.0f;
  for (int32_t i = 1; i <= n * m; ++i) {
    const float p = std::min(std::max(p1[i], c.GPMIN), c.GPMAX);
    // Vapour partial pressure from the gas mass fraction c1 and the ratio of molar masses, 18 /
    // 29. With no gas the divisor is 1 and pv equals p; with p = 7000 and c1 = 0.01 it is 1.00627,
    // so pv is about 6956 and pg about 44.
    float pv = std::min(std::max(p / (ratio / (TINY + 1.0f - c1[i]) + 1.0f - ratio), c.GPMIN), c.GPMAX);
    const float pg = p - pv;
    float ts = saturation_temperature(pv);
    yv[i] = temv[i] = ts;
    const float aw = w.f_st * F[s.AWET + 1];
    const float hfg = latent_heat(ts);
    // Uses the temperatures of the previous call, so it must come before they are updated below.
    // With ts = 39, temc = 35 and temw = 30 it gives 31.
    float tf = (ts - temc[i]) / 4.0f + temw[i];
    const float tc = cool[i], dt1 = ts - lmtd[i];
    float t = tc;
    const float uc = coolant_conductance(t, w.tube, c.GWAVEL);
    const float k = gas_side_conductance(ts, temc[i], p, pg, vlr[i], nu[i], rho[i], gas);
    // Keeps the stored rate strictly negative, so the heat flux taken from it on the next line is
    // positive.
    cond[i] = std::min(cond[i], -TINY);
    float qq = std::max(-hfg * cond[i], GTINY);
    // The wall lies above the coolant side by flux over conductance, the condensate surface below
    // saturation in the same way. Both are blended with their old values and kept from falling
    // below the coolant temperature.
    temw[i] = std::max(tc, c.GRLX1 * temw[i] + (1.0f - c.GRLX1) * (qq / uc + dt1));
    temc[i] = std::max(tc, c.GRLX2 * temc[i] + (1.0f - c.GRLX2) * (ts - qq / k));
    // Must follow both updates, as it takes the new temperatures; the floor keeps the film's
    // temperature drop positive.
    const float dtc = std::max(temc[i] - temw[i], GTINY);
    const float h = film_coefficient(tf, ts, dtc, d);
    const float c1f = film_correction(tf, ts, dtc);
    const float c2f = vapour_shear_factor(tf, h, vlr[i], nu[i], d);
    // Gas side, condensate film and coolant side are resistances in series. The film's share
    // carries the correction, shear and inundation factors.
    const float uu = 1.0f / (1.0f / k + 1.0f / (c1f * h * c2f * inun[i]) + 1.0f / uc);
    alov[i] = uu;
    qq = std::max(uu * lmtd[i], GTINY);
    // GRLXC weights the step towards the new value, whereas GRLX1 and GRLX2 weight the old value.
    // All are 0.5 here, which hides the difference: from -1.0E-3 with a target of -3.0E-3 the
    // result is -2.0E-3.
    cond[i] += c.GRLXC * (-qq / hfg - cond[i]);
    const float surface = aw * vol[i];
    conl[i] = surface * cond[i];
    q[i] = qq;
    sum_c += conl[i];
    // Subtracting turns the negative condensation into positive heat. This sum follows the relaxed
    // rate while sum_t takes the unrelaxed flux, so the two agree only once the condensation has
    // settled.
    sum_h -= hfg * conl[i];
    sum_t += surface * qq;
  }
  w.slab_sums.condensation = sum_c;
  w.slab_sums.heat = sum_h;
  w.slab_sums.transfer = sum_t;
}

void BM_CondenserSlabPassAgainstPlainLoop(benchmark::State& state) {
  // Built once, before the timed calls; later calls work on whatever the earlier ones left in the
  // stores.
  static Slab slab;
  bench::time_against_plain_loop(state, module_work, plain_work, F[M0F[kCond] + 1], NXNY);
}

BENCHMARK(BM_CondenserSlabPassAgainstPlainLoop)->Iterations(30)->Unit(benchmark::kMicrosecond);

}  // namespace

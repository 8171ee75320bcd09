// The coal-combustion module's rate pass at the start of a slab (group 19 section 3:
// devolatilisation, heat transfer, drying, homogeneous combustion, char burnout, each relaxed
// against its stored value) on a 100 x 100 slab, beside a plain loop of the same formulas over
// the same stores. The module should stay within 2 times the loop. Both are timed in the same
// run, alternately; the counters give the fastest call of each in processor time and their
// ratio (module / plain).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "apps/coal_combustion.hpp"
#include "apps/coal_rates.hpp"
#include "apps/coal_relaxation.hpp"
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

// Builds one synthetic slab in the run's global words and the F array, then hands the timer two
// routines that work on it: module_work, which calls coal_rates, and plain_work, which spells the
// rates out in loops. Both take all their input from the globals the Slab constructor fills, so it
// has to run before either. The rates are relaxed in place and not reset between calls, so a call
// starts from the rates the previous one left.
constexpr int32_t kN = 100;
// Variable numbers that index M0F, VARMIN and the relaxation tables. They must lie within the 1 to
// 34 the constructor lays out, so a number past kReyn also needs a higher bound in that loop.
constexpr int32_t kCol2 = 16, kCha2 = 17, kWat2 = 18, kVrat = 19, kQdot = 20, kVapo = 21,
                  kCom1 = 22, kCom2 = 23, kBout = 24, kYo2 = 25, kYchx = 26, kYn2 = 27,
                  kYco = 28, kYco2 = 29, kYh2o = 30, kT1 = 31, kT2 = 32, kRho = 33, kReyn = 34;
constexpr int32_t kRates[] = {kVrat, kQdot, kVapo, kCom1, kCom2, kBout};

struct Slab {
  Slab() {
    testing_support::reset_global_state();
    bench_setup::special_values();
    bench_setup::square_slab_words(kN, 40);
    // Running base address in F. Cell i of a store is at base + i with i from 1, and 64 spare
    // words separate neighbours, so variable v gets base 2000 + (v - 1) * (NFM + 64).
    int32_t next = 2000;
    std::vector<testing_support::SlabVariable> vars;
    for (int32_t v = 1; v <= 34; ++v) {
      const bool solved = v == kCol2 || v == kCha2 || v == stdvar::P1;
      vars.push_back({v, "nul", next, solved});
      next += NFM + 64;
    }
    testing_support::lay_out_variables(vars);
    L0FACE = L0FACZ = next;
    next += NXNY + 64;
    CoalWords& w = coal_words;
    for (int32_t* l0 : {&w.RSP1, &w.RSP2, &w.RSP3, &w.RSP4, &w.RSP5}) {
      *l0 = next;
      next += NXNY + 64;
    }
    NFTOT = next + 1000;
    TEMP1 = kT1;
    TEMP2 = kT2;
    DEN1 = kRho;
    RHO1 = 1.0f;
    RHO2 = 1200.0f;
    ENUL = 1.5E-5f;
    PRESS0 = 1.0E5f;
    TINY = 1.0E-10f;
    PRNDTL[stdvar::H1] = 0.7f;
    LITER[kCom1] = 4;
    LITER[kCom2] = 3;
    // These five tables are the ones relax() reads for each rate.
    for (int32_t v : kRates) {
      PRT[v] = 0.1f;
      PRNDTL[v] = 1.0f;
      RESREF[v] = 0.8f;
      ENDIT[v] = 0.2f;
      DTFALS[v] = 3.0f;
    }
    CoalVariables& v = w.var;
    v.COL2 = kCol2, v.CHA2 = kCha2, v.WAT2 = kWat2, v.VRAT = kVrat, v.QDOT = kQdot;
    v.VAPO = kVapo, v.COM1 = kCom1, v.COM2 = kCom2, v.BOUT = kBout, v.YO2 = kYo2;
    v.YCHX = kYchx, v.YN2 = kYn2, v.YCO = kYco, v.YCO2 = kYco2, v.YH2O = kYh2o, v.REYN = kReyn;
    CoalSettings& s = w.settings;
    s.ADEVOL = 2.0f, s.EDEVOL = 5000.0f, s.YVOL = 0.4f, s.SMDIAM = 1.0E-4f, s.GASCON = 0.05f;
    s.RG42 = 1.0f, s.RG55 = 1.0f, s.FACMIN = 0.5f, s.C1EBU = 4.0f, s.C2EBU = 0.5f;
    w.modhet = 2;
    w.iorder = 1;
    w.constants.x = 1.9f;
    for (int32_t i = 1; i <= NXNY; ++i) {
      // Sawtooth from 0 to 96/97 that repeats every 97 cells, so it does not line up with the rows
      // of 100. Cells 97, 194 and so on get x = 0, which leaves them without oxygen, volatiles,
      // char or water.
      const float x = static_cast<float>(i % 97) / 97.0f;
      set_word_int(L0FACZ + i, 0);
      auto f = [&](int32_t n) -> float& { return F[M0F[n] + i]; };
      f(stdvar::P1) = 10.0f * x;
      f(stdvar::R2) = 0.001f + 0.01f * x;
      f(stdvar::KE) = 0.5f + x;
      f(stdvar::EP) = 5.0f + x;
      f(kCol2) = 0.5f * x;
      f(kCha2) = 0.3f * x;
      f(kWat2) = 0.1f * x;
      f(kYo2) = 0.2f * x;
      f(kYchx) = 0.05f * x;
      f(kYco) = 0.02f * x;
      f(kYco2) = 0.1f * x;
      f(kYh2o) = 0.05f * x;
      f(kYn2) = 0.6f;
      f(kT1) = 1200.0f + 600.0f * x;
      f(kT2) = 900.0f + 500.0f * x;
      f(kRho) = 0.3f;
      f(kReyn) = 5.0f + x;
      // A nonzero start gives the relaxation an old value to work against.
      for (int32_t r : kRates) f(r) = 1.0E-3f;
    }
    CFIPS = 0.0f;
    IGR = 19;
    ISC = 3;
  }
};

void module_work() { coal_rates(); }

// Returns the fresh rate of variable v relaxed against its old one. The table entries are copied
// to locals, so the call cannot alter the settings themselves.
float relax(int32_t v, float fresh, float old) {
  float out = fresh, x1 = PRT[v], x2 = PRNDTL[v], y1 = RESREF[v], y2 = ENDIT[v], t = DTFALS[v];
  C5RLX(fresh, old, x1, x2, y1, y2, t, out);
  return out;
}

// The same formulas as plain loops over the same stores.
void plain_work() {
  const CoalWords& w = coal_words;
  const CoalSettings& s = w.settings;
  const int32_t n = NXNY;
  auto field = [](int32_t v) { return F + M0F[v]; };
  float* d = F + w.RSP1;
  for (int32_t i = 1; i <= n; ++i) d[i] = s.SMDIAM;
  const float *col2 = field(kCol2), *r2 = field(stdvar::R2), *t1 = field(kT1), *t2 = field(kT2);
  float* vrat = field(kVrat);
  for (int32_t i = 1; i <= n; ++i) {
    const float fresh = RHO2 * s.ADEVOL * s.YVOL * col2[i] * r2[i] * std::exp(-s.EDEVOL / (t2[i] + 1.0f));
    const float r = relax(kVrat, fresh, vrat[i]);
    // Where the raw coal is used up, the relaxed value is dropped and the stored rate decays by
    // FACMIN instead: 1.0E-3 becomes 5.0E-4, then 2.5E-4 on the next call.
    vrat[i] = col2[i] <= VARMIN[kCol2] ? s.FACMIN * vrat[i] : r;
  }
  float* reyn = field(kReyn);
  float* qdot = field(kQdot);
  const float pr = std::pow(PRNDTL[stdvar::H1], 0.333f);
  for (int32_t i = 1; i <= n; ++i) {
    // The floor is written back to the store, and it keeps the square root below defined.
    reyn[i] = std::max(reyn[i], 1.0E-10f);
    const float nu = 2.0f + 0.65f * pr * std::sqrt(reyn[i]);
    const float dt = t1[i] - t2[i];
    // Nusselt number times conductivity over diameter, times the surface per volume 6 * r2 / d,
    // hence the squared diameter. TINY is not negligible here: d * d is 1.0E-8, so adding 1.0E-10
    // lowers the rate by about 1 percent.
    const float fresh = s.RG42 * nu * 6.0f * s.GASCON * r2[i] / (d[i] * d[i] + TINY) * dt;
    qdot[i] = relax(kQdot, fresh, qdot[i]);
    // Relaxation can leave a rate that carries heat against the temperature difference. The
    // product is then negative, and half the unrelaxed rate (FACMIN = 0.5) replaces it.
    if (dt * qdot[i] < 0.0f) qdot[i] = s.FACMIN * fresh;
  }
  float* vapo = field(kVapo);
  const float* wat2 = field(kWat2);
  for (int32_t i = 1; i <= n; ++i) {
    // Takes the heat transfer rate just relaxed above, so this loop must follow that one. Heat
    // leaving the particles counts as zero.
    const float r = relax(kVapo, std::max(qdot[i], 0.0f), vapo[i]);
    vapo[i] = wat2[i] <= VARMIN[kWat2] ? s.FACMIN * vapo[i] : r;
  }
  const float *rho = field(kRho), *ychx = field(kYchx), *yo2 = field(kYo2), *yco = field(kYco);
  const float *yco2 = field(kYco2), *yh2o = field(kYh2o), *yn2 = field(kYn2);
  const float *ke = field(stdvar::KE), *ep = field(stdvar::EP), *p1 = field(stdvar::P1);
  float *com1 = field(kCom1), *com2 = field(kCom2);
  for (int32_t i = 1; i <= n; ++i) {
    // TINY keeps the negative power finite when the volatiles are gone: 1.0E-10 to the power -0.3
    // is 1000.
    const float k1 = 1.15E9f * rho[i] * std::exp(-24444.0f / (t1[i] + TINY)) *
                     std::pow(std::max(ychx[i], 0.0f) + TINY, -0.3f) *
                     std::pow(std::max(yo2[i], 0.0f) + TINY, 1.3f);
    const float k2 = 5.42E9f * rho[i] * std::exp(-15152.0f / (t1[i] + TINY)) * yco[i] *
                     std::pow(std::max(yo2[i], 0.0f) + TINY, 0.25f) *
                     std::pow(std::max(yh2o[i], 0.0f) + TINY, 0.5f);
    const float turnover = ep[i] / (ke[i] + TINY);
    // The scarcest of fuel, oxygen and product sets the mixing rate. With the slab's profiles the
    // three terms are 0.2x, 0.267x and 0.0057x, so the product term limits it.
    const float e1 = std::min({s.C1EBU * ychx[i], s.C1EBU * yo2[i] / 3.0f, s.C2EBU * yco[i] / 1.75f}) * turnover;
    const float e2 = std::min({s.C1EBU * yco[i], s.C1EBU * yo2[i] / 0.57f, s.C2EBU * yco2[i] / 1.57f}) * turnover;
    // The first reaction joins kinetics and mixing as resistances in series, so the result lies
    // below the slower of the two; the second simply takes the smaller. With no volatiles e1 is 0
    // and the joined rate falls to about TINY instead of dividing by zero.
    const float n1 = relax(kCom1, 1.0f / (1.0f / (TINY + k1) + 1.0f / (TINY + e1)), com1[i]);
    const float n2 = relax(kCom2, std::min(k2, e2), com2[i]);
    const bool o2_out = yo2[i] <= VARMIN[kYo2];
    com1[i] = o2_out || ychx[i] <= VARMIN[kYchx] ? s.FACMIN * com1[i] : n1;
    com2[i] = o2_out || yco[i] <= VARMIN[kYco] ? s.FACMIN * com2[i] : n2;
  }
  float* bout = field(kBout);
  const float* cha2 = field(kCha2);
  const float x = w.constants.x;
  for (int32_t i = 1; i <= n; ++i) {
    // Moles per unit mass of gas, each mass fraction over its molar mass; the volatiles CHx with x
    // = 1.9 weigh 13.9. Dividing yo2 / 32 by this sum gives the oxygen mole fraction, and so its
    // partial pressure.
    const float sum = ychx[i] / (x + 12.0f) + TINY + yo2[i] / 32.0f + yn2[i] / 28.0f +
                      yco2[i] / 44.0f + yco[i] / 28.0f + yh2o[i] / 18.0f;
    const float po2 = (PRESS0 + p1[i]) * yo2[i] / sum / 32.0f;
    const float tg = t1[i] + 0.001f, tp = t2[i] + 0.001f;
    const float kd = 5.138939E-8f / (tg * d[i]);
    const float kc = 0.98f * tp * std::exp(-7217.6f / tp);
    // Surface reaction and diffusion to the particle act in series, so the slower one governs
    // burnout.
    const float k = 1.0f / (1.0f / (TINY + kc) + 1.0f / (TINY + kd));
    const float r = relax(kBout, s.RG55 * (6.0f / d[i]) * r2[i] * k * po2, bout[i]);
    bout[i] = cha2[i] <= VARMIN[kCha2] ? s.FACMIN * bout[i] : r;
  }
}

void BM_CoalRatePassAgainstPlainLoop(benchmark::State& state) {
  // Static, so the slab is built once, on first entry and ahead of the timed calls; entering again
  // would continue from the rates already stored.
  static Slab slab;
  bench::time_against_plain_loop(state, module_work, plain_work, F[M0F[kBout] + 1], NXNY);
}

BENCHMARK(BM_CoalRatePassAgainstPlainLoop)->Iterations(100)->Unit(benchmark::kMicrosecond);

}  // namespace

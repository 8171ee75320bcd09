// The deposition module's slab work at the size of a real run, each beside a plain loop of its
// formulas over the same cells, both timed in processor time in the same iteration; the counters
// give both times, their ratio (expected at most 3) and the largest relative difference of the
// two results (the plain loop computes the same numbers).
//
// Chemistry patch: TEM1's value call at a chemistry patch over a 100 x 100 slab with 10 gas
// species and 20 reversible gas reactions (A + B <=> C + D and A <=> B + C forms): the forward
// and reverse rate constants of every reaction in every cell, the rates, the production and
// consumption of every species and the heat of reaction. The plain loop takes each species'
// Gibbs energy once per cell and each rate constant once.
//
// Multicomponent face fluxes: the east-face fluxes of one species with the multicomponent
// correction (MCDOPT 3, binary coefficients of the table at TMP1A), 10 gas species, 100 x 100
// slab: the Fickian flux from the link, the mixture weights of both cells, the correction flow
// from the other species' fluxes and the species it carries upwind.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "assembly/assembly_words.hpp"
#include "control/main_loop_words.hpp"
#include "models/cvd/deposition_module.hpp"
#include "models/cvd/module_data.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "thread_time.hpp"

namespace {

using namespace braxo;
using namespace braxo::cvd;
using braxo::bench::seconds;

constexpr int32_t kSide = 100;
constexpr int32_t kCells = kSide * kSide;
constexpr int32_t kSpecies = 10;
constexpr int32_t kReactions = 20;
constexpr int32_t kTem1 = 13;
constexpr int32_t kFirstSpecies = FIRST_CONCENTRATION;

// Stores laid out one after the other in F from word 100000.
int64_t next_store = 100000;
int32_t store(int64_t words) {
  const int64_t l0 = next_store;
  next_store += words + 64;
  return static_cast<int32_t>(l0);
}

float cell_value(int32_t c, int32_t period, float base, float spread) {
  return base + spread * static_cast<float>(c % period) / static_cast<float>(period);
}

// The slab of a run with 10 gas species: pressure, temperature, density and mass fractions that
// vary from cell to cell; molecular weights, transport data and thermodynamic fits.
void lay_out_gas() {
  next_store = 100000;
  NX = NY = kSide;
  NZ = 1;
  NXNY = kCells;
  IZ = 1;
  IGSH = 0;
  XCYCLE = false;
  TINY = 1.0E-20f;
  TEMP0 = 0.0f;
  PRESS0 = 0.0f;
  TMP1A = 500.0f;
  LSWEEP = 1000;
  ISWSTP = 1;
  NGAS = kSpecies;
  NSPEC = kSpecies;
  ICAR = 1;
  fields = NamedFields{};
  fields.TEM1 = kTem1;
  module_state = ModuleState{};
  slab_pointers = SlabPointers{};
  SlabPointers& s = slab_pointers;
  s.tem1 = store(kCells);
  s.p1 = store(kCells);
  s.den1 = store(kCells);
  for (int32_t c = 1; c <= kCells; ++c) {
    F[int64_t{s.tem1} + c] = cell_value(c, 311, 400.0f, 400.0f);
    F[int64_t{s.p1} + c] = cell_value(c, 97, 1.0E4f, 1.0E3f);
    F[int64_t{s.den1} + c] = cell_value(c, 53, 0.05f, 0.02f);
  }
  for (int32_t k = 1; k <= kSpecies; ++k) {
    ISPVAR[k] = kFirstSpecies + k - 1;
    s.y[k] = store(kCells);
    for (int32_t c = 1; c <= kCells; ++c)
      F[int64_t{s.y[k]} + c] =
          k == 1 ? 0.5f : (0.5f / 9.0f) * (1.0f + 0.1f * static_cast<float>((c + k) % 7 - 3));
  }
  L0MOLW = store(kSpecies + 1);
  L0MOLF = store(kSpecies + 1);
  L0MAFR = store(kSpecies + 1);
  L0STGB = store(kSpecies + 1);
  L0EPSK = store(kSpecies + 1);
  for (int32_t k = 1; k <= kSpecies; ++k) {
    MOLW(k) = 0.002f + 0.005f * static_cast<float>(k);
    STGB(k) = 2.5f + 0.15f * static_cast<float>(k);
    EPSK(k) = 30.0f + 25.0f * static_cast<float>(k);
    TLOW[k] = 300.0f;
    TMID[k] = 1000.0f;
    THIGH[k] = 5000.0f;
    // Fits whose Gibbs energies over R T lie near 0 between 400 and 800 K: equilibrium constants
    // of order 1 and heats of reaction that a value of coefficient TINY can carry.
    const float fit[NCOEF + 1] = {0.0f,
                                  3.0f + 0.02f * static_cast<float>(k),
                                  1.0E-4f,
                                  -2.0E-8f,
                                  1.0E-12f,
                                  0.0f,
                                  -100.0f * static_cast<float>(k),
                                  -16.0f + 0.05f * static_cast<float>(k)};
    std::copy(fit, fit + NCOEF + 1, COEFA[k]);
    std::copy(fit, fit + NCOEF + 1, COEFB[k]);
  }
}

// ---- The chemistry patch ----------------------------------------------------------------------

int32_t co_store = 0, val_store = 0;

void lay_out_chemistry() {
  lay_out_gas();
  gas_reactions = ReactionTables{};
  NGREAC = kReactions;
  for (int32_t j = 1; j <= kReactions; ++j) {
    const int32_t a = 1 + j % kSpecies, b = 1 + (j + 3) % kSpecies, c = 1 + (j + 5) % kSpecies;
    const int32_t d = 1 + (j + 8) % kSpecies;
    gas_reactions.ITYP[j] = 0;  // class 0: reversible, modified Arrhenius
    gas_reactions.RATE[j][1] = 1.0E3f * static_cast<float>(j);
    gas_reactions.RATE[j][2] = 0.5f;
    gas_reactions.RATE[j][3] = 2.0E4f + 1.0E3f * static_cast<float>(j);
    int32_t* nu = gas_reactions.NU[j];
    if (j % 2 == 0) {
      nu[a] -= 1, nu[b] -= 1, nu[c] += 1, nu[d] += 1;  // A + B <=> C + D
    } else {
      nu[a] -= 1, nu[b] += 1, nu[c] += 1;  // A <=> B + C
    }
    int32_t dnu = 0;
    for (int32_t k = 1; k <= kSpecies; ++k) dnu += nu[k];
    gas_reactions.DNU[j] = dnu;
  }
  L0CSP = store(int64_t{kCells} * kSpecies);
  L0CSN = store(int64_t{kCells} * kSpecies);
  L0CSTP = store(int64_t{kCells} * kSpecies);
  L0CSTN = store(int64_t{kCells} * kSpecies);
  co_store = store(kCells);
  val_store = store(kCells);
  CO = -co_store;
  VAL = -val_store;
  INDVAR = kTem1;
}

// The Gibbs energy over R T and the enthalpy of a species' fit at t (the fits of the bench are one
// set over the whole range).
float gibbs_over_rt(const float* a, float t) {
  const float h = a[1] + a[2] * t / 2.0f + a[3] * t * t / 3.0f + a[4] * t * t * t / 4.0f +
                  a[5] * t * t * t * t / 5.0f + a[6] / t;
  const float s = a[1] * std::log(t) + a[2] * t + a[3] * t * t / 2.0f + a[4] * t * t * t / 3.0f +
                  a[5] * t * t * t * t / 4.0f + a[7];
  return h - s;
}
float enthalpy(const float* a, float t) {
  return RGAS * t *
         (a[1] + a[2] * t / 2.0f + a[3] * t * t / 3.0f + a[4] * t * t * t / 4.0f +
          a[5] * t * t * t * t / 5.0f + a[6] / t);
}

// The plain loop: production, consumption and heat into its own rows.
struct PlainChemistry {
  std::vector<float> p, n, val;
  PlainChemistry() : p(size_t{kCells} * kSpecies + 1), n(p.size()), val(kCells + 1) {}

  void run() {
    const SlabPointers& s = slab_pointers;
    const float* w = &MOLW(0);
    float h250[kSpecies + 1];
    for (int32_t k = 1; k <= kSpecies; ++k) h250[k] = enthalpy(COEFA[k], 250.0f);
    for (int32_t i = 1; i <= kCells; ++i) {
      const float t = F[int64_t{s.tem1} + i], pr = F[int64_t{s.p1} + i];
      float x[kSpecies + 1], c[kSpecies + 1], g[kSpecies + 1];
      // The carrier's mass fraction by difference.
      float y[kSpecies + 1];
      float others = 0.0f;
      for (int32_t k = 2; k <= kSpecies; ++k) others += y[k] = F[int64_t{s.y[k]} + i];
      y[1] = others < 1.0f ? 1.0f - others : 0.0f;
      float sum = 0.0f;
      for (int32_t k = 1; k <= kSpecies; ++k) sum += y[k] / w[k];
      const float rt = RGAS * t;
      for (int32_t k = 1; k <= kSpecies; ++k) {
        x[k] = y[k] / w[k] / sum;
        c[k] = pr * x[k] / rt;
        g[k] = gibbs_over_rt(COEFA[k], t);
      }
      float qf[kReactions + 1], qr[kReactions + 1];
      for (int32_t j = 1; j <= kReactions; ++j) {
        const float* r = gas_reactions.RATE[j];
        const int32_t* nu = gas_reactions.NU[j];
        const float kf = r[1] * std::pow(t, r[2]) * std::exp(-r[3] / rt);
        float dg = 0.0f;
        for (int32_t k = 1; k <= kSpecies; ++k) dg += static_cast<float>(nu[k]) * g[k];
        float kr = kf * std::exp(dg);
        for (int32_t m = 0; m < std::abs(gas_reactions.DNU[j]); ++m)
          kr = gas_reactions.DNU[j] > 0 ? kr * (rt / PSTD) : kr / (rt / PSTD);
        qf[j] = kf;
        qr[j] = kr;
        for (int32_t k = 1; k <= kSpecies; ++k) {
          if (nu[k] < 0) qf[j] *= c[k];
          if (nu[k] > 0) qr[j] *= c[k];
        }
      }
      float heat = 0.0f;
      for (int32_t k = 1; k <= kSpecies; ++k) {
        float prod = 0.0f, cons = 0.0f;
        for (int32_t j = 1; j <= kReactions; ++j) {
          const int32_t nu = gas_reactions.NU[j][k];
          if (nu < 0) prod -= nu * qr[j], cons += nu * qf[j];
          if (nu > 0) prod += nu * qf[j], cons -= nu * qr[j];
        }
        p[size_t{kCells} * (k - 1) + i] = prod * w[k];
        n[size_t{kCells} * (k - 1) + i] = cons * w[k];
        heat += (prod + cons) * h250[k];
      }
      // The heat of reaction as a value of coefficient TINY, held within the single-precision range.
      val[i] = static_cast<float>(std::clamp(-static_cast<double>(heat) / TINY, -3.0e38, 3.0e38));
    }
  }
};

float relative_difference(float a, float b) {
  return std::fabs(a - b) / std::max(std::max(std::fabs(a), std::fabs(b)), 1.0E-30f);
}

void BM_ChemistryPatchAgainstPlainLoop(benchmark::State& state) {
  lay_out_chemistry();
  PlainChemistry plain;
  double t_module = 0.0, t_plain = 0.0;
  for (auto _ : state) {
    t_module += seconds([] { chemistry_values(); });
    t_plain += seconds([&] { plain.run(); });
    benchmark::ClobberMemory();
  }
  float deviation = 0.0f;
  for (int32_t k = 1; k <= kSpecies; ++k)
    for (int32_t i = 1; i <= kCells; ++i) {
      const size_t at = size_t{kCells} * (k - 1) + i;
      deviation = std::max(deviation, relative_difference(F[L0CSP + at], plain.p[at]));
      deviation = std::max(deviation, relative_difference(F[L0CSN + at], plain.n[at]));
    }
  for (int32_t i = 1; i <= kCells; ++i)
    deviation = std::max(deviation, relative_difference(F[val_store + i], plain.val[i]));
  if (deviation > 1.0E-4f) state.SkipWithError("the plain loop and the module differ");
  state.counters["module_ms"] = 1.0e3 * t_module / static_cast<double>(state.iterations());
  state.counters["plain_ms"] = 1.0e3 * t_plain / static_cast<double>(state.iterations());
  state.counters["ratio"] = t_module / t_plain;
  state.counters["deviation"] = deviation;
  state.counters["largest_heat_value"] = *std::max_element(plain.val.begin(), plain.val.end(),
      [](float a, float b) { return std::fabs(a) < std::fabs(b); });
  state.SetItemsProcessed(state.iterations() * kCells);
}

// ---- Multicomponent face fluxes -----------------------------------------------------------------

constexpr int32_t kCurrent = 2;

void lay_out_face_fluxes() {
  lay_out_gas();
  MCDOPT = 3;
  BINOPT = 2;
  THMDIF = false;
  USOURC = true;
  KREPSP = kCurrent;
  TLPX8 = 1.0E4f;
  PRNDTL[ISPVAR[kCurrent]] = TLPX8;
  ICURSP = kCurrent;
  NDIREC = 3;  // east
  L0BIND = store(kSpecies * kSpecies);
  for (int32_t i = 1; i <= kSpecies; ++i)
    for (int32_t j = 1; j <= kSpecies; ++j)
      BIND(i, j) = 1.0E-4f * (1.0f + 0.05f * static_cast<float>(i + j));
  L0WDIF = store(int64_t{kCells} * kSpecies);
  L0JFLE = store(int64_t{kCells} * kSpecies);
  L0TFLE = store(int64_t{kCells} * kSpecies);
  L0UDFE = store(kCells);
  KAE = store(kCells);
  KD8 = store(kCells);
  KXYAE = store(kCells);
  KXYDXG = store(kCells);
  KXYDX = store(kCells);
  for (int32_t c = 1; c <= kCells; ++c) {
    for (int32_t k = 1; k <= kSpecies; ++k) {
      WDIF(c, 1, k) = cell_value(c + k, 41, 1.0E-4f, 5.0E-5f);
      F[field_row(L0JFLE, k, 1) + c] = cell_value(c * k, 29, -1.0E-6f, 2.0E-6f);
    }
    F[int64_t{KAE} + c] = cell_value(c, 17, 1.0E-3f, 1.0E-3f);
    F[int64_t{KXYAE} + c] = 1.0E-2f;
    F[int64_t{KXYDXG} + c] = 5.0E-3f;
    F[int64_t{KXYDX} + c] = 1.0E-2f;
    const int32_t e = c + kSide <= kCells ? c + kSide : c;
    F[int64_t{KD8} + c] = F[int64_t{slab_pointers.y[kCurrent]} + e];
  }
}

// The plain loop: the same fluxes into its own rows.
struct PlainFaceFluxes {
  std::vector<float> tfl, v;
  PlainFaceFluxes() : tfl(kCells + 1), v(kCells + 1) {}

  void run() {
    const SlabPointers& s = slab_pointers;
    const float* w = &MOLW(0);
    const int32_t i = kCurrent;
    const float* y[kSpecies + 1];
    const float* jfl[kSpecies + 1];
    for (int32_t k = 1; k <= kSpecies; ++k) {
      y[k] = F + s.y[k];
      jfl[k] = F + field_row(L0JFLE, k, 1);
    }
    const float* wdif = F + field_row(L0WDIF, i, 1);
    const float* rho = F + s.den1;
    const float* link = F + KAE;
    const float* nbv = F + KD8;
    const float* area = F + KXYAE;
    const float* dist = F + KXYDXG;
    const float* width = F + KXYDX;
    float inverse_d[kSpecies + 1];
    for (int32_t j = 1; j <= kSpecies; ++j) inverse_d[j] = 1.0f / (BIND(i, j) * w[j]);
    for (int32_t c = 1; c <= kCells; ++c) tfl[c] = link[c] * (y[i][c] - nbv[c]);
    for (int32_t c = 1; c <= kCells - kSide; ++c) {
      const int32_t e = c + kSide;
      float sp = 0.0f, sn = 0.0f, sum = 0.0f;
      for (int32_t j = 1; j <= kSpecies; ++j) {
        sp += y[j][c] / w[j];
        sn += y[j][e] / w[j];
        if (j != i) sum += jfl[j][c] * inverse_d[j];
      }
      const float mp = 1.0f / sp, mn = 1.0f / sn, mf = 0.5f * (mp + mn);
      const float dp = dist[c], dn = dist[e];
      const float df = (dp + dn) / (dp / wdif[c] + dn / wdif[e]);
      const float rdf = (dp + dn) / (dp / (rho[c] * wdif[c]) + dn / (rho[e] * wdif[e]));
      v[c] = -(mn - mp) * rdf * area[c] / (mf * width[c]) + mf * df * sum;
      tfl[c] += std::max(v[c] * y[i][c], 0.0f) - std::max(-v[c] * y[i][e], 0.0f);
    }
  }
};

void BM_MulticomponentFaceFluxesAgainstPlainLoop(benchmark::State& state) {
  lay_out_face_fluxes();
  PlainFaceFluxes plain;
  double t_module = 0.0, t_plain = 0.0;
  for (auto _ : state) {
    t_module += seconds([] { face_fluxes(); });
    t_plain += seconds([&] { plain.run(); });
    benchmark::ClobberMemory();
  }
  const float* tfl = F + slab_row(L0TFLE, kCurrent);
  float deviation = 0.0f;
  for (int32_t c = 1; c <= kCells - kSide; ++c) {
    deviation = std::max(deviation, relative_difference(tfl[c], plain.tfl[c]));
    deviation = std::max(deviation, relative_difference(F[int64_t{L0UDFE} + c], plain.v[c]));
  }
  if (deviation > 1.0E-4f) state.SkipWithError("the plain loop and the module differ");
  state.counters["module_ms"] = 1.0e3 * t_module / static_cast<double>(state.iterations());
  state.counters["plain_ms"] = 1.0e3 * t_plain / static_cast<double>(state.iterations());
  state.counters["ratio"] = t_module / t_plain;
  state.counters["deviation"] = deviation;
  state.SetItemsProcessed(state.iterations() * kCells);
}

BENCHMARK(BM_ChemistryPatchAgainstPlainLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MulticomponentFaceFluxesAgainstPlainLoop)->Unit(benchmark::kMillisecond);

}  // namespace

// The kinetics library's production rates and mixture enthalpy against plain loops, on the
// hand-worked H2-O2 test mechanism (11 species, 11 reactions: three fall-offs, Landau-Teller,
// explicit reverse) and on a fabricated one of 50 species and 300 reactions:
//   CKWDOT beside a loop of A*exp(b*ln T - E/(R T)) over the same reactions, the least of its
//   work (one exponential per reaction): it should stay within 4 times that loop. CKWDOT also
//   forms the equilibrium and reverse constants, the fall-off and third-body factors and the
//   production rates, and these need exponentials and logarithms of their own: on the test
//   mechanism some 38 against the loop's 12, on the fabricated one some 370 against 301. So
//   CKWDOT is also timed beside the same rates written out by hand as plain loops over the
//   mechanism's own tables (HandRates below: one exponential per equilibrium constant, the
//   fall-off forms as they are written), which evaluates the same physics and gives the same
//   production rates (their largest relative difference is reported);
//   CKHMIX beside a loop that picks each species' fit range and sums Y(k) times its 5-term
//   enthalpy polynomial: within 2 times.
// Each benchmark times the library and the loops in the same run, in alternating batches of
// calls, and reports the time per call of the fastest batch of each and their ratios (library /
// plain), and the same of the median batches, in processor time: the machine is shared, and the
// fastest batch is the one least disturbed by others' work, but on a loaded machine the thread
// clock now and then records a batch impossibly short, which only the median shrugs off.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "../tests/chemlib/kinetics/kinetics_fixtures.hpp"
#include "thread_time.hpp"
#include "chemlib/kinetics/compositions.hpp"
#include "chemlib/kinetics/kinetics_state.hpp"
#include "chemlib/kinetics/mechanism_queries.hpp"
#include "chemlib/kinetics/mixture_thermodynamics.hpp"
#include "chemlib/kinetics/production_rates.hpp"
#include "chemlib/kinetics/reaction_constants.hpp"

namespace {

using namespace braxo;
using namespace braxo::kinetics_testing;

constexpr int BATCH = 200;

// Times one batch into `batches`.
template <class Work>
void time_batch(std::vector<double>& batches, Work&& work) {
  batches.push_back(bench::seconds([&] {
    for (int n = 0; n < BATCH; ++n) work(n);
  }));
}

double fastest(const std::vector<double>& batches) {
  return *std::min_element(batches.begin(), batches.end());
}

double median(std::vector<double> batches) {
  const auto middle = batches.begin() + static_cast<std::ptrdiff_t>(batches.size() / 2);
  std::nth_element(batches.begin(), middle, batches.end());
  return *middle;
}

Mechanism mechanism_of(int64_t which) {
  return which == 0 ? h2_o2_mechanism() : fabricated_mechanism(50, 300);
}

// An even mixture in mass fractions.
std::vector<double> even_mass_fractions() {
  std::vector<double> y(static_cast<size_t>(CKPTRS.KK), 1.0 / CKPTRS.KK);
  return y;
}

void report(benchmark::State& state, const char* library, const std::vector<double>& t_library,
            const std::vector<double>& t_plain) {
  const double best_library = fastest(t_library), best_plain = fastest(t_plain);
  const double median_library = median(t_library), median_plain = median(t_plain);
  state.counters[std::string(library) + "_us"] = 1e6 * best_library / BATCH;
  state.counters["plain_us"] = 1e6 * best_plain / BATCH;
  state.counters["ratio"] = best_library / best_plain;
  state.counters[std::string(library) + "_median_us"] = 1e6 * median_library / BATCH;
  state.counters["plain_median_us"] = 1e6 * median_plain / BATCH;
  state.counters["median_ratio"] = median_library / median_plain;
  state.counters["species"] = CKPTRS.KK;
  state.counters["reactions"] = CKPTRS.II;
}

// The production rates of a mechanism written out by hand, as a reader would code them from the
// mechanism's description: per species the NASA fits of g/RT; per reaction the Arrhenius
// constant with its Landau-Teller factor, the third-body concentration, the fall-off factor
// (Lindemann, SRI, Troe), the reverse constant from explicit parameters or from the equilibrium
// constant exp(-sum nu g/RT) (PATM/(RU T))^(sum nu), the rate of progress; then each species'
// sum. A fall-off reaction with the mixture as bath takes its third-body concentration, with its
// efficiencies, in the reduced pressure, and 1.0 there when it has none, as the library does.
class HandRates {
 public:
  explicit HandRates(const Mechanism& m) : KK_(count(m.species)) {
    for (const SpeciesData& s : m.species) species_.push_back({s.weight, s.fit});
    for (const ReactionData& d : m.reactions) {
      Reaction r;
      r.A = d.arrhenius[0], r.b = d.arrhenius[1], r.E = d.arrhenius[2];
      r.reversible = d.participants > 0;
      for (int n = 0; n < 6; ++n) {
        const Slot& slot = d.slots[static_cast<size_t>(n)];
        if (slot.species == 0) continue;
        r.change += slot.nu;
        Side& side = n < 3 ? r.reactants : r.products;
        side.k[side.n] = slot.species - 1;
        side.nu[side.n++] = std::abs(slot.nu);
        r.terms.push_back({slot.species - 1, slot.nu});
      }
      reactions_.push_back(r);
    }
    for (const ThirdBodyData& t : m.third_body) {
      Reaction& r = reactions_[static_cast<size_t>(t.reaction - 1)];
      r.third_body = true;
      for (const auto& [k, efficiency] : t.enhanced) r.enhanced.push_back({k - 1, efficiency});
    }
    for (const FallOffData& f : m.fall_off) {
      Reaction& r = reactions_[static_cast<size_t>(f.reaction - 1)];
      r.fall_off = f.form;
      r.bath = f.bath - 1;
      std::copy(f.parameters.begin(), f.parameters.end(), r.low);
    }
    for (const ListedRow& row : m.reverse) {
      Reaction& r = reactions_[static_cast<size_t>(row.reaction - 1)];
      r.explicit_reverse = true;
      std::copy_n(row.values.begin(), 3, r.reverse);
    }
    for (const ListedRow& row : m.landau_teller)
      std::copy_n(row.values.begin(), 2, reactions_[static_cast<size_t>(row.reaction - 1)].lt);
    for (const ListedRow& row : m.reverse_landau_teller)
      std::copy_n(row.values.begin(), 2, reactions_[static_cast<size_t>(row.reaction - 1)].rlt);
    c_.resize(static_cast<size_t>(KK_));
    g_.resize(static_cast<size_t>(KK_));
  }

  void production(double P, double T, const double* Y, double* wdot) {
    const double log_t = std::log(T), t13 = std::cbrt(T), pfac = PATM / (RU * T);
    double moles = 0.0;
    for (int k = 0; k < KK_; ++k) moles += Y[k] / species_[static_cast<size_t>(k)].weight;
    const double rho = P / (RU * T * moles);
    double total = 0.0;
    for (int k = 0; k < KK_; ++k) {
      const Species& s = species_[static_cast<size_t>(k)];
      total += c_[static_cast<size_t>(k)] = rho * Y[k] / s.weight;
      const std::array<double, 7>& a = T > 1000.0 ? s.fit.high : s.fit.low;
      const double h_rt =
          a[0] + T * (a[1] / 2 + T * (a[2] / 3 + T * (a[3] / 4 + T * a[4] / 5))) + a[5] / T;
      const double s_r =
          a[0] * log_t + T * (a[1] + T * (a[2] / 2 + T * (a[3] / 3 + T * a[4] / 4))) + a[6];
      g_[static_cast<size_t>(k)] = h_rt - s_r;
      wdot[k] = 0.0;
    }
    for (const Reaction& r : reactions_) {
      double kf = r.A * std::exp(r.b * log_t - r.E / T);
      if (r.lt[0] != 0.0 || r.lt[1] != 0.0) kf *= std::exp(r.lt[0] / t13 + r.lt[1] / (t13 * t13));
      double m = 1.0;
      if (r.third_body) {
        m = total;
        for (const auto& [k, efficiency] : r.enhanced) m += (efficiency - 1.0) * c_[k];
      }
      double falloff = 1.0;
      if (r.fall_off != 0) {
        const double k0 = r.low[0] * std::exp(r.low[1] * log_t - r.low[2] / T);
        const double pr = k0 * (r.bath < 0 ? m : c_[static_cast<size_t>(r.bath)]) / kf;
        if (r.bath < 0) m = 1.0;
        double f = 1.0;
        const double lpr = std::log10(std::max(pr, 1.0E-300));
        if (r.fall_off == 2) {
          const double x = 1.0 / (1.0 + lpr * lpr);
          f = r.low[6] * std::pow(r.low[3] * std::exp(-r.low[4] / T) + std::exp(-T / r.low[5]), x) *
              std::pow(T, r.low[7]);
        } else if (r.fall_off > 2) {
          double fcent =
              (1.0 - r.low[3]) * std::exp(-T / r.low[4]) + r.low[3] * std::exp(-T / r.low[5]);
          if (r.fall_off == 4) fcent += std::exp(-r.low[6] / T);
          const double lc = std::log10(std::max(fcent, 1.0E-300));
          const double c = -0.4 - 0.67 * lc, n = 0.75 - 1.27 * lc;
          const double fl = (lpr + c) / (n - 0.14 * (lpr + c));
          f = std::pow(10.0, lc / (1.0 + fl * fl));
        }
        falloff = pr / (1.0 + pr) * f;
      }
      double kr = 0.0;
      if (r.explicit_reverse) {
        kr = r.reverse[0] * std::exp(r.reverse[1] * log_t - r.reverse[2] / T);
        if (r.rlt[0] != 0.0 || r.rlt[1] != 0.0)
          kr *= std::exp(r.rlt[0] / t13 + r.rlt[1] / (t13 * t13));
      } else if (r.reversible) {
        double sum = 0.0;
        for (const Term& t : r.terms) sum += t.nu * g_[static_cast<size_t>(t.k)];
        kr = kf / (std::exp(-sum) * integer_power(pfac, r.change));
      }
      double forward = kf * falloff * m, reverse = kr * falloff * m;
      for (int n = 0; n < r.reactants.n; ++n)
        forward *= integer_power(c_[static_cast<size_t>(r.reactants.k[n])], r.reactants.nu[n]);
      for (int n = 0; n < r.products.n; ++n)
        reverse *= integer_power(c_[static_cast<size_t>(r.products.k[n])], r.products.nu[n]);
      const double q = forward - reverse;
      for (const Term& t : r.terms) wdot[t.k] += t.nu * q;
    }
  }

 private:
  struct Species {
    double weight;
    ThermoFit fit;
  };
  struct Term {
    int k, nu;
  };
  struct Side {
    int n = 0;
    int k[3] = {0, 0, 0}, nu[3] = {0, 0, 0};
  };
  struct Reaction {
    double A = 0, b = 0, E = 0;
    bool reversible = false, explicit_reverse = false, third_body = false;
    int change = 0, fall_off = 0, bath = -1;
    Side reactants, products;
    std::vector<Term> terms;
    std::vector<std::pair<int, double>> enhanced;
    double low[8] = {}, reverse[3] = {}, lt[2] = {}, rlt[2] = {};
  };
  static double integer_power(double x, int n) {
    if (n < 0) return 1.0 / integer_power(x, -n);
    double p = 1.0;
    for (int j = 0; j < n; ++j) p *= x;
    return p;
  }
  int32_t KK_;
  std::vector<Species> species_;
  std::vector<Reaction> reactions_;
  std::vector<double> c_, g_;
};

void BM_CkwdotAgainstArrheniusLoop(benchmark::State& state) {
  const Mechanism mechanism = mechanism_of(state.range(0));
  Loaded w = load(mechanism);
  const int32_t II = CKPTRS.II, KK = CKPTRS.KK;
  std::vector<double> A(static_cast<size_t>(II)), b(A), E(A), k(A), wdot(static_cast<size_t>(KK));
  std::vector<double> hand_wdot(wdot);
  CKARRL(w.ick(), w.rck(), A.data(), b.data(), E.data());
  const std::vector<double> y = even_mass_fractions();
  HandRates hand(mechanism);
  // The two give the same rates: the largest difference, relative to the largest rate.
  double largest = 0.0, difference = 0.0;
  for (const double T : {1500.0, 1600.0, 1700.0}) {
    CKWDOT(PATM, T, y.data(), w.ick(), w.rck(), wdot.data());
    hand.production(PATM, T, y.data(), hand_wdot.data());
    for (int32_t j = 0; j < KK; ++j) {
      largest = std::max(largest, std::fabs(wdot[j]));
      difference = std::max(difference, std::fabs(wdot[j] - hand_wdot[j]));
    }
  }
  std::vector<double> t_library, t_plain, t_hand;
  for (auto _ : state) {
    time_batch(t_library, [&](int n) {
      CKWDOT(PATM, 1500.0 + n, y.data(), w.ick(), w.rck(), wdot.data());
      benchmark::DoNotOptimize(wdot.data());
    });
    time_batch(t_plain, [&](int n) {
      const double T = 1500.0 + n, log_t = std::log(T);
      for (int32_t i = 0; i < II; ++i) k[i] = A[i] * std::exp(b[i] * log_t - E[i] / T);
      benchmark::DoNotOptimize(k.data());
    });
    time_batch(t_hand, [&](int n) {
      hand.production(PATM, 1500.0 + n, y.data(), hand_wdot.data());
      benchmark::DoNotOptimize(hand_wdot.data());
    });
  }
  report(state, "CKWDOT", t_library, t_plain);
  state.counters["hand_us"] = 1e6 * fastest(t_hand) / BATCH;
  state.counters["hand_ratio"] = fastest(t_library) / fastest(t_hand);
  state.counters["hand_median_ratio"] = median(t_library) / median(t_hand);
  state.counters["hand_difference"] = difference / largest;
}

void BM_CkhmixAgainstPolynomialLoop(benchmark::State& state) {
  Loaded w = load(mechanism_of(state.range(0)));
  const int32_t KK = CKPTRS.KK, NFIT = CKPTRS.NFIT, MXTMP = CKPTRS.MXTMP;
  std::vector<int32_t> nt(static_cast<size_t>(KK));
  std::vector<double> tt(static_cast<size_t>(MXTMP * KK));
  std::vector<double> fits(static_cast<size_t>(NFIT * (MXTMP - 1) * KK));
  std::vector<double> weights(static_cast<size_t>(KK));
  CKTHFT(NFIT, MXTMP - 1, w.ick(), w.rck(), MXTMP, nt.data(), tt.data(), fits.data());
  CKSPWT(w.ick(), w.rck(), weights.data());
  const std::vector<double> y = even_mass_fractions();
  std::vector<double> t_library, t_plain;
  double h = 0.0;
  for (auto _ : state) {
    time_batch(t_library, [&](int n) {
      CKHMIX(900.0 + n, y.data(), w.ick(), w.rck(), h);
      benchmark::DoNotOptimize(h);
    });
    time_batch(t_plain, [&](int n) {
      const double T = 900.0 + n;
      double sum = 0.0;
      for (int32_t s = 0; s < KK; ++s) {
        const double* a = fits.data() + (s * (MXTMP - 1) + (T > tt[s * MXTMP + 1] ? 1 : 0)) * NFIT;
        const double h_rt =
            a[0] + T * (a[1] / 2 + T * (a[2] / 3 + T * (a[3] / 4 + T * a[4] / 5))) + a[5] / T;
        sum += y[s] * RU * T * h_rt / weights[s];
      }
      h = sum;
      benchmark::DoNotOptimize(h);
    });
  }
  report(state, "CKHMIX", t_library, t_plain);
}

BENCHMARK(BM_CkwdotAgainstArrheniusLoop)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CkhmixAgainstPolynomialLoop)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

// Equilibrium problems set up as the equilibrium package sets them up: the solver's arrays of
// exactly the lengths the package computes (NP = 1), the package real area behind them with the
// species' fit counts, fit temperatures and published NASA 7-coefficient fits, the problem data
// stored through the layers' pointers, and the test's own thermodynamics of the same fits (g/RT,
// enthalpies, mixture states) for independent checks. No test framework here: the benchmark uses
// it too.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "../kinetics/kinetics_fixtures.hpp"
#include "chemlib/equilibrium/saved_values.hpp"
#include "chemlib/equilibrium/solver_layout.hpp"
#include "chemlib/equilibrium/package_layout.hpp"
#include "chemlib/equilibrium/thermo_callback.hpp"
#include "chemlib/equilibrium/state_iteration.hpp"
#include "chemlib/kinetics/kinetics_state.hpp"

namespace braxo::equilibrium_testing {

using equilibrium::Core;
using equilibrium::RunLayer;
using equilibrium::SetLayer;
using equilibrium::StateLayer;
using kinetics_testing::ThermoFit;

// ---- Published fits -------------------------------------------------------------------------
// The fits of the kinetics tests (kinetics_fixtures.hpp) and three more of the same published
// set, a1..a7 below and above 1000 K.
inline const ThermoFit CH4_FIT = {{5.14987613E+00, -1.36709788E-02, 4.91800599E-05, -4.84743026E-08,
                                   1.66693956E-11, -1.02466476E+04, -4.64130376E+00},
                                  {7.48514950E-02, 1.33909467E-02, -5.73285809E-06, 1.22292535E-09,
                                   -1.01815230E-13, -9.46834459E+03, 1.84373180E+01}};
inline const ThermoFit CO_FIT = {{3.57953347E+00, -6.10353680E-04, 1.01681433E-06, 9.07005884E-10,
                                  -9.04424499E-13, -1.43440860E+04, 3.50840928E+00},
                                 {2.71518561E+00, 2.06252743E-03, -9.98825771E-07, 2.30053008E-10,
                                  -2.03647716E-14, -1.41518724E+04, 7.81868772E+00}};
inline const ThermoFit NO_FIT = {{4.21847630E+00, -4.63897600E-03, 1.10410220E-05, -9.33613540E-09,
                                  2.80357700E-12, 9.84462300E+03, 2.28084640E+00},
                                 {3.26060560E+00, 1.19110430E-03, -4.29170480E-07, 6.94576690E-11,
                                  -4.03360990E-15, 9.92097460E+03, 6.36930270E+00}};

// A gas of constant cp/R = c with h(298.15 K) = 0 and s(298.15 K)/R = s298 in both ranges.
inline ThermoFit constant_heat_capacity(double c, double s298) {
  const double tref = 298.15;
  const std::array<double, 7> a = {c, 0.0, 0.0, 0.0, 0.0, -c * tref, s298 - c * std::log(tref)};
  return {a, a};
}

struct GasSpecies {
  std::string name;
  std::map<std::string, int32_t> atoms;
  double weight;
  ThermoFit fit;
};

// The species of the tests by name, with the atomic weights of the kinetics tests.
inline GasSpecies species(const std::string& name) {
  using namespace kinetics_testing;
  static const std::map<std::string, GasSpecies> table = {
      {"H2", {"H2", {{"H", 2}}, 2.01594, H2_FIT}},
      {"O2", {"O2", {{"O", 2}}, 31.9988, O2_FIT}},
      {"H2O", {"H2O", {{"H", 2}, {"O", 1}}, 18.01534, H2O_FIT}},
      {"H", {"H", {{"H", 1}}, 1.00797, H_FIT}},
      {"O", {"O", {{"O", 1}}, 15.9994, O_FIT}},
      {"OH", {"OH", {{"O", 1}, {"H", 1}}, 17.00737, OH_FIT}},
      {"N2", {"N2", {{"N", 2}}, 28.0134, N2_FIT}},
      {"AR", {"AR", {{"AR", 1}}, 39.948, AR_FIT}},
      {"CO2", {"CO2", {{"C", 1}, {"O", 2}}, 44.00995, CO2_FIT}},
      {"CH4", {"CH4", {{"C", 1}, {"H", 4}}, 16.04303, CH4_FIT}},
      {"CO", {"CO", {{"C", 1}, {"O", 1}}, 28.01055, CO_FIT}},
      {"NO", {"NO", {{"N", 1}, {"O", 1}}, 30.0061, NO_FIT}},
  };
  return table.at(name);
}

// ---- The test's own thermodynamics of a fit ---------------------------------------------------

inline const std::array<double, 7>& range_for(const ThermoFit& f, double T) {
  return T > 1000.0 ? f.high : f.low;
}
inline double h_over_rt(const ThermoFit& f, double T) {
  const auto& a = range_for(f, T);
  return a[0] + a[1] * T / 2 + a[2] * T * T / 3 + a[3] * T * T * T / 4 + a[4] * T * T * T * T / 5 +
         a[5] / T;
}
inline double s_over_r(const ThermoFit& f, double T) {
  const auto& a = range_for(f, T);
  return a[0] * std::log(T) + a[1] * T + a[2] * T * T / 2 + a[3] * T * T * T / 3 +
         a[4] * T * T * T * T / 4 + a[6];
}
// The package's units as the first EQDRVR call sets them from the kinetics library: kilocalories
// per erg and the gas constant in erg/(mol K) and cal/(mol K).
struct PackageUnits {
  double energy_factor = KILOCALORIES_PER_ERG;
  double RU = GAS_CONSTANT;
  double RUC = GAS_CONSTANT_CALORIES;
};
inline const PackageUnits package_units;

// EQPTRS laid out for NE atom types and KK species with the package's units, as the driver
// leaves it before it runs the solver.
inline void set_up_package(int32_t NE, int32_t KK) {
  int32_t leni = 0, lenr = 0;
  EQSIZE(NE, KK, 0, leni, lenr);
  EQPTRS.energy_factor = package_units.energy_factor;
  EQPTRS.RU = package_units.RU;
  EQPTRS.RUC = package_units.RUC;
  EQPTRS.reference_temperature = PACKAGE_REFERENCE_TEMPERATURE;
}

// The solver's gas constant (cal/(mol K)), standard pressure (Pa) and joules per calorie.
inline const double SOLVER_RGAS = static_cast<double>(1.987165f);
inline const double SOLVER_PATM = 101325.0;
inline const double SOLVER_JCAL = static_cast<double>(4.184f);
// g/RT of a species at T and P as the solver forms it from the package's data: h in kcal/mol
// (f RU T h/RT), s in cal/(mol K) (RUC s/R) less RGAS ln(P/PATM).
inline double g_over_rt(const ThermoFit& f, double T, double P) {
  const PackageUnits& u = package_units;
  const double h = u.energy_factor * u.RU * T * h_over_rt(f, T);
  const double s = u.RUC * s_over_r(f, T) - SOLVER_RGAS * std::log(P / SOLVER_PATM);
  return (1000.0 * h - T * s) / (SOLVER_RGAS * T);
}
// Molar enthalpy in J/mol from the package's gas constant.
inline double enthalpy_j_per_mol(const ThermoFit& f, double T) {
  return package_units.RU * 1.0E-7 * T * h_over_rt(f, T);
}

// The monitor unit of the tests that do not look at it: a unit that is not open writes nothing.
constexpr int32_t QUIET_UNIT = 40;

// The test's own solution of an H-O system at T and P (Pa): x_j = exp(-g_j + a_Hj lH + a_Oj lO)
// with the mol fractions summing to one and the H and O atoms in the given ratio, by Newton's
// method.
inline std::vector<double> hydrogen_oxygen_solution(const std::vector<GasSpecies>& gases,
                                                    double ratio, double T, double P) {
  double lh = -10.0, lo = -10.0;
  std::vector<double> x(gases.size());
  const auto atoms = [](const GasSpecies& g, const char* element) {
    const auto it = g.atoms.find(element);
    return it == g.atoms.end() ? 0.0 : static_cast<double>(it->second);
  };
  for (int iteration = 0; iteration < 200; ++iteration) {
    double f1 = -1.0, f2 = 0.0, a11 = 0, a12 = 0, a21 = 0, a22 = 0;
    for (size_t j = 0; j < gases.size(); ++j) {
      const double ah = atoms(gases[j], "H"), ao = atoms(gases[j], "O");
      const double xj = std::exp(-g_over_rt(gases[j].fit, T, P) + ah * lh + ao * lo);
      x[j] = xj;
      const double w = ah - ratio * ao;
      f1 += xj;
      f2 += w * xj;
      a11 += ah * xj;
      a12 += ao * xj;
      a21 += w * ah * xj;
      a22 += w * ao * xj;
    }
    const double det = a11 * a22 - a12 * a21;
    const double dh = (-f1 * a22 + f2 * a12) / det, dlo = (-a11 * f2 + a21 * f1) / det;
    lh += std::fmax(-2.0, std::fmin(2.0, dh));
    lo += std::fmax(-2.0, std::fmin(2.0, dlo));
    if (std::fabs(dh) + std::fabs(dlo) < 1.0E-14) break;
  }
  return x;
}

// ---- A problem laid out and filled as the package does it ----------------------------------

struct MixtureState {
  double H, V, P, T;  // J/kg, m3/kg, Pa, K
};

class EquilibriumCase {
 public:
  EquilibriumCase(std::vector<std::string> elements, const std::vector<std::string>& names)
      : EquilibriumCase(std::move(elements), Gases{species_of(names)}) {}

  // Species of the test's own making.
  struct Gases {
    std::vector<GasSpecies> list;
  };
  EquilibriumCase(std::vector<std::string> elements, Gases gases)
      : elements_(std::move(elements)), species_(std::move(gases.list)) {
    NE = static_cast<int32_t>(elements_.size());
    KK = static_cast<int32_t>(species_.size());
    const int32_t M = std::max(NE + 1, 2 * NE);
    NIW = 8 * KK + 14 * NE + 2 * KK * NE + 26;
    NRW = M * M + M + 12 * NE * NE + 19 * NE + 18 * KK + 30;
    NRPK = 25 * KK + 19;
    IWORK.assign(static_cast<size_t>(NIW), -777);
    RWORK.assign(static_cast<size_t>(NRW + NRPK), -777.0);
    for (const std::string& e : elements_) KNAMA.push_back(e);
    for (const GasSpecies& s : species_) KNAMS.push_back(s.name);
  }

  // The solver's set-up as the package makes it before every problem.
  void set_up(int32_t luout) {
    set_up_package(NE, KK);
    RWORK[1] = 1.0E33;
    SJSET(NE, 1, KK, NIW, NRW, NRPK, RWORK.data(), luout);
  }

  // Composition in mols (normalised to mol fractions), T (K), P (Pa) and the other words of the
  // problem; the state words H, V, U, S of the given initial state.
  void load(const std::vector<double>& mols, double T, double P, int32_t kmon, int32_t luout,
            double tcj0 = 0.0) {
    set_up(luout);
    Core c = core();
    StateLayer s = state();
    double total = 0.0;
    for (double n : mols) total += n;
    x0_.clear();
    for (double n : mols) x0_.push_back(n / total);
    c.KMON = kmon;
    c.LUOUT = luout;
    c.NA = NE;
    c.NP = 1;
    c.NS = KK;
    c.NSPPH(1) = KK;
    SetLayer set(IWORK.data());
    const PackageUnits& u = package_units;
    const double tref = static_cast<double>(298.15f);
    for (int32_t m = 1; m <= NE; ++m) {
      double population = 0.0;
      for (int32_t k = 1; k <= KK; ++k) {
        c.NATOM(m, k) = atoms(m, k);
        population += atoms(m, k) * x0_[static_cast<size_t>(k - 1)];
      }
      c.POPATM(m) = population;
    }
    for (int32_t k = 1; k <= KK; ++k) {
      const GasSpecies& sp = species_[static_cast<size_t>(k - 1)];
      set.KTHRM(k) = k;
      s.DENS(k) = 0.0;
      s.HFORM(k) = u.energy_factor * u.RU * tref * h_over_rt(sp.fit, tref);
      s.WSPEC(k) = sp.weight;
      // The package real area: counts, fit temperatures, coefficients (low range first).
      double* area = package_area();
      area[k - 1] = 3.0;
      double* tt = area + KK + 3 * (k - 1);
      tt[0] = 300.0;
      tt[1] = 1000.0;
      tt[2] = 5000.0;
      double* a = area + 4 * KK + 14 * (k - 1);
      for (int n = 0; n < 7; ++n) {
        a[n] = sp.fit.low[static_cast<size_t>(n)];
        a[7 + n] = sp.fit.high[static_cast<size_t>(n)];
      }
    }
    const MixtureState initial = mixture_state(x0_, T, P);
    s.T = T;
    s.P = P;
    s.H = initial.H;
    s.V = initial.V;
    s.U = initial.H - P * initial.V;
    s.S = 0.0;
    RunLayer r = run();
    r.TCJ0 = tcj0;
  }

  int32_t solve(int32_t type) {
    set_up_package(NE, KK);
    SJPROB(NE, KK, NIW, NRW, NRPK, KNAMA, KNAMS, IWORK.data(), RWORK.data(), package_area(),
           type);
    return core().KERR;
  }

  // The mixture of the given mol fractions at T and P, from the test's own thermodynamics.
  MixtureState mixture_state(const std::vector<double>& x, double T, double P) const {
    double h = 0.0, w = 0.0;
    for (int32_t k = 1; k <= KK; ++k) {
      const GasSpecies& sp = species_[static_cast<size_t>(k - 1)];
      h += x[static_cast<size_t>(k - 1)] * enthalpy_j_per_mol(sp.fit, T);
      w += x[static_cast<size_t>(k - 1)] * sp.weight;
    }
    const double R = package_units.RU * 1.0E-7;
    return {h / w * 1000.0, R * T / (P * w / 1000.0), P, T};
  }

  int32_t atoms(int32_t m, int32_t k) const {
    const auto& a = species_[static_cast<size_t>(k - 1)].atoms;
    const auto it = a.find(elements_[static_cast<size_t>(m - 1)]);
    return it == a.end() ? 0 : it->second;
  }
  int32_t index(const std::string& name) const {
    for (int32_t k = 1; k <= KK; ++k)
      if (species_[static_cast<size_t>(k - 1)].name == name) return k;
    return 0;
  }
  const GasSpecies& gas(int32_t k) const { return species_[static_cast<size_t>(k - 1)]; }
  double x(const std::string& name) { return core().XMOL(index(name)); }
  const std::vector<double>& initial_fractions() const { return x0_; }

  Core core() { return Core(IWORK.data(), RWORK.data()); }
  StateLayer state() { return StateLayer(IWORK.data(), RWORK.data()); }
  RunLayer run() { return RunLayer(IWORK.data(), RWORK.data()); }
  double* package_area() { return RWORK.data() + NRW; }

  int32_t NE = 0, KK = 0, NIW = 0, NRW = 0, NRPK = 0;
  std::vector<int32_t> IWORK;
  std::vector<double> RWORK;
  std::vector<std::string> KNAMA, KNAMS;

 private:
  static std::vector<GasSpecies> species_of(const std::vector<std::string>& names) {
    std::vector<GasSpecies> gases;
    for (const std::string& n : names) gases.push_back(species(n));
    return gases;
  }

  std::vector<std::string> elements_;
  std::vector<GasSpecies> species_;
  std::vector<double> x0_;
};

// Arrays of exactly the solver's lengths for the dimensions, laid out by SJSET, for problems
// that the tests fill item by item (several phases, costs of their own).
struct SolverArrays {
  SolverArrays(int32_t na, int32_t np, int32_t ns)
      : need(solver_lengths(na, np, ns)),
        iwork(static_cast<size_t>(need.integers), 0),
        rwork(static_cast<size_t>(need.reals), 0.0) {
    rwork[1] = 1.0E33;
    SJSET(na, np, ns, need.integers, need.reals, 0, rwork.data(), QUIET_UNIT);
  }
  Core core() { return Core(iwork.data(), rwork.data()); }
  SolverLengths need;
  std::vector<int32_t> iwork;
  std::vector<double> rwork;
};

}  // namespace braxo::equilibrium_testing

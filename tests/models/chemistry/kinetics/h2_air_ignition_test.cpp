// examples/h2_air_ignition run through the case kit: stoichiometric H2-air at 1 atm and 1000 K in
// one closed cell, every sweep one implicit step of 1E-7 s with the chemistry solved inside the
// cell (CHSOA = TLPX9). Against the test's own integration of the same equations in steps ten
// times smaller: the ignition delay (the time of the steepest temperature rise) within 5 % and the
// end temperature within 1 %; the element mass fractions the interface derives stay those of the
// fuel and air to 1E-5; the end state lies within 1 % of the equilibrium of the mixture at its
// enthalpy and pressure (the equilibrium package).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "chemlib/equilibrium/package_driver.hpp"
#include "chemlib/equilibrium/package_layout.hpp"
#include "chemlib/kinetics/compositions.hpp"
#include "chemlib/kinetics/mechanism_queries.hpp"
#include "chemlib/kinetics/mixture_thermodynamics.hpp"
#include "chemlib/kinetics/production_rates.hpp"
#include "chemlib/kinetics/component_thermodynamics.hpp"
#include "chemlib/numeric/dense_lu.hpp"
#include "support/case_directory.hpp"
#include "support/field_dump.hpp"
#include "support/kinetics_cases.hpp"
#include "support/run_solver.hpp"
#include "support/timing.hpp"
#include "window/console/recorded_unit.hpp"

namespace braxo::testing_support {
namespace {

namespace kt = kinetics_testing;
constexpr int KK = 9;
constexpr double P_ATM = 1013250.0, T_REF = 273.0;
using Species = std::array<double, KK>;

// The cell's equations as the run poses them, continuous in time: rho dY/dt = W w (Y, T) and
// rho dH/dt = QHEAT = -sum h273 W w, H = sum Y (h(T) - h273) the sensible enthalpy that the
// interface's specific heat cp' = H / (T - 273) stands for; that is rho cp dT/dt = -sum h(T) W w,
// the mixture's enthalpy kept at constant pressure.
class CellEquations {
 public:
  CellEquations() : lib_(kt::load(h2_air_mechanism())) {
    CKSPWT(lib_.ick(), lib_.rck(), W_.data());
    CKHSPM(T_REF, lib_.ick(), lib_.rck(), h273_.data());
  }
  // d(Y1..Y8, T)/dt at the state x (Y9 = 1 - the others).
  void rates(const std::array<double, KK>& x, std::array<double, KK>& f) {
    Species Y{};
    double sum = 0.0;
    for (int k = 0; k < KK - 1; ++k) sum += Y[k] = x[k];
    Y[KK - 1] = 1.0 - sum;
    const double T = x[KK - 1];
    Species w{}, h{};
    double rho = 0.0, cp = 0.0;
    CKWDOT(P_ATM, T, Y.data(), lib_.ick(), lib_.rck(), w.data());
    CKDENY(P_ATM, T, Y.data(), lib_.ick(), lib_.rck(), rho);
    CKHSPM(T, lib_.ick(), lib_.rck(), h.data());
    CKCPMX(T, Y.data(), lib_.ick(), lib_.rck(), cp);
    double heat = 0.0;
    for (int k = 0; k < KK; ++k) heat -= h[k] * W_[k] * w[k];
    for (int k = 0; k < KK - 1; ++k) f[k] = W_[k] * w[k] / rho;
    f[KK - 1] = heat / (rho * cp);
  }
  kt::Loaded& library() { return lib_; }

 private:
  kt::Loaded lib_;
  Species W_{}, h273_{};
};

struct History {
  double ignition = 0.0;  // time of the steepest temperature rise, s
  double end_temperature = 0.0;
};

// Implicit Euler steps of h with Newton's method (Jacobian by differences) from 1000 K to `end`.
History integrate(CellEquations& eq, double h, double end) {
  std::array<double, KK> x{};
  const std::vector<double> y = stoichiometric_h2_air();
  for (int k = 0; k < KK - 1; ++k) x[k] = y[static_cast<size_t>(k)];
  x[KK - 1] = 1000.0;
  History r;
  double steepest = 0.0;
  std::array<double, KK> f{}, g{}, trial{};
  std::array<double, KK * KK> J{};
  std::array<int32_t, KK> pivots{};
  std::array<double, KK> work{};
  for (double t = 0.0; t < end - 0.5 * h; t += h) {
    const std::array<double, KK> old = x;
    for (int it = 0; it < 30; ++it) {
      eq.rates(x, f);
      for (int i = 0; i < KK; ++i) g[i] = x[i] - old[i] - h * f[i];
      for (int j = 0; j < KK; ++j) {
        trial = x;
        const double d = 1.0e-7 * std::max(std::fabs(x[j]), j == KK - 1 ? 1.0 : 1.0e-6);
        trial[j] += d;
        std::array<double, KK> ft{};
        eq.rates(trial, ft);
        for (int i = 0; i < KK; ++i)
          J[i + KK * j] = ((i == j ? 1.0 : 0.0) * d - h * (ft[i] - f[i])) / d;
      }
      double rcond = 0.0;
      DLUCON(J.data(), KK, KK, pivots.data(), rcond, work.data());
      DLUSLV(J.data(), KK, KK, pivots.data(), g.data(), 0);
      double change = 0.0;
      for (int i = 0; i < KK; ++i) {
        x[i] -= g[i];
        change = std::max(change, std::fabs(g[i]) / (i == KK - 1 ? 1.0 : 1.0e-12 + std::fabs(x[i])));
      }
      if (change < 1.0e-9) break;
    }
    const double rise = (x[KK - 1] - old[KK - 1]) / h;
    if (rise > steepest) {
      steepest = rise;
      r.ignition = t + 0.5 * h;
    }
  }
  r.end_temperature = x[KK - 1];
  return r;
}

// The temperature printed after every sweep: "Flow Field at ..., ISWEEP=  n, ..." then the TEM1
// column, " 1   7.270E+02".
std::map<int, double> printed_temperatures(const std::string& result) {
  std::map<int, double> t;
  std::istringstream in(result);
  std::string line;
  int sweep = 0;
  while (std::getline(in, line)) {
    if (const size_t at = line.find("ISWEEP="); line.find("Flow Field") != std::string::npos) {
      sweep = std::atoi(line.c_str() + at + 7);
      std::getline(in, line);  // "   IY     TEM1"
      std::getline(in, line);
      t[sweep] = std::stod(line.substr(line.find('1') + 1)) + T_REF;
    }
  }
  return t;
}

TEST(H2AirIgnition, TheExampleIsTheKitsComposition) {
  expect_kinetics_example("h2_air_ignition", h2_air_ignition());
}

TEST(H2AirIgnition, IgnitesAsTheCellEquationsDoAndEndsAtEquilibrium) {
  CaseDirectory dir;
  write_kinetics_case(dir, h2_air_ignition());
  const SolverRun run = run_solver(dir, 60);
  ASSERT_EQ(run.exit_status, 0) << run.out << run.err;
  const std::string result = dir.read_file("result");
  EXPECT_NE(result.find("sweeping terminated before lsweep"), std::string::npos);
  const std::map<int, double> T = printed_temperatures(result);
  ASSERT_GT(T.size(), 100u);

  const double dt = Ignition{}.dt;
  int steepest_sweep = 0;
  double steepest = 0.0;
  for (auto it = std::next(T.begin()); it != T.end(); ++it) {
    const double rise = it->second - std::prev(it)->second;
    if (rise > steepest) {
      steepest = rise;
      steepest_sweep = it->first;
    }
  }
  const double ignition = (steepest_sweep - 0.5) * dt;
  const DumpedFields phi = read_dumped_fields(dir);
  const double end_temperature = phi.fields.at("TEM1")[0] + T_REF;

  CellEquations eq;
  const History fine = integrate(eq, dt / 10.0, T.rbegin()->first * dt);
  EXPECT_NEAR(ignition, fine.ignition, 0.05 * fine.ignition);
  EXPECT_NEAR(end_temperature, fine.end_temperature, 0.01 * fine.end_temperature);

  // The elements of the fuel and the air: H all in H2, O in O2, N in N2.
  const std::vector<double> y0 = stoichiometric_h2_air();
  const char* m_names[KK] = {"H2", "O2", "H2O", "H", "O", "OH", "HO2", "H2O2", "N2"};
  EXPECT_NEAR(phi.fields.at("ELH")[0], y0[0], 1.0e-5);
  EXPECT_NEAR(phi.fields.at("ELO")[0], y0[1], 1.0e-5);
  EXPECT_NEAR(phi.fields.at("ELN")[0], y0[8], 1.0e-5);

  // The closed cell at constant pressure keeps the enthalpy of its mixture, sum Y h(T).
  Species y_end{};
  for (int k = 0; k < KK; ++k) y_end[k] = phi.fields.at(m_names[k])[0];
  double h_start = 0.0, h_end = 0.0, cp_end = 0.0;
  CKHMIX(1000.0, y0.data(), eq.library().ick(), eq.library().rck(), h_start);
  CKHMIX(end_temperature, y_end.data(), eq.library().ick(), eq.library().rck(), h_end);
  CKCPMX(end_temperature, y_end.data(), eq.library().ick(), eq.library().rck(), cp_end);
  // Within a tenth of a kelvin's worth of it (a temperature equation that took cp' times the change
  // of temperature for the change of H gained some 33 K's worth).
  EXPECT_NEAR((h_end - h_start) / cp_end, 0.0, 0.1);

  // The equilibrium package on the same mechanism: at the mixture's enthalpy and 1 atm (problem
  // type 5), and at the run's end temperature and 1 atm (type 1).
  const kt::Mechanism m = h2_air_mechanism();
  int32_t leni = 0, lenr = 0;
  EQSIZE(3, KK, 0, leni, lenr);
  std::vector<int32_t> ieq(static_cast<size_t>(leni));
  std::vector<double> req(static_cast<size_t>(lenr));
  std::vector<std::string> enames, knames;
  for (const auto& e : m.elements) enames.push_back(e.first);
  for (const auto& s : m.species) knames.push_back(s.name);
  Species x0{};
  double moles = 0.0;
  for (int k = 0; k < KK; ++k)
    moles += x0[k] = y0[static_cast<size_t>(k)] / m.species[static_cast<size_t>(k)].weight;
  for (double& v : x0) v /= moles;
  const RecordedUnit quiet(61);
  bool initialised = false;
  struct Equilibrium {
    double T;
    Species y;
  };
  const auto equilibrium = [&](int32_t problem, double t, double estimate) {
    EQDRVR(61, false, 0, initialised, false, eq.library().ick(), eq.library().rck(), leni,
           ieq.data(), lenr, req.data(), 3, KK, enames, knames, problem, 0, x0.data(), t,
           estimate, 1.0, 0.0, 0, nullptr, nullptr);
    Species x{};
    Equilibrium e{};
    double p = 0, h = 0, v = 0, s = 0, w = 0, c = 0, d = 0;
    EQGETR(KK, req.data(), x.data(), e.y.data(), e.T, p, h, v, s, w, c, d);
    return e;
  };
  // At its own end temperature the cell's water is that of the chemical equilibrium. (The run
  // stops when a sweep changes no unknown by more than 1E-4 of itself; the slow recombination of
  // the last radicals is then still under way, and H2, O2 and OH lie some 3 % above it.)
  const Equilibrium tp = equilibrium(1, end_temperature, 0.0);
  EXPECT_NEAR(phi.fields.at("H2O")[0], tp.y[2], 0.01 * tp.y[2]);
  // The cell keeps its enthalpy: it ends within 1 % of the adiabatic equilibrium of the mixture,
  // 2693 K (a temperature equation that took cp' times the change of temperature for the change
  // of H ended 33 K, 1.2 %, above it).
  const Equilibrium hp = equilibrium(5, 1000.0, 2500.0);
  EXPECT_NEAR(hp.T, 2692.8, 1.0);
  EXPECT_NEAR(end_temperature, hp.T, 0.01 * hp.T);
}

// Long implicit steps of the species and the temperature keep the closed cell's enthalpy: the
// mixture's enthalpy at the end is that of the start within 1 J/g, at 1 atm with steps of 2E-6 s
// and 1E-5 s and at 10 atm with steps of 1E-6 s and 1E-5 s, and the burnt-out cell stands at the
// adiabatic equilibrium of the mixture (2692.8 K at 1 atm, 2836.1 K at 10 atm). Each step that
// made the chemistry take time steps of its own lost heat (218 J/g at 1 atm and 1E-5 s).
TEST(H2AirIgnition, LongStepsKeepTheCellsEnthalpy) {
  struct Case {
    double dt, atm;
    double equilibrium;  // K
  };
  std::vector<Case> cases = {{2.0e-6, 1.0, 2692.8},
                             {1.0e-5, 1.0, 2692.8},
                             {1.0e-6, 10.0, 2836.1},
                             {1.0e-5, 10.0, 2836.1}};
  if (kSanitizedBuild) cases = {{1.0e-5, 1.0, 2692.8}};
  CellEquations eq;
  const std::vector<double> y0 = stoichiometric_h2_air();
  const char* names[KK] = {"H2", "O2", "H2O", "H", "O", "OH", "HO2", "H2O2", "N2"};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "dt " << c.dt << " s, " << c.atm << " atm");
    CaseDirectory dir;
    // The run ends when a step changes nothing more (at 10 atm and 1E-6 s after 6816 steps).
    write_kinetics_case(dir, h2_air_ignition({.dt = c.dt, .pressure = c.atm}));
    const SolverRun run = run_solver(dir, 60);
    ASSERT_EQ(run.exit_status, 0) << run.out << run.err;
    const DumpedFields phi = read_dumped_fields(dir);
    const double t_end = phi.fields.at("TEM1")[0] + T_REF;
    Species y{};
    for (int k = 0; k < KK; ++k) y[k] = phi.fields.at(names[k])[0];
    double h_start = 0.0, h_end = 0.0;
    CKHMIX(1000.0, y0.data(), eq.library().ick(), eq.library().rck(), h_start);
    CKHMIX(t_end, y.data(), eq.library().ick(), eq.library().rck(), h_end);
    std::printf("dt %.0e s, %.0f atm: %.1f K, H2O %.4f, enthalpy %+.3f J/g\n", c.dt, c.atm,
                t_end, y[2], (h_end - h_start) * 1.0e-7);
    EXPECT_NEAR((h_end - h_start) * 1.0e-7, 0.0, 1.0);  // erg/g to J/g
    EXPECT_NEAR(t_end, c.equilibrium, 1.0);
  }
}

}  // namespace
}  // namespace braxo::testing_support

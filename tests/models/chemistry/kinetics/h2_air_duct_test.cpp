// examples/h2_air_duct run through the case kit: lean H2-air, preheated, enters an adiabatic plane
// channel through a "NOCPCKA" inlet (its density and enthalpy from the kinetics library) and
// reacts with the sources of a "CHEMK1" patch, the library giving density and specific heat. In
// the steady state what enters leaves: the mass flows of the elements H, O and N and the flux of
// total enthalpy, sum Y h(T) with the enthalpies of formation, at the outlet equal those of the
// inflow within 0.5 %, while the fuel is burnt and the gas some 400 K hotter.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "chemlib/kinetics/compositions.hpp"
#include "chemlib/kinetics/mechanism_queries.hpp"
#include "chemlib/kinetics/mixture_thermodynamics.hpp"
#include "support/case_directory.hpp"
#include "support/field_dump.hpp"
#include "support/kinetics_cases.hpp"
#include "support/run_solver.hpp"

namespace braxo::testing_support {
namespace {

namespace kt = kinetics_testing;
constexpr int KK = 9;
constexpr double P_ATM = 1013250.0;
constexpr double OUTLET_COEFFICIENT = 1000.0;
using Species = std::array<double, KK>;
const char* const kSpecies[KK] = {"H2", "O2", "H2O", "H", "O", "OH", "HO2", "H2O2", "N2"};

// What a stream carries per unit time: the mass of each element (H, O, N) and the total enthalpy.
struct Flows {
  std::array<double, 3> elements{};
  double enthalpy = 0.0;
};

class Streams {
 public:
  Streams() : lib_(kt::load(h2_air_mechanism())) {
    CKSPWT(lib_.ick(), lib_.rck(), W_.data());
    const kt::Mechanism m = h2_air_mechanism();
    for (int k = 0; k < KK; ++k)
      for (int e = 0; e < 3; ++e)
        share_[k][e] = m.species[static_cast<size_t>(k)].atoms[static_cast<size_t>(e)] *
                       m.elements[static_cast<size_t>(e)].second / W_[k];
  }
  double density(double T, const Species& y) {
    double rho = 0.0;
    CKDENY(P_ATM, T, y.data(), lib_.ick(), lib_.rck(), rho);
    return rho;
  }
  // Adds a mass flow `m` (g/s) of gas at T and y.
  void add(Flows& f, double m, double T, const Species& y) {
    double h = 0.0;
    CKHMIX(T, y.data(), lib_.ick(), lib_.rck(), h);
    f.enthalpy += m * h;
    for (int k = 0; k < KK; ++k)
      for (int e = 0; e < 3; ++e) f.elements[static_cast<size_t>(e)] += m * y[k] * share_[k][e];
  }

 private:
  kt::Loaded lib_;
  Species W_{};
  std::array<std::array<double, 3>, KK> share_{};
};

TEST(H2AirDuct, TheExampleIsTheKitsComposition) {
  expect_kinetics_example("h2_air_duct", h2_air_duct());
}

TEST(H2AirDuct, ElementsAndTotalEnthalpyLeaveAsTheyEnter) {
  CaseDirectory dir;
  write_kinetics_case(dir, h2_air_duct());
  const SolverRun run = run_solver(dir, 120);
  ASSERT_EQ(run.exit_status, 0) << run.out << run.err;
  EXPECT_NE(dir.read_file("result").find("sweeping terminated before lsweep"), std::string::npos);
  const DumpedFields phi = read_dumped_fields(dir);
  const Duct c{};
  const double dy = c.height / c.ny;

  Streams streams;
  Flows in, out;
  Species y_in{};
  const std::vector<double> y0 = h2_air(c.equivalence_ratio);
  for (int k = 0; k < KK; ++k) y_in[k] = y0[static_cast<size_t>(k)];
  const double m_in = streams.density(c.temperature, y_in) * c.speed * c.height;
  streams.add(in, m_in, c.temperature, y_in);

  // The outflow through the east faces of the last column, a pressure outlet: per unit area
  // OUTLET_COEFFICIENT times the cell's pressure above the outside's 0.
  double fuel_out = 0.0, hottest = 0.0;
  for (int iy = 1; iy <= c.ny; ++iy) {
    const size_t i = static_cast<size_t>((c.nx - 1) * c.ny + iy - 1);
    Species y{};
    for (int k = 0; k < KK; ++k) y[k] = phi.fields.at(kSpecies[k])[i];
    const double T = phi.fields.at("TEM1")[i];
    const double m = OUTLET_COEFFICIENT * phi.fields.at("P1")[i] * dy;
    streams.add(out, m, T, y);
    fuel_out += m * y[0];
    hottest = std::max(hottest, T);
  }
  for (int e = 0; e < 3; ++e)
    EXPECT_NEAR(out.elements[static_cast<size_t>(e)], in.elements[static_cast<size_t>(e)],
                0.005 * in.elements[static_cast<size_t>(e)])
        << "element " << e;
  // The total enthalpy of the inflow is positive (sensible enthalpy of the preheated gas above
  // the enthalpies of formation of its H2, O2 and N2, which are 0).
  EXPECT_NEAR(out.enthalpy, in.enthalpy, 0.005 * in.enthalpy);
  // It has reacted: the fuel burnt, the gas some 400 K hotter.
  EXPECT_LT(fuel_out, 1.0e-3 * m_in * y_in[0]);
  EXPECT_GT(hottest, c.temperature + 300.0);
}

}  // namespace
}  // namespace braxo::testing_support

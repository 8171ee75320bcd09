// The plane methane-air mixing layer of examples/scrs_mixing_layer (its README derives the
// expectations): F against the error-function profile of a plug-flow mixing layer, every cell's
// species and temperature against the closed-form fast-chemistry state of its F, and the element
// and enthalpy flows in against out.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/case_directory.hpp"
#include "support/case_result.hpp"
#include "support/example_files.hpp"
#include "support/scrs_cases.hpp"

namespace braxo::testing_support {
namespace {

constexpr double QHEAT = -4.675E6 + 8.943E6 * 44.0 / 16.0 + 1.3433E7 * 36.0 / 16.0;  // J/kg CH4
constexpr double OM1 = 4.0, FPM1 = 2.75, FPM2 = 2.25, YO2_AIR = 0.233, YN2_AIR = 0.767;

struct Burnt {
  double ch4, o2, co2, h2o, n2, T;
};
Burnt burnt(double f, double cp) {
  const double b = std::min(f, YO2_AIR * (1.0 - f) / OM1);
  return {f - b, YO2_AIR * (1.0 - f) - OM1 * b, FPM1 * b, FPM2 * b, YN2_AIR * (1.0 - f),
          300.0 + QHEAT * b / cp};
}

CaseResult run_layer(const MixingLayer& c) {
  CaseDirectory dir;
  dir.write_file("q1", mixing_layer_q1(c.cp));
  return run_case(dir, scrs_mixing_layer(c), 60);
}

TEST(ScrsMixingLayer, TheExampleIsTheKitsComposition) {
  expect_example_file("scrs_mixing_layer", "brxdat", scrs_mixing_layer().text());
  expect_example_file("scrs_mixing_layer", "q1", mixing_layer_q1());
}

TEST(ScrsMixingLayer, MixesAsTheErrorFunctionAndBurnsToTheStateRelations) {
  const MixingLayer c;
  const CaseResult r = run_layer(c);
  ASSERT_EQ(r.exit_status, 0);
  EXPECT_LT(r.last_sweep, 100) << "not converged";
  const std::vector<float>& F = r.fields.at("F");
  ASSERT_EQ(F.size(), static_cast<size_t>(c.nx * c.ny));
  const double dx = c.length / c.nx, dy = c.height / c.ny;
  auto at = [&](int ix, int iy) { return static_cast<size_t>((ix - 1) * c.ny + iy - 1); };
  // Three stations: F against 1/2 erfc(-(y - H/2) / (2 sqrt(D x / U))).
  double worst = 0.0;
  for (const int ix : {c.nx / 4, c.nx / 2, c.nx}) {
    const double x = (ix - 0.5) * dx;
    const double width = 2.0 * std::sqrt(c.diffusivity * x / c.speed);
    for (int iy = 1; iy <= c.ny; ++iy) {
      const double y = (iy - 0.5) * dy - 0.5 * c.height;
      const double exact = 0.5 * std::erfc(-y / width);
      worst = std::max(worst, std::fabs(F[at(ix, iy)] - exact));
      EXPECT_NEAR(F[at(ix, iy)], exact, 0.02) << "x " << x << " y " << y;
    }
  }
  std::printf("largest deviation of F from the error function: %.4f\n", worst);
  // Every cell: species and temperature of the closed-form state of its F.
  const char* names[] = {"CH4", "O2", "CO2", "H2O", "N2"};
  for (size_t i = 0; i < F.size(); ++i) {
    const Burnt s = burnt(F[i], c.cp);
    const double want[] = {s.ch4, s.o2, s.co2, s.h2o, s.n2};
    for (int k = 0; k < 5; ++k) EXPECT_NEAR(r.fields.at(names[k])[i], want[k], 1.0E-4) << names[k] << i;
    EXPECT_NEAR(r.fields.at("TMP1")[i], s.T, 1.0E-4 * s.T) << i;
  }
  // Flows in (west side) and out (east side, upwind: the last column's values). Per unit mass
  // flux: C from CH4 and CO2, H from CH4 and H2O, O from O2, CO2, H2O, N from N2; the enthalpy
  // at 298 K plus cp (T - 298).
  auto elements = [](const double* y, double T, double cp, double* e) {
    e[0] = 12.0 * (y[0] / 16.0 + y[2] / 44.0);
    e[1] = 1.0 * (4.0 * y[0] / 16.0 + 2.0 * y[3] / 18.0);
    e[2] = 16.0 * (2.0 * y[1] / 32.0 + 2.0 * y[2] / 44.0 + y[3] / 18.0);
    e[3] = 14.0 * 2.0 * y[4] / 28.0;
    e[4] = -4.675E6 * y[0] - 8.943E6 * y[2] - 1.3433E7 * y[3] + cp * (T - 298.0);
  };
  double in[5] = {}, out[5] = {};
  for (int iy = 1; iy <= c.ny; ++iy) {
    const double f_in = iy > c.ny / 2 ? 1.0 : 0.0;
    const double y_in[5] = {f_in, YO2_AIR * (1 - f_in), 0, 0, YN2_AIR * (1 - f_in)};
    double e[5];
    elements(y_in, 300.0, c.cp, e);
    for (int k = 0; k < 5; ++k) in[k] += c.speed * dy * e[k];
    double y_out[5];
    for (int k = 0; k < 5; ++k) y_out[k] = r.fields.at(names[k])[at(c.nx, iy)];
    elements(y_out, r.fields.at("TMP1")[at(c.nx, iy)], c.cp, e);
    for (int k = 0; k < 5; ++k) out[k] += c.speed * dy * e[k];
  }
  const char* what[] = {"C", "H", "O", "N", "enthalpy"};
  for (int k = 0; k < 5; ++k) {
    EXPECT_NEAR(out[k], in[k], 5.0E-3 * std::fabs(in[k])) << what[k];
    std::printf("%s in %.6e out %.6e\n", what[k], in[k], out[k]);
  }
}

}  // namespace
}  // namespace braxo::testing_support

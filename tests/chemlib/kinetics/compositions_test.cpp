// Composition measures, density and pressure: round trips, the normalising and non-normalising
// members on fractions that do not sum to one, the ideal-gas density of nitrogen, the constants.
#include "chemlib/kinetics/compositions.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

#include "chemlib/kinetics/kinetics_fixtures.hpp"
#include "chemlib/kinetics/kinetics_state.hpp"

namespace braxo {
namespace {

using namespace kinetics_testing;

// Checks the composition, density and pressure routines on an eleven-species mixture, partly
// against ideal-gas formulas and partly against one another. Both tests load the work arrays first
// and pass their integer and real parts to the routines, which return results through their last
// arguments. The second test is a chain: mass fractions, mean weight and density found early are
// inputs and references further down, so one early failure can cause later ones.
double sum(const std::vector<double>& v) { return std::accumulate(v.begin(), v.end(), 0.0); }

// The tolerance is relative to b. Where b is zero the allowed error is tolerance times 1e-300, so
// the absent CO2 must come back as practically exact zero. A size mismatch leaves this helper
// only, not the calling test.
void expect_near(const std::vector<double>& a, const std::vector<double>& b, double tolerance) {
  ASSERT_EQ(a.size(), b.size());
  for (size_t k = 0; k < a.size(); ++k)
    EXPECT_NEAR(a[k], b[k], tolerance * std::max(std::fabs(b[k]), 1e-300)) << "species " << k + 1;
}

TEST(KineticsCompositions, NitrogenDensityAndTheGasConstants) {
  Loaded w = load(h2_o2_mechanism());
  // With a single species, mole and mass fractions coincide, so one array serves both density
  // calls.
  std::vector<double> pure(11, 0.0);
  pure[N2 - 1] = 1.0;
  double rho_x = 0.0, rho_y = 0.0, p = 0.0;
  CKDENX(PATM, 300.0, pure.data(), w.ick(), w.rck(), rho_x);
  CKDENY(PATM, 300.0, pure.data(), w.ick(), w.rck(), rho_y);
  EXPECT_NEAR(rho_x, 1.1380E-3, 0.5E-7);
  EXPECT_DOUBLE_EQ(rho_y, rho_x);
  EXPECT_DOUBLE_EQ(rho_x, PATM * 28.0134 / (8.314E7 * 300.0));
  CKPRSY(rho_y, 300.0, pure.data(), w.ick(), w.rck(), p);
  EXPECT_DOUBLE_EQ(p, PATM);

  double ru = 0, ruc = 0, pa = 0;
  CKGASC(w.ick(), w.rck(), ru, ruc, pa);
  EXPECT_EQ(ru, 8.314E7);
  // This is 1.987 rounded to single precision; the comparison is exact, so a double 1.987 would
  // fail.
  EXPECT_EQ(ruc, 1.9869999885559082);
  EXPECT_EQ(pa, 1013250.0);
}

TEST(KineticsCompositions, ConversionsRoundTripAndNormaliseWhereTheySay) {
  Loaded w = load(h2_o2_mechanism());
  // The fractions must sum to one, because the normalised results below are compared with X
  // itself.
  const std::vector<double> X = {0.2,   0.1,    0.15,   0.01, 0.005, 0.02,
                                 0.001, 0.0005, 0.4635, 0.05, 0.0};
  std::vector<double> Y(11), back(11);
  CKX2Y(X.data(), w.ick(), w.rck(), Y.data());
  CKY2X(Y.data(), w.ick(), w.rck(), back.data());
  expect_near(back, X, 1e-14);
  EXPECT_NEAR(sum(Y), 1.0, 1e-15);

  // Twice the fractions: Y still sums to one, and X from it is the normalised X.
  std::vector<double> X2 = X;
  for (double& x : X2) x *= 2.0;
  std::vector<double> Y2(11), X2back(11);
  CKX2Y(X2.data(), w.ick(), w.rck(), Y2.data());
  expect_near(Y2, Y, 1e-14);
  CKY2X(Y2.data(), w.ick(), w.rck(), X2back.data());
  expect_near(X2back, X, 1e-14);

  // In place.
  std::vector<double> inplace = X;
  CKX2Y(inplace.data(), w.ick(), w.rck(), inplace.data());
  expect_near(inplace, Y, 1e-15);

  double wtm = 0, wtm2 = 0, wtmn = 0, wtmy = 0;
  CKMWTX(X.data(), w.ick(), w.rck(), wtm);
  CKMWTX(X2.data(), w.ick(), w.rck(), wtm2);
  CKMWXN(X2.data(), w.ick(), w.rck(), wtmn);
  CKMWTY(Y.data(), w.ick(), w.rck(), wtmy);
  EXPECT_DOUBLE_EQ(wtm2, 2.0 * wtm);
  EXPECT_DOUBLE_EQ(wtmn, wtm);
  EXPECT_DOUBLE_EQ(wtmy, wtm);

  const double T = 1200.0, P = 3.0 * PATM;
  double rho = 0, rho2 = 0, rhon = 0, rhoy = 0, p = 0, p2 = 0, pn = 0;
  CKDENX(P, T, X.data(), w.ick(), w.rck(), rho);
  CKDENX(P, T, X2.data(), w.ick(), w.rck(), rho2);
  CKDNXN(P, T, X2.data(), w.ick(), w.rck(), rhon);
  CKDENY(P, T, Y.data(), w.ick(), w.rck(), rhoy);
  EXPECT_DOUBLE_EQ(rho, P * wtm / (RU * T));
  EXPECT_DOUBLE_EQ(rho2, 2.0 * rho);
  EXPECT_DOUBLE_EQ(rhon, rho);
  EXPECT_DOUBLE_EQ(rhoy, rho);
  CKPRSX(rho, T, X.data(), w.ick(), w.rck(), p);
  CKPRSX(rho, T, X2.data(), w.ick(), w.rck(), p2);
  CKPRXN(rho, T, X2.data(), w.ick(), w.rck(), pn);
  EXPECT_DOUBLE_EQ(p, P);
  // At fixed density the pressure is rho RU T over the mean weight; doubled fractions double that
  // weight and so halve the pressure.
  EXPECT_DOUBLE_EQ(p2, P / 2.0);
  EXPECT_DOUBLE_EQ(pn, P);

  // Concentrations the four ways agree with P X/(RU T); back to X and Y.
  std::vector<double> expected(11);
  for (size_t k = 0; k < 11; ++k) expected[k] = P * X[k] / (RU * T);
  std::vector<double> c_px(11), c_rx(11), c_py(11), c_ry(11), xc(11), yc(11);
  CKX2CP(P, T, X.data(), w.ick(), w.rck(), c_px.data());
  // The temperature of -1.0 shows that a concentration at given density, rho X / wtm, does not
  // depend on it.
  CKX2CR(rho, -1.0, X.data(), w.ick(), w.rck(), c_rx.data());
  CKY2CP(P, T, Y.data(), w.ick(), w.rck(), c_py.data());
  CKY2CR(rho, -1.0, Y.data(), w.ick(), w.rck(), c_ry.data());
  for (const auto* c : {&c_px, &c_rx, &c_py, &c_ry}) expect_near(*c, expected, 1e-14);
  CKC2X(c_px.data(), w.ick(), w.rck(), xc.data());
  CKC2Y(c_px.data(), w.ick(), w.rck(), yc.data());
  expect_near(xc, X, 1e-14);
  expect_near(yc, Y, 1e-14);

  // Filled with -1 so that an element left unwritten at zero density shows.
  std::vector<double> zero(11, -1.0);
  CKY2CR(0.0, T, Y.data(), w.ick(), w.rck(), zero.data());
  EXPECT_EQ(zero, std::vector<double>(11, 0.0));
}

}  // namespace
}  // namespace braxo

// Surface-site chemistry on mechanisms whose steady state is known by hand: adsorption on open
// sites with desorption and deposition, constant-heat-capacity fits; the rate and equilibrium
// constants and the adsorbed-species fits; the repairs, reports and failures of SFRAEQ.
#include "models/cvd/surface_sites.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "models/cvd/cvd_files.hpp"
#include "models/cvd/surface_rate_constants.hpp"

namespace braxo {
namespace {

using namespace cvd;

constexpr double R_FIT = 8.31441;    // the gas constant of the fits
constexpr double R_SURF = 8.314413;  // of the surface chemistry

// A surface mechanism and cell in the module's table shapes: gas species 1 N2 and 2 A, adsorbed
// species 1 V (the open site) and 2 A(s), bulk species 5 D.
struct Mechanism {
  float T = 800.0f, P = 1000.0f, SDEN = 1.0e-5f;
  float Y[MAXSPC + 1] = {0.0f, 0.9f, 0.1f};
  float W[MAXSPC + 1] = {0.0f, 0.028f, 0.040f};
  float SFRA[MAXSPC + 1] = {0.0f, 1.0f, 0.0f};
  float RG[MAXSPC + 1] = {};
  float DEP = -7.0f;
  int32_t NSREAC = 2, NGAS = 2, NADS = 2, KDEP = 5, KSPOS = 3;
  int32_t NSITE[MAXSPC + 1] = {0, 1, 1};
  float TLOW[MAXLST + 1] = {}, THIGH[MAXLST + 1] = {}, TMID[MAXLST + 1] = {};
  FitSet COEFA[MAXLST + 1] = {}, COEFB[MAXLST + 1] = {};
  int32_t ITYP[MAXREA + 1] = {};
  float RATEP[MAXREA + 1][5] = {};
  float APAR[MAXREA + 1][MAXAPR + 1] = {};
  int32_t NU[MAXREA + 1][MAXLST + 1] = {};
  int32_t NUB[MAXREA + 1] = {};
  float RTOL = 1.0e-7f, ATOL = 1.0e-8f, TEND = 0.5f;

  Mechanism() {
    for (int32_t i = 1; i <= 5; ++i) fit(i, 0.0f, 0.0f, 0.0f);
    // 1: A(g) + V <=> A(s), type 0.   2: A(s) -> V + D(bulk), type 500.
    ITYP[1] = 0;
    NU[1][2] = -1, NU[1][3] = -1, NU[1][4] = 1;
    ITYP[2] = 500;
    NU[2][4] = -1, NU[2][3] = 1, NUB[2] = 1;
  }
  // Species i: cp/R = a1 in both ranges, H = R (a1 T + a6), S = R (a1 ln T + a7).
  void fit(int32_t i, float a1, float a6, float a7) {
    TLOW[i] = 100.0f, TMID[i] = 1000.0f, THIGH[i] = 5000.0f;
    for (FitSet* s : {&COEFA[i], &COEFB[i]}) {
      std::fill(std::begin(*s), std::end(*s), 0.0f);
      (*s)[1] = a1, (*s)[6] = a6, (*s)[7] = a7;
    }
  }
  double h(int32_t i) const { return R_FIT * (COEFA[i][1] * T + COEFA[i][6]); }
  double s(int32_t i) const { return R_FIT * (COEFA[i][1] * std::log(T) + COEFA[i][7]); }
  // ln K of reaction 1 from its fits.
  double ln_k1() const {
    const double dh = h(4) - h(2) - h(3), ds = s(4) - s(2) - s(3);
    return -(dh - T * ds) / (R_SURF * T);
  }
  double concentration_a() const {
    const double wbar = 1.0 / (Y[1] / W[1] + Y[2] / W[2]);
    return P * (wbar * Y[2] / W[2]) / (R_SURF * T);
  }
  int32_t solve() {
    return SFRAEQ(T, P, Y, SFRA, RG, DEP, NSREAC, NGAS, NADS, NSITE, W, TLOW, THIGH, TMID, COEFA,
                  COEFB, ITYP, RATEP, APAR, NU, NUB, KDEP, KSPOS, LUPRT, SDEN, RTOL, ATOL, TEND);
  }
};

class SurfaceSites : public testing_support::CvdFiles {};

// The steady coverage theta_A = kf c/(kf c + kb + kd), kb = kf/K; DEP = kd SDEN theta_A and
// RG(A) = -DEP; the sites add up to one. Rows: a moderate and a very stiff mechanism, and the
// deposition step as type 501 (which has the Arrhenius form of the class types too).
struct SteadyCase {
  const char* name;
  float kf, kd;
  int32_t deposition_type;
};

class SteadyCoverage : public SurfaceSites, public ::testing::WithParamInterface<SteadyCase> {};

TEST_P(SteadyCoverage, MatchesTheHandSolution) {
  const SteadyCase c = GetParam();
  Mechanism m;
  m.fit(2, 3.5f, -1000.0f, 20.0f);
  m.fit(3, 0.0f, 0.0f, 0.0f);
  m.fit(4, 1.0f, -4000.0f, 33.2f);  // ln K1 = 2.75
  m.fit(5, 2.0f, 123.0f, -7.0f);  // the bulk: no part in the irreversible step's rate
  m.RATEP[1][1] = c.kf;
  m.RATEP[2][1] = c.kd;
  m.ITYP[2] = c.deposition_type;
  ASSERT_EQ(m.solve(), 0);
  const double kfc = c.kf * m.concentration_a();
  const double kb = c.kf / std::exp(m.ln_k1());
  const double theta_a = kfc / (kfc + kb + c.kd);
  EXPECT_NEAR(m.SFRA[2], theta_a, 1.0e-4 * theta_a);
  EXPECT_NEAR(m.SFRA[1] + m.SFRA[2], 1.0f, 1.0e-6f);
  const double dep = c.kd * m.SDEN * theta_a;
  EXPECT_NEAR(m.DEP, dep, 1.0e-4 * dep);
  EXPECT_NEAR(m.RG[2], -dep, 1.0e-4 * dep);
  EXPECT_EQ(m.RG[1], 0.0f);
  // The stiff mechanism reaches the end of the interval without running out of steps.
  EXPECT_TRUE(printed().empty());
  for (const std::string& line : window_lines())
    EXPECT_EQ(line.find("failed to reach"), std::string::npos) << line;
}

INSTANTIATE_TEST_SUITE_P(
    Mechanisms, SteadyCoverage,
    ::testing::Values(SteadyCase{"Moderate", 1.0e5f, 50.0f, 500},
                      SteadyCase{"Stiff", 1.0e11f, 3.0e7f, 500},
                      SteadyCase{"Type501", 1.0e5f, 50.0f, 501}),
    [](const auto& info) { return std::string(info.param.name); });

// |ln K| beyond 85, seen in the rate of A over a short interval from half-covered sites: with
// |ln kf - ln K| >= 85 there is no reverse rate (A adsorbs although its fits make A(s) unstable);
// below 85 the reverse rate is kf e**(-ln K), however large the factor.
TEST_F(SurfaceSites, EquilibriumConstantsBeyond85) {
  auto rate_of_a = [](float kf, float a7) {
    Mechanism m;
    m.fit(4, 0.0f, 0.0f, a7);  // ln K1 = a7 R/R_SURF
    m.RATEP[1][1] = kf;
    m.SFRA[1] = m.SFRA[2] = 0.5f;
    m.TEND = 1.0e-8f;
    EXPECT_EQ(m.solve(), 0);
    return std::pair<double, double>(m.RG[2], m.concentration_a());
  };
  const auto [no_reverse, c] = rate_of_a(1.0e5f, -90.0f);
  EXPECT_NEAR(no_reverse, -1.0e5 * c * 1.0e-5 * 0.5, 1.0e-4 * 1.0e5 * c * 1.0e-5 * 0.5);
  const double kb = 1.0e-35 * std::exp(86.0 * R_FIT / R_SURF);
  const auto [reverse, c2] = rate_of_a(1.0e-35f, -86.0f);
  EXPECT_NEAR(reverse, kb * 1.0e-5 * 0.5, 1.0e-4 * kb * 1.0e-5 * 0.5);
  (void)c2;
}

// A coverage-dependent activation energy (type -401) changes the rate constants with the
// fractions: the integration follows it to the steady state, where adsorption and deposition
// balance. (Rate constants that saw the fractions only in single precision gave the Jacobian by
// differences steps of zero or several times the slope, and this mechanism no steady state.)
TEST_F(SurfaceSites, CoverageDependentRatesReachTheirSteadyState) {
  Mechanism m;
  m.ITYP[1] = -401;
  m.RATEP[1][1] = 1.0e4f, m.RATEP[1][3] = -10.0f, m.RATEP[1][4] = 20.0f;
  m.RATEP[2][1] = 50.0f;
  m.fit(2, 3.5f, -1000.0f, -26.0f);
  for (int32_t i : {3, 4}) {  // single-range fits with coverage parameters
    m.fit(i, 1.0f, i == 4 ? -2000.0f : 0.0f, 1.0f);
    m.TMID[i] = m.THIGH[i] = 1000.0f;
    m.COEFB[i][1] = 1.0f, m.COEFB[i][6] = 100.0f, m.COEFB[i][7] = 1.0f;
  }
  ASSERT_EQ(m.solve(), 0);
  EXPECT_GT(m.SFRA[2], 0.01f);
  EXPECT_LT(m.SFRA[2], 0.99f);
  EXPECT_NEAR(m.SFRA[1] + m.SFRA[2], 1.0f, 1.0e-6f);
  EXPECT_NEAR(m.DEP, 50.0 * m.SDEN * m.SFRA[2], 1.0e-4 * m.DEP);
  EXPECT_NEAR(m.RG[2], -m.DEP, 1.0e-4 * m.DEP);
  EXPECT_TRUE(printed().empty());
}

// With nothing reacting the fractions stay as given.
TEST_F(SurfaceSites, WithoutRatesTheFractionsStay) {
  Mechanism m;
  m.SFRA[1] = 0.25f, m.SFRA[2] = 0.75f;
  ASSERT_EQ(m.solve(), 0);
  EXPECT_FLOAT_EQ(m.SFRA[1], 0.25f);
  EXPECT_FLOAT_EQ(m.SFRA[2], 0.75f);
  EXPECT_EQ(m.DEP, 0.0f);
  EXPECT_EQ(m.RG[2], 0.0f);
}

// The repairs after the integration (an interval of length 0 hands the fractions back as they
// came): a negative fraction becomes 1E-37, one whose sites exceed 1 is reset to 1/NSITE with a
// report, and a sum other than 1 is reported and normalised.
TEST_F(SurfaceSites, FractionsAreRepairedAndNormalised) {
  Mechanism m;
  m.TEND = 0.0f;
  m.SFRA[1] = -0.2f, m.SFRA[2] = 1.5f;
  ASSERT_EQ(m.solve(), 0);
  EXPECT_FLOAT_EQ(m.SFRA[1], 1.0e-37f);
  EXPECT_FLOAT_EQ(m.SFRA[2], 1.0f);
  EXPECT_EQ(m.DEP, 0.0f);

  Mechanism n;
  n.TEND = 0.0f;
  n.NSITE[2] = 2;
  n.SFRA[1] = 0.3f, n.SFRA[2] = 0.3f;
  ASSERT_EQ(n.solve(), 0);
  EXPECT_FLOAT_EQ(n.SFRA[1], 0.3f / 0.9f);
  EXPECT_NEAR(n.SFRA[1] + 2.0f * n.SFRA[2], 1.0f, 1.0e-6f);
  EXPECT_EQ(printed(), (std::vector<std::string>{
                           " SFRA out of range:            2   1.5000000000000000     ",
                           " SUM SFRA CORRECTION"}));
}

// Sites passed round a ring of 29 adsorbed species at tolerances near round-off keep the
// integrator at its step limit: after 50 calls the fractions reached are used, with one line in
// the window.
TEST_F(SurfaceSites, AfterFiftyCallsAtTheStepLimitTheFractionsReachedAreUsed) {
  Mechanism m;
  const int32_t n = 29;
  m.NGAS = 1, m.NADS = n, m.NSREAC = n, m.KSPOS = 2, m.KDEP = 0;
  m.Y[1] = 1.0f;
  m.SDEN = 1.0f;
  for (auto& row : m.NU) std::fill(std::begin(row), std::end(row), 0);
  std::fill(std::begin(m.NUB), std::end(m.NUB), 0);
  for (int32_t k = 1; k <= n; ++k) {
    m.NSITE[k] = 1;
    m.SFRA[k] = k == 1 ? 1.0f : 0.0f;
    m.ITYP[k] = 500;
    m.NU[k][1 + k] = -1;
    m.NU[k][1 + k % n + 1] = 1;
    m.RATEP[k][1] = 1.0e4f;
  }
  m.RTOL = 5.0e-16f, m.ATOL = 1.0e-18f;
  ASSERT_EQ(m.solve(), 0);
  int32_t messages = 0;
  for (const std::string& line : window_lines())
    if (line == "DVODE failed to reach equilibrium - continuing") ++messages;
  EXPECT_EQ(messages, 1);
  float sum = 0.0f;
  for (int32_t k = 1; k <= n; ++k) {
    EXPECT_NEAR(m.SFRA[k], 1.0f / n, 1.0e-4f) << k;
    sum += m.SFRA[k];
  }
  EXPECT_NEAR(sum, 1.0f, 1.0e-6f);
}

// Failures leave the cell's fractions and rates as they were: an integration that fails (a rate
// without a value), a mechanism that does not fit the tables, rates beyond the single-precision
// range.
TEST_F(SurfaceSites, FailuresLeaveTheCellAsItWas) {
  auto untouched = [](const Mechanism& m) {
    EXPECT_EQ(m.SFRA[1], 0.6f);
    EXPECT_EQ(m.SFRA[2], 0.4f);
    EXPECT_EQ(m.RG[1], 5.0f);
    EXPECT_EQ(m.RG[2], 5.0f);
    EXPECT_EQ(m.DEP, -7.0f);
  };
  auto prepared = []() {
    Mechanism m;
    m.SFRA[1] = 0.6f, m.SFRA[2] = 0.4f;
    m.RG[1] = m.RG[2] = 5.0f;
    m.RATEP[1][1] = 1.0e5f;
    m.RATEP[2][1] = 50.0f;
    return m;
  };
  testing_support::RecordedUnit screen(6);
  Mechanism failing = prepared();
  failing.RATEP[1][1] = std::nanf("");
  const int32_t status = failing.solve();
  EXPECT_LT(status, -1);
  EXPECT_GT(status, SFRAEQ_BAD_MECHANISM);
  untouched(failing);

  Mechanism no_open_site = prepared();
  no_open_site.ITYP[1] = -401;
  no_open_site.KSPOS = no_open_site.NGAS;
  EXPECT_EQ(no_open_site.solve(), SFRAEQ_BAD_MECHANISM);
  untouched(no_open_site);
  Mechanism too_many = prepared();
  too_many.NADS = 29;  // 31 species
  EXPECT_EQ(too_many.solve(), SFRAEQ_BAD_MECHANISM);
  untouched(too_many);

  // A(g) -> D(bulk) at 3E38: finite in double, beyond the single-precision range.
  Mechanism huge = prepared();
  huge.NSREAC = 3;
  huge.ITYP[3] = 500, huge.NU[3][2] = -1, huge.NUB[3] = 1;
  huge.RATEP[3][1] = 3.0e38f;
  huge.P = 1.0e6f;
  EXPECT_EQ(huge.solve(), SFRAEQ_NOT_FINITE);
  untouched(huge);

  EXPECT_EQ(printed(), (std::vector<std::string>{
                           "Error stop in ODE solver, istate =" + std::to_string(status),
                           " SURFACE MECHANISM OUT OF RANGE IN SFRAEQ",
                           " SURFACE MECHANISM OUT OF RANGE IN SFRAEQ",
                           " SURFACE RATES NOT FINITE - CELL LEFT AS IT WAS"}));
}

// ---- Rate constants, equilibrium constants and the adsorbed-species fits ----------------------

TEST_F(SurfaceSites, ForwardRateConstantsByType) {
  float ratep[MAXREA + 1][5] = {};
  double theta[4] = {0.0, 0.3, 1.3, 0.2};  // KS = 2
  const float t = 900.0f, p = 2000.0f;
  auto arrhenius = [&](double a, double b, double e, double d) {
    return a * std::pow(t, b) * std::exp(-e / (R_FIT * t)) * std::pow(p, d);
  };
  ratep[1][1] = 2.0f, ratep[1][2] = 0.5f, ratep[1][3] = 1.0e4f, ratep[1][4] = 0.3f;
  for (int32_t type : {0, 300, 500, 501, 123}) {
    EXPECT_NEAR(SFRKF(1, t, p, theta, type, 2, ratep), arrhenius(2, 0.5, 1e4, 0.3),
                1.0e-5 * arrhenius(2, 0.5, 1e4, 0.3))
        << type;
  }
  // E/(RT) = 100: exp(-50) squared.
  ratep[2][1] = 1.0e20f, ratep[2][3] = static_cast<float>(100.0 * R_FIT * 900.0);
  // The square of a denormal single-precision value: a few per cent.
  EXPECT_NEAR(SFRKF(2, t, p, theta, 500, 2, ratep), 1.0e20 * std::exp(-100.0), 1.0e-25);
  EXPECT_GT(SFRKF(2, t, p, theta, 500, 2, ratep), 0.0f);
  // -401: theta(KS) = 1.3 is clipped to 1 in place; x = -1000 (E + (1 - 1) d)/T.
  ratep[3][1] = 1.0e3f, ratep[3][2] = 0.0f, ratep[3][3] = 10.0f, ratep[3][4] = 5.0f;
  EXPECT_NEAR(SFRKF(3, 500.0f, p, theta, -401, 2, ratep), 1.0e3 * std::exp(-20.0), 1.0e-12);
  EXPECT_EQ(theta[2], 1.0);
  theta[2] = -0.2;
  EXPECT_NEAR(SFRKF(3, 500.0f, p, theta, -401, 2, ratep), 1.0e3 * std::exp(-30.0), 1.0e-16);
  EXPECT_EQ(theta[2], 0.0);
  EXPECT_EQ(theta[1], 0.3);
  // -402: a polynomial in T times 10 000.
  ratep[4][1] = 1.5f, ratep[4][2] = 0.25f, ratep[4][3] = 1.0e-3f;
  EXPECT_NEAR(SFRKF(4, t, p, theta, -402, 2, ratep), (1.5 + 0.25 * 900 + 1e-3 * 810000) * 1e4, 5.0);
}

// The adsorbed-species enthalpy and entropy: values by hand, the range and single-range
// reports (the value computed all the same), and the entropy of a species without a
// configurational factor.
TEST_F(SurfaceSites, AdsorbedSpeciesFits) {
  FitSet a = {0.0f, 2.0f, 1.0e-3f, 0.0f, 0.0f, 0.0f, -500.0f, 3.0f};
  FitSet b = {0.0f, 0.5f, 0.1f, 2.0e-4f, 0.0f, 700.0f, 300.0f, 0.0f};
  const float t = 600.0f, x = 0.25f;
  const double h = R_SURF * t * (2.0 + 1.0e-3 * t / 2.0 - 500.0 / t);
  EXPECT_NEAR(SH0(a, b, 100.0f, 1000.0f, 1000.0f, t, x, 0), h, 1.0e-5 * std::fabs(h));
  EXPECT_NEAR(SH0(a, b, 100.0f, 1000.0f, 1000.0f, t, x, 1),
              h - R_SURF * (700.0 - (1.0 - x) * 300.0), 1.0e-5 * std::fabs(h));
  EXPECT_NEAR(SH0(a, b, 100.0f, 1000.0f, 1000.0f, t, x, 2), h + (1.0 - x) * 0.5,
              1.0e-5 * std::fabs(h));
  const double s = R_SURF * (2.0 * std::log(t) + 1.0e-3 * t + 3.0) +
                   R_SURF * (0.1 + 2.0e-4 * t) + R_SURF * std::log(0.5);
  EXPECT_NEAR(SS0(a, b, 100.0f, 1000.0f, 1000.0f, t, x), s, 1.0e-5 * std::fabs(s));
  EXPECT_TRUE(window_lines().empty());

  FitSet no_sites;
  std::copy(std::begin(b), std::end(b), std::begin(no_sites));
  no_sites[1] = 0.0f;
  EXPECT_EQ(SS0(a, no_sites, 100.0f, 1000.0f, 1000.0f, t, x), 0.0f);
  EXPECT_NEAR(SH0(a, b, 100.0f, 1000.0f, 1000.0f, 50.0f, x, 0),
              R_SURF * 50.0 * (2.0 + 1.0e-3 * 25.0 - 10.0), 1.0e-2);
  SS0(a, b, 100.0f, 900.0f, 1000.0f, t, x);
  EXPECT_EQ(window_lines(),
            (std::vector<std::string>{
                "TEMPERATURE OUT OF RANGE FOR POLYNOMIAL SH0 FIT",
                "TEMP=    50.00; TLOW=   100.00; TAV=  1000.00: THIGH=  1000.00",
                "POLYNOMIAL SS0 FIT: TAV MUST EQUAL THIGH"}));
}

// ln K: the gas species by H0 and S0, the bulk species times NUB, the adsorbed species by the
// fits that the type asks for.
TEST_F(SurfaceSites, EquilibriumConstantsTakeTheFitsOfTheType) {
  Mechanism m;
  m.fit(2, 3.5f, -1000.0f, 20.0f);
  m.fit(3, 1.0f, 0.0f, 2.0f);
  m.fit(4, 2.0f, -4000.0f, 0.5f);
  m.fit(5, 3.0f, 100.0f, 1.0f);
  m.NUB[1] = 2;
  // Adsorbed species 2 (list 4) single-range, with coverage parameters.
  m.TMID[4] = m.THIGH[4] = 1000.0f;
  m.COEFB[4][1] = 0.5f, m.COEFB[4][2] = 0.1f, m.COEFB[4][5] = 70.0f, m.COEFB[4][6] = 30.0f;
  double theta[3] = {0.0, 0.4, 0.6};  // KS = 1: X = 0.4
  const SpeciesThermo thermo{m.TLOW, m.TMID, m.THIGH, m.COEFA, m.COEFB};
  const double t = m.T, x = 0.4;
  const double gas_bulk_h = -m.h(2) + 2.0 * m.h(5), gas_bulk_s = -m.s(2) + 2.0 * m.s(5);
  auto ln_k = [&](double dh, double ds) { return -(dh - t * ds) / (R_SURF * t); };
  // Type 0: H0 and S0 for all.
  EXPECT_NEAR(SFREQK(1, m.T, 2, 2, 0, m.NU, m.NUB, thermo, 5, 1, theta),
              ln_k(gas_bulk_h - m.h(3) + m.h(4), gas_bulk_s - m.s(3) + m.s(4)), 1.0e-4);
  // -401: SH0 mode 1 and SS0 for the adsorbed species.
  auto sh0 = [&](int32_t i, int mode) {
    return SH0(m.COEFA[i], m.COEFB[i], m.TLOW[i], m.TMID[i], m.THIGH[i], m.T, 0.4f, mode);
  };
  auto ss0 = [&](int32_t i) {
    return SS0(m.COEFA[i], m.COEFB[i], m.TLOW[i], m.TMID[i], m.THIGH[i], m.T, 0.4f);
  };
  EXPECT_NEAR(SFREQK(1, m.T, 2, 2, -401, m.NU, m.NUB, thermo, 5, 1, theta),
              ln_k(gas_bulk_h - sh0(3, 1) + sh0(4, 1), gas_bulk_s - ss0(3) + ss0(4)), 1.0e-4);
  // -402: SH0 mode 2 and S0 where THIGH - TMID < 1 (list 4), H0 and S0 elsewhere (list 3).
  EXPECT_NEAR(SFREQK(1, m.T, 2, 2, -402, m.NU, m.NUB, thermo, 5, 1, theta),
              ln_k(gas_bulk_h - m.h(3) + sh0(4, 2), gas_bulk_s - m.s(3) + m.s(4)), 1.0e-4);
  EXPECT_NEAR(sh0(4, 2) - m.h(4), (1.0 - x) * 0.5, 1.0e-2);
}

}  // namespace
}  // namespace braxo

// Deposition runs end to end through the case kit: the film over a deposition surface in its three
// regimes and with Stefan flow, the channel with depositing walls, gas chemistry in a closed box
// and thermal diffusion between two walls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "models/cvd/binary_diffusion.hpp"
#include "models/cvd/thermal_diffusion.hpp"
#include "support/case_directory.hpp"
#include "support/case_result.hpp"
#include "support/cvd_cases.hpp"
#include "support/run_solver.hpp"

namespace braxo::testing_support {
namespace {

constexpr double kR = 8.31441;         // J/(mol K), the module's gas constant
constexpr double kGrowthUnits = 6.0e11;  // m/s to angstrom per minute

// ---- The film -------------------------------------------------------------------------------

// What a film run gives: the rate from the growth rate DEPO of the wall cell (mol/m2/s), the rate
// from silane's flux through the face in the middle of the column (convection upwind, diffusion
// with the run's own coefficient MD02), the coefficient, and the sweeps.
struct FilmResult {
  double rate = 0.0, flux_rate = 0.0, diffusivity = 0.0;
  int sweeps = 0;
};

double film_density() { return kFilmPressure * cvd_film_weight(1) / (kR * kFilmTemperature); }

FilmResult run_film(const FilmCase& c) {
  CaseDirectory dir;
  write_case_files(dir, cvd_film_files(c));
  const CaseResult r = run_case(dir, cvd_film(c));
  FilmResult f;
  f.sweeps = r.last_sweep;
  if (!r.fields.count("DEPO") || !r.fields.count("C2")) {
    ADD_FAILURE() << "no fields";
    return f;
  }
  const std::vector<float>& y = r.fields.at("C2");
  const std::vector<float>& v = r.fields.at("V1");
  f.diffusivity = r.fields.at("MD02").at(0);
  const double w = cvd_film_weight(2);
  f.rate = r.fields.at("DEPO").at(0) * kFilmSolidDensity / (w * kGrowthUnits);
  const double dy = kFilmHeight / c.ny;
  const size_t j = static_cast<size_t>(c.ny / 2 - 1);  // the face between cells j and j+1
  const double rho = film_density();
  f.flux_rate = (rho * f.diffusivity * (y[j + 1] - y[j]) / dy - rho * v[j] * y[j + 1]) / w;
  return f;
}

// The rate of the film of y0 at the top cell, distance L from the surface, in mol/m2/s: mixed
// c0/(1/ks + L/D), kinetic ks c0, diffusion-limited D c0/L.
struct FilmRates {
  double mixed, kinetic, diffusion;
};
FilmRates film_rates(const FilmCase& c) {
  const double c0 = film_density() * c.y0 / cvd_film_weight(2);
  const double ks = cvd_film_rate_constant(c), l = cvd_film_length(c), d = cvd_film_diffusivity();
  return {c0 / (1.0 / ks + l / d), ks * c0, d * c0 / l};
}

// The binary coefficient of the film, D = B T^1.5 M / (P sigma12^2 Omega11), by hand: option 2,
// B = 6.77E-4 - 4.92E-6 M, M = sqrt((W1 + W2)/(W1 W2)) = 8.2063, sigma12 = 3.8525 A,
// T* = 300/sqrt(97.53*207.6) = 2.1047 and Omega11(T*) = 1.0562 from the Lennard-Jones table
// (Hirschfelder, Curtiss and Bird: 1.057 at 2.1, 1.041 at 2.2; interpolated). The module's fit of
// Omega11 keeps within 1% of the table.
TEST(DepositionFilm, TheBinaryCoefficientIsTheKineticTheorysAtTMP1A) {
  const double m = std::sqrt((0.0280134 + 0.0321176) / (0.0280134 * 0.0321176));
  const double b = 6.77e-4 - 4.92e-6 * m;
  const double tstar = 300.0 / std::sqrt(97.53 * 207.6);
  const double omega = 1.057 + (tstar - 2.1) / 0.1 * (1.041 - 1.057);
  const double sigma = 0.5 * (3.621 + 4.084);
  const double d = b * 300.0 * std::sqrt(300.0) * m / (1000.0 * sigma * sigma * omega);
  EXPECT_NEAR(cvd_film_diffusivity(), d, 0.01 * d);
  const FilmResult f = run_film(FilmCase{});
  EXPECT_NEAR(f.diffusivity, cvd_film_diffusivity(), 1.0e-5 * cvd_film_diffusivity())
      << "the run's coefficient of silane (MD02) is the binary one at TMP1A";
}

// Regime 3 against c0/(1/ks + L/D) at Da 0.01, 1 and 100, the kinetic and diffusion-limited
// regimes against their limits. The rate from the growth rate DEPO (DEPMW r 6E11/DEPDEN) and the
// rate from silane's flux through the column agree: what comes in is deposited.
TEST(DepositionFilm, RatesOfTheThreeRegimes) {
  struct Case {
    int regime;
    double da;
    double FilmRates::*expected;
    double tolerance;
  };
  const Case cases[] = {{3, 0.01, &FilmRates::mixed, 0.005},
                        {3, 1.0, &FilmRates::mixed, 0.005},
                        {3, 100.0, &FilmRates::mixed, 0.005},
                        {1, 0.01, &FilmRates::kinetic, 0.01},
                        {2, 100.0, &FilmRates::diffusion, 0.01}};
  for (const Case& k : cases) {
    FilmCase c;
    c.regime = k.regime;
    c.damkoehler = k.da;
    const double expected = film_rates(c).*k.expected;
    const FilmResult f = run_film(c);
    EXPECT_NEAR(f.rate, expected, k.tolerance * expected) << "regime " << k.regime << " Da " << k.da;
    EXPECT_NEAR(f.flux_rate, f.rate, 0.001 * f.rate) << "regime " << k.regime << " Da " << k.da;
  }
}

// Stefan flow: y0 = 0.3, diffusion-limited. The silane that the surface takes leaves a flow
// towards it, and the mass flux is (rho D/L) ln(1/(1 - y0)) (0.357 times rho D/L, not 0.3), with
// Fick's law (MCDOPT 1, 2) and with the multicomponent correction, which restores Fick's law for
// a binary (MCDOPT 3).
TEST(DepositionFilm, StefanFlowCarriesTheFluxOfAStrongMixture) {
  for (const int mcdopt : {1, 2, 3}) {
    FilmCase c;
    c.regime = 2;
    c.damkoehler = 100.0;
    c.y0 = 0.3;
    c.mcdopt = mcdopt;
    c.correction = mcdopt == 3;
    const double expected =
        film_density() * cvd_film_diffusivity() / cvd_film_length(c) * std::log(1.0 / (1.0 - c.y0));
    const FilmResult f = run_film(c);
    EXPECT_NEAR(f.rate * cvd_film_weight(2), expected, (mcdopt == 3 ? 0.03 : 0.02) * expected)
        << "MCDOPT " << mcdopt;
  }
}

// A data error of the module ends the process at once: its line on the screen (standard output)
// and in the printed output, exit status 1, and the run's other files closed (the printed output
// complete up to the line).
TEST(DepositionFilm, DataErrorEndsTheProcess) {
  CaseDirectory dir;
  write_case_files(dir, cvd_film_files(FilmCase{}));
  BrxdatFile file = cvd_film(FilmCase{});
  file.run(1).set("TMP1A", 0.0);
  dir.write_brxdat(file);
  const SolverRun run = run_solver(dir, 60);
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_NE(run.out.find("You need to set TMP1A for options chosen"), std::string::npos) << run.out;
  const std::string printed = dir.read_file("result");
  EXPECT_NE(printed.find("You need to set TMP1A for options chosen"), std::string::npos);
  EXPECT_FALSE(dir.has_file("data")) << "the report comes after the checks";
}

// ---- The channel ---------------------------------------------------------------------------

// The Sherwood number on 2H at column ix of a channel run, from the mean of the growth rates of
// the two wall cells and the flow-weighted bulk concentration of the column.
double channel_sherwood(const CaseResult& r, const ChannelCase& c, int ix) {
  const auto at = [&c](const std::vector<float>& f, int x, int y) {
    return static_cast<double>(f[static_cast<size_t>((x - 1) * c.ny + y - 1)]);
  };
  const std::vector<float>& u = r.fields.at("U1");
  const std::vector<float>& y = r.fields.at("C2");
  const std::vector<float>& depo = r.fields.at("DEPO");
  double flow = 0.0, carried = 0.0;
  for (int iy = 1; iy <= c.ny; ++iy) {
    const double uc = 0.5 * (at(u, ix - 1, iy) + at(u, ix, iy));
    flow += uc;
    carried += uc * at(y, ix, iy);
  }
  const double w = cvd_film_weight(2);
  const double bulk = cvd_channel_density(c.pressure) * carried / flow / w;  // mol/m3
  const double lower = at(depo, ix, 1), upper = at(depo, ix, c.ny);
  EXPECT_NEAR(lower, upper, 1.0e-3 * lower) << "the two walls alike";
  const double rate = 0.5 * (lower + upper) * kFilmSolidDensity / (w * kGrowthUnits);
  return rate * 0.2 / (cvd_channel_diffusivity(c.pressure) * bulk);
}

// The plane channel with silane depositing on both walls in the diffusion-limited regime: the
// surface takes what reaches a wall value of 0 at half a cell, as the wall of constant
// temperature does in the heat-transfer case, and the fully developed Sherwood number on 2H is
// the Nusselt number 7.541 of constant wall temperature (Pe = u 2H/D = 116). At x = 1.6 m.
TEST(DepositionChannel, FullyDevelopedSherwoodNumber) {
  CaseDirectory dir;
  write_case_files(dir, cvd_channel_files());
  const ChannelCase c;
  const CaseResult r = run_case(dir, cvd_channel(c), 120);
  EXPECT_LT(r.last_sweep, 3000) << "not converged";
  ASSERT_TRUE(r.fields.count("C2") && r.fields.count("DEPO") && r.fields.count("U1"));
  EXPECT_NEAR(channel_sherwood(r, c, 80), 7.541, 0.03 * 7.541);
}

// At half the pressure (D doubled, the inflow's mass halved) and at half the inflow velocity the
// walls' sinks are stronger against the convection through the wall cells than in the example:
// with the example's relaxation of silane (0.2) a sweep once carried a wall cell's fraction below
// zero, where the diffusion-limited sink is nil, and the run cycled with silane lost or made.
// Each converges with the feed accounted for, both walls taking the same, no fraction below zero,
// and the developed Sherwood number (Pe 116 and 58: axial diffusion stays small).
TEST(DepositionChannel, ConvergesBalancedAtOtherPressuresAndInflows) {
  const ChannelCase cases[] = {{.pressure = 0.5 * kChannelPressure},
                               {.mean = 0.5 * kChannelMean}};
  for (const ChannelCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pressure << " Pa, " << c.mean << " m/s");
    CaseDirectory dir;
    write_case_files(dir, cvd_channel_files());
    const CaseResult r = run_case(dir, cvd_channel(c), 120);
    const std::vector<std::string> ending = ending_lines(r.print_out);
    ASSERT_FALSE(ending.empty());
    EXPECT_EQ(ending[0].rfind("Converged in", 0), 0u) << ending[0];
    const std::string& p = r.print_out;
    const double feed = nett_source(p, "C2", "INLET");
    const double lower = -nett_source(p, "C2", "SURFLO"), upper = -nett_source(p, "C2", "SURFHI");
    const double left = -nett_source(p, "C2", "OUTLET");
    EXPECT_NEAR(feed, cvd_channel_density(c.pressure) * c.mean * 0.1 * kChannelInlet, 1.0e-6 * feed);
    EXPECT_NEAR(lower + upper + left, feed, 1.0e-4 * feed) << "silane accounted for";
    EXPECT_NEAR(lower, upper, 1.0e-4 * lower) << "the two walls alike";
    ASSERT_TRUE(r.fields.count("C2") && r.fields.count("DEPO") && r.fields.count("U1"));
    const std::vector<float>& y = r.fields.at("C2");
    EXPECT_GE(*std::min_element(y.begin(), y.end()), 0.0f) << "no fraction below zero";
    EXPECT_NEAR(channel_sherwood(r, c, 80), 7.541, 0.01 * 7.541);
  }
}

// ---- Gas chemistry in a closed box ------------------------------------------------------------

// A's mass fraction at the end of a box run.
double box_fraction(const BoxCase& c) {
  CaseDirectory dir;
  write_case_files(dir, cvd_box_files(c));
  const CaseResult r = run_case(dir, cvd_box(c), 120);
  if (!r.fields.count("C2")) {
    ADD_FAILURE() << "no field C2";
    return 0.0;
  }
  return r.fields.at("C2").at(0);
}

// A => B at 10/s in a closed uniform box: y_A = y0 exp(-k t) at 0.1 and 0.3 s, from the linearised
// sources of the chemistry patch and from the point-by-point Newton solution (USOLVE), both on
// steps of 2.5E-4 s (the implicit step's own error, (1 + k dt)^-n against exp(-k t), is 0.4 % at
// 0.3 s).
TEST(DepositionBox, FirstOrderDecayByPatchSourcesAndPointByPoint) {
  for (const bool usolve : {false, true}) {
    for (const double t : {0.1, 0.3}) {
      BoxCase c;
      c.usolve = usolve;
      c.t_end = t;
      c.steps = static_cast<int>(std::lround(t / 2.5e-4));
      c.sweeps = 300;
      const double expected = c.y0 * std::exp(-kBoxRate * t);
      EXPECT_NEAR(box_fraction(c), expected, 0.01 * expected) << "USOLVE " << usolve << " t " << t;
    }
  }
}

// A <=> B, its equilibrium constant K = 2 from the fits (B's entropy constant larger by ln 2, the
// rest equal): steady, the box ends at c_B/c_A = K (equal molecular weights: y_B/y_A).
TEST(DepositionBox, ReversibleReactionEndsAtTheEquilibriumConstant) {
  BoxCase c;
  c.reversible = true;
  c.steps = 0;
  c.sweeps = 300;
  const double ya = box_fraction(c);
  EXPECT_NEAR((1.0 - ya) / ya, kBoxEquilibrium, 0.01 * kBoxEquilibrium);
}

// ---- Thermal diffusion -----------------------------------------------------------------------

// Argon's thermal-diffusion coefficient D_T (kg/(m s)) in the helium-argon mixture of argon mass
// fraction y at temperature t, by the case's method.
double soret_coefficient(double y, double t, int thmopt) {
  float w[3], sig[3], eps[3], x[3];
  for (int k = 1; k <= 2; ++k) {
    const SoretSpecies s = cvd_soret_species(k);
    w[k] = static_cast<float>(s.w), sig[k] = static_cast<float>(s.sigma);
    eps[k] = static_cast<float>(s.eps);
  }
  const double n1 = (1.0 - y) / w[1], n2 = y / w[2];
  x[1] = static_cast<float>(n1 / (n1 + n2));
  x[2] = static_cast<float>(n2 / (n1 + n2));
  const float tf = static_cast<float>(t);
  if (thmopt <= 2) return cvd::TDCOFA(2, x, 2, w, sig, eps, tf, 1.0e-6f, thmopt);
  cvd::ThermalDiffusionMatrices& m = cvd::thermal_matrices;
  cvd::TDMATL(x, 2, cvd::MAXSPC, w, eps, sig, tf, 1.0e-6f, m.l, m.copy, m.det, thmopt - 2);
  return cvd::TDCOFB(2, x, 1.0e-6f, 2, cvd::MAXSPC, w[2], m.l, m.bordered, m.det);
}

// Between a wall at 300 K and one at 600 K, helium-argon 50/50, argon's diffusion balances its
// thermal diffusion: rho D dy/ds = -D_T d ln T/ds, s the height, with the case's density and
// binary coefficient (both at TMP1A) and D_T by each of the four methods. The test integrates
// that equation itself (fourth-order Runge-Kutta on the linear temperature of the cell centres)
// from the coldest cell's value of the run; the run's profile is within 2 % of the separation.
TEST(DepositionSoret, ZeroFluxProfileOfTheFourMethods) {
  const SoretSpecies he = cvd_soret_species(1), ar = cvd_soret_species(2);
  const double rho = kSoretPressure * he.w / (kR * kSoretReference);
  const double d = cvd::DBINRY(static_cast<float>(ar.w), static_cast<float>(ar.sigma),
                               static_cast<float>(ar.eps), static_cast<float>(he.w),
                               static_cast<float>(he.sigma), static_cast<float>(he.eps),
                               static_cast<float>(kSoretReference),
                               static_cast<float>(kSoretReference),
                               static_cast<float>(kSoretPressure), 2);
  for (const int thmopt : {1, 2, 3, 4}) {
    SoretCase c;
    c.thmopt = thmopt;
    CaseDirectory dir;
    write_case_files(dir, cvd_soret_files());
    const CaseResult r = run_case(dir, cvd_soret(c));
    ASSERT_TRUE(r.fields.count("C2")) << "THMOPT " << thmopt;
    const std::vector<float>& y = r.fields.at("C2");
    const double dy = kSoretHeight / c.ny;
    const double gradient = (kSoretHot - kSoretCold) / (kSoretHeight - dy);
    const auto slope = [&](double s, double yy) {
      const double t = kSoretCold + gradient * s;
      return -soret_coefficient(yy, t, thmopt) / (rho * d) * gradient / t;
    };
    double yy = y[0];
    const double separation = y[0] - y[static_cast<size_t>(c.ny - 1)];
    EXPECT_GT(separation, 0.05) << "argon gathers at the cold wall, THMOPT " << thmopt;
    const int steps = 20;
    for (int j = 1; j < c.ny; ++j) {
      const double h = dy / steps;
      for (int k = 0; k < steps; ++k) {
        const double s = (j - 1) * dy + k * h;
        const double k1 = slope(s, yy), k2 = slope(s + h / 2, yy + h * k1 / 2);
        const double k3 = slope(s + h / 2, yy + h * k2 / 2), k4 = slope(s + h, yy + h * k3);
        yy += h * (k1 + 2 * k2 + 2 * k3 + k4) / 6;
      }
      EXPECT_NEAR(y[static_cast<size_t>(j)], yy, 0.02 * separation)
          << "cell " << j + 1 << ", THMOPT " << thmopt;
    }
  }
}

}  // namespace
}  // namespace braxo::testing_support

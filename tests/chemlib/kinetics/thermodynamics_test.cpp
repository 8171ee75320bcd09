// Species and mixture thermodynamic properties: published fits against the JANAF tables, the
// choice of the fit range, the identities between the members, the mixture sums and the scratch
// tables they leave.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "chemlib/kinetics/compositions.hpp"
#include "chemlib/kinetics/kinetics_fixtures.hpp"
#include "chemlib/kinetics/kinetics_state.hpp"
#include "chemlib/kinetics/mixture_thermodynamics.hpp"
#include "chemlib/kinetics/component_thermodynamics.hpp"

namespace braxo {
namespace {

using namespace kinetics_testing;

using SpeciesRoutine = void (*)(double, const int32_t*, const double*, double*);

// Runs one per-species routine at T and returns its output, entry k - 1 holding species k. The
// vector starts at -1.0, so an entry the routine leaves unwritten shows up in a comparison instead
// of passing as zero. Its length comes from CKPTRS.KK and not from w, so w must be the mechanism
// that CKPTRS currently describes.
std::vector<double> species_values(SpeciesRoutine routine, double T, Loaded& w) {
  std::vector<double> v(static_cast<size_t>(CKPTRS.KK), -1.0);
  routine(T, w.ick(), w.rck(), v.data());
  return v;
}

// The error is measured against b, so the reference value goes second and must not be zero.
double relative(double a, double b) { return std::fabs(a - b) / std::fabs(b); }

TEST(KineticsThermodynamics, PublishedFitsAgreeWithTheJanafTables) {
  Loaded w = load(h2_o2_mechanism());
  // JANAF: cp and s in J/(mol K), h(T) - h(298.15) in kJ/mol.
  struct Row {
    // One-based species number; the loop subtracts 1 before it indexes a result vector.
    int32_t species;
    double T, cp, dh, s;
  };
  const std::vector<Row> table = {
      {N2, 300.0, 29.125, 0.054, 191.789},  {N2, 1000.0, 32.70, 21.463, 228.170},
      {O2, 300.0, 29.387, 0.054, 205.329},  {O2, 1000.0, 34.877, 22.70, 243.578},
      {H2O, 300.0, 33.596, 0.062, 189.042}, {H2O, 1000.0, 41.268, 26.000, 232.74},
      {CO2, 300.0, 37.221, 0.069, 213.915}, {CO2, 1000.0, 54.31, 33.397, 269.299}};
  // Subtracting this baseline removes the enthalpy of formation, which the table's differences
  // from 298.15 K do not contain.
  const auto h298 = species_values(CKHSPN, 298.15, w);
  for (const Row& r : table) {
    const size_t k = static_cast<size_t>(r.species - 1);
    // The routines work in erg: 1 J is 1E7 erg, hence 1E-7 here and for s, and 1E-10 for the
    // enthalpy in kJ.
    const double cp = species_values(CKCPSN, r.T, w)[k] * 1.0E-7;
    const double dh = (species_values(CKHSPN, r.T, w)[k] - h298[k]) * 1.0E-10;
    const double s = species_values(CKSSPN, r.T, w)[k] * 1.0E-7;
    EXPECT_LT(relative(cp, r.cp), 0.003) << r.species << " at " << r.T;
    EXPECT_LT(relative(s, r.s), 0.003) << r.species << " at " << r.T;
    // The table prints h - h(298.15) to 1 J/mol: at 300 K (about 54 J) that last digit is 1%.
    EXPECT_LT(std::fabs(dh - r.dh), 0.003 * r.dh + 0.0005) << r.species << " at " << r.T;
  }
}

TEST(KineticsThermodynamics, AnInteriorFitTemperatureTakesTheLowerRangeAndEndsExtrapolate) {
  // Species 1 with cp/R = 1 below 1000 K and 2 above; species 2 the same with two fit
  // temperatures only, so always the first range.
  Mechanism m;
  m.elements = {{"X", 1.0}};
  // With only the first of the seven coefficients nonzero, cp/R is the same number over a whole
  // range, so the value returned tells which range was used.
  const ThermoFit ranges = {{1.0, 0, 0, 0, 0, 0, 0}, {2.0, 0, 0, 0, 0, 0, 0}};
  m.species = {{"A", {1}, 1.0, ranges}, {"B", {1}, 1.0, ranges}};
  m.fit_counts = {3, 2};
  Loaded w = load(m);
  // The next double after 1000, so the switch is pinned exactly: 1000.0 itself still gives 1 for
  // species A, and the smallest step above it gives 2.
  const double above = std::nextafter(1000.0, 2000.0);
  for (const auto& [T, a, b] : std::vector<std::tuple<double, double, double>>{
           {250.0, 1.0, 1.0}, {1000.0, 1.0, 1.0}, {above, 2.0, 1.0}, {6000.0, 2.0, 1.0}}) {
    // Exact comparison is possible because the zero coefficients add nothing to the 1.0 or 2.0.
    EXPECT_EQ(species_values(CKCPSR, T, w), std::vector<double>({a, b})) << T;
  }
}

TEST(KineticsThermodynamics, MembersFollowTheirFormulasAndOneAnother) {
  Loaded w = load(h2_o2_mechanism());
  const double T = 1500.0, RUT = RU * T;
  const auto cp = species_values(CKCPSN, T, w), cpr = species_values(CKCPSR, T, w);
  const auto cpm = species_values(CKCPSM, T, w), cv = species_values(CKCVSN, T, w);
  const auto cvm = species_values(CKCVSM, T, w), h = species_values(CKHSPN, T, w);
  const auto hr = species_values(CKHSPR, T, w), hm = species_values(CKHSPM, T, w);
  const auto u = species_values(CKUSPN, T, w), um = species_values(CKUSPM, T, w);
  const auto s = species_values(CKSSPN, T, w), sr = species_values(CKSSPR, T, w);
  const auto sm = species_values(CKSSPM, T, w), smh = species_values(CKSMHR, T, w);
  std::vector<double> g(11), gm(11), a(11), am(11);
  CKGSPN(T, w.ick(), w.rck(), g.data());
  CKGSPM(T, w.ick(), w.rck(), gm.data());
  CKASPN(T, w.ick(), w.rck(), a.data());
  // This call stays the last one on w: the scratch checks at the end of the test read what it left
  // behind.
  CKASPM(T, w.ick(), w.rck(), am.data());
  const std::vector<SpeciesData> species = eleven_species();
  for (size_t k = 0; k < species.size(); ++k) {
    const auto& c = species[k].fit.high;  // T above 1000 K
    const double W = species[k].weight;
    // The reference values are written out as plain powers of T, independently of the routines:
    // cp/R is a quartic.
    const double cp_r = c[0] + c[1] * T + c[2] * T * T + c[3] * T * T * T + c[4] * T * T * T * T;
    // h/RT is the integral of cp/R divided by T, which gives the divisors 2 to 5; c[5] is the
    // integration constant.
    const double h_rt = c[0] + c[1] * T / 2 + c[2] * T * T / 3 + c[3] * T * T * T / 4 +
                        c[4] * T * T * T * T / 5 + c[5] / T;
    // s/R is the integral of cp/(R T), so c[0] goes with the logarithm and c[6] is the constant.
    const double s_r = c[0] * std::log(T) + c[1] * T + c[2] * T * T / 2 + c[3] * T * T * T / 3 +
                       c[4] * T * T * T * T / 4 + c[6];
    const std::string name = species[k].name;
    EXPECT_NEAR(cpr[k], cp_r, 1e-12 * std::fabs(cp_r)) << name;
    EXPECT_NEAR(hr[k], h_rt, 1e-12 * std::fabs(h_rt)) << name;
    EXPECT_NEAR(sr[k], s_r, 1e-12 * std::fabs(s_r)) << name;
    // The two terms can nearly cancel, so the tolerance follows their sizes and not that of the
    // difference.
    EXPECT_NEAR(smh[k], s_r - h_rt, 1e-12 * (std::fabs(s_r) + std::fabs(h_rt))) << name;
    // Checked exactly and against the literal, not RU: a change to the constant or the form of the
    // subtraction in CKCVSN fails here.
    EXPECT_EQ(cv[k], cp[k] - 8.314E7) << name;
    EXPECT_NEAR(cp[k], RU * cpr[k], 1e-14 * cp[k]) << name;
    EXPECT_NEAR(cpm[k], cp[k] / W, 1e-14 * cpm[k]) << name;
    EXPECT_NEAR(cvm[k], cpm[k] - RU / W, 1e-14 * cvm[k]) << name;
    EXPECT_NEAR(h[k], RUT * hr[k], 1e-14 * std::fabs(h[k])) << name;
    EXPECT_NEAR(hm[k], h[k] / W, 1e-14 * std::fabs(hm[k])) << name;
    EXPECT_NEAR(u[k], h[k] - RUT, 1e-14 * std::fabs(h[k])) << name;
    EXPECT_NEAR(um[k], hm[k] - RUT / W, 1e-14 * std::fabs(hm[k])) << name;
    EXPECT_NEAR(s[k], RU * sr[k], 1e-14 * s[k]) << name;
    EXPECT_NEAR(sm[k], s[k] / W, 1e-14 * sm[k]) << name;
    // H and T*S may cancel in G and A, so rounding is judged against the size of the terms.
    const double scale = std::fabs(h[k]) + T * s[k];
    EXPECT_NEAR(g[k], h[k] - T * s[k], 1e-14 * scale) << name;
    EXPECT_NEAR(gm[k], (h[k] - T * s[k]) / W, 1e-14 * scale / W) << name;
    EXPECT_NEAR(a[k], h[k] - RUT - T * s[k], 1e-14 * scale) << name;
    EXPECT_NEAR(am[k], (h[k] - RUT - T * s[k]) / W, 1e-14 * scale / W) << name;
  }
  // CKASPM leaves S per mass in species scratch 1 and H per mass in species scratch 2.
  const double* scratch1 = w.rck() + CKPTRS.JRWKS1 - 1;
  // JRWKS2 is a one-based position in the real work array, hence the - 1.
  const double* scratch2 = w.rck() + CKPTRS.JRWKS2 - 1;
  EXPECT_EQ(std::vector<double>(scratch1, scratch1 + 11), sm);
  EXPECT_EQ(std::vector<double>(scratch2, scratch2 + 11), hm);
}

TEST(KineticsThermodynamics, MixturesAreCompositionWeightedSums) {
  Loaded w = load(h2_o2_mechanism());
  // At two atmospheres the pressure term is RU * ln 2; at one it would vanish and go untested.
  const double T = 1200.0, P = 2.0 * PATM;
  // Species 4 and 8 absent: they add nothing and no logarithm of zero is taken.
  std::vector<double> X = {0.2, 0.1, 0.15, 0.0, 0.005, 0.02, 0.001, 0.0, 0.4740, 0.05, 0.0};
  std::vector<double> Y(11);
  CKX2Y(X.data(), w.ick(), w.rck(), Y.data());
  double wtm = 0.0;
  // The mean molar mass turns each sum per mole into the expected value per mass.
  CKMWTX(X.data(), w.ick(), w.rck(), wtm);
  const auto cp = species_values(CKCPSN, T, w), cv = species_values(CKCVSN, T, w);
  const auto h = species_values(CKHSPN, T, w), u = species_values(CKUSPN, T, w);
  const auto s = species_values(CKSSPN, T, w);
  double sum_cp = 0, sum_cv = 0, sum_h = 0, sum_u = 0, sum_s = 0, sum_g = 0, sum_a = 0;
  for (size_t k = 0; k < X.size(); ++k) {
    sum_cp += X[k] * cp[k];
    sum_cv += X[k] * cv[k];
    sum_h += X[k] * h[k];
    sum_u += X[k] * u[k];
    // Zero times log(0) is NaN in floating point, so absent species skip the entropy terms; the
    // four sums above need no such guard.
    if (X[k] == 0.0) continue;
    // Entropy of species k at its own partial pressure X[k] * P, relative to one atmosphere.
    const double mixing = s[k] - RU * std::log(X[k]) - RU * std::log(P / PATM);
    sum_s += X[k] * mixing;
    // G = H - T*S and A = U - T*S, both with the mixing entropy and not the standard one.
    sum_g += X[k] * (h[k] - T * mixing);
    sum_a += X[k] * (u[k] - T * mixing);
  }
  struct Case {
    const char* name;
    double value, expected;
  };
  // Even entries take mole fractions and give values per mole, odd entries take mass fractions and
  // give values per mass. The table below pairs them by index, so a new routine needs its entry in
  // both places.
  double v[14];
  CKCPXN(T, X.data(), w.ick(), w.rck(), v[0]);
  CKCPMX(T, Y.data(), w.ick(), w.rck(), v[1]);
  CKCVXN(T, X.data(), w.ick(), w.rck(), v[2]);
  CKCVMX(T, Y.data(), w.ick(), w.rck(), v[3]);
  CKHMXN(T, X.data(), w.ick(), w.rck(), v[4]);
  CKHMIX(T, Y.data(), w.ick(), w.rck(), v[5]);
  CKUMXN(T, X.data(), w.ick(), w.rck(), v[6]);
  CKUMIX(T, Y.data(), w.ick(), w.rck(), v[7]);
  CKSMXN(P, T, X.data(), w.ick(), w.rck(), v[8]);
  CKSMIX(P, T, Y.data(), w.ick(), w.rck(), v[9]);
  CKGMXN(P, T, X.data(), w.ick(), w.rck(), v[10]);
  CKGMIX(P, T, Y.data(), w.ick(), w.rck(), v[11]);
  CKAMXN(P, T, X.data(), w.ick(), w.rck(), v[12]);
  CKAMIX(P, T, Y.data(), w.ick(), w.rck(), v[13]);
  const std::vector<Case> cases = {{"CKCPXN", v[0], sum_cp}, {"CKCPMX", v[1], sum_cp / wtm},
                                   {"CKCVXN", v[2], sum_cv}, {"CKCVMX", v[3], sum_cv / wtm},
                                   {"CKHMXN", v[4], sum_h},  {"CKHMIX", v[5], sum_h / wtm},
                                   {"CKUMXN", v[6], sum_u},  {"CKUMIX", v[7], sum_u / wtm},
                                   {"CKSMXN", v[8], sum_s},  {"CKSMIX", v[9], sum_s / wtm},
                                   {"CKGMXN", v[10], sum_g}, {"CKGMIX", v[11], sum_g / wtm},
                                   {"CKAMXN", v[12], sum_a}, {"CKAMIX", v[13], sum_a / wtm}};
  for (const Case& c : cases) {
    // A NaN would fail the next check too; this one names the cause directly.
    EXPECT_TRUE(std::isfinite(c.value)) << c.name;
    EXPECT_NEAR(c.value, c.expected, 1e-12 * std::fabs(c.expected)) << c.name;
  }

  // One species alone: the mixture's heat capacity is the species'; afterwards species
  // scratch 1 holds every species' heat capacity per mass.
  std::vector<double> pure(11, 0.0);
  pure[H2O - 1] = 1.0;
  double cp_mix = 0.0;
  CKCPMX(T, pure.data(), w.ick(), w.rck(), cp_mix);
  const auto cpm = species_values(CKCPSM, T, w);
  // Exact, since the other ten species contribute zero and H2O is weighted by 1.0.
  EXPECT_EQ(cp_mix, cpm[H2O - 1]);
  const double* scratch1 = w.rck() + CKPTRS.JRWKS1 - 1;
  EXPECT_EQ(std::vector<double>(scratch1, scratch1 + 11), cpm);
}

}  // namespace
}  // namespace braxo

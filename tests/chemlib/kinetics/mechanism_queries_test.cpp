// Mechanism queries and adjustments, stoichiometric matrices and the Arrhenius parameters: what
// the copies hold, which entries stay untouched, and reaction or species numbers outside the
// tables.
#include "chemlib/kinetics/mechanism_queries.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "chemlib/kinetics/kinetics_fixtures.hpp"
#include "chemlib/kinetics/kinetics_state.hpp"
#include "chemlib/kinetics/kinetics_text.hpp"
#include "chemlib/kinetics/production_rates.hpp"
#include "chemlib/kinetics/reaction_constants.hpp"
#include "chemlib/kinetics/component_thermodynamics.hpp"

namespace braxo {
namespace {

using namespace kinetics_testing;

// These are the counts of query_mechanism(): II is 12 because one reaction is appended to the
// eleven of the base mechanism.
constexpr int32_t MM = 5, KK = 11, II = 12;

// The H2-O2 mechanism with a charged, condensed species and a twelfth reaction H + H => H2 in
// two slots.
Mechanism query_mechanism() {
  // Species constants such as CO2 are numbers counted from 1, so each use as a vector index
  // subtracts 1.
  Mechanism m = h2_o2_mechanism();
  m.species[CO2 - 1].charge = -1;
  m.species[CO2 - 1].phase = 2;
  m.reactions.push_back(reaction(-3, {1.0e14, 0.0, 0.0}, {{-1, H}, {-1, H}}, {{1, H2}}));
  m.wavelengths = {{3, 5.0e-5}};
  return m;
}

TEST(KineticsQueries, WeightsCompositionChargesPhasesAndFits) {
  Loaded w = load(query_mechanism());
  std::vector<double> awt(MM), wt(KK);
  CKATWT(w.ick(), w.rck(), awt.data());
  CKSPWT(w.ick(), w.rck(), wt.data());
  EXPECT_EQ(awt, std::vector<double>({1.00797, 15.9994, 14.0067, 12.01115, 39.948}));
  EXPECT_EQ(wt[H2O2 - 1], 34.01474);

  // Each column is two rows longer than the element count. The -3 fill must survive in those rows,
  // which shows that CKELCM steps by ldim but writes just MM values per species. For CO2 that
  // gives two O, one C and then the two untouched entries.
  const int32_t ldim = MM + 2;
  std::vector<int32_t> ncf(static_cast<size_t>(ldim * KK), -3);
  CKELCM(ldim, w.ick(), w.rck(), ncf.data());
  EXPECT_EQ(std::vector<int32_t>(ncf.begin() + (CO2 - 1) * ldim, ncf.begin() + CO2 * ldim),
            std::vector<int32_t>({0, 2, 0, 1, 0, -3, -3}));

  std::vector<int32_t> charge(KK), phase(KK);
  CKSPCH(w.ick(), w.rck(), charge.data());
  CKSPPH(w.ick(), w.rck(), phase.data());
  EXPECT_EQ(charge[CO2 - 1], -1);
  EXPECT_EQ(phase[CO2 - 1], 2);
  EXPECT_EQ(charge[H2 - 1], 0);

  int32_t mxtmp = 0;
  CKMXTP(w.ick(), mxtmp);
  EXPECT_EQ(mxtmp, 3);
  // Every leading dimension is one larger than the data: eight rows for seven coefficients, three
  // ranges for two, and four temperatures for three. The -1.0 fill then reveals any write past the
  // real extent.
  const int32_t la1 = 8, la2 = 3, ldt = 4;
  std::vector<int32_t> nt(KK, -1);
  std::vector<double> tt(static_cast<size_t>(ldt * KK), -1.0),
      a(static_cast<size_t>(la1 * la2 * KK), -1.0);
  CKTHFT(la1, la2, w.ick(), w.rck(), ldt, nt.data(), tt.data(), a.data());
  EXPECT_EQ(nt, std::vector<int32_t>(KK, 3));
  EXPECT_EQ(std::vector<double>(tt.begin() + ldt, tt.begin() + 2 * ldt),
            std::vector<double>({300.0, 1000.0, 5000.0, -1.0}));
  // The coefficient runs fastest, then the range, then the species, so one species occupies la1 *
  // la2 = 24 values and range 2 begins 8 values into it.
  const double* water = a.data() + (H2O - 1) * la1 * la2;
  EXPECT_EQ(water[6], H2O_FIT.low[6]);         // a7, range 1
  EXPECT_EQ(water[la1 + 5], H2O_FIT.high[5]);  // a6, range 2
  EXPECT_EQ(water[7], -1.0);                   // beyond NFIT
  EXPECT_EQ(water[2 * la1], -1.0);             // beyond MXTMP-1 ranges
}

TEST(KineticsQueries, FallOffThirdBodyWavelengthAndCountsPerReaction) {
  Mechanism m = query_mechanism();
  m.fall_off[0].parameters[7] = 99.0;  // beyond the Troe form's seven parameters
  Loaded w = load(m);
  // Nine rows leave one spare below the eight fall-off parameters, so the last entry of each
  // column must stay -1.0. In column 4 the eighth value must come back as 0.0, not the 99.0 stored
  // above.
  const int32_t ldim = 9;
  std::vector<int32_t> form(II, -1), bath(II, -1);
  std::vector<double> par(static_cast<size_t>(ldim * II), -1.0);
  CKFOPR(ldim, w.ick(), w.rck(), form.data(), bath.data(), par.data());
  // Form 0 marks a reaction without fall-off. Bath 0 means either no fall-off or, as for reaction
  // 4, that the whole mixture acts as the collision partner.
  EXPECT_EQ(form, std::vector<int32_t>({0, 0, 0, 4, 1, 2, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(bath, std::vector<int32_t>({0, 0, 0, 0, N2, AR, 0, 0, 0, 0, 0, 0}));
  auto column = [&](int32_t i) {
    return std::vector<double>(par.begin() + (i - 1) * ldim, par.begin() + i * ldim);
  };
  EXPECT_EQ(column(4),
            std::vector<double>({6.366e20, -1.72, 264.0, 0.6, 100.0, 90000.0, 10000.0, 0.0, -1.0}));
  EXPECT_EQ(column(5), std::vector<double>({2.49e24, -2.3, 24500.0, 0, 0, 0, 0, 0, -1.0}));
  EXPECT_EQ(column(6),
            std::vector<double>({4.53e21, -1.81, 250.0, 0.7, 100.0, 2000.0, 1.1, 0.2, -1.0}));
  EXPECT_EQ(column(1), std::vector<double>({0, 0, 0, 0, 0, 0, 0, 0, -1.0}));

  const int32_t kdim = KK + 1;
  std::vector<double> eff(static_cast<size_t>(kdim * II), -1.0);
  CKTBEF(kdim, w.ick(), w.rck(), eff.data());
  // Species without a listed efficiency count as 1.0, and the extra row past KK keeps its fill.
  // Reaction 7 starts at offset 6 * kdim.
  std::vector<double> reaction7(static_cast<size_t>(kdim), 1.0);
  reaction7[H2 - 1] = 2.5;
  reaction7[H2O - 1] = 12.0;
  reaction7[AR - 1] = 0.0;
  reaction7[KK] = -1.0;
  EXPECT_EQ(std::vector<double>(eff.begin() + 6 * kdim, eff.begin() + 7 * kdim), reaction7);
  // A reaction without third-body data still gets a full column of 1.0 rather than zeros.
  std::vector<double> plain(static_cast<size_t>(kdim), 1.0);
  plain[KK] = -1.0;
  EXPECT_EQ(std::vector<double>(eff.begin(), eff.begin() + kdim), plain);

  std::vector<double> wl(II, -1.0);
  CKRXWL(w.ick(), w.rck(), wl.data());
  EXPECT_EQ(wl, std::vector<double>({0, 0, 5.0e-5, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  // A third-body count of -1 means none is listed, while reaction 7 has 3 for H2, H2O and AR. The
  // sign of the participant count carries reversibility: -4 and -3 mark reactions 8 and 12 as
  // irreversible.
  std::vector<int32_t> ntb(II), nsp(II);
  CKRXCN(w.ick(), w.rck(), ntb.data(), nsp.data());
  EXPECT_EQ(ntb, std::vector<int32_t>({-1, -1, -1, 2, -1, -1, 3, -1, -1, -1, -1, -1}));
  EXPECT_EQ(nsp, std::vector<int32_t>({4, 4, 4, 3, 3, 3, 3, -4, 4, 4, 4, -3}));

  // Species H2O stands on both sides of reaction 11 (net 0) and once in reactions 3, 6 and 9.
  std::vector<double> q(II), cont(II, -1.0);
  // Distinct rates make each contribution traceable: reaction n gets 9 + n, so reactions 3, 6 and
  // 9 give H2O 12, 15 and 18.
  for (int32_t i = 0; i < II; ++i) q[static_cast<size_t>(i)] = 10.0 + i;
  CKSPRC(H2O, q.data(), w.ick(), w.rck(), cont.data());
  EXPECT_EQ(cont, std::vector<double>({0, 0, 12.0, 0, 0, 15.0, 0, 0, 18.0, 0, 0, 0}));
  CKSPRC(H, q.data(), w.ick(), w.rck(), cont.data());
  // Reaction 11 holds 2 H in its coefficient and reaction 12 has H in two slots of -1. Both must
  // come to -2, so repeated slots have to be summed.
  EXPECT_EQ(cont[10], -2.0 * 20.0);
  EXPECT_EQ(cont[11], -2.0 * 21.0);
}

TEST(KineticsQueries, EnthalpyConstantsReadAndReplaced) {
  Loaded w = load(query_mechanism());
  const double T = 1500.0;
  std::vector<double> h0(KK), cp0(KK), h1(KK), cp1(KK);
  CKHSPN(T, w.ick(), w.rck(), h0.data());
  CKCPSN(T, w.ick(), w.rck(), cp0.data());
  std::vector<double> h6 = {-1.0e4, -2.0e4, 77.0};
  // A negative species number stores the values and a positive one reads them. Two temperature
  // ranges mean two constants, so the third entry stays 77.0 both ways.
  CKHCON(-O2, w.rck(), h6.data());
  std::vector<double> back(3, 77.0);
  CKHCON(O2, w.rck(), back.data());
  EXPECT_EQ(back, std::vector<double>({-1.0e4, -2.0e4, 77.0}));
  CKHSPN(T, w.ick(), w.rck(), h1.data());
  CKCPSN(T, w.ick(), w.rck(), cp1.data());
  // At 1500 K the upper range applies. The constant enters H/RT as a6/T, so the molar enthalpy
  // shifts by RU times the change in a6, whatever the temperature. Heat capacity does not contain
  // a6 and must be identical.
  EXPECT_NEAR(h1[O2 - 1] - h0[O2 - 1], RU * (-2.0e4 - O2_FIT.high[5]), 1e-6 * std::fabs(h0[1]));
  EXPECT_EQ(cp1, cp0);
  // With O2 aligned, the comparison of whole vectors proves that no other species moved.
  h0[O2 - 1] = h1[O2 - 1];
  EXPECT_EQ(h1, h0);

  // No species 0, none beyond KK: neither the tables nor H6 change.
  const std::vector<double> before = w.R;
  // INT_MIN has no positive counterpart in 32 bits, so negating it before the range check would
  // overflow.
  for (int32_t k : {0, KK + 1, -(KK + 1), INT_MIN}) {
    std::vector<double> values(3, 5.0);
    CKHCON(k, w.rck(), values.data());
    EXPECT_EQ(values, std::vector<double>(3, 5.0)) << k;
    EXPECT_EQ(w.R, before) << k;
  }
}

TEST(KineticsQueries, StoichiometricMatrices) {
  Loaded w = load(query_mechanism());
  const int32_t ndim = KK + 2;
  // Both matrices start filled with 9, and the two rows past KK in each column must keep it.
  std::vector<int32_t> net(static_cast<size_t>(ndim * II), 9), reactants(net);
  CKSTCM(ndim, w.ick(), w.rck(), net.data());
  CKSTCR(ndim, w.ick(), w.rck(), reactants.data());
  auto column = [&](const std::vector<int32_t>& nu, int32_t i) {
    return std::vector<int32_t>(nu.begin() + (i - 1) * ndim, nu.begin() + i * ndim);
  };
  // 11: 2H + H2O <=> H2 + H2O; 12: H + H => H2 in two slots.
  const std::vector<int32_t> both = {1, 0, 0, -2, 0, 0, 0, 0, 0, 0, 0, 9, 9};
  EXPECT_EQ(column(net, 11), both);
  EXPECT_EQ(column(net, 12), both);
  // The reactant matrix keeps H2O at -1 for reaction 11, although it cancels to 0 in the net
  // matrix.
  const std::vector<int32_t> left11 = {0, 0, -1, -2, 0, 0, 0, 0, 0, 0, 0, 9, 9};
  const std::vector<int32_t> left12 = {0, 0, 0, -2, 0, 0, 0, 0, 0, 0, 0, 9, 9};
  EXPECT_EQ(column(reactants, 11), left11);
  EXPECT_EQ(column(reactants, 12), left12);
  EXPECT_EQ(column(net, 5), std::vector<int32_t>({0, 0, 0, 0, 0, 2, 0, -1, 0, 0, 0, 9, 9}));
}

TEST(KineticsQueries, ArrheniusParametersReadAndReplaced) {
  Loaded w = load(query_mechanism());
  double a = 0.0;
  CKAFAC(5, w.rck(), a);
  EXPECT_EQ(a, 2.0e12);
  a = 3.5e12;
  // The sign of the reaction number selects the direction: -5 writes A of reaction 5 and 5 reads
  // it back.
  CKAFAC(-5, w.rck(), a);
  a = 0.0;
  CKAFAC(5, w.rck(), a);
  EXPECT_EQ(a, 3.5e12);
  std::vector<double> A(II), B(II), E(II);
  CKARRL(w.ick(), w.rck(), A.data(), B.data(), E.data());
  // Replacing A must leave the temperature exponent and activation temperature in the same row
  // alone.
  EXPECT_EQ(std::vector<double>({A[4], B[4], E[4]}), std::vector<double>({3.5e12, 0.9, 24500.0}));
  double pf = 0.0;
  CKPFAC(7, w.rck(), pf);
  EXPECT_EQ(pf, 1.0);
  pf = 0.25;
  CKPFAC(-7, w.rck(), pf);
  // JRARR counts from 1 and each reaction has four values, the multiplier being the fourth.
  // Reaction 7 therefore starts 24 values in and its multiplier is 3 further on.
  EXPECT_EQ(w.R[static_cast<size_t>(CKPTRS.JRARR - 1 + 6 * 4 + 3)], 0.25);

  // Reaction numbers outside 1..II read and write nothing.
  const std::vector<double> before = w.R;
  for (int32_t ir : {0, II + 1, -(II + 1), INT_MIN, INT_MAX}) {
    double value = 42.0;
    CKAFAC(ir, w.rck(), value);
    CKPFAC(ir, w.rck(), value);
    EXPECT_EQ(value, 42.0) << ir;
    EXPECT_EQ(w.R, before) << ir;
  }
}

TEST(KineticsQueries, CoefficientsAtTheEndsOfTheIntegerRangeStayDefined) {
  // The file's coefficients are not checked; sums, magnitudes and powers of them must not
  // overflow (the sanitizer build sees it), and a coefficient without a text is a text error.
  Mechanism m = query_mechanism();
  // INT_MIN has no 32-bit magnitude, and two INT_MAX coefficients cannot be added in 32 bits, so
  // both kinds of overflow are provoked in one reaction.
  m.reactions[0].slots[0].nu = INT_MIN;
  m.reactions[0].slots[3].nu = INT_MAX;
  m.reactions[0].slots[4].nu = INT_MAX;
  Loaded w = load(m);
  std::vector<int32_t> nu(static_cast<size_t>(KK * II));
  CKSTCM(KK, w.ick(), w.rck(), nu.data());
  std::string text(40, ' ');
  int32_t length = 0;
  bool ierr = false;
  CKSYMR(1, 49, w.ick(), w.rck(), w.C, length, text, ierr);
  EXPECT_TRUE(ierr);
  std::vector<double> C(KK, 0.5), wdot(KK);
  // The resulting rates are not compared. The call is here to run the concentration powers and
  // coefficient sums with these extremes.
  CKWDC(1500.0, C.data(), w.ick(), w.rck(), wdot.data());
}

}  // namespace
}  // namespace braxo

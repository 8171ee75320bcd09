// The deposition module's gas chemistry on a fabricated slab: the chemistry patch's sources of
// TEM1 and the species by hand, the relaxation patch, the closure of the stored species and its
// output copies, and the point-by-point solution's flag, stores and Newton step.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "models/cvd/deposition_fixture.hpp"
#include "models/cvd/module_data.hpp"
#include "models/cvd/thermo_fits.hpp"
#include "rundata/blocks.hpp"
#include "solvers/solver_state.hpp"
#include "support/named_entries.hpp"

namespace braxo::testing_support {
namespace {

using namespace cvd;

constexpr double kR = 8.31441;

// Nitrogen (16, stored), silane (17) and hydrogen (18) solved; the gas reaction SIH4 => H2 of
// rate constant 10/s (class 1); 800 K at 1E4 Pa; a chemistry patch over the slab.
class GasChemistry : public DepositionModule {
 protected:
  static constexpr int32_t kSu = 32500, kAp = 32600, kKd7 = 32700, kVolumes = 32800;
  void prepare(bool usolve, float temperature_exponent = 0.0f) {
    ChemidatEntry e;
    e.number = 1;
    e.equation = "SIH4 => H2";
    e.rate[0] = 10.0f;
    e.rate[1] = temperature_exponent;
    e.species = {{"SIH4", -1}, {"H2", 1}};
    e.type = 100;
    // Hydrogen's enthalpy constant -5000 K: the reaction has a heat.
    std::vector<CaseSpecies> species = deposition_species();
    species[2].a6 = -5000.0f;
    for (const auto& [name, text] : cvd_database_files(species, {e}))
      write_records(name, {text.substr(0, text.size() - 1)});
    variables({{16, "C1", false}, {17, "C2", true}, {18, "C3", true}}, 0.1f, true, true,
              {{46, "FR02", variable_store(46), false}, {47, "SP02", variable_store(47), false},
               {48, "SN02", variable_store(48), false}});
    add_named("CVD", "NGREAC", 'I', "1");
    add_named("CVD", "GREAC(1)", 'I', "1");
    USOLVE = usolve;
    PRESS0 = 1.0e4f;
    ASSERT_EQ(start(), End::Normal);
    for (int32_t iz = 1; iz <= kNz; ++iz)
      for (int32_t i = 1; i <= kNxny; ++i) {
        cell(kTem1, i, iz) = 800.0f;
        cell(16, i, iz) = 0.7f;
        cell(17, i, iz) = 0.2f;
        cell(18, i, iz) = 0.1f;
      }
    KSU = kSu;
    KAP = kAp;
    KD7 = kKd7;
    for (int32_t i = 1; i <= kNxny; ++i) F[kVolumes + i] = 1.0f;
    KXYVOL = kVolumes;
    patches({{"CHEM", 8, {.ixl = 4, .iyl = 3, .izl = 3}}}, {});
    at(19, 2);
    at(19, 3);
    current(1);
  }
  // Silane's concentration and its consumption c W k (kg/m3/s), by hand.
  static double silane_concentration() {
    const double n1 = 0.7 / MOLW(1), n2 = 0.2 / MOLW(2), n3 = 0.1 / MOLW(3);
    return 1.0e4 * (n2 / (n1 + n2 + n3)) / (kR * 800.0);
  }
  static float& source(float* row, int32_t i) { return row[i]; }
  static float* cs(int32_t l0, int32_t k) { return F + field_row(l0, k, IZ); }
};

// TEM1's calls: the coefficient TINY, and a value that makes the source the heat of reaction
// -sum omega_k h_k(250)/W_k; they fill CS_P and CS_N of the slab (silane consumed at
// c W k, hydrogen produced as much), and SP02/SN02 at the last sweep. The species' calls: the
// consumption linearised in Y, the production explicit.
TEST_F(GasChemistry, PatchSourcesByHand) {
  prepare(false);
  LSWEEP = ISWSTP = 1;
  at(19, 9, kTem1);
  at(13, 2, kTem1);
  EXPECT_EQ(F[kCo + 7], TINY);
  at(13, 13, kTem1);
  const double rate = silane_concentration() * 10.0;  // mol/m3/s
  EXPECT_NEAR(cs(L0CSN, 2)[7], -rate * MOLW(2), 1.0e-4 * rate * MOLW(2));
  EXPECT_NEAR(cs(L0CSP, 3)[7], rate * MOLW(3), 1.0e-4 * rate * MOLW(3));
  EXPECT_NEAR(cs(L0CSTN, 2)[7], -rate * MOLW(2), 1.0e-4 * rate * MOLW(2));
  EXPECT_EQ(cs(L0CSP, 2)[7], 0.0f);
  const auto h = [](int32_t k) { return H0(COEFA[k], COEFB[k], TLOW[k], TMID[k], THIGH[k], 250.0f); };
  const double heat = -(-rate * h(2) + rate * h(3));
  EXPECT_NEAR(F[kVal + 7] * TINY, heat, 1.0e-4 * std::fabs(heat));
  EXPECT_EQ(cell(47, 7), cs(L0CSP, 2)[7]) << "SP02";
  EXPECT_EQ(cell(48, 7), cs(L0CSN, 2)[7]) << "SN02";

  at(13, 2, 17);
  const double cn = cs(L0CSN, 2)[7];
  EXPECT_NEAR(F[kCo + 7], -(cn - TINY) / (TINY + 0.2), 1.0e-6 * std::fabs(cn) / 0.2);
  at(13, 13, 17);
  EXPECT_EQ(F[kVal + 7], 0.0f) << "no production of silane";
  at(13, 13, 18);
  const double cp = cs(L0CSP, 3)[7];
  const double value = -(TINY + 0.1) * cp / (cs(L0CSN, 3)[7] - TINY);
  EXPECT_NEAR(F[kVal + 7], value, 1.0e-5 * std::fabs(value));
}

// A rate constant beyond single precision (10 T^20 at 800 K) stops the process, naming the patch
// and the cell, before an infinity reaches a source.
TEST_F(GasChemistry, RatesBeyondTheRangeStop) {
  prepare(false, 20.0f);
  at(19, 9, kTem1);
  EXPECT_EQ(ended([] { at(13, 13, kTem1); }), End::ProcessStop);
  const std::vector<std::string> screen = new_screen_lines();
  EXPECT_TRUE(has_line(screen, "Gas reaction rates not finite"));
  EXPECT_TRUE(has_line(screen, "at patch CHEM"));
  char where[40];
  std::snprintf(where, sizeof where, "cell IX=   1 IY=   1 IZ=%4d", IZ);
  EXPECT_TRUE(has_line(screen, where));
}

// The relaxation patch: GREAT at the first sweep, then 1/(CHMRLX tau + TINY) with the chemical
// time scale tau = min(|rho y/(TINY + CSTP)|, |rho y/(CSTN - TINY)|).
TEST_F(GasChemistry, RelaxationPatch) {
  prepare(false);
  patches({{"RELT", 8, {.ixl = 4, .iyl = 3, .izl = 3}}}, {});
  current(1);
  at(13, 2, 17);
  EXPECT_EQ(F[kCo + 1], GREAT);
  ISWEEP = 2;
  cs(L0CSTP, 2)[1] = 0.5f;
  cs(L0CSTN, 2)[1] = -2.0f;
  at(13, 2, 17);
  const double tau = std::min(0.2 / 0.5, 0.2 / 2.0);
  EXPECT_NEAR(F[kCo + 1], 1.0 / (0.5 * tau), 1.0e-4 / (0.5 * tau));
}

// The end of a slab: the stored species closes the mass fractions (at least 0), an excluded cell
// has none; at the last sweep FR02 receives silane's mole fraction.
TEST_F(GasChemistry, ClosureOfTheStoredSpecies) {
  prepare(false);
  variables({{16, "C1", false}, {17, "C2", true}, {18, "C3", true}}, 0.1f, true, true,
            {{46, "FR02", variable_store(46), false}, {49, "VPOR", variable_store(49), false}});
  fields.VPOR = 49;
  for (int32_t i = 1; i <= kNxny; ++i) {
    cell(49, i) = 1.0f;
    cell(17, i) = 0.3f;
    cell(18, i) = 0.5f;
  }
  cell(17, 2) = 0.8f;  // more than the room left
  cell(49, 3) = 0.0f;
  LSWEEP = ISWSTP = 1;
  at(19, 3);
  at(19, 6);
  EXPECT_FLOAT_EQ(cell(16, 1), 0.2f);
  EXPECT_EQ(cell(16, 2), 0.0f);
  EXPECT_EQ(cell(17, 3), 0.0f);
  EXPECT_EQ(cell(16, 3), 0.0f);
  const double n1 = 0.2 / MOLW(1), n2 = 0.3 / MOLW(2), n3 = 0.5 / MOLW(3);
  EXPECT_NEAR(cell(46, 1), n2 / (n1 + n2 + n3), 1.0e-5);
}

// USOLVE: before the linear solvers the species from the stored one to the last are marked as
// solved elsewhere (their corrections 0); the species solved before the last keep their
// equation, the last one's call solves all of them by Newton's method, relaxed by half.
TEST_F(GasChemistry, PointByPoint) {
  prepare(true);
  at(19, 9, kTem1);
  at(13, 13, kTem1);  // the slab's rate constants
  EXPECT_EQ(F[L0RF + 1], 10.0f);
  USER = false;
  for (int32_t i = 1; i <= kNxny; ++i) F[kKd7 + i] = 4.0f;
  at(8, 14, 17);
  EXPECT_TRUE(USER);
  EXPECT_EQ(F[kKd7 + 5], 0.0f);
  at(8, 14, kTem1);
  EXPECT_FALSE(USER) << "TEM1 is solved by the linear solvers";

  ISWEEP = 2;
  for (int32_t i = 1; i <= kNxny; ++i) F[kSu + i] = -1.0f, F[kAp + i] = 1.0e3f;
  at(19, 10, 17);
  EXPECT_EQ(F[slab_row(L0APKT, 2) + 5], 1.0e3f);
  EXPECT_EQ(F[slab_row(L0SUKT, 2) + 5], -1.0f);
  // The last species (hydrogen: SU 0): Newton's step on the cell's balances, volume 1 and density
  // 1 (c = y/W), the rates at the new values: silane dx2 = b2/(a2 + k) with b2 = -1, hydrogen
  // dx3 = W3 k dx2/(W2 a3); half of each goes to the fields, and the stored species takes half
  // of what the new values leave.
  for (int32_t i = 1; i <= kNxny; ++i) F[kSu + i] = 0.0f;
  at(19, 10, 18);
  const double dx2 = -1.0 / (1.0e3 + 10.0);
  const double dx3 = MOLW(3) * 10.0 * dx2 / (MOLW(2) * 1.0e3);
  EXPECT_NEAR(cell(17, 5), 0.2 + 0.5 * dx2, 1.0e-6);
  EXPECT_NEAR(cell(18, 5), 0.1 + 0.5 * dx3, 1.0e-7);
  EXPECT_NEAR(cell(16, 5), 0.5 * 0.7 + 0.5 * (1.0 - (0.2 + dx2) - (0.1 + dx3)), 1.0e-6);

  // A Newton step without a value (a source that is not a number) leaves the cell as it was.
  cell(17, 6) = 0.2f, cell(18, 6) = 0.1f, cell(16, 6) = 0.7f;
  F[kSu + 6] = std::numeric_limits<float>::quiet_NaN();
  at(19, 10, 18);
  EXPECT_EQ(cell(17, 6), 0.2f);
  EXPECT_EQ(cell(18, 6), 0.1f);
  EXPECT_EQ(cell(16, 6), 0.7f);
}

}  // namespace
}  // namespace braxo::testing_support

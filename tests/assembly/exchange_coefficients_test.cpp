// Exchange coefficients with a density of 1.25 in the current slab and 1.5 in the high slab, a
// specific heat of 700 and a laminar viscosity of 0.002: the plain, conductivity, enthalpy,
// temperature and turbulent forms, the high slab, solid and vacant cells, and the refusal of
// Prandtl numbers that would divide by zero.
#include <gtest/gtest.h>

#include <string>

#include "assembly/assembly_words.hpp"
#include "assembly/exchange_coefficients.hpp"
#include "assembly_case.hpp"
#include "util/messages/stop.hpp"
#include "props/property_routing.hpp"
#include "rundata/input/property_flags.hpp"
#include "util/slab/slab_primitives.hpp"

namespace braxo {
namespace {

using testing_support::add_variable;
using testing_support::BrxdatRun;

constexpr float kNu = 0.002f, kCp = 700.0f, kRho = 1.25f, kRhoHigh = 1.5f;

class Exchange : public testing_support::AssemblyCase {
 protected:
  void SetUp() override {
    AssemblyCase::SetUp();
    BrxdatRun run = flow_run(2, 2, 3);
    run.set("RHO1", run.get_real("TLPX1")).set("ENUT", 0.01).set("CP1", 700.0);
    add_variable(run, 14, "H1", 6);
    add_variable(run, 16, "C1", 6);
    add_variable(run, 18, "TEM1", 6);
    lay_out_case(run);
    ASSERT_TRUE(VARRH1);
    ASSERT_NE(KRHO1H, KRHO1);
    ASSERT_NE(KGAMH, 0);
    ASSERT_NE(KCP1, 0);
    ASSERT_NE(KMU, 0);
    GEOM();
    TURBON = true;
    ITEM1 = 18;
    go_to_slab(2);
    for (int32_t i = 1; i <= NXNY; ++i) {
      F[KRHO1 + i] = kRho;
      F[KRHO1H + i] = kRhoHigh;
      F[KMULM + i] = F[KMULMH + i] = kNu;
      F[KCP1 + i] = F[KCP1H + i] = kCp;
      F[KMU + i] = F[KMUH + i] = 0.03f * i;
    }
  }
  // The variable n assembled: the flags its classification sets.
  static void variable(int32_t n, float prndtl, float prt) {
    INDVAR = n;
    PRNDTL[n] = prndtl;
    PRT[n] = prt;
    TEM = n == ITEM1;
    ENTH = n == 14 || n == 15;
  }
};

struct Form {
  const char* name;
  int32_t n;
  float prndtl, prt;
  bool varnut;
  // Expected laminar and turbulent parts for density rho and viscosity field value mu (cell i).
  float (*laminar)(float rho);
  float (*turbulent)(float rho, float mu);
  float (*kd12)(float rho);
};

class ExchangeForms : public Exchange, public ::testing::WithParamInterface<Form> {};

TEST_P(ExchangeForms, CurrentAndHighSlab) {
  const Form& f = GetParam();
  variable(f.n, f.prndtl, f.prt);
  VARNUT = f.varnut;
  if (f.n == 14 || f.n == 18) {
    GAMMTH();
  } else {
    GAMM();
  }
  for (int32_t i = 1; i <= NXNY; ++i) {
    const float mu = 0.03f * i;
    EXPECT_FLOAT_EQ(F[KGMLM + i], f.laminar(kRho)) << i;
    EXPECT_FLOAT_EQ(F[KGAM + i], f.laminar(kRho) + f.turbulent(kRho, mu)) << i;
    EXPECT_FLOAT_EQ(F[KGMLMH + i], f.laminar(kRhoHigh)) << i;
    EXPECT_FLOAT_EQ(F[KGAMH + i], f.laminar(kRhoHigh) + f.turbulent(kRhoHigh, mu)) << i;
    EXPECT_FLOAT_EQ(F[KD12 + i], f.kd12(kRho)) << i;
  }
  EXPECT_EQ(IGSH, 0);
}

float plain(float rho) { return rho * kNu / 0.7f; }
float turbulent_constant(float rho, float) { return rho * 0.01f / 0.9f; }
float turbulent_field(float rho, float mu) { return rho * mu / 0.9f; }
float turbulent_given(float rho, float) { return rho * 0.3f; }
float enthalpy(float rho) { return rho * kNu * kCp / 0.7f; }
float enthalpy_turbulent(float rho, float) { return rho * 0.01f / 0.9f * kCp; }
float conductivity(float) { return 0.025f; }
float given_laminar(float rho) { return 0.004f * rho; }

INSTANTIATE_TEST_SUITE_P(
    Forms, ExchangeForms,
    ::testing::Values(
        // Plain: rho*nu/PRNDTL and rho*ENUT/PRT.
        Form{"plain", 16, 0.7f, 0.9f, false, plain, turbulent_constant, plain},
        // An ENUT field divided by PRT.
        Form{"viscosity_field", 16, 0.7f, 0.9f, true, plain, turbulent_field, plain},
        // PRT < 0 and PRNDTL < 0 give the coefficients themselves (times the density).
        Form{"given", 16, -0.004f, -0.3f, false, given_laminar, turbulent_given, given_laminar},
        // Enthalpy: rho*nu*cp/PRNDTL and rho*ENUT/PRT*cp.
        Form{"enthalpy", 14, 0.7f, 0.9f, false, enthalpy, enthalpy_turbulent, enthalpy},
        // Conductivity: PRNDTL = -k gives k, without density or specific heat.
        Form{"conductivity", 14, -0.025f, 0.9f, false, conductivity, enthalpy_turbulent,
             conductivity},
        // Temperature: the specific heat comes after the copy into KD12.
        Form{"temperature", 18, 0.7f, 0.9f, false, enthalpy, enthalpy_turbulent, plain}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Exchange, TheLastSlabHasNoHighSlabPass) {
  go_to_slab(3);
  FILLNXY(KGAMH, -7.0f);
  variable(16, 0.7f, 0.9f);
  GAMM();
  EXPECT_EQ(F[KGAMH + 1], -7.0f);
  EXPECT_FLOAT_EQ(F[KGAM + 1], plain(F[KRHO1 + 1]) + turbulent_constant(F[KRHO1 + 1], 0.0f));
}

TEST_F(Exchange, VelocitiesGetFixedValuesInSolidAndVacantCells) {
  make_solid(2, 1, 1);
  const int64_t vacant = static_cast<int64_t>(L0FACE) + NXNY + 2;  // cell 2 of slab 2
  set_word_int(vacant, word_int(vacant) | (1 << 14));
  SOLIDM = true;
  TURBON = false;
  variable(3, 1.0f, 1.0f);
  VISC();
  EXPECT_EQ(F[KGAM + 1], 1.0e10f);
  EXPECT_EQ(F[KGAM + 2], 1.0e-10f);
  EXPECT_FLOAT_EQ(F[KGAM + 3], kRho * kNu);
  EXPECT_FLOAT_EQ(F[KGAMH + 1], kRhoHigh * kNu);  // the high slab holds no solid
}

// A TLPX value of PRNDTL takes the Prandtl numbers of the property option from KD1, which divide
// the viscosity (and then the enthalpy's specific heat multiplies).
TEST_F(Exchange, APropertyOptionPrandtlNumberDividesTheViscosity) {
  indprp_hook = [](int32_t prop, int32_t) {
    if (prop == 7) FILLNXY(KD1, 0.5f);
  };
  TURBON = false;
  variable(14, TLPX, 0.9f);
  GAMMTH();
  EXPECT_FLOAT_EQ(F[KGAM + 1], kRho * kNu * kCp / 0.5f);
  EXPECT_FLOAT_EQ(F[KGAMH + 1], kRhoHigh * kNu * kCp / 0.5f);
}

struct Refusal {
  const char* name;
  int32_t n;
  float prndtl;
  float kd1;
  const char* text;
};

class ExchangeRefusal : public Exchange, public ::testing::WithParamInterface<Refusal> {};

TEST_P(ExchangeRefusal, StopsNamingTheVariable) {
  const Refusal& c = GetParam();
  static float kd1;
  kd1 = c.kd1;
  indprp_hook = [](int32_t prop, int32_t) {
    if (prop == 7) FILLNXY(KD1, kd1);
  };
  variable(c.n, c.prndtl, 0.9f);
  runs_left();
  EXPECT_THROW(c.n == 3 ? VISC() : GAMM(), RunStop);
  const auto p = printed();
  EXPECT_TRUE(has_line(p, c.text));
  EXPECT_TRUE(has_line(p, std::string(NAME[c.n].trimmed())));
}

INSTANTIATE_TEST_SUITE_P(
    Settings, ExchangeRefusal,
    ::testing::Values(Refusal{"zero_velocity_prandtl", 3, 0.0f, 1.0f, "must be"},
                      Refusal{"negative_velocity_prandtl", 3, -2.0f, 1.0f, "must be"},
                      Refusal{"zero_prandtl_field", 16, -10110.0f, 0.0f, "KD1 not positive"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Exchange, FixedValuesOfSolidVacantAndPorousCells) {
  make_solid(2, 1, 1);
  const int64_t w = static_cast<int64_t>(L0FACE) + NXNY;
  set_word_int(w + 2, 1 << 14);  // vacant
  set_word_int(w + 3, 1 << 15);  // porous
  const int32_t l = KD4;
  FILLNXY(l, 5.0f);
  GAMPRP(l, 2.0f, true);
  EXPECT_EQ(F[l + 1], 2.0f);
  EXPECT_EQ(F[l + 2], 5.0f);
  FILLNXY(l, 5.0f);
  GAMPRP(l, 2.0f, false);
  EXPECT_EQ(F[l + 1], 5.0f);
  EXPECT_EQ(F[l + 2], 2.0f);
  EXPECT_EQ(F[l + 3], 2.0f);
  FILLNXY(l, 5.0f);
  GAMPRP(l, 1.0e10f, false);
  EXPECT_EQ(F[l + 1], 1.0e10f);
  EXPECT_EQ(F[l + 2], 1.0e-10f);
  EXPECT_EQ(F[l + 3], 5.0f);
  EXPECT_EQ(F[l + 4], 5.0f);
}

}  // namespace
}  // namespace braxo

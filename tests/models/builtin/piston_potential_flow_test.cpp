// The piston grid against the crank formula and the constant speed, and the potential-flow
// velocities of linear potentials and stream functions on a fabricated 4 x 3 x 3 run.
#include "models/builtin/piston_potential_flow.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "assembly/assembly_words.hpp"
#include "control/time_step_words.hpp"
#include "objects/moving_blockages.hpp"
#include "builtin_fixture.hpp"

namespace braxo {
namespace {

// ---- The piston grid ---------------------------------------------------------------------------

class Piston : public testing_support::SpecialRun {
 protected:
  // Each test starts from face positions 0.1, 0.2 ... 0.6. With IZW1 = 3 the piston starts at 0.3
  // and the top of the bowl, three slabs higher, at 0.6. piston_state is a global, so it is reset
  // here to keep the velocities of one test out of the next.
  void SetUp() override {
    SpecialRun::SetUp();
    grid(1, 1, 6);
    // Offsets are used with indices from 1, so F[K + NZ] is the last entry addressed; taking NZ +
    // 1 words leaves room for it.
    for (int32_t* k : {&KZZW, &KZZG, &KZDZ, &KZDZG, &KZWG, &KZDZO}) *k = take(NZ + 1);
    for (int32_t k = 1; k <= NZ; ++k) F[KZZW + k] = 0.1f * static_cast<float>(k);
    IZW1 = 3;
    FSTEP = 1;
    NULLPR = true;
    piston_state = PistonState{};
  }
  static float zw(int32_t k) { return F[KZZW + k]; }
  // n steps of length dt from TIM = 0.
  static void steps(int32_t n, float dt) {
    // ISTEP and TIM are the run's own globals and advance together, TIM being the time at the end
    // of the step. The grid moves cumulatively, so a second call needs a fresh SetUp to start from
    // 0.3.
    for (ISTEP = 1; ISTEP <= n; ++ISTEP) {
      TIM = dt * static_cast<float>(ISTEP);
      GXPIST(ISTEP, NZ, TIM, dt, 1, 1, 1, 1);
    }
  }
};

TEST_F(Piston, CrankLaw) {
  AZW1 = 2.0f;   // rad/s
  BZW1 = 0.05f;  // crank radius
  CZW1 = 3.0f;   // rod / crank
  // The reference position is worked in double precision, apart from the float code under test.
  // The offset 0.3 - 2*0.05 = 0.2 puts the top of the stroke at the starting height 0.3: at angle
  // 0 the sum is 0.2 + 0.05*2, and at half a turn 0.2.
  auto crank = [](double theta) {
    const double zoff = 0.3 - 2 * 0.05, q = std::sin(theta) / 3.0;
    return zoff + 0.05 * (1 + std::cos(theta) + 3.0 * (1 - std::sqrt(1 - q * q)));
  };
  EXPECT_NEAR(crank(0.0), 0.3, 1e-12);
  EXPECT_NEAR(crank(M_PI), 0.3 - 0.1, 1e-12);
  for (int32_t n : {1, 4, 9}) {
    // The faces have moved by the end of a pass, so the fixture is rebuilt for each step count and
    // the settings are given after SetUp.
    TearDown();
    SetUp();
    AZW1 = 2.0f;
    BZW1 = 0.05f;
    CZW1 = 3.0f;
    steps(n, 0.1f);
    const double piston = crank(2.0 * 0.1 * n);
    EXPECT_NEAR(zw(IZW1), piston, 2e-6) << n << " steps";
    EXPECT_NEAR(zw(NZ), piston + 0.3, 2e-6) << "the bowl rides BOWL above the piston";
    EXPECT_NEAR(zw(1), piston / 3.0, 2e-6) << "faces below the piston share its motion";
    EXPECT_NEAR(zw(5) - zw(4), 0.1, 2e-6) << "the bowl keeps its slabs";
    // The stored velocity is the mean over the last step, the change of position divided by 0.1.
    // The division magnifies the rounding of the positions, hence a wider tolerance than theirs.
    EXPECT_NEAR(piston_state.wav[0], (piston - crank(2.0 * 0.1 * (n - 1))) / 0.1, 1e-4);
  }
}

TEST_F(Piston, ConstantSpeedAndNoPiston) {
  // AZW1 equal to TLPXN(1) selects the constant-speed law, in which BZW1 is the speed and no
  // longer the crank radius. Five steps of 0.5 at 0.02 raise the piston and the bowl by 0.05, to
  // 0.35 and 0.65.
  AZW1 = TLPXN(1);
  BZW1 = 0.02f;
  steps(5, 0.5f);
  EXPECT_NEAR(zw(IZW1), 0.3 + 5 * 0.02 * 0.5, 1e-6);
  EXPECT_NEAR(zw(NZ), 0.6 + 5 * 0.02 * 0.5, 1e-6);
  EXPECT_EQ(piston_state.wav[0], 0.02f);
  EXPECT_EQ(piston_state.wav[1], 0.02f);

  TearDown();
  SetUp();
  IZW1 = 7;  // beyond NZ: nothing moves
  AZW1 = TLPXN(1);
  BZW1 = 0.02f;
  steps(2, 0.5f);
  EXPECT_EQ(zw(NZ), 0.6f);
}

TEST_F(Piston, PrintOut) {
  AZW1 = TLPXN(1);
  BZW1 = 0.02f;
  NULLPR = false;
  ISTEP = 1;
  TIM = 0.5f;
  GXPIST(1, NZ, 0.5f, 0.5f, 3, 3, 100, 1);  // the last sweep
  const auto lines = printed();
  EXPECT_TRUE(testing_support::has_line(lines, "two-part expanding-grid parameters at:"));
  for (const char* name : {"time", "new zpis", "new zbwl", "vel pist", "vel bowl"})
    EXPECT_TRUE(testing_support::has_line(lines, name)) << name;
}

TEST_F(Piston, UnsuitableSettingsStopAtOnce) {
  struct Case {
    float b, c;
  };
  // The three cases are a zero crank radius, a zero ratio and a rod shorter than the crank. With a
  // ratio of 0.5, a quarter turn gives q = 2 and the root of 1 - 4, which has no real value.
  for (const Case& k : {Case{0.0f, 3.0f}, Case{0.05f, 0.0f}, Case{0.05f, 0.5f}}) {
    TearDown();
    SetUp();
    AZW1 = 2.0f;
    BZW1 = k.b;
    CZW1 = k.c;
    ISTEP = 1;
    EXPECT_TRUE(stops([] { GXPIST(1, NZ, 0.1f, 0.1f, 1, 1, 1, 1); })) << k.b << " " << k.c;
    EXPECT_TRUE(testing_support::has_line(printed(), "unsuitable settings for piston movement"));
    EXPECT_EQ(zw(IZW1), 0.3f) << "nothing moved";
  }
}

// ---- Potential flow ----------------------------------------------------------------------------

constexpr int32_t kPot = 20, kPsiv = 21, kPsid = 22, kEpor = 23, kHpor = 24;

class Potential : public testing_support::SpecialRun {
 protected:
  // The run stands at slab 2 of 3, so there is a slab below for the low-face velocity and one
  // above for the potential difference.
  void SetUp() override {
    SpecialRun::SetUp();
    variables(30);
    grid(4, 3, 3, 2);
    lay_out({{stdvar::P1, "P1", whole_field(), true},
             {stdvar::U1, "U1", whole_field(), true},
             {stdvar::V1, "V1", whole_field(), true},
             {stdvar::W1, "W1", whole_field(), true},
             {kPot, "POT", whole_field(), true},
             {kPsiv, "PSIV", whole_field(), true},
             {kPsid, "PSID", whole_field(), false},
             {kEpor, "EPOR", whole_field(), false},
             {kHpor, "HPOR", whole_field(), false}});
    for (int32_t* k : {&KXYDXG, &KXYDYG, &KXYDX, &KXYDY}) {
      *k = take(NXNY);
      // With unit lengths, a velocity in x or y is simply the difference of potential or stream
      // function between neighbours.
      for (int32_t i = 1; i <= NXNY; ++i) F[*k + i] = 1.0f;
    }
    L0FACE = take(NXNY * NZ);
    // L0FACZ points at the face words of the current slab within the block for the whole grid, so
    // it must move whenever IZSTEP does.
    L0FACZ = L0FACE + (IZSTEP - 1) * NXNY;
    PORCHG = false;
  }
  static void fill(int32_t n, const std::function<float(int32_t, int32_t, int32_t)>& value) {
    for (int32_t iz = 1; iz <= NZ; ++iz)
      each_cell([&](int32_t ix, int32_t iy) { at(n, ix, iy, iz) = value(ix, iy, iz); });
  }
};

TEST_F(Potential, LinearPotentialGivesUniformVelocity) {
  const float a = 2.0f, b = 0.5f;
  // The potential falls by a = 2 per column and b = 0.5 per slab, so the expected U1 is 2 and W1
  // is 0.5. Pressure then drops from 10 to 10 - 0.5*(4 + 0.25) = 7.875.
  fill(kPot, [&](int32_t ix, int32_t, int32_t iz) { return -a * (ix - 0.5f) - b * iz; });
  fill(stdvar::P1, [](int32_t, int32_t, int32_t) { return 10.0f; });
  fill(stdvar::W1, [&](int32_t, int32_t, int32_t) { return b; });  // the slab below
  // The east face of cell (2, 2) is closed.
  set_word_int(L0FACZ + cell(2, 2), 1 << 3);
  GXPOTV(0, 0, 0, NZ, 1.0f, false);
  each_cell([&](int32_t ix, int32_t iy) {
    const float u = at(stdvar::U1, ix, iy);
    if (ix == 2 && iy == 2) {
      EXPECT_EQ(u, 0.0f) << "closed east face";
    } else {
      EXPECT_FLOAT_EQ(u, ix == NX ? 0.0f : a) << ix << "," << iy;
    }
    EXPECT_EQ(at(stdvar::V1, ix, iy), 0.0f);
    EXPECT_FLOAT_EQ(at(stdvar::W1, ix, iy), b);
  });
  // Interior cells lose 0.5*(a^2 + b^2), U and W from their two faces.
  EXPECT_FLOAT_EQ(at(stdvar::P1, 3, 1), 10.0f - 0.5f * (a * a + b * b));
  EXPECT_FLOAT_EQ(at(stdvar::P1, 1, 1), 10.0f - 0.5f * (a * a + b * b)) << "first column: its own face";
  EXPECT_FLOAT_EQ(at(stdvar::P1, 4, 1), 10.0f - 0.5f * (a * a + b * b)) << "last column: the west face";

  // The last slab: no W1 and no z reduction.
  IZSTEP = 3;
  // Moving to another slab by hand takes three changes: IZSTEP, the field offsets by NFM, and the
  // face words by NXNY. The closed face set earlier belongs to slab 2 and is left behind.
  for (int32_t n : {stdvar::P1, stdvar::U1, stdvar::V1, stdvar::W1, kPot}) M0F[n] += NFM;
  L0FACZ += NXNY;
  // The value 9 is a marker: it must survive the call, and a z term in the pressure would show up
  // as a large extra drop. Only 0.5*4 is expected, giving 8.
  fill(stdvar::W1, [](int32_t, int32_t, int32_t) { return 9.0f; });
  GXPOTV(0, 0, 0, NZ, 1.0f, false);
  EXPECT_EQ(at(stdvar::W1, 3, 1), 9.0f);
  EXPECT_FLOAT_EQ(at(stdvar::P1, 3, 1), 10.0f - 0.5f * a * a);
}

TEST_F(Potential, PorositiesAndCyclingColumns) {
  fill(kPot, [](int32_t ix, int32_t, int32_t) { return -static_cast<float>(ix); });
  fill(kEpor, [](int32_t ix, int32_t, int32_t) { return ix == 1 ? 0.0f : 1.0f; });
  GXPOTV(kEpor, 0, 0, 1, 1.0f, false);
  EXPECT_EQ(at(stdvar::U1, 1, 1), 0.0f) << "zero east-area porosity";
  EXPECT_EQ(at(stdvar::U1, 2, 1), 1.0f);
  // With cycling, U1 in column 4 is -(-1 - (-4)) = -3; the same potential gives 1 between ordinary
  // neighbours.
  XCYCLE = true;
  GXPOTV(0, 0, 0, 1, 1.0f, false);
  EXPECT_EQ(at(stdvar::U1, 4, 1), -3.0f) << "the first column is the east neighbour of the last";
}

TEST_F(Potential, CompressibilityOfTheHighFaces) {
  EXPECT_TRUE(stops([] { GXPOTC(0, 0, 0, 0.2f, 2.0f, NZ); }));
  EXPECT_TRUE(testing_support::has_line(printed(), "Store HPOR for POTVEL = T and NZ > 1"));
  TearDown();
  SetUp();
  fill(stdvar::W1, [](int32_t, int32_t, int32_t) { return 0.5f; });
  fill(kHpor, [](int32_t ix, int32_t, int32_t) { return ix == 1 ? 0.0f : 1.0f; });
  DTFALS[kHpor] = -0.5f;  // relaxed by half
  GXPOTC(0, 0, kHpor, 0.2f, 2.0f, NZ);
  EXPECT_TRUE(PORCHG);
  EXPECT_EQ(at(kHpor, 1, 1), 0.0f) << "closed faces stay closed";
  // With W1 = 0.5, t = 1 - 0.25*0.2 = 0.95 and the target is 0.9025. Relaxing by half from 1
  // leaves 0.95125.
  const float t = 1.0f - 0.25f * 0.2f;
  EXPECT_FLOAT_EQ(at(kHpor, 2, 1), 1.0f + (t * t - 1.0f) * 0.5f);
  // Here the same expression is 1 - 9*0.2 = -0.8, and the call must stop.
  fill(stdvar::W1, [](int32_t, int32_t, int32_t) { return 3.0f; });
  EXPECT_TRUE(stops([] { GXPOTC(0, 0, kHpor, 0.2f, 2.0f, NZ); }));
  EXPECT_TRUE(testing_support::has_line(printed(), "!! Velocity supersonic. Method invalid!!"));
}

TEST_F(Potential, StreamFunction) {
  const float c = 1.5f;
  fill(kPsiv, [&](int32_t, int32_t iy, int32_t) { return c * static_cast<float>(iy); });
  // The -1 marks cells that the call does not write, as the first column shows below.
  fill(kPsid, [](int32_t, int32_t, int32_t) { return -1.0f; });
  GXPSIV(false);
  each_cell([&](int32_t ix, int32_t iy) {
    EXPECT_FLOAT_EQ(at(stdvar::U1, ix, iy), iy == 1 ? 0.0f : c) << ix << "," << iy;
    EXPECT_EQ(at(stdvar::V1, ix, iy), 0.0f);
  });
  // The corners hold c, c, 2c and 2c, so their mean is 1.5c = 2.25.
  EXPECT_FLOAT_EQ(at(kPsid, 2, 2), c * 1.5f) << "the mean of the four corners";
  EXPECT_EQ(at(kPsid, 1, 2), -1.0f) << "the first column is left";
  EXPECT_EQ(NAMSUB, "dore3");
  EXPECT_TRUE(stops([] { GXPSIV(true); })) << "no cell widths on a body-fitted grid";
}

}  // namespace
}  // namespace braxo

// GXINTP: the phase roles and the friction-coefficient field for each CPIP option, and the face
// forces of "INTP" patches on a ramp of the dispersed fraction, with their boundary zeros.
#include "models/two_phase/interphase_forces.hpp"

#include <gtest/gtest.h>

#include "util/messages/stop.hpp"
#include "pair_slab.hpp"
#include "props/relative_speed.hpp"

namespace braxo {
namespace {

// Drives GXINTP on a 4 by 3 slab whose density and phase fractions depend on the column alone, and
// compares the results with formulas rebuilt in the tests. Group 1 section 1 settles which phase
// is continuous, the friction coefficient is read after group 19 section 11, and group 13 section
// 16 then writes the patch values, so the calls must come in that order. The roles and the
// coefficient's location are kept in interphase_force_state between calls. The last tests expect
// the group 1 call itself to throw.
class InterphaseForces : public testing_support::PairSlab {
 protected:
  int32_t val = 0;
  void SetUp() override {
    PairSlab::SetUp();
    use_grid(4, 3);
    NFTOT = 16000;
    NFMAX = 19000;
    ONEPHS = false;
    NULLPR = true;
    CPIPA = 3.0f;
    CFIPA = 0.5f;  // equal phase velocities: the slip speed is its lower bound
    for (int32_t v = 3; v <= 8; ++v) VARMAX[v] = 1.0E10f;
    FNVLSP(0, 0, 0.0f);
    IAEX = store(kFree);
    IANY = store(kFree + 1);
    set(IAEX, [](int) { return 2.0f; });
    set(IANY, [](int) { return 4.0f; });
    val = store(kFree + 2);
    // VAL carries the negated location of the store and val the plain one, so value() reads what
    // the group 13 call wrote.
    VAL = -val;
    set(KRHO1, [](int i) { return static_cast<float>((i - 1) / 3 + 1); });  // 1..4 by column
    set(KRHO2, [](int) { return 1.2f; });
    set(M0F[stdvar::R2], [](int i) { return 0.1f * ((i - 1) / 3 + 1); });
    set(M0F[stdvar::R1], [](int i) { return 1.0f - 0.1f * ((i - 1) / 3 + 1); });
    whole_slab();
  }
  static void whole_slab() {
    IXF = IYF = 1;
    IXL = NX;
    IYL = NY;
  }
  static void call(int32_t group, int32_t section) {
    IGR = group;
    ISC = section;
    GXINTP();
  }
  float dpc(int i) const { return F[interphase_force_state.dpc + i]; }
  // Patch values are held as the force divided by TINY, and multiplying by TINY brings them back
  // to the size of the expected force.
  float value(int i) const { return F[val + i] * TINY; }
};

TEST_F(InterphaseForces, RolesAndFrictionCoefficientByCpip) {
  struct Case {
    const char* what;
    float cpip;
    bool phase1_continuous;
  };
  const Case cases[] = {{"2.5", 2.5f, true},
                        {"-2.5", -2.5f, false},
                        {"TLPX1", TLPXN(1), true},
                        {"-TLPX1", -TLPXN(1), false},
                        {"TLPX2", TLPXN(2), true}};
  for (const Case& c : cases) {
    CPIP = c.cpip;
    call(1, 1);
    call(19, 11);
    const InterphaseForceState& s = interphase_force_state;
    EXPECT_EQ(s.phase1_continuous, c.phase1_continuous) << c.what;
    for (int i = 1; i <= 12; ++i) {
      const float rc = F[M0F[c.phase1_continuous ? stdvar::R1 : stdvar::R2] + i];
      const float rd = F[M0F[c.phase1_continuous ? stdvar::R2 : stdvar::R1] + i];
      const float rho = F[(c.phase1_continuous ? KRHO1 : KRHO2) + i];
      float cp = 2.5f;
      // The sign of CPIP picks the continuous phase, whose fraction and density enter the formula.
      // For TLPX1 in column 2, rc = 0.8 and rho = 2, so cp = 2.4 and the field is 2.4 * 2 * 0.25 =
      // 1.2. For -TLPX1 the same cell has rc = 0.2 and rho = 1.2, which gives 0.18.
      if (c.cpip == TLPXN(1) || c.cpip == -TLPXN(1)) cp = 3.0f * rc;
      if (c.cpip == TLPXN(2)) cp = 3.0f * (1.0f + rd) * rc * rc;
      EXPECT_FLOAT_EQ(dpc(i), cp * rho * 0.25f) << c.what << " cell " << i;
    }
  }
  NULLPR = false;
  CPIP = -2.5f;
  call(1, 1);
  EXPECT_TRUE(testing_support::has_line(printed(), "phase 2 =continuous:phase 1 = dispersed"));
}

TEST_F(InterphaseForces, FaceForcesOnADispersedFractionRamp) {
  CPIP = 2.5f;  // phase 1 continuous: DPC = 2.5 * rho1 * 0.25, rising by column
  call(1, 1);
  call(19, 11);
  auto column = [](int i) { return (i - 1) / 3 + 1; };
  auto d = [&](int ix) { return 2.5f * static_cast<float>(ix) * 0.25f; };
  struct Case {
    const char* patch;
    int32_t indvar;
  };
  for (const Case& c : {Case{"INTPS", 3}, Case{"INTPS", 4}, Case{"INTPL", 3}, Case{"INTPL", 4},
                        Case{"INTPX", 4}}) {
    CURPAT = c.patch;
    INDVAR = stdvar::U1;
    call(13, 16);  // the phase-1 call computes the forces of the direction
    INDVAR = c.indvar;
    if (c.indvar != stdvar::U1) call(13, 16);
    const char kind = c.patch[4];
    for (int i = 1; i <= 12; ++i) {
      const int ix = column(i);
      // East-face mean of the coefficient times the area 2 and the fraction step 0.1: in column 1,
      // 0.5 * (0.625 + 1.25) * 2 * 0.1 = 0.1875. Column 4 has no east neighbour, hence zero.
      const float scon = ix < 4 ? 0.5f * (d(ix) + d(ix + 1)) * 2.0f * 0.1f : 0.0f;
      float sdis = 0.0f;
      if (kind == 'S') sdis = -scon;
      // Here the mean fraction multiplies the step of the coefficient, 0.625 per column: in column
      // 1, 0.15 * 2 * 0.625 = 0.1875. An "S" patch gets the opposite of scon instead, and an "X"
      // patch zero.
      if (kind == 'L' && ix < 4) sdis = 0.5f * (0.1f * ix + 0.1f * (ix + 1)) * 2.0f * 0.625f;
      const float expected = c.indvar == stdvar::U1 ? scon : sdis;
      EXPECT_NEAR(value(i), expected, 1.0E-5f) << c.patch << " INDVAR " << c.indvar << " " << i;
    }
  }
  // North faces: the last row carries nothing.
  set(M0F[stdvar::R2], [](int i) { return 0.1f * ((i - 1) % 3 + 1); });
  CURPAT = "INTPS";
  INDVAR = stdvar::V1;
  // The coefficient is not recomputed after R2 changes. It stays valid because CPIP is a plain
  // number and the density varies by column only, so both cells at a north face share d: in column
  // 1 the force is 0.625 * 4 * 0.1 = 0.25.
  call(13, 16);
  for (int i = 1; i <= 12; ++i) {
    const int iy = (i - 1) % 3 + 1;
    const float expected = iy < 3 ? d(column(i)) * 4.0f * 0.1f : 0.0f;
    EXPECT_NEAR(value(i), expected, 1.0E-5f) << "north, cell " << i;
  }
}

TEST_F(InterphaseForces, ZeroCpipStopsTheRun) {
  runs_left();
  CPIP = 0.0f;
  EXPECT_THROW(call(1, 1), RunStop);
  EXPECT_TRUE(testing_support::has_line(printed(), "CPIP setting incorrect in the Q1 file"));
}

TEST_F(InterphaseForces, ASpecialCpipWithoutACoefficientStopsTheRun) {
  runs_left();
  CPIP = TLPXN(3);  // the coefficient field would never be set
  EXPECT_THROW(call(1, 1), RunStop);
  EXPECT_TRUE(testing_support::has_line(printed(), "CPIP special value not TLPX1 or TLPX2"));
}

}  // namespace
}  // namespace braxo

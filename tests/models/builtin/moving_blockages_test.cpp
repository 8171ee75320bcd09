// The moving-blockage treatment on a fabricated 4 x 3 x 2 run: the per-slab feature words, the
// materials kept in line with the volume porosity, and MOVBLK's step with a piston patch (the push
// of a reached cell's previous-step contents, the refill of a cell just left, the grid's edges).
#include "objects/moving_blockages.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>

#include "control/cell_flags.hpp"
#include "control/setup_switches.hpp"
#include "util/messages/stop.hpp"
#include "rundata/input/materials_table.hpp"
#include "builtin_fixture.hpp"
#include "util/access/flag_bits.hpp"
#include "window/console/recorded_unit.hpp"

namespace braxo {
namespace {

constexpr int32_t kH1 = 14, kR1 = 9, kU1 = 3, kEpor = 16, kVpor = 17, kPrps = 18;
constexpr int32_t EAST = 2, NORTH = 4;
constexpr float kSolid = 150.0f;

class Blockages : public testing_support::SpecialRun {
 protected:
  int32_t old_ = 0;  // previous-step stores: variable n's at old_ + n * kOldBlock

  void SetUp() override {
    SpecialRun::SetUp();
    variables(20);
    grid(4, 3, 2);
    lay_out({{kU1, "U1", whole_field(), true},
             {kR1, "R1", whole_field(), true},
             {kH1, "H1", whole_field(), true},
             {kEpor, "EPOR", whole_field(), false},
             {kVpor, "VPOR", whole_field(), false},
             {kPrps, "PRPS", whole_field(), false}});
    EPOR = kEpor;
    VPOR = kVpor;
    NPOR = HPOR = 0;
    IPRPS = kPrps;
    LEPOR = LVPOR = LPRPS = true;
    LNPOR = LHPOR = false;
    ONEZ = false;
    ONEPHS = true;
    INCORM = true;
    KZBLK = take(NZ);
    L0FACE = L0FACZ = take(NXNYNZ);
    NJ = 3;  // the previous-step stores of a slab lie NXNY*NJ words apart
    old_ = take(20 * kOldBlock);
    for (int32_t n : {kR1, kH1}) M0F[NPHI3 + n] = old_ + n * kOldBlock;
    FSTEP = 1;
    PRPBLK = VACPRP;
    PRPOPN = 1.0f;
    for (int32_t iz = 1; iz <= NZ; ++iz)
      each_cell([&](int32_t ix, int32_t iy) {
        at(kEpor, ix, iy, iz) = at(kVpor, ix, iy, iz) = 1.0f;
        at(kPrps, ix, iy, iz) = 1.0f;
        old(kR1, ix, iy, iz) = 1.0f;
        old(kH1, ix, iy, iz) = static_cast<float>(10 * ix + iy);
        at(kU1, ix, iy, iz) = static_cast<float>(ix);
      });
  }
  static constexpr int32_t kOldBlock = 4 * 3 * 3 * 2 + 8;
  float& old(int32_t n, int32_t ix, int32_t iy, int32_t iz) {
    return F[M0F[NPHI3 + n] + int64_t{iz - 1} * NXNY * NJ + cell(ix, iy)];
  }
  static bool solid_flag(int32_t ix, int32_t iy, int32_t iz) {
    return LWSLD(static_cast<int32_t>(int64_t{iz - 1} * NXNYST + cell(ix, iy)));
  }
  static void mark_solid(int32_t ix, int32_t iy, int32_t iz) {
    const int64_t k = L0FACE + int64_t{iz - 1} * NXNYST + cell(ix, iy);
    F[k] = std::bit_cast<float>(std::bit_cast<int32_t>(F[k]) | (1 << 13));
  }
  static float zblk(int32_t iz) { return F[KZBLK + iz]; }
};

TEST_F(Blockages, FeatureWordsOfASlab) {
  struct Case {
    const char* what;
    int32_t field;
    float value;
    float word;
  };
  const Case cases[] = {{"nothing", 0, 0.0f, 1.0f},
                        {"a solid material only", kPrps, kSolid, 11.0f},
                        {"a solid of negative index", kPrps, -kSolid, 11.0f},
                        {"a porous cell", kVpor, 0.5f, 7.0f},
                        {"a blocked cell", kVpor, 0.0f, 7.0f * 13.0f},
                        {"almost blocked", kVpor, 1.0e-6f, 7.0f * 13.0f},
                        {"an east area porosity", kEpor, 0.25f, 2.0f}};
  for (const Case& c : cases) {
    if (c.field != 0) at(c.field, 3, 2, 2) = c.value;
    M0F[kEpor] += NFM, M0F[kVpor] += NFM, M0F[kPrps] += NFM;  // slab 2
    SLBPRM(2);
    M0F[kEpor] -= NFM, M0F[kVpor] -= NFM, M0F[kPrps] -= NFM;
    SLBPRM(1);
    EXPECT_EQ(zblk(2), c.word) << c.what;
    EXPECT_EQ(zblk(1), 1.0f) << c.what << ": slab 1 has nothing";
    if (c.field != 0) at(c.field, 3, 2, 2) = 1.0f;
  }
  // Without the fields the word stays 1.0 whatever they hold.
  at(kVpor, 1, 1, 1) = 0.0f;
  at(kPrps, 1, 1, 1) = kSolid;
  LEPOR = LVPOR = LPRPS = false;
  SLBPRM(1);
  EXPECT_EQ(zblk(1), 1.0f);
}

TEST_F(Blockages, MaterialsFollowTheVolumePorosity) {
  at(kPrps, 1, 1) = PORPRP;
  at(kPrps, 1, 2) = VACPRP;
  at(kPrps, 1, 3) = kSolid;
  PRPVPR(1, 1);
  EXPECT_EQ(at(kVpor, 1, 1), 0.0f) << "porous material closes the cell";
  EXPECT_EQ(at(kVpor, 1, 2), 0.0f) << "vacuum closes the cell";
  EXPECT_EQ(at(kVpor, 1, 3), 1.0f) << "a solid index alone does not";
  at(kVpor, 2, 1) = 0.0f;  // a closed cell of fluid
  at(kVpor, 1, 1) = 0.5f;  // the porous cell opened
  PRPVPR(2, 1);
  EXPECT_EQ(at(kPrps, 2, 1), VACPRP) << "closed fluid cell gets PRPBLK";
  EXPECT_EQ(at(kPrps, 1, 1), 1.0f) << "open cell of a porous index gets PRPOPN";
  EXPECT_EQ(at(kPrps, 1, 2), VACPRP) << "still closed: kept";
  EXPECT_EQ(at(kPrps, 1, 3), kSolid) << "an open cell of an index below PORPRP keeps it";
}

TEST_F(Blockages, FirstStepRebuildsWithoutMovingThePiston) {
  patch("PISTON", EAST, {1, 4, 1, 3, 1, 2, 1, 100});
  at(kPrps, 2, 2, 1) = kSolid;
  const auto m0f = std::to_array(M0F);
  LMVBLK = true;
  MOVBLK(1);
  EXPECT_EQ(old(kH1, 2, 2, 1), 22.0f) << "nothing pushed at the run's first step";
  EXPECT_EQ(old(kH1, 3, 2, 1), 32.0f);
  EXPECT_TRUE(solid_flag(2, 2, 1)) << "the flag words follow the materials";
  EXPECT_FALSE(solid_flag(3, 2, 1));
  EXPECT_EQ(zblk(1), 11.0f);
  EXPECT_EQ(zblk(2), 1.0f);
  EXPECT_FALSE(LMVBLK);
  EXPECT_EQ(std::to_array(M0F), m0f) << "the slab pointers end where they began";
  EXPECT_EQ(L0FACZ, L0FACE);
}

TEST_F(Blockages, PistonPushesAndRefills) {
  ISTEP = 3;
  patch("PISTON", EAST, {1, 4, 2, 2, 1, 1, 2, 5});
  // Reached: (2,2) became solid, its flag not yet. Left: (3,2) no longer solid, its flag still.
  at(kPrps, 2, 2) = kSolid;
  mark_solid(3, 2, 1);
  old(kR1, 2, 2, 1) = 0.25f;
  old(kR1, 3, 2, 1) = 0.75f;
  // The last column: solid and reached, but nothing lies ahead of it.
  at(kPrps, 4, 2) = kSolid;
  // Not in the patch's rows.
  at(kPrps, 2, 1) = kSolid;
  MOVBLK(ISTEP);
  EXPECT_FLOAT_EQ(old(kH1, 3, 2, 1), (0.75f * 32.0f + 0.25f * 22.0f) / 1.0f);
  EXPECT_EQ(old(kH1, 2, 2, 1), 0.0f);
  EXPECT_EQ(old(kR1, 3, 2, 1), 1.0f) << "the next cell holds the sum";
  EXPECT_EQ(old(kR1, 2, 2, 1), 0.0f);
  EXPECT_EQ(at(kU1, 3, 2), 2.0f) << "the cell just left takes the value behind it";
  EXPECT_EQ(at(kU1, 4, 2), 4.0f);
  EXPECT_EQ(old(kH1, 4, 2, 1), 42.0f) << "the last column pushes nothing out of the grid";
  EXPECT_EQ(old(kH1, 2, 1, 1), 21.0f) << "outside the patch";
  EXPECT_EQ(old(kH1, 3, 1, 1), 31.0f);
  EXPECT_TRUE(solid_flag(2, 2, 1));
  EXPECT_FALSE(solid_flag(3, 2, 1));
}

TEST_F(Blockages, PistonEdgesAndTimeRange) {
  struct Case {
    const char* what;
    int32_t type, itl;
    float r_sum;  // previous-step fractions of the two cells
    float h_next;
  };
  const Case cases[] = {
      {"out of its time range", NORTH, 2, 1.0f, 23.0f},
      {"north at the last row", NORTH, 5, 1.0f, 23.0f},
      {"zero fractions: the plain mean", EAST, 5, 0.0f, 0.5f * (23.0f + 33.0f)},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    ISTEP = 3;
    patch("PISTON", c.type, {2, 2, 3, 3, 1, 1, 1, c.itl});
    at(kPrps, 2, 3) = kSolid;
    old(kR1, 2, 3, 1) = old(kR1, 3, 3, 1) = c.r_sum * 0.5f;
    MOVBLK(ISTEP);
    const float next = c.type == EAST ? old(kH1, 3, 3, 1) : old(kH1, 2, 3, 1);
    EXPECT_FLOAT_EQ(next, c.h_next) << c.what;
    EXPECT_EQ(old(kH1, 3, 1, 1), 31.0f) << c.what << ": a north push never wraps to row 1";
  }
}

// After the rebuild every patch is checked against the new blockages: a mass-source patch (the
// negative IYF marks it) whose cells have all become blocked would lose its source, and stops the
// run naming the patch and the step; anything short of that goes on.
TEST_F(Blockages, MassSourcePatchShutInByTheBlockagesStops) {
  struct Case {
    const char* what;
    int32_t type, iyf, itl;
    bool leave_one_open;
    bool stops;
  };
  const Case cases[] = {
      {"a mass source wholly in solid cells", NORTH, -2, 5, false, true},
      {"one of its cells still open", NORTH, -2, 5, true, false},
      {"not active at the step", NORTH, -2, 2, false, false},
      {"a wall patch carries no mass", 17, 2, 5, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    ISTEP = 3;
    patch("INLET", c.type, {2, 3, c.iyf, 2, 1, 1, 1, c.itl});
    at(kPrps, 2, 2) = kSolid;
    if (!c.leave_one_open) at(kPrps, 3, 2) = kSolid;
    EXPECT_EQ(stops([] { MOVBLK(ISTEP); }), c.stops);
    if (c.stops) {
      const auto lines = printed();
      EXPECT_TRUE(testing_support::has_line(lines, "patch INLET lies wholly in blocked cells"));
      EXPECT_TRUE(testing_support::has_line(lines, "at time step     3"));
    }
  }
}

TEST_F(Blockages, NeedsTheVariablesInCore) {
  testing_support::RecordedUnit print(6);
  INCORM = false;
  EXPECT_THROW(MOVBLK(2), ProgramStop);
}

}  // namespace
}  // namespace braxo

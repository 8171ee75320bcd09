// Moving obstacles on a fabricated 10 x 3 x 2 run: the piston's porosities step by step in both
// directions of travel, the polar area distribution, the pressure-dependent porosity and the two
// moving-object routines.
#include "models/builtin/moving_obstacles.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "control/cell_flags.hpp"
#include "control/time_step_words.hpp"
#include "objects/moving_blockages.hpp"
#include "objects/joint_motion.hpp"
#include "objects/moving_objects.hpp"
#include "rundata/input/materials_table.hpp"
#include "builtin_fixture.hpp"
#include "util/misc/not_built.hpp"
#include "window/console/recorded_unit.hpp"

namespace braxo {
namespace {

// These indices lie inside the 30 variables that SetUp declares; EPOR, NPOR, HPOR and VPOR are
// pointed at them after the layout.
constexpr int32_t kEpor = 20, kNpor = 21, kHpor = 22, kVpor = 23;
constexpr int32_t EAST = 2, WEST = 3;

// Fixture for GXMOBS, GXPORA and the two GXMOVE routines. They take their input from global words,
// so SetUp puts those words back to a known state and the tests then change what they need. Some
// tests call TearDown and SetUp themselves to start a second run, after which settings such as
// IPORIB have to be given again.
class Obstacles : public testing_support::SpecialRun {
 protected:
  void SetUp() override {
    SpecialRun::SetUp();
    variables(30);
    grid(10, 3, 2);
    lay_out({{stdvar::P1, "P1", whole_field(), true},
             {stdvar::U1, "U1", whole_field(), true},
             {stdvar::V1, "V1", whole_field(), true},
             {stdvar::W1, "W1", whole_field(), true},
             {kEpor, "EPOR", whole_field(), false},
             {kNpor, "NPOR", whole_field(), false},
             {kHpor, "HPOR", whole_field(), false},
             {kVpor, "VPOR", whole_field(), false}});
    EPOR = kEpor;
    NPOR = kNpor;
    HPOR = kHpor;
    VPOR = kVpor;
    FSTEP = 1;
    PORCHG = false;
    // The piston's patch is kept in a global that outlives a test, so it is cleared here;
    // otherwise one test could work with the patch found by another.
    piston_patch = PistonPatch{};
    // Volume porosity starts at 1 in both slabs, so a lower value in the piston tests is the work
    // of GXMOBS.
    for (int32_t iz = 1; iz <= NZ; ++iz)
      each_cell([&](int32_t ix, int32_t iy) { at(kVpor, ix, iy, iz) = 1.0f; });
  }
  // The volume porosities of row 2 by column, slab iz.
  static std::vector<float> row(int32_t iz) {
    std::vector<float> v;
    for (int32_t ix = 1; ix <= NX; ++ix) v.push_back(at(kVpor, ix, 2, iz));
    return v;
  }
  static void step(int32_t n) {
    ISTEP = n;
    GXMOBS();
  }
};

// The face moves half a cell a step from the low column of the patch. After n steps n/2 cells are
// covered: at step 3 that is 1.5 cells, so column 5 is 0 and column 6 is 0.5. The steps are taken
// in order from 1.
TEST_F(Obstacles, PistonTowardsTheEast) {
  IPORIB = 2;
  patch("PISTON", EAST, {5, 10, 1, 3, 1, 2, 1, 100});
  const int32_t m0f_vpor = M0F[kVpor];
  using Row = std::vector<float>;
  const Row expected[] = {{1, 1, 1, 1, 0.5f, 1, 1, 1, 1, 1},
                          {1, 1, 1, 1, 0, 1, 1, 1, 1, 1},
                          {1, 1, 1, 1, 0, 0.5f, 1, 1, 1, 1},
                          {1, 1, 1, 1, 0, 0, 1, 1, 1, 1}};
  for (int32_t n = 1; n <= 4; ++n) {
    step(n);
    for (int32_t iz = 1; iz <= NZ; ++iz) EXPECT_EQ(row(iz), expected[n - 1]) << "step " << n << " slab " << iz;
  }
  EXPECT_TRUE(PORCHG);
  // GXMOBS covers both slabs in one call, and the slab pointers are shared by whatever reads the
  // fields next, so they must end where they began.
  EXPECT_EQ(M0F[kVpor], m0f_vpor) << "the slab pointers are back";
  // PRPVPR gives PRPBLK to fluid cells that close and PRPOPN to cells that open again, so the
  // piston has to set both.
  EXPECT_EQ(PRPBLK, PORPRP);
  EXPECT_EQ(PRPOPN, 1.0f);
}

// Travel starts from the high column of the patch: column 10 is half closed at step 1 and shut at
// step 2, and at step 3 column 9 is half closed.
TEST_F(Obstacles, PistonTowardsTheWestMirrorsIt) {
  IPORIB = 2;
  patch("PISTON", WEST, {5, 10, 1, 3, 1, 2, 1, 100});
  using Row = std::vector<float>;
  const Row expected[] = {{1, 1, 1, 1, 1, 1, 1, 1, 1, 0.5f},
                          {1, 1, 1, 1, 1, 1, 1, 1, 1, 0},
                          {1, 1, 1, 1, 1, 1, 1, 1, 0.5f, 0}};
  for (int32_t n = 1; n <= 3; ++n) {
    step(n);
    EXPECT_EQ(row(2), expected[n - 1]) << "step " << n;
  }
}

TEST_F(Obstacles, PistonOutsideItsStepsAndWithoutItsPatch) {
  IPORIB = 2;
  // The patch begins at step 4, so steps 1 to 3 must leave the row fully open.
  patch("PISTON", EAST, {5, 10, 1, 3, 1, 2, 4, 100});
  for (int32_t n = 1; n <= 3; ++n) step(n);
  EXPECT_EQ(row(1), std::vector<float>(10, 1.0f));
  TearDown();
  SetUp();
  IPORIB = 2;
  // PISTONX begins with the wanted name, which shows that a longer name is not accepted as a
  // match.
  patch("PISTONX", EAST, {5, 10, 1, 3, 1, 2, 1, 100});
  EXPECT_TRUE(stops([] { step(1); }));
  EXPECT_TRUE(testing_support::has_line(printed(), "named PISTON, which this run lacks."));
}

TEST_F(Obstacles, PolarAreasOverACartesianGrid) {
  IPORIB = 1;
  RINNER = 0.0f;
  YVLAST = 3.0f;
  step(1);
  for (int32_t iz = 1; iz <= NZ; ++iz) {
    each_cell([&](int32_t ix, int32_t iy) {
      // The angle is taken at the column's centre and 3 is YVLAST. For column 1, row 2, EPOR and
      // VPOR use the centre radius 1.5 and give 1.5 * sin(0.5) / 3 = 0.240, while NPOR uses the
      // north face radius 2 and gives 0.320. The sine is negative in columns 4 to 6, so the
      // expected values include no clipping at zero.
      const double s = std::sin(ix - 0.5) / 3.0;
      EXPECT_NEAR(at(kEpor, ix, iy, iz), (iy - 0.5) * s, 1e-6) << ix << "," << iy << "," << iz;
      EXPECT_NEAR(at(kNpor, ix, iy, iz), iy * s, 1e-6);
      EXPECT_NEAR(at(kVpor, ix, iy, iz), (iy - 0.5) * s, 1e-6);
    });
  }
}

TEST_F(Obstacles, PressureDependentPorosity) {
  for (int32_t iz = 1; iz <= NZ; ++iz)
    each_cell([&](int32_t ix, int32_t iy) {
      // With P1 equal to the column number, column 2 gives 0.2 * 2 + 0.1 = 0.5 and column 6 gives
      // 1.3, clipped to 1. Column 1 would give 0.3 but starts closed.
      at(stdvar::P1, ix, iy, iz) = static_cast<float>(ix);
      if (ix == 1) at(kVpor, ix, iy, iz) = 0.0f;
    });
  VARMIN[kVpor] = 0.0f;
  VARMAX[kVpor] = 1.0f;
  PORIA = 0.1f;
  PORIB = 0.2f;
  IPORIA = 1;
  bool changed = false;
  GXPORA(changed);  // slab 1 of IPORIA 1: VPOR = 0.2*P1 + 0.1, clipped at 1
  EXPECT_TRUE(changed);
  EXPECT_EQ(at(kVpor, 1, 2), 0.0f) << "a closed cell stays closed";
  EXPECT_FLOAT_EQ(at(kVpor, 2, 2), 0.5f);
  EXPECT_EQ(at(kVpor, 6, 2), 1.0f);
  // The faces take 0.5, the value of cell 2 itself; the cell to the east has 0.7, so a mean would
  // have given 0.6.
  EXPECT_FLOAT_EQ(at(kEpor, 2, 2), 0.5f);
  EXPECT_FLOAT_EQ(at(kNpor, 2, 2), 0.5f);
  IZSTEP = 2;  // beyond IPORIA
  // IZSTEP and the slab pointers have to move together. From here at() without a slab reads slab
  // 2, whose 1.0 shows that it was left alone. The flag was true before this call, so GXPORA must
  // clear it.
  for (int32_t n : {stdvar::P1, kVpor, kEpor, kNpor}) M0F[n] += NFM;
  GXPORA(changed);
  EXPECT_FALSE(changed);
  EXPECT_EQ(at(kVpor, 2, 2), 1.0f);

  // With P2 stored: PORIA + PORIB*(P1 - P2) over the range; PORIB 0 gives PORIA, clipped.
  TearDown();
  SetUp();
  lay_out({{stdvar::P1, "P1", whole_field(), true}, {stdvar::P2, "P2", whole_field(), true},
           {kEpor, "EPOR", whole_field(), false}, {kVpor, "VPOR", whole_field(), false}});
  NPOR = 0;
  VARMIN[kVpor] = 0.0f;
  VARMAX[kVpor] = 1.0f;
  PORIB = 0.0f;
  // With LVPOR the one flag left on, the feature word can come from the volume porosity alone.
  LEPOR = LNPOR = LHPOR = LPRPS = false;
  LVPOR = true;
  for (float poria : {0.4f, 1.5f}) {
    PORIA = poria;
    KZBLK = take(NZ);
    // The word starts at -1, which is no product of the feature factors, so the check proves that
    // GXPORA wrote it. A porosity of 0.4 gives the porous factor 7; 1.5 is clipped to 1, which is
    // fully open and gives 1.
    F[static_cast<int64_t>(KZBLK) + IZSTEP] = -1.0f;
    GXPORA(changed);
    EXPECT_TRUE(changed);
    EXPECT_FLOAT_EQ(at(kVpor, 3, 1), std::min(poria, 1.0f));
    EXPECT_EQ(F[KZBLK + IZSTEP], poria < 1.0f ? 7.0f : 1.0f) << "the slab's feature word";
  }
  LVPOR = false;
  VPOR = 0;
  changed = false;
  GXPORA(changed);
  EXPECT_FALSE(changed) << "no VPOR: nothing";
}

TEST_F(Obstacles, MovingObjects) {
  testing_support::RecordedUnit unit14(14);
  IGR = 1;
  GXMOVE_MOTION(true);
  EXPECT_TRUE(testing_support::has_line(unit14.records(), "in group 1, KINEV= T"));
  not_built_record_only = true;
  not_built_calls.clear();
  IGR = 19;
  ISC = 1;
  kinev_object_count = 0;
  GXMOVE_MOTION(true);
  EXPECT_TRUE(not_built_calls.empty()) << "no objects: no motion";
  kinev_object_count = 1;
  TIM = 0.5f;
  GXMOVE_MOTION(true);
  EXPECT_EQ(TPREV, 0.5f) << "the joint motion brought to the step's time";
  kinev_object_count = 0;

  // The velocities of the occupying object (joint 1 is not in the store: zero), written into every cell of the whole field.
  for (int32_t iz = 1; iz <= NZ; ++iz)
    each_cell([&](int32_t ix, int32_t iy) {
      // The value 9 marks cells that have not been written: it must survive the call without an
      // object-index store and be gone after the call with one.
      for (int32_t n : {stdvar::U1, stdvar::V1, stdvar::W1}) at(n, ix, iy, iz) = 9.0f;
    });
  GXMOVE_VELOCITIES();
  EXPECT_EQ(at(stdvar::U1, 2, 2, 2), 9.0f) << "no object-index store: nothing";
  L0OBJI = take(NXNYNZ);
  XFRAC = take(NX);
  YFRAC = take(NY);
  ZFRAC = take(NZ);
  F[L0OBJI + 1] = 1.0f;
  GXMOVE_VELOCITIES();
  for (int32_t iz = 1; iz <= NZ; ++iz)
    each_cell([&](int32_t ix, int32_t iy) {
      for (int32_t n : {stdvar::U1, stdvar::V1, stdvar::W1})
        EXPECT_EQ(at(n, ix, iy, iz), 0.0f) << n << " at " << ix << "," << iy << "," << iz;
    });
  // The offset is a global word, so it is cleared to keep later tests from seeing an object store.
  L0OBJI = 0;
}

}  // namespace
}  // namespace braxo

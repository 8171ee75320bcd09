// The start of a track: the particle's state from its record (PRETRK), its first cell (FRSTCL)
// and the update of the record at the end of a transient step (BOOKIP).
#include "models/particles/particle_start.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "models/particles/cell_geometry.hpp"
#include "models/particles/tracker_case.hpp"

namespace braxo {
namespace {

using Start = testing_support::TrackerCase;

// Each case builds its own grid, hands FRSTCL a position in XCPARN, YCPARN and ZCPARN, and checks
// the returned state with the three cell indices. State 0 means a cell was found, 1 a blocked cell
// whose indices are still set, and -1 a point outside the grid, where the indices are expected to
// be 1, 1, 1.
TEST_F(Start, FirstCell) {
  struct Case {
    const char* what;
    std::function<void(Start&)> set;
    float x, y, z;
    int32_t state, ix, iy, iz;
  };
  // In the sheared cases x is the box's own x plus 0.4 y. The start at x = 0.8, y = 0.5 therefore
  // has own x 0.6 and lies in column 3, not 4; x = 0.05, y = 0.9 gives 0.05 - 0.36 = -0.31, which
  // is outside.
  const Case cases[] = {
      {"on the low boundary: the first cell", [](Start&) {}, 0.0f, 0.0f, 0.0f, 0, 1, 1, 1},
      {"on a face between cells: the lower", [](Start&) {}, 0.25f, 0.5f, 0.5f, 0, 1, 2, 1},
      {"on the high boundary: the last", [](Start&) {}, 1.0f, 1.0f, 1.0f, 0, 4, 3, 2},
      {"beyond XEXT: outside", [](Start&) {}, 1.01f, 0.5f, 0.5f, -1, 1, 1, 1},
      {"below 0: outside", [](Start&) {}, 0.5f, -0.01f, 0.5f, -1, 1, 1, 1},
      {"a blocked cell",
       [](Start& c) {
         c.variables({Start::var(28, "VPOR")});
         VPOR = 28;
         Start::fill_field(28, 1.0f);
         // Within a slab the index runs fastest over rows and counts from 1: with NY = 3, column 3
         // and row 2 give 2 * 3 + 2 = 8.
         Start::slab(28, 2)[(3 - 1) * NY + 2] = 0.0f;
       },
       0.6f, 0.5f, 0.7f, 1, 3, 2, 2},
      {"a body-fitted cell",
       [](Start& c) { c.sheared_box(0.4f, 0.0f); },
       0.6f + 0.4f * 0.5f, 0.5f, 0.7f, 0, 3, 2, 2},
      {"outside every body-fitted cell",
       [](Start& c) { c.sheared_box(0.4f, 0.0f); },
       0.05f, 0.9f, 0.5f, -1, 1, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    settings();
    // The case's changes to grid and variables must come after settings() and before start_run().
    c.set(*this);
    start_run();
    TrackerCommon& t = TRKCOM;
    t.XCPARN = c.x;
    t.YCPARN = c.y;
    t.ZCPARN = c.z;
    // 99 is no expected state, so the check fails if FRSTCL leaves it unset.
    int32_t state = 99;
    FRSTCL(state);
    EXPECT_EQ(state, c.state);
    EXPECT_EQ(t.IXPARN, c.ix);
    EXPECT_EQ(t.IYPARN, c.iy);
    EXPECT_EQ(t.IZPARN, c.iz);
  }
}

// Polar starts are found by their angle and radius.
TEST_F(Start, FirstCellOfAPolarStart) {
  settings();
  grid(4, 3, 2, 3.1415927f, 1.0f, 1.0f);
  CARTES = false;
  start_run();
  add_records(1);
  const float a = 2.0f, r = 0.8f;  // column 3 (PI/2 .. 3PI/4), row 3
  // The record holds Cartesian coordinates with the axis at (1, 1), here about (0.667, 1.727).
  // PRETRK has to turn them into angle and radius before FRSTCL can search.
  record_word(1, 2) = r * std::cos(a) + 1.0f;
  record_word(1, 3) = r * std::sin(a) + 1.0f;
  TRKCOM.IP = 1;
  PRETRK();
  EXPECT_NEAR(TRKCOM.XPPARN, a, 1.0e-6f);
  EXPECT_NEAR(TRKCOM.YPPARN, r, 1.0e-6f);
  int32_t state = 99;
  FRSTCL(state);
  EXPECT_EQ(state, 0);
  EXPECT_EQ(TRKCOM.IXPARN, 3);
  EXPECT_EQ(TRKCOM.IYPARN, 3);
}

TEST_F(Start, StateFromTheRecord) {
  struct Case {
    int32_t gptype;
    bool loaded;  // diameter, densities, mass
  };
  for (const Case& c : {Case{10, false}, Case{20, false}, Case{30, true}, Case{50, true}}) {
    SCOPED_TRACE(c.gptype);
    SetUp();
    settings(c.gptype);
    grid(4, 3, 1);
    start_run();
    add_records(2, 0.1f, 0.2f, 0.3f, 1.0f, 2.0f, 3.0f);
    record_word(2, 8) = 2.0e-4f;
    if (TRKCOM.GPHASE) {
      record_word(2, 12) = 900.0f;  // solid density
      record_word(2, 13) = 0.25f;   // solid fraction
    }
    TrackerCommon& t = TRKCOM;
    // The 7s show whether PRETRK writes these fields: types 10 and 20 must leave them as they
    // were.
    t.DIPARN = 7.0f;
    t.PMASSN = 7.0f;
    t.IP = 2;
    PRETRK();
    EXPECT_EQ(t.IPLAB, -2);
    EXPECT_EQ(t.XCPARN, 0.1f);
    EXPECT_EQ(t.UCPARN, 1.0f);
    EXPECT_EQ(t.WCPARN, 0.0f);  // NZ = 1
    EXPECT_EQ(t.TPARTN, 300.0f);
    EXPECT_EQ(t.PARNUM, 1.0f);
    EXPECT_FALSE(t.SUBEDY);
    EXPECT_EQ(t.GEDTIM, 1.0e7f);
    if (c.loaded) {
      // With a solid fraction of 0.25 this is 750 + 225 = 975.
      const double rho = t.GPHASE ? 0.75 * 1000.0 + 0.25 * 900.0 : 1000.0;
      EXPECT_EQ(t.DIPARN, 2.0e-4f);
      EXPECT_FLOAT_EQ(t.ROPARN, static_cast<float>(rho));
      EXPECT_NEAR(t.PMASSN, 3.1415927 * 8.0e-12 * rho / 6.0, 1.0e-15);
      EXPECT_EQ(t.SOLFRN, t.GPHASE ? 0.25f : 0.0f);
    } else {
      EXPECT_EQ(t.DIPARN, 7.0f);
      EXPECT_EQ(t.PMASSN, 7.0f);
    }
  }
}

TEST_F(Start, TheRecordTakesTheStateAtTheEndOfAStep) {
  settings(50);
  start_run();
  add_records(2);
  TrackerCommon& t = TRKCOM;
  t.IP = 2;
  PRETRK();
  t.XCPARN = 0.5f;
  t.YCPARN = 0.6f;
  t.ZCPARN = 0.7f;
  t.UCPARN = -1.0f;
  t.VCPARN = -2.0f;
  t.WCPARN = -3.0f;
  t.DIPARN = 5.0e-5f;
  t.TPARTN = 280.0f;
  t.SOLFRN = 0.5f;
  BOOKIP();
  // Words 1, 9, 10 and 12 belong to values the test does not change after PRETRK.
  const float expected[13] = {-2.1f, 0.5f, 0.6f, 0.7f, -1.0f, -2.0f, -3.0f, 5.0e-5f, 1000.0f,
                              1.0f, 280.0f, 1000.0f, 0.5f};
  for (int32_t w = 1; w <= 13; ++w) EXPECT_EQ(record_word(2, w), expected[w - 1]) << w;
  EXPECT_EQ(record_word(1, 2), 0.1f);  // the other record is left alone
}

}  // namespace
}  // namespace braxo

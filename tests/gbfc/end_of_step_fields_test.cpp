// The end-of-step fields of the collocated body-fitted method: the pressure force line of the F
// patches, the empty-space marking of the display fields, the stream function and the radial
// velocity.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

#include "bfc/geometry_storage.hpp"
#include "control/time_step_words.hpp"
#include "gbfc/gbfs_fixture.hpp"
#include "gbfc/pressure_force.hpp"
#include "gbfc/stream_function.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/input/materials_table.hpp"
#include "util/scoped_word.hpp"

namespace braxo {
namespace {

using testing_support::box;
using testing_support::turned;

class GbfsEndOfStep : public testing_support::Gbfs {
 protected:
  static constexpr int kUnit = 78;
  void TearDown() override {
    recio::close_unit(kUnit);
    Gbfs::TearDown();
  }
  // PFRC with its line going to a file; the line written.
  static std::string pfrc_line() {
    // One file per test process: ctest runs this fixture's tests side by side.
    const std::string path =
        ::testing::TempDir() + "pfrc_line-" + std::to_string(::getpid()) + ".txt";
    recio::OpenOptions o;
    o.file = path;
    o.status = recio::FileStatus::Unknown;
    EXPECT_EQ(recio::open_unit(kUnit, o), recio::IO_OK);
    const ScopedWord keep(LUPRT);
    LUPRT = kUnit;
    PFRC();
    recio::close_unit(kUnit);
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    std::remove(path.c_str());
    return line;
  }
};

// A WEST F patch on a unit cell with pressure 2 pushes in -x: FX = -2; the line's exact shape.
TEST_F(GbfsEndOfStep, PressureForceLine) {
  grid_with(2, 2, 1, box(1, 1, 1));
  flow_variables(false);
  patch("FWEST", TYPE_EAST + 1, {1, 1, 1, 1, 1, 1});
  patch("fwest", TYPE_EAST + 1, {1, 1, 2, 2, 1, 1});   // lower-case f: not taken
  patch("FHIGH", TYPE_HIGH, {1, 2, 1, 2, 1, 1});       // NZ = 1: no K area stores, adds 0.0
  start_method();
  gbfs.lsg[11] = gbfs.lsg[12] = gbfs.lsg[13] = true;
  for (int32_t ix = 1; ix <= 2; ++ix)
    for (int32_t iy = 1; iy <= 2; ++iy) value(1, ix, iy, 1) = 2.0f;
  ISTEP = 7;
  TIM = 0.5f;
  EXPECT_EQ(pfrc_line(),
            "       7   0.500E+00  -0.200E+01   0.000E+00   0.000E+00  IS, TIME, Fx, Fy, Fz");
  EXPECT_FLOAT_EQ(gbfs_force.FX, -2.0f);
  // A component whose switch is off stays 0.0.
  gbfs.lsg[11] = false;
  pfrc_line();
  EXPECT_EQ(gbfs_force.FX, 0.0f);
}

// A SOUTH F patch takes the north-face area vectors with the sign reversed; limits stored
// negative count by magnitude; VOLUME-type patches count as low faces (no K stores here: 0.0).
TEST_F(GbfsEndOfStep, PressureForceFaces) {
  grid_with(2, 3, 1, turned(box(1, 1, 1), 30.0f, 0.0f, 0.0f, 0.0f));
  flow_variables(false);
  const int32_t p = patch("FSOUTH", TYPE_SWALL, {1, 2, 1, 1, 1, 1});
  F[I0PAT + 10 * (p - 1) + 4] = -2.0f;  // IXL stored negative
  patch("FVOL", 1, {1, 2, 1, 3, 1, 1});
  start_method();
  gbfs.lsg[11] = gbfs.lsg[12] = true;
  for (int32_t ix = 1; ix <= 2; ++ix)
    for (int32_t iy = 1; iy <= 3; ++iy) value(1, ix, iy, 1) = 3.0f;
  pfrc_line();
  // The north face of a unit cell turned 30 deg has the area vector (-sin 30, cos 30).
  EXPECT_NEAR(gbfs_force.FX, -2 * 3.0f * -0.5f, 1e-5);
  EXPECT_NEAR(gbfs_force.FY, -2 * 3.0f * std::cos(30.0 * M_PI / 180.0), 1e-5);
}

TEST_F(GbfsEndOfStep, LumbxMarksCellsOutsideEveryBlock) {
  grid_with(3, 2, 1, box(1, 1, 1));
  variables({{1, "P1", true}, {3, "U1", true}, {5, "V1", true}, {20, "PRPS", false},
             {21, "VPOR", false}});
  start_method();
  auto fill = [] {
    for (int32_t ix = 1; ix <= 3; ++ix)
      for (int32_t iy = 1; iy <= 2; ++iy) value(20, ix, iy, 1) = 0.0f, value(21, ix, iy, 1) = 1.0f;
  };
  fill();
  LUMBX();  // one block over the whole grid: nothing changes
  for (int32_t ix = 1; ix <= 3; ++ix)
    for (int32_t iy = 1; iy <= 2; ++iy) EXPECT_EQ(value(21, ix, iy, 1), 1.0f);
  // A linked east face pulls the solution extents in by one column: that column is empty space.
  gbbl.solution[FACE_E][1] = 2;
  LUMBX();
  for (int32_t iy = 1; iy <= 2; ++iy) {
    EXPECT_EQ(value(20, 3, iy, 1), VACPRP);
    EXPECT_EQ(value(21, 3, iy, 1), 0.0f);
    EXPECT_EQ(value(21, 2, iy, 1), 1.0f);
  }
}

class GbfsStreamFunction : public testing_support::Gbfs {
 protected:
  static constexpr int32_t kSf = 30, kDen = 31;
  // A 3 x 2 unit grid, U1 and the stored density by hand, one EAST patch over column ix_patch.
  void run(const char* name, int32_t ix_patch, float coef) {
    grid_with(3, 2, 1, box(1, 1, 1));
    DEN1 = kDen;
    variables({{1, "P1", true}, {3, "U1", true}, {5, "V1", true}, {kSf, name, false},
               {kDen, "DEN1", false}});
    const int32_t p = patch("OUT", TYPE_EAST, {ix_patch, ix_patch, 1, 2, 1, 1});
    set_coval(p, 9, coef, 0.0f);
    start_method();
    const float u[3][3] = {{0, 0, 0}, {0, 1.0f, -2.0f}, {0, 3.0f, 0.5f}};
    for (int32_t ix = 1; ix <= 3; ++ix)
      for (int32_t iy = 1; iy <= 2; ++iy) {
        value(kDen, ix, iy, 1) = static_cast<float>(ix);
        value(3, ix, iy, 1) = ix < 3 ? u[ix][iy] : 0.0f;
        value(kSf, ix, iy, 1) = 7.0f;
      }
  }
  static float sf(int32_t ix, int32_t iy) { return value(kSf, ix, iy, 1); }
};

// Fluxes u * A * rho(upwind): (1,1) 1, (1,2) -2*2 = -4, (2,1) 3*2 = 6, (2,2) 0.5*2 = 1.
TEST_F(GbfsStreamFunction, SumsEastFluxesAlongY) {
  run("SFXY", 3, 1.0f);
  ASSERT_FLOAT_EQ(item_at(APROJE, 1, 1, 1), 1.0f);
  STRFN();
  EXPECT_FLOAT_EQ(sf(1, 1), 0.5f);
  EXPECT_FLOAT_EQ(sf(1, 2), -1.0f);
  EXPECT_FLOAT_EQ(sf(2, 1), 3.0f);
  EXPECT_FLOAT_EQ(sf(2, 2), 6.5f);
  // The outflow patch on the last column copies the column before it.
  EXPECT_FLOAT_EQ(sf(3, 1), 3.0f);
  EXPECT_FLOAT_EQ(sf(3, 2), 6.5f);
}

TEST_F(GbfsStreamFunction, PatchesAndNamesThatChangeNothing) {
  const struct {
    const char* name;
    int32_t ix_patch;
    float coef;
    float sf11, sf31;
  } kCases[] = {
      {"SFXX", 3, 1.0f, 7.0f, 7.0f},    // one direction twice: untouched
      {"SFQY", 3, 1.0f, 7.0f, 7.0f},    // not a direction letter: untouched
      {"sfxy", 3, 1.0e-5f, 0.5f, 0.0f}, // a closed patch copies nothing
      {"SFXY", 1, 1.0f, 0.5f, 0.0f},    // cells at index 1 have nothing before them
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    NUMPAT = 0;
    run(c.name, c.ix_patch, c.coef);
    STRFN();
    EXPECT_FLOAT_EQ(sf(1, 1), c.sf11);
    EXPECT_FLOAT_EQ(sf(3, 1), c.sf31);
  }
}

// Radial velocity: 0 for a rigid rotation, 1/r for a source flow, 0 at a centre on the axis.
TEST_F(GbfsStreamFunction, RadialVelocity) {
  grid_with(3, 3, 1, box(1, 1, 1));
  NUCRT = 14;
  NVCRT = 15;
  variables({{1, "P1", true}, {3, "U1", true}, {5, "V1", true}, {14, "UCRT", false},
             {15, "VCRT", false}, {17, "VRCM", false}});
  start_method();
  for (const bool rotation : {true, false}) {
    for (int32_t ix = 1; ix <= 3; ++ix)
      for (int32_t iy = 1; iy <= 3; ++iy) {
        const float x = ix - 0.5f, y = iy - 0.5f, r2 = x * x + y * y;
        value(14, ix, iy, 1) = rotation ? -y : x / r2;
        value(15, ix, iy, 1) = rotation ? x : y / r2;
      }
    SVRCM();
    for (int32_t ix = 1; ix <= 3; ++ix)
      for (int32_t iy = 1; iy <= 3; ++iy) {
        const float x = ix - 0.5f, y = iy - 0.5f;
        EXPECT_NEAR(value(17, ix, iy, 1), rotation ? 0.0f : 1.0f / std::hypot(x, y), 1e-5);
      }
  }
}

TEST_F(GbfsStreamFunction, RadialVelocityOnTheAxis) {
  grid_with(1, 1, 1, turned(box(1, 1, 1), 0.0f, -0.5f, -0.5f, 0.0f));
  NUCRT = 14;
  NVCRT = 15;
  variables({{1, "P1", true}, {14, "UCRT", false}, {15, "VCRT", false}, {17, "VRCM", false}});
  start_method();
  value(14, 1, 1, 1) = 1.0f;
  value(17, 1, 1, 1) = 9.0f;
  SVRCM();
  EXPECT_EQ(value(17, 1, 1, 1), 0.0f);
}

}  // namespace
}  // namespace braxo

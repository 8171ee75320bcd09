// The fans of the electronics-cooling module on the 4 x 3 patch slab: the fan data file (types
// sharing a prefix, the configured second name, cut, malformed and absent entries and files),
// the fan-face area of a circular face, the fan velocities and the pressure a fan sees, the fan
// matching update against a hand-solved operating point, the settings checks, TM patches and the
// hot-spot file read back by Python.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "apps/electronics_cooling.hpp"
#include "apps/fan_data.hpp"
#include "apps/working_directory.hpp"
#include "control/main_loop_words.hpp"
#include "control/run_defaults.hpp"
#include "models/patches/patch_slab.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/file_references.hpp"
#include "support/run_solver.hpp"
#include "support/test_readers.hpp"
#include "util/slab/tables.hpp"

namespace braxo {
namespace {

using testing_support::add_named;
using testing_support::append_patch_record;
using testing_support::has_line;

class Fans : public testing_support::PatchSlab {
 protected:
  static constexpr int32_t kAreas = 13000;
  void SetUp() override {
    PatchSlab::SetUp();
    reset_cooling_fans();
    std::fill(std::begin(fan_curves), std::end(fan_curves), 0.0f);
    fan_block = FanBlock{};
    FREFTB[FAN_DATA_REF] = {"*fandata", 54, 2, 1, 0};
    FREFTB[52] = {"patout", 52, 3, 1, 0};
    FREFTB[53] = {"fansys", 53, 3, 1, 0};
    READFI = 2.0E20f;  // P1 does not come from a restart
    // Face areas: east 0.1 and north 0.2 per cell, high 0.3.
    KXYAE = kAreas;
    KXYAN = kAreas + 20;
    KXYAH = kAreas + 40;
    fill(KXYAE, [](int) { return 0.1f; });
    fill(KXYAN, [](int) { return 0.2f; });
    fill(KXYAH, [](int) { return 0.3f; });
    KZZG = 11700;
    F[KZZG + 2] = 0.5f;
  }
  void TearDown() override {
    reset_cooling_fans();
    fan_block = FanBlock{};
    PatchSlab::TearDown();
  }
  // The characteristic P = 200*(1 - Q/1000) Pa, Q in m^3/h, as two points.
  static constexpr const char* kLine = "FAN-A\n2\n0.0 200.0\n1000.0 0.0\n";
  // Runs FANDAT on the file text given; the stop code (-1 when it returned).
  int read_type(const std::string& file, const char* type, int32_t fan = 1) {
    WorkingDirectory::write("fandata", file);
    return stop_of([&] { FANDAT(type, fan); });
  }
  static float pressure_at(int32_t fan, float q) { return TBLINT(1, 2, fan, q); }
};

TEST_F(Fans, FanDataTakesTheWholeSixteenCharacterName) {
  WorkingDirectory dir;
  // FAN-AB's record also contains "FAN-A" but not "FAN-A" followed by eleven blanks.
  const std::string file = "Some heading\n  FAN-AB   old type\n2\n0 50\n100 0\n" +
                           std::string("FAN-A                 curve\n3\n0 200\n500 100\n1000 0\n");
  EXPECT_EQ(read_type(file, "FAN-A"), -1);
  EXPECT_EQ(fan_curves[1 + 50], 3.0f) << "NP in point 0 of column 1";
  EXPECT_EQ(fan_curves[1 + 100], 3.0f) << "and of column 2";
  EXPECT_FLOAT_EQ(pressure_at(1, 250.0f), 150.0f);
  EXPECT_FLOAT_EQ(TBLINT(2, 1, 1, 50.0f), 750.0f) << "flow at 50 Pa";
  EXPECT_TRUE(has_line(printed(), "fandata file read from"));
}

TEST_F(Fans, FanDataFallsBackOnTheConfiguredName) {
  WorkingDirectory dir;
  FREFTB[FAN_DATA_REF].name = "curves/fans.dat";
  WorkingDirectory::write("curves/fans.dat", kLine);
  EXPECT_EQ(stop_of([] { FANDAT("FAN-A", 2); }), -1);
  EXPECT_FLOAT_EQ(pressure_at(2, 400.0f), 120.0f);
  EXPECT_EQ(FREFTB[FAN_DATA_REF].name, "curves/fans.dat");
  EXPECT_TRUE(has_line(printed(), "curves/fans.dat"));
}

TEST_F(Fans, BadFanDataStopsNamingTypeAndFile) {
  struct Case {
    const char* what;
    std::string file;
    int code;
    const char* line;
  };
  const Case cases[] = {
      {"type absent", "FAN-B\n2\n0 1\n1 0\n", 1, "Could not find specified fan in FANDATA!"},
      {"count above 99", "FAN-A\n120\n0 1\n1 0\n", 1, "point count not 1..99"},
      {"count 0", "FAN-A\n0\n", 1, "point count not 1..99"},
      {"count unreadable", "FAN-A\nmany\n", 1, "point count not 1..99"},
      {"cut entry", "FAN-A\n3\n0 200\n500 100\n", 1, "fewer pairs than NP"},
      {"malformed pair", "FAN-A\n2\n0 200\nx y\n", 1, "fewer pairs than NP"},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    WorkingDirectory dir;
    EXPECT_EQ(read_type(c.file, "FAN-A"), c.code) << c.what;
    EXPECT_TRUE(stopped_with(c.line)) << c.what;
    if (c.code == 1 && std::string(c.what) != "type absent") {
      EXPECT_TRUE(stopped_with("Requested name was FAN-A")) << c.what;
    }
  }
  TearDown();
  SetUp();
  WorkingDirectory dir;
  FREFTB[FAN_DATA_REF].name = "nowhere/fans.dat";
  EXPECT_EQ(stop_of([] { FANDAT("FAN-A", 1); }), 2) << "no file under either name";
  EXPECT_TRUE(stopped_with("Cannot open fan data file! in"));
  EXPECT_TRUE(stopped_with("nowhere/fans.dat"));
}

TEST_F(Fans, CircularFaceCountsTheRingOnly) {
  // Axis Z about (0.1, 0.1): cell (1, 1) lies at (0, -0.05) from it, r = 0.05; cell (3, 1) at
  // (0.2, -0.05), r = 0.206; cell (2, 2) at (0.1, 0), r = 0.1.
  fan_block = FanBlock{2, 0.1f, 0.1f, 0.0f, 0.0f, 'Z', 0.1f, 0.2f};
  float area = -1.0f, den = -1.0f;
  FNAREA(6, 1, 1, 3, 1, 1, area, den);
  EXPECT_FLOAT_EQ(area, 0.3f) << "only (2, 1) at r = 0.1 counts";
  EXPECT_FLOAT_EQ(den, density(cell(2, 1)));
  FNAREA(6, 1, 1, 1, 1, 1, area, den);
  EXPECT_EQ(area, 0.0f) << "r = 0.05 is inside the hub";
  EXPECT_EQ(den, 0.0f) << "no cell: no mean density, and no division by zero";
  fan_block.ICFAN = 1;
  FNAREA(4, 1, 1, 4, 1, 3, area, den);
  EXPECT_NEAR(area, 12 * 0.2, 1E-5) << "a face that is not circular counts every cell";
}

TEST_F(Fans, FanValuesAndThePressureSeen) {
  current_patch("FANW", 3);  // a WEST inlet fan over the whole slab
  float fvel = 0.0f, dp = 0.0f, area = 0.0f, rho = 0.0f;
  bool flag = false;
  int32_t first = 0;
  ISWEEP = FSWEEP = 1;
  LSWEEP = 100;
  FANVAL(3, 1, stdvar::U1, fvel, -1, dp, flag, 1, kNx, 1, kNy, area, first, IREG, rho);
  EXPECT_EQ(fvel, 0.01f) << "a fan at rest starts at 0.01";
  for (int c = 1; c <= kNxny; ++c) EXPECT_EQ(val(c), -0.01f) << c;
  EXPECT_FLOAT_EQ(area, 12 * 0.1f) << "WEST faces take the east-face areas";
  EXPECT_TRUE(flag);
  EXPECT_EQ(first, IREG);
  // The pressure an inlet fan sees is that of its own cell, also on a WEST face.
  EXPECT_FLOAT_EQ(dp, pressure(kNxny));
  // Internal fan on the east faces of column 2: the jump to column 3.
  dp = 0.0f;
  FANVAL(2, 2, stdvar::U1, fvel, 1, dp, flag, 2, 2, 1, kNy, area, first, IREG, rho);
  EXPECT_FLOAT_EQ(dp, pressure(cell(3, 1)) - pressure(cell(2, 1)));
  EXPECT_FLOAT_EQ(area, 12 * 0.1f) << "the area is summed once per slab";
  // An internal fan on the last column has no neighbour across its face.
  EXPECT_EQ(stop_of([&] {
              FANVAL(2, 2, stdvar::U1, fvel, 1, dp, flag, kNx, kNx, 1, kNy, area, first, IREG,
                     rho);
            }),
            1);
  EXPECT_TRUE(stopped_with("has no neighbour cell in the field"));
}

// The module's fan 1 of type FAN-A on patch FANP with the given open area, its characteristic's
// shut-off pressure and the duct's pressure drop at its operating point (Pa).
void one_fan(float area, float shut_off = 0.0f, float duct_drop = 0.0f) {
  CoolingFans& s = cooling_fans();
  s.lmtch = true;
  s.ifupdt = 1;
  fan_list.count = 1;
  std::copy_n("FANP            ", 16, fan_list.name[0]);
  s.fannam[0] = "INLET FAN";
  s.fantyp[0] = "FAN-A";
  s.fanfnc[0] = 1;
  s.veldir[0] = 1;
  s.area[0] = area;
  s.y[0] = 1.0f;
  s.nzf[0] = 1;
  s.pshut[0] = shut_off;
  s.dpl[0] = duct_drop;
}

TEST_F(Fans, MatchingFindsTheHandSolvedOperatingPoint) {
  WorkingDirectory dir;
  ASSERT_EQ(read_type(kLine, "FAN-A"), -1);
  // A duct of 0.3 Pa per m^3/h meets P = 200*(1 - Q/1000) at Q = 400 m^3/h, 120 Pa.
  one_fan(0.1f, 200.0f, 120.0f);
  CoolingFans& s = cooling_fans();
  IGR = 19;
  ISC = 2;
  ISTEP = FSTEP = 1;
  FSWEEP = 1;
  ISWEEP = 5;
  PVLNGR();
  EXPECT_NEAR(s.q[0], 400.0f, 1E-3);
  // Aeff = 0.1*3600 = 360; VF = 400/360 m/s; S = (P(399) - P(401))/(2/360) = 72 Pa s/m.
  EXPECT_NEAR(s.x[0], 20.0f * 72.0f, 0.05);
  // The velocity moves a twentieth of the way to VF + D/(20 S), from 0.
  EXPECT_NEAR(fan_list.velocity[0], (400.0f / 360.0f + 120.0f / 1440.0f) / 20.0f, 1E-6);
  // The circular inlet fan moves its velocity by D/S times the gap to VF, with the run data's
  // coefficient.
  fan_list.icfan[0] = 2;
  fan_list.velocity[0] = 1.0f;
  RDAT[68] = 1.0E6f;
  PVLNGR();
  EXPECT_EQ(s.x[0], 1.0E6f);
  EXPECT_NEAR(fan_list.velocity[0], 1.0f - (120.0f / 72.0f) * (400.0f / 360.0f - 1.0f), 1E-5);
  // Above the shut-off pressure the flow halves.
  s.dpl[0] = 250.0f;
  PVLNGR();
  EXPECT_NEAR(s.q[0], 200.0f, 1E-3);
  // Between updates (FUPDT 2, odd sweep) nothing moves.
  s.ifupdt = 2;
  const float q = s.q[0];
  PVLNGR();
  EXPECT_EQ(s.q[0], q);
}

// The matching update against a duct that answers at once: the face holds the fan's velocity
// FVEL with the coefficient X, so the flow through a duct of slope R (Pa per m/s) is
// U = X FVEL/(X + R) and the fan sees D = R U at the next update. The update settles on the
// hand-solved operating point of P = 200 (1 - Q/1000) and the duct, Q = 200/(0.2 + r) for r Pa
// per m3/h, for flat and steep ducts alike (the whole step swings ever wider once R > 1.1 S, here
// r > 0.22), and the operating point is left where it is.
TEST_F(Fans, MatchingSettlesForFlatAndSteepDucts) {
  WorkingDirectory dir;
  ASSERT_EQ(read_type(kLine, "FAN-A"), -1);
  IGR = 19;
  ISC = 2;
  ISTEP = FSTEP = 1;
  FSWEEP = 1;
  for (const float r : {0.02f, 0.1f, 0.3f, 1.0f, 5.0f}) {
    one_fan(0.1f, 200.0f);
    CoolingFans& s = cooling_fans();
    fan_list.velocity[0] = 0.0f;
    const float aeff = 0.1f * 3600.0f, duct = r * aeff;  // Pa per m/s
    const float q_hand = 200.0f / (0.2f + r), u_hand = q_hand / aeff;
    float gap = 1.0f;
    for (ISWEEP = 2; ISWEEP < 400; ++ISWEEP) {
      PVLNGR();
      const float x = s.x[0];
      const float u = x * fan_list.velocity[0] / (x + duct);
      s.dpl[0] = duct * u;
      const float next_gap = std::fabs(u - u_hand);
      // Each update narrows the gap, down to the rounding of single precision.
      if (ISWEEP > 2 && gap > 1E-4f * u_hand) {
        EXPECT_LT(next_gap, gap) << "r " << r << " sweep " << ISWEEP;
      }
      gap = next_gap;
    }
    EXPECT_NEAR(s.q[0], q_hand, 1E-3 * q_hand) << "r " << r;
    EXPECT_NEAR(s.dpl[0], r * q_hand, 1E-3 * r * q_hand) << "r " << r;
    // At the operating point an update leaves the velocity where it is.
    const float settled = fan_list.velocity[0];
    PVLNGR();
    EXPECT_NEAR(fan_list.velocity[0], settled, 1E-5f * settled) << "r " << r;
  }
}

TEST_F(Fans, MatchingStopsOnAFaceWithoutCellsOrAFlatCurve) {
  WorkingDirectory dir;
  ASSERT_EQ(read_type("FAN-A\n2\n0 200\n1000 0\nFAN-F\n2\n0 100\n1000 100\n", "FAN-A"), -1);
  one_fan(0.0f, 200.0f, 50.0f);
  IGR = 19;
  ISC = 2;
  ISWEEP = 4;
  FSWEEP = 1;
  EXPECT_EQ(stop_of([] { PVLNGR(); }), 1);
  EXPECT_TRUE(stopped_with("counts no open cell (AREA 0)"));
  TearDown();
  SetUp();
  ASSERT_EQ(read_type("FAN-F\n2\n0 100\n1000 100\n", "FAN-F"), -1);
  one_fan(0.1f, 100.0f, 50.0f);
  cooling_fans().fantyp[0] = "FAN-F";
  IGR = 19;
  ISC = 2;
  ISWEEP = 4;
  FSWEEP = 1;
  EXPECT_EQ(stop_of([] { PVLNGR(); }), 1);
  EXPECT_TRUE(stopped_with("is flat at the operating point"));
}

// A run from the field file holds its fans' faces at the read velocities through its first
// sweep, which measures their areas and the read pressure jumps; the next sweep's update, due
// whatever FUPDT, takes its step whole to the operating point of the read fields, and leaves the
// relaxation alone (held fields with a relaxation of TINY let the pressure run away).
TEST_F(Fans, ARestartsFirstUpdateLandsOnTheReadOperatingPoint) {
  WorkingDirectory dir;
  ASSERT_EQ(read_type(kLine, "FAN-A"), -1);
  one_fan(0.1f, 200.0f);
  CoolingFans& s = cooling_fans();
  s.ifupdt = 3;
  s.dtf = 19000;
  FIINIT[stdvar::P1] = READFI;  // P1 from a restart
  DTFALS[3] = 0.3f;
  SARAH = 0.5f;
  IGR = 19;
  ISC = 2;
  ISTEP = FSTEP = 1;
  FSWEEP = 1;
  ISWEEP = 2;
  INDVAR = stdvar::P1;
  s.dpl[0] = 120.0f;
  PVLNGR();
  EXPECT_EQ(DTFALS[3], 0.3f);
  EXPECT_EQ(SARAH, 0.5f);
  EXPECT_NEAR(s.q[0], 400.0f, 1E-3);
  const float operating = 400.0f / 360.0f + 120.0f / 1440.0f;
  EXPECT_NEAR(fan_list.velocity[0], operating, 1E-6);
  // Later updates step by a twentieth again: at the operating point they stay there.
  ISWEEP = 3;
  PVLNGR();
  EXPECT_NEAR(fan_list.velocity[0], operating, 1E-6);
  fan_list.velocity[0] = 0.0f;
  ISWEEP = 6;
  PVLNGR();
  EXPECT_NEAR(fan_list.velocity[0], operating / 20.0f, 1E-6);
  // A circular inlet fan's first update after the hold lands on the characteristic's velocity.
  fan_list.icfan[0] = 2;
  fan_list.velocity[0] = 0.0f;
  RDAT[68] = 1.0E6f;
  ISWEEP = 2;
  PVLNGR();
  EXPECT_NEAR(fan_list.velocity[0], 400.0f / 360.0f, 1E-5);
}

// A run from the field file sums its fan faces' areas in its first sweep: the sweep's start
// matches nothing (an update there would find no face).
TEST_F(Fans, ARestartMatchesNothingBeforeItsFacesAreSummed) {
  WorkingDirectory dir;
  ASSERT_EQ(read_type(kLine, "FAN-A"), -1);
  one_fan(0.0f, 200.0f, 120.0f);
  FIINIT[stdvar::P1] = READFI;
  IGR = 19;
  ISC = 2;
  ISTEP = FSTEP = 1;
  ISWEEP = FSWEEP = 1;
  EXPECT_EQ(stop_of([] { PVLNGR(); }), -1);
  EXPECT_EQ(fan_list.velocity[0], 0.0f);
}

TEST_F(Fans, SettingsFromTheNamedData) {
  struct Case {
    const char* what;
    std::vector<std::array<const char*, 4>> items;
    int code;
    const char* line;
    int nfan;
  };
  const Case cases[] = {
      {"two fans", {{"FAN1", "PATFAN", "C", "FANA"}, {"FAN2", "PATFAN", "C", "FANB"}}, -1, "", 2},
      {"a gap", {{"FAN1", "PATFAN", "C", "FANA"}, {"FAN3", "PATFAN", "C", "FANC"}}, 1,
       "follows the blank FAN2", 0},
      {"FUPDT 0", {{"FANS", "FUPDT", "I", "0"}}, 1, "FUPDT must be at least 1", 0},
      {"NPOINT 49", {{"FANS", "LSYST", "L", "T"}, {"FANS", "NPOINT", "I", "49"}}, 1,
       "NPOINT + 2 must lie in 2..50", 0},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    // The first entry of an item is the one read: the case's items come before the defaults.
    for (const auto& [set, item, type, value] : c.items) add_named(set, item, type[0], value);
    add_named("FANS", "LMTCH", 'L', "T");
    add_named("FANS", "FUPDT", 'I', "2");
    IGR = 1;
    ISC = 1;
    NAMTLX = "PVLN";
    EXPECT_EQ(stop_of([] { PVLNGR(); }), c.code) << c.what;
    if (c.code > 0) { EXPECT_TRUE(stopped_with(c.line)) << c.what; }
    if (c.code < 0) {
      EXPECT_EQ(fan_list.count, c.nfan) << c.what;
      EXPECT_EQ(OBJTYPL[5], "APERTURE") << c.what;
      EXPECT_EQ(cooling_fans().ifupdt, 2);
    }
  }
}

TEST_F(Fans, TmPatchesRampTheirValue) {
  struct Case {
    const char* patch;
    int32_t step;
    float expected;
  };
  RG[47] = 10.0f;
  RG[52] = 4.0f;
  const Case cases[] = {{"TM7", 1, 0.5f}, {"TM7", 10, 9.5f}, {"TM12A", 1, 0.2f}};
  NAMTLX = "PVLN";
  cooling_fans().lmtch = true;
  for (const Case& c : cases) {
    const int32_t ip = append_patch_record(c.patch, 1, {1, kNx, 1, kNy, 1, kNz, 1, 10});
    IREG = ip;
    CURPAT = c.patch;
    ISTEP = c.step;
    ISC = 12;
    PVLNGR();
    EXPECT_FLOAT_EQ(val(cell(2, 2)), c.expected) << c.patch << " step " << c.step;
  }
  for (const char* bad : {"TMX", "TM999"}) {
    CURPAT = bad;
    EXPECT_EQ(stop_of([] { PVLNGR(); }), 1) << bad;
    EXPECT_TRUE(stopped_with("Check Q1 for TMx, where x must be 1 - 99")) << bad;
  }
}

TEST_F(Fans, OldInputTerminates) {
  READQ1 = true;
  EXPECT_EQ(stop_of([] { PVLNGR(); }), 2);
  EXPECT_TRUE(stopped_with("Old PAVLEN input no longer accepted"));
}

TEST_F(Fans, OperatingPointReportAndHotSpotFile) {
  WorkingDirectory dir;
  one_fan(0.1f);
  CoolingFans& s = cooling_fans();
  s.q[0] = 400.0f;
  s.rho[0] = 1.2f;
  s.dp[0] = 120.0f;
  STEADY = true;
  ISWEEP = LSWEEP = ISWSTP = 50;
  ITEM1 = kTem1;
  // The hottest cell (4, 7, 2): a 7 x 8 slab would not fit the fixture; the file's lines only
  // take the indices, so they are set as the end-of-slab search leaves them.
  s.tmax = 350.0f;
  s.tmin = 290.0f;
  s.hot_ix = 4;
  s.hot_iy = 7;
  s.hot_iz = 2;
  IGR = 19;
  ISC = 7;
  PVLNGR();
  const std::vector<std::string> lines = printed();
  for (const char* text :
       {"Final result: Operating point data",
        " The following are internal Fans only,no system mass flow rate available",
        " Fan Name: INLET FAN        Fan Type: FAN-A           ",
        " INLET FAN        mass flow rate:     4.8000E+02 kg/h",
        " INLET FAN        volume flow rate:   4.0000E+02 m^3/h",
        " INLET FAN        velocity:           1.1111E+00 m/s",
        " INLET FAN        pressure drop:      1.2000E+02 Pa", "Maximum and minimum temperatures:",
        "Location of the maximum-temperature cell"}) {
    EXPECT_TRUE(has_line(lines, text)) << text;
  }
  BRAXO_NEEDS_PYTHON();
  const char* reader = R"PY(
lines = open('HOTSPOT').read().split('\n')
assert lines[-1] == ''
for l in lines[:-1]:
    print(l.split())
)PY";
  const testing_support::SolverRun r =
      testing_support::run_program("/usr/bin/python3", {"-c", reader}, ".", 30);
  ASSERT_EQ(r.exit_status, 0) << r.err;
  EXPECT_EQ(r.out,
            "['MSG', 'Hot', 'spot', 'location:', 'x=', '4', 'y=', '7', 'z=', '2']\n"
            "['MSG', 'Max.', 'temperature', '3.5000E+02', 'deg']\n"
            "['GR', 'OU', 'X', '5', 'Y', '7', '7', 'Z', '2', '2', 'COL', '15']\n"
            "['GR', 'OU', 'X', '4', 'Y', '7', '7', 'Z', '2', '2', 'COL', '15']\n"
            "['GR', 'OU', 'Y', '8', 'X', '4', '4', 'Z', '2', '2', 'COL', '15']\n"
            "['GR', 'OU', 'Y', '7', 'X', '4', '4', 'Z', '2', '2', 'COL', '15']\n");
}

TEST_F(Fans, HottestCellOverTheSlabs) {
  ITEM1 = kTem1;
  STEADY = true;
  ISWEEP = LSWEEP = ISWSTP = 5;
  IGR = 19;
  ISC = 6;
  IZSTEP = 1;
  PVLNGR();
  EXPECT_EQ(cooling_fans().hot_iz, 1);
  IZSTEP = 2;
  PVLNGR();
  // The temperatures rise with the cell number: the last cell of slab 2 is the hottest.
  EXPECT_EQ(cooling_fans().hot_ix, kNx);
  EXPECT_EQ(cooling_fans().hot_iy, kNy);
  EXPECT_EQ(cooling_fans().hot_iz, 2);
  EXPECT_FLOAT_EQ(cooling_fans().tmax, temperature(kNxny));
  EXPECT_FLOAT_EQ(cooling_fans().tmin, temperature(1));
}

}  // namespace
}  // namespace braxo

// The track listing, the track file with its per-track geometry files, the per-track listings and
// the continuation file, read back by an independent reader (Python, by the files' columns).
#include "models/particles/track_files.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "models/particles/inlet_data.hpp"
#include "models/particles/start_records.hpp"
#include "models/particles/tracker_case.hpp"
#include "support/run_solver.hpp"

namespace braxo {
namespace {

using Files = testing_support::TrackerCase;
using Lines = std::vector<std::string>;

// The reader: the listing as "L label v1 .. v11", the track file's announced geometry files as
// "G name", and each geometry file's records as "P name x y z x y z style colour" and
// "+ name x y z", all by the files' fixed columns.
constexpr const char* kReader = R"PY(
import os, sys
d = sys.argv[1]
def listing(name):
    path = os.path.join(d, name)
    if not os.path.exists(path):
        return
    lines = open(path).read().split('\n')
    assert lines[0].startswith('PR.No.  TIME'), lines[0]
    for l in lines[1:]:
        if not l.strip():
            continue
        label = int(l[0:4])
        assert l[4] == ' '
        values = [float(l[5 + 13 * i:5 + 13 * (i + 1)]) for i in range(11)]
        print('L', name, label, ' '.join('%.6g' % v for v in values))
listing('lst')
for f in sorted(os.listdir(d)):
    if f.startswith('L0'):
        listing(f)
track = os.path.join(d, 'trkfil')
lines = [l for l in open(track).read().split('\n') if l] if os.path.exists(track) else []
assert len(lines) % 2 == 0
for i in range(0, len(lines), 2):
    assert lines[i] == 'GEOMETRY READ', lines[i]
    name = lines[i + 1]
    print('G', name)
    for r in open(os.path.join(d, name)).read().split('\n'):
        if not r:
            continue
        if r.startswith(' PLINE '):
            xyz = [float(r[8 + 11 * k:8 + 11 * (k + 1)]) for k in range(6)]
            rest = r[8 + 66:]
            assert rest[0] == ' ' and rest[2] == ' '
            print('P', name, ' '.join('%.6g' % v for v in xyz), int(rest[1]), int(rest[3:5]))
        else:
            assert r.startswith('+ '), r
            xyz = [float(r[2 + 13 * k:2 + 13 * (k + 1)]) for k in range(3)]
            print('+', name, ' '.join('%.6g' % v for v in xyz))
)PY";

std::vector<std::string> read_back(const std::string& directory) {
  recio::close_all_units();
  const testing_support::SolverRun r =
      testing_support::run_program("/usr/bin/python3", {"-c", kReader, directory}, ".", 30);
  EXPECT_EQ(r.exit_status, 0) << r.err;
  std::vector<std::string> lines;
  std::istringstream in(r.out);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

Lines starting(const Lines& all, const std::string& prefix) {
  Lines out;
  for (const std::string& l : all)
    if (l.rfind(prefix, 0) == 0) out.push_back(l);
  return out;
}

// Stubborn particles at 0.1 m/s along x in steps of 0.1 s: each step takes them 0.01 further
// (within cells 0.5 m long); a track ends after `steps` steps (by the step limit, or by the time
// limit after one step).
void moving_particles(Files& c, int32_t steps) {
  c.settings(20);
  c.grid(2, 3, 2);
  RG[80] = 0.1f;
  if (steps > 1) IG[15] = steps - 1;
  if (steps == 1) RG[83] = 0.05f;
}
void add_moving(Files& c, int32_t n) { c.add_records(n, 0.1f, 0.2f, 0.3f, 0.1f); }

// Every fifth point: a steady track of 23 steps; a transient one whose time step of 0.65 s ends
// at its seventh step (six of 0.1 s, the rest of 0.05 s), whose end is written too.
TEST_F(Files, ListingEveryFifthPoint) {
  struct Case {
    const char* what;
    bool steady;
    Lines expected;
  };
  const Case cases[] = {
      {"steady", true,
       {"L lst -1 0 0.1 0.2 0.3 0.1 0 0 0 300 0 0",
        "L lst 1 0.5 0.15 0.2 0.3 0.1 0 0 0 300 0 0",
        "L lst 1 1 0.2 0.2 0.3 0.1 0 0 0 300 0 0",
        "L lst 1 1.5 0.25 0.2 0.3 0.1 0 0 0 300 0 0",
        "L lst 1 2 0.3 0.2 0.3 0.1 0 0 0 300 0 0"}},
      {"transient", false,
       {"L lst -1 1.35 0.1 0.2 0.3 0.1 0 0 0 300 0 0",
        "L lst 1 1.85 0.15 0.2 0.3 0.1 0 0 0 300 0 0",
        "L lst 1 2 0.165 0.2 0.3 0.1 0 0 0 300 0 0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    moving_particles(*this, c.steady ? 23 : 0);
    IG[14] = 5;
    STEADY = c.steady;
    DT = c.steady ? kSteadyDt : 0.65f;
    TIM = 2.0f;
    start_run();
    add_moving(*this, 1);
    pass(true);
    EXPECT_EQ(starting(read_back(directory_.string()), "L lst"), c.expected);
  }
}

TEST_F(Files, GeometryFilesOfEverySecondTrackFromTheThird) {
  moving_particles(*this, 2);
  CG[10] = "";  // the default: T00001 ..
  IG[12] = 3;
  IG[10] = 2;
  start_run();
  add_moving(*this, 42);
  // The starts are read in this run: ITRKL is cut to their number.
  TRKCOM.ITRKL = std::min(TRKCOM.ITRKL, TRKCOM.NTRACK);
  pass(true);
  const Lines read = read_back(directory_.string());
  const Lines announced = starting(read, "G ");
  ASSERT_EQ(announced.size(), 20u);
  for (int k = 1; k <= 20; ++k) {
    char name[16];
    std::snprintf(name, sizeof name, "G T%05d", k);
    EXPECT_EQ(announced[static_cast<std::size_t>(k - 1)], name);
  }
  // Track 22 (k = 10): its line starts at the start point and goes on with two points.
  EXPECT_EQ(starting(read, "P T00010") ,
            (Lines{"P T00010 0.1 0.2 0.3 0.1 0.2 0.3 0 7"}));
  EXPECT_EQ(starting(read, "+ T00010"),
            (Lines{"+ T00010 0.11 0.2 0.3", "+ T00010 0.12 0.2 0.3"}));
  EXPECT_EQ(starting(read, "P T00001"), (Lines{"P T00001 0.1 0.2 0.3 0.1 0.2 0.3 0 4"}));
  EXPECT_EQ(starting(read, "P T00020"), (Lines{"P T00020 0.1 0.2 0.3 0.1 0.2 0.3 0 11"}));
  EXPECT_FALSE(has_file("T00021"));
}

// A track across the cyclic join of an open Cartesian grid jumps and begins a new line; round a
// full polar ring it goes on with the same line.
TEST_F(Files, ACyclicJumpOfAnOpenGridBeginsANewLine) {
  for (bool ring : {false, true}) {
    SCOPED_TRACE(ring ? "ring" : "open");
    SetUp();
    moving_particles(*this, 4);
    CG[10] = "";
    if (ring) {
      // Four quarter rings of radius 1 about the axis at (1, 1); the start near the end of the
      // last quarter, moving round.
      grid(4, 3, 2, 2.0f * 3.1415927f, 1.0f, 1.0f);
      CARTES = false;
    }
    x_cyclic();
    start_run();
    if (ring) {
      const float a = 2.0f * 3.1415927f - 0.03f;
      add_records(1, 0.5f * std::cos(a) + 1.0f, 0.5f * std::sin(a) + 1.0f, 0.3f,
                  -0.1f * std::sin(a), 0.1f * std::cos(a));
    } else {
      add_records(1, 0.985f, 0.2f, 0.3f, 0.1f);
    }
    pass(true);
    const Lines read = read_back(directory_.string());
    EXPECT_EQ(starting(read, "P T00001").size(), ring ? 1u : 2u);
    EXPECT_EQ(starting(read, "+ T00001").size(), ring ? 4u : 3u);
  }
}

TEST_F(Files, PerTrackUnitsFromOneHundredOnAreNotWritten) {
  moving_particles(*this, 1);
  CG[9] = "L";
  CG[10] = "";
  FREFTB[43].LU = 85;  // NUMAX 85: per-track listings 86..99 only, no geometry files
  start_run();
  add_moving(*this, 20);
  pass(true);
  for (int k = 1; k <= 20; ++k) {
    char name[8];
    std::snprintf(name, sizeof name, "L%05d", k);
    EXPECT_EQ(has_file(name), k <= 14) << name;
  }
  const Lines read = read_back(directory_.string());
  EXPECT_TRUE(starting(read, "G ").empty());
  EXPECT_EQ(starting(read, "L L00014"), (Lines{"L L00014 14 0 0.1 0.2 0.3 0.1 0 0 0 300 0 0",
                                              "L L00014 14 0.1 0.11 0.2 0.3 0.1 0 0 0 300 0 0"}));
}

TEST_F(Files, AUnitHeldByAnotherFileIsNeverWrittenTo) {
  moving_particles(*this, 1);
  CG[10] = "";
  start_run();
  recio::OpenOptions o;
  o.file = path("other").string();
  o.status = recio::FileStatus::Replace;
  ASSERT_EQ(recio::open_unit(TRKCOM.NUMAX + PER_TRACK_FILES + 1, o), 0);
  recio::write_line(TRKCOM.NUMAX + PER_TRACK_FILES + 1, "another file's record");
  add_moving(*this, 2);
  pass(true);
  recio::close_all_units();
  EXPECT_EQ(read_file("other"), "another file's record\n");
  EXPECT_FALSE(has_file("T00001"));
  EXPECT_TRUE(has_file("T00002"));
}

// GWRCON at the last step, PARTIN at the first step of the next run: the records come back to
// four digits, the mass flow included.
TEST_F(Files, ContinuationFileRestoresTheRecords) {
  settings(40);
  variables({var(25, "TEM1")});
  CG[7] = "con";
  STEADY = false;
  DT = 0.02f;
  start_run();
  add_records(2);
  const float values[2][11] = {
      {0.123456f, 0.234567f, 0.345678f, 1.23456f, -0.0123456f, 2.5e-3f, 1.25e-4f, 987.5f,
       3.21987e6f, 312.345f, 0.0f},
      {0.9f, 0.1f, 0.7f, 0.0f, 0.0f, 0.0f, 5.0e-5f, 1000.0f, 1.0e8f, 290.0f, 0.0f}};
  for (int32_t k = 1; k <= 2; ++k)
    for (int32_t w = 2; w <= 12; ++w) F[record_location(k) + w] = values[k - 1][w - 2];
  GWRCON();
  const std::string con = read_file("con");
  EXPECT_EQ(con.substr(0, 44), "  1.235E-01  2.346E-01  3.457E-01  1.235E+00");
  // The next run reads them back.
  TRKCOM.NTRACK = 0;
  TRKCOM.LASTF = TRKCOM.FRSTF;
  write_file("inl", "");
  ISWEEP = ISTEP = 1;
  PARTIN();
  ASSERT_EQ(TRKCOM.NTRACK, 2);
  for (int32_t k = 1; k <= 2; ++k) {
    for (int32_t w = 2; w <= 11; ++w) {
      const float expected = values[k - 1][w - 2];
      EXPECT_NEAR(F[record_location(k) + w], expected, 5.0e-4 * std::fabs(expected) + 1.0e-12)
          << k << " " << w;
    }
  }
}

}  // namespace
}  // namespace braxo

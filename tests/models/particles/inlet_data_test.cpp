// PARTIN: inlet lines of Q1, of an inlet file and of the continuation file into start records,
// and the lines it refuses.
#include "models/particles/inlet_data.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "models/particles/start_records.hpp"
#include "models/particles/tracker_case.hpp"

namespace braxo {
namespace {

using Inlet = testing_support::TrackerCase;
using Lines = std::vector<std::string>;

// The nine items are x, y, z, the three velocities, diameter, density and mass flow, which is what
// GPTYPE 30 needs in 3-D. A tenth would be the number of starts.
constexpr const char* kGood = "  0.1 0.2 0.3 1 0 0 1E-4 1000 0.01";
constexpr double kPi = 3.14159265358979;

// Word w of record k.
float word(int32_t k, int32_t w) { return F[record_location(k) + w]; }

// A run of particles with drag (or of `gptype`) on the 4 x 3 x 2 grid, ready to read.
// TIM - DT = 0: lines with a time window from 0 apply.
void ready(Inlet& c, int32_t gptype = 30) {
  c.settings(gptype);
  DT = 1.0f;
  c.start_run();
}

// Three lines become starts, at x = 0.1, 0.3 and 0.35. The third shows that the end mark without
// indent is passed over and reading goes on, while the indented one in small letters closes the
// block, so the line at 0.4 adds nothing. Commas separate items as blanks do.
TEST_F(Inlet, Q1BlockWithItsMarksAndIndentRule) {
  settings();
  CG[8] = "Q1";
  start_run();
  write_file("q1",
             "TALK=T;RUN(1,1)\n"
             "<TRAKON-INLET-DATA>\n"
             "  0.1 0.2 0.3 1 0 0 1E-4 1000 0.01\n"
             " 0.5 0.2 0.3 1 0 0 1E-4 1000 0.01\n"                 // indented by one blank only
             "  0.2 0.2 0.3 1 0 0 1E-4 1000 0.01   * a comment\n"  // holds a star
             "\n"
             "  0.3, 0.2, 0.3, 1, 0, 0, 1E-4, 1000, 0.01\n"
             "<END-TRAKON-INLET>\n"                                // not indented: not the end
             "  0.35 0.2 0.3 1 0 0 1E-4 1000 0.01\n"
             "  <end-trakon-inlet>\n"
             "  0.4 0.2 0.3 1 0 0 1E-4 1000 0.01\n");
  PARTIN();
  ASSERT_EQ(TRKCOM.NTRACK, 3);
  EXPECT_FLOAT_EQ(word(1, 2), 0.1f);
  EXPECT_FLOAT_EQ(word(2, 2), 0.3f);
  EXPECT_FLOAT_EQ(word(3, 2), 0.35f);
  // Word 1 holds minus the start's label with 0.1 added, so the third start has -3.1.
  EXPECT_FLOAT_EQ(word(3, 1), -3.1f);
  // LASTF moves on by 12 words for each record stored.
  EXPECT_EQ(TRKCOM.LASTF, TRKCOM.FRSTF + 3 * 12);
  EXPECT_TRUE(messages_have("TRAKON: Tracks read from inlet file:    3"));
}

// The run is transient with TIM - DT = 0, its first step. Item n of a continuation line lands in
// word n + 1, as word 1 is taken by the label: the first item goes to word 2 and the tenth to word
// 11.
TEST_F(Inlet, ContinuationFileThenInletFile) {
  CG[7] = "con";
  settings();
  STEADY = false;
  DT = 0.5f;
  TIM = 0.5f;
  start_run();
  write_file("con", "  7.000E-01  2.000E-01  3.000E-01  1.000E+00  0.000E+00  0.000E+00"
                    "  1.000E-04  1.000E+03  1.000E-02  9.000E+00\n");
  write_file("inl", std::string(kGood) + "\n");
  PARTIN();
  ASSERT_EQ(TRKCOM.NTRACK, 2);
  EXPECT_FLOAT_EQ(word(1, 2), 0.7f);  // the continuation comes first
  EXPECT_FLOAT_EQ(word(2, 2), 0.1f);
  // In the continuation file a tenth item is data, not a number of starts.
  EXPECT_FLOAT_EQ(word(1, 11), 9.0f);
  // Not read again at a later step.
  ISTEP = 2;
  // NTRACK goes on from the 2 tracks of the first call. Only the inlet file's line is added,
  // giving 3; a second reading of the continuation file would give 4.
  PARTIN();
  EXPECT_EQ(TRKCOM.NTRACK, 3);
}

// The counts include the optional number of starts. GPTYPE 30 in 3-D takes 3 positions, 3
// velocities, diameter, density, mass flow and the number, so 10. In 2-D one position and one
// velocity drop out, leaving 8. GPTYPE 10 has no velocities to lose and goes from 4 to 3.
TEST_F(Inlet, ItemsPerLineByModelAndGrid) {
  struct Grid {
    const char* what;
    int32_t nx, ny, nz;
    bool axisym;
    std::vector<int32_t> expected;  // GPTYPE 10, 20, 21, 22, 30, 40, 50, 60
  };
  const Grid grids[] = {
      {"3-D", 4, 3, 2, false, {4, 7, 11, 11, 10, 11, 12, 11}},
      {"2-D", 4, 3, 1, false, {3, 5, 9, 9, 8, 9, 10, 9}},
      {"axisymmetric with U1", 1, 3, 2, true, {3, 6, 10, 10, 9, 10, 11, 10}},
      {"axisymmetric without U1", 1, 3, 2, false, {3, 5, 9, 9, 8, 9, 10, 9}},
  };
  const int32_t models[] = {10, 20, 21, 22, 30, 40, 50, 60};
  for (const Grid& g : grids) {
    SCOPED_TRACE(g.what);
    grid(g.nx, g.ny, g.nz);
    // This flag only decides whether U1 is stored. With U1 an axisymmetric line keeps its third
    // velocity, 9 items against 8 for GPTYPE 30, though it still has only two positions.
    if (g.axisym) {
      variables({var(3, "U1")});
    } else {
      variables({var(1, "P1")});
    }
    // Set for both grids with one cell in x, so that the stored U1 is the only difference between
    // those two rows.
    TRKCOM.AXISYM = g.nx == 1;
    for (int m = 0; m < 8; ++m) {
      TRKCOM.GPTYPE = models[m];
      EXPECT_EQ(inlet_items(), g.expected[static_cast<std::size_t>(m)]) << models[m];
    }
  }
}

TEST_F(Inlet, NumberOfStartsAndNumberFlow) {
  // Mass flow over the mass of one drop, pi d^3 rho / 6 = 5.236E-10 kg for 100 um and 1000 kg/m3,
  // gives drops per second.
  const double single = 0.01 / (kPi * 1.0e-12 * 1000.0 / 6.0);
  EXPECT_NEAR(single, 1.90986e7, 1.0e2);
  struct Case {
    const char* what;
    bool turbulence;
    bool steady;
    int32_t records;
    double flow;
  };
  // The 50 at the end of the line multiplies the flow in either form: one record carries 50 times
  // the single flow, or 50 records carry the single flow each. In a transient run the word holds
  // the drops of one time step, hence the factor DT = 0.2.
  const Case cases[] = {
      {"one start of 50 streams", false, true, 1, 50 * single},
      {"50 starts of their own random history", true, true, 50, single},
      {"per time step in transient runs", false, false, 1, 50 * single * 0.2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    settings(40);
    variables({var(25, "TEM1")});
    STEADY = c.steady;
    DT = 0.2f;
    start_run();
    TRKCOM.GTURBM = c.turbulence;
    write_file("inl", "  0.1 0.2 0.3 1.0 0 0 1.0E-4 1000 0.01 300 50\n");
    PARTIN();
    ASSERT_EQ(TRKCOM.NTRACK, c.records);
    for (int32_t k = 1; k <= c.records; ++k) {
      EXPECT_NEAR(word(k, INLNUM), c.flow, 1.0e-6 * c.flow);
      EXPECT_FLOAT_EQ(word(k, INLTEM), 300.0f);
      // Starts split from one line are labelled one by one, from -1.1 to -50.1.
      EXPECT_FLOAT_EQ(word(k, 1), -(static_cast<float>(k) + 0.1f));
    }
  }
}

TEST_F(Inlet, TimeWindowAndKeywords) {
  settings();
  STEADY = false;
  DT = 0.1f;
  TIM = 0.3f;
  start_run();
  write_file("inl",
             "  0.1 0.2 0.3 1 0 0 1E-4 1000 0.01 0.0 0.5\n"    // TIM - DT = 0.2 within
             "  0.2 0.2 0.3 1 0 0 1E-4 1000 0.01 0.25 0.5\n"   // not yet
             "  X 0.2 0.3 1 0 0 DIA 1000 MDOT\n");             // keywords of the hook
  PARTIN();
  ASSERT_EQ(TRKCOM.NTRACK, 2);
  EXPECT_FLOAT_EQ(word(1, 2), 0.1f);
  EXPECT_FLOAT_EQ(word(2, 2), 2.0f * 0.3f);  // X: 2 TIM
  EXPECT_FLOAT_EQ(word(2, INLDIA), 0.001f);
  // Mass flow 0.1 over the mass of a drop of 1 mm, times the step of 0.1 s: about 19099 drops.
  EXPECT_NEAR(word(2, INLNUM), 0.1 / (kPi * 1.0e-9 * 1000.0 / 6.0) * 0.1, 1.0);
  // A line outside its time window is left out silently; it is not a refused line.
  EXPECT_FALSE(messages_have("Warning"));
}

TEST_F(Inlet, StartsOnCellFacesMoveIntoTheCells) {
  grid(4, 4, 2);
  settings();
  start_run();
  write_file("inl",
             "  0.25 0.5 0.5 1 0 0 1E-4 1000 0.01\n"
             "  1.0 1.0 1.0 1 0 0 1E-4 1000 0.01\n"
             "  0 0 0 1 0 0 1E-4 1000 0.01\n"
             "  0.3 0.6 0.7 1 0 0 1E-4 1000 0.01\n");
  PARTIN();
  ASSERT_EQ(TRKCOM.NTRACK, 4);
  // The comparison is exact, so it fixes the shift itself and not just its direction. The shift is
  // not the same everywhere: at 0.5, y moves by 2E-6 and z by 1E-6. Starts on the outer faces move
  // inwards, and the last one, on no face, must stay untouched.
  const float expected[4][3] = {{0.25f + 1.0e-6f, 0.5f + 2.0e-6f, 0.5f + 1.0e-6f},
                                {1.0f - 2.0e-6f, 1.0f - 2.0e-6f, 1.0f - 2.0e-6f},
                                {1.0e-6f, 1.0e-6f, 1.0e-6f},
                                {0.3f, 0.6f, 0.7f}};
  for (int32_t k = 1; k <= 4; ++k)
    for (int32_t c = 0; c < 3; ++c) EXPECT_EQ(word(k, 2 + c), expected[k - 1][c]) << k << c;
}

// Lines give angle and radius, but the record holds Cartesian positions with the axis at (2, 2). A
// radius of 0 is raised to 1E-5, and the angle 1.5 is drawn back by 1E-6, so the second start has
// x = 2 + cos(1.499999), about 2.0707.
TEST_F(Inlet, PolarStarts) {
  CARTES = false;
  grid(4, 3, 2, 1.5f, 2.0f, 1.0f);
  settings();
  start_run();
  ASSERT_TRUE(TRKCOM.GPOLAR);
  write_file("inl",
             "  0 0 0.3 1 0 0 1E-4 1000 0.01\n"        // angle 0, radius 0
             "  1.5 1.0 0.3 1 0 0 1E-4 1000 0.01\n"    // angle at the last face
             "  0.5 2.5 0.3 1 0 0 1E-4 1000 0.01\n"    // beyond the outer radius
             "  1.5707964 2.0 0.3 1 0 0 1E-4 1000 0.01\n");  // outer radius above the axis
  PARTIN();
  ASSERT_EQ(TRKCOM.NTRACK, 3);
  EXPECT_NEAR(word(1, 2), 2.0f + 1.0e-5f, 1.0e-6f);
  EXPECT_NEAR(word(1, 3), 2.0f, 1.0e-6f);
  EXPECT_NEAR(word(2, 2), 2.0f + std::cos(1.5f - 1.0e-6f), 1.0e-6f);
  EXPECT_NEAR(word(3, 3), 2.0f + 2.0f - 1.0e-5f, 2.0e-6f);
  EXPECT_TRUE(messages_have("Particle     3 initially in wrong position"));
  // The refused start leaves no record, so the fourth line is record 3 but has label 4.
  EXPECT_FLOAT_EQ(word(3, 1), -4.1f);  // the start beyond the radius used its label
}

// Lines that cannot be read whole are refused, never taken in part.
TEST_F(Inlet, BadLinesAreRefused) {
  // As a number this is an ordinary 0.1; what gets it refused is how long it is written.
  const std::string long_item = "0.100000000000000000001";
  std::string twenty_one;
  for (int i = 0; i < 21; ++i) twenty_one += " 0.1";
  // Nine good items, but the wide gap pushes all except the first beyond column 200. Cutting the
  // line short would lose them.
  const std::string long_line = "  0.1" + std::string(200, ' ') + "0.2 0.3 1 0 0 1E-4 1000 0.01";
  struct Case {
    std::string line;
    int32_t warning;
    std::string count;  // the count line of Warning 006
  };
  // The line with 14 items counts as 12 because its last two, 0 and 1, are a time window. A tenth
  // item is the number of starts, so 0, -3 and 1E19 are refused there. 1E39 is above the largest
  // float, about 3.4E38, and a diameter of 0 or a negative density gives no positive drop mass.
  const Case cases[] = {
      {"  0.1 0.2 0.3", 6, " Read:   3 Needed:   9"},
      {"  0.1 0.2 0.3 1 0 0 1E-4 1000 0.01 5 6 7 0 1", 6, " Read:  12 Needed:   9"},
      {" " + twenty_one, 6, " Read:  21 Needed:   9"},
      {"  1.2.3 0.2 0.3 1 0 0 1E-4 1000 0.01", 7, ""},
      {"  1E 0.2 0.3 1 0 0 1E-4 1000 0.01", 7, ""},
      {"  + 0.2 0.3 1 0 0 1E-4 1000 0.01", 7, ""},
      {"  --5 0.2 0.3 1 0 0 1E-4 1000 0.01", 7, ""},
      {"  NAN 0.2 0.3 1 0 0 1E-4 1000 0.01", 7, ""},
      {"  1E39 0.2 0.3 1 0 0 1E-4 1000 0.01", 7, ""},
      {"  " + long_item + " 0.2 0.3 1 0 0 1E-4 1000 0.01", 7, ""},
      {long_line, 7, ""},
      {"  0.1 0.2 0.3 1 0 0 1E-4 1000 0.01 0", 7, ""},
      {"  0.1 0.2 0.3 1 0 0 1E-4 1000 0.01 -3", 7, ""},
      {"  0.1 0.2 0.3 1 0 0 1E-4 1000 0.01 1E19", 7, ""},
      {"  0.1 0.2 0.3 1 0 0 0 1000 0.01", 7, ""},
      {"  0.1 0.2 0.3 1 0 0 1E-4 -1000 0.01", 7, ""},
      {"  0.1 0.2 0.3 1 0 0 1E-4 1000 0.01 A 0.5", 7, ""},
      {"  0.1 0.2 0.3 1 0 0 1E-4 1000 TEM", 7, ""},  // a keyword the hook leaves unset
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // The fixture is set up once per test, so each case repeats it to begin without the tracks and
    // messages of the one before.
    SetUp();
    ready(*this);
    write_file("inl", std::string(kGood) + "\n" + c.line + "\n");
    PARTIN();
    EXPECT_EQ(TRKCOM.NTRACK, 1);
    // The warning shows the line without its leading blanks, cut to 80 characters and then without
    // trailing blanks. Of the long line only "0.1" remains.
    std::string shown = c.line;
    shown.erase(0, shown.find_first_not_of(' '));
    shown = shown.substr(0, 80);
    while (!shown.empty() && shown.back() == ' ') shown.pop_back();
    const std::string heading = c.warning == 6 ? " TRAKON Warning 006: ------------------"
                                               : " TRAKON Warning 007: ------------------";
    const Lines expected =
        c.warning == 6
            ? Lines{heading, " Error reading inlet data in line:", shown,
                    " Not enough or too many data items for", " this particle:", c.count,
                    " or (if NUMB supplied):  10", " The data line has been ignored.",
                    " --------------------------------------"}
            : Lines{heading, " Error reading inlet data in line:", shown, " Line discarded",
                    " --------------------------------------"};
    EXPECT_EQ(block(heading, expected.size()), expected);
  }
}

TEST_F(Inlet, MissingMarksDataAndRoom) {
  struct Case {
    const char* what;
    const char* source;
    std::string text;
    bool stops;
    std::string line;
  };
  // The endless line is 10 characters over the limit of 2^20 = 1048576. In the byte case two
  // blanks and "0.1" fill columns 1 to 5, which puts the byte in column 6; the blank after \x01
  // also ends the escape, which would otherwise take in further hex digits.
  const Case cases[] = {
      {"no start mark", "Q1", "  0.1 0.2 0.3 1 0 0 1E-4 1000 0.01\n", true,
       " No <TRAKON-INLET-DATA> mark in Q1 !"},
      {"no end mark", "Q1", "<TRAKON-INLET-DATA>\n" + std::string(kGood) + "\n", false,
       " <END-TRAKON-INLET> mark. Mark assumed"},
      {"no data in a steady run", "inl", "", true, " No inlet data found !"},
      // A device in the place of the file: one that never ends a line, or gives bytes that are
      // no text. Either is named with its line, not taken for a file without data.
      {"a line without end", "inl", std::string((1 << 20) + 10, '0'), true,
       "inl, line 1: a line longer than 1048576 characters."},
      {"a byte that is no character", "inl", "  0.1 0.2\n  0.1\x01 0.2\n", true,
       "inl, line 2: a byte that is no character, in column 6."},
      {"more records than the work array holds", "inl",
       std::string(kGood) + "\n" + kGood + "\n", true, " Current size:    1000 Increase !"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    settings();
    CG[8] = c.source;
    start_run();
    NFMAX = 1000;
    // The first record of 12 words ends at 992; a second would need 1004 and pass NFMAX.
    TRKCOM.FRSTF = TRKCOM.LASTF = 1000 - 20;  // room for one record
    write_file(c.source[0] == 'Q' ? "q1" : "inl", c.text);
    if (c.stops) {
      EXPECT_THROW(PARTIN(), ProgramStop);
    } else {
      PARTIN();
    }
    EXPECT_TRUE(messages_have(c.line));
  }
  // These two checks see the state left by the last case. The first record was stored, so LASTF
  // has moved, but the stop came before NTRACK counted it.
  EXPECT_EQ(TRKCOM.NTRACK, 0);
  EXPECT_EQ(TRKCOM.LASTF, 1000 - 20 + 12);  // nothing written beyond NFMAX
}

}  // namespace
}  // namespace braxo

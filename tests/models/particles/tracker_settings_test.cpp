// The tracker's settings from the user arrays, their checks with the message catalogue, the
// property function GPROPS and the welcome screen.
#include "models/particles/tracker_settings.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "models/particles/tracker_messages.hpp"
#include "models/particles/tracker_properties.hpp"
#include "models/particles/tracker_case.hpp"

namespace braxo {
namespace {

using Settings = testing_support::TrackerCase;
using Lines = std::vector<std::string>;

// The rule closes the expected blocks below and keeps its leading blank on the three message units
// alike, while warning 005's own text lines start in column one on its unit.
const std::string kRule = " --------------------------------------";

// A row changes a few user words after settings(), then GSETIN derives the tracker's words from
// them. GCHECK is not called here, so the values compared are those of the derivation alone,
// before the checks can repair or reject anything.
TEST_F(Settings, DerivedWordsFromTheUserArrays) {
  struct Case {
    const char* what;
    std::function<void()> set;
    // Reads the result after GSETIN. It gets the common block as const, so a check cannot alter
    // what it tests.
    std::function<void(const TrackerCommon&)> check;
  };
  const Case cases[] = {
      {"IG(18) = 0 gives GSWP1 1; IG(17), IG(16) at least 1", [] { IG[18] = 0; IG[17] = -4; },
       [](const TrackerCommon& t) {
         EXPECT_EQ(t.GSWP1, 1);
         EXPECT_EQ(t.GSWPFR, 1);
         // IG(16) is not touched by this row: the 1 comes from the value that settings() leaves
         // there.
         EXPECT_EQ(t.NSTPCL, 1);
       }},
      {"per-track files default to tracks 1..20", [] {},
       [](const TrackerCommon& t) {
         EXPECT_EQ(t.ITRKF, 1);
         // The same limit as in the next row, with first track 1 and stride 1: 1 + 20 * 1 - 1 =
         // 20.
         EXPECT_EQ(t.ITRKL, 20);
         EXPECT_EQ(t.ITRKE, 1);
       }},
      {"ITRKL cut to ITRKF + 20 ITRKE - 1", [] { IG[12] = 3; IG[10] = 2; },
       [](const TrackerCommon& t) {
         // With first track 3 and stride 2 the limit is 3 + 20 * 2 - 1 = 42. The same sum with
         // both words at 2 000 000 000 is beyond 32-bit integers, which is why a later row expects
         // the ceiling of 9999.
         EXPECT_EQ(t.ITRKL, 42);
         EXPECT_EQ(t.ITRKE, 2);
       }},
      {"a negative stride gives no per-track files", [] { IG[10] = -3; },
       [](const TrackerCommon& t) { EXPECT_EQ(t.ITRKE, -1); }},
      {"huge counts do not overflow", [] { IG[12] = 2000000000; IG[10] = 2000000000; },
       [](const TrackerCommon& t) { EXPECT_EQ(t.ITRKL, 9999); }},
      {"GINJT2 0 is no end of injection", [] { RG[69] = 0.0f; RG[70] = 0.0f; },
       [](const TrackerCommon& t) {
         EXPECT_EQ(t.GINJT1, 0.0f);
         // A zero end time is replaced by a very late one; taken literally, it would close the
         // injection at time 0. The zero start time beside it is a valid value and stays.
         EXPECT_EQ(t.GINJT2, 1.0e10f);
       }},
      {"silent runs: messages every 1 000 000 sweeps", [] { LG[11] = true; IG[9] = 3; },
       [](const TrackerCommon& t) { EXPECT_EQ(t.GMSGFR, 1000000); }},
      {"TSTSWP 12345 as well", [] { TSTSWP = 12345; },
       [](const TrackerCommon& t) { EXPECT_EQ(t.GMSGFR, 1000000); }},
      {"debug control 2000.07: level 2, from particle 7 and sweep ISWDB1",
       [] { RG[85] = 2000.07f; ISWDB1 = 4; },
       [](const TrackerCommon& t) {
         EXPECT_EQ(t.INTLEV, 2);
         // As a float, 2000.07 is stored as about 2000.06995, so its fraction times 100 is about
         // 6.995. Cutting that to an integer would give particle 6; the 7 expected here needs
         // rounding.
         EXPECT_EQ(t.DBGPAR, 7);
         EXPECT_EQ(t.DBGSWP, 4);
         EXPECT_TRUE(t.DBGON);
       }},
      {"a debug control beyond the integers", [] { RG[85] = 1.0e30f; },
       [](const TrackerCommon& t) { EXPECT_GT(t.INTLEV, 0); }},
      {"VSTFRC 1 unless positive, DIAMIN at least 0", [] { RG[77] = -2.0f; RG[73] = -1.0f; },
       [](const TrackerCommon& t) {
         EXPECT_EQ(t.VSTFRC, 1.0f);
         EXPECT_EQ(t.DIAMIN, 0.0f);
       }},
      {"blank names: NONE, and T for the geometry files",
       [] { CG[6] = ""; CG[7] = ""; CG[9] = ""; CG[10] = ""; },
       [](const TrackerCommon& t) {
         EXPECT_EQ(t.GLSTFN, "NONE");
         EXPECT_EQ(t.GCONFN, "NONE");
         EXPECT_EQ(t.GTLSW, "NONE");
         EXPECT_EQ(t.GTRFSW, "T");
       }},
      {"GPTYPE 50: heat transfer and the phase change", [] { IG[20] = 50; },
       [](const TrackerCommon& t) {
         EXPECT_TRUE(t.TSOLVE);
         EXPECT_TRUE(t.GPHASE);
       }},
      {"GPTYPE 30: neither", [] { IG[20] = 30; },
       [](const TrackerCommon& t) {
         EXPECT_FALSE(t.TSOLVE);
         EXPECT_FALSE(t.GPHASE);
       }},
      {"a slow frame does not rotate", [] { ANGVEL = 5.0e-8f; },
       [](const TrackerCommon& t) { EXPECT_FALSE(t.ROTCOO); }},
      {"property settings by their words", [] { RG[97] = 0.44f; RG[72] = 7.0f; },
       [](const TrackerCommon& t) {
         // The place in the user array says nothing about the place in GPRSET: RG(97) goes to
         // property 1 and RG(72) to property 21.
         EXPECT_EQ(t.GPRSET[1], 0.44f);
         EXPECT_EQ(t.GPRSET[21], 7.0f);
         // Property 6 is not set by this row and shows the default, TLPX1, with which GPROPS uses
         // its built-in formula.
         EXPECT_EQ(t.GPRSET[6], TLPX1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // GoogleTest calls SetUp once for the whole test, so the loop calls it again for each row.
    // Otherwise words set by one row, such as TSTSWP or LG(11), could decide the result of the
    // next.
    SetUp();
    settings();
    c.set();
    // Must follow c.set(): the rows write to the user arrays, and the tracker's words change only
    // when GSETIN reads them.
    GSETIN();
    c.check(TRKCOM);
  }
}

// Follows one request through two repairs: -2 becomes -1 for lazy particles (GPTYPE 10), and 0
// once the run is transient.
TEST_F(Settings, ResidenceTimeMessages) {
  settings(10);
  IG[13] = -2;
  GSETIN();
  EXPECT_EQ(TRKCOM.GRESTI, -1);
  STEADY = false;
  // IG(13) still holds -2, so this second call starts from the original request and not from the
  // -1 of the first.
  GSETIN();
  EXPECT_EQ(TRKCOM.GRESTI, 0);
  // The output of both calls is compared as one list, so the lazy-particle text appears twice and
  // the unsteady text once, after it.
  EXPECT_EQ(printed(), (Lines{" Particle-volume-fraction calculation not",
                              " allowed for lazy particles. GRESTI set",
                              " to -1 so as to compute the residence",
                              " time of all the particles in each cell", "",
                              // a transient run always has these, whatever GRESTI was
                              " Particle-volume-fraction calculation not",
                              " allowed for lazy particles. GRESTI set",
                              " to -1 so as to compute the residence",
                              " time of all the particles in each cell", "",
                              " Cell residence-time and cell particle-",
                              " volume-fraction calculations not",
                              " available for unsteady, GRESTI set to 0", ""}));
}

// The checks that warn and repair.
TEST_F(Settings, WarningsRepairTheSettings) {
  struct Case {
    const char* what;
    std::function<void()> set;
    // The whole expected block. Its first line is also the key by which the loop finds the block
    // in the output.
    Lines block;
    std::function<void(const TrackerCommon&)> check;
  };
  // The valid range of GPOROS excludes 1, so a value of 1.0 is reset to 0.9999 and a negative one
  // to 0.0. Warning 001 needs only the turbulence switch without KE and EP; 002 needs a stubborn
  // particle type (GPTYPE 20) as well.
  const Case cases[] = {
      {"001", [] { LG[19] = true; },
       {" TRAKON Warning 001: ------------------", " Stochastic turbulence model but no KE or EP",
        " Stochastic turbulence model deactivated", kRule},
       [](const TrackerCommon& t) { EXPECT_FALSE(t.GTURBM); }},
      {"002", [] { LG[19] = true; IG[20] = 20; },
       {" TRAKON Warning 002: ------------------", " Stochastic turbulence model not available",
        " for stubborn particles.", " Stochastic turbulence model deactivated", kRule},
       [](const TrackerCommon& t) { EXPECT_FALSE(t.GTURBM); }},
      {"004", [] { FSWEEP = 5; IG[18] = 2; },
       {" TRAKON Warning 004: ------------------", " TRAKON first sweep less than FSWEEP",
        " TRAKON first sweep reset to FSWEEP", kRule},
       [](const TrackerCommon& t) { EXPECT_EQ(t.GSWP1, 5); }},
      {"009 GPOROS 1.0", [] { RG[81] = 1.0f; },
       {" TRAKON Warning 009: ------------------", " Variable out of range.",
        " Variable: Porosity threshold (GPOROS)", " Value:  1.00E+00",
        " Valid range: 0<= GPOROS <1", " Variable reset to: 0.9999", kRule},
       [](const TrackerCommon& t) { EXPECT_EQ(t.GPOROS, 0.9999f); }},
      {"009 GPOROS negative", [] { RG[81] = -0.5f; },
       {" TRAKON Warning 009: ------------------", " Variable out of range.",
        " Variable: Porosity threshold (GPOROS)", " Value: -5.00E-01",
        " Valid range: 0<= GPOROS <1", " Variable reset to: 0.0", kRule},
       [](const TrackerCommon& t) { EXPECT_EQ(t.GPOROS, 0.0f); }},
      {"009 GOUTFR", [] { IG[14] = 0; },
       {" TRAKON Warning 009: ------------------", " Variable out of range.",
        " Variable: File-output frequency (GOUTFR)", " Value:       0",
        " Valid range: 1<= GOUTFR", " Variable reset to: 1", kRule},
       [](const TrackerCommon& t) { EXPECT_EQ(t.GOUTFR, 1); }},
      {"010", [&] {
         // MOMX is stored as variable 20, so the relaxation has to be set in DTFALS(20), and the
         // warning must find the name from that index.
         variables({var(1, "P1"), var(20, "MOMX")});
         DTFALS[20] = 0.5f;
       },
       {" TRAKON Warning 010: ------------------", " FALSDT relaxation not available for MOMX",
        " The source is left unrelaxed", kRule},
       [](const TrackerCommon&) { EXPECT_EQ(DTFALS[20], -1.0f); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    settings();
    c.set();
    GSETIN();
    GCHECK();
    // Three rows share the heading of warning 009, so the comparison relies on the output holding
    // only the current row's messages.
    EXPECT_EQ(block(c.block.front(), c.block.size()), c.block);
    c.check(TRKCOM);
  }
}

// The checks that stop the program: each block on the fatal unit, then the stop with the
// termination status, also with runs left.
TEST_F(Settings, FatalErrorsStopTheProgram) {
  struct Case {
    const char* what;
    std::function<void()> set;
    Lines block;
  };
  // Numbers 311 and 312 serve several checks, so the lines after the heading tell which one fired.
  // The molecular-weight row also sets RHO1 to TLPX, which brings WMVAP into use; its -1 then
  // fails the lower bound.
  const Case cases[] = {
      {"301", [&] { IG[20] = 60; },
       {" TRAKON Fatal Error 301: --------------", " Mass transfer active but VAPO not STORED",
        kRule}},
      {"303", [] { BFC = true; NCRT = 2; },
       {" TRAKON Fatal Error 303: --------------", " NCRT must be 1; current value:   2",
        " Set NCRT=1 in Q1 file", kRule}},
      {"310", [&] { patch("GXOUT", 1.0f, 1, 1, 1, 1); },
       {" TRAKON Fatal Error 310: --------------", " Exit/symmetry patch type must be EAST,",
        " WEST, NORTH, SOUTH, HIGH or LOW only.", " Offending PATCH: GXOUT", kRule}},
      {"311 wall condition", [] { IG[19] = 5; },
       {" TRAKON Fatal Error 311: --------------", " Variable out of range.",
        " Variable: Wall condition (GWALLC)", " Value:       5", " Valid range: 1<= GWALLC <=4",
        kRule}},
      {"311 restitution", [] { RG[84] = 0.0f; },
       {" TRAKON Fatal Error 311: --------------", " Variable out of range.",
        " Variable: Restitution coeff (GWREST)", " Value:  0.00E+00",
        " Valid range: 0< GWREST <=1", kRule}},
      {"312 heat transfer", [] { IG[20] = 40; },
       {" TRAKON Fatal Error 312: --------------", " Heat transfer active but neither TEMP1",
        " nor H1 STORED", kRule}},
      {"312 parabolic", [] { PARAB = true; },
       {" TRAKON Fatal Error 312: --------------", " TRAKON cannot be used for PARABolic flows",
        kRule}},
      {"an unknown particle model", [] { IG[20] = 35; },
       {" TRAKON Fatal Error 311: --------------", " Variable out of range.",
        " Variable: Particle model (GPTYPE)", " Value:      35",
        " Valid range: 10, 20, 21, 22, 30, 40, 50 or 60", kRule}},
      {"no step length", [] { RG[80] = 0.0f; },
       {" TRAKON Fatal Error 311: --------------", " Variable out of range.",
        " Variable: Largest integration step (GDTMAX)", " Value:  0.00E+00",
        " Valid range: 0< GDTMAX", kRule}},
      {"the density's molecular weights", [] { RHO1 = TLPX; RG[87] = 28.97f; RG[86] = -1.0f; },
       {" TRAKON Fatal Error 311: --------------", " Variable out of range.",
        " Variable: Molecular weight of the vapour (WMVAP)", " Value: -1.00E+00",
        " Valid range: 0< WMVAP", kRule}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    settings();
    IMAIN = 1;
    NRUN = 3;  // runs left: a tracker stop still ends the program
    c.set();
    GSETIN();
    // GSETIN stays outside the try block: a bad setting has to pass through it, and the stop has
    // to come from GCHECK.
    try {
      GCHECK();
      // Records the failure without leaving the test, so the remaining rows still run.
      ADD_FAILURE() << c.what << ": no stop";
    } catch (const ProgramStop& stop) {
      EXPECT_EQ(stop.exit_status, 2) << c.what;
    }
    // Read after the exception was caught, which shows that the block was written before the
    // program stop was thrown.
    EXPECT_EQ(block(c.block.front(), c.block.size()), c.block);
  }
}

TEST_F(Settings, MessagesGoToTheirUnits) {
  const int32_t warnings = 33, fatal = 34;
  recio::OpenOptions o;
  // Replace lets the test start with empty files even if files of these names exist.
  o.status = recio::FileStatus::Replace;
  o.file = path("warnings").string();
  ASSERT_EQ(recio::open_unit(warnings, o), 0);
  o.file = path("fatal").string();
  ASSERT_EQ(recio::open_unit(fatal, o), 0);
  TRKCOM.LUTRK1 = kMessages;
  TRKCOM.LUTRK2 = warnings;
  TRKCOM.LUTRK3 = fatal;
  // Warning 005 concerns a single particle and goes to the message unit LUTRK1, whereas GWARN9
  // writes to the warning unit LUTRK2.
  warning_005(12);
  GWARN9(3, "A (B)", "1<= B", "1");
  EXPECT_THROW(tracker_fatal(308, {" No inlet data found !"}), ProgramStop);
  EXPECT_EQ(messages(), (Lines{"TRAKON Warning 005: -------------------",
                               "Particle    12 initially in wrong position",
                               "Tracking for the particle skipped", kRule}));
  EXPECT_EQ(lines_of(warnings).front(), " TRAKON Warning 009: ------------------");
  // Comparing the whole file also shows that neither warning reached the fatal unit.
  EXPECT_EQ(lines_of(fatal), (Lines{" TRAKON Fatal Error 308: --------------",
                                    " No inlet data found !", kRule}));
}

// ---- GPROPS -----------------------------------------------------------------------------------

TEST_F(Settings, GpropsCorrelationsMatchTheirFormulas) {
  // These inputs give round results: property 6 at 2010 is 2010 / 1005 = 2, and property 7 at 610
  // is (610 - 10) / 2 = 300 from TMP1A and TMP1B.
  TRKCOM.GASCPM = 1005.0f;
  TMP1A = 10.0f;
  TMP1B = 2.0f;
  // Property 10 falls from 1 at the lower limit to 0 at the upper one. At 310 it is ((320 - 310) /
  // 20) squared = 0.25; 290 and 330 test the constant values outside the range.
  TRKCOM.phase_change_lower = 300.0f;
  TRKCOM.phase_change_upper = 320.0f;
  TRKCOM.phase_change_exponent = 2.0f;
  struct Case {
    int32_t k;
    double x;
    double expected;
  };
  const Case cases[] = {
      {1, 100.0, 1.09379},
      {1, 1.0, 27.600},
      {1, 100.0, 24.0 / 100 * (1 + 0.15 * std::pow(100.0, 0.687)) +
                     0.42 / (1 + 42500 * std::pow(100.0, -1.16))},
      {4, 350.0, std::pow(10.0, (350.0 - 373.0) * 0.00091 + 1.39) / 1000.0},
      {6, 2010.0, 2.0},
      {7, 610.0, 300.0},
      {10, 290.0, 1.0},
      {10, 310.0, 0.25},
      {10, 330.0, 0.0},
      {12, 5.0, 1000.0},
      {15, 400.0, [] {
         const double c = 400.0 - 273.15;
         return 1.2745e-7 * std::pow(c, 5) - 0.00012475 * std::pow(c, 4) + 0.047457 * c * c * c -
                8.711 * c * c + 773.98 * c - 24505;
       }()},
      {15, 300.0, [] {  // below 100 C the 100 C value
         // 300 K is 26.85 C, so the polynomial is evaluated at the lower limit of 100 C instead.
         const double c = 100.0;
         return 1.2745e-7 * std::pow(c, 5) - 0.00012475 * std::pow(c, 4) + 0.047457 * c * c * c -
                8.711 * c * c + 773.98 * c - 24505;
       }()},
      {20, 101325.0, [] {
         const double y = std::log(101325.0) - 5.0;
         return 0.31911 * y * y * y + 3.1032 * y * y + 27.287 * y + 370.8;
       }()},
  };
  for (const Case& c : cases) {
    // The relative part allows for single precision. The absolute 1.0e-6 is needed where the
    // expected value is 0, as for property 10 at 330, since the relative part vanishes there.
    EXPECT_NEAR(GPROPS(c.k, static_cast<float>(c.x), TLPX1), c.expected,
                1.0e-5 * std::fabs(c.expected) + 1.0e-6)
        << "K " << c.k << " at " << c.x;
  }
  // TLPX2 forms, constants, and properties without a built-in form keep their setting.
  EXPECT_FLOAT_EQ(GPROPS(5, 2000.0f, TLPX2), 1000.0f * 2000.0f - 1.3e6f);
  EXPECT_FLOAT_EQ(GPROPS(8, 400.0f, TLPX2), 1040.0f);
  // Property 9 has a built-in form, yet an ordinary number as third argument is returned as it is:
  // the setting decides, not the property.
  EXPECT_EQ(GPROPS(9, 400.0f, 2.2e6f), 2.2e6f);
  EXPECT_EQ(GPROPS(3, 400.0f, 0.025f), 0.025f);
}

TEST_F(Settings, GpropsNusseltNumberWithPrandtlAndBlowing) {
  // H1 is stored as variable 14, which is why the Prandtl number is set in PRNDTL(14).
  variables({var(1, "P1"), var(14, "H1")});
  PRNDTL[14] = 0.9f;
  const double plain = 2 + 0.6 * std::sqrt(50.0) * std::pow(0.9, 0.3333);
  EXPECT_NEAR(GPROPS(2, 50.0f, TLPX1), plain, 1.0e-4);
  PRNDTL[14] = TLPX3;  // a special value counts as 0.7
  EXPECT_NEAR(GPROPS(2, 50.0f, TLPX1), 2 + 0.6 * std::sqrt(50.0) * std::pow(0.7, 0.3333), 1.0e-4);
  // Back to 0.9, so that the blowing result can be compared with the plain value from above.
  PRNDTL[14] = 0.9f;
  TRKCOM.VSOLVE = true;
  TRKCOM.GPRYVS = 0.5f;
  TRKCOM.GCONGS = 0.1f;
  // The blowing number is 0.4 / 0.5 = 0.8, which gives a factor ln(1.8) / 0.8 of about 0.735 and
  // lowers the Nusselt number from about 6.10 to 4.48.
  const double b = (0.5 - 0.1) / (1 - 0.5);
  EXPECT_NEAR(GPROPS(2, 50.0f, TLPX1), plain * std::log(1 + b) / b, 1.0e-4);
}

TEST_F(Settings, GpropsSteamTables) {
  struct Case {
    int32_t k;
    float x;
    double expected;
    double tolerance;  // relative
  };
  // 373.15 K is 671.67 R, just below the switch at 672 R, so the second row tests the lower branch
  // of the pressure fit close to its end.
  const Case cases[] = {
      {14, 293.15f, 2339.0, 0.011},      // saturation pressure at 20 C
      {14, 373.15f, 101325.0, 0.011},    // ... at 100 C
      {9, 298.15f, 2442.0e3, 0.01},      // latent heat at 25 C
      {8, 298.15f, 4181.0, 0.01},        // specific heat of water at 25 C
      {19, 373.15f, 419.1e3, 0.01},      // enthalpy of water at 100 C
  };
  for (const Case& c : cases) {
    const double v = GPROPS(c.k, c.x, TLPX1);
    // Dividing by the expected value makes the tolerance relative, so pressures of some thousand
    // and heats of some million can share one comparison.
    EXPECT_NEAR(v / c.expected, 1.0, c.tolerance) << "K " << c.k << " at " << c.x;
  }
  // The high-temperature branch of the fit (R above 672) stays finite and rising.
  EXPECT_GT(GPROPS(14, 473.15f, TLPX1), GPROPS(14, 423.15f, TLPX1));
  // 473.15 K is 851.67 R and 423.15 K is 761.67 R, so both points of the rising check lie on the
  // upper branch. This one ties that branch to a value, with a wider tolerance than the rows
  // above.
  EXPECT_NEAR(GPROPS(14, 473.15f, TLPX1) / 1.5549e6, 1.0, 0.03);
}

TEST_F(Settings, GpropsWithoutConstantOrFormulaStops) {
  // Sends the text to the unit that messages() reads.
  TRKCOM.LUTRK1 = kMessages;
  // Property 3 has no built-in formula, so TLPX1 leaves nothing to evaluate and the call must
  // stop. With a constant such as 0.025 the same property returns normally.
  EXPECT_THROW(GPROPS(3, 300.0f, TLPX1), ProgramStop);
  EXPECT_EQ(messages().front(),
            "GPROPS   3 is required but no constant or function has been supplied !");
}

TEST_F(Settings, WelcomeScreen) {
  welcome_screen();
  const Lines screen = messages();
  // An ASSERT and not an EXPECT, because front() and back() below are undefined on an empty list.
  ASSERT_EQ(screen.size(), 13u);
  // The lines are joined so that the texts can be looked for without fixing the line they stand
  // on.
  std::string all;
  for (const std::string& l : screen) {
    EXPECT_LE(l.size(), 80u);
    all += l + "\n";
  }
  EXPECT_NE(all.find("Particle-tracking software"), std::string::npos);
  EXPECT_NE(all.find("3.4"), std::string::npos);
  // The screen is framed: its first and last lines must be the same.
  EXPECT_EQ(screen.front(), screen.back());
}

}  // namespace
}  // namespace braxo

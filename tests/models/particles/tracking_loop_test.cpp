// PSICEL with scripted physics: the fates and their lines, the step and time limits per track and
// per cell, the message switches, the statistics and self-check sums, and what a pass does with
// the start records.
#include "models/particles/tracking_loop.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "models/particles/tracker_case.hpp"

namespace braxo {
namespace {

using Loop = testing_support::TrackerCase;
using Lines = std::vector<std::string>;
using Moves = std::vector<int32_t>;

std::vector<std::pair<int32_t, int32_t>> hook_calls;
void record_hook(int32_t ipoint, int32_t isub) {
  if (ipoint == 4 || ipoint == 7) hook_calls.emplace_back(ipoint, isub);
  if (ipoint == 5 && TRKCOM.JTSCOU == 2) TRKCOM.GKILL = TRKCOM.GTURBM;  // see the kill case
  TRKIUS_DEFAULT(ipoint, isub);
}

TEST_F(Loop, EachFateHasItsLine) {
  struct Case {
    const char* what;
    std::function<void(Moves&)> set;
    int32_t fate;
    std::string line;  // "" when the particle has none
  };
  const Case cases[] = {
      {"not located",
       [](Moves&) { particle_physics_script.FRSTCL = [](int32_t& s) { s = -1; }; },
       0, "Particle     1 initially in wrong position"},
      {"exit", [](Moves& moves) { moves = {0, 1}; }, 1,
       "   TRAKON: Particle     1 left through boundary"},
      {"stuck", [](Moves& moves) { moves = {2}; }, 2, "   TRAKON: Particle     1 stuck to wall"},
      {"vaporised",
       [](Moves&) {
         particle_physics_script.PRMASS = [](int32_t& s, int32_t, int32_t) { s = 2; };
       },
       3, "   TRAKON: Particle     1 totally vaporised"},
      {"end of the time step", [](Moves&) { STEADY = false; DT = 0.35f; }, 4,
       "   TRAKON: Particle     1 reached end of Eulerian t/step"},
      {"time limit", [](Moves&) { TRKCOM.GMXTIM = 0.25f; }, 5,
       "   TRAKON: Particle     1 timed out. Tracking time >  2.50E-01"},
      {"stagnation",
       [](Moves&) { particle_physics_script.MOVPAR = [](int32_t& m) { m = 0; }; },
       6, "   TRAKON: Particle     1 in stagnation region"},
      {"step limit", [](Moves&) { TRKCOM.GMXSTP = 4; }, 7,
       "   TRAKON: Particle     1 timed out. Time steps >     4"},
      {"killed", [](Moves&) { TRKCOM.GTURBM = true; }, 8,
       "   TRAKON: Particle     1 killed by user"},
      {"abandoned", [](Moves& moves) { moves = {30}; }, 9, ""},
      {"removed from a wall", [](Moves& moves) { moves = {7}; }, 10,
       "   TRAKON: Particle     1 removed from wall surface"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    settings(c.fate == 3 ? 60 : 30);
    variables({var(26, "VAPO")});
    moves.clear();
    moves_made = 0;
    quiet_physics();
    start_run();
    add_records(1);
    c.set(moves);
    trkius_entry = record_hook;
    pass(false);
    EXPECT_EQ(TRKCOM.IFATE, c.fate);
    const Lines all = messages();
    int found = 0;
    for (const std::string& l : all) {
      if (l.find("TRAKON: Particle") != std::string::npos ||
          l.find("initially in wrong") != std::string::npos) {
        EXPECT_EQ(l, c.line);
        ++found;
      }
    }
    EXPECT_EQ(found, c.line.empty() ? 0 : 1);
  }
}

TEST_F(Loop, UnknownFateIsAnInternalError) {
  TRKCOM.IPLAB = 3;
  WRFATE(42);
  EXPECT_EQ(messages(), (Lines{"TRAKON Internal Error 001: ------------",
                               "WRFATE does not consider IFATE =  42",
                               "Tracking for the particle skipped",
                               " --------------------------------------"}));
}

TEST_F(Loop, StepAndTimeLimitsOfTheTrackAndOfOneCell) {
  struct Case {
    const char* what;
    int32_t gmxstp;
    float gmxtim;
    float step;
    std::vector<int32_t> moves;
    int32_t fate;
    int32_t steps;
  };
  std::vector<int32_t> stay_then_move(10, 0);
  stay_then_move.push_back(-1);
  const Case cases[] = {
    {"GMXSTP -50: 51 steps in the second cell", -50, 0.0f, 0.1f, stay_then_move, 7, 62},
    {"GMXSTP 50: 51 steps of the track", 50, 0.0f, 0.1f, stay_then_move, 7, 51},
    {"GMXTIM -0.1: 0.1 s in the second cell", 0, -0.1f, 0.03f, {0, 0, -1}, 5, 7},
    {"GMXTIM 0.1: 0.1 s of the track", 0, 0.1f, 0.03f, {0, 0, -1}, 5, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    settings();
    quiet_physics();
    moves = c.moves;
    moves_made = 0;
    const float step = c.step;
    particle_physics_script.TRAKDT = [step](float, float) { return step; };
    start_run();
    add_records(1);
    TRKCOM.GMXSTP = c.gmxstp;
    TRKCOM.GMXTIM = c.gmxtim;
    pass(false);
    EXPECT_EQ(TRKCOM.IFATE, c.fate);
    EXPECT_EQ(moves_made, c.steps);
  }
  EXPECT_TRUE(messages_have("timed out. Tracking time >  1.00E-01"));
  SetUp();
  settings();
  quiet_physics();
  start_run();
  add_records(1);
  TRKCOM.GMXSTP = -50;
  pass(false);
  EXPECT_TRUE(messages_have("   TRAKON: Particle     1 timed out. Time steps >    50"));
}

TEST_F(Loop, MessageSwitches) {
  struct Case {
    int32_t tstswp;
    bool fate_lines;
    bool warning_005;
  };
  const Case cases[] = {{1, true, true}, {-1, false, true}, {10001, false, true},
                        {12345, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tstswp);
    SetUp();
    settings();
    TSTSWP = c.tstswp;
    quiet_physics();
    particle_physics_script.FRSTCL = [](int32_t& s) { s = TRKCOM.IP == 2 ? -1 : 0; };
    moves = {1};
    start_run();
    add_records(2);
    pass(false);
    EXPECT_EQ(messages_have("left through boundary"), c.fate_lines);
    EXPECT_EQ(messages_have("TRAKON Statistics:"), c.fate_lines);
    EXPECT_EQ(messages_have("TRAKON: Tracking particle"), c.fate_lines);
    EXPECT_EQ(messages_have("Particle     2 initially in wrong position"), c.warning_005);
  }
}

TEST_F(Loop, StatisticsEventsAndSelfCheckSums) {
  settings();
  LG[10] = true;
  quiet_physics();
  const float steps[] = {0.1f, 0.2f, 0.3f};
  int32_t n = 0;
  particle_physics_script.TRAKDT = [&](float, float) { return steps[n++ % 3]; };
  particle_physics_script.MOVPAR = [&](int32_t& m) {
    m = n == 2 ? -1 : (n == 3 ? 1 : 0);
    TRKCOM.UCPARN = 1.0f;
    TRKCOM.XCPARN += 1.0f;
  };
  start_run();
  add_records(1);
  hook_calls.clear();
  trkius_entry = record_hook;
  pass(true);
  EXPECT_EQ(block("   TRAKON Statistics:", 3),
            (Lines{"   TRAKON Statistics:",
                   "   Tsteps  :    3   Average :  2.00E-01   Cell ave:    1",
                   "   Minimum :  1.00E-01   Maximum :  3.00E-01"}));
  EXPECT_EQ(hook_calls, (std::vector<std::pair<int32_t, int32_t>>{{4, 4}, {4, 1}, {7, 0}}));
  const TrackerCommon& t = TRKCOM;
  EXPECT_FLOAT_EQ(t.GCHK[1], 0.6f);
  EXPECT_FLOAT_EQ(t.GCHK[2], 3.0f);
  EXPECT_FLOAT_EQ(t.GCHK[3], 0.2f);
  EXPECT_FLOAT_EQ(t.GCHK[4], 3.1f);
  EXPECT_FLOAT_EQ(t.GCHK[5], 0.2f);
  EXPECT_FLOAT_EQ(t.GCHK[6], 0.3f);
  EXPECT_FLOAT_EQ(t.GCHK[7], 0.3f);
  EXPECT_FLOAT_EQ(t.GCHK[8], 0.1f);
  // A self-check run gives a timed-out particle one more chance.
  TRKCOM.GCHK[2] = 0.0f;
  TRKCOM.GMXTIM = 0.25f;
  n = 0;
  particle_physics_script.MOVPAR = [](int32_t& m) {
    m = 0;
    TRKCOM.UCPARN = 1.0f;
  };
  pass(true);
  EXPECT_EQ(TRKCOM.IFATE, 5);
  EXPECT_FLOAT_EQ(t.GCHK[2], 3.0f);  // 0.1: on; 0.3: out, retried; 0.6: out
}

TEST_F(Loop, CellTransitTime) {
  TrackerCommon& t = TRKCOM;
  const float centres[6][3] = {{1, 0, 0}, {0, 0, 0}, {0, 2, 0}, {0, 0, 0}, {0, 0, 4}, {0, 0, 0}};
  for (int f = 0; f < 6; ++f)
    for (int c = 0; c < 3; ++c) t.FACCEN[f][c] = centres[f][c];
  t.UCPARN = 1.0f;
  t.VCPARN = -4.0f;
  t.WCPARN = 0.0f;
  EXPECT_NEAR(cell_transit_time(), 0.5f, 1.0e-6f);  // y: 2 / 4
  grid(4, 1, 2);  // one row: y does not count
  EXPECT_NEAR(cell_transit_time(), 1.0f, 1.0e-6f);
  t.GPOLAR = true;  // polar velocity components
  t.UPPARN = 10.0f;
  EXPECT_NEAR(cell_transit_time(), 0.1f, 1.0e-6f);
}

// The end of a transient step and the records of particles that are gone.
TEST_F(Loop, FatesOfTheLastMoveAndTheRecordsOfTransientRuns) {
  struct Case {
    const char* what;
    std::vector<int32_t> moves;
    bool vaporise_at_third;
    bool final;
    int32_t fate;
    int32_t records_left;
    int32_t booked;
  };
  const Case cases[] = {
      {"exit in the step's last move is an exit", {0, 0, 1}, false, true, 1, 1, 1},
      {"vaporised in the last move is vaporised", {}, true, true, 3, 1, 1},
      {"the end of the step is booked", {}, false, true, 4, 2, 2},
      {"a pass before the final one keeps the record", {0, 0, 1}, false, false, 1, 2, 0},
      {"and books nothing", {}, false, false, 4, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    settings(60);
    variables({var(26, "VAPO")});
    STEADY = false;
    DT = 0.25f;
    quiet_physics();
    moves = c.moves;
    moves_made = 0;
    int32_t booked = 0;
    particle_physics_script.BOOKIP = [&] { ++booked; };
    if (c.vaporise_at_third) {
      particle_physics_script.PRMASS = [this](int32_t& s, int32_t, int32_t) {
        s = moves_made == 3 && TRKCOM.IP == 1 ? 2 : 0;
      };
    }
    // The second start stays for the whole step.
    particle_physics_script.FRSTCL = [this](int32_t& s) {
      s = 0;
      if (TRKCOM.IP == 2) moves.clear();
    };
    start_run();
    add_records(2);
    pass(c.final);
    if (c.fate != 4) EXPECT_EQ(TRKCOM.IFATE, 4) << "the second particle";
    EXPECT_EQ(TRKCOM.NTRACK, c.records_left);
    EXPECT_EQ(booked, c.booked);
    EXPECT_TRUE(messages_have(c.fate == 1 ? "left through boundary"
                                          : c.fate == 3 ? "totally vaporised"
                                                        : "reached end of Eulerian t/step"));
    // The record left is the second particle's.
    if (c.records_left == 1) EXPECT_FLOAT_EQ(F[TRKCOM.FRSTF + 1], 2.1f);
  }
}

// Heat-exchanging particles that stick (-2) or stagnate (-6) stay in place; a steady run ends
// their tracks once the exchange has died away.
TEST_F(Loop, ExchangingParticlesStayInPlaceAndSettle) {
  struct Case {
    const char* what;
    bool stick;
    int32_t fate;
    const char* line;
  };
  const Case cases[] = {{"stuck", true, 2, "stuck to wall"},
                        {"stagnant", false, 6, "in stagnation region"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    settings(40);
    variables({var(25, "TEM1")});
    quiet_physics();
    int32_t calls = 0;
    const bool stick = c.stick;
    particle_physics_script.MOVPAR = [&calls, stick](int32_t& m) {
      ++calls;
      m = stick ? 2 : 0;
      if (stick) TRKCOM.UCPARN = 1.0f;  // a stuck particle moved first
    };
    particle_physics_script.PRHEAT = [](int32_t& s, int32_t) {
      s = 0;
      TRKCOM.TPARTN = TRKCOM.TPARTO + 0.5f * (400.0f - TRKCOM.TPARTO);
    };
    start_run();
    add_records(1);
    pass(false);
    EXPECT_EQ(TRKCOM.IFATE, c.fate);
    EXPECT_EQ(calls, 1) << "moved once only";
    EXPECT_NEAR(TRKCOM.TPARTN, 400.0f, 1.0e-3f);
    EXPECT_TRUE(messages_have(c.line));
  }
}

}  // namespace
}  // namespace braxo

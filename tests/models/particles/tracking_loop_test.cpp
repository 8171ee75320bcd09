// PSICEL in small boxes: the fates and their lines, the step and time limits per track and per
// cell, the message switches, the statistics and self-check sums, and what a pass does with the
// start records.
#include "models/particles/tracking_loop.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "models/particles/tracker_case.hpp"
#include "platform/recio/recio.hpp"

namespace braxo {
namespace {

using Loop = testing_support::TrackerCase;
using Lines = std::vector<std::string>;

// What the hook sees: the events and the end of the pass, the step lengths, the positions after
// each step; a kill at a chosen step and a velocity forced at the start of the first step.
struct HookRecord {
  std::vector<std::pair<int32_t, int32_t>> calls;
  std::vector<float> steps;
  std::vector<float> x;
  int32_t kill_at = 0;
  float forced_u = 0.0f;
};
HookRecord hook;
void record_hook(int32_t ipoint, int32_t isub) {
  TrackerCommon& t = TRKCOM;
  if (ipoint == 4 || ipoint == 7) hook.calls.emplace_back(ipoint, isub);
  if (ipoint == 3 && hook.forced_u != 0.0f && t.JTSCOU == 1) t.UCPARN = hook.forced_u;
  if (ipoint == 5) {
    hook.steps.push_back(t.GDT);
    hook.x.push_back(t.XCPARN);
    if (hook.kill_at > 0 && t.JTSCOU == hook.kill_at) t.GKILL = true;
  }
  TRKIUS_DEFAULT(ipoint, isub);
}

// An exit over the east face of the last column of the first slab.
void east_exit(Loop& c) { c.patch("GXOUT", 2.0f, NX, NX, 1, NY); }

// Droplets in dry air at 1 atm: the d-squared law.
void evaporating(Loop& c, int32_t gptype) {
  c.settings(gptype);
  c.variables({Loop::var(1, "P1"), Loop::var(26, "VAPO")});
  Loop::water_in_air();
}

TEST_F(Loop, EachFateHasItsLine) {
  struct Case {
    const char* what;
    std::function<void(Loop&)> set;
    float x, u;
    int32_t fate;
    std::string line;  // "" when the particle has none
  };
  const Case cases[] = {
      {"outside the domain", [](Loop& c) { c.settings(20); }, 1.5f, 0.0f, 0,
       "Particle     1 initially in wrong position"},
      {"a blocked start cell",
       [](Loop& c) {
         c.settings(20);
         c.variables({Loop::var(28, "VPOR")});
         VPOR = 28;
         Loop::fill_field(28, 0.0f);
       },
       0.1f, 0.0f, 0, "Particle     1 initially in wrong position"},
      {"exit",
       [](Loop& c) {
         c.settings(20);
         east_exit(c);
       },
       0.1f, 1.0f, 1, "   TRAKON: Particle     1 left through boundary"},
      {"stuck", [](Loop& c) { c.settings(20); }, 0.1f, 1.0f, 2,
       "   TRAKON: Particle     1 stuck to wall"},
      {"vaporised", [](Loop& c) { evaporating(c, 22); }, 0.1f, 0.01f, 3,
       "   TRAKON: Particle     1 totally vaporised"},
      {"end of the time step",
       [](Loop& c) {
         c.settings(20);
         STEADY = false;
         DT = 0.35f;
       },
       0.1f, 0.01f, 4, "   TRAKON: Particle     1 reached end of Eulerian t/step"},
      {"time limit",
       [](Loop& c) {
         c.settings(20);
         IG[15] = 0;
         RG[83] = 0.25f;
       },
       0.1f, 0.01f, 5, "   TRAKON: Particle     1 timed out. Tracking time >  2.50E-01"},
      {"stagnation", [](Loop& c) { c.settings(20); }, 0.1f, 0.0f, 6,
       "   TRAKON: Particle     1 in stagnation region"},
      {"step limit",
       [](Loop& c) {
         c.settings(20);
         IG[15] = 4;
       },
       0.1f, 0.01f, 7, "   TRAKON: Particle     1 timed out. Time steps >     4"},
      {"killed",
       [](Loop& c) {
         c.settings(20);
         hook.kill_at = 2;
       },
       0.1f, 0.01f, 8, "   TRAKON: Particle     1 killed by user"},
      {"abandoned: forced out of reach in an interior cell",
       [](Loop& c) {
         c.settings(20);
         c.grid(4, 4, 4);
         hook.forced_u = 1.0e6f;
       },
       0.4f, 0.0f, 9, ""},
      {"removed from a wall",
       [](Loop& c) {
         c.settings(20);
         IG[19] = 1;
       },
       0.1f, 1.0f, 10, "   TRAKON: Particle     1 removed from wall surface"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    hook = HookRecord{};
    c.set(*this);
    start_run();
    add_records(1, c.x, 0.4f, 0.4f, c.u);
    trkius_entry = record_hook;
    pass(false);
    EXPECT_EQ(TRKCOM.IFATE, c.fate);
    int found = 0;
    for (const std::string& l : messages()) {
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

// A stubborn particle crossing the 0.25 m cells of the box towards the sticking east wall: a
// negative limit counts the steps or the time in one cell, a positive one those of the track.
TEST_F(Loop, StepAndTimeLimitsOfTheTrackAndOfOneCell) {
  struct Case {
    const char* what;
    int32_t gmxstp;
    float gmxtim;
    int32_t nstpcl;
    float u;
    int32_t fate;
  };
  const Case cases[] = {
      {"GMXSTP -50, 30 steps a cell: never 51 in one cell", -50, 0.0f, 30, 0.05f, 2},
      {"GMXSTP 50, 30 steps a cell: 51 steps of the track", 50, 0.0f, 30, 0.05f, 7},
      {"GMXSTP -50, 60 steps a cell: 51 in the second cell", -50, 0.0f, 60, 0.05f, 7},
      {"GMXTIM -6, 5 s a cell: never 6 s in one cell", 0, -6.0f, 1, 0.05f, 2},
      {"GMXTIM 6: 6 s of the track", 0, 6.0f, 1, 0.05f, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    settings(20);
    RG[80] = 100.0f;
    IG[16] = c.nstpcl;
    IG[15] = c.gmxstp;
    RG[83] = c.gmxtim;
    hook = HookRecord{};
    start_run();
    add_records(1, 0.1f, 0.4f, 0.4f, c.u);
    trkius_entry = record_hook;
    pass(false);
    EXPECT_EQ(TRKCOM.IFATE, c.fate);
    const int32_t steps = static_cast<int32_t>(hook.steps.size());
    if (c.fate == 7 && c.gmxstp > 0) {
      EXPECT_EQ(steps, 51);
      EXPECT_TRUE(messages_have("   TRAKON: Particle     1 timed out. Time steps >    50"));
    }
    if (c.fate == 7 && c.gmxstp < 0) {
      EXPECT_EQ(TRKCOM.JTSCOU, 51);
      EXPECT_EQ(TRKCOM.IXPARN, 2);
      EXPECT_GT(steps, 51);
    }
    if (c.fate == 5) {
      EXPECT_GE(TRKCOM.TPART, 6.0f);
      EXPECT_TRUE(messages_have("timed out. Tracking time >  6.00E+00"));
    }
    if (c.fate == 2) {
      EXPECT_NEAR(TRKCOM.XCPARN, 1.0f, 1.0e-6f);
    }
  }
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
    settings(20);
    TSTSWP = c.tstswp;
    east_exit(*this);
    start_run();
    add_records(2, 0.9f, 0.4f, 0.4f, 1.0f);
    record_word(2, 2) = 1.5f;  // the second start lies beyond the domain
    pass(false);
    EXPECT_EQ(messages_have("left through boundary"), c.fate_lines);
    EXPECT_EQ(messages_have("TRAKON Statistics:"), c.fate_lines);
    EXPECT_EQ(messages_have("TRAKON: Tracking particle"), c.fate_lines);
    EXPECT_EQ(messages_have("Particle     2 initially in wrong position"), c.warning_005);
  }
}

// A stubborn particle at 1 m/s from x = 0.1 through the four cells of 0.25 m to the sticking east
// wall: three new cells, then the wall.
TEST_F(Loop, StatisticsEventsAndSelfCheckSums) {
  settings(20);
  LG[10] = true;
  start_run();
  add_records(1, 0.1f, 0.4f, 0.4f, 1.0f);
  hook = HookRecord{};
  trkius_entry = record_hook;
  pass(true);
  ASSERT_EQ(hook.steps.size(), 4u);
  float sum = 0.0f, least = 9999.0f, largest = 0.0f;
  for (float s : hook.steps) {
    sum += s;
    least = std::min(least, s);
    largest = std::max(largest, s);
  }
  EXPECT_NEAR(sum, 0.9f, 1.0e-5f);  // the time to the wall
  EXPECT_EQ(block("   TRAKON Statistics:", 3),
            (Lines{"   TRAKON Statistics:",
                   recio::format_text("(A,I4,A,1P,E9.2,A,I4)",
                                      {"   Tsteps  : ", 4, "   Average : ", sum / 4.0f,
                                       "   Cell ave: ", 1}),
                   recio::format_text("(A,1P,E9.2,A,1P,E9.2)",
                                      {"   Minimum : ", least, "   Maximum : ", largest})}));
  EXPECT_EQ(hook.calls,
            (std::vector<std::pair<int32_t, int32_t>>{{4, 4}, {4, 4}, {4, 4}, {4, 2}, {7, 0}}));
  const TrackerCommon& t = TRKCOM;
  EXPECT_FLOAT_EQ(t.GCHK[1], sum);
  EXPECT_FLOAT_EQ(t.GCHK[2], 4.0f);
  EXPECT_FLOAT_EQ(t.GCHK[3], sum / 4.0f);
  EXPECT_NEAR(t.GCHK[4], 1.0f, 1.0e-6f);
  EXPECT_FLOAT_EQ(t.GCHK[5], 0.4f);
  EXPECT_FLOAT_EQ(t.GCHK[6], 0.4f);
  EXPECT_FLOAT_EQ(t.GCHK[7], 0.3f);
  // A self-check run gives a timed-out particle one more chance: out after two steps, retried,
  // out again after the third.
  TRKCOM.GCHK[2] = 0.0f;
  TRKCOM.GMXTIM = 0.3f;
  pass(true);
  EXPECT_EQ(TRKCOM.IFATE, 5);
  EXPECT_FLOAT_EQ(t.GCHK[2], 3.0f);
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

// A transient step of 0.25 s: the first start leaves or vanishes within it, the second one moves
// on slowly and reaches the end of the step. The final pass books the second one's state into its
// record and drops the first one's; a pass before it keeps both records as they were.
TEST_F(Loop, FatesOfTheLastMoveAndTheRecordsOfTransientRuns) {
  struct Case {
    const char* what;
    bool vaporise;
    bool final;
    int32_t records_left;
  };
  const Case cases[] = {
      {"an exit in the step is an exit", false, true, 1},
      {"vaporised in the step is vaporised", true, true, 1},
      {"a pass before the final one keeps the records", false, false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    evaporating(*this, 22);
    east_exit(*this);
    STEADY = false;
    DT = 0.25f;
    start_run();
    add_records(2, 0.9f, 0.4f, 0.4f, 10.0f);
    record_word(2, 2) = 0.1f;  // the second one: slow, far from the exit
    record_word(2, 5) = 0.01f;
    if (c.vaporise) {
      record_word(1, 5) = 0.0f;
      record_word(1, 8) = 1.0e-5f;  // gone in 0.05 s
    }
    pass(c.final);
    EXPECT_EQ(TRKCOM.IFATE, 4) << "the second particle";
    EXPECT_EQ(TRKCOM.NTRACK, c.records_left);
    EXPECT_TRUE(messages_have(c.vaporise ? "Particle     1 totally vaporised"
                                         : "Particle     1 left through boundary"));
    EXPECT_TRUE(messages_have("Particle     2 reached end of Eulerian t/step"));
    // The slow start's record: moved on by 0.01 m/s over the step, and smaller, when booked.
    const int32_t k = c.records_left == 1 ? 1 : 2;
    EXPECT_FLOAT_EQ(record_word(k, 1), c.final ? 2.1f : -2.1f);
    if (c.final) {
      EXPECT_NEAR(record_word(k, 2), 0.1025f, 1.0e-6f);
      EXPECT_LT(record_word(k, 8), 1.0e-4f);
    } else {
      EXPECT_EQ(record_word(k, 2), 0.1f);
      EXPECT_EQ(record_word(k, 8), 1.0e-4f);
    }
  }
}

// Heat-exchanging particles (GPTYPE 40) that stick (-2) or stagnate (-6) stay in place and take
// the gas temperature of 400 K; a steady run ends their tracks once the exchange has died away.
TEST_F(Loop, ExchangingParticlesStayInPlaceAndSettle) {
  struct Case {
    const char* what;
    float u;
    int32_t fate;
    const char* line;
  };
  const Case cases[] = {{"stuck", 1.0f, 2, "stuck to wall"},
                        {"stagnant", 0.0f, 6, "in stagnation region"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    settings(40);
    variables({var(25, "TEM1")});
    fill_field(25, 400.0f);
    heat_transfer_in_air();
    start_run();
    add_records(1, 0.99f, 0.4f, 0.4f, c.u);
    hook = HookRecord{};
    trkius_entry = record_hook;
    pass(false);
    EXPECT_EQ(TRKCOM.IFATE, c.fate);
    ASSERT_GT(hook.x.size(), 3u);
    for (std::size_t i = 1; i < hook.x.size(); ++i) EXPECT_EQ(hook.x[i], hook.x[0]) << i;
    EXPECT_NEAR(TRKCOM.TPARTN, 400.0f, 0.01f);
    EXPECT_TRUE(messages_have(c.line));
  }
}

}  // namespace
}  // namespace braxo

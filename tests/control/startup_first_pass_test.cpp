// The first start-up pass: settings fabricated in BRXDAT, then checked word by word; every stop
// with its lines.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "control/auxiliary_indices.hpp"
#include "control/setup_switches.hpp"
#include "control/startup_case.hpp"
#include "control/startup_words.hpp"
#include "control/time_step_words.hpp"
#include "rundata/run_switches.hpp"
#include "util/access/storage_access.hpp"

namespace braxo::testing_support {
namespace {

// Builds small runs, takes them through reading and the first start-up pass only, and compares the
// words that pass leaves, or the lines it prints at a stop, with values worked out by hand. Two
// tables hold the cases, one with a check per case and one with the expected stop lines, and a
// loop takes each through the pass. The words belong to the run state and not to a case, so the
// state is renewed before a run is built and the checks come before the next renewal. ISLN is a
// product of primes, 2 for stored, 3 for solved and 5 for whole-field, so 6 is solved slab-wise
// and 30 whole-field.
constexpr int kSolved = 6, kStored = 2;

// The run is kept as a function, so it is built after fresh_state() and not when the table is set
// up; check reads the state once first_pass() has returned.
struct PassCase {
  const char* what;
  std::function<BrxdatRun()> run;
  std::function<void()> check;
};

class FirstPass : public StartupCase {};

TEST_F(FirstPass, DerivedWordsOfFabricatedSettings) {
  const std::vector<PassCase> cases = {
      {"print and monitor ranges",
       [] {
         BrxdatRun r = startup_run(7, 2, 3);
         // NXPRIN -1 leaves the interval to the pass, a fifth of NX in whole numbers. IZPRF 9 lies
         // beyond NZ = 3 and comes back to 3; IZPRL 1 would then end the range before its start
         // and is raised to 3.
         r.set("NXPRIN", -1).set("IZPRF", 9).set("IZPRL", 1).set("TSTSWP", -5);
         add_variable(r, 1, "P1", kStored);
         return r;
       },
       [] {
         EXPECT_EQ(NXPRIN, 1) << "7/5 clamped to 1..7";
         EXPECT_EQ(IZPRF, 3);
         EXPECT_EQ(IZPRL, 3);
         // A TSTSWP of zero or below comes out as 10000 less the setting: -5 gives 10005 here and
         // 0 gives 10000 in the next case.
         EXPECT_EQ(TSTSWP, 10005);
         EXPECT_FALSE(USTEER);
         EXPECT_FALSE(UWATCH);
       }},
      {"TSTSWP 0",
       [] {
         BrxdatRun r = startup_run(2, 2, 1);
         r.set("TSTSWP", 0);
         add_variable(r, 1, "P1", kStored);
         return r;
       },
       [] { EXPECT_EQ(TSTSWP, 10000); }},
      {"one-phase run solving R1",
       [] {
         BrxdatRun r = startup_run(1, 1, 1);
         add_variable(r, 9, "R1", kSolved);
         return r;
       },
       [] {
         // One phase leaves no volume fraction to solve for: ISLN drops its factor 3, from 6 to 2,
         // so R1 keeps its place in storage and the run ends with nothing solved.
         EXPECT_EQ(ISLN[9], kStored);
         EXPECT_EQ(ISTOF(9), 1);
         EXPECT_EQ(ISOLF(9), 0);
         EXPECT_EQ(NSOL, 0);
       }},
      {"z only",
       [] {
         BrxdatRun r = startup_run(1, 1, 4);
         r.set("ISOLZ", 0);
         add_variable(r, 1, "P1", kSolved);
         add_variable(r, 7, "W1", kSolved);
         return r;
       },
       [] {
         // With NX = NY = 1 only z is left. The pass overrides ISOLZ 0, and P1 counts as
         // whole-field although its ISLN of 6 has no factor 5.
         EXPECT_TRUE(ZONLY);
         EXPECT_EQ(ISOLZ, 1);
         EXPECT_TRUE(LSWHF(1));
       }},
      {"steady run",
       [] {
         BrxdatRun r = startup_run(2, 1, 1);
         r.set("STEADY", true).set("LSTEP", 7);
         add_variable(r, 1, "P1", kStored);
         return r;
       },
       [] {
         // A steady run has a single step whatever LSTEP says, so the 7 set above is dropped.
         EXPECT_EQ(LSTEP, 1);
         EXPECT_EQ(DT, GREAT);
       }},
      {"lists of a small case",
       [] {
         BrxdatRun r = startup_run(2, 2, 1);
         r.set("STEADY", true);
         add_variable(r, 1, "P1", kSolved);
         add_variable(r, 3, "U1", kSolved);
         add_variable(r, 5, "V1", kSolved);
         add_variable(r, 14, "H1", kStored);
         add_variable(r, 16, "C1", kSolved);
         add_variable(r, 17, "C2", kStored);
         return r;
       },
       [] {
         ASSERT_EQ(NSTO, 6);
         ASSERT_EQ(NSOL, 4);
         const int stored[] = {1, 3, 5, 14, 16, 17};
         // NSTVAR and NSLVAR count from 1 and give variable numbers in rising order, hence k - 1
         // for the C++ array.
         for (int k = 1; k <= 6; ++k) EXPECT_EQ(NSTVAR(k), stored[k - 1]) << k;
         const int solved[] = {1, 3, 5, 16};
         for (int k = 1; k <= 4; ++k) EXPECT_EQ(NSLVAR(k), solved[k - 1]) << k;
         // ISTOF and ISOLF go the other way, from variable number to place in the list. Variable
         // 16 is fifth of the stored but fourth of the solved, because 14 is only stored; place 0
         // means not in the list.
         EXPECT_EQ(ISTOF(16), 5);
         EXPECT_EQ(ISOLF(16), 4);
         EXPECT_EQ(ISOLF(14), 0);
         EXPECT_EQ(K16, 5);
         EXPECT_GT(L0ST, 9) << "the tables lie after the guard words";
         EXPECT_TRUE(CONV);
         EXPECT_TRUE(VELSTO);
       }},
      {"names from variable 16 on",
       [] {
         BrxdatRun r = startup_run(1, 1, 1);
         r.set("RHO1", -r.get_real("TLPX")).set("ENUT", 0.001).set("ENUL", 0.002);
         add_variable(r, 14, "TEM1", kStored);
         add_variable(r, 16, "DEN2", kStored);
         // Three initial values that fare differently: DEN1 keeps its own 4.0, the 1e-10 of ENUT
         // gives way to the setting 0.001, and VISL keeps READFI even though ENUL is set.
         r.variable(17, "DEN1").set("ISLN", kStored).set("FIINIT", 4.0);
         r.variable(18, "ENUT").set("ISLN", kStored).set("FIINIT", 1e-10);
         r.variable(19, "VISL").set("ISLN", kStored).set("FIINIT", r.get_real("READFI"));
         r.variable(20, "LTLS").set("ISLN", kSolved).set("LITER", 20);
         r.variable(21, "C1").set("ISLN", kSolved).set("DTFALS", -1.5).set("ITERMS", 5);
         r.variable(22, "C2").set("ISLN", kSolved).set("DTFALS", -2.0).set("ITERMS", 5);
         return r;
       },
       [] {
         EXPECT_EQ(ITEM1, 0) << "variables up to 15 are never matched";
         EXPECT_EQ(DEN2, -3) << "two-phase names are not looked at in a one-phase run";
         EXPECT_TRUE(RHO1FL);
         EXPECT_EQ(DEN1, 17);
         EXPECT_EQ(FIINIT[17], 4.0f);
         EXPECT_EQ(FIINIT[18], 0.001f);
         EXPECT_TRUE(TURBON);
         EXPECT_EQ(FIINIT[19], READFI);
         EXPECT_EQ(VISL, 19);
         EXPECT_EQ(ILTLS, 20);
         // A solved LTLS gets settings of its own over those of the run: LITER 20 becomes 1000,
         // and ITERMS is the product 5 x 11 = 55.
         EXPECT_EQ(ITERMS[20], 5 * 11);
         EXPECT_EQ(DTFALS[20], -1.0f);
         EXPECT_EQ(LITER[20], 1000);
         // A negative DTFALS is a linear relaxation factor with its sign turned. 1.5 is above 1
         // but kept, while 2.0 is cut to 1.0, stored as -1.0.
         EXPECT_EQ(DTFALS[21], -1.5f);
         EXPECT_EQ(DTFALS[22], -1.0f);
         EXPECT_EQ(IRH1, -2);
         EXPECT_EQ(TEMP1, -10);
         EXPECT_EQ(IH02, -24);
       }},
      {"TEM1 above 15 in a two-phase run",
       [] {
         BrxdatRun r = startup_run(1, 1, 1, 18);
         r.set("ONEPHS", false);
         r.variable(16, "TEM1").set("ISLN", kStored).set("ITERMS", 3);
         r.variable(17, "TEM2").set("ISLN", kStored).set("ITERMS", 11);
         return r;
       },
       [] {
         EXPECT_EQ(ITEM1, 16);
         EXPECT_EQ(ITEM2, 17);
         // ITERMS is a product of primes like ISLN, and 11 marks the first phase: 3 goes in and 33
         // comes out.
         EXPECT_EQ(ITERMS[16], 3 * 11) << "TEM1 becomes a first-phase variable";
       }},
      {"parabolic run",
       [] {
         BrxdatRun r = startup_run(2, 2, 5);
         r.set("PARAB", true).set("STEADY", false).set("LITHYD", 3);
         add_variable(r, 7, "W1", kStored);
         return r;
       },
       [] {
         // The parabolic run keeps one slab at a time, so NZ 5 becomes 1, and it counts as steady
         // although STEADY was set to false.
         EXPECT_EQ(NZ, 1);
         EXPECT_TRUE(STEADY);
         EXPECT_TRUE(ONEZ);
       }},
      {"PRPS without a material",
       [] {
         BrxdatRun r = startup_run(2, 2, 1);
         r.variable(16, "PRPS").set("ISLN", kStored).set("FIINIT", 1.0e-10);
         return r;
       },
       [] {
         EXPECT_EQ(IPRPS, 16);
         // The 1e-10 is replaced here too, as for ENUT above, but by -1.
         EXPECT_EQ(FIINIT[16], -1.0f) << "the property's own setting";
       }},
  };
  for (const PassCase& c : cases) {
    SCOPED_TRACE(c.what);
    fresh_state();
    first_pass(c.run());
    c.check();
  }
}

// The same two factors as C1 and C2 in the table above, now for what is printed. expect_lines()
// seeks each text after the one before, so the question about C1 must come ahead of the reset of
// C2.
TEST_F(FirstPass, RelaxationMessagesGoToThePrintedOutput) {
  BrxdatRun r = startup_run(1, 1, 1);
  r.variable(16, "C1").set("ISLN", kSolved).set("DTFALS", -1.5).set("ITERMS", 5);
  r.variable(17, "C2").set("ISLN", kSolved).set("DTFALS", -2.0).set("ITERMS", 5);
  first_pass(r);
  expect_lines({"Linear relaxation factor > 1.0 . Sure?",
                "Too-big linear relaxation factor set = 1.0"});
}

// tweak changes words after the run has been read and before START1, for settings that are to
// reach the pass directly; an empty one is skipped by first_pass(). The lines must be printed in
// the order given.
struct StopCase {
  const char* what;
  std::function<BrxdatRun()> run;
  std::function<void()> tweak;
  std::vector<std::string> lines;
};

TEST_F(FirstPass, StopsWithTheirLines) {
  const std::vector<StopCase> cases = {
      {"empty grid",
       [] {
         // The run is written with a sound 2 x 2 x 2 grid; the tweak then sets NZ to 0, which
         // makes the product of the three counts 0.
         BrxdatRun r = startup_run(2, 2, 2);
         add_variable(r, 1, "P1", kStored);
         return r;
       },
       [] { NZ = 0; },
       {"nx*ny*nz LE 0. Please check data"}},
      {"solved without storage",
       [] {
         BrxdatRun r = startup_run(1, 1, 1);
         // ISLN 3 has the factor for solved without the 2 for stored.
         add_variable(r, 1, "P1", 3);
         return r;
       },
       {},
       {"Solution impossible without storage", "Solutn(n,y,... is not allowed",
        "Please check input data"}},
      {"two variables of one name",
       [] {
         BrxdatRun r = startup_run(1, 1, 1);
         add_variable(r, 16, "TEM1", kStored);
         add_variable(r, 17, "TEM1", kStored);
         return r;
       },
       {},
       {"two variables named TEM1 are not allowed", "index 1=      16  index 2=      17"}},
      {"P2 solved",
       [] {
         BrxdatRun r = startup_run(1, 1, 1);
         add_variable(r, 2, "P2", kSolved);
         return r;
       },
       {},
       {"Solution for p2 not currently available"}},
      {"body-fitted and parabolic",
       [] {
         BrxdatRun r = startup_run(2, 2, 2);
         add_variable(r, 7, "W1", kStored);
         return r;
       },
       [] {
         BFC = true;
         PARAB = true;
       },
       {"BFC=T & PARAB=T:  NOT CURRENTLY ALLOWED!"}},
      {"velocity missing",
       [] {
         BrxdatRun r = startup_run(3, 1, 1);
         r.set("STEADY", true);
         // P1 is solved over three cells in x while U1, the velocity of that direction, is not
         // stored. The message prints the grid and the three store flags, so both are checked.
         add_variable(r, 1, "P1", kSolved);
         return r;
       },
       {},
       {"required velocity not stored; check data", "nx=       3       ny=       1       nz=       1",
        "store u1=    F  store v1=    F  store w1=    F"}},
      {"IPARAB 5 without MACZ",
       [] {
         BrxdatRun r = startup_run(2, 2, 3);
         r.set("PARAB", true).set("IPARAB", 5);
         add_variable(r, 7, "W1", kStored);
         return r;
       },
       {},
       {"IPARAB=5 needs storage of MACZ in Q1..."}},
      {"parabolic without W1",
       [] {
         BrxdatRun r = startup_run(2, 2, 3);
         r.set("PARAB", true);
         add_variable(r, 1, "P1", kStored);
         return r;
       },
       {},
       {"PARAB AND .NOT.STORE(7 ) DISALLOWED."}},
      {"phase diffusion without densities",
       [] {
         BrxdatRun r = startup_run(1, 1, 1, 18);
         r.set("ONEPHS", false);
         r.variable(9, "R1").set("ISLN", kStored).set("ITERMS", 5 * 11);
         // ISLN is 6 x 5 = 30, so R2 is solved whole-field, with neither density stored.
         r.variable(10, "R2").set("ISLN", kSolved * 5).set("ITERMS", 5);
         return r;
       },
       {},
       {"Phase diffusion treatment requires 3D", "storage of densities when R2 is solved",
        "WHF. Insert STORE(RHO1,RHO2) in Q1."}},
      // The conjugate-gradient solver chosen by its code keeps 3 x 8 x 8 x 4 words in the
      // user-reserved block: 10 words stop the run before the layout.
      {"conjugate gradient without room for its work arrays",
       [] {
         BrxdatRun r = startup_run(8, 8, 4);
         r.set_word("IDAT", 40, 10);
         add_variable(r, 1, "P1", kSolved * 5);
         // The velocities are stored so that the run does not end at the missing-velocity stop,
         // which a solved P1 alone meets in the case above.
         for (const auto& [n, name] : {std::pair{3, "U1"}, {5, "V1"}, {7, "W1"}})
           add_variable(r, n, name, kStored);
         r.variable("P1").set("ENDIT", static_cast<double>(r.get_real("TLPX5")));
         return r;
       },
       {},
       {"GXCGGR, ENDIT of P1,", "needs 3*NTOT words of the user-reserved",
        "block of F: IDAT(40) (NFUSER) is short.", "needed 768, IDAT(40) 10"}},
      {"HEATBL without INTMDT",
       [] {
         BrxdatRun r = startup_run(1, 1, 1, 18);
         r.set("ONEPHS", false);
         r.set("CMDOT", r.get_real("HEATBL"));
         r.variable(9, "R1").set("ISLN", kStored).set("ITERMS", 11);
         r.variable(10, "R2").set("ISLN", kStored);
         return r;
       },
       {},
       {"CMDOT=HEATBL requires STORE(INTMDT) ."}},
  };
  for (const StopCase& c : cases) {
    SCOPED_TRACE(c.what);
    fresh_state();
    // Zero stands for no stop: a pass that returns normally fails the comparison with 1 below. The
    // printed lines are read after the catch, since the stop unwinds out of first_pass().
    int32_t code = 0;
    try {
      first_pass(c.run(), c.tweak);
    } catch (const RunStop& stop) {
      code = stop.code;
    }
    EXPECT_EQ(code, 1);
    expect_lines(c.lines);
  }
}

}  // namespace
}  // namespace braxo::testing_support

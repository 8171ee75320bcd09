// TRAKON at its call points: when passes run, the reset of the sources and their values at the
// patches TRKMAS and TRKPAT, the gas density and temperature of group 9, the end of a step.
#include "models/particles/particle_tracker.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "bfc/geometry_storage.hpp"
#include "models/particles/tracker_case.hpp"

namespace braxo {
namespace {

using Entry = testing_support::TrackerCase;
using Lines = std::vector<std::string>;

// Sweeps of the passes: the hook's end-of-pass point.
std::vector<int32_t> passes;
// Installed through trkius_entry; point 7 logs the sweep of the pass just ended, and the call is
// then handed on to TRKIUS_DEFAULT so the tracker keeps its standard hook behaviour.
void count_passes(int32_t ipoint, int32_t isub) {
  if (ipoint == 7) passes.push_back(ISWEEP);
  TRKIUS_DEFAULT(ipoint, isub);
}

TEST_F(Entry, PassesRunAtTheTrackingSweepsAndNotAfterTheFinalOne) {
  struct Case {
    const char* what;
    int32_t gswp1, gswpfr, lsweep, first, last;
    int32_t converged_after;  // residual ratios fall below 1 at the end of this sweep
    std::vector<int32_t> expected;
  };
  // The first row shows the rule: the first pass comes at IG(18) = 3, further ones at the
  // multiples of IG(17) = 5 rather than at 3 + 5 = 8, and one more at LSWEEP = 22 although 22 is
  // no multiple.
  const Case cases[] = {
      {"every 5th sweep from 3, and the last", 3, 5, 22, 1, 22, 0, {3, 5, 10, 15, 20, 22}},
      {"every sweep", 1, 1, 4, 1, 4, 0, {1, 2, 3, 4}},
      {"converged at 40: a final pass at 41, none after", 1, 10, 100, 1, 45, 40,
       {1, 10, 20, 30, 40, 41}},
      {"a run restarted at sweep 100 tracks at once", 1, 10, 200, 100, 101, 0, {100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row starts from a cleared state. SetUp also empties the working directory and sets
    // trkius_entry to null, so the inlet file and the hook have to come after it; `passes` is
    // outside its reach and is cleared by hand.
    SetUp();
    settings();
    IG[18] = c.gswp1;
    IG[17] = c.gswpfr;
    LSWEEP = c.lsweep;
    variables({var(1, "P1", true)});
    write_file("inl", "  0.1 0.2 0.3 1 0 0 1E-4 1000 0.01\n");
    passes.clear();
    trkius_entry = count_passes;
    start_run();
    for (int32_t s = c.first; s <= c.last; ++s) {
      // The residual ratio of P1, the one solved variable, has to be in place before the sweep
      // that looks at it. It stays at 2 in rows with converged_after 0, so those runs do not
      // converge.
      F[L0TTRS + 1] = c.converged_after > 0 && s >= c.converged_after ? 0.5f : 2.0f;
      sweep(s);
    }
    EXPECT_EQ(passes, c.expected);
  }
  // Both checks look at the state left by the last row of the table: IG(18) was 1 there, but the
  // restart at sweep 100 moves the first tracking sweep to 100. A row added behind it would change
  // what they see.
  EXPECT_EQ(TRKCOM.GSWP1, 100);
  EXPECT_EQ(TRKCOM.NTRACK, 1);
}

TEST_F(Entry, SourcesAreResetAtTheFirstTrackingSweep) {
  settings();
  IG[18] = 2;
  variables({var(20, "MOMX"), var(21, "MOMY"), var(22, "MOMZ"), var(23, "HEAT"), var(24, "MASS")});
  // The fill runs through both slabs and the words between them: with NXNY = 12 and NFM = 15 it
  // covers offsets 0 to 30, so a reset that walks with the wrong stride overwrites a 7 that must
  // stay.
  for (int32_t n = 20; n <= 24; ++n) std::fill(slab(n), slab(n) + NZ * NFM + 1, 7.0f);
  start_run();
  ISWEEP = 1;
  call(19, 2);
  EXPECT_EQ(slab(20, 2)[5], 7.0f);  // no tracking sweep yet
  ISWEEP = 2;
  call(19, 2);
  for (int32_t n = 20; n <= 24; ++n) {
    for (int32_t iz = 1; iz <= NZ; ++iz) {
      const float* s = slab(n, iz);
      // MASS is reset to 1E-20 and not to 0, unlike the other four sources.
      for (int32_t i = 1; i <= NXNY; ++i) EXPECT_EQ(s[i], n == 24 ? 1.0e-20f : 0.0f);
      EXPECT_EQ(s[NXNY + 1], 7.0f) << "words between the slabs are kept";
    }
  }
  // Two lines are asked for and one is expected, so the message must also be the last one written
  // so far.
  EXPECT_EQ(block("TRAKON resetting", 2),
            (Lines{"TRAKON resetting interphase sources to 0"}));
}

TEST_F(Entry, PatchValuesAreTheSourceFields) {
  struct Case {
    const char* what;
    const char* patch;
    int32_t indvar;
    int32_t sweep;
    bool steady;
    float coefficient;  // of TRKMAS for P1
    float expected;     // in the patch's cells
  };
  // Fields: MOMX 1, MOMY 2, MOMZ 3, HEAT 4, MASS 6.
  const Case cases[] = {
      {"before the first tracking sweep every value is 0", "TRKPAT", 3, 1, true, 2.0f, 0.0f},
      {"before it also the mass source", "TRKMAS", 1, 1, true, 2.0f, 0.0f},
      {"TRKMAS: MASS over the coefficient", "TRKMAS", 1, 2, true, 2.0f, 3.0f},
      {"TRKMAS with FIXFLU: MASS", "TRKMAS", 1, 2, true, -1.0f, 6.0f},
      {"TRKPAT U1: MOMX", "TRKPAT", 3, 2, true, 2.0f, 1.0f},
      {"TRKPAT V1: MOMY", "TRKPAT", 5, 2, true, 2.0f, 2.0f},
      {"TRKPAT W1: MOMZ", "TRKPAT", 7, 2, true, 2.0f, 3.0f},
      {"TRKPAT H1: HEAT", "TRKPAT", 14, 2, true, 2.0f, 4.0f},
      {"TRKPAT TEM1: HEAT", "TRKPAT", 25, 2, true, 2.0f, 4.0f},
      {"TRKPAT VAPO: MASS", "TRKPAT", 26, 2, true, 2.0f, 6.0f},
      {"transient: per second", "TRKPAT", 3, 2, false, 2.0f, 4.0f},
      {"transient mass", "TRKMAS", 1, 2, false, 2.0f, 12.0f},
      {"another patch is left alone", "TRKOTHER", 3, 2, true, 2.0f, -5.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    settings();
    IG[18] = 2;
    STEADY = c.steady;
    // DT counts only in the transient rows: MOMX gives 1 / 0.25 = 4, and the mass source 6 / (2 x
    // 0.25) = 12. The steady rows expect values without it.
    DT = 0.25f;
    variables({var(1, "P1"), var(3, "U1"), var(14, "H1"), var(20, "MOMX"), var(21, "MOMY"),
               var(22, "MOMZ"),
               var(23, "HEAT"), var(24, "MASS"), var(25, "TEM1"), var(26, "VAPO")});
    const float fields[] = {1.0f, 2.0f, 3.0f, 4.0f, 6.0f};
    for (int32_t n = 20; n <= 24; ++n) std::fill(slab(n) + 1, slab(n) + NXNY + 1, fields[n - 20]);
    const int32_t ip = patch(c.patch, 1.0f, 2, 3, 1, 2);
    // The coefficient is stored under variable 9 although the mass source is asked for with INDVAR
    // 1; the tracker reads it there, giving 6 / 2 = 3. A negative coefficient in the table stands
    // for FIXFLU.
    coval(9, ip, c.coefficient < 0.0f ? FIXFLU : c.coefficient, TLPX);
    start_run();
    ISWEEP = c.sweep;
    float* value = F + 8000;
    // The -5 marks cells that were not written: it must survive outside the patch, and everywhere
    // for a patch that is not the tracker's.
    std::fill(value + 1, value + NXNY + 1, -5.0f);
    // VAL holds the negated offset in F of the value array, hence -8000 for F + 8000.
    VAL = -8000;
    IREG = ip;
    CURPAT = c.patch;
    INDVAR = c.indvar;
    // These limits repeat the extent given to patch() above and the `inside` test below; the three
    // must change together.
    IXF = 2;
    IXL = 3;
    IYF = 1;
    IYL = 2;
    call(13, 12);
    for (int32_t ix = 1; ix <= NX; ++ix) {
      for (int32_t iy = 1; iy <= NY; ++iy) {
        const bool inside = ix >= 2 && ix <= 3 && iy <= 2;
        EXPECT_FLOAT_EQ(value[(ix - 1) * NY + iy], inside ? c.expected : -5.0f)
            << ix << "," << iy;
      }
    }
  }
}

TEST_F(Entry, MassSourceOfACoefficientZeroStops) {
  settings();
  variables({var(1, "P1"), var(24, "MASS")});
  const int32_t ip = patch("TRKMAS", 1.0f, 1, 1, 1, 1);
  // The mass source is divided by this coefficient, so 0 has to end in a stop with a message
  // instead of a division.
  coval(9, ip, 0.0f, TLPX);
  start_run();
  ISWEEP = 5;
  VAL = -8000;
  IREG = ip;
  CURPAT = "TRKMAS";
  INDVAR = 1;
  IXF = IXL = IYF = IYL = 1;
  EXPECT_THROW(call(13, 12), ProgramStop);
  EXPECT_TRUE(messages_have(" Variable: COVAL coefficient of patch TRKMAS for P1"));
}

TEST_F(Entry, GasDensityFromPressureTemperatureAndVapour) {
  settings();
  // TLPX in RHO1 hands the density to the tracker in group 9, in place of the constant 1.2 of
  // SetUp.
  RHO1 = TLPX;
  PRESS0 = 101325.0f;
  RG[86] = 18.015f;
  RG[87] = 28.97f;
  variables({var(1, "P1"), var(14, "H1"), var(25, "TEM1"), var(26, "VAPO"), var(27, "DEN1"),
             var(28, "VPOR"),
             var(29, "PRPS")});
  DEN1 = 27;
  VPOR = 28;
  std::fill(slab(1) + 1, slab(1) + NXNY + 1, 0.0f);
  std::fill(slab(25) + 1, slab(25) + NXNY + 1, 300.0f);
  std::fill(slab(26) + 1, slab(26) + NXNY + 1, 0.01f);
  // A density of -1 cannot come out of the gas law, so it shows which cells were passed over.
  std::fill(slab(27) + 1, slab(27) + NXNY + 1, -1.0f);
  std::fill(slab(28) + 1, slab(28) + NXNY + 1, 1.0f);
  slab(28)[2] = 0.0f;    // a blocked cell
  slab(29)[3] = 150.0f;  // a solid material
  start_run();
  call(9, 1);
  for (int32_t i = 1; i <= NXNY; ++i) {
    if (i == 2 || i == 3) {
      EXPECT_EQ(slab(27)[i], -1.0f) << i;
    } else {
      // With 1 % vapour by mass the molecular weight is 1 / (0.01/18.015 + 0.99/28.97) = 28.795,
      // and the density 101325 x 28.795 / (8314 x 300) = 1.16977.
      EXPECT_NEAR(slab(27)[i], 1.16977f, 2.0e-5f) << i;
    }
  }
  // Only H1: T = TMP1B H1 + TMP1A.
  variables({var(1, "P1"), var(14, "H1"), var(26, "VAPO"), var(27, "DEN1")});
  VPOR = 0;
  // The run is not started again, so the variable numbers found for the first layout are cleared
  // by hand; otherwise TEM1 and PRPS would still count as stored.
  TRKCOM.NTEMP = 0;
  TRKCOM.NPRPS = 0;
  TMP1A = 100.0f;
  TMP1B = 0.1f;
  std::fill(slab(14) + 1, slab(14) + NXNY + 1, 2000.0f);
  std::fill(slab(26) + 1, slab(26) + NXNY + 1, 0.01f);
  call(9, 1);
  // The temperature is 0.1 x 2000 + 100 = 300 K, as in the first part, so the density is the same.
  EXPECT_NEAR(slab(27)[4], 1.16977f, 2.0e-5f);
  // A temperature of 0 K gives no density: the program stops.
  std::fill(slab(14) + 1, slab(14) + NXNY + 1, -1000.0f);
  // Here 0.1 x (-1000) + 100 = 0 K.
  EXPECT_THROW(call(9, 1), ProgramStop);
  EXPECT_TRUE(messages_have(" Variable: Gas temperature of the density (TEM1 or H1)"));
}

TEST_F(Entry, GasTemperatureFromEnthalpy) {
  settings();
  TMP1 = TLPX;
  RG[88] = 2000.0f;  // vapour specific heat
  RG[89] = 1000.0f;  // gas specific heat
  variables({var(14, "H1", true), var(25, "TEM1"), var(26, "VAPO")});
  std::fill(slab(14) + 1, slab(14) + NXNY + 1, 3.3e5f);
  std::fill(slab(25) + 1, slab(25) + NXNY + 1, 300.0f);
  std::fill(slab(26) + 1, slab(26) + NXNY + 1, 0.1f);
  start_run();
  call(9, 10);
  // The specific heat is weighted by the vapour fraction: 0.1 x 2000 + 0.9 x 1000 = 1100, and
  // 3.3E5 / 1100 gives the 300 K below.
  EXPECT_FLOAT_EQ(TRKCOM.GASCPM, 1100.0f);
  EXPECT_FLOAT_EQ(slab(25)[5], 300.0f);
  // A mixture without specific heat stops the program instead of dividing by 0.
  RG[89] = 0.0f;
  TRKCOM.GPRSET[15] = TRKCOM.GPRSET[16] = 0.0f;
  EXPECT_THROW(call(9, 10), ProgramStop);
  EXPECT_TRUE(messages_have(" Variable: Gas specific heat (GASCPM)"));
}

TEST_F(Entry, SelfCheckAtTheLastStep) {
  settings();
  LG[10] = true;
  for (int i = 1; i <= 8; ++i) RG[50 + i] = static_cast<float>(i);
  start_run();
  // No pass has run in this test, so the switch and the check values are set directly.
  TRKCOM.GTRKSW = true;
  for (int i = 1; i <= 8; ++i) TRKCOM.GCHK[i] = static_cast<float>(i);
  call(19, 8);
  EXPECT_FALSE(messages_have("CHECK !!"));
  TRKCOM.GCHK[2] = 5.0f;
  call(19, 8);
  // The message lists the values reached, GCHK, under the names of the RG words they are compared
  // with: RG(52) itself is 2, but 5 is printed. One deviation prints all eight, six to a line.
  EXPECT_EQ(block("CHECK !!", 3),
            (Lines{"CHECK !!",
                   "RG(51)= 1.00E+00;RG(52)= 5.00E+00;RG(53)= 3.00E+00;RG(54)= 4.00E+00;"
                   "RG(55)= 5.00E+00;RG(56)= 6.00E+00",
                   "RG(57)= 7.00E+00;RG(58)= 8.00E+00"}));
}

// The start records lie above all storage of the run: above the body-fitted geometry of a
// body-fitted run, whose items the layout hands out last; the geometry mark of an earlier run's
// grid does not hold them up in a run without one.
TEST_F(Entry, StartRecordsLieAboveTheBodyFittedGeometry) {
  settings();
  call(1, 1);
  struct Case {
    bool bfc;
    int32_t nftot, mark, first;
  };
  // In a body-fitted run the records start at the larger of NFTOT and the mark; otherwise NFTOT
  // alone decides, even with a mark of 9000 above it.
  for (const Case& c : {Case{true, 5000, 9000, 9000}, Case{true, 9500, 9000, 9500},
                        Case{false, 5000, 9000, 5000}}) {
    BFC = c.bfc;
    NFTOT = c.nftot;
    NFTBFC = c.mark;
    call(1, 2);
    EXPECT_EQ(TRKCOM.FRSTF, c.first) << c.bfc << " " << c.nftot;
    // No records exist yet, so the last word used equals the base.
    EXPECT_EQ(TRKCOM.LASTF, c.first);
  }
  BFC = false;
  NFTBFC = 0;
}

// The grid words are set at the first step of the run, also of one restarted at a later step.
TEST_F(Entry, GridWordsAtTheFirstStepOfTheRun) {
  settings();
  // Only the extents change; the face positions stay those of the unit box from SetUp. CELMIN must
  // therefore come from the extents, as the faces would give 1/4.
  XULAST = 2.0f;
  YVLAST = 0.9f;
  ZWLAST = 4.0f;
  STEADY = false;
  FSTEP = ISTEP = 5;
  start_run();
  EXPECT_EQ(TRKCOM.XEXT, 2.0f);
  EXPECT_EQ(TRKCOM.YEXT, 0.9f);
  EXPECT_EQ(TRKCOM.ZEXT, 4.0f);
  EXPECT_FLOAT_EQ(TRKCOM.CELMIN, 0.3f);  // the least of 2/4, 0.9/3, 4/2
  EXPECT_TRUE(TRKCOM.CARGRD);
  EXPECT_EQ(TRKCOM.PRPSLD, 100);
}

TEST_F(Entry, StepPositionsOfTwoDimensionalTransientRuns) {
  settings();
  grid(4, 3, 1);
  STEADY = false;
  ISTEP = 3;
  TIM = 0.75f;
  start_run();
  TRKCOM.NTRACK = 2;
  TRKCOM.NWREC = 12;
  TRKCOM.LASTF = TRKCOM.FRSTF + 24;
  // Every word holds its own index, so the listing shows which were taken: 2 to 11 of the first
  // record and 14 to 23 of the second. Words 1 and 12 of a record are not listed.
  for (int32_t w = 1; w <= 24; ++w) F[TRKCOM.FRSTF + w] = static_cast<float>(w);
  call(19, 8);
  // Unit 40 is the listing's file reference; closing it brings the text to disk before it is read
  // back.
  recio::close_unit(40);
  const std::string listing = read_file("lst");
  EXPECT_EQ(listing,
            std::string(listing_heading()) + "\n" +
                "  -3     7.500E-01    2.000E+00    3.000E+00    4.000E+00    5.000E+00"
                "    6.000E+00    7.000E+00    8.000E+00    9.000E+00    1.000E+01    1.100E+01\n"
                "   3     7.500E-01    1.400E+01    1.500E+01    1.600E+01    1.700E+01"
                "    1.800E+01    1.900E+01    2.000E+01    2.100E+01    2.200E+01    2.300E+01\n");
}

}  // namespace
}  // namespace braxo

// The settings echo of fabricated runs against the texts the statement forms give, line for
// line: a steady one-phase Cartesian run whole, then the groups that a transient two-phase polar
// run, patches, X-cyclic slabs, the TALPEX data, a parabolic and a body-fitted run change; the
// group switches; and the line-form writers on their edge cases.
#include "rundata/echo/settings_echo.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "control/dispatcher.hpp"
#include "objects/object_setup.hpp"
#include "rundata/echo/echo_case.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "rundata/run_state.hpp"
#include "support/brxdat_writer.hpp"
#include "support/case_directory.hpp"
#include "support/run_solver.hpp"
#include "util/patch/patch_access.hpp"

namespace braxo::testing_support {
namespace {

using Lines = std::vector<std::string>;
using SettingsEcho = EchoCase;

// The separator is one blank and sixty asterisks. group_lines() builds the same string to find
// where a group ends, so the two must stay alike. In group 1 a separator follows the title at
// once, so group_lines() would return nothing for that group.
const std::string kStars = " " + std::string(60, '*');

// A steady one-phase Cartesian run of 3 x 4 x 5 cells: five stored variables of which H1 is
// solved whole-field and KE only stored.
BrxdatRun steady_cartesian_run() {
  // Three cells in X and five in Z give an odd number of fractions, four in Y an even number, so
  // one run covers both ways in which a list of pairs can end.
  BrxdatRun run = new_run(3, 4, 5);
  run.title("STEADY CARTESIAN TEST").set("ECHO", true).set("NAMQTL", "NONE");
  run.set("NAMTLX", "NONE");
  // ISLN and ITERMS are products of primes, one prime for each Y/N column. ISLN 6 is 2 x 3 and
  // gives Y in the first two SOLUTN columns, stored and solved. ITERMS 1 contains no prime, so the
  // TERMS line of P1 shows N in all six columns.
  run.variable(1, "P1").set("ISLN", 6).set("ITERMS", 1).set("DTFALS", 1.0).set("LITER", 20);
  run.variable("P1").set("ENDIT", 1e-3).set("RESREF", 1e-6).set("VARMIN", -1e10);
  run.variable("P1").set("VARMAX", 1e10);
  // ITERMS 2310 is 2 x 3 x 5 x 7 x 11, which sets the first five TERMS columns; the missing 13
  // leaves the sixth, interphase transport, at N. The positive DTFALS of 0.1 is echoed as
  // RELAX(U1,FALSDT,0.1).
  run.variable(3, "U1").set("ISLN", 6).set("ITERMS", 2310).set("DTFALS", 0.1).set("FIINIT", 2.5);
  // A negative DTFALS is echoed as linear relaxation with its sign removed: -0.5 becomes
  // RELAX(V1,LINRLX,0.5). V1 otherwise has the same switches as U1, so the two RELAX lines differ
  // through this value alone.
  run.variable(5, "V1").set("ISLN", 6).set("ITERMS", 2310).set("DTFALS", -0.5);
  // ISLN 2 has no factor 3, so KE is stored but not solved. It still gets SOLUTN, FIINIT, RELAX,
  // VARMAX and OUTPUT entries, but is left out of TERMS, PRNDTL, RESREF, LITER and ENDIT.
  run.variable(12, "KE").set("ISLN", 2);
  // ISLN 30 adds the factor 5 to 2 x 3 and so turns on the whole-field column. ITERMS 15 is 3 x 5,
  // giving convection and diffusion without the built-in source or the transient term.
  run.variable(14, "H1").set("ISLN", 30).set("ITERMS", 15).set("PRNDTL", 0.7).set("PRT", 0.86);
  return run;
}

TEST_F(SettingsEcho, SteadyOnePhaseCartesianRunIsEchoedWhole) {
  // load() has to come before echo_run(), because it reads the run, stores the patches and directs
  // LUPRT to the fresh result file from which result_lines() later reads.
  load(steady_cartesian_run());
  echo_run();
  // Fractions go two to a line with a narrow index, and an odd one left over stands alone with a
  // three-character index: three X fractions give (1) and (2) together and then (  3), while the
  // four Y fractions fill two lines exactly. There is no group 25 at the end, as DEBUG is not set
  // in this run.
  const Lines expected = {
      kStars,
      "  Group 1. Run Title and Number",
      kStars,
      kStars,
      " ",
      " TEXT(STEADY CARTESIAN TEST                   )",
      " ",
      kStars,
      kStars,
      " ",
      " IRUNN   =       1 ;LIBREF =       0",
      kStars,
      "  Group 2. Time dependence",
      " STEADY  =    T",
      kStars,
      "  Group 3. X-Direction Grid Spacing",
      " CARTES  =    T",
      " NX      =       3",
      " XULAST  = 1.000000E+00",
      " XFRAC (1) =  3.333333E-01 ;XFRAC (2) =  6.666667E-01",
      " XFRAC (  3) =  1.000000E+00",
      kStars,
      "  Group 4. Y-Direction Grid Spacing",
      " NY      =       4",
      " YVLAST  = 1.000000E+00",
      " YFRAC (1) =  2.500000E-01 ;YFRAC (2) =  5.000000E-01",
      " YFRAC (3) =  7.500000E-01 ;YFRAC (4) =  1.000000E+00",
      kStars,
      "  Group 5. Z-Direction Grid Spacing",
      " PARAB   =    F",
      " NZ      =       5",
      " ZWLAST  = 1.000000E+00",
      " ZFRAC (1) =  2.000000E-01 ;ZFRAC (2) =  4.000000E-01",
      " ZFRAC (3) =  6.000000E-01 ;ZFRAC (4) =  8.000000E-01",
      " ZFRAC (  5) =  1.000000E+00",
      kStars,
      "  Group 6. Body-Fitted Coordinates",
      kStars,
      "  Group 7. Variables: STOREd,SOLVEd,NAMEd",
      " ONEPHS  =    T",
      " NAME(  1) =P1   ;NAME(  3) =U1",
      " NAME(  5) =V1   ;NAME( 12) =KE",
      " NAME( 14) =H1",
      "    * Y in SOLUTN argument list denotes:",
      "    * 1-stored 2-solved 3-whole-field",
      "    * 4-point-by-point 5-explicit 6-harmonic averaging",
      " SOLUTN(P1  ,Y,Y,N,N,N,N)",
      " SOLUTN(U1  ,Y,Y,N,N,N,N)",
      " SOLUTN(V1  ,Y,Y,N,N,N,N)",
      " SOLUTN(KE  ,Y,N,N,N,N,N)",
      " SOLUTN(H1  ,Y,Y,Y,N,N,N)",
      kStars,
      "  Group 8. Terms & Devices",
      "    * Y in TERMS argument list denotes:",
      "    * 1-built-in source 2-convection 3-diffusion 4-transient",
      "    * 5-first phase variable 6-interphase transport",
      " TERMS (P1  ,N,N,N,N,N,N)",
      " TERMS (U1  ,Y,Y,Y,Y,Y,N)",
      " TERMS (V1  ,Y,Y,Y,Y,Y,N)",
      " TERMS (H1  ,N,Y,Y,N,N,N)",
      " DIFCUT  = 0.000000E+00 ;ZDIFAC = 0.000000E+00",
      " GALA    =    F  ;ADDDIF =    F",
      " ISOLX   =       0 ;ISOLY  =       0 ;ISOLZ  =       0",
      kStars,
      "  Group 9. Properties used if PRPS is not",
      "  stored, and where PRPS = -1.0 if it is!",
      " RHO1    = 0.000000E+00 ;TMP1   = 0.000000E+00",
      " EL1     = 0.000000E+00",
      " TSURR   = 0.000000E+00 ;TEMP0  = 0.000000E+00",
      " PRESS0  = 0.000000E+00",
      " DVO1DT  = 0.000000E+00 ;DRH1DP = 0.000000E+00",
      " EMISS   = 0.000000E+00 ;SCATT  = 0.000000E+00",
      " RADIA   = 0.000000E+00 ;RADIB  = 0.000000E+00",
      " ENUL    = 0.000000E+00 ;ENUT   = 0.000000E+00",
      " PRNDTL(U1  ) =  1.000000E+00 ;PRNDTL(V1  ) =  1.000000E+00",
      " PRNDTL(H1  ) =  7.000000E-01",
      " PRT   (U1  ) =  1.000000E+00 ;PRT   (V1  ) =  1.000000E+00",
      " PRT   (H1  ) =  8.600000E-01",
      kStars,
      "  Group 10.Inter-Phase Transfer Processes",
      kStars,
      "  Group 11.Initial field variables (PHIs)",
      " FIINIT(P1  ) =  1.000000E-10 ;FIINIT(U1  ) =  2.500000E+00",
      " FIINIT(V1  ) =  1.000000E-10 ;FIINIT(KE  ) =  1.000000E-10",
      " FIINIT(H1  ) =  1.000000E-10",
      "   No PATCHes yet used for this Group",
      " INIADD  =    F",
      " FSWEEP  =       1",
      " NAMFI   =QELM",
      kStars,
      "  Group 12. Patchwise adjustment of terms",
      "  Patches for this group are printed with those",
      "  for Group 13.",
      "  Their names begin either with GP12 or &",
      kStars,
      "  Group 13. Boundary & Special Sources",
      "   No PATCHes yet used for this Group",
      " XCYCLE  =    F",
      " EGWF    =    F",
      " WALLCO  = 5.000000E-01",
      kStars,
      "  Group 14. Downstream Pressure For PARAB",
      kStars,
      "  Group 15. Terminate Sweeps",
      " LSWEEP  =       1 ;ISWC1  =       0",
      " LITHYD  =     1 ;LITFLX =     0 ;LITC   =     0 ;ITHC1  =     0",
      " SELREF  =    F",
      " RESREF(P1  ) =  1.000000E-06 ;RESREF(U1  ) =  1.000000E-08",
      " RESREF(V1  ) =  1.000000E-08 ;RESREF(H1  ) =  1.000000E-08",
      kStars,
      "  Group 16. Terminate Iterations",
      " LITER (P1  ) =       20 ;LITER (U1  ) =        1",
      " LITER (V1  ) =        1 ;LITER (H1  ) =       20",
      " ENDIT (P1  ) =  1.000000E-03 ;ENDIT (U1  ) =  1.000000E-08",
      " ENDIT (V1  ) =  1.000000E-08 ;ENDIT (H1  ) =  1.000000E-08",
      kStars,
      "  Group 17. Relaxation",
      " RELAX(P1  ,LINRLX, 1.000000E+00)",
      " RELAX(U1  ,FALSDT, 1.000000E-01)",
      " RELAX(V1  ,LINRLX, 5.000000E-01)",
      " RELAX(KE  ,LINRLX, 1.000000E+09)",
      " RELAX(H1  ,FALSDT, 1.000000E+09)",
      " OVRRLX  = 0.000000E+00",
      " EXPERT  =    F  ;NNORSL =    F",
      kStars,
      "  Group 18. Limits",
      " VARMAX(P1  ) = 1.000000E+10 ;VARMIN(P1  ) =-1.000000E+10",
      " VARMAX(U1  ) = 1.000000E+10 ;VARMIN(U1  ) =-1.000000E+10",
      " VARMAX(V1  ) = 1.000000E+10 ;VARMIN(V1  ) =-1.000000E+10",
      " VARMAX(KE  ) = 1.000000E+10 ;VARMIN(KE  ) =-1.000000E+10",
      " VARMAX(H1  ) = 1.000000E+10 ;VARMIN(H1  ) =-1.000000E+10",
      kStars,
      "  Group 19. Data transmitted to TALPEX",
      " USETLX  =    F  ;USEGRX =    F",
      kStars,
      "  Group 20. Preliminary Printout",
      " ECHO    =    T",
      kStars,
      "  Group 21. Print-out of Variables",
      " INIFLD  =    F  ;SUBWGR =    F",
      "    * Y in OUTPUT argument list denotes:",
      "    * 1-field 2-correction-eq. monitor 3-selective dumping",
      "    * 4-whole-field residual 5-spot-value table 6-residual table",
      " OUTPUT(P1  ,N,N,N,Y,N,N)",
      " OUTPUT(U1  ,N,N,N,Y,N,N)",
      " OUTPUT(V1  ,N,N,N,Y,N,N)",
      " OUTPUT(KE  ,N,N,N,Y,N,N)",
      " OUTPUT(H1  ,N,N,N,Y,N,N)",
      kStars,
      "  Group 22. Monitor Print-Out",
      " IXMON   =       0 ;IYMON  =       0 ;IZMON  =       0",
      " NPRMON  =       0 ;NPRMNT =       0 ;TSTSWP =       0",
      " UWATCH  =    F  ;USTEER =    F",
      " HIGHLO  =    F",
      kStars,
      "  Group 23.Field Print-Out & Plot Control",
      " NPRINT  =       0 ;NUMCLS =       0",
      " NXPRIN  =       0 ;IXPRF  =       0 ;IXPRL  =       0",
      " NYPRIN  =       0 ;IYPRF  =       0 ;IYPRL  =       0",
      " NZPRIN  =       0 ;IZPRF  =       0 ;IZPRL  =       0",
      " XZPR    =    F  ;YZPR   =    F",
      " IPLTF   =       0 ;IPLTL  =       0 ;NPLT   =       0",
      " ISWPRF  =       0 ;ISWPRL =       0",
      " ITABL   =       0 ;IPROF  =       0",
      " ABSIZ   = 0.000000E+00 ;ORSIZ  = 0.000000E+00",
      " NTZPRF  =       0 ;NCOLPF =       0",
      " ICHR    =       0 ;NCOLCO =       0 ;NROWCO =       0",
      "   No PATCHes yet used for this Group",
      kStars,
      "  Group 24. Dumps For Restarts",
      " SAVE    =    F  ;AUTOPS =    F  ;NOWIPE =    F",
  };
  // The whole list is compared, so an extra, missing or moved line fails as surely as a changed
  // one. Any change to a text, a column width or the order of groups in the echo has to be carried
  // into the list above.
  EXPECT_EQ(result_lines(), expected);
}

// Transient, two-phase and polar: the time steps, fractions ending in zeros and given by pairs,
// the phase-2 settings, TMP1 and TMP2 both special, and the inter-phase transfer.
TEST_F(SettingsEcho, TransientTwoPhasePolarRunShowsItsPhaseAndTimeGroups) {
  // The 5 x 4 x 6 grid gives X an odd and Y an even number of fractions. The settings below turn
  // off STEADY, ONEPHS and CARTES together, so the lines that depend on each of them are checked
  // in one run, group by group.
  BrxdatRun run = new_run(5, 4, 6);
  run.title("TRANSIENT TWO-PHASE POLAR").set("ECHO", true).set("NAMQTL", "NONE");
  run.set("NAMTLX", "NONE").set("STEADY", false).set("ONEPHS", false).set("CARTES", false);
  run.set("EQUVEL", true).set("TFIRST", 0.0).set("TLAST", 10.0).set("FSTEP", 1).set("LSTEP", 4);
  run.set("RINNER", 0.1).set("AZRI", 2.0);
  // Two zeros follow the fifth fraction. The echo must stop at 1.0 for NX = 5 and print neither of
  // them.
  run.fractions('X', {0.2f, 0.4f, 0.6f, 0.8f, 1.0f, 0.0f, 0.0f});
  // These are two pairs, and the first value is negative. The echo announces the method of pairs
  // and then prints the four numbers as they were given, with the minus sign kept.
  run.fractions('Y', {-2.0f, 0.25f, 2.0f, 0.25f});
  run.fractions('T', {0.25f, 0.5f, 0.75f, 1.0f});
  run.set("DEN1", 3).set("DEN2", 7).set("INTFRC", 2).set("TEMP2", 4);
  // Special values are echoed by name instead of as numbers. Each step of 10 below kTlpx raises
  // the number in the name by one: 20 below prints TLPX2, 30 below prints TLPX3, and kTlpx itself,
  // used for CFIPS, prints plain TLPX.
  run.set("TMP1", kTlpx - 20.0).set("TMP2", kTlpx - 30.0).set("TMP1A", 1.0).set("TMP2A", 2.0);
  // DRH2DP is expected twice in group 9, first beside DVO2DT among the phase-2 lines and again
  // alone after ENUL and ENUT. The negative RHO2 shows that the minus sign takes the place of the
  // blank after the equals sign.
  run.set("RHO2", -5.0).set("DRH2DP", 0.25).set("CFIPS", kTlpx).set("CMDOT", 0.5);
  run.set("CFIPA", 3.0).set("U2AD", 1.5).set("DONACC", true).set("RUPLIM", 2.0);
  run.set("RLOLIM", 0.5).set_word("IDAT", 45, 14).set("HUNIT", 4.0);
  run.variable(1, "P1").set("ISLN", 6).set("ITERMS", 1);
  // All six primes are present, so every TERMS column of U1 is Y. U2 below leaves out 11 and so
  // has N in the fifth column, first phase variable, and Y in the other five.
  run.variable(3, "U1").set("ISLN", 6).set("ITERMS", 2 * 3 * 5 * 7 * 11 * 13);
  run.variable("U1").set("PHINT", 0.5).set("CINT", 2.0);
  run.variable(4, "U2").set("ISLN", 6).set("ITERMS", 2 * 3 * 5 * 7 * 13).set("PHINT", 0.25);
  run.variable("U2").set("CINT", 3.0);
  // Being stored only does not by itself remove a SOLUTN line, since KE as variable 12 keeps its
  // line in the steady run. R1 as variable 9 loses it but still appears in the NAME list, so the
  // two runs together pin down the difference.
  run.variable(9, "R1").set("ISLN", 2);
  // ITERMS 7 is a single prime, so R2 has Y in the transient column alone. Without the factor 5 it
  // also gets no PRNDTL or PRT entry, although it is solved.
  run.variable(10, "R2").set("ISLN", 6).set("ITERMS", 7);
  run.variable(14, "H1").set("ISLN", 6).set("ITERMS", 3 * 5 * 7);
  load(run);
  echo_run();
  const Lines all = result_lines();

  // The heading comment and the TFIRST, FSTEP and TFRAC lines belong to the transient form; with
  // STEADY true the same group ends after its STEADY line.
  EXPECT_EQ(group_lines(all, "  Group 2. Time dependence"),
            (Lines{" STEADY  =    F", "    * Set overall time and no. of steps",
                   " TFIRST  = 0.000000E+00 ;TLAST  = 1.000000E+01",
                   " FSTEP   =       1 ;LSTEP  =       4",
                   " TFRAC (1) =  2.500000E-01 ;TFRAC (2) =  5.000000E-01",
                   " TFRAC (3) =  7.500000E-01 ;TFRAC (4) =  1.000000E+00"}));
  EXPECT_EQ(group_lines(all, "  Group 3. X-Direction Grid Spacing"),
            (Lines{" CARTES  =    F", " NX      =       5", " XULAST  = 1.000000E+00",
                   " XFRAC (1) =  2.000000E-01 ;XFRAC (2) =  4.000000E-01",
                   " XFRAC (3) =  6.000000E-01 ;XFRAC (4) =  8.000000E-01",
                   " XFRAC (  5) =  1.000000E+00"}));
  // With CARTES false the group gains the lines from RINNER to AZAL, which stand between YVLAST
  // and the fractions. The steady Cartesian run has none of them.
  EXPECT_EQ(group_lines(all, "  Group 4. Y-Direction Grid Spacing"),
            (Lines{" NY      =       4", " YVLAST  = 1.000000E+00",
                   " RINNER  = 1.000000E-01 ;SNALFA = 0.000000E+00",
                   " AZYV    = 0.000000E+00 ;AZRI   = 2.000000E+00", " AZAL    = 0.000000E+00",
                   "   Method of pairs used for grid setting.",
                   " YFRAC (1) = -2.000000E+00 ;YFRAC (2) =  2.500000E-01",
                   " YFRAC (3) =  2.000000E+00 ;YFRAC (4) =  2.500000E-01"}));
  // Variable 9 is stored but not solved: no SOLUTN line.
  EXPECT_EQ(group_lines(all, "  Group 7. Variables: STOREd,SOLVEd,NAMEd"),
            (Lines{" ONEPHS  =    F", " EQUVEL  =    T", " NAME(  1) =P1   ;NAME(  3) =U1",
                   " NAME(  4) =U2   ;NAME(  9) =R1", " NAME( 10) =R2   ;NAME( 14) =H1",
                   "    * Y in SOLUTN argument list denotes:",
                   "    * 1-stored 2-solved 3-whole-field",
                   "    * 4-point-by-point 5-explicit 6-harmonic averaging",
                   " SOLUTN(P1  ,Y,Y,N,N,N,N)", " SOLUTN(U1  ,Y,Y,N,N,N,N)",
                   " SOLUTN(U2  ,Y,Y,N,N,N,N)", " SOLUTN(R2  ,Y,Y,N,N,N,N)",
                   " SOLUTN(H1  ,Y,Y,N,N,N,N)", " DEN1    =       3", " DEN2    =       7",
                   " INTFRC  =       2", " TEMP2   =       4"}));
  // Compared with the one-phase run, this group adds the lines from U2AD to HUNIT. They come
  // before the ISOLX line, which closes the group in both runs.
  EXPECT_EQ(group_lines(all, "  Group 8. Terms & Devices"),
            (Lines{"    * Y in TERMS argument list denotes:",
                   "    * 1-built-in source 2-convection 3-diffusion 4-transient",
                   "    * 5-first phase variable 6-interphase transport",
                   " TERMS (P1  ,N,N,N,N,N,N)", " TERMS (U1  ,Y,Y,Y,Y,Y,Y)",
                   " TERMS (U2  ,Y,Y,Y,Y,N,Y)", " TERMS (R2  ,N,N,N,Y,N,N)",
                   " TERMS (H1  ,N,Y,Y,Y,N,N)", " DIFCUT  = 0.000000E+00 ;ZDIFAC = 0.000000E+00",
                   " GALA    =    F  ;ADDDIF =    F",
                   " U2AD    = 1.500000E+00 ;V2AD   = 0.000000E+00", " W2AD    = 0.000000E+00",
                   " EQDVDP  =    F", " DONACC  =    T",
                   " RUPLIM  = 2.000000E+00 ;RLOLIM = 5.000000E-01", " HUNIT   = 4.000000E+00",
                   " ISOLX   =       0 ;ISOLY  =       0 ;ISOLZ  =       0"}));
  // TMP1 and TMP2 both special: the TMP2 constants come once, with the phase-2 lines.
  EXPECT_EQ(group_lines(all, "  Group 9. Properties used if PRPS is not"),
            (Lines{"  stored, and where PRPS = -1.0 if it is!",
                   " RHO1    = 0.000000E+00 ;TMP1   = TLPX2", " EL1     = 0.000000E+00",
                   " TSURR   = 0.000000E+00 ;TEMP0  = 0.000000E+00", " PRESS0  = 0.000000E+00",
                   " DVO1DT  = 0.000000E+00 ;DRH1DP = 0.000000E+00",
                   " TMP1A   = 1.000000E+00 ;TMP1B  = 0.000000E+00", " TMP1C   = 0.000000E+00",
                   " EMISS   = 0.000000E+00 ;SCATT  = 0.000000E+00",
                   " RADIA   = 0.000000E+00 ;RADIB  = 0.000000E+00",
                   " RHO2    =-5.000000E+00 ;TMP2   = TLPX3", " EL2     = 0.000000E+00",
                   " DVO2DT  = 0.000000E+00 ;DRH2DP = 2.500000E-01",
                   " TMP2A   = 2.000000E+00 ;TMP2B  = 0.000000E+00", " TMP2C   = 0.000000E+00",
                   " ENUL    = 0.000000E+00 ;ENUT   = 0.000000E+00", " DRH2DP  = 2.500000E-01",
                   " PHINT (U1  ) =  5.000000E-01 ;PHINT (U2  ) =  2.500000E-01",
                   " PRNDTL(U1  ) =  1.000000E+00 ;PRNDTL(U2  ) =  1.000000E+00",
                   " PRNDTL(H1  ) =  1.000000E+00",
                   " PRT   (U1  ) =  1.000000E+00 ;PRT   (U2  ) =  1.000000E+00",
                   " PRT   (H1  ) =  1.000000E+00"}));
  // RLOLIM and the PHINT pair are printed here although groups 8 and 9 have shown them already, so
  // a change to one of these values alters the expected lines of two groups. H1 is given neither
  // CINT nor PHINT and has no entry.
  EXPECT_EQ(group_lines(all, "  Group 10.Inter-Phase Transfer Processes"),
            (Lines{" CFIPS   = TLPX", " RLOLIM  = 5.000000E-01 ;CMDOT  = 5.000000E-01",
                   " CFIPA   = 3.000000E+00 ;CFIPB  = 0.000000E+00",
                   " CFIPC   = 0.000000E+00 ;CFIPD  = 0.000000E+00",
                   " CINT  (U1  ) =  2.000000E+00 ;CINT  (U2  ) =  3.000000E+00",
                   " PHINT (U1  ) =  5.000000E-01 ;PHINT (U2  ) =  2.500000E-01"}));
}

// Initial-value, boundary and print-out patches with their COVALs, a porosity patch and a patch
// of an object, in a two-phase run (no COVAL of P1 in group 13).
TEST_F(SettingsEcho, PatchListingsOfGroups11And13And23) {
  // The five patches are spread over three groups by type: INIVAL and the porosity patch are
  // listed in group 11, WEST and EAST in group 13, and PROFIL in group 23.
  BrxdatRun run = new_run(6, 5, 4);
  run.title("PATCHES").set("ECHO", true).set("ONEPHS", false);
  run.variable(1, "P1").set("ISLN", 6);
  run.variable(3, "U1").set("ISLN", 6);
  run.variable(14, "H1").set("ISLN", 6);
  run.variable(16, "C1").set("ISLN", 2);
  // Limits that are not given stay at 1, which the listing confirms: INIT prints 1,6,1,5,1,4 for
  // its cells and 1,1 for its time steps. The patches below rely on the same defaults.
  run.patch("INIT", "INIVAL", {.ixl = 6, .iyl = 5, .izl = 4});
  run.patch("IN", "WEST", {.iyl = 5, .izl = 4});
  run.patch("OUT", "EAST", {.ixf = 6, .ixl = 6, .iyl = 5, .izl = 4});
  run.patch("PROF", "PROFIL", {.ixf = 3, .ixl = 3, .iyf = 3, .iyl = 3, .izf = 2, .izl = 2});
  run.patch("POROUS", "CELL", {.ixf = 2, .ixl = 3, .iyf = 2, .iyl = 3, .izf = 2, .izl = 3});
  run.coval("INIT", "H1", 0.0f, 300.0f);
  run.coval("IN", "P1", static_cast<float>(kFixflu), 1.5f);
  // The coefficient kFixval is echoed by the word FIXVAL, not as a number. This is the one COVAL
  // line expected in group 13; OUT has a COVAL for P1 alone, so its PATCH line stands without any
  // below it.
  run.coval("IN", "U1", static_cast<float>(kFixval), 2.0f);
  run.coval("OUT", "P1", 1000.0f, 0.0f);
  run.coval("PROF", "H1", 1.0f, 1.0f);
  load(run);
  // The porosity patch: its type word carries the porosity, ITF is 0 and ITL the type code.
  const int32_t porous = IRPAT("POROUS");
  // The words are changed after load(), since it is load() that stores the patches and IRPAT can
  // then find POROUS by name. The result is a CONPOR line that carries 0.5, the type and the cell
  // limits, but no time steps.
  patch_word(porous, 2) = 0.5f;
  patch_word(porous, 9) = 0.0f;
  patch_word(porous, 10) = 1.0f;
  // Every patch is first marked NOTSET and then IN alone is given an object. The parent object
  // line must therefore appear above IN and not above INIT, OUT or PROF.
  for (auto& name : OBJNMT) name = "NOTSET";
  OBJNMT[IRPAT("IN")] = "BOX1";
  echo_run();
  const Lines all = result_lines();

  EXPECT_EQ(group_lines(all, "  Group 11.Initial field variables (PHIs)"),
            (Lines{" FIINIT(P1  ) =  1.000000E-10 ;FIINIT(U1  ) =  1.000000E-10",
                   " FIINIT(H1  ) =  1.000000E-10 ;FIINIT(C1  ) =  1.000000E-10", " ",
                   " PATCH(INIT    ,INIVAL,   1,   6,   1,   5,   1,   4,   1,   1)",
                   " INIT(INIT    ,H1  , 0.000000E+00, 3.000000E+02)", " ",
                   " CONPOR(POROUS  , 5.000000E-01,CELL  ,   2,   3,   2,   3,   2,   3)",
                   " INIADD  =    F", " FSWEEP  =       1", " NAMFI   =QELM"}));
  EXPECT_EQ(group_lines(all, "  Group 13. Boundary & Special Sources"),
            (Lines{" ", "   Parent VR object for this patch is: BOX1",
                   " PATCH(IN      ,WEST  ,   1,   1,   1,   5,   1,   4,   1,   1)",
                   " COVAL(IN      ,U1  , FIXVAL      , 2.000000E+00)", " ",
                   " PATCH(OUT     ,EAST  ,   6,   6,   1,   5,   1,   4,   1,   1)",
                   " XCYCLE  =    F", " EGWF    =    F", " WALLCO  = 5.000000E-01"}));
  const Lines g23 = group_lines(all, "  Group 23.Field Print-Out & Plot Control");
  // The size is asserted first because end() - 3 would point before the start of a shorter list.
  // Only the tail of the group is compared, as the patch listing is its last part.
  ASSERT_GE(g23.size(), 3u);
  EXPECT_EQ(Lines(g23.end() - 3, g23.end()),
            (Lines{" ", " PATCH(PROF    ,PROFIL,   3,   3,   3,   3,   2,   2,   1,   1)",
                   " PLOT(PROF    ,H1  , 1.000000E+00, 1.000000E+00)"}));
}

// WEST belongs to group 13, so groups 11 and 23 find no patch of their own even though the run has
// one. Calling ECHPAT directly writes no separator or title, which leaves one line for each call.
TEST_F(SettingsEcho, PatchesOfOtherGroupsOnlyLeaveTheNoPatchesLine) {
  BrxdatRun run = new_run(3, 3, 1);
  run.variable(1, "P1").set("ISLN", 6);
  run.patch("IN", "WEST", {.iyl = 3});
  load(run);
  ECHPAT(23);
  ECHPAT(11);
  EXPECT_EQ(result_lines(), (Lines{"   No PATCHes yet used for this Group",
                                   "   No PATCHes yet used for this Group"}));
}

TEST_F(SettingsEcho, XCyclicSlabsThreeToALine) {
  struct Case {
    std::vector<int> flagged;  // empty with store: only the comment; no store: nothing
    bool store;
    Lines lines;
  };
  // Five flagged slabs run over to a second line, while exactly three fill one line and must not
  // start another. The slab numbers need not follow one another, and the flag on slab 7 checks
  // that the last slab of the grid is reached.
  const Case cases[] = {
      {{1, 2, 3, 5, 7},
       true,
       {"    * X-cyclic boundaries switched",
        " XCYIZ(  1, T ) ; XCYIZ(  2, T ) ; XCYIZ(  3, T )",
        " XCYIZ(  5, T ) ; XCYIZ(  7, T )"}},
      {{2, 4, 6}, true,
       {"    * X-cyclic boundaries switched", " XCYIZ(  2, T ) ; XCYIZ(  4, T ) ; XCYIZ(  6, T )"}},
      {{7}, true, {"    * X-cyclic boundaries switched", " XCYIZ(  7, T )"}},
      {{}, true, {"    * X-cyclic boundaries switched"}},
      {{}, false, {}},
  };
  for (const Case& c : cases) {
    // A new run is loaded for each case, because load() opens a fresh result file; without that,
    // the lines of earlier cases would be read along with the current ones.
    BrxdatRun run = new_run(4, 2, 7);
    run.variable(1, "P1").set("ISLN", 6);
    load(run);
    // Zero stands for no X-cyclic store. When the case wants one, xcyclic_slabs() allocates it
    // into KZXCY, clears all NZ flags and sets the listed ones, so both steps have to follow
    // load(), which sets NZ.
    KZXCY = 0;
    if (c.store) xcyclic_slabs(c.flagged);
    ECHXCY(NZ);
    EXPECT_EQ(result_lines(), c.lines) << c.flagged.size() << " slabs";
  }
}

// Models, special settings, named data and the user's arrays, with RG(78) keeping the reserved
// ranges of the user's arrays out.
TEST_F(SettingsEcho, Group19ShowsWhatIsSetAndKeepsReservedRangesOut) {
  BrxdatRun run = new_run(2, 2, 2);
  run.set("ECHO", true).set("USETLX", true).set("USEGRX", true).set("NAMQTL", "NONE");
  // NAMTLX is given a real name here and gets its own line. With the value NONE, as in the steady
  // run, that line is absent.
  run.set("NAMTLX", "ABCD").set("NFUSER", 1000).set("DVDX", true).set("DWDX", true);
  // The expected line for JACOB has the name in lower case, unlike its neighbours, and the
  // comparison is exact.
  run.set("GENK", true).set("JACOB", true).set("SYMBFC", true).set("NUSTRA", true);
  run.set_word("LSG", 7, true).set_word("LSG", 52, true);
  // Zero values are printed when they share a line group with values that are set: BZW1 and CZW1
  // appear as 0.0 beside the AZW1 and DZW1 given here.
  run.set("W1AD", run.get_real("ZMOVE")).set("IZW1", 3).set("AZW1", 1.0).set("DZW1", 2.0);
  run.set("IBUOYB", 2).set("MAXSEC", 3600).set_word("ISG", 5, 7);
  run.set("CHSOB", 1.5).set("ROTAXA", 1.0).set("ROTAZA", 3.0).set("CLIFT", 0.3);
  run.set("DVO1B", 2.0).set_word("RSG", 3, 0.25).set_word("RSG", 41, 9.0);
  run.set_word("CSG", 1, "ABCD").set_word("CSG", 3, "EF").set_word("CSG", 10, "WXYZ");
  // Blanks inside an item name are closed up, so MY ITEM is echoed as MYITEM. The TALK entry must
  // not appear at all, while an entry with an empty value is still listed, its last field simply
  // left empty.
  run.named_data("TALK", "ANSWER", 'C', "YES").named_data("MYSET", "MY ITEM", 'R', "1.5");
  run.named_data("EMPTY", "NOVALUE", 'C', "");
  // Each user array gets words on both sides of the rule. LG 5 and 22 are printed but 18 is held
  // back; likewise IG 10, RG 70 and CG 7 are set and yet missing from the expected lines.
  run.set_word("LG", 5, true).set_word("LG", 18, true).set_word("LG", 22, true);
  run.set_word("IG", 3, 42).set_word("IG", 10, 7);
  // The value -4321.9 in RG(78) is the marker that holds the reserved ranges back, and the marker
  // word itself is not echoed either. RG(5) and RG(150) lie outside the reserved range and are
  // printed as usual.
  run.set_word("RG", 5, 1.25).set_word("RG", 70, 3.0).set_word("RG", 78, -4321.9);
  run.set_word("RG", 150, -2.0);
  run.set_word("CG", 2, "AB").set_word("CG", 7, "CD").set_word("CG", 12, "EFGH");
  run.variable(1, "P1").set("ISLN", 6);
  load(run);
  echo_run();
  // MAXSEC twice, by name and as ISG20; LSG 49 and 55 by their names.
  EXPECT_EQ(group_lines(result_lines(), "  Group 19. Data transmitted to TALPEX"),
            (Lines{" USETLX  =    T  ;USEGRX =    T", " NAMTLX  =ABCD", " NFUSER  =    1000",
                   " DVDX    =    T  ;DWDX   =    T", " GENK    =    T", " jacob   =    T",
                   " SYMBFC  =    T", " NUSTRA  =    T", " LSG7    =    T", " LSG52   =    T",
                   " IZW1    =       3", " AZW1    = 1.000000E+00 ;BZW1   = 0.000000E+00",
                   " CZW1    = 0.000000E+00 ;DZW1   = 2.000000E+00", " IBUOYB  =       2",
                   " MAXSEC  =    3600", " ISG5    =       7", " ISG20   =    3600",
                   " CHSOB   = 1.500000E+00", " ROTAXA  = 1.000000E+00 ;ROTAZA = 3.000000E+00",
                   " CLIFT   = 3.000000E-01", " DVO1B   = 2.000000E+00", " RSG3    = 2.500000E-01",
                   " RSG41   = 9.000000E+00", " CSG1    ='ABCD'", " CSG3    ='EF'",
                   " CSG10   ='WXYZ'", " SPEDAT(SET,MYSET,MYITEM,R,1.5)",
                   " SPEDAT(SET,EMPTY,NOVALUE,C,)", " LG(  5) =    T", " LG( 22) =    T",
                   " IG(  3) =    42", " RG(  5) = 1.250000E+00", " RG(150) =-2.000000E+00",
                   " CG(  2) =AB", " CG( 12) =EFGH"}));
}

TEST_F(SettingsEcho, Group19UserArraysWholeWithoutTheMarker) {
  BrxdatRun run = new_run(2, 2, 2);
  run.set("USETLX", true).set("USEGRX", true).set("NAMQTL", "NONE").set("NAMTLX", "NONE");
  run.set_word("LG", 18, true).set_word("IG", 10, 7).set_word("RG", 70, 3.0);
  // RG(78) differs from the marker by 0.1 and so counts as ordinary data. The same words that were
  // held back in the test above, LG 18, IG 10, RG 70 and CG 7, are now printed, and so is RG(78)
  // itself.
  run.set_word("CG", 7, "CD").set_word("RG", 78, -4321.8);
  run.variable(1, "P1").set("ISLN", 6);
  load(run);
  ECHOTH();
  EXPECT_EQ(result_lines(),
            (Lines{" USETLX  =    T  ;USEGRX =    T", " LG( 18) =    T", " IG( 10) =     7",
                   " RG( 70) = 3.000000E+00", " RG( 78) =-4.321800E+03", " CG(  7) =CD"}));
  // LSG(50) keeps the reserved ranges out as the marker does (and is no numbered line itself);
  // CSG1 and CSG2 are left to group 24 when IDISPA is set.
  load(run);
  // These words are set after load(), directly in the blocks. Every user word of this run lies in
  // a reserved range, so once LSG(50) is true nothing of them is left, and with CSG1 held back by
  // IDISPA just the first line remains.
  LSG[50] = true;
  IDISPA = 1;
  CSG[1] = "ABCD";
  ECHOTH();
  EXPECT_EQ(result_lines(), (Lines{" USETLX  =    T  ;USEGRX =    T"}));
}

TEST_F(SettingsEcho, ParabolicAndBodyFittedRuns) {
  // The grid has eight slabs in Z, so the NZ = 1 expected in group 5 can only come from NZSTEP,
  // which is set to 1 after loading. IZPRL in group 23 still shows the 8 that was given.
  BrxdatRun run = new_run(3, 3, 8);
  run.set("ECHO", true).set("PARAB", true).set("BFC", true).set("NONORT", true);
  run.set("NUMBLK", 2).set("NCRT", 1).set("UUP", true).set("NGEOM", "GEOM").set("NAMXYZ", "XYZ");
  run.set("IPARAB", 2).set("AZPH", 1.5).set("PBAR", 1e5).set("ITZDPF", 1).set("ITZDPL", 3);
  run.set("NZPRIN", 2).set("IZPRF", 1).set("IZPRL", 8).set("BFCA", 0.75);
  run.variable(1, "P1").set("ISLN", 6);
  load(run);
  NZSTEP = 1;
  echo_run();
  const Lines all = result_lines();
  // Body-fitted: no fraction lines; parabolic: NZ shows the slab count of the march.
  EXPECT_EQ(group_lines(all, "  Group 3. X-Direction Grid Spacing"),
            (Lines{" CARTES  =    T", " NX      =       3", " XULAST  = 1.000000E+00"}));
  EXPECT_EQ(group_lines(all, "  Group 5. Z-Direction Grid Spacing"),
            (Lines{" PARAB   =    T", " NZ      =       1", " ZWLAST  = 1.000000E+00"}));
  EXPECT_EQ(group_lines(all, "  Group 6. Body-Fitted Coordinates"),
            (Lines{" BFC     =    T  ;NONORT =    T", " NUMBLK  =       2", " NCRT    =       1",
                   " RSTGEO  =    F  ;SAVGEO =    F",
                   " UUP     =    T  ;VUP    =    F  ;WUP    =    F", " NGEOM   =GEOM",
                   " NAMXYZ  =XYZ"}));
  EXPECT_EQ(group_lines(all, "  Group 14. Downstream Pressure For PARAB"),
            (Lines{" IPARAB  =       2", " AZPH    = 1.500000E+00 ;PBAR   = 1.000000E+05"}));
  const Lines g13 = group_lines(all, "  Group 13. Boundary & Special Sources");
  // The larger groups are searched for single lines instead of being compared whole, so this test
  // stays tied to what the parabolic and body-fitted settings change.
  EXPECT_NE(std::find(g13.begin(), g13.end(), " BFCA    = 7.500000E-01"), g13.end());
  const Lines g21 = group_lines(all, "  Group 21. Print-out of Variables");
  EXPECT_EQ(g21.back(), " ITZDPF  =       1 ;ITZDPL =       3");
  const Lines g23 = group_lines(all, "  Group 23.Field Print-Out & Plot Control");
  EXPECT_NE(std::find(g23.begin(), g23.end(),
                      " NZPRIN  =       2 ;IZPRF  =       1 ;IZPRL  =       8"),
            g23.end());
  // The steady Cartesian run does print this line, so its absence here is a real difference
  // between the runs and not a default.
  EXPECT_EQ(std::find(g23.begin(), g23.end(), " XZPR    =    F  ;YZPR   =    F"), g23.end());
}

TEST_F(SettingsEcho, GroupSwitchesNullprEchoAndDebug) {
  BrxdatRun run = new_run(2, 2, 2);
  // NFMAX is set far above what its field can show: group 25 is expected to print 999999 for the
  // 30000000 given here.
  run.title("SWITCHES").set("NAMQTL", "NONE").set("NAMTLX", "NONE").set("NFMAX", 30000000);
  run.variable(1, "P1").set("ISLN", 6);
  run.variable(3, "U1").set("ISLN", 2);
  std::array<int32_t, ECHO_GROUPS> all_groups{};
  // Every switch is on, including the one for group 25, so whatever is missing from the output
  // below was held back by NULLPR or DEBUG and not by the request. Each load() takes a changed
  // copy of the base run, so no setting carries over to the next case.
  all_groups.fill(1);

  // NULLPR: nothing at all, whatever is asked.
  load(BrxdatRun(run).set("NULLPR", true).set("ECHO", true));
  ECHSEL(all_groups);
  EXPECT_EQ(result_lines(), Lines{});

  // ECHO off: the title and the run number only.
  load(BrxdatRun(run).set("ECHO", false));
  echo_run();
  const Lines group1 = result_lines();
  ASSERT_EQ(group1.size(), 11u);
  EXPECT_EQ(group1[1], "  Group 1. Run Title and Number");
  EXPECT_EQ(group1[10], " IRUNN   =       1 ;LIBREF =       0");

  // DEBUG off: no group 25, not even its title, though asked for.
  load(BrxdatRun(run).set("ECHO", true));
  ECHSEL(all_groups);
  Lines lines = result_lines();
  EXPECT_EQ(lines.back(), " SAVE    =    F  ;AUTOPS =    F  ;NOWIPE =    F");

  load(BrxdatRun(run).set("ECHO", true).set("DEBUG", true).set("MONITR", true).set("IREGDB", 4));
  // Index 3 is the variable number, so the mark belongs to U1, and the last expected line shows F
  // for P1 and T for U1. U1 is stored but not solved and is listed all the same.
  DBGPHI[3] = true;
  ECHSEL(all_groups);
  lines = result_lines();
  EXPECT_EQ(group_lines(lines, "  Group 25. DEBUG settings"),
            (Lines{" DEBUG   =    T",
                   " DBTLPX  =    F  ;DBONLY =    F  ;FLAG   =    F  ;MONITR =    T",
                   " DBMDOT  =    F  ;DBCFIP =    F  ;SEARCH =    F  ;TEST   =    F",
                   " IDBF0   =       0 ;IDBCMN =       0 ;IDBTLX =       0", " NDBF0   =",
                   " NDBCMN  =",
                   " DBGEOM  =    F  ;DBINDX =    F  ;DBMAIN =    F  ;DBSHFT =    F",
                   " DBOUT   =    F  ;DBPRBL =    F  ;DBEDGE =    F",
                   " DBCOMP  =    F  ;DBCMPE =    F  ;DBCMPN =    F  ;DBCMPH =    F",
                   " DBCMP2  =    F  ;DBCMPR =    F  ;DBSODA =    F", " IREGDB  =       4",
                   " DBEMU   =    F  ;DBRHO  =    F  ;DBGAM  =    F  ;DBT    =    F",
                   " DBL     =    F  ;TSTGNK =    F  ;DBFLUX =    F  ;DBCONV =    F",
                   " DBADJS  =    F  ;DBSOL1 =    F  ;DBSOL2 =    F  ;DBSOL3 =    F",
                   " DBEXP   =    F  ;DBCONT =    F  ;DBEGWF =    F",
                   " IZDB1   =     0 ;IZDB2  =     0 ;ITHDB1 =     0 ;ITHDB2 =     0",
                   " ISWDB1  =     0 ;ISWDB2 =     0 ;ISTDB1 =     0 ;ISTDB2 =     0",
                   " INCHCK  =       0 ;NFMAX  =  999999",
                   " BGCHCK  = 0.000000E+00 ;SMCHCK = 0.000000E+00", " DBGMAG  =    F",
                   " DBGPHI(P1  ) = F ;DBGPHI(U1  ) = T"}));
}

// Group 24 names the dump's letters when IDISPA is set, those that differ from NHDAT(11).
TEST_F(SettingsEcho, Group24DumpLetters) {
  // Only the first CSG word is given letters, so a single CSG line is expected. Group 19 leaves
  // CSG1 and CSG2 out when IDISPA is set, and this is the place where they are shown instead.
  BrxdatRun run = new_run(2, 2, 1);
  run.set("SAVE", true).set("NSAVE", "RUN1").set("IDISPA", 2).set("IDISPB", 3);
  run.set_word("CSG", 1, "ABCD");
  run.variable(1, "P1").set("ISLN", 6);
  load(run);
  // The argument 12 yields the group whose printed title is Group 24, so ECHOG2 does not count by
  // the printed group numbers.
  ECHOG2(12);
  EXPECT_EQ(group_lines(result_lines(), "  Group 24. Dumps For Restarts"),
            (Lines{" SAVE    =    T  ;AUTOPS =    F  ;NOWIPE =    F", " NSAVE   =RUN1",
                   " IDISPA  =       2 ;IDISPB =       3 ;IDISPC =       0", " CSG1    ='ABCD'"}));
}

// The dispatcher's group 20 enters the library, which asks for the echo by the ECHO rule.
TEST_F(SettingsEcho, Group20OfTheDispatcherEchoesByTheEchoRule) {
  BrxdatRun run = new_run(2, 2, 1);
  run.set("USEGRX", true).set("NAMQTL", "NONE").set("NAMTLX", "NONE");
  run.variable(1, "P1").set("ISLN", 6);
  load(run);
  // No group switches are passed here, unlike in echo_run(): the choice between group 1 and the
  // whole echo has to come from ECHO alone. The last line of the output tells the two apart, IRUNN
  // for the short echo and SAVE for the full one.
  GR(20, 1);
  Lines lines = result_lines();
  EXPECT_EQ(lines.back(), " IRUNN   =       1 ;LIBREF =       0") << "ECHO off: group 1 only";
  // Loading again gives a fresh result file; otherwise the last line would be read from a file
  // that also holds the first echo.
  load(BrxdatRun(run).set("ECHO", true));
  GR(20, 1);
  lines = result_lines();
  EXPECT_EQ(lines.back(), " SAVE    =    F  ;AUTOPS =    F  ;NOWIPE =    F") << "ECHO on";
}

// ---- Line forms -----------------------------------------------------------------------------------

TEST_F(SettingsEcho, ValueListsPairTheirEntries) {
  // The four variables are chosen to separate the two filters: P2 fails on ISLN and U1 fails on
  // ITERMS, while P1 and U2 pass both.
  BrxdatRun run = new_run(2, 2, 2);
  run.variable(1, "P1").set("ISLN", 6).set("ITERMS", 5);
  run.variable(2, "P2").set("ISLN", 2).set("ITERMS", 5);
  run.variable(3, "U1").set("ISLN", 6).set("ITERMS", 3);
  run.variable(4, "U2").set("ISLN", 6).set("ITERMS", 15);
  load(run);
  // The last two arguments are divisors, the first for ISLN and the second for ITERMS. With 3 and
  // 5, P2 drops out because its ISLN is 2, and U1 because its ITERMS is 3. P1 and U2 are left and
  // share a line, although they are not neighbours. A divisor of 1 lets every variable through.
  ECHIVL("LITER ", ITERMS, 1, NPHI, 3, 5);  // P1 and U2
  ECHRVL("EX    ", EX, 1, NPHI, 2, 1);      // all four stored
  ECHRVL("EX    ", EX, 3, 3, 2, 1);         // one
  // No ISLN here is divisible by 7. An empty selection must write nothing at all, not even a blank
  // line.
  ECHRVL("EX    ", EX, 1, NPHI, 7, 1);      // none
  EXPECT_EQ(result_lines(),
            (Lines{" LITER (P1  ) =        5 ;LITER (U2  ) =       15",
                   " EX    (P1  ) =  0.000000E+00 ;EX    (P2  ) =  0.000000E+00",
                   " EX    (U1  ) =  0.000000E+00 ;EX    (U2  ) =  0.000000E+00",
                   " EX    (U1  ) =  0.000000E+00"}));
}

TEST_F(SettingsEcho, FractionsEndAtTheirFirstZero) {
  BrxdatRun run = new_run(2, 2, 2);
  load(run);
  // The start is an offset, not the index of the first value: fraction k lies at F[l0 + k], so the
  // copy below begins at l0 + 1.
  int32_t l0 = 0;
  allocate_words(l0, 12);
  // The fourth value is zero, so the list ends after three entries even though the count says
  // five. The 1.0 behind the zero must not be printed, and 0.6, left without a partner, goes on a
  // line of its own.
  const float five[] = {0.1f, 0.4f, 0.6f, 0.0f, 1.0f};
  std::copy(std::begin(five), std::end(five), &F[l0 + 1]);
  ECHFRC(5, "ZFRAC ", l0);
  // All twelve words are filled again, which also overwrites the zero of the first case. The count
  // of 12 widens the index in the pairs to two characters, so entry 1 is written as ( 1) here and
  // as (1) above.
  for (int k = 1; k <= 12; ++k) F[l0 + k] = 0.05f * k;
  ECHFRC(12, "TFRAC ", l0);
  EXPECT_EQ(result_lines(),
            (Lines{" ZFRAC (1) =  1.000000E-01 ;ZFRAC (2) =  4.000000E-01",
                   " ZFRAC (  3) =  6.000000E-01",
                   " TFRAC ( 1) =  5.000000E-02 ;TFRAC ( 2) =  1.000000E-01",
                   " TFRAC ( 3) =  1.500000E-01 ;TFRAC ( 4) =  2.000000E-01",
                   " TFRAC ( 5) =  2.500000E-01 ;TFRAC ( 6) =  3.000000E-01",
                   " TFRAC ( 7) =  3.500000E-01 ;TFRAC ( 8) =  4.000000E-01",
                   " TFRAC ( 9) =  4.500000E-01 ;TFRAC (10) =  5.000000E-01",
                   " TFRAC (11) =  5.500000E-01 ;TFRAC (12) =  6.000000E-01"}));
}

TEST(EchoLineForms, CloseUpMovesTheNonBlanksToTheFront) {
  struct Case {
    std::string text;
    int32_t n;
    std::string after;
    int32_t l;
  };
  // In the second case the first three characters "A B" become "AB " and the remaining "  C "
  // stays where it is, which gives "AB   C " and a length of 2. Freed places are filled with
  // blanks, so the text keeps its size.
  const Case cases[] = {
      {"A B  C ", 7, "ABC    ", 3},
      {"A B  C ", 3, "AB   C ", 2},   // only the first n characters are touched
      {"A B  C ", 0, "A B  C ", -5},  // n = 0 leaves the text and l
      {"       ", 7, "       ", 0},
      {"A B", 500, "AB ", 2},         // n beyond the text is the text's length
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    // The start value -5 cannot be a length. It shows that n = 0 leaves l alone, whereas a text of
    // blanks does set it to 0.
    int32_t l = -5;
    PACKWD(text, c.n, l);
    EXPECT_EQ(text, c.after) << '"' << c.text << "\" " << c.n;
    EXPECT_EQ(l, c.l) << '"' << c.text << "\" " << c.n;
  }
}

TEST(EchoLineForms, PrimeFlagsOfASwitchWord) {
  std::array<int32_t, 6> flags{};
  // The product is 130. Its primes 2, 5 and 13 are the first, third and sixth of 2, 3, 5, 7, 11,
  // 13, hence the ones at places 0, 2 and 5.
  PRMFLG(flags, 2 * 5 * 13);
  EXPECT_EQ(flags, (std::array<int32_t, 6>{1, 0, 1, 0, 0, 1}));
  // The array still holds the ones of the first call, so this also checks that PRMFLG writes zeros
  // for missing primes and does not merely add ones.
  PRMFLG(flags, 1);
  EXPECT_EQ(flags, (std::array<int32_t, 6>{0, 0, 0, 0, 0, 0}));
}

}  // namespace
}  // namespace braxo::testing_support

namespace braxo::testing_support {
namespace {

// The solver run end to end: the run driver asks the library for the echo at group 20, after the
// printed output went to RESULT (the ECHO rule itself is shown through the dispatcher above).
TEST(SettingsEchoOfARun, ReachesTheResultFile) {
  CaseDirectory dir;
  BrxdatFile file;
  // add_run() gives a reference to the run kept in the file object, so the settings made through
  // it below are part of what write_brxdat() writes. They must all be in place before that call.
  BrxdatRun& run = file.add_run().title("ECHOED RUN").set("USEGRX", true).set("ECHO", true);
  run.set("NAMQTL", "NONE").set("NAMTLX", "NONE").set("NX", 2).set("NY", 2);
  // P1 without the built-in source term (the start-up would ask for velocity gradients); a
  // steady run that solves P1 convects: the start-up asks for the velocities of the grid.
  run.variable(1, "P1").set("ISLN", 6).set("ITERMS", 3 * 5 * 7 * 11);
  run.variable(3, "U1").set("ISLN", 2);
  run.variable(5, "V1").set("ISLN", 2);
  dir.write_brxdat(file);
  const SolverRun solver = run_solver(dir);
  // A failed run stops the test here and shows the solver's own output, as the result file might
  // then be missing or incomplete.
  ASSERT_EQ(solver.exit_status, 0) << solver.out << solver.err;
  Lines result = dir.read_lines("result");
  // Trailing blanks are cut so that the lines compare equal to the texts below. For a line of
  // blanks the search returns npos, and adding 1 wraps it to 0, so the whole line is erased.
  for (std::string& l : result) l.erase(l.find_last_not_of(' ') + 1);
  // The lines are looked for anywhere in the file, because the run prints more than the echo. They
  // come from groups 1, 7 and 20, so finding them shows that the full echo was written and not
  // group 1 alone.
  for (const char* line :
       {" TEXT(ECHOED RUN                              )", " IRUNN   =       1 ;LIBREF =       0",
        " SOLUTN(P1  ,Y,Y,N,N,N,N)", " ECHO    =    T"}) {
    EXPECT_NE(std::find(result.begin(), result.end(), line), result.end())
        << line << " in\n" << dir.read_file("result");
  }
}

}  // namespace
}  // namespace braxo::testing_support

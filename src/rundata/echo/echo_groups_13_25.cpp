// The settings echo of groups 13 to 25: sources, the parabolic pressure, sweep and iteration
// ends, relaxation, limits, TALPEX data (group 19, echo_group19.cpp), print-out, monitor, field
// print and plot control, dumps and the debug settings.
#include <algorithm>
#include <cmath>
#include <span>

#include "rundata/blocks.hpp"
#include "rundata/echo/echo_writer.hpp"
#include "rundata/echo/settings_echo.hpp"
#include "util/misc/comparisons.hpp"

namespace braxo {

namespace {

using namespace echo;

// Indexed by the local group number, which is the printed number less 12; entry 0 is a filler so
// that numbering starts at 1.
constexpr std::string_view TITLES[14] = {
    "",
    " Group 13. Boundary & Special Sources",
    " Group 14. Downstream Pressure For PARAB",
    " Group 15. Terminate Sweeps",
    " Group 16. Terminate Iterations",
    " Group 17. Relaxation",
    " Group 18. Limits",
    " Group 19. Data transmitted to TALPEX",
    " Group 20. Preliminary Printout",
    " Group 21. Print-out of Variables",
    " Group 22. Monitor Print-Out",
    " Group 23.Field Print-Out & Plot Control",
    " Group 24. Dumps For Restarts",
    " Group 25. DEBUG settings"};

// A debug switch of the magnitude print that lives outside the settings blocks; nothing sets it.
constexpr bool DBGMAG = false;

// ISLN packs its switches as prime factors: divisible by 2 means stored, by 3 solved, so 6 means
// both. A word of 0 passes both tests, as 0 leaves no remainder. The index is not checked, hence
// the loops below end at last_variable().
bool stored(int32_t i) { return ISLN[i] % 2 == 0; }
bool solved(int32_t i) { return ISLN[i] % 3 == 0; }
// NPHI may exceed the room in the per-variable arrays, so the smaller of the two bounds the loops.
int32_t last_variable() { return std::min(NPHI, MAX_NPHI); }

void group13() {
  ECHPAT(13);
  if (IURVAL != 0) integer("IURVAL", IURVAL);
  logical("XCYCLE", XCYCLE);
  if (CORIOL != 0.0f) real("CORIOL", CORIOL);
  if (WALLA != 0.0f || WALLB != 0.0f) real2("WALLA", WALLA, "WALLB", WALLB);
  logical("EGWF", EGWF);
  // With EGWF on, WALLCO is shown whatever its value; otherwise only when it differs from TLPX2.
  if (EGWF || WALLCO != TLPX2) real("WALLCO", WALLCO);
  if (DARCY) {
    logical("DARCY", DARCY);
    real("DARCON", DARCON);
  }
  if (BFC && BFCA != 0.0f) real("BFCA", BFCA);
  if (BUOYA != 0.0f || BUOYB != 0.0f || BUOYC != 0.0f) {
    // These name fields keep a blank after the separator.
    WRNR3("BUOYA   ", BUOYA, "; BUOYB ", BUOYB, "; BUOYC ", BUOYC);
  }
  if (BUOYD != 0.0f) real("BUOYD", BUOYD);
  if (BUOYE != 0.0f) real("BUOYE", BUOYE);
}

void group14() {
  // The title is already out by now, so a run without PARAB shows the title with nothing beneath
  // it.
  if (!PARAB) return;
  integer("IPARAB", IPARAB);
  real2("AZPH", AZPH, "PBAR", PBAR);
}

void group15() {
  integer2("LSWEEP", LSWEEP, "ISWC1", ISWC1);
  integer4("LITHYD", LITHYD, "LITFLX", LITFLX, "LITC", LITC, "ITHC1", ITHC1);
  if (!ONEPHS) integer2("ISWR1", ISWR1, "ISWR2", ISWR2);
  if (SARAH != 0.0f) real("SARAH", SARAH);
  logical("SELREF", SELREF);
  // The two forms exclude each other: a single RESFAC with SELREF, otherwise one RESREF for each
  // solved variable.
  if (SELREF) {
    real("RESFAC", RESFAC);
  } else {
    // The last two arguments are the selecting primes: 3 demands that ISLN be divisible by 3, and
    // 1 turns the test on ITERMS off.
    ECHRVL("RESREF", RESREF, 1, NPHI, 3, 1);
  }
}

void group16() {
  ECHIVL("LITER ", LITER, 1, NPHI, 3, 1);
  ECHRVL("ENDIT ", ENDIT, 1, NPHI, 3, 1);
}

void group17() {
  for (int32_t i = 1; i <= last_variable(); ++i) {
    // The four variables named here get no relaxation line even when stored. An index of 0 among
    // them excludes nothing, since i starts at 1.
    if (i == VPOR || i == HPOR || i == NPOR || i == EPOR || !stored(i)) continue;
    // The sign of DTFALS carries the kind of relaxation: -0.5 prints as LINRLX with 5.000000E-01,
    // +0.5 as FALSDT with the same number. Variable 1 and variables that are not solved are shown
    // as LINRLX whatever the sign.
    const bool linear = i == 1 || DTFALS[i] < 0.0f || !solved(i);
    // The magnitude alone is printed, as the sign has already been spent on choosing the keyword.
    line("(1X,'RELAX(',A4,',',A6,',',1PE13.6,')')",
         {NAME[i].view(), linear ? "LINRLX" : "FALSDT", std::fabs(DTFALS[i])});
  }
  if (ISTLPN(3, ENUT)) integer("KELIN", KELIN);
  real("OVRRLX", OVRRLX);
  logical2("EXPERT", EXPERT, "NNORSL", NNORSL);
}

void group18() {
  for (int32_t i = 1; i <= last_variable(); ++i) {
    if (!stored(i)) continue;
    line("(1X,'VARMAX(',A4,') =',1PE13.6,' ;VARMIN(',A4,') =',1PE13.6)",
         {NAME[i].view(), VARMAX[i], NAME[i].view(), VARMIN[i]});
  }
}

void group20() {
  logical("ECHO", ECHO);
  // Everything after ECHO belongs to DISTIL and is dropped without it. The EX list then covers
  // stored variables, selected by the prime 2.
  if (!DISTIL) return;
  logical2("DISTIL", DISTIL, "NULLPR", NULLPR);
  integer("NDST", NDST);
  real("DSTTOL", DSTTOL);
  ECHRVL("EX    ", EX, 1, NPHI, 2, 1);
}

void group21() {
  if (IURPRN != 0) integer("IURPRN", IURPRN);
  logical2("INIFLD", INIFLD, "SUBWGR", SUBWGR);
  text("   * Y in OUTPUT argument list denotes:");
  comment("   * 1-field 2-correction-eq. monitor 3-selective dumping");
  comment("   * 4-whole-field residual 5-spot-value table 6-residual table");
  // Each IPRN word is split into six Y/N flags by its prime factors, in the order of the legend
  // just written: 30 = 2*3*5 prints Y,Y,Y,N,N,N.
  ECHSWL(3, IPRN, NPHI, 2);
  if (WALPRN) logical("WALPRN", WALPRN);
  // A steady run without PARAB uses the ISW pair, every other run the ITZ pair. The else belongs
  // to this outer test, so a steady run with both ISW values zero prints neither pair.
  if (STEADY && !PARAB) {
    if (ISWDPF != 0 || ISWDPL != 0) integer2("ISWDPF", ISWDPF, "ISWDPL", ISWDPL);
  } else if (ITZDPF != 0 || ITZDPL != 0) {
    integer2("ITZDPF", ITZDPF, "ITZDPL", ITZDPL);
  }
}

void group22() {
  integer3("IXMON", IXMON, "IYMON", IYMON, "IZMON", IZMON);
  integer3("NPRMON", NPRMON, "NPRMNT", NPRMNT, "TSTSWP", TSTSWP);
  logical2("UWATCH", UWATCH, "USTEER", USTEER);
  logical("HIGHLO", HIGHLO);
}

void group23() {
  integer2("NPRINT", NPRINT, "NUMCLS", NUMCLS);
  if (!STEADY) integer3("NTPRIN", NTPRIN, "ISTPRF", ISTPRF, "ISTPRL", ISTPRL);
  if (NX != 1) integer3("NXPRIN", NXPRIN, "IXPRF", IXPRF, "IXPRL", IXPRL);
  if (NY != 1) integer3("NYPRIN", NYPRIN, "IYPRF", IYPRF, "IYPRL", IYPRL);
  // PARAB forces the Z line even when NZ is 1, unlike the X and Y lines, which depend on the cell
  // count alone.
  if (PARAB || NZ != 1) integer3("NZPRIN", NZPRIN, "IZPRF", IZPRF, "IZPRL", IZPRL);
  if (!PARAB && NZ > 1) logical2("XZPR", XZPR, "YZPR", YZPR);
  integer3("IPLTF", IPLTF, "IPLTL", IPLTL, "NPLT", NPLT);
  integer2("ISWPRF", ISWPRF, "ISWPRL", ISWPRL);
  integer2("ITABL", ITABL, "IPROF", IPROF);
  real2("ABSIZ", ABSIZ, "ORSIZ", ORSIZ);
  integer2("NTZPRF", NTZPRF, "NCOLPF", NCOLPF);
  integer3("ICHR", ICHR, "NCOLCO", NCOLCO, "NROWCO", NROWCO);
  // Lists the patches of types 24 and 25 with their PLOT lines, after the general print settings.
  ECHPAT(23);
}

void group24() {
  logical3("SAVE", SAVE, "AUTOPS", AUTOPS, "NOWIPE", NOWIPE);
  if (SAVE) text4("NSAVE", NSAVE.view());
  // With IDISPA zero, CSG1 and CSG2 are left to the group 19 echo, whose CSG loop then starts at 1
  // instead of 3. The two conditions must stay opposite, or the pair would be printed twice or not
  // at all.
  if (IDISPA == 0) return;
  integer3("IDISPA", IDISPA, "IDISPB", IDISPB, "IDISPC", IDISPC);
  if (CSG1 != NHDAT[11]) ECHTXT("CSG1", CSG1.view());
  if (CSG2 != NHDAT[11]) ECHTXT("CSG2", CSG2.view());
}

void group25() {
  logical("DEBUG", DEBUG);
  logical4("DBTLPX", DBTLPX, "DBONLY", DBONLY, "FLAG", FLAG, "MONITR", MONITR);
  logical4("DBMDOT", DBMDOT, "DBCFIP", DBCFIP, "SEARCH", SEARCH, "TEST", TEST);
  integer3("IDBF0", IDBF0, "IDBCMN", IDBCMN, "IDBTLX", IDBTLX);
  text4("NDBF0", NDBF0.view());
  text4("NDBCMN", NDBCMN.view());
  logical4("DBGEOM", DBGEOM, "DBINDX", DBINDX, "DBMAIN", DBMAIN, "DBSHFT", DBSHFT);
  logical3("DBOUT", DBOUT, "DBPRBL", DBPRBL, "DBEDGE", DBEDGE);
  logical4("DBCOMP", DBCOMP, "DBCMPE", DBCMPE, "DBCMPN", DBCMPN, "DBCMPH", DBCMPH);
  logical3("DBCMP2", DBCMP2, "DBCMPR", DBCMPR, "DBSODA", DBSODA);
  integer("IREGDB", IREGDB);
  logical4("DBEMU", DBEMU, "DBRHO", DBRHO, "DBGAM", DBGAM, "DBT", DBT);
  logical4("DBL", DBL, "TSTGNK", TSTGNK, "DBFLUX", DBFLUX, "DBCONV", DBCONV);
  logical4("DBADJS", DBADJS, "DBSOL1", DBSOL1, "DBSOL2", DBSOL2, "DBSOL3", DBSOL3);
  logical3("DBEXP", DBEXP, "DBCONT", DBCONT, "DBEGWF", DBEGWF);
  integer4("IZDB1", IZDB1, "IZDB2", IZDB2, "ITHDB1", ITHDB1, "ITHDB2", ITHDB2);
  integer4("ISWDB1", ISWDB1, "ISWDB2", ISWDB2, "ISTDB1", ISTDB1, "ISTDB2", ISTDB2);
  // NFMAX is capped for display at 999999, which holds it to six digits; the setting itself is not
  // changed.
  integer2("INCHCK", INCHCK, "NFMAX", std::min<int32_t>(NFMAX, 999999));
  real2("BGCHCK", BGCHCK, "SMCHCK", SMCHCK);
  logical("DBGMAG", DBGMAG);
  ECHLVL("DBGPHI", DBGPHI, 1, NPHI, 2, 1);
}

}  // namespace

// Takes the local number 1..13 for groups 13..25, the 12 having been subtracted by ECHOGR. The
// range test also guards the TITLES lookup, and NULLPR silences the whole echo.
void ECHOG2(int32_t group) {
  if (NULLPR || group < 1 || group > 13) return;
  // Group 25 shows nothing at all, not even its title, unless DEBUG is on.
  if (group == 13 && !DEBUG) return;
  title(TITLES[group]);
  switch (group) {
    case 1: group13(); break;
    case 2: group14(); break;
    case 3: group15(); break;
    case 4: group16(); break;
    case 5: group17(); break;
    case 6: group18(); break;
    // Local number 7 is group 19, the one group here whose writer lives in another source file.
    case 7: ECHOTH(); break;
    case 8: group20(); break;
    case 9: group21(); break;
    case 10: group22(); break;
    case 11: group23(); break;
    case 12: group24(); break;
    case 13: group25(); break;
    default: break;
  }
}

}  // namespace braxo

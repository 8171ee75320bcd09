// The settings echo of groups 1 to 12: title, time, grid, body-fitted coordinates, variables,
// terms, properties, inter-phase transfer, initial fields and patch-wise terms.
#include <span>
#include <string>

#include "rundata/blocks.hpp"
#include "rundata/echo/echo_writer.hpp"
#include "rundata/echo/settings_echo.hpp"
#include "rundata/run_state.hpp"
#include "util/misc/comparisons.hpp"

namespace braxo {

namespace {

using namespace echo;

// Indexed directly by group number, with an empty entry 0 as filler. The title of group 9 is only
// the first half of a sentence, which ECHOG1 completes on the next line.
constexpr std::string_view TITLES[13] = {
    "",
    " Group 1. Run Title and Number",
    " Group 2. Time dependence",
    " Group 3. X-Direction Grid Spacing",
    " Group 4. Y-Direction Grid Spacing",
    " Group 5. Z-Direction Grid Spacing",
    " Group 6. Body-Fitted Coordinates",
    " Group 7. Variables: STOREd,SOLVEd,NAMEd",
    " Group 8. Terms & Devices",
    " Group 9. Properties used if PRPS is not",
    " Group 10.Inter-Phase Transfer Processes",
    " Group 11.Initial field variables (PHIs)",
    " Group 12. Patchwise adjustment of terms"};

// A value of the TLPX family selects a built-in option.
bool special(float v) { return ISTLPX(v); }

// The range tests come first so that ISLN is read only with a valid index. Callers pass numbers
// taken from IDAT, where 0 or an excessive value simply gives false.
bool solved_variable(int32_t n) { return n >= 1 && n <= NPHI && n <= MAX_NPHI && ISLN[n] % 3 == 0; }

// Views the whole array including element 0, so that variable number i is also the index in the
// list writers. The parameter type accepts only arrays of exactly MAX_NPHI + 1 floats; one of
// another size does not compile.
std::span<const float> per_variable(const float (&a)[MAX_NPHI + 1]) { return a; }

void group1() {
  WRSTAR();
  WRSTAR();
  WRBLNK();
  std::string run_title;
  // Elements 1 to 10 of NHDAT are the pieces of the run title, joined so that they print in a
  // single 40-column field. Element 11 is no part of it; other groups use it as the comparison
  // text for unset names.
  for (int k = 1; k <= 10; ++k) run_title += NHDAT[k].view();
  line("(1X,'TEXT(',A40,')')", {run_title});
  WRBLNK();
  WRSTAR();
  WRSTAR();
  WRBLNK();
  integer2("IRUNN", IRUNN, "LIBREF", LIBREF);
}

void group2() {
  logical("STEADY", STEADY);
  // The time settings have no meaning in a steady run, so only the STEADY line is left.
  if (STEADY) return;
  text("   * Set overall time and no. of steps");
  real2("TFIRST", TFIRST, "TLAST", TLAST);
  integer2("FSTEP", FSTEP, "LSTEP", LSTEP);
  // TFRAC is the offset of the list in the work array F, not the list itself; ECHFRC checks that
  // the range lies within F. One fraction is enough here, whereas the three grid directions need
  // more than one.
  if (NTFR1 > 0) ECHFRC(NTFR1, "TFRAC ", TFRAC);
}

void group3() {
  logical("CARTES", CARTES);
  integer("NX", NX);
  real("XULAST", XULAST);
  if (AZXU != 0.0f) real("AZXU", AZXU);
  // Fractions are shown only without body-fitted coordinates and when there are at least two;
  // groups 4 and 5 apply the same rule.
  if (!BFC && NXFR1 > 1) ECHFRC(NXFR1, "XFRAC ", XFRAC);
}

void group4() {
  integer("NY", NY);
  real("YVLAST", YVLAST);
  // The two values matter only for a grid that is not cartesian, and if either is nonzero both are
  // printed.
  if (!CARTES && (RINNER != 0.0f || SNALFA != 0.0f)) real2("RINNER", RINNER, "SNALFA", SNALFA);
  if (AZYV != 0.0f || AZRI != 0.0f || AZAL != 0.0f) {
    real3("AZYV", AZYV, "AZRI", AZRI, "AZAL", AZAL);
  }
  if (!BFC && NYFR1 > 1) ECHFRC(NYFR1, "YFRAC ", YFRAC);
}

void group5() {
  logical("PARAB", PARAB);
  // With PARAB the number shown under the name NZ is NZSTEP.
  integer("NZ", PARAB ? NZSTEP : NZ);
  if (ZWADD != 0.0f) real("ZWADD", ZWADD);
  real("ZWLAST", ZWLAST);
  if (AZDZ != 0.0f) real("AZDZ", AZDZ);
  if (AXDZ != 0.0f) real("AXDZ", AXDZ);
  if (!BFC && NZFR1 > 1) ECHFRC(NZFR1, "ZFRAC ", ZFRAC);
}

void group6() {
  if (UGEOM) logical("UGEOM", UGEOM);
  if (BFC) {
    logical2("BFC", BFC, "NONORT", NONORT);
    if (NUMBLK > 0) integer("NUMBLK", NUMBLK);
    integer("NCRT", NCRT);
    logical2("RSTGEO", RSTGEO, "SAVGEO", SAVGEO);
    logical3("UUP", UUP, "VUP", VUP, "WUP", WUP);
    text4("NGEOM", NGEOM.view());
    text4("NAMXYZ", NAMXYZ.view());
    if (NOGRID) logical("NOGRID", NOGRID);
    if (MOVBFC) logical("MOVBFC", MOVBFC);
    if (SETBFC) logical("SETBFC", SETBFC);
  }
  // Runs with or without BFC. It writes nothing when KZXCY is 0, that is, when no X-cyclic list
  // exists.
  ECHXCY(NZ);
  if (GCV) logical("GCV", GCV);
  if (CCM) logical("CCM", CCM);
  if (CCV) logical("CCV", CCV);
}

void group7() {
  logical("ONEPHS", ONEPHS);
  if (!ONEPHS) logical("EQUVEL", EQUVEL);
  // The names of the stored variables, two a line.
  int32_t pending = 0;
  // Limits the loop to the room in ISLN and NAME when NPHI is larger.
  const int32_t last = std::min(NPHI, MAX_NPHI);
  for (int32_t i = 1; i <= last; ++i) {
    if (ISLN[i] % 2 != 0) continue;
    // `pending` holds a stored variable that waits for a partner, and 0 means none, which is
    // unambiguous because numbering starts at 1. With variables 1, 3 and 7 stored, 1 and 3 share a
    // line and 7 is written alone after the loop.
    if (pending == 0) {
      pending = i;
      continue;
    }
    line("(1X,'NAME(',I3,') =',A4,' ;NAME(',I3,') =',A4)",
         {pending, NAME[pending].view(), i, NAME[i].view()});
    pending = 0;
  }
  if (pending != 0) line("(1X,'NAME(',I3,') =',A4)", {pending, NAME[pending].view()});

  text("   * Y in SOLUTN argument list denotes:");
  text("   * 1-stored 2-solved 3-whole-field");
  comment("   * 4-point-by-point 5-explicit 6-harmonic averaging ");
  // Prints six Y/N flags per stored variable from the prime factors of ISLN, matching the legend
  // above. ECHSWL makes an exception for variable 9, which must be divisible by 3 to appear.
  ECHSWL(1, ISLN, NPHI, 2);

  if (DEN1 > 0) integer("DEN1", DEN1);
  if (DEN2 > 0 && !ONEPHS) integer("DEN2", DEN2);
  if (VISL > 0) integer("VISL", VISL);
  if (VIST > 0) integer("VIST", VIST);
  if (!ONEPHS) {
    if (INTMDT > 0) integer("INTMDT", INTMDT);
    if (INTFRC > 0) integer("INTFRC", INTFRC);
  }
  // One nonzero index brings out all four, so zeros on this line mean that the variable concerned
  // is absent.
  if (VPOR != 0 || NPOR != 0 || EPOR != 0 || HPOR != 0) {
    integer4("EPOR", EPOR, "HPOR", HPOR, "NPOR", NPOR, "VPOR", VPOR);
  }
  if (TEMP1 > 0) integer("TEMP1", TEMP1);
  if (TEMP2 > 0 && !ONEPHS) integer("TEMP2", TEMP2);
  if (LEN1 > 0) integer("LEN1", LEN1);
  if (LEN2 > 0 && !ONEPHS) integer("LEN2", LEN2);
  if (ISOLBK != 0 || IVARBK != 0) integer2("IVARBK", IVARBK, "ISOLBK", ISOLBK);
  if (IMB1 > 0) integer("IMB1", IMB1);
  if (IMB2 > 0) integer("IMB2", IMB2);
  if (PCOR > 0) integer("PCOR", PCOR);
  if (PRPS > 0) integer("PRPS", PRPS);
}

void group8() {
  text("   * Y in TERMS argument list denotes:");
  comment("   * 1-built-in source 2-convection 3-diffusion 4-transient");
  comment("   * 5-first phase variable 6-interphase transport");
  // The prime 3 restricts the TERMS lines to variables whose ISLN marks them as solved, while the
  // flags themselves come from ITERMS.
  ECHSWL(2, ITERMS, NPHI, 3);
  real2("DIFCUT", DIFCUT, "ZDIFAC", ZDIFAC);
  logical2("GALA", GALA, "ADDDIF", ADDDIF);
  // Each of these four flags is shown only if its property holds a TLPX-family value; with a plain
  // number the flag is left out even when it is set.
  if (special(RHO1)) logical("NEWRH1", NEWRH1);
  if (special(RHO2)) logical("NEWRH2", NEWRH2);
  if (special(ENUL)) logical("NEWENL", NEWENL);
  if (special(ENUT)) logical("NEWENT", NEWENT);
  if (U1AD != 0.0f || V1AD != 0.0f || W1AD != 0.0f) {
    real3("U1AD", U1AD, "V1AD", V1AD, "W1AD", W1AD);
  }
  if (!ONEPHS) {
    if (U2AD != 0.0f || V2AD != 0.0f || W2AD != 0.0f) {
      real3("U2AD", U2AD, "V2AD", V2AD, "W2AD", W2AD);
    }
    logical("EQDVDP", EQDVDP);
    if (DONACC) {
      logical("DONACC", DONACC);
      real2("RUPLIM", RUPLIM, "RLOLIM", RLOLIM);
    }
  }
  // HUNIT appears only in a transient run in which at least one of the two variables numbered in
  // IDAT 45 and 46 is solved.
  if (!STEADY && (solved_variable(IDAT[45]) || solved_variable(IDAT[46]))) real("HUNIT", HUNIT);
  const Named<bool> user_switches[] = {{"UCONV", UCONV},   {"UDIFF", UDIFF},   {"UCONNE", UCONNE},
                                       {"UDIFNE", UDIFNE}, {"USOURC", USOURC}, {"UCORCO", UCORCO},
                                       {"USOLVE", USOLVE}, {"UCORR", UCORR}};
  for (const Named<bool>& s : user_switches) {
    if (s.value) logical(s.name, s.value);
  }
  integer3("ISOLX", ISOLX, "ISOLY", ISOLY, "ISOLZ", ISOLZ);
  if (OLDSOL) logical("OLDSOL", OLDSOL);
  if (DENPCO) logical("DENPCO", DENPCO);
}

// The basic property values are always printed, while the A, B, C constants follow only where the
// property selects a built-in option. Phase-2 values are held back in a single-phase run, except
// for the TMP2 constants, which can accompany TMP1.
void group9() {
  real3("RHO1", RHO1, "TMP1", TMP1, "EL1", EL1);
  real3("TSURR", TSURR, "TEMP0", TEMP0, "PRESS0", PRESS0);
  real2("DVO1DT", DVO1DT, "DRH1DP", DRH1DP);
  if (special(RHO1)) real3("RHO1A", RHO1A, "RHO1B", RHO1B, "RHO1C", RHO1C);
  if (special(TMP1)) {
    real3("TMP1A", TMP1A, "TMP1B", TMP1B, "TMP1C", TMP1C);
    // In a two-phase run with TMP2 special its constants come with the phase-2 lines.
    if (ONEPHS || !special(TMP2)) real3("TMP2A", TMP2A, "TMP2B", TMP2B, "TMP2C", TMP2C);
  }
  real2("EMISS", EMISS, "SCATT", SCATT);
  real2("RADIA", RADIA, "RADIB", RADIB);
  if (special(EL1)) real3("EL1A", EL1A, "EL1B", EL1B, "EL1C", EL1C);
  if (EL1D != 0.0f || EL1E != 0.0f) real2("EL1D", EL1D, "EL1E", EL1E);
  if (!ONEPHS) {
    real3("RHO2", RHO2, "TMP2", TMP2, "EL2", EL2);
    real2("DVO2DT", DVO2DT, "DRH2DP", DRH2DP);
    if (special(RHO2)) real3("RHO2A", RHO2A, "RHO2B", RHO2B, "RHO2C", RHO2C);
    // Complements the test in the TMP1 block: that one prints the TMP2 constants when TMP2 is not
    // special or the run is single-phase, this one in the remaining case, so they cannot appear
    // twice.
    if (special(TMP2)) real3("TMP2A", TMP2A, "TMP2B", TMP2B, "TMP2C", TMP2C);
    if (special(EL2)) real3("EL2A", EL2A, "EL2B", EL2B, "EL2C", EL2C);
    if (EL2D != 0.0f || EL2E != 0.0f) real2("EL2D", EL2D, "EL2E", EL2E);
  }
  real2("ENUL", ENUL, "ENUT", ENUT);
  if (special(ENUL)) real3("ENULA", ENULA, "ENULB", ENULB, "ENULC", ENULC);
  if (special(ENUT)) {
    real3("ENUTA", ENUTA, "ENUTB", ENUTB, "ENUTC", ENUTC);
    integer("IENUTA", IENUTA);
  }
  // A single-phase run lists CINT and PHINT only with ASLP, for stored variables from 16 on. A
  // two-phase run lists PHINT from 2 on, for solved variables whose ITERMS is divisible by 13, the
  // interphase-transport flag of the TERMS legend.
  if (ONEPHS) {
    if (ASLP) {
      ECHRVL("CINT  ", per_variable(CINT), 16, NPHI, 2, 1);
      ECHRVL("PHINT ", per_variable(PHINT), 16, NPHI, 2, 1);
    }
  } else {
    if (RHO2 < 0.0f) real("DRH2DP", DRH2DP);
    ECHRVL("PHINT ", per_variable(PHINT), 2, NPHI, 3, 13);
  }
  // The primes 3 and 5 pick solved variables with the diffusion flag on in ITERMS. The list starts
  // at 2, so variable 1 is left out even if it passes both tests.
  ECHRVL("PRNDTL", per_variable(PRNDTL), 2, NPHI, 3, 5);
  ECHRVL("PRT   ", per_variable(PRT), 2, NPHI, 3, 5);
  if (CP1 != 0.0f || CP2 != 0.0f) real2("CP1", CP1, "CP2", CP2);
  if (special(CP1)) {
    real4("CP1A", CP1A, "CP1B", CP1B, "CP1C", CP1C, "CP1D", CP1D);
    if (PHNH1B != 0.0f) real("PHNH1B", PHNH1B);
  }
  if (special(CP2)) {
    real4("CP2A", CP2A, "CP2B", CP2B, "CP2C", CP2C, "CP2D", CP2D);
    if (PHNH2B != 0.0f) real("PHNH2B", PHNH2B);
  }
}

// A single-phase run leaves only the title. With two phases CFIPS is always shown, and a value of
// 0 ends the group there, as everything after it depends on it.
void group10() {
  if (ONEPHS) return;
  real("CFIPS", CFIPS);
  if (CFIPS == 0.0f) return;
  real2("RLOLIM", RLOLIM, "CMDOT", CMDOT);
  if (special(CFIPS)) {
    real2("CFIPA", CFIPA, "CFIPB", CFIPB);
    real2("CFIPC", CFIPC, "CFIPD", CFIPD);
  }
  if (special(CMDOT)) {
    real2("CMDTA", CMDTA, "CMDTB", CMDTB);
    real2("CMDTC", CMDTC, "CMDTD", CMDTD);
  }
  ECHRVL("CINT  ", per_variable(CINT), 1, NPHI, 3, 13);
  ECHRVL("PHINT ", per_variable(PHINT), 1, NPHI, 3, 13);
}

void group11() {
  ECHRVL("FIINIT", per_variable(FIINIT), 1, NPHI, 2, 1);
  // Lists the initial-value patches (INIT) and the porosity patches (CONPOR) after the uniform
  // start values.
  ECHPAT(11);
  logical("INIADD", INIADD);
  if (FSWEEP != 0) integer("FSWEEP", FSWEEP);
  if (IURINI != 0) integer("IURINI", IURINI);
  // PICKUP is left out of the first run's echo and appears from IRUNN = 2 on.
  if (IRUNN > 1) logical("PICKUP", PICKUP);
  text4("NAMFI", NAMFI.view());
}

// Prints no settings, only a pointer: patches of this group appear in the listing that group 13
// produces.
void group12() {
  list_line_to_print_unit({" Patches for this group are printed with those"});
  list_line_to_print_unit({" for Group 13."});
  list_line_to_print_unit({" Their names begin either with GP12 or &"});
}

}  // namespace

// ECHOGR sends every number up to 12 here, zero and negative ones included, so the lower bound
// matters as much as the upper. The title is written before the group's own early returns, so an
// otherwise empty group still shows it.
void ECHOG1(int32_t group) {
  if (NULLPR || group < 1 || group > 12) return;
  title(TITLES[group]);
  switch (group) {
    case 1: group1(); break;
    case 2: group2(); break;
    case 3: group3(); break;
    case 4: group4(); break;
    case 5: group5(); break;
    case 6: group6(); break;
    case 7: group7(); break;
    case 8: group8(); break;
    case 9:
      // Continues the sentence begun in the title, so it must come directly after title() and
      // before the first value.
      text(" stored, and where PRPS = -1.0 if it is!");
      group9();
      break;
    case 10: group10(); break;
    case 11: group11(); break;
    case 12: group12(); break;
    default: break;
  }
}

}  // namespace braxo

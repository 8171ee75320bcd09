// Property set-up flags: INIPRP and LPRVAR.
#include "rundata/input/property_flags.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <string>

#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/input/materials_table.hpp"
#include "rundata/layout/layout_hooks.hpp"
#include "rundata/layout/property_selectors.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "util/messages/trace.hpp"
#include "util/misc/comparisons.hpp"

namespace braxo {

namespace {

namespace ps = property_slot;

// The match with the initial value of PRPS is exact, which -100.0 allows because a float holds it
// without rounding. The setting keeps ONLYBL false even when the table names nothing but porous
// and vacuum materials, or has no entries.
constexpr float PRPS_FROM_TABLE_ONLY = -100.0f;

bool stored(int32_t v) { return LSTORD(v); }
bool solved(int32_t v) { return LSOLVD(v); }
bool lprvar(std::string_view name, float& value) { return LPRVAR(name, value); }

// The column numbers follow the order of the six property values in a materials entry, so a change
// of that order has to be repeated here. Both phases share a column: slots 14 and 15 (SPEHT1 and
// SPEHT2) both give 3, the specific heat. Slots not named here are left untouched.
void set_column_table() {
  for (int32_t k = 1; k <= PROPERTY_SLOTS; ++k) IPSLOT[k] = k;
  IFILP[ps::DENST1] = 1;
  IFILP[ps::DENST2] = 1;
  IFILP[ps::VISCLM] = 2;
  IFILP[ps::SPEHT1] = 3;
  IFILP[ps::SPEHT2] = 3;
  IFILP[ps::HEAT_CONDUCTION] = 4;
  IFILP[ps::THRME1] = 5;
  IFILP[ps::THRME2] = 5;
  IFILP[ps::CMPRS1] = 6;
  IFILP[ps::CMPRS2] = 6;
  if (property_slot_trace) WRLINE(recio::list_text({"ifilp(16)", IFILP[16]}));
}

// ONLYBL: the materials of the table are only the porous and vacuum classes (or PRPS is not
// stored), unless PRPS starts at -100.0.
void test_materials() {
  bool ismat = false;
  bool isvac = false;
  bool ispor = false;
  // Set before the early return, so that a run without a stored PRPS leaves here with ONLYBL true.
  ONLYBL = true;
  if (IPRPS == 0) return;
  // With IMAT1 = 501 and IMAT2 = 509 the loop visits words 501 and 509, two entries. The test e >=
  // 1 ends it at once when IMAT1 is 0, as it is without a table.
  for (int32_t e = IMAT1; e >= 1 && e <= IMAT2; e += MATERIAL_ENTRY_WORDS) {
    const float m = F[e];
    // With the default keys a table of 198 and 199 leaves ismat false and so ONLYBL true. Adding
    // material 100 makes ONLYBL false, because the class SOLPRP is not exempted here.
    if (!ismat) ismat = m != PORPRP && m != VACPRP;
    if (!isvac) isvac = m == VACPRP;
    if (!ispor) ispor = m == PORPRP;
  }
  // The range test stands first because IPRPS is then used as an index into FIINIT.
  const bool prps_initial_table =
      IPRPS >= 1 && IPRPS <= MAX_NPHI && FIINIT[IPRPS] == PRPS_FROM_TABLE_ONLY;
  ONLYBL = !ismat && !prps_initial_table;

  if (!DBRHO) return;
  WRTX40("In INDK; after test for materials");
  WRNI3("how many", (IMAT2 - IMAT1) / MATERIAL_ENTRY_WORDS, "imat1", IMAT1, "imat2", IMAT2);
  WRNL4("ismat", ismat, "isvac", isvac, "ispor", ispor, "onlybl", ONLYBL);
  WRTX40("contents of materials-related f-array");
  for (int32_t e = IMAT1; e >= 1 && e <= IMAT2; e += MATERIAL_ENTRY_WORDS) {
    // Word 1 is a number kept as a real; the others are locations.
    auto location = [e](int32_t w) { return static_cast<float>(word_int(int64_t{e} + w - 1)); };
    WRNR2("mat indx", F[e], "const  1", location(2));
    WRNR2("const  2", location(3), "const  3", location(4));
    WRNR2("const  4", location(5), "const  5", location(6));
    WRNR2("const  6", location(7), "const  7", location(8));
  }
  WRBLNK();
}

// Every LPRVAR call must stay the left operand of its ||, because it may also replace the setting
// by the formula marker. With useprps first, a true useprps would skip the call and leave TLPX in
// the setting. In a one-phase run the phase-2 settings are not passed to LPRVAR and keep their
// values.
void set_variation_flags(bool useprps) {
  const bool two_phase = !ONEPHS;
  VARRH1 = lprvar("RHO1", RHO1) || useprps;
  VARCP1 = lprvar("CP1 ", CP1) || ITEM1 != 0 || solved(stdvar::H1);
  // VARRH1 must already hold this run's value here: a density that varies makes its pressure
  // derivative count as varying too.
  VARDR1 = lprvar("DRH1", DRH1DP) || (solved(stdvar::P1) && useprps) || VARRH1;
  VARDV1 = lprvar("DVO1", DVO1DT) || ((ITEM1 != 0 || solved(stdvar::H1)) && useprps);
  VARNUL = lprvar("ENUL", ENUL) || useprps;
  if (two_phase) {
    VARRH2 = lprvar("RHO2", RHO2) || useprps;
    VARCP2 = lprvar("CP2 ", CP2) || ITEM2 != 0 || solved(stdvar::H2);
    VARDR2 = lprvar("DRH2", DRH2DP) || (solved(stdvar::P1) && useprps);
    VARDV2 = lprvar("DVO2", DVO2DT) || ((ITEM2 != 0 || solved(stdvar::H2)) && useprps);
  }
  VAREMI = lprvar("EMIS", EMISS);
  VARSCA = lprvar("SCAT", SCATT);
  VARNUT = lprvar("ENUT", ENUT);
  VARL1 = lprvar("EL1 ", EL1);
  VART1 = lprvar("TMP1", TMP1);
  if (two_phase) {
    VARL2 = lprvar("EL2 ", EL2);
    VART2 = lprvar("TMP2", TMP2);
    VARFRC = lprvar("CFIP", CFIPS);
    VARMDT = lprvar("MDOT", CMDOT);
    VARVMS = lprvar("CVM ", CVM);
  }

  if (!DEBUG) return;
  WRNL2("useprps", useprps, "onlybl", ONLYBL);
  WRNL4("varrh1", VARRH1, "vardr1", VARDR1, "vardv1", VARDV1, "varnul", VARNUL);
  WRNL4("varemi", VAREMI, "varsca", VARSCA, "varcp1", VARCP1, "varnut", VARNUT);
  WRNL2("varl1", VARL1, "vart1", VART1);
  if (two_phase) {
    WRNL4("varrh2", VARRH2, "vardr2", VARDR2, "vardv2", VARDV2, "varcp2", VARCP2);
    WRNL2("varl2", VARL2, "vart2", VART2);
    WRNL3("varfrc", VARFRC, "varmdt", VARMDT, "varvms", VARVMS);
  }
}

// Needs set_variation_flags to have run, since the specific heats are tested through VARCP1 and
// VARCP2. LPRVAR replaces TLPX itself but not its numbered options, so options 5, 6 and 7 of RHO1
// can still be recognised below.
void set_used_properties() {
  for (int32_t k = 1; k <= PROPERTY_SLOTS; ++k) {
    PRPUSD[k] = false;
    prpusd_second_column[k] = false;
  }
  const bool t3_stored = stored(IVARNM("T3"));
  PRPUSD[ps::DENST1] = !STEADY || RZNE(RHO1) || DEN1 > 0;
  PRPUSD[ps::CMPRS1] = RZNE(DRH1DP) || IDRH1 > 0 || STRA;
  PRPUSD[ps::VISTRB] = RZNE(ENUT) || VIST > 0;
  PRPUSD[ps::VISCLM] = true;
  // Must precede the specific heat and the thermal expansion, which read this entry: a setting of
  // CP1 or DVO1DT alone does not make them needed unless the temperature is.
  PRPUSD[ps::TEMPR1] = (stored(stdvar::H1) && RZNE(TMP1)) || IVARNM("T3") != 0 || stored(ITEM1) ||
                       ISTLPN(5, RHO1) || ISTLPN(6, RHO1) || LRADZP;
  PRPUSD[ps::MIXLN1] = RZNE(EL1) || LEN1 > 0;
  PRPUSD[ps::SPEHT1] = (PRPUSD[ps::TEMPR1] && (RZNE(CP1) || ISPH1 > 0)) || LBUOYP ||
                       ISTLPN(7, RHO1) || VARCP1;
  PRPUSD[ps::THRME1] = (PRPUSD[ps::TEMPR1] && (RZNE(DVO1DT) || IDVO1 > 0)) || LBUOYP;
  PRPUSD[ps::EMISSV] = RZNE(EMISS) || IEMISS > 0 || LRADZP || t3_stored;
  PRPUSD[ps::SCATTR] = RZNE(SCATT) || ISCATT > 0 || LRADZP || t3_stored;
  // The phase-2 and interphase slots stay false from the clearing loop, so nothing remains of an
  // earlier two-phase run, unlike the phase-2 variation flags.
  if (ONEPHS) return;
  PRPUSD[ps::DENST2] = !STEADY || RZNE(RHO2) || DEN2 > 0;
  PRPUSD[ps::CMPRS2] = RZNE(DRH2DP) || IDRH2 > 0;
  PRPUSD[ps::TEMPR2] = stored(ITEM2) || (stored(stdvar::H2) && RZNE(TMP2)) || LRADZP;
  PRPUSD[ps::MIXLN2] = RZNE(EL2) || LEN2 > 0;
  // The density test is on RHO1 in both phases.
  PRPUSD[ps::SPEHT2] = (PRPUSD[ps::TEMPR2] && (RZNE(CP2) || ISPH2 > 0)) || LBUOYP ||
                       ISTLPN(7, RHO1) || VARCP2;
  PRPUSD[ps::THRME2] = (PRPUSD[ps::TEMPR2] && (RZNE(DVO2DT) || IDVO2 > 0)) || LBUOYP;
  PRPUSD[ps::INTFCO] = RZNE(CFIPS) || INTFRC > 0;
  PRPUSD[ps::INTMTR] = RZNE(CMDOT) || INTMDT > 0;
  PRPUSD[ps::IVRMCO] = RZNE(CVM);
}

void print_used_properties() {
  struct Listed {
    int slot;
    std::string_view name;
  };
  // The order is that of the printed list, not of the slots. A property added to
  // set_used_properties is not printed until it is also listed here or in two_phase.
  static constexpr Listed one_phase[] = {
      {ps::DENST1, "denst1"}, {ps::CMPRS1, "cmprs1"}, {ps::VISTRB, "vistrb"},
      {ps::VISCLM, "visclm"}, {ps::TEMPR1, "tempr1"}, {ps::MIXLN1, "mixln1"},
      {ps::THRME1, "thrme1"}, {ps::SPEHT1, "speht1"}, {ps::EMISSV, "emissv"},
      {ps::SCATTR, "scattr"}};
  static constexpr Listed two_phase[] = {
      {ps::DENST2, "denst2"}, {ps::CMPRS2, "cmprs2"}, {ps::TEMPR2, "tempr2"},
      {ps::MIXLN2, "mixln2"}, {ps::THRME2, "thrme2"}, {ps::SPEHT2, "speht2"},
      {ps::INTFCO, "intfco"}, {ps::INTMTR, "intmtr"}, {ps::IVRMCO, "ivrmco"}};

  WRBLNK();
  WRTX40("Property-related data from gxprutil:");
  const int32_t prps = IVARNM("PRPS");
  if (prps > 0) {
    WRTX40("PRPS is stored with initial value =");
    WRNR1("        ", FIINIT[prps]);
  } else {
    WRTX40("PRPS is not stored");
  }
  WRTX40("material properties used are...");
  for (const Listed& p : one_phase)
    if (PRPUSD[p.slot]) WRTX40(p.name);
  if (!ONEPHS) {
    for (const Listed& p : two_phase)
      if (PRPUSD[p.slot]) WRTX40(p.name);
  }
  WRTX40("also, other related settings are ...");
  if (USEGRX) WRNL1("usegrx", true);
  if (USETLX) WRNL1("usetlx", true);
  if (ALTPRP) WRNL1("altprp", true);
  if (USEWDS) WRNL1("usewds", true);
  WRTX40("end of property-related data");
  WRBLNK();
}

}  // namespace

// The change of value is made in the caller's own setting. A second call finds the marker instead
// of TLPX, leaves it alone and returns true again, so repeating the call does no harm.
bool LPRVAR(std::string_view name, float& value) {
  if (layout::take(layout_hooks.is_property_formula, "ISPRFO", name, 4) || IVARNM(name) > 0) {
    if (ISTLPN(0, value)) value = std::bit_cast<float>(FORMULA_PROPERTY_MARKER_BITS);
    return true;
  }
  // Taking the magnitude first lets a special value entered with a positive sign count as well.
  return ISTLPX(-std::fabs(value));
}

// Mode 1 works in a fixed order: test_materials gives ONLYBL, from which useprps follows;
// set_variation_flags uses useprps and may replace settings; set_used_properties then reads both
// the flags and the settings. Any mode other than 1 just starts the option routines, which rely on
// the results of mode 1.
void INIPRP(int32_t mode) {
  if (mode != 1) {
    layout::take(layout_hooks.start_property_options, "INIPRP(2)");
    if (FLAG) BANNER(2, "iniprp", 0);
    return;
  }

  if (FLAG) BANNER(1, "INIPRP", 0);
  set_column_table();
  test_materials();
  const bool useprps = !ONLYBL && IPRPS != 0;
  set_variation_flags(useprps);

  // A stored LTLS is the length scale of the wall-distance equations.
  USEWDS = ILTLS != 0;
  ALTPRP = HOL || LSG[50] || ASLP || RSTM || CCV || CCM || GCV;
  srad_variable = IVARNM("SRAD");
  kond_variable = IVARNM("KOND");
  // In J/(kmol K), so a molar mass used with it is in kg/kmol.
  RGAS = 8314.3f;

  set_used_properties();
  if (!NULLPR) print_used_properties();

  NX1VEL = NX == 1 && (stored(stdvar::U1) || stored(stdvar::U2));
  std::fill(std::begin(cleared_property_words), std::end(cleared_property_words), 0);
  if (FLAG) BANNER(2, "iniprp", 0);
}

}  // namespace braxo

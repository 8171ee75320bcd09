// The second section of pass 1 of the start-up ("start2"): auxiliary-variable indices found by
// name, property codes, one- or two-phase settings, relaxation checks and the velocity-gradient
// switch.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "control/auxiliary_indices.hpp"
#include "control/setup_switches.hpp"
#include "control/solution_startup.hpp"
#include "control/startup_words.hpp"
#include "util/messages/stop.hpp"
#include "models/radiation/radiation_startup.hpp"
#include "models/two_phase/virtual_mass.hpp"
#include "props/property_routing.hpp"
#include "rundata/blocks.hpp"
#include "rundata/input/run_data_reader.hpp"
#include "rundata/layout/layout_state.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/property_selectors.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "util/messages/trace.hpp"
#include "util/misc/comparisons.hpp"

namespace braxo {

namespace {

// The switches are prime factors of ISLN: 2 for stored, 3 for solved. The range test comes first,
// so an index word still at 0 or at a negative property code gives false without indexing ISLN.
bool stored(int32_t n) { return n >= 1 && n <= NPHI && ISLN[n] % 2 == 0; }
bool solved(int32_t n) { return stored(n) && ISLN[n] % 3 == 0; }

// The first setting that makes a run with stored velocities take their derivatives: the k-e
// model's generation, a viscosity of the generation, a derivative switch, or an energy variable
// solved with its built-in source (IDAT 45 and 46 name those of the two phases). Empty when none.
std::string velocity_derivatives_needed() {
  // The tests run in order and the first that holds supplies the text, so further reasons go
  // unreported.
  if (solved(stdvar::KE)) return "KE is solved";
  if (ENUL == TLPXN(4) || ENUL == TLPXN(5))
    return std::string("ENUL is ") + (ENUL == TLPXN(4) ? "TLPX4" : "TLPX5");
  const std::pair<const char*, bool> switches[] = {
      {"DUDX", DUDX}, {"DVDX", DVDX}, {"DWDX", DWDX}, {"DUDY", DUDY}, {"DVDY", DVDY},
      {"DWDY", DWDY}, {"DUDZ", DUDZ}, {"DVDZ", DVDZ}, {"DWDZ", DWDZ}};
  for (const auto& [name, on] : switches)
    if (on) return std::string(name) + " is T";
  const std::pair<const char*, int32_t> energies[] = {
      {"ITEM1", ITEM1}, {"ITEM2", ITEM2}, {"IDAT 45", IDAT[45]}, {"IDAT 46", IDAT[46]}};
  for (const auto& [word, n] : energies) {
    // solved rejects an ITEM1 or ITEM2 of 0 before LTSORC sees it; the two IDAT words have been
    // clamped to valid numbers by the caller.
    if (solved(n) && LTSORC(n))
      return std::string(NAME[n].trimmed()) + " (" + word + ") is solved with its source";
  }
  return {};
}
// The list of stored variables is kept as reals in F, with k counted from 1 to NSTO, so each entry
// is cast back to an integer.
int32_t stored_at(int32_t k) { return static_cast<int32_t>(F[L0ST + k]); }

// A word left at 0 means that no stored variable has its name. Later tests, such as the one of
// IMACHZ for IPARAB=5, rely on this, so the reset has to come before the names are matched.
void zero_index_words() {
  ITEM1 = ITEM2 = ICON1 = ICON2 = IPRPS = ILTLS = IBTAU = IPRL = 0;
  IRADX = IRADY = IRADZ = IVFOL = ISKIN = ISTAN = IYPLS = ISTRS = 0;
  GEN1 = GEN2 = 0;
  LBT3 = 0;
  IMACHZ = 0;
  for (int32_t* w : {&LBWDIS, &LBWGAP, &LBEPKE, &LBREYN, &LBREYT, &LBFONE, &LBFTWO, &LBFMU,
                     &LBFOMG, &LBSHRX, &LBSHRY, &LBSHRZ, &LBSIZE, &LBHTCO, &LBHFLX, &LBDIRX,
                     &LBDIRY, &LBDIRZ, &LBMIXF, &LBFUEL, &LBPROD, &LBOXID, &LBPHDE, &LBPHDN,
                     &LBPHDH, &LBVREL, &LBNUSS, &LBWEB, &LBAPRJ, &LBREYD, &LBCD}) {
    *w = 0;
  }
  std::fill(std::begin(model_index_block_a), std::end(model_index_block_a), 0);
  std::fill(std::begin(model_index_block_b), std::end(model_index_block_b), 0);
  std::fill(std::begin(model_index_words), std::end(model_index_words), 0);
}

// Each property starts with a negative code, which match_name replaces by the positive number of
// the variable that stores it. The sign therefore tells the two apart: DEN1 < 0 means that no
// first-phase density is stored. Running this after the matching would wipe out the numbers found.
void property_codes() {
  DEN1 = -1;
  IRH1 = -2;
  DEN2 = -3;
  IDRH2 = -4;
  VIST = -5;
  VISL = -6;
  TEMP1 = -10;
  TEMP2 = -11;
  LEN1 = -12;
  LEN2 = -13;
  ISPH1 = -14;
  ISPH2 = -15;
  IDVO1 = -16;
  IDVO2 = -17;
  IEMISS = -18;
  ISCATT = -19;
  INTFRC = -21;
  INTMDT = -22;
  IH01 = -23;
  IH02 = -24;
}

void print_codes(const char* heading, const char* second_label) {
  WRTX40(heading);
  WRNI4("den1", DEN1, second_label, IRH1, "den2", DEN2, "idrh2", IDRH2);
  WRNI4("vist", VIST, "visl", VISL, "temp1", TEMP1, "temp2", TEMP2);
  WRNI4("len1", LEN1, "len2", LEN2, "isph1", ISPH1, "isph2", ISPH2);
  WRNI4("idvo1", IDVO1, "idvo2", IDVO2, "intfrc", INTFRC, "intmdt", INTMDT);
  WRNI4("iemiss", IEMISS, "iscatt", ISCATT, "ih01", IH01, "ih02", IH02);
}

// FIINIT(m) := s when the condition holds and no initial value was given (1.0E-10, not READFI).
void initial_value_from(int32_t m, bool condition, float s) {
  // The comparison is exact, so 1.0E-10 serves as the mark of an unset value. With RHO1 = 1.2, a
  // density whose FIINIT is 1.0E-10 starts at 1.2, while one given 0.5 keeps 0.5.
  if (condition && FIINIT[m] != READFI && FIINIT[m] == 1.0e-10f) FIINIT[m] = s;
}

// Values from TLPXN(10) to TLPX, both ends included, are option codes rather than physical values
// and must not be copied into an initial field.
bool not_special(float s) { return s > TLPX || s < TLPXN(10); }

// POT and LTLS: the potential-like variables solved with diffusion only.
void diffusion_only(int32_t m) {
  // The assignment replaces the whole product of switches, leaving diffusion (5) alone; a phase
  // mark (11) set earlier is lost here, and the one-phase branch of auxiliary_indices puts it back
  // afterwards.
  ITERMS[m] = 5;
  DTFALS[m] = -1.0f;
  // Only the value 20 is replaced; any other LITER is kept.
  if (LITER[m] == 20) LITER[m] = 1000;
  if (NZ >= 2 && !LSWHF(m)) set_switch(ISLN[m], 5);
  clear_switch(IPRN[m], 11);
}

// Step 7: the table of names, first match only. A name matches at most one entry, so the
// names that only record the variable's number are looked up in tables, and those with more to
// do are tested one by one; names of the second phase count only in a two-phase run.
struct IndexName {
  const char* name;
  int32_t* word;
};

// Several names may share one word, as PRL and KOND do. When both are stored, the word ends with
// the variable that comes later in the stored list.
bool record_index(const Text4& n, int32_t m, std::initializer_list<IndexName> table) {
  for (const IndexName& e : table) {
    if (n == e.name) {
      *e.word = m;
      return true;
    }
  }
  return false;
}

bool is_one_of(const Text4& n, std::initializer_list<const char*> names) {
  for (const char* s : names) {
    if (n == s) return true;
  }
  return false;
}

// First-phase names that set initial values or switches as well as the index.
bool first_phase_setting(int32_t m) {
  // True means that the name is dealt with; false lets match_name go on to the plain table.
  const Text4& n = NAME[m];
  if (is_one_of(n, {"GEN1"})) {
    GEN1 = m;
    GEN1ON = true;
  } else if (is_one_of(n, {"DEN1", "RHO1"})) {
    // -TLPX is a flag and not a density, so it raises RHO1FL and leaves the initial value alone.
    // DEN1 is recorded either way.
    if (RHO1 == -TLPX) {
      RHO1FL = true;
    } else {
      initial_value_from(m, RHO1 > 0.0f, RHO1);
    }
    DEN1 = m;
  } else if (is_one_of(n, {"ENUL", "VISL"})) {
    initial_value_from(m, ENUL > 0.0f, ENUL);
    VISL = m;
  } else if (is_one_of(n, {"ENUT", "VIST"})) {
    initial_value_from(m, ENUT > 0.0f, ENUT);
    VIST = m;
    // Storing the turbulent viscosity turns TURBON on even if ENUT is 0, which had left it off
    // before the matching.
    TURBON = true;
  } else if (is_one_of(n, {"TMP1", "TEMP"})) {
    initial_value_from(m, not_special(TMP1), TMP1);
    TEMP1 = m;
  } else if (is_one_of(n, {"EL1", "LEN1"})) {
    initial_value_from(m, not_special(EL1), EL1);
    LEN1 = m;
  } else if (is_one_of(n, {"TEM1"})) {
    ITEM1 = m;
    // Switch 11 of ITERMS marks a first-phase variable, so TEM1 gains it if it lacks it; TEM2
    // loses it in second_phase_setting.
    if (!LTPHS1(m)) set_switch(ITERMS[m], 11);
    if (-std::fabs(PRNDTL[m]) == TLPXN(10)) PRNDTL[m] = std::fabs(PRNDTL[m]);
  } else if (is_one_of(n, {"T3"})) {
    LBT3 = m;
    PRNDTL[m] = -1.0f;
    ITERMS[m] = 5;
  } else if (n.view().substr(0, 3) == "POT") {
    // Only the first three letters are compared, so POT1 matches as well as POT; with several such
    // variables ICON1 keeps the last.
    ICON1 = m;
    diffusion_only(m);
  } else if (is_one_of(n, {"LTLS"})) {
    ILTLS = m;
    PRNDTL[m] = 1.0f;
    PRT[m] = 1.0e10f;
    diffusion_only(m);
  } else {
    return false;
  }
  return true;
}

bool first_phase_index(int32_t m) {
  // SPH2 stands in this table and so is recorded in one-phase runs too, whereas CP2, which sets
  // the same word, counts only in two-phase runs.
  return record_index(
      NAME[m], m,
      {{"DRH1", &IRH1},   {"DVO1", &IDVO1},   {"H0_1", &IH01},    {"H0_2", &IH02},
       {"EMIS", &IEMISS}, {"SCAT", &ISCATT},  {"CP1", &ISPH1},    {"SPH1", &ISPH1},
       {"PRPS", &IPRPS},  {"BTAU", &IBTAU},   {"PRL", &IPRL},     {"KOND", &IPRL},
       {"RADX", &IRADX},  {"RADY", &IRADY},   {"RADZ", &IRADZ},   {"VFOL", &IVFOL},
       {"WDIS", &LBWDIS}, {"WGAP", &LBWGAP},  {"EPKE", &LBEPKE},  {"REYN", &LBREYN},
       {"REYT", &LBREYT}, {"FONE", &LBFONE},  {"FTWO", &LBFTWO},  {"FMU", &LBFMU},
       {"FOMG", &LBFOMG}, {"STAN", &ISTAN},   {"STRS", &ISTRS},   {"SKIN", &ISKIN},
       {"YPLS", &IYPLS},  {"SHRX", &LBSHRX},  {"SHRY", &LBSHRY},  {"SHRZ", &LBSHRZ},
       {"SPH2", &ISPH2},  {"SIZE", &LBSIZE},  {"HTCO", &LBHTCO},  {"HFLX", &LBHFLX},
       {"DIRX", &LBDIRX}, {"DIRY", &LBDIRY},  {"DIRZ", &LBDIRZ},  {"MIXF", &LBMIXF},
       {"FUEL", &LBFUEL}, {"PROD", &LBPROD},  {"OXID", &LBOXID},  {"MACZ", &IMACHZ}});
}

// Second-phase names that set initial values or switches as well as the index.
bool second_phase_setting(int32_t m) {
  const Text4& n = NAME[m];
  if (is_one_of(n, {"DEN2", "RHO2"})) {
    if (RHO2 == -TLPX) {
      RHO2FL = true;
    } else {
      initial_value_from(m, RHO2 > 0.0f, RHO2);
    }
    DEN2 = m;
  } else if (is_one_of(n, {"TMP2"})) {
    initial_value_from(m, not_special(TMP2), TMP2);
    TEMP2 = m;
  } else if (is_one_of(n, {"GEN2"})) {
    GEN2 = m;
    GEN2ON = true;
  } else if (is_one_of(n, {"EL2", "LEN2"})) {
    // The test differs from that of EL1: here 0 and everything above it count as lengths, whatever
    // TLPX is.
    initial_value_from(m, EL2 >= 0.0f || EL2 < TLPXN(10), EL2);
    LEN2 = m;
  } else if (is_one_of(n, {"CFIP", "INTF"})) {
    initial_value_from(m, not_special(CFIPS), CFIPS);
    INTFRC = m;
  } else if (is_one_of(n, {"INTM", "MDOT", "CMDO"})) {
    initial_value_from(m, CMDOT > TLPX, CMDOT);
    INTMDT = m;
  } else if (is_one_of(n, {"TEM2"})) {
    ITEM2 = m;
    if (LTPHS1(m)) clear_switch(ITERMS[m], 11);
  } else {
    return false;
  }
  return true;
}

bool second_phase_index(int32_t m) {
  return record_index(NAME[m], m,
                      {{"DRH2", &IDRH2}, {"DVO2", &IDVO2},   {"CP2", &ISPH2},   {"PHDE", &LBPHDE},
                       {"PHDN", &LBPHDN}, {"PHDH", &LBPHDH}, {"VREL", &LBVREL}, {"NUSS", &LBNUSS},
                       {"WEB", &LBWEB},   {"APRJ", &LBAPRJ}, {"REYD", &LBREYD}, {"CD", &LBCD}});
}

void match_name(int32_t m) {
  // The order matters: names with side effects come first, then the plain table, and a one-phase
  // run stops before the second-phase names. A name found nowhere is simply left without an index.
  if (first_phase_setting(m) || first_phase_index(m) || ONEPHS) return;
  if (!second_phase_setting(m)) second_phase_index(m);
}

// Step 12: the two-phase settings.
void two_phase_settings() {
  if (LTDIFF(stdvar::R1) || LTDIFF(stdvar::R2)) {
    if (TURBON) {
      // Once one of the pair diffuses in a turbulent run, the other gets diffusion too if it is
      // solved. TURBON is final by now, since the names have been matched.
      if (solved(stdvar::R1) && !LTDIFF(stdvar::R1)) set_switch(ITERMS[stdvar::R1], 5);
      if (solved(stdvar::R2) && !LTDIFF(stdvar::R2)) set_switch(ITERMS[stdvar::R2], 5);
    }
    PRNDTL[stdvar::R1] = PRNDTL[stdvar::R2] = 1.0e10f;
    // The PRT of R2 serves both, so a value given for R1 alone is overwritten.
    PRT[stdvar::R1] = PRT[stdvar::R2];
    if (LSWHF(stdvar::R2) && !solved(stdvar::R1) && (DEN1 < 0 || DEN2 < 0)) {
      startup_line("Phase diffusion treatment requires 3D");
      startup_line("storage of densities when R2 is solved");
      startup_line("WHF. Insert STORE(RHO1,RHO2) in Q1.");
      error_stop(1);
    }
  }
  if (CVM != 0.0f) VMASOR(0, -1, 0, 0);
  // If every stored variable carries the first-phase mark, the run becomes one-phase. The caller
  // has already taken its two-phase branch, so the rest of this function still runs.
  bool all_first = true;
  for (int32_t k = 1; k <= NSTO; ++k) all_first = all_first && LTPHS1(stored_at(k));
  if (all_first) ONEPHS = true;
  // The two initial values are made to add up to 1: 0.3 for R2 gives 0.7 for R1, replacing
  // whatever R1 had unless it is READFI.
  if (NPHI >= 10 && FIINIT[stdvar::R1] != READFI) FIINIT[stdvar::R1] = 1.0f - FIINIT[stdvar::R2];
  flux_table_first_word = 0.0f;
  for (int32_t k = 3; k <= NSTO; ++k) {
    const int32_t m = stored_at(k);
    if (m <= stdvar::P1 || m == stdvar::RS) continue;
    // Phase partners are neighbours: a first-phase variable looks to the next number, a
    // second-phase one to the number before. For m = NPHI the partner may lie past the end, and
    // solved(p) must stay first in the test below to reject it.
    const int32_t p = LTPHS1(m) ? m + 1 : m - 1;
    const bool keep = solved(p) && LTPHS1(m) != LTPHS1(p) && LTIPT(m) && LTIPT(p);
    if (!keep) clear_switch(ITERMS[m], 13);
  }
  // INTMDT is still -22 if none of its names was stored, which stored reports as false.
  if (CMDOT == HEATBL && !stored(INTMDT)) {
    startup_line("CMDOT=HEATBL requires STORE(INTMDT) .");
    error_stop(1);
  }
}

void relaxation_checks() {
  for (int32_t k = 1; k <= NSOL; ++k) {
    const int32_t m = static_cast<int32_t>(F[L0SL + k]);
    // A negative DTFALS holds a linear relaxation factor with its sign reversed, so -1 is a factor
    // of 1.0 and passes. A value of -1.5 is only warned about, while -2.0 or -3.0 is reset to -1.
    if (!(DTFALS[m] < -1.0f)) continue;
    for (int i = 0; i < 10; ++i) WRBLNK();
    const char* text = DTFALS[m] > -2.0f ? "Linear relaxation factor > 1.0 . Sure?"
                                         : "Too-big linear relaxation factor set = 1.0";
    startup_line(text);
    WRTXU6(text);
    if (!(DTFALS[m] > -2.0f)) DTFALS[m] = -1.0f;
    for (int i = 0; i < 10; ++i) WRBLNK();
  }
}

}  // namespace

void auxiliary_indices() {
  zero_index_words();
  // Small negative values are raised to 0; those at or below TLPX are left as they are, as option
  // codes.
  if (DRH1DP > TLPX && DRH1DP < 0.0f) DRH1DP = 0.0f;
  if (DRH2DP > TLPX && DRH2DP < 0.0f) DRH2DP = 0.0f;
  TURBON = ENUT != 0.0f;
  property_codes();
  if (DBINDX) print_codes("initial settings of lbprop", "idrh1");
  // PRPS is looked up by itself because IPRPS is not set until the loop over the names below.
  const int32_t prps = IVARNM("PRPS");
  if (prps != 0) DOMPRP();
  RHO1FL = false;
  RHO2FL = false;
  // Matching starts at entry K16 of the stored list, so earlier entries are never compared with
  // the names. The codes, TURBON and the RHO1FL and RHO2FL flags must be set before it, because
  // the loop overwrites or raises them.
  for (int32_t k = K16; k <= NSTO; ++k) match_name(stored_at(k));
  if (DBINDX) print_codes("final settings of lbprop", "irh1");

  if (PARAB && (IPARAB < 0 || IPARAB > 5)) {
    // The march's options are 0 (the mean pressure from the mass of each step) to 5; any other
    // would leave the step's pressure and its W without a rule.
    startup_line("IPARAB is no option of the parabolic march:");
    WRNI1("IPARAB", IPARAB);
    WRTX80(" Its options are 0 to 5.");
    const std::string place = setting_place("IDAT", 39, "IPARAB " + std::to_string(IPARAB));
    if (!place.empty()) WRTX80(place);
    error_stop(1);
  }
  if (PARAB && IPARAB == 5 && IMACHZ == 0) {
    startup_line("IPARAB=5 needs storage of MACZ in Q1...");
    error_stop(1);
  }
  if (LBT3 != 0) LXMINI(0);
  if (ISKIN != 0 || ISTRS != 0 || IYPLS != 0 || ISTAN != 0) WALPRN = true;

  // This comes after the matching because some names overwrite ITERMS whole; here every stored
  // variable gets the first-phase mark back and loses switch 13, which concerns phase pairs.
  if (ONEPHS) {
    CFIPS = 0.0f;
    CMDOT = 0.0f;
    for (int32_t k = 1; k <= NSTO; ++k) {
      const int32_t m = stored_at(k);
      set_switch(ITERMS[m], 11);
      clear_switch(ITERMS[m], 13);
    }
  } else {
    two_phase_settings();
  }

  if (DBINDX) {
    WRTX40("auxiliary-variable indices, in START");
    WRNI4("item1", ITEM1, "item2", ITEM2, "icon1", ICON1, "icon2", ICON2);
    WRNI4("iprps", IPRPS, "iltls", ILTLS, "iradx", IRADX, "irady", IRADY);
    WRNI4("iradz", IRADZ, "ivfol", IVFOL, "iskin", ISKIN, "istan", ISTAN);
    WRNI2("iypls", IYPLS, "istrs", ISTRS);
  }

  if (PARAB) {
    NZ = 1;
    LSWEEP = FSWEEP;
    STEADY = true;
    // Clearing switch 5 here makes WHOLEP false further down, so the march has to be handled
    // before WHOLEP is set.
    clear_switch(ISLN[stdvar::P1], 5);
    if (!stored(stdvar::W1)) {
      startup_line("PARAB AND .NOT.STORE(7 ) DISALLOWED.");
      error_stop(1);
    }
  }
  // Both words serve as variable numbers later, so 0 becomes 1 and a number above NPHI becomes
  // NPHI. The inner max keeps the upper bound from falling below the lower, which std::clamp does
  // not allow.
  IDAT[45] = std::clamp<int32_t>(IDAT[45], 1, std::max(NPHI, 1));
  IDAT[46] = std::clamp<int32_t>(IDAT[46], 1, std::max(NPHI, 1));
  if (ONEZ && !(CSG[3] == "FGEM")) {
    // This also undoes the switch that diffusion_only may have set for a solved potential.
    for (int32_t k = 1; k <= NSOL; ++k) clear_switch(ISLN[static_cast<int32_t>(F[L0SL + k])], 5);
  }
  relaxation_checks();

  WHOLEP = LSWHF(stdvar::P1);
  VELSTO = false;
  // One stored variable among numbers 3 to 8 is enough.
  for (int32_t n = 3; n <= 8; ++n) VELSTO = VELSTO || stored(n);
  // A GENK of T survives only if there is a stored velocity or EP to use it.
  GENK = GENK && (VELSTO || stored(stdvar::EP));
  if (VELSTO && !GENK) {
    // The velocity derivatives are made whatever GENK says; stored cases rely on it, so GENK F
    // stays overridden, and the run names the setting that overrides it.
    const std::string reason = velocity_derivatives_needed();
    GENK = !reason.empty();
    // NULLPR silences the message only; GENK is changed all the same.
    if (GENK && !NULLPR) {
      line_to_print_and_screen(
          " GENK F is overridden: the velocity derivatives are made (GENK T),");
      line_to_print_and_screen(" as " + reason + ".");
    }
  }
  // GENK has its final value only here, after the override above.
  if (BFC && GENK) NCRT = 1;
  if (FLAG || DBINDX) BANNER(2, "start2", 2);
}

}  // namespace braxo

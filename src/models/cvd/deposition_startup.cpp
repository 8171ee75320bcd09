// The start-up of the deposition module at group 1 section 1 of every run, and its slab pointers.
#include <algorithm>
#include <cmath>
#include <string>

#include "control/constant_tables.hpp"
#include "control/run_state.hpp"
#include "util/messages/stop.hpp"
#include "control/storage_requests.hpp"
#include "models/cvd/binary_diffusion.hpp"
#include "models/cvd/chemistry_report.hpp"
#include "models/cvd/deposition_module.hpp"
#include "models/cvd/module_data.hpp"
#include "models/cvd/plasma.hpp"
#include "models/cvd/reaction_database.hpp"
#include "models/cvd/deposition_databases.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_passes.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/named_data.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "util/per_run.hpp"
#include "util/slab/slab_primitives.hpp"

namespace braxo::cvd {

namespace {

constexpr int32_t SPECIES_VARIABLES = 30;
constexpr float INITIAL_DIFFUSIVITY = 1.0E-10f;   // WDIF before the first property call
constexpr float INITIAL_SOURCE = 1.0E-10f;        // CS_P, CSTP; CS_N, CSTN its negative
constexpr float NO_SOLUTION_COEFFICIENT = 1.0E10f;  // APKT of a cell without an equation
constexpr float FIT_FLOOR = 100.0f;               // K, the lower bound given to every fit
constexpr int32_t POINT_BY_POINT_SWITCHES = 2 * 3 * 7 * 13;  // stored, solved, pbp, harmonic

// ---- Step 1: settings ----------------------------------------------------------------------------

std::string list_item(const char* list, int32_t i) {
  return std::string(list) + "(" + std::to_string(i) + ")";
}

// The reaction numbers of one list: min(n, 30) items, an absent one leaving its entry.
int32_t read_reaction_list(const char* count_item, const char* list, int32_t* numbers) {
  int32_t n = 0;
  SPDGTI("CVD", count_item, n);
  n = std::clamp(n, 0, MAXREA);
  for (int32_t i = 1; i <= n; ++i) SPDGTI("CVD", list_item(list, i), numbers[i]);
  return n;
}

void read_settings() {
  MCDOPT = 2;
  SPDGTI("CVD", "MCDOPT", MCDOPT);
  if (MCDOPT == 3) {
    SMRLX = 0.5f;
    SPDGTR("CVD", "SMRLX", SMRLX);
  }
  BINOPT = 4;
  SPDGTI("CVD", "BINOPT", BINOPT);
  THMDIF = false;
  SPDGTL("CVD", "THMDIF", THMDIF);
  if (THMDIF) {
    THMOPT = 1;
    SPDGTI("CVD", "THMOPT", THMOPT);
    THMFRQ = 1;
    SPDGTI("CVD", "THMFRQ", THMFRQ);
  }
  NGREAC = read_reaction_list("NGREAC", "GREAC", GREAC);
  NSREAC = read_reaction_list("NSREAC", "SREAC", SREAC);
  CHMRLX = 0.5f;
  SPDGTR("CVD", "CHMRLX", CHMRLX);
  MCPROP = 3;
  SPDGTI("CVD", "MCPROP", MCPROP);
  ANJAC = true;
  SPDGTL("CVD", "ANJAC", ANJAC);
}

void check_settings() {
  if (MCDOPT < 1 || MCDOPT > 3) module_stop({"MCDOPT of set CVD must be 1 to 3"});
  if (MCPROP < 1 || MCPROP > 3) module_stop({"MCPROP of set CVD must be 1 to 3"});
  if (BINOPT < 0 || BINOPT > 4) module_stop({"BINOPT of set CVD must be 0 to 4"});
  if (THMDIF && (THMOPT < 1 || THMOPT > 4)) module_stop({"THMOPT incorrectly set"});
  // The fixed temperature of the carrier's properties and of the binary coefficients of
  // options 1 and 2 (option 1 takes TMP1A as its temperature as option 2 does).
  if ((MCPROP == 1 || BINOPT == 1 || BINOPT == 2) && TMP1A == 0.0f)
    module_stop({"You need to set TMP1A for options chosen"});
}

// ---- Steps 2 to 5: the species list ---------------------------------------------------------------

// The variable number of each species variable, in the order of SPNUM.
int32_t species_variable[MAXSPC + 1];
const PerRun per_run{species_variable};

void species_variables() {
  NSPEC = 0;
  const int32_t last = std::min(FIRST_CONCENTRATION + SPECIES_VARIABLES - 1, NPHI);
  for (int32_t v = FIRST_CONCENTRATION; v <= last; ++v) {
    if (!LSTORD(v) && !LSOLVD(v)) continue;
    ++NSPEC;
    species_variable[NSPEC] = v;
    // The species' number in the database is characters 2 to 4 of the variable's name.
    int32_t number = 0;
    if (recio::read_internal(NAME[v].view().substr(1, 3), "(BN,I3)", {number}) != recio::IO_OK) {
      module_stop({"Species variable " + NAME[v].str() + " does not carry",
                   "its species number in characters 2-4"});
    }
    SPNUM[NSPEC] = number;
  }
  GETSPC("SPCIDAT", NSPEC, SPNUM, SPCODE, SPNAME);
}

bool is_gas(const PhaseCode& c) { return c == "G "; }
bool is_adsorbed(const PhaseCode& c) { return c == "A "; }

// Sorts the species variables into the gas and adsorbed lists; returns the gas-list position of
// the stored gas species.
int32_t classify_species() {
  int32_t gas[MAXSPC + 1] = {}, adsorbed[MAXSPC + 1] = {};
  int32_t ngas = 0, nads = 0, stored = 0;
  for (int32_t j = 1; j <= NSPEC; ++j) {
    const int32_t v = species_variable[j];
    const bool solved = LSOLVD(v);
    if (is_gas(SPCODE[j])) {
      gas[++ngas] = v;
      if (!solved) {
        if (stored != 0) module_stop({"Only allowed one STOREd gas species"});
        stored = ngas;
      }
    } else if (is_adsorbed(SPCODE[j])) {
      if (solved) module_stop({"ERROR: You cannot solve adsorbed species"});
      adsorbed[++nads] = v;
    }
  }
  if (stored == 0) module_stop({"You must STORE one gas species"});
  // The names and the data looked up by name are indexed by list position: a species variable
  // whose position in the variable order differs from its list position would take the names
  // of others.
  int32_t g = 0, a = 0;
  for (int32_t j = 1; j <= NSPEC; ++j) {
    int32_t position = 0;
    if (is_gas(SPCODE[j])) position = ++g;
    if (is_adsorbed(SPCODE[j])) position = ngas + ++a;
    if (position != 0 && position != j) {
      module_stop({"Species variable " + NAME[species_variable[j]].str() + " is out of order:",
                   "number the gas species first, then",
                   "the adsorbed ones, others after both"});
    }
  }
  NGAS = ngas;
  NADS = nads;
  for (int32_t k = 1; k <= ngas; ++k) ISPVAR[k] = gas[k];
  for (int32_t k = 1; k <= nads; ++k) ISPVAR[ngas + k] = adsorbed[k];
  return stored;
}

void list_positions(int32_t stored) {
  KREPSP = stored == 1 ? 2 : stored;
  // The point-by-point solution takes the species from the stored one to the last by variable
  // number: solved species below the stored one would get its sources and never be solved.
  if (USOLVE && stored != 1) {
    module_stop({"USOLVE needs the STOREd gas species to", "be the lowest-numbered species"});
  }
  std::swap(ISPVAR[1], ISPVAR[stored]);
  std::swap(SPNAME[1], SPNAME[stored]);
  ICAR = 1;
  std::fill(std::begin(ISPPOS), std::end(ISPPOS), -999);
  for (int32_t k = 1; k <= NGAS + NADS; ++k) {
    if (ISPVAR[k] >= 1 && ISPVAR[k] <= NPOSIT) ISPPOS[ISPVAR[k]] = k;
  }
  KLASTG = -999;
  if (NGAS > 1) {
    KLASTG = 2;
    for (int32_t k = 3; k <= NGAS; ++k)
      if (ISPVAR[k] > ISPVAR[KLASTG]) KLASTG = k;
  }
}

// ---- Step 6: named fields -------------------------------------------------------------------------

void look_up_fields() {
  NamedFields& f = fields;
  f.TEM1 = IVARNM("TEM1");
  f.PRPS = IVARNM("PRPS");
  f.SPHT = IVARNM("SPHT");
  f.CNDT = IVARNM("CNDT");
  f.T0 = IVARNM("T0");
  f.NE = IVARNM("NE");
  f.GION = IVARNM("GION");
  f.VPOR = IVARNM("VPOR");
  f.DEPO = IVARNM("DEPO");
  f.EPOR = IVARNM("EPOR");
  f.NPOR = IVARNM("NPOR");
  f.HPOR = IVARNM("HPOR");
  if (f.TEM1 == 0) module_stop({"No storage provided for TEM1"});
  if (f.DEPO == 0) module_stop({"No storage provided for DEPO"});
}

// ---- Step 7: stores -------------------------------------------------------------------------------

void make(int32_t& l0, int64_t n, std::string_view name, float value) {
  l0 = 0;
  if (n <= 0) return;
  GXMAKE(l0, static_cast<int32_t>(std::min<int64_t>(n, INT32_MAX)), name);
  if (l0 > 0) std::fill(F + l0 + 1, F + l0 + 1 + n, value);
}

void make_diffusion_stores(int64_t nxny, int64_t nz) {
  const int64_t field = nxny * NGAS * nz, slab = nxny * NGAS;
  const int64_t others = std::max<int32_t>(NGAS - 1, 0);
  const bool east = NX > 1, north = NY > 1, high = NZ > 1;
  make(L0JFLE, east ? field : 0, "JFLE", 0.0f);
  make(L0JFLN, north ? field : 0, "JFLN", 0.0f);
  make(L0JFLH, high ? field : 0, "JFLH", 0.0f);
  make(L0TFLE, east ? slab : 0, "TFLE", 0.0f);
  make(L0TFLN, north ? slab : 0, "TFLN", 0.0f);
  make(L0TFLH, high ? slab : 0, "TFLH", 0.0f);
  make(L0UDFE, east ? nxny : 0, "UDFE", 0.0f);
  make(L0UDFN, north ? nxny : 0, "UDFN", 0.0f);
  make(L0VELH, high ? nxny * others : 0, "VELH", 0.0f);
  make(L0VELL, high ? nxny * others : 0, "VELL", 0.0f);
  make(L0THDI, THMDIF ? nxny * nz * others : 0, "THDI", 0.0f);
  make(L0SORT, THMDIF ? nxny * nz * others : 0, "SORT", 0.0f);
  make(L0JTE, THMDIF && east ? field : 0, "JTE ", 0.0f);
  make(L0JTN, THMDIF && north ? field : 0, "JTN ", 0.0f);
  make(L0JTH, THMDIF && high ? field : 0, "JTH ", 0.0f);
}

void make_stores() {
  const int64_t nxny = int64_t{NX} * NY, nz = NZ;
  const int64_t field = nxny * NGAS * nz;
  make(L0MAFR, NGAS, "MAFR", 0.0f);
  make(L0WDIF, field, "WDIF", INITIAL_DIFFUSIVITY);
  make(L0CSP, field, "CS_P", INITIAL_SOURCE);
  make(L0CSN, field, "CS_N", -INITIAL_SOURCE);
  make(L0CSTP, field, "CSTP", INITIAL_SOURCE);
  make(L0CSTN, field, "CSTN", -INITIAL_SOURCE);
  make(L0MOLW, NADS > 0 ? NSPEC + 1 : NGAS, "MOLW", 0.0f);
  make(L0MOLF, NGAS, "MOLF", 0.0f);
  make(L0BIND, BINOPT == 2 ? int64_t{NGAS} * NGAS : 0, "BIND", 0.0f);
  make(L0STGB, NGAS, "STGB", 0.0f);
  make(L0EPSK, NGAS, "EPSK", 0.0f);
  make(L0STHF, NGAS, "STHF", 0.0f);
  make(L0STEN, NGAS, "STEN", 0.0f);
  for (int32_t* l0 : {&L0JFLE, &L0JFLN, &L0JFLH, &L0TFLE, &L0TFLN, &L0TFLH, &L0UDFE, &L0UDFN,
                      &L0VELH, &L0VELL, &L0THDI, &L0SORT, &L0JTE, &L0JTN, &L0JTH})
    *l0 = 0;
  if (USOURC) make_diffusion_stores(nxny, nz);
  // The diffusion coefficients for the slab above, which the gas properties fill with MCDOPT 3
  // whenever the high slab's properties are set.
  const bool high_copy = NZ > 1 && (USOURC || MCDOPT == 3);
  make(L0MDHI, high_copy ? nxny * std::max<int32_t>(NGAS - 1, 0) : 0, "MDHI", 0.0f);
  make(L0FSUR, NADS > 0 ? field : 0, "FSUR", 0.0f);
  make(L0SOCC, NADS, "SOCC", 0.0f);
  if (USOURC && !BFC) {
    // The cell widths of the multicomponent correction.
    MAKE(LB[layout::kword(KXYDX)]);
    MAKE(LB[layout::kword(KXYDY)]);
  }
}

// ---- Steps 9 to 14: data files --------------------------------------------------------------------

[[noreturn]] void reaction_error(std::string_view first, std::string_view second) {
  write_both(first);
  write_both(second);
  error_stop(1);
}

void read_reactions() {
  if (NGREAC > 0) {
    int32_t count = NGAS;
    bool error = false;
    GETCDB("GAS", LUPRT, CHEMIDAT_UNIT, "CHEMIDAT", SPNAME, count, NGREAC, GREAC, gas_reactions,
           solid, error);
    if (error) {
      reaction_error(" ERROR REPORTED BY GETCDB FOR GAS-PHASE", " REACTIONS");
    }
  }
  if (NSREAC > 0) {
    WRTX40(" SURFACE CHEMISTRY READ");
    int32_t count = NSPEC;
    bool error = false;
    GETCDB("SURFACE", LUPRT, CHEMIDAT_UNIT, "CHEMIDAT", SPNAME, count, NSREAC, SREAC,
           surface_reactions, solid, error);
    if (error) reaction_error(" ERROR REPORTED BY GETCDB FOR SURFACE-", " PHASE REACTIONS");
  }
}

void check_surface_reactions() {
  if (NSREAC <= 0) return;
  for (const int32_t code : {401, 402}) {
    int32_t with = 0;
    for (int32_t j = 1; j <= NSREAC; ++j)
      if (ITYP[j] == code) ++with;
    if (with > 0 && with < NSREAC) WRTX40(" Error in combination of surface react.");
  }
  module_state.open_site = 0;
  for (int32_t k = 1; k <= NADS; ++k)
    if (SPNAME[NGAS + k] == "1V(A)") module_state.open_site = NGAS + k;
}

void read_species_data() {
  WRTX40("TRANSPORT DATABASE WILL BE READ");
  GETTRD("TRANSDAT", SPNAME, NGAS, TRPAR);
  WRTX40("THERMODYNAMIC DATABASE WILL BE READ");
  const int32_t count = NADS > 0 ? NSPEC + 1 : NGAS;
  GETTHD("THERMDAT", SPNAME, count, module_thermo_outputs(count));
}

void site_counts() {
  for (int32_t k = 1; k <= NADS; ++k) {
    const char first = SPNAME[NGAS + k][0];
    NSITE[k] = first == '2' ? 2 : first == '4' ? 4 : 1;
    F[L0SOCC + k] = static_cast<float>(NSITE[k]);
  }
}

void transport_stores() {
  const int32_t nfits = std::min(NSPEC + 1, MAXLST);
  for (int32_t k = 1; k <= nfits; ++k) TLOW[k] = FIT_FLOOR;
  for (int32_t k = 1; k <= NGAS; ++k) {
    F[L0STGB + k] = TRPAR[k][3];
    F[L0EPSK + k] = TRPAR[k][2];
    F[L0STHF + k] = TRPAR[k][4];
    F[L0STEN + k] = TRPAR[k][5];
  }
  if (BINOPT != 2) return;
  for (int32_t i = 1; i <= NGAS; ++i) {
    BIND(i, i) = 0.0f;
    for (int32_t j = i + 1; j <= NGAS; ++j) {
      const float d = DBINRY(MOLW(i), STGB(i), EPSK(i), MOLW(j), STGB(j), EPSK(j), TMP1A, TMP1A,
                             PRESS0, 2);
      BIND(i, j) = d;
      BIND(j, i) = d;
    }
  }
}

// ---- Steps 16 to 18 -------------------------------------------------------------------------------

// Each line a text of 40 characters.
void banner() {
  const auto line = [](std::string_view text) { WRTXU6(FixedText<40>(text).view()); };
  const std::string indent(23, ' ');
  line("-------------(VORTANEX-CVD)-------------");
  line("GXCVD  file is gxcvd      of:  09/05/02");
  line("Associated files are:  cvdchm");
  for (const char* file : {"cvddat", "cvdmth", "cvdpr1", "cvdpr2", "cvdsur", "cvdutl", "gxs2sr",
                           "gxplas", "gxview", "view"})
    line(indent + file);
  line("Data files are:        SPCIDAT");
  for (const char* file : {"TRANSDAT", "THERMDAT", "CHEMIDAT", "OPTICDAT"}) line(indent + file);
  line(std::string(40, '-'));
}

// The square root of twice the smallest power of two that still changes 1.0 when added to it,
// in the single precision in which the chemistry solution differences: 2^-11.5. (In the double
// precision of the integrator it would be 2^-26, which a single-precision 0.6 + delta loses.)
float root_of_precision() {
  volatile float e = 1.0f;
  volatile float sum = 2.0f;
  while (sum != 1.0f) {
    e = e / 2.0f;
    sum = 1.0f + e;
  }
  return std::sqrt(2.0f * e);
}

void solution_mode() {
  ModuleState& m = module_state;
  L0SUKT = L0APKT = L0RF = L0RR = 0;
  if (!USOLVE) {
    m.solution_mode = 0;
    return;
  }
  m.solution_mode = 1;
  // The solved gas species; the stored one stays stored (the solved-variable tables of the run
  // are laid out before this call).
  for (int32_t k = 2; k <= NGAS; ++k) ISLN[ISPVAR[k]] = POINT_BY_POINT_SWITCHES;
  const int64_t nxny = int64_t{NX} * NY;
  make(L0SUKT, nxny * NGAS, "SUKT", 0.0f);
  make(L0APKT, nxny * NGAS, "APKT", NO_SOLUTION_COEFFICIENT);
  make(L0RF, nxny * NGREAC, "RF  ", 0.0f);
  make(L0RR, nxny * NGREAC, "RR  ", 0.0f);
  m.root_precision = root_of_precision();
}

}  // namespace

void start_up() {
  give_up_surface_results();
  read_settings();
  check_settings();
  species_variables();
  list_positions(classify_species());
  look_up_fields();
  if (fields.T0 > 0) {
    GXPLAS();
    NAMSUB = "GXCVD";
  }
  make_stores();
  if (THMDIF) {
    if (!LSOLVD(fields.TEM1)) write_both("SORET effect is active but TEM1 is not ");
    WRTX40("(CVD) Soret model is ACTIVE.");
  }
  set_up_patches();
  read_reactions();
  check_surface_reactions();
  read_species_data();
  if (NADS > 0) {
    open_surface_results();
    site_counts();
  }
  transport_stores();
  if (!NULLPR) banner();
  MAKE(LB[layout::kword(KXYDXG)]);
  MAKE(LB[layout::kword(KXYDYG)]);
  WRTX40(" CHEMISTRY DATA WRITTEN TO FILE");
  const float no_concentrations[MAXLST + 1] = {};
  CVDRPT(no_concentrations);
  solution_mode();
  module_state.convert_patches = true;
  slab_pointers = SlabPointers{};
}

// ---- Slab pointers --------------------------------------------------------------------------------

void refresh_entry_pointers() {
  if (NGAS < 1) return;  // before the module's start-up
  SlabPointers& s = slab_pointers;
  for (int32_t k = 1; k <= NGAS; ++k) s.y[k] = L0F(ISPVAR[k]);
  if (fields.TEM1 > 0) s.tem1 = L0F(fields.TEM1);
}

void refresh_slab_pointers() {
  if (NGAS < 1) return;
  SlabPointers& s = slab_pointers;
  const int32_t izl = std::max(IZ - 1, 1), izh = std::min(IZ + 1, NZ);
  // The current, low and high slab of a field; 0 for one that is not stored.
  const auto three = [&](int32_t v, int32_t& current, int32_t& low, int32_t& high) {
    if (v <= 0) {
      current = low = high = 0;
      return;
    }
    current = L0F(v);
    low = NZ > 1 ? L0F(LNEGZ(v, izl)) : current;
    high = NZ > 1 ? L0F(LNEGZ(v, izh)) : current;
  };
  for (int32_t k = 1; k <= NGAS + NADS; ++k) three(ISPVAR[k], s.y[k], s.y_low[k], s.y_high[k]);
  three(fields.TEM1, s.tem1, s.tem1_low, s.tem1_high);
  three(fields.PRPS, s.prps, s.prps_low, s.prps_high);
  three(fields.VPOR, s.vpor, s.vpor_low, s.vpor_high);
  s.den1 = L0F(DEN1);
  s.p1 = LSTORD(stdvar::P1) ? L0F(stdvar::P1) : 0;
  s.cp = KCP1 > 0 ? KCP1 : 0;
}

bool excluded_cell(int32_t cell) {
  const SlabPointers& s = slab_pointers;
  return (s.vpor > 0 && F[int64_t{s.vpor} + cell] <= TINY) ||
         (s.prps > 0 && F[int64_t{s.prps} + cell] >= 100.0f);
}

}  // namespace braxo::cvd

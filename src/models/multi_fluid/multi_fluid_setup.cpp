// GXMFM: the entry of the multi-fluid model, its settings (group 1 section 1), its variables and
// stores (group 1 section 3) and the slab pointers of its statistics (group 19 section 3).
#include <algorithm>
#include <string>

#include "control/env/file_references.hpp"
#include "util/messages/stop.hpp"
#include "control/storage_requests.hpp"
#include "formula/named_data_readers.hpp"
#include "models/multi_fluid/multi_fluid.hpp"
#include "models/turbulence/model_stops.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/call_points.hpp"
#include "rundata/input/convergence_controller.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "rundata/run_state.hpp"
#include "util/access/named_data.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "util/messages/trace.hpp"

namespace braxo {

namespace mfm {

// Serves the multi-fluid model's call points: GXMFM looks at IGR and ISC and passes control to one
// stage of the model. The settings come first, because MFPOP and NFLUIDS decide which stores are
// made and how large they are; the stores and variable indices come next, and the source, slab and
// statistics calls then work on them. The stages share their state through the model's global
// words, so a new run has to clear what the last one left. A population whose counts or variables
// do not fit together stops the run during these first two stages. MFPOP false leads to the
// four-fluid variant throughout.
void reset_words() {
  MFMON = false;
  MFPOP = ONEDIM = SOLCVA = false;
  DBMFM = false;
  MFMMOD = "";
  VISCON = SAVCON = STRCON = SAVBOU = 0.0f;
  NFLUIDS = NFLR = NFLF = 0;
  CONMIX = POPMIN = POPMAX = SMOCON = CONREA = 0.0f;
  SMOEXP = GASCON = TAIRIN = TFUIN = TSTOIC = FACST = 0.0f;
  SPVLMX = SPVLMN = FFUIN = 1.0f;
  LOWF = 0.0f;
  HIGHF = 1.0f;
  RATEXP = 0.0f;
  ORDIMIN = 0.0f;
  ORDIMAX = 1.0f;
  ORDLS3 = 0.0f;
  ORDLS4 = 1.0f;
  CONREP = 0.0f;
  IFLU1 = IFLUN = 0;
  std::fill(std::begin(LBFLU), std::end(LBFLU), 0);
  std::fill(std::begin(L0FLU), std::end(L0FLU), 0);
  NCVA = ICVA1 = ICVAN = 0;
  stores = Stores{};
  fields = Fields{};
  slab = SlabPointers{};
  INDEX = 0;
  POWER = FACTOR = GRADFAC = 0.0f;
  DOREAD = true;
  DOSHAR = false;
  CVA_MEAN = CVA_VARIANCE = 0.0f;
  dump_counter = 0;
  // plan_fits compares the address of the share table and not its contents, so a plan kept from
  // before could pass for a table that now holds other shares.
  forget_mixing_plan();
}

namespace {

constexpr const char* SET = "MFM";

void result_line(const std::string& text) {
  recio::write_list(FREFTB[RESULT_REF].LU, {text});
}

// The settings the population cannot work with stop here, before anything is laid out.
void check_population() {
  // The limit keeps the fluid loops within arrays of fixed length, such as f[NFLMAX + 1] in
  // slab_sources.
  if (NFLUIDS > NFLMAX) {
    result_line("nfluids exceeds nflmax. re-dimension in gxmfm");
    WRTX40("nfluids exceeds nflmax. re-dimension in gxmfm");
    error_stop(1);
  }
  // read_settings calls this twice. At the first call MFPOP is still false and only the upper
  // limit is tested, since NFLR and NFLF have not been read yet.
  if (!MFPOP) return;
  // A population needs both counts: without them the mixing would locate the fluids by dividing
  // by NFLR and the statistics would have no rows.
  const bool counts_missing = NFLR < 1 || NFLF < 1;
  // The product alone is not enough: NFLR = -4 and NFLF = -5 give 20 and would match NFLUIDS = 20,
  // so each count is also tested by itself. A valid case is 4 * 5 = 20.
  if (counts_missing || NFLR * NFLF != NFLUIDS) {
    if (counts_missing)
      WRLINE(" NFLR and NFLF of named-data set MFM must both be at least 1 with NFLUIDS >= 1: nflr = " +
             std::to_string(NFLR) + ", nflf = " + std::to_string(NFLF));
    WRTX40("NFLR*NFLF.NE.NFLUIDS. CHECK DATA");
    error_stop(1);
  }
}

void print_population() {
  WRTX40("multi-fluid model is in use");
  WRTX40(ONEDIM ? "population is one-dimensional" : "population is two-dimensional");
  WRNI3("nflf", NFLF, "nflr", NFLR, "nfluids", NFLUIDS);
  WRLINE(" mfmmod is " + MFMMOD.str());
  WRNR2("conmix", CONMIX, "conrea", CONREA);
  WRNR2("popmin", POPMIN, "popmax", POPMAX);
}

void read_scrs_data() {
  if (!NULLPR) {
    WRBLNK();
    WRTX40("print-out of scrs-model data from gxmfm");
    WRBLNK();
  }
  SPVLMX = SPVLMN = 1.0f;
  for (auto [item, word] : {std::pair{"SMOCON", &SMOCON}, {"SMOEXP", &SMOEXP}, {"SPVLMX", &SPVLMX},
                            {"SPVLMN", &SPVLMN}, {"FFUIN", &FFUIN}, {"TAIRIN", &TAIRIN},
                            {"TFUIN", &TFUIN}, {"TSTOIC", &TSTOIC}, {"FACST", &FACST},
                            {"GASCON", &GASCON}})
    SPDGTR(SET, item, *word);
  // NULLPR suppresses only the print-out; the values have been read by this point.
  if (NULLPR) return;
  WRNR3("tairin", TAIRIN, "tfuin", TFUIN, "tstoic", TSTOIC);
  WRNR3("facst", FACST, "gascon", GASCON, "press0", PRESS0);
  WRNR1("ffuin", FFUIN);
  WRNR2("smocon", SMOCON, "smoexp", SMOEXP);
  WRNR2("spvlmn", SPVLMN, "spvlmx", SPVLMX);
  WRBLNK();
  WRTX40("END OF SCRS-MODEL DATA FROM GXMFM");
  WRBLNK();
}

}  // namespace

// Reads in the order the decisions need: the MNSQ constants first, as they apply with or without a
// population, then NFLUIDS, then the population's own items. It makes no model stores, but must
// have run before make_stores, which takes its sizes and its choice of variant from here.
void read_settings() {
  // Nothing of the previous run's population or layout reaches this run: the assembly's fluid
  // and attribute ranges are empty until the stores are made again.
  IFLU1 = IFLUN = 0;
  std::fill(std::begin(LBFLU), std::end(LBFLU), 0);
  NCVA = ICVA1 = ICVAN = 0;
  SOLCVA = false;
  stores = Stores{};
  slab = SlabPointers{};
  fields.AVEF = fields.AVER = fields.MNSQ = fields.RMSA = fields.RMSO = fields.RMOA = 0;
  fields.FLSM = fields.PGRD = 0;
  // The convergence controller reads its XPRT settings again for this run.
  expert_settings.read = false;
  SPDGTL(SET, "DBMFM", DBMFM);
  MFMMOD = "";
  SPDGTC(SET, "MFMMOD", MFMMOD);
  if (is_mode("MNSQ")) {
    VISCON = SAVCON = STRCON = SAVBOU = 0.0f;
    SPDGTR(SET, "VISCON", VISCON);
    SPDGTR(SET, "SAVCON", SAVCON);
    SPDGTR(SET, "STRCON", STRCON);
    SPDGTR(SET, "SAVBOU", SAVBOU);
  }
  NFLUIDS = 0;
  SPDGTI(SET, "NFLUIDS", NFLUIDS);
  if (!NULLPR) {
    WRNI1("NFLUIDS", NFLUIDS);
    WRSTAR();
    WRBLNK();
    if (is_mode("MNSQ")) WRNR1("VISCON", VISCON);
    WRBLNK();
    WRSTAR();
  }
  MFPOP = false;
  check_population();
  // The mode is tested again because VISCON is reset and read only under MNSQ; under another
  // MFMMOD it can still hold an earlier value.
  if (VISCON > 0.0f && is_mode("MNSQ")) {
    MAKE(KXYYG);
    result_line("vist=1.e-5 + viscon*wdiff*mnsq*len1");
    result_line("f(l0RATE+i)=mnsq*wdiff/len1");
  }
  // Leaving here keeps MFPOP false, and that is what later sends make_stores and group_13 to the
  // four-fluid routines.
  if (NFLUIDS < 1) return;

  FFUIN = 1.0f;
  NFLR = NFLF = 0;
  MFPOP = true;
  // The drift-velocity range: the first four values of the list "2DPOP" when it is given.
  const float defaults[4] = {0.0f, 1.0f, 0.0f, 1.0f};
  // The defaults go in before the list is read, shifted by one because Q1RVAL is used from word 1.
  // In drift, ORDIMIN and ORDIMAX are the ends of a linear range along the row: with 0 and 1 and
  // NFLR = 5, fluid 3 moves at FACTOR * 2/4 = 0.5 * FACTOR.
  std::copy(std::begin(defaults), std::end(defaults), &Q1RVAL[1]);
  RDQ1RL("2DPOP");
  ORDIMIN = Q1RVAL[1];
  ORDIMAX = Q1RVAL[2];
  ORDLS3 = Q1RVAL[3];
  ORDLS4 = Q1RVAL[4];
  if (!NULLPR) WRNR2("ordimin", ORDIMIN, "ordimax", ORDIMAX);
  SPDGTI(SET, "NFLR", NFLR);
  SPDGTI(SET, "NFLF", NFLF);
  SPDGTR(SET, "CONMIX", CONMIX);
  SPDGTR(SET, "POPMIN", POPMIN);
  SPDGTR(SET, "POPMAX", POPMAX);
  SPDGTR(SET, "SMOCON", SMOCON);
  // Now that MFPOP is true and both counts are read, this call applies the full test. Later code
  // divides by NFLR and relies on NFLR * NFLF = NFLUIDS.
  check_population();
  // A 1 x 11 or 11 x 1 population is one-dimensional, and mixing then goes by the difference of
  // fluid numbers alone; 4 x 5 is two-dimensional and is compared by row and column positions.
  ONEDIM = NFLR == 1 || NFLF == 1;
  if (NFLF > 0 || NFLR > 0) {
    SPDGTR(SET, "CONMIX", CONMIX);
    SPDGTR(SET, "CONREA", CONREA);
    if (!NULLPR) print_population();
  }
  if (is_mode("SCRS") || is_mode("4X5COMB")) read_scrs_data();
}

namespace {

// Looks up the optional fields by name. An index of 0 or less counts as not stored, and the rest
// of the model tests for that before using a field.
void find_variables() {
  Fields& v = fields;
  for (auto [name, word] :
       {std::pair{"AVEF", &v.AVEF}, {"AVER", &v.AVER}, {"RATE", &v.RATE}, {"FLSM", &v.FLSM},
        {"FRSM", &v.FRSM}, {"MIFX", &v.MIFX}, {"MIXL", &v.MIXL}, {"MNSQ", &v.MNSQ},
        {"NETM", &v.NETM}, {"RMOA", &v.RMOA}, {"RMSA", &v.RMSA}, {"RMSO", &v.RMSO},
        {"PGRD", &v.PGRD}, {"REAC", &v.REAC}, {"SADV", &v.SADV}, {"SLTM", &v.SLTM},
        {"SLTS", &v.SLTS}})
    *word = IVARNM(name);
  // These are cleared and not looked up here, so that no index of an earlier run survives.
  v.TMP1 = v.FUEL = v.OXID = v.PROD = v.SMOM = v.SMOS = 0;
  v.TMPM = v.FRFM = v.OXDM = v.PRDM = 0;
}

// Makes consecutive stores of n words each and zeroes them as one block.
void make_block(std::initializer_list<std::pair<int32_t*, const char*>> list, int32_t n) {
  for (auto [l0, name] : list) {
    GXMAKE(*l0, n, name);
    // A store's pointer is the word before its first, so its n words are F[*l0 + 1] to F[*l0 + n].
    std::fill(&F[*l0 + 1], &F[*l0 + 1] + n, 0.0f);
  }
}

// A variable is a CVA variable when the first "C" of its name is its last non-blank character.
bool is_cva_name(std::string_view name) {
  // "A1C" passes, as its first C is also its last character; "CAC" fails, because its first C is
  // at 0 and its last character at 2. A blank name has no C and fails.
  const std::size_t first_c = name.find('C');
  const std::size_t last = name.find_last_not_of(' ');
  return first_c != std::string_view::npos && first_c == last;
}

// Walks the variables in index order and groups the CVA names by their first character; each group
// must have exactly NFLUIDS members. With NFLUIDS = 3, the names A1C, A2C, A3C, B1C, B2C, B3C give
// NCVA = 2, with ICVA1 at A1C and ICVAN at B3C. The index arithmetic in CVAFLU, CVANUM and
// attribute() takes these variables to be consecutive, fluid by fluid within each attribute.
void cva_scan() {
  char prefix = ' ';
  // Starting with a full count lets the first change of prefix pass, when there is no earlier
  // group to close.
  int32_t count = NFLUIDS;
  NCVA = ICVA1 = ICVAN = 0;
  auto group_ends = [&] {
    if (count == NFLUIDS) return true;
    WRTX40(std::string("wrong number of cvas with prefix ") + prefix);
    error_stop(1, StopScope::program);
  };
  for (int32_t n = 1; n <= NPHI; ++n) {
    // fields.REAC must already be set, so find_variables has to run before this scan.
    const std::string_view name = NAME[n].view();
    // The model's own reaction field REAC has the form of a CVA name but is no attribute.
    if (!is_cva_name(name) || n == fields.REAC) continue;
    if (!LSOLVD(n)) {
      WRTX40("all cvas should be solved, not stored");
      error_stop(1, StopScope::program);
    }
    if (name[0] != prefix) {
      if (!group_ends()) return;
      prefix = name[0];
      count = 0;
      ++NCVA;
    }
    ++count;
    if (ICVA1 == 0) ICVA1 = n;
    ICVAN = n;
    if (!NULLPR) WRLINE(" continuously varying attribute is " + NAME[n].str());
  }
  // The last group has no following prefix to close it, so its count is checked here.
  group_ends();
}

// The fluids F1.. must be NFLUIDS consecutive variables within 1..NPHI.
void find_fluids() {
  // Only F1 is looked up by name; the others are taken by position. With F1 at 16 and 20 fluids,
  // IFLUN is 35 and LBFLU[20] is 35.
  IFLU1 = IVARNM("F1");
  IFLUN = IFLU1 + NFLUIDS - 1;
  if (IFLU1 <= 0 || IFLUN > NPHI) {
    model_stop("The multi-fluid population of NFLUIDS = " + std::to_string(NFLUIDS) +
                   " fluids needs the variables F1 and the " + std::to_string(NFLUIDS - 1) +
                   " variables after it" +
                   (IFLU1 <= 0 ? std::string(", but F1 is not stored.")
                               : ", but F1 is variable " + std::to_string(IFLU1) +
                                     " and NPHI is " + std::to_string(NPHI) + "."),
               "Store F1 and the other fluids as consecutive solved variables.");
  }
  std::fill(std::begin(LBFLU), std::end(LBFLU), 0);
  for (int32_t j = 1; j <= NFLUIDS; ++j) LBFLU[j] = IFLU1 + j - 1;
}

// Stores and variables that settings of the run need but the run lacks: a clear message now
// instead of a pointer that is never set.
void check_needed_variables() {
  const Fields& v = fields;
  // The mean comes from AVEF when the population has several NFLF positions and from AVER
  // otherwise, so only the one that will be used is demanded.
  if (ONEDIM && v.MNSQ > 0) {
    const bool use_avef = NFLF > 1;
    if ((use_avef ? v.AVEF : v.AVER) <= 0)
      model_stop(std::string("MNSQ is stored, and its update takes the population mean from ") +
                     (use_avef ? "AVEF (NFLF > 1)" : "AVER (NFLF = 1)") + ", which is not stored.",
                 std::string("Store ") + (use_avef ? "AVEF" : "AVER") + " or do not store MNSQ.");
    if (is_mode("MNSQ") && VISCON > 0.0f && v.MIXL <= 0)
      model_stop("The MNSQ variant with VISCON > 0 forms RATE from MIXL, which is not stored.",
                 "Store MIXL or set VISCON = 0.");
  }
  if (v.PGRD > 0 && v.FLSM <= 0)
    model_stop("PGRD is stored; it is formed from the drift flow FLSM, which is not stored.",
               "Store FLSM or do not store PGRD.");
  // Variable 7 is W1. If both it and MNSQ are missing, the message names MNSQ.
  if (v.SADV > 0 && (v.MNSQ <= 0 || !LSTORD(7)))
    model_stop("The surface-area variable SADV takes its sources from MNSQ and the "
                   "z-velocity W1; " + std::string(v.MNSQ <= 0 ? "MNSQ" : "W1") +
                   " is not stored.",
               "Store MNSQ and W1 or do not store SADV.");
  if (v.SLTS > 0 && v.AVEF <= 0)
    model_stop("SLTS takes its source from AVEF, which is not stored.",
               "Store AVEF or do not store SLTS.");
}

}  // namespace

// The order matters: the variable indices come before the tests on them, and cva_scan comes before
// the attribute stores because NCVA sets their size. The checks follow scrs_set_up and precede the
// rate and share tables.
void make_stores() {
  find_variables();
  if (fields.RATE <= 0) {
    WRTX40("for mfm it is necessary to store RATE");
    error_stop(1);
  }
  // Made ahead of the branch because both variants use it: four_fluid_sources keeps its mixing
  // rate there, and normalise its sums over the fluids.
  GXMAKE(stores.WORK, NXNY, "MFWK");
  std::fill(&F[stores.WORK + 1], &F[stores.WORK + 1] + NXNY, 0.0f);
  if (!MFPOP) {
    stores.VALA = stores.VALB = stores.VALC = stores.VALD = 0;
    four_fluid_set_up();
    return;
  }
  Stores& s = stores;
  make_block({{&s.FRCS, "FRCS"}}, NFLUIDS);
  // One slab per fluid, fluid j starting after (j - 1) * NXNY words: with NXNY = 100, fluid 3 has
  // words 201 to 300. MICRMX fills all slices at fluid 1 and reads one back for each fluid.
  make_block({{&s.SUXY, "SUXY"}, {&s.APXY, "APXY"}}, NFLUIDS * NXNY);
  make_block({{&s.CHMR, "CHMR"}, {&s.SUCL, "SUCL"}, {&s.COCL, "COCL"}, {&s.SPVL, "SPVL"}},
             NFLUIDS);
  find_fluids();
  cva_scan();
  SOLCVA = NCVA > 0;
  if (SOLCVA) {
    // Slice k = j + NFLUIDS * (a - 1) belongs to fluid j and attribute a; with 20 fluids, fluid 3
    // of attribute 2 is slice 23. SCLC and ACLC use the same numbering for a single cell.
    make_block({{&s.SUXC, "SUXC"}, {&s.APXC, "APXC"}}, NCVA * NFLUIDS * NXNY);
    make_block({{&s.SCLC, "SCLC"}, {&s.ACLC, "ACLC"}}, NCVA * NFLUIDS);
  }
  fields.SMOS = fields.SMOM = 0;
  if (is_mode("SCRS") || is_mode("4X5COMB")) scrs_set_up();
  check_needed_variables();
  // A separate copy, since GXMFM hands CONREP to MFMGRF by a reference that can be written
  // through.
  CONREP = CONREA;
  if (!is_mode("4X5COMB")) {
    // With NFLR = 1 a fluid has no neighbour along the row to react into, so shift never reads
    // CHMR and the zeroes from make_block can stay.
    if (NFLR > 1) {
      LOWF = 0.0f;
      HIGHF = 1.0f;
      SPDGTR(SET, "LOWF", LOWF);
      SPDGTR(SET, "HIGHF", HIGHF);
      SPDGTR(SET, "RATEXP", RATEXP);
      if (!NULLPR) WRNR1("ratexp", RATEXP);
      REARAT();
    }
  } else {
    fixed_table();
  }
  read_share_settings();
}

namespace {

// L0F is asked again at each slab start because a field's place in F can change with the slab. A
// field that is not stored keeps the pointer it had, which read_settings set to 0.
void refresh_slab_pointers() {
  const Fields& v = fields;
  SlabPointers& p = slab;
  auto refresh = [](int32_t var, int32_t& l) {
    if (var > 0) l = L0F(var);
  };
  refresh(v.AVEF, p.AVEF);
  refresh(v.AVER, p.AVER);
  refresh(v.FLSM, p.FLSM);
  refresh(v.FRSM, p.FRSM);
  refresh(v.MIXL, p.MIXL);
  refresh(v.MNSQ, p.MNSQ);
  refresh(v.NETM, p.NETM);
  refresh(v.RMOA, p.RMOA);
  refresh(v.RMSA, p.RMSA);
  refresh(v.RMSO, p.RMSO);
  refresh(v.PGRD, p.PGRD);
}

void group_13() {
  if (MFPOP) {
    population_sources();
  } else {
    four_fluid_sources();
  }
}

}  // namespace
}  // namespace mfm

// Renews the place of every fluid for the current slab. MICRMX calls it before normalise and
// slab_sources, which read the fluids through L0FLU; without a population the loop does nothing.
void MFMPTR() {
  for (int32_t j = 1; j <= mfm::NFLUIDS; ++j) mfm::L0FLU[j] = L0F(mfm::LBFLU[j]);
}

// CVAFLU gives the fluid and CVANUM the attribute of variable n. With ICVA1 = 40 and 20 fluids, n
// = 65 lies 25 places on: fluid 25 % 20 + 1 = 6 of attribute 25 / 20 + 1 = 2. Both need NFLUIDS
// above 0 and n within ICVA1..ICVAN.
int32_t CVAFLU(int32_t n) { return (n - mfm::ICVA1) % mfm::NFLUIDS + 1; }
int32_t CVANUM(int32_t n) { return (n - mfm::ICVA1) / mfm::NFLUIDS + 1; }

void GXMFM() {
  using namespace mfm;
  // Other groups return before any global word is touched. GROUP_TERMS passes but selects no
  // branch below, so it only has the effect of the IXL, NAMSUB and banner lines.
  const bool served = IGR == GROUP_START || IGR == GROUP_TERMS || IGR == GROUP_SOURCES ||
                      IGR == GROUP_STAGES || IGR == GROUP_VARIABLE_PRINTS;
  if (!served) return;
  // The patch loops run from IXF up to IXL, so a negative bound such as -10 would leave them
  // empty; it is turned into 10 in the global word itself.
  IXL = IXL < 0 ? -IXL : IXL;
  NAMSUB = "GXMFM";
  if (FLAG) BANNER(1, "GXMFM", 0);
  if (IGR == GROUP_START && ISC == START_STORAGE) {
    read_settings();
  } else if (IGR == GROUP_START && ISC == START_SECOND_STORAGE) {
    make_stores();
  } else if (IGR == GROUP_SOURCES) {
    group_13();
  } else if (IGR == GROUP_STAGES && ISC == STAGE_SLAB_START) {
    refresh_slab_pointers();
  } else if (IGR == GROUP_STAGES && ISC == STAGE_ITERATION_END) {
    population_statistics();
  } else if (IGR == GROUP_VARIABLE_PRINTS) {
    MFMGRF(MFMMOD.view(), 8, stores.FRCS, CONREP, 0.0f, ONEDIM);
  }
  if (FLAG) BANNER(2, "GXMFM", 0);
  NAMSUB = "GXMFM";
}

}  // namespace braxo

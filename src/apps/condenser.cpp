// CONDGR: the condenser module's objects, settings, stores and call points.
#include "apps/condenser.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "apps/application_support.hpp"
#include "control/geometry_requests.hpp"
#include "control/storage_requests.hpp"
#include "models/patches/patch_support.hpp"
#include "models/turbulence/model_stops.hpp"
#include "objects/object_classes.hpp"
#include "objects/object_masks.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/call_points.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/named_data.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "util/misc/comparisons.hpp"
#include "util/patch/patch_access.hpp"
#include "window/console/graphics_state.hpp"

namespace braxo {

using namespace condenser;

namespace {

// Couples tube-bundle condensation to the flow solver. CONDGR dispatches on the group number IGR
// and shares its state through condenser_words. Group 1 sorts the patches by name prefix and, once
// per run, sizes and fills the stores in F; group 11 sets porosities and turns them into tube
// counts per cell, on which the later steps depend. At the start of each slab iteration group 19
// refreshes the condensation rates, and group 13 hands CONL back as the mass source and as a
// factor of the C1 source. Slab ends add up the sums and advance the coolant; sweep ends turn them
// into balances and reports.
constexpr std::string_view SET = "MUNDAX";
constexpr int32_t RESULT_UNIT = 14;  // the progress lines and the imbalance line

// Patch types of the inlets, by the direction of their flow.
constexpr int32_t EAST = 2, WEST = 3, NORTH = 4, SOUTH = 5, HIGH = 6, LOW = 7, FREEE = 9,
                  FREEN = 10, FREEH = 11;

bool first_sweep() { return ISWEEP == FSWEEP; }
bool last_sweep() { return ISWEEP == LSWEEP; }
std::string_view lead(const Text8& name) { return name.view().substr(0, 3); }
// An all-blank name gives an empty string: find_last_not_of returns npos, and npos + 1 wraps round
// to 0.
std::string trimmed(std::string_view s) { return std::string(s.substr(0, s.find_last_not_of(' ') + 1)); }
// The set of an object: ^ and the name's first seven characters at group 1, all eight later.
std::string object_set(const Text8& name, std::size_t length) {
  return "^" + trimmed(name.view().substr(0, length));
}
// The object type of a patch, be it an object's own patch or one that belongs to an object
// (its type under the attribute !name).
bool tube_type(int32_t ip) { return COBJTP(ip).view().starts_with("TUBE"); }

// Gives 0 both for an unknown name and for a variable without storage, so callers need only one
// test before they use the number.
int32_t stored(std::string_view name) {
  const int32_t n = IVARNM(name);
  return n != 0 && LSTORD(n) ? n : 0;
}

[[noreturn]] void setting_stop(std::string_view problem, std::string_view remedy) {
  model_stop("CONDGR: " + std::string(problem), remedy);
}

// ---- Group 1 ------------------------------------------------------------------------------------

void read_inlet(CondenserWords& w, const Text8& name) {
  const std::string set = object_set(name, 7);
  // The locals start at zero so that an inlet whose set lacks an item adds nothing to the sums.
  float area = 0.0f, gas = 0.0f, steam = 0.0f;
  SPDGTR(set, "AREAIN", area);
  SPDGTR(set, "C1FLOW", gas);
  SPDGTR(set, "P1FLOW", steam);
  w.inlet_area += area;
  w.gas_in += gas;
  w.steam_in += steam;
}

void list_objects(CondenserWords& w) {
  // Group 1 comes here more than once in a run; without clearing, each further call would append
  // the same patches again and sum the inlet flows twice.
  w.tbi.clear();
  w.tbc.clear();
  w.vnt.clear();
  w.inl.clear();
  w.inlet_area = w.steam_in = w.gas_in = 0.0f;
  // Patches are taken in ascending number, so the first TBI patch becomes the bundle whose tube
  // data set_up_bundles keeps for the module.
  for (int32_t ip = 1; ip <= NUMPAT; ++ip) {
    const Text8& name = NAMPAT[ip];
    const std::string_view l = lead(name);
    if (l == "TBI") w.tbi.push_back(name);
    else if (l == "TBC") w.tbc.push_back(name);
    else if (l == "VNT") w.vnt.push_back(name);
    else if (l == "INL") {
      w.inl.push_back(name);
      read_inlet(w, name);
    }
  }
}

void find_variables(CondenserVariables& v) {
  const std::pair<const char*, int32_t*> names[] = {
      {"TEMW", &v.TEMW}, {"TEMC", &v.TEMC}, {"TEMV", &v.TEMV}, {"COOL", &v.COOL},
      {"COND", &v.COND}, {"INUN", &v.INUN}, {"XFRA", &v.XFRA}, {"LMTD", &v.LMTD},
      {"NBLK", &v.NBLK}, {"EBLK", &v.EBLK}, {"ALOV", &v.ALOV}, {"QDOT", &v.QDOT},
      {"RISE", &v.RISE}, {"PGAS", &v.PGAS}, {"RESV", &v.RESV}, {"TPME", &v.TPME},
      {"TPMN", &v.TPMN}, {"MASC", &v.MASC}, {"TUBN", &v.TUBN}};
  for (auto [name, word] : names) *word = stored(name);
}

void read_settings(CondenserSettings& s) {
  const std::pair<const char*, float*> reals[] = {
      {"GTCIN", &s.GTCIN},   {"GWAVEL", &s.GWAVEL}, {"GPMIN", &s.GPMIN}, {"GPMAX", &s.GPMAX},
      {"GRCON", &s.GRCON},   {"GCONS1", &s.GCONS1}, {"GASCON", &s.GASCON},
      {"GINUNN", &s.GINUNN}, {"GRL", &s.GRL},       {"GRLXC", &s.GRLXC}, {"GRLX1", &s.GRLX1},
      {"GRLX2", &s.GRLX2},   {"GNTBST", &s.GNTBST}, {"GNTBIL", &s.GNTBIL}};
  for (auto [item, word] : reals) SPDGTR(SET, item, *word);
  for (auto [item, word] : {std::pair{"INUONE", &s.INUONE}, {"TPMONE", &s.TPMONE},
                            {"MDFONE", &s.MDFONE}, {"PORONE", &s.PORONE}})
    SPDGTL(SET, item, *word);
}

// l0 is the location before the first word, hence the + 1: the words cleared are l0 + 1 to l0 + n.
void clear_words(int32_t l0, int32_t n) { std::fill(F + l0 + 1, F + l0 + 1 + n, 0.0f); }

void request_stores(CondenserWords& w) {
  for (int32_t* k : {&DYV, &YG, &YV, &DXG, &XG, &XU}) MAKE(*k);
  CondenserStores& s = w.store;
  // The size comes from the TBI list, so list_objects must have run. One word is kept even without
  // bundles, so no table is requested with length zero.
  const int32_t bundles = std::max<int32_t>(static_cast<int32_t>(w.tbi.size()), 1);
  const std::pair<const char*, int32_t*> tables[] = {
      {"JTYP", &s.JTYP}, {"PJ", &s.PJ},     {"PK", &s.PK},     {"HYD", &s.HYD},
      {"AWET", &s.AWET}, {"TUBN", &s.TUBN}, {"TUBS", &s.TUBS}, {"TUBI", &s.TUBI}};
  for (auto [name, l0] : tables) {
    GXMAKE(*l0, bundles, name);
    clear_words(*l0, bundles);
  }
  const int32_t nxny = NX * NY;
  const std::pair<const char*, int32_t*> slabs[] = {
      {"JRG", &s.JRG},   {"TNO", &s.TNO},   {"TFAC", &s.TFAC}, {"MDT", &s.MDT},
      {"VLR", &s.VLR},   {"YV", &s.YV},     {"FROD", &s.FROD}, {"CONL", &s.CONL},
      {"Q", &s.Q},       {"WATR", &s.WATR}, {"SP", &s.SP},     {"VISV", &s.VISV},
      {"VISA", &s.VISA}, {"LOMP", &s.LOMP}, {"FTME", &s.FTME}, {"FTMN", &s.FTMN}};
  // Zeroing matters beyond tidiness: a JRG of 0 marks a cell outside the bundles and a TNO of 0 a
  // cell without tubes until group 11 counts them.
  for (auto [name, l0] : slabs) {
    GXMAKE(*l0, nxny, name);
    clear_words(*l0, nxny);
  }
  // A face multiplier of 1 until the two-phase pass computes one.
  for (int32_t l0 : {s.LOMP, s.FTME, s.FTMN}) std::fill(F + l0 + 1, F + l0 + 1 + nxny, 1.0f);
}

// The bundle number of a TBI object, checked: it indexes the bundle tables.
int32_t bundle_number(const CondenserWords& w, const Text8& name, int32_t itbrn) {
  const int32_t count = static_cast<int32_t>(w.tbi.size());
  if (itbrn < 1 || itbrn > count)
    setting_stop("ITBRN = " + std::to_string(itbrn) + " of the tube bundle " +
                     trimmed(name.view()) + " lies outside 1.." + std::to_string(count),
                 "number the TBI bundles 1 to the number of TBI patches");
  return itbrn;
}

void read_bundle(const Text8& name, BundleData& b) {
  // Items missing from the set leave the zeros of BundleData, which bundle_number and check_bundle
  // then turn into a stop for the items they test.
  const std::string set = object_set(name, 7);
  SPDGTI(set, "ITBRN", b.ITBRN);
  SPDGTI(set, "JTYPE", b.JTYPE);
  const std::pair<const char*, float*> reals[] = {
      {"PITCHJ", &b.PITCHJ}, {"PITCHK", &b.PITCHK}, {"DIAM", &b.DIAM},   {"THICK", &b.THICK},
      {"TUBEL", &b.TUBEL},   {"AKWAL", &b.AKWAL},   {"RFOUL", &b.RFOUL}, {"ABRUF", &b.ABRUF}};
  for (auto [item, word] : reals) SPDGTR(set, item, *word);
}

// Every formula of the bundles divides by these; a zero or negative one has no meaning.
void check_bundle(const Text8& name, const BundleData& b, bool first) {
  const std::string object = trimmed(name.view());
  auto positive = [&](const char* item, float v) {
    // Written as a negated comparison so that a NaN stops the run as well as a zero or negative
    // value.
    if (!(v > 0.0f))
      setting_stop(std::string(item) + " = " + CVTX13(v) + " of the tube bundle " + object +
                       " is not positive",
                   "give the bundle's ^" + object + " set a positive " + item);
  };
  positive("PITCHJ", b.PITCHJ);
  positive("PITCHK", b.PITCHK);
  // Later bundles supply only their pitches and arrangement; their tube data are not used, so they
  // are not checked.
  if (!first) return;
  positive("DIAM", b.DIAM);
  positive("THICK", b.THICK);
  positive("TUBEL", b.TUBEL);
  positive("AKWAL", b.AKWAL);
  // The wall takes THICK on both sides: with DIAM 0.025, a THICK of 0.0125 already stops the run
  // because no bore remains.
  if (!(2.0f * b.THICK < b.DIAM))
    setting_stop("THICK of the tube bundle " + object + " leaves no bore in a tube of DIAM " +
                     CVTX13(b.DIAM),
                 "set THICK below half of DIAM");
}

void set_up_bundles(CondenserWords& w) {
  CondenserStores& s = w.store;
  bool first = true;
  for (const Text8& name : w.tbi) {
    BundleData b;
    read_bundle(name, b);
    const int32_t nb = bundle_number(w, name, b.ITBRN);
    // The checks come before any table is written, since the divisions below rely on positive
    // pitches and diameter.
    check_bundle(name, b, first);
    float type = 0.0f;
    int32_t ixf = 0, ixl = 0, iyf = 0, iyl = 0, izf = 0, izl = 0, itf = 0, itl = 0;
    GETPTN(name.view(), type, ixf, ixl, iyf, iyl, izf, izl, itf, itl);
    // The patch range is clipped to the grid. Its z range is not used, so the map holds for every
    // slab, and where two bundles overlap the later patch wins.
    for (int32_t ix = std::max(ixf, 1); ix <= std::min(ixl, NX); ++ix)
      for (int32_t iy = std::max(iyf, 1); iy <= std::min(iyl, NY); ++iy)
        F[at(s.JRG, patch_models::cell(ix, iy))] = static_cast<float>(nb);
    F[at(s.JTYP, nb)] = static_cast<float>(b.JTYPE);
    F[at(s.PJ, nb)] = b.PITCHJ;
    F[at(s.PK, nb)] = b.PITCHK;
    // The first bundle has to fill w.tube before d is read below; the bundles after it reuse that
    // diameter with their own pitches.
    if (first) {
      w.tube = Tube{b.DIAM, b.THICK, b.AKWAL, b.RFOUL};
      w.tube_length = b.TUBEL;
      w.roughness = b.ABRUF;
      first = false;
    }
    const float d = w.tube.d;
    // Four times the free area of one pitch cell over the tube perimeter. Pitches of 0.04 and d =
    // 0.025 give 0.0064 / 0.07854 - 0.025 = 0.0565.
    F[at(s.HYD, nb)] = 4.0f * b.PITCHJ * b.PITCHK / (PI * d) - d;
    // Tube surface per unit of free volume. The same numbers give 0.07854 / (0.0016 - 0.000491) =
    // 70.8, and HYD times AWET is 4. The pitch cell must be larger than the tube section, or the
    // divisor is not positive.
    F[at(s.AWET, nb)] = PI * d / (b.PITCHJ * b.PITCHK - PI * d * d / 4.0f);
  }
}

void check_settings(const CondenserWords& w) {
  // Without bundles these settings may stay zero; module_constants has its own guards for that
  // case.
  if (w.tbi.empty()) return;
  const CondenserSettings& s = w.settings;
  for (auto [item, v] : {std::pair{"GWAVEL", s.GWAVEL}, {"GRCON", s.GRCON}, {"GASCON", s.GASCON}})
    if (!(v > 0.0f))
      setting_stop(std::string(item) + " = " + CVTX13(v) + " is not positive",
                   std::string("give set MUNDAX a positive ") + item);
}

void module_constants(CondenserWords& w) {
  const CondenserSettings& s = w.settings;
  w.pref = PRESS0;
  // The universal gas constant over a specific one gives a molar mass: GRCON = 461.5 yields about
  // 18.0. The test avoids a division by zero in a run without bundles.
  w.mv = s.GRCON > 0.0f ? 8314.4f / s.GRCON : 0.0f;
  w.mg = s.GASCON > 0.0f ? 8314.4f / s.GASCON : 0.0f;
  const float d = w.tube.d;
  // Outer surface of the real tubes, from the counts in the settings; a_mod, formed in
  // count_tubes, is its counterpart for the tubes the grid represents.
  w.a_act = PI * (s.GNTBST + s.GNTBIL) * d * w.tube_length;
  float t = s.GTCIN;
  const float di = w.tube.inner();
  // Coolant mass flow of one tube: bore section times density times speed. A bore of 0.02 with
  // density 1000 and speed 2 gives 0.628 kg/s.
  w.m1 = PI / 4.0f * di * di * water_density(t) * s.GWAVEL;
  // The property functions work on a copy of GTCIN, set again here so that the second call starts
  // from the inlet temperature whatever the first leaves in t.
  t = s.GTCIN;
  w.u_c = w.tbi.empty() ? 0.0f : coolant_conductance(t, w.tube, s.GWAVEL);
  clear_words(w.store.WATR, NX * NY);
}

// The order is binding: the bundle tables need their stores, the checks need the settings, and
// module_constants needs the tube data that set_up_bundles leaves in w.
void start_of_run(CondenserWords& w) {
  w.restarted = FIINIT[stdvar::P1] == READFI;
  request_stores(w);
  read_settings(w.settings);
  check_settings(w);
  set_up_bundles(w);
  module_constants(w);
  w.pitches = BankPitches{};
  w.sums = w.slab_sums = SweepSums{};
}

void group_1(CondenserWords& w) {
  list_objects(w);
  find_variables(w.var);
  // The lists and variable numbers are refreshed at each call, but stores are requested and filled
  // once per run, keyed on IRUN. list_objects must come first because the number of bundles sizes
  // the tables.
  if (ISC == START_STORAGE && w.set_up_run != IRUN) {
    w.set_up_run = IRUN;
    start_of_run(w);
  }
  if (!NULLPR && IGRFON == 0) write_file_stamp("CONDGR", "290997");
}

// ---- Group 11: porosities and tube counts --------------------------------------------------------

void bundle_porosities(CondenserWords& w, int32_t nb) {
  const CondenserStores& s = w.store;
  const int32_t arrangement = arrangement_of(w, nb);
  const float pj = F[at(s.PJ, nb)], pk = F[at(s.PK, nb)], d = w.tube.d;
  // The test for 0 keeps an unset INDVAR from matching a porosity variable whose own number is 0.
  if (INDVAR != 0 && INDVAR == EPOR) w.last_porosity = face_porosity(d, pj, pk, arrangement, 1);
  else if (INDVAR != 0 && INDVAR == NPOR) w.last_porosity = face_porosity(d, pj, pk, arrangement, 2);
  else if (INDVAR != 0 && (INDVAR == HPOR || INDVAR == VPOR))
    w.last_porosity = volume_porosity(d, pj, pk, arrangement);
  // For any other INDVAR this is the value left by the previous call, so the order in which the
  // variables are visited decides what they get.
  const float v = w.last_porosity;
  const int32_t val = L0F(VAL);
  patch_models::over_range([&](int64_t c) { F[val + c] = v; });
}

void count_tubes(CondenserWords& w) {
  const CondenserStores& s = w.store;
  const float tube_area = PI * w.tube.d * w.tube.d / 4.0f;
  const bool masked = LPBIT1(IREG);
  const int32_t bundles = static_cast<int32_t>(w.tbi.size());
  float total = 0.0f, staggered = 0.0f, in_line = 0.0f;
  int32_t marked_bundle = 0;
  int32_t k = 0;
  for (int32_t ix = IXF; ix <= IXL; ++ix) {
    for (int32_t iy = IYF; iy <= IYL; ++iy) {
      // k numbers the patch cells for MSKB1, so it has to advance before any cell is skipped.
      ++k;
      const int64_t i = patch_models::cell(ix, iy);
      const int32_t nb = bundle_region(w, i);
      // Both stores are set before the skip: a masked cell, or one outside the bundles, must not
      // keep tubes from an earlier call.
      F[at(s.TFAC, i)] = 1.0f;
      F[at(s.TNO, i)] = 0.0f;
      if ((masked && !MSKB1(k)) || nb == 0) continue;
      const int32_t arrangement = arrangement_of(w, nb);
      const float eps = volume_porosity(w.tube.d, F[at(s.PJ, nb)], F[at(s.PK, nb)], arrangement);
      // Solid share of the cell's x-y area over the section of one tube. A cell of 0.1 by 0.1 with
      // porosity 0.75 and d = 0.025 holds 0.0025 / 0.000491 = 5.1 tubes.
      float tubes = (1.0f - eps) * F[KXYDX + i] * F[KXYDY + i] / tube_area;
      // Less than a hundredth of a tube counts as none, so bundle_of then treats the cell as lying
      // outside the bundles.
      if (tubes < 0.01f) tubes = 0.0f;
      F[at(s.TNO, i)] = tubes;
      total += tubes;
      if (arrangement == STAGGERED) staggered += tubes;
      else if (arrangement == IN_LINE) in_line += tubes;
      // The patch's sums go to one bundle, that of the last counted cell, so a TBI patch is
      // expected to stay within a single bundle region.
      marked_bundle = nb;
    }
  }
  // A patch without a marked cell belongs to no bundle: it stores nothing.
  if (marked_bundle != 0) {
    // Assigned rather than added, so a repeated call for the same patch does not count its tubes
    // twice.
    F[at(s.TUBN, marked_bundle)] = total;
    F[at(s.TUBS, marked_bundle)] = staggered;
    F[at(s.TUBI, marked_bundle)] = in_line;
  }
  // Totals are formed only while the ITBRN read last is the highest number, so the lower-numbered
  // bundles must have filled their table entries by then.
  if (w.last_bundle != bundles) return;
  w.n_total = w.n_st = w.n_il = 0.0f;
  for (int32_t b = 1; b <= bundles; ++b) {
    w.n_total += F[at(s.TUBN, b)];
    w.n_st += F[at(s.TUBS, b)];
    w.n_il += F[at(s.TUBI, b)];
  }
  const float pdl = PI * w.tube.d * w.tube_length;
  w.a_mod = pdl * w.n_total;
  // Real tubes over modelled tubes: 5000 in the settings against 4000 counted gives 1.25. The
  // small addend makes an arrangement with no tubes on either side give 0 instead of 0/0.
  w.f_st = pdl * w.settings.GNTBST / (pdl * w.n_st + 1.0E-20f);
  w.f_il = pdl * w.settings.GNTBIL / (pdl * w.n_il + 1.0E-20f);
}

void group_11(CondenserWords& w) {
  if (lead(CURPAT) != "TBI") return;
  if (tube_type(IREG)) {
    int32_t itbrn = 0;
    // The full eight-character name is used here, unlike the seven at group 1. A missing ITBRN
    // leaves 0, which bundle_number rejects.
    SPDGTI(object_set(CURPAT, 8), "ITBRN", itbrn);
    w.last_bundle = bundle_number(w, CURPAT, itbrn);
    bundle_porosities(w, w.last_bundle);
  }
  count_tubes(w);
}

// ---- Group 13 -----------------------------------------------------------------------------------

void inlet_velocity() {
  using namespace stdvar;
  if (INDVAR != U1 && INDVAR != V1 && INDVAR != W1) return;
  float coefficient = 0.0f, mass_flux = 0.0f;
  GETCOV(IREG, P1, coefficient, mass_flux);
  const int32_t val = L0F(VAL), rho = L0F(DEN1);
  // The patch's P1 value is a mass flux, so a flux of 1.2 at density 0.6 gives a velocity of 2.
  // TINY guards against a density of zero.
  patch_models::over_range([&](int64_t c) { F[val + c] = mass_flux / (F[rho + c] + TINY); });
}

void gas_source(const CondenserWords& w) {
  const int32_t val = L0F(VAL), c1 = L0F(INDVAR);
  const CondenserStores& s = w.store;
  patch_models::over_range([&](int64_t c) {
    // CONL is negative where steam condenses, so its magnitude is taken; cells without tubes get
    // an explicit zero rather than an old value.
    F[val + c] = F[at(s.TNO, c)] > TINY ? std::abs(F[at(s.CONL, c)]) * F[c1 + c] : 0.0f;
  });
}

// Tests the section first, then the patch prefix and the object type; a combination that matches
// no branch leaves the solver's arrays untouched. CONL must already hold the rates set at the
// iteration start.
void group_13(CondenserWords& w) {
  const std::string_view l = lead(CURPAT);
  if (ISC == SOURCE_COEFFICIENT && l == "TBP" && tube_type(IREG)) {
    momentum_resistance(w);
  } else if (ISC == SOURCE_VALUE && l == "TBC" && INDVAR == stdvar::P1 && tube_type(IREG)) {
    const int32_t val = L0F(VAL);
    patch_models::over_range([&](int64_t c) { F[val + c] = F[at(w.store.CONL, c)]; });
  } else if (ISC == source_value_section(1) && l == "TBP" && INDVAR != 0 &&
             INDVAR == IVARNM("C1") && tube_type(IREG)) {
    gas_source(w);
  } else if (ISC == source_value_section(2) && l == "INL" && COBJTP(IREG) == "INLET") {
    inlet_velocity();
  }
}

// ---- Group 19 -----------------------------------------------------------------------------------

// The fields an inlet's type selects: area, porosity variable and velocity.
struct InletFields {
  int32_t area = 0, porosity = 0, velocity = 0;
};
InletFields inlet_fields(int32_t type) {
  using namespace stdvar;
  switch (type) {
    case EAST: case WEST: case FREEE: return {IAEX, EPOR, U1};
    case NORTH: case SOUTH: case FREEN: return {IANY, NPOR, V1};
    case HIGH: case LOW: case FREEH: return {IAHZ, HPOR, W1};
    // A zero area field marks a type that is no inlet face, and over_inlet_cells skips such a
    // patch.
    default: return {};
  }
}

// visit(i, fields) for every cell of every INL patch whose z range holds the current slab.
template <class Visit>
void over_inlet_cells(const CondenserWords& w, Visit&& visit) {
  for (const Text8& name : w.inl) {
    float type = 0.0f;
    int32_t ixf = 0, ixl = 0, iyf = 0, iyl = 0, izf = 0, izl = 0, itf = 0, itl = 0;
    GETPTN(name.view(), type, ixf, ixl, iyf, iyl, izf, izl, itf, itl);
    if (IZSTEP < izf || IZSTEP > izl) continue;
    // The sign of the type is dropped, so 2 and -2 both select the east-west fields.
    const InletFields f = inlet_fields(static_cast<int32_t>(std::lround(std::abs(type))));
    if (f.area == 0) continue;
    for (int32_t ix = std::max(ixf, 1); ix <= std::min(ixl, NX); ++ix)
      for (int32_t iy = std::max(iyf, 1); iy <= std::min(iyl, NY); ++iy)
        visit(patch_models::cell(ix, iy), f);
  }
}

void modelled_inlet_area(CondenserWords& w) {
  // A slab is iterated several times, but its area may be added once. The mark is reset at the
  // start of a sweep, so a grid with a single slab is counted afresh too.
  if (w.inlet_area_slab == IZSTEP) return;  // the slab's cells are counted already
  if (IZSTEP == 1) w.modelled_inlet_area = 0.0f;
  w.inlet_area_slab = IZSTEP;
  over_inlet_cells(w, [&](int64_t i, const InletFields& f) { w.modelled_inlet_area += F[f.area + i]; });
}

// The fields of a first sweep: condensation from the steam inflow spread over the modelled tube
// surface, the coolant flows and, unless the run restarts, wall and condensate temperatures.
void first_sweep_fields(CondenserWords& w) {
  const CondenserStores& s = w.store;
  const CondenserVariables& v = w.var;
  float p = w.pref;
  float ts = saturation_temperature(p);
  const float hfg = latent_heat(ts);
  float* cond = F + L0F(v.COND);
  float* temw = F + L0F(v.TEMW);
  float* temc = F + L0F(v.TEMC);
  float* cool = F + L0F(v.COOL);
  float* inun = F + L0F(v.INUN);
  float* alov = v.ALOV != 0 ? F + L0F(v.ALOV) : nullptr;
  const float* vol = F + IVOL;
  // Negative because condensation removes steam: an inflow of 10 kg/s over 2000 square metres
  // starts each tube surface at -0.005 kg/s per square metre. a_mod comes from group 11, and 0
  // there means no spread.
  const float spread = w.a_mod > 0.0f ? -w.steam_in / w.a_mod : 0.0f;
  const float tin = w.settings.GTCIN;
  // Cleared for each slab, not for each sweep: the same water crosses the slabs in turn, so adding
  // them together would count it repeatedly.
  w.coolant_flow = 0.0f;
  for (int32_t i = 1; i <= NX * NY; ++i) {
    F[at(s.Q, i)] = 0.0f;
    const int32_t nb = bundle_of(w, i);
    if (nb == 0) {
      cond[i] = F[at(s.CONL, i)] = temc[i] = temw[i] = cool[i] = inun[i] = 0.0f;
      if (alov) alov[i] = 0.0f;
      // Has to follow the zeroing above, which it overrides for the two temperatures: with GTCIN =
      // 15 both start at 35.
      if (!w.restarted) temw[i] = temc[i] = tin + 20.0f;
      continue;
    }
    if (!w.restarted) cond[i] = spread;
    F[at(s.Q, i)] = -hfg * cond[i];
    // Converts the flux per tube surface into kg/s for the cell: 70 times -0.005 times a volume of
    // 0.001 is -0.00035 with TFAC at 1.
    F[at(s.CONL, i)] = F[at(s.AWET, nb)] * cond[i] * vol[i] * F[at(s.TFAC, i)];
    // The modification factor scales the modelled tubes to the real number, so coolant_flow adds
    // up to the flow of the real condenser.
    F[at(s.MDT, i)] = w.modification(arrangement_of(w, nb)) * F[at(s.TNO, i)] * w.m1;
    w.coolant_flow += F[at(s.MDT, i)];
    if (!w.restarted) {
      // The wall lies above the coolant by the heat flux over the conductance: 20000 / 4000 on
      // water at 15 gives 20. Q must be set first, and cool is read here, not initialised.
      temw[i] = F[at(s.Q, i)] / w.u_c + cool[i];
      temc[i] = temw[i] + 10.0f;
    }
  }
}

void slab_iteration(CondenserWords& w) {
  // During the first sweep the starting fields are imposed again at each iteration, before the
  // condensation step works on them.
  if (first_sweep()) {
    modelled_inlet_area(w);
    first_sweep_fields(w);
  }
  froude_numbers(w);
  w.slab_sums = SweepSums{};  // the slab's last iteration counts
  cell_condensation(w);
  if (!w.settings.MDFONE) throughflow_fraction(w);
  if (!w.settings.TPMONE) two_phase_multipliers(w);
}

void inlet_pressure_flux(CondenserWords& w) {
  const float* p1 = F + L0F(stdvar::P1);
  const float* rho = F + L0F(DEN1);
  over_inlet_cells(w, [&](int64_t i, const InletFields& f) {
    // Porosity only decides whether the face is open; it does not scale the area. Without a stored
    // porosity the face counts as open.
    const float porosity = f.porosity != 0 && LSTORD(f.porosity) ? F[L0F(f.porosity) + i] : 1.0f;
    if (porosity < TINY) return;
    const float u = LSTORD(f.velocity) ? F[L0F(f.velocity) + i] : 0.0f;
    // Pressure weighted by mass flow; global_values divides the sum by steam_in to get the mean
    // inlet pressure. It goes straight into sums because it is formed once per slab.
    w.sums.pressure_flux += (w.pref + p1[i]) * rho[i] * u * F[f.area + i];
  });
}

void largest_imbalance(CondenserWords& w) {
  if (IMB1 <= 0 || !LSTORD(IMB1)) return;
  // The search spans the slabs of a sweep, so it restarts at slab 1 and its result is written only
  // after slab NZ.
  if (IZSTEP == 1) {
    w.largest_imbalance = 1.0E-10f;
    w.imbalance_cell = 0;
    w.imbalance_slab = 0;
  }
  const float* v = F + L0F(IMB1);
  for (int32_t i = 1; i <= NX * NY; ++i) {
    // Magnitudes are compared but the signed value is kept. If nothing exceeds the starting
    // 1.0E-10, the cell stays 0 and the line reports zeros for the location.
    if (std::abs(v[i]) > std::abs(w.largest_imbalance)) {
      w.largest_imbalance = v[i];
      w.imbalance_cell = i;
      w.imbalance_slab = IZSTEP;
    }
  }
  if (IZSTEP != NZ) return;
  // Turns the cell number into IX and IY with IY running fastest: for NY = 10, cell 24 gives IX =
  // 23 / 10 + 1 = 3 and IY = 23 % 10 + 1 = 4. The lower limit keeps the arithmetic valid when no
  // cell was found.
  const int32_t i = std::max(w.imbalance_cell, 1);
  recio::write_formatted(RESULT_UNIT, "(1X,'The Maximum Imbalance is :',1PE11.3,' at cell : (',3I4,')')",
                         {w.largest_imbalance, w.imbalance_cell == 0 ? 0 : (i - 1) / NY + 1,
                          w.imbalance_cell == 0 ? 0 : (i - 1) % NY + 1, w.imbalance_slab});
}

// The flow of variable n through a patch, the fourth word of its COVAL; a patch without one
// carries none (the table's marker of a missing entry is no flow).
constexpr float MISSING_COVAL = -999.0f;
float patch_flow(const Text8& name, int32_t n) {
  float w4 = 0.0f;
  GETCVX(name.view(), n, w4);
  return w4 == MISSING_COVAL ? 0.0f : w4;
}

void last_but_one_sweep(const CondenserWords& w) {
  const CondenserVariables& v = w.var;
  if (v.RESV != 0) {
    const int32_t resv = L0F(v.RESV);
    velocity_magnitude(w, resv, 1, NX, 1, NY, true, false);
    for (int32_t ix = 1; ix <= NX; ++ix) F[resv + patch_models::cell(ix, 1)] *= 2.0f;
  }
  // The condensation patches that exist, at most one per bundle.
  const std::size_t n = std::min(w.tbc.size(), w.tbi.size());
  float sum = 0.0f;
  for (std::size_t k = 0; k < n; ++k) sum += patch_flow(w.tbc[k], stdvar::P1);
  recio::write_list(RESULT_UNIT, {" GETSOR: mass condensation rate =", sum, " kg/s"});
  if (v.TUBN != 0) std::copy_n(F + w.store.TNO + 1, NX * NY, F + L0F(v.TUBN) + 1);
}

void end_of_slab(CondenserWords& w) {
  w.sums.condensation += w.slab_sums.condensation;
  w.sums.heat += w.slab_sums.heat;
  w.sums.transfer += w.slab_sums.transfer;
  // Cleared once added, so the slab's share cannot enter the sweep's sums a second time.
  w.slab_sums = SweepSums{};
  inundation(w);
  coolant_temperatures(w);
  if (w.var.MASC != 0) std::copy_n(F + w.store.CONL + 1, NX * NY, F + L0F(w.var.MASC) + 1);
  if (last_sweep()) {
    inlet_pressure_flux(w);
    largest_imbalance(w);
  }
  if (ISWEEP == LSWEEP - 1) last_but_one_sweep(w);
}

// A ratio that is 0 where its denominator is: a report never shows Inf or NaN.
float ratio(float a, float b) { return b != 0.0f ? a / b : 0.0f; }

void patch_flows(const std::vector<Text8>& names, int32_t c1, float& steam, float& gas) {
  // Without a C1 variable the gas flow stays zero instead of being looked up under number 0.
  steam = gas = 0.0f;
  for (const Text8& name : names) {
    steam += patch_flow(name, stdvar::P1);
    if (c1 != 0) gas += patch_flow(name, c1);
  }
}

// The global values of the last sweep: the mean rise, LMTD and coefficient of the coolant.
void global_values(CondenserWords& w) {
  // Needs the pressure sum that the last sweep's slab ends have gathered, so this function is of
  // use only after they have run.
  w.mean_inlet_pressure = ratio(w.sums.pressure_flux, w.steam_in);
  w.heat_balance = 100.0f * std::abs(ratio(w.sums.transfer - w.sums.heat, w.sums.heat));
  float p = w.mean_inlet_pressure;
  const float ts = saturation_temperature(p);
  float t = w.settings.GTCIN;
  const float cp = water_specific_heat(t);
  const float tin = w.settings.GTCIN;
  // Heat over heat capacity flow: 4.18E6 W into 100 kg/s at 4180 J/(kg K) raises the water by 10
  // K. The addend covers a run without coolant.
  w.mean_rise = w.sums.heat / (cp * w.coolant_flow + 1.0E-10f);
  // With steam at 40, inlet water at 15 and a rise of 10, the logarithm is ln(25 / 15) = 0.511 and
  // the mean difference 10 / 0.511 = 19.6.
  const float log_ratio = std::log(std::abs((ts - tin) / (ts - tin - w.mean_rise)) + GTINY);
  w.mean_lmtd = ratio(w.mean_rise, log_ratio);
  if (!std::isfinite(w.mean_lmtd)) w.mean_lmtd = 0.0f;
  // Uses the real tube surface a_act rather than the modelled one, since the heat already reflects
  // the whole condenser.
  w.mean_coefficient = w.sums.heat / (w.a_act * w.mean_lmtd + 1.0E-10f);
}

void end_of_sweep(CondenserWords& w) {
  if (first_sweep()) input_data_report(w);
  patch_flows(w.inl, IVARNM("C1"), w.steam_in_flow, w.gas_in_flow);
  patch_flows(w.vnt, IVARNM("C1"), w.steam_vented, w.gas_vented);
  // The sign turns the negative condensation sum positive: -9 kg/s out of an inflow of 10 reports
  // 90 percent.
  w.percent_condensed = -100.0f * ratio(w.sums.condensation, w.steam_in);
  // Vent outflow carries a negative sign, so a closed gas balance gives 0: 0.1 in and -0.09 vented
  // leaves an error of 10 percent.
  w.percent_gas_error = 100.0f * (w.gas_in_flow + w.gas_vented) / (TINY + w.gas_in_flow);
  if (ISWEEP % 20 == 0) progress_lines(w);
  if (last_sweep()) {
    global_values(w);
    global_values_report(w);
  }
  // The trigger is not consulted in the last two sweeps, where the final slab results and global
  // values are produced.
  if (ISWEEP < LSWEEP - 1) stop_job_trigger();
}

void group_19(CondenserWords& w) {
  switch (ISC) {
    case STAGE_SWEEP_START:
      // The sums belong to one sweep, so they must be empty before the first slab adds to them.
      w.sums = w.slab_sums = SweepSums{};
      w.inlet_area_slab = 0;
      break;
    case STAGE_ITERATION_START: slab_iteration(w); break;
    case STAGE_SLAB_END: end_of_slab(w); break;
    case STAGE_SWEEP_END: end_of_sweep(w); break;
    default: break;
  }
}

void group_9(CondenserWords& w) {
  if (ISC == PROPERTY_DENSITY_1 && REQ(RHO1, TLPX)) mixture_density(w);
  else if (ISC == PROPERTY_TURBULENT_VISCOSITY && REQ(ENUT, TLPX)) turbulent_viscosity(w);
  else if (ISC == PROPERTY_LAMINAR_VISCOSITY && REQ(ENUL, TLPX)) mixture_viscosity(w);
}

}  // namespace

namespace condenser {

int32_t bundle_region(const CondenserWords& w, int64_t i) {
  // The number is held as a float and rounded back; the range test keeps it usable as an index
  // into the bundle tables.
  const int32_t nb = static_cast<int32_t>(std::lround(F[at(w.store.JRG, i)]));
  return nb >= 1 && nb <= static_cast<int32_t>(w.tbi.size()) ? nb : 0;
}

int32_t bundle_of(const CondenserWords& w, int64_t i) {
  return F[at(w.store.TNO, i)] > TINY ? bundle_region(w, i) : 0;
}

int32_t arrangement_of(const CondenserWords& w, int32_t nb) {
  // Bundle 0 must not reach the table, whose first word belongs to bundle 1.
  return nb == 0 ? 0 : static_cast<int32_t>(std::lround(F[at(w.store.JTYP, nb)]));
}

// The location is tested first, so LZSLD is not called unless L0FACZ is set.
bool solid(int64_t i) { return L0FACZ > 0 && LZSLD(static_cast<int32_t>(i)); }

// Only the x-y box is kept; the z and time ranges are read and dropped, so a vent applies at every
// slab.
VentBoxes::VentBoxes(const CondenserWords& w) {
  for (const Text8& name : w.vnt) {
    float type = 0.0f;
    Box b{};
    int32_t izf = 0, izl = 0, itf = 0, itl = 0;
    GETPTN(name.view(), type, b.ixf, b.ixl, b.iyf, b.iyl, izf, izl, itf, itl);
    boxes_.push_back(b);
  }
}

bool VentBoxes::holds(int32_t ix, int32_t iy) const {
  return std::any_of(boxes_.begin(), boxes_.end(), [&](const Box& b) {
    return ix >= b.ixf && ix <= b.ixl && iy >= b.iyf && iy <= b.iyl;
  });
}

float cell_pressure(const CondenserWords& w, float p1) {
  // The upper limit is applied last and wins if the two cross. With limits of 1000 and 20000, a
  // sum of 500 becomes 1000.
  return std::min(std::max(w.pref + p1, w.settings.GPMIN), w.settings.GPMAX);
}

}  // namespace condenser

void CONDGR() {
  // A negative IXL is made positive before the dispatch, because the patch loops run up to it.
  if (IXL < 0) IXL = -IXL;
  NAMSUB = "CONDGR";
  CondenserWords& w = condenser_words;
  switch (IGR) {
    case 1:
      if (ISC != START_AFTER_ECHO && ISC != START_SECOND_STORAGE) group_1(w);
      break;
    case 9: group_9(w); break;
    case 11: group_11(w); break;
    case 13: group_13(w); break;
    case 19: group_19(w); break;
    default: break;
  }
  NAMSUB = "condgr";
}

}  // namespace braxo

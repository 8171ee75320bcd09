// The patch-wise variables' tables and blocks: INDPWV, INDXPV, MAKEPV, PWVPRT.
#include "rundata/patches/patchwise_tables.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/call_points.hpp"
#include "rundata/layout/layout_hooks.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/patches/object_numbers.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "rundata/patches/patchwise_domain_blocks.hpp"
#include "rundata/patches/roughness.hpp"
#include "rundata/run_state.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/named_data.hpp"
#include "util/access/patchwise_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "util/messages/stop.hpp"
#include "util/messages/trace.hpp"
#include "util/misc/comparisons.hpp"
#include "util/patch/patch_access.hpp"

namespace braxo {
namespace {

// Storage is laid out in two passes over tables in the work array F: the first reserves tables and
// marks entries with TLPX, the second replaces marks with block locations. L0PWV, the bounds
// pwv_h0..pwv_h2 and pwv_requests carry the state between them, so INDPWV must run first, then the
// MAKEPV calls, then INDXPV; PWVPRT reads the finished locations. group_of and entry_index tie a
// patch number to its table word, except for MASK, whose entries are numbered by object.
bool is_patch(int32_t ip) { return ip >= 1 && ip <= NUMPAT && ip <= MAX_NPNAM; }

// The patches of variable n's group and the offset of their entries in its table.
struct GroupRange {
  // First and last are inclusive patch numbers, and last < first means an empty group. Patch ip
  // has entry ip - offset, so entries count from 1.
  int32_t first, last, offset;
};
// Variables outside both named groups range over IR1..IR2 with the offset IR1-1, so patch IR1 has
// entry 1. MASK would fall into this last case too, which is why its callers go round this
// function.
GroupRange group_of(int32_t n) {
  if (is_mass_flow_variable(n)) return {pwv_h0 + 1, pwv_h1, pwv_h0};
  if (is_wall_variable(n)) return {pwv_h1 + 1, pwv_h2, pwv_h1};
  return {IR1, IR2, pwv_h0};
}

int64_t entry_index(int32_t n, int32_t ip) {
  return static_cast<int64_t>(L0PWV[n]) + ip - group_of(n).offset;
}

// A table of `words` words for variable n, zeroed.
void reserve_table(int32_t n, int32_t words) {
  allocate_words(L0PWV[n], words);
  RSETN(&F[static_cast<int64_t>(L0PWV[n]) + 1], words, 0.0f);
}

// Storage of n wanted for ip: the entry becomes TLPX and is counted once.
void request(int32_t n, int32_t ip) {
  if (L0PWV[n] == 0) return;
  float& entry = F[entry_index(n, ip)];
  // An entry already marked is left alone, so asking twice for a patch does not count it twice in
  // pwv_requests.
  if (entry != 0.0f) return;
  entry = TLPX;
  ++pwv_requests;
}

void mass_flow_tables() {
  bool bfc_inlet = false;
  if (BFC) {
    for (int32_t ip = 1; ip <= NUMPAT; ++ip) bfc_inlet = bfc_inlet || name_begins(NAMPAT[ip], "BFC");
  }
  reserve_table(PV_MASS, NMFPAT);
  for (int32_t n = PV_VMAS; n <= PV_WRES; ++n) {
    if (bfc_inlet) reserve_table(n, NMFPAT);
  }
  if (!ONEPHS) reserve_table(PV_MAS2, NMFPAT);
  for (int32_t n = PV_VMS2; n <= PV_WRS2; ++n) {
    if (!ONEPHS && bfc_inlet) reserve_table(n, NMFPAT);
  }
  if (DBINDX) list_line_to_print_unit({"NFTOT after MASSFLW table:", NFTOT});
  const int32_t phases = ONEPHS ? 1 : 2;
  for (int32_t ip = pwv_h0 + 1; ip <= pwv_h1; ++ip) {
    for (int32_t phase = 0; phase < phases; ++phase) {
      // Variable 9 is looked up for phase 1 and 10 for phase 2; a patch without that COVAL gets no
      // storage for the phase.
      if (coval_entry(ip, 9 + phase) == 0) continue;
      const int32_t mass = phase == 0 ? PV_MASS : PV_MAS2;
      request(mass, ip);
      if (!name_begins(NAMPAT[ip], "BFC")) continue;
      // Relies on the enum order: after MASS = 1 come 2..5, after MAS2 = 6 come 7..10. With BFC
      // off these have no tables and the requests do nothing.
      for (int32_t n = mass + 1; n <= mass + 4; ++n) request(n, ip);
    }
  }
}

bool plate_patch(const Text8& n) {
  if (name_begins(n, "PLT*") || name_begins(n, "PLT_")) return true;
  return ASAP && (name_begins(n, "^PLT*") || name_begins(n, "^PLT_"));
}

// The run's switches decide which tables exist. The loop over the walls then asks freely, since
// request ignores a variable without a table, and need not repeat those switches.
void wall_tables() {
  if (TURBON) {
    for (int32_t n : {PV_GENR, PV_DISS, PV_SKIN, PV_RLVL, PV_STRS, PV_RCDS}) {
      reserve_table(n, NMWALL);
    }
  }
  if (LBT3 != 0 || LPLTPA) reserve_table(PV_TEMP, NMWALL);
  if (!STEADY && LPLTPA) reserve_table(PV_TEMO, NMWALL);
  const bool wall_prints = WALPRN || (TURBON && YPLS);
  const std::vector<int32_t> stanton = stanton_variables();
  if (wall_prints && !stanton.empty()) reserve_table(PV_STAN, NMWALL);
  if (wall_prints) reserve_table(PV_YPLS, NMWALL);
  bool rough = false;
  // Must precede the loop: RGHPAT negates the type word of each wall with a positive roughness,
  // and the loop turns those marks into requests.
  if (TURBON) RGHPAT(rough);
  if (rough) reserve_table(PV_ROGH, NMWALL);
  if (DBINDX) list_line_to_print_unit({"NFTOT after WALLPAT table:", NFTOT});

  for (int32_t ip = pwv_h1 + 1; ip <= pwv_h2; ++ip) {
    const Text8& name = NAMPAT[ip];
    float coef = 0.0f, val = 0.0f;
    GETCOV(ip, 12, coef, val);
    if (coef == TLPX1 || coef == TLPX2 || coef == TLPX3) request(PV_DISS, ip);
    for (int32_t n : {PV_GENR, PV_SKIN, PV_RLVL, PV_STRS, PV_RCDS, PV_YPLS}) request(n, ip);
    if (std::any_of(stanton.begin(), stanton.end(),
                    [ip](int32_t v) { return coval_entry(ip, v) != 0; })) {
      request(PV_STAN, ip);
    }
    // Takes the mark off as it is used, so that the type word is positive again for later readers.
    if (L0PWV[PV_ROGH] != 0 && patch_word(ip, 2) < 0.0f) {
      patch_word(ip, 2) = -patch_word(ip, 2);
      request(PV_ROGH, ip);
    }
    const bool plate = plate_patch(name);
    const bool immersed = name_begins(name, "IM") || name_begins(name, "^IM");
    // Odd wall types are EWALL 17, NWALL 19 and HWALL 21. The halves of a plate made by
    // make_partner differ by one in type, so the odd test keeps the temperatures once per pair.
    // TEMO has a table in transient runs with plates; elsewhere its request does nothing.
    if ((plate && patch_type(ip) % 2 == 1) || (LBT3 != 0 && !plate && immersed)) {
      request(PV_TEMP, ip);
      request(PV_TEMO, ip);
    }
  }
}

// Entries belong to objects, not patches, so request does not apply: every word is marked here and
// the whole count is added at once. As each word is written, no zeroing is needed.
void mask_table() {
  const int32_t entries = NVROBJ;  // one mask entry per object
  allocate_words(L0PWV[PV_MASK], entries);
  for (int32_t j = 1; j <= entries; ++j) F[static_cast<int64_t>(L0PWV[PV_MASK]) + j] = TLPX;
  pwv_requests += entries;
  if (DBINDX) list_line_to_print_unit({"NFTOT after VR-MASK table:", NFTOT});
}

// A block of `cells` words for (n, ip); its location goes into the table word.
void give_block(int32_t n, int32_t ip, int64_t table_word, int32_t cells) {
  int32_t l0 = 0;
  allocate_words(l0, cells);
  // Stored as an exact integer because a float with 24 significant bits cannot hold every location
  // above 16777216. Read it back with word_int, not as a float.
  set_word_int(table_word, l0);
  if (DBINDX) {
    WRLINE(recio::format_text(
        "(1X,'Patch ',A8,'; PW-Variable ',A4,' is allocated at F(',I6,'-',I6,')')",
        {NAMPAT[ip].view(), NAMPWV[n].view(), l0 + 1, l0 + cells}));
  }
}

[[gnu::cold]] void skip_invalid(int32_t ip) {
  const std::string name = is_patch(ip) ? NAMPAT[ip].str() : std::string(8, ' ');
  WRTX40("invalid patch " + name);
  WRTX40("is skipped ");
}

void mask_blocks() {
  for (int32_t j = 1; j <= NVROBJ; ++j) {
    const int32_t ip = layout::take(layout_hooks.object_patch, "the patch of an object", j);
    if (DBINDX) {
      WRNI1("ipt", ip);
      list_line_to_print_unit({"patch name is ", is_patch(ip) ? NAMPAT[ip].view() : ""});
    }
    const int32_t cells = is_patch(ip) ? patch_block_cells(ip) : 0;
    if (cells < 1) {
      skip_invalid(ip);
      continue;
    }
    give_block(PV_MASK, ip, static_cast<int64_t>(L0PWV[PV_MASK]) + j, cells);
  }
}

// The first embedded grid that patch ip reaches; 0 when none (or a run of one grid).
int32_t embedded_domain_reached(int32_t ip) {
  if (!has_domain_blocks(PV_TEMO, ip)) return 0;
  for (int32_t d = 2; d <= std::min(NUMDMN, MAX_DOMAINS); ++d)
    if (domain_block_words(ip, d) > 0) return d;
  return 0;
}

// A transient plate's temperatures of the step before are set and carried from step to step on
// the main grid's cells only (PLTTIN, outside the domain passes): a plate that reaches an
// embedded grid would start each step there from nothing. Such a run stops at set-up.
void refuse_plate_in_embedded_grid(int32_t ip) {
  const int32_t d = embedded_domain_reached(ip);
  // The same odd-type test as in wall_tables: the plate half that asks for no temperatures has
  // nothing to refuse, and immersed walls that are not plates pass.
  if (d == 0 || !plate_patch(NAMPAT[ip]) || patch_type(ip) % 2 == 0) return;
  WRTX40("INDXPV: plate temperatures are kept on  ");
  WRTX40("the main grid only; an embedded grid    ");
  list_line_to_print_unit({"Patch ", NAMPAT[ip].view(), " reaches domain " + std::to_string(d)});
  error_stop(1);
}

void group_blocks(int32_t n) {
  const GroupRange g = group_of(n);
  for (int32_t ip = std::max(g.first, 1); ip <= g.last && ip <= NUMPAT; ++ip) {
    const int64_t k = entry_index(n, ip);
    if (F[k] != TLPX) continue;
    if (n == PV_TEMO) refuse_plate_in_embedded_grid(ip);
    // With blocks per domain this is their sum: domains of 20 and 80 words give one allocation of
    // 100, and domain 2 starts at offset 20.
    const int32_t cells = patchwise_patch_words(n, ip);
    if (cells < 1) {
      skip_invalid(ip);
      continue;
    }
    give_block(n, ip, k, cells);
  }
}

void identify_makepv(int32_t ipv, int32_t ipat) {
  const std::string_view patch = is_patch(ipat) ? NAMPAT[ipat].view() : "";
  if (ipv >= 1 && ipv <= NPVMX) {
    list_line_to_print_unit(
        {"IPAT= ", ipat, "NAMPAT= ", patch, "IPV = ", ipv, "NAMEPV= ", NAMPWV[ipv].view()});
  } else {
    list_line_to_print_unit({"IPAT= ", ipat, "NAMPAT= ", patch, "IPV = ", ipv});
  }
}

[[gnu::cold, noreturn]] void stop_makepv(std::string_view line1, std::string_view line2,
                                         int32_t ipv, int32_t ipat, bool call_point = false) {
  WRTX40(line1);
  WRTX40(line2);
  if (call_point) WRNI2("IGR", IGR, "ISC", ISC);
  identify_makepv(ipv, ipat);
  error_stop(1);
}

}  // namespace

// The variables whose COVAL on a wall asks for its Stanton number: the one named by a
// "PRINT-STAN" entry, or else those of 14, 15 and the temperatures that are solved.
std::vector<int32_t> stanton_variables() {
  for (int32_t k = 1; k <= NSPDAT && k <= NSPM; ++k) {
    const std::string_view entry = SPEDAT[k].view();
    if (entry.substr(0, 10) != "PRINT-STAN") continue;
    note_named_data_read(k);
    const int32_t v = IVARNM(trim_right(entry.substr(10, 15)));
    // A name that is unknown or not solved does not end the search: later entries are tried, and
    // after them the default list applies.
    if (v != 0 && LSOLVD(v)) return {v};
  }
  std::vector<int32_t> vars;
  for (int32_t v : {14, 15, int32_t{ITEM1}, int32_t{ITEM2}}) {
    if (LSOLVD(v)) vars.push_back(v);
  }
  return vars;
}

void INDPWV() {
  if (DBINDX) BANNER(1, "INDPWV", 0);
  for (int32_t n = 1; n <= NPVMX; ++n) {
    NAMPWV[n] = PWV_NAMES[n];
    L0PWV[n] = 0;
  }
  // The bounds must be set before any table is filled, because group_of reads them. With IR1 = 5,
  // NMFPAT = 2 and NMWALL = 3 they become 4, 6 and 9: mass-flow patches 5..6, wall patches 7..9,
  // and wall patch 8 has entry 2.
  pwv_h0 = IR1 - 1;
  pwv_h1 = pwv_h0 + NMFPAT;
  pwv_h2 = pwv_h1 + NMWALL;
  pwv_requests = 0;
  if (NMFPAT > 0) mass_flow_tables();
  if (NMWALL > 0) wall_tables();
  if (ASAP) mask_table();
  NXNY = NXNYST;
  if (DBINDX) BANNER(2, "INDPWV", 0);
}

void INDXPV() {
  if (DBINDX) {
    BANNER(1, "INDXPV", 0);
    WRNI2("nftot", NFTOT, "npvmx", NPVMX);
  }
  const int32_t start = NFTOT;
  // In a run of several domains an ordinary patch keeps a block per domain.
  layout::take(layout_hooks.patch_domain_blocks, "the patch-wise blocks of the domains");
  for (int32_t n = 1; n <= NPVMX; ++n) {
    if (L0PWV[n] == 0) continue;
    if (n == PV_MASK) {
      mask_blocks();
    } else {
      group_blocks(n);
    }
  }
  // Clears all the new blocks in one go: if NFTOT went from 1000 to 1250, words 1001..1250 are
  // zeroed. The tables lie below start and keep the locations just written.
  RSETN(&F[static_cast<int64_t>(start) + 1], NFTOT - start, 0.0f);
  NXNY = NXNYST;
  if (DBINDX) WRNI1("NFTOT PV", NFTOT);
  if (DBSODA) {
    WRBLNK();
    WRTX40("Print-out of PW-variables storage:");
    PWVPRT();
    WRBLNK();
  }
  if (DBINDX) BANNER(2, "INDXPV", 0);
}

// The tests run from call point to variable to patch to group, and the order matters: group_of
// needs a variable number that is in range and not MASK.
void MAKEPV(int32_t ipv, int32_t ipat) {
  if (DBINDX) {
    BANNER(1, "MAKEPV", 0);
    identify_makepv(ipv, ipat);
  }
  if (IGR != GROUP_START || ISC != START_STORAGE) {
    stop_makepv("MAKEPV may be called only from Group 1,", "Section 1 of TALPEX...", ipv, ipat,
                true);
  }
  // MASK's table is indexed by the objects' mask entries, which only the object set-up knows.
  if (ipv < 1 || ipv > NPVMX || ipv == PV_MASK) {
    stop_makepv("MAKEPV can\"t create patch-wise variable", "of this number !", ipv, ipat);
  }
  if (!is_patch(ipat)) {
    stop_makepv("MAKEPV can\"t create patch-wise variable", "for a PATCH that does not exist !",
                ipv, ipat);
  }
  const GroupRange g = group_of(ipv);
  if (ipat < g.first || ipat > g.last) {
    if (is_mass_flow_variable(ipv)) {
      stop_makepv("MAKEPV can\"t create mass-flow patch-wise",
                  "variable for non mass-flow PATCH !", ipv, ipat);
    } else if (is_wall_variable(ipv)) {
      stop_makepv("MAKEPV can\"t create WALL-type patch-wise",
                  "variable for non WALL-type PATCH !", ipv, ipat);
    } else {
      stop_makepv("MAKEPV can\"t create patch-wise variable", "for PATCH outside IR1..IR2 !", ipv,
                  ipat);
    }
    return;
  }
  // INDPWV makes no table for variables 23..30, nor for those its switches left out, so the first
  // request creates it. Its length covers the whole group, which keeps entry_index valid for later
  // requests on other patches.
  if (L0PWV[ipv] == 0) {
    const int32_t length = g.last - g.first + 1;
    if (length < 1) {
      stop_makepv("MAKEPV can\"t create patch-wise storage", "for empty group of PATCHes!", ipv,
                  ipat);
    }
    reserve_table(ipv, length);
  }
  request(ipv, ipat);
}

void PWVPRT() {
  for (int32_t n = 1; n <= NPVMX; ++n) {
    if (n == PV_MASK || L0PWV[n] == 0) continue;
    const GroupRange g = group_of(n);
    for (int32_t ip = std::max(g.first, 1); ip <= g.last && ip <= NUMPAT; ++ip) {
      if (word_int(entry_index(n, ip)) == 0) continue;
      // Intersects the patch's z range with the debug range: slabs 3..10 and a debug range 5..7
      // print 5..7, and no overlap prints nothing.
      const int32_t izf = std::max(patch_extent(ip, 7), IZDB1);
      const int32_t izl = std::min(patch_extent(ip, 8), IZDB2);
      if (izf > izl) continue;
      WRSTAR();
      WRLINE(recio::format_text("(1X,'Patch-Wise Variable ',A4,' is created for Patch ',A8)",
                                {NAMPWV[n].view(), NAMPAT[ip].view()}));
      for (int32_t iz = izf; iz <= izl; ++iz) {
        const int32_t first = L0PVAR(n, ip, iz) + 1;
        WRLINE(recio::format_text("(1X,' and stored for IZ=',I4,' from F(',I5,') to F(',I5,')')",
                                  {iz, first, first + patch_slab_cells(ip)}));
      }
    }
  }
  WRSTAR();
}

}  // namespace braxo

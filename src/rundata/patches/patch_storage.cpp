// INDPAT, first phase: the patch area reserved, read, checked, extended by plates and sorted.
#include "rundata/patches/patch_storage.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/file_references.hpp"
#include "rundata/input/run_data_reader.hpp"
#include "rundata/layout/domain_tables.hpp"
#include "rundata/layout/layout_hooks.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/layout/work_array_limits.hpp"
#include "rundata/patches/grid_fractions.hpp"
#include "rundata/patches/object_numbers.hpp"
#include "rundata/patches/patch_preparation.hpp"
#include "rundata/patches/patch_table_edits.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "rundata/patches/thin_plates.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "util/messages/stop.hpp"
#include "util/messages/trace.hpp"
#include "util/per_run.hpp"

namespace braxo {
namespace {

constexpr int32_t RUN_SKIPPED = -999;
constexpr float SCRATCH_FILL = 1.0e19f;
constexpr int32_t NAME_WORDS = 8;

int32_t variable_count() { return std::clamp(NPHI, 0, MAX_NPHI); }

// Where the patch records (record 27, one line a patch in file order) begin in the run data.
int32_t patch_records_unit = 0;
int64_t patch_records_line = 0;
const PerRun per_run{patch_records_unit, patch_records_line};

// The cells along z that a patch's range may reach: a parabolic run keeps one slab (NZ 1) and
// marches it through the NZSTEP steps of its z range.
int32_t z_cells() { return PARAB ? NZSTEP : NZ; }

// ---- Checks of the area as read ----------------------------------------------------------------
[[gnu::cold, noreturn]] void stop_bad_extent(int32_t ip, const std::array<int32_t, 6>& e) {
  WRTX40("PATCH extent outside the grid:");
  list_line_to_print_unit({"PATCH ", NAMPAT[ip].view(), " IXF,IXL,IYF,IYL,IZF,IZL=", e[0], e[1],
                           e[2], e[3], e[4], e[5]});
  list_line_to_print_unit({"Grid NX,NY,NZ=", NX, NY, z_cells()});
  error_stop(1);
}

// `pointer` names the word at fault, I0PHCV or I0PHCL, for the line that says where it stands.
[[gnu::cold, noreturn]] void stop_bad_pointers(int32_t v, std::string_view pointer) {
  WRTX40("COVAL pointers outside the PATCH area:");
  list_line_to_print_unit({"Variable ", v, NAME[v].view(), " I0PHCV=", I0PHCV[v] - I0PAT,
                           " I0PHCL=", I0PHCL[v] - I0PAT, " NPATCV=", NPATCV});
  // The file's pointers count from the area's start: the entries stand at 10 NUMPAT, + 4, ...,
  // and a variable without entries points at the area's end (its last one entry before).
  const int64_t first = PATREC_WORDS * int64_t{NUMPAT};
  const int64_t value = (pointer == "I0PHCV" ? I0PHCV[v] : I0PHCL[v]) - int64_t{I0PAT};
  const std::string place =
      variable_setting_place(pointer, v, std::to_string(value) + ", not an entry's offset");
  if (!place.empty()) WRTX80(place);
  const int64_t end = NPATCV;
  const int64_t last = end - COVENT_WORDS;
  std::string entries = "No entries";
  if (last >= first) {
    entries = "Entries at " + std::to_string(first);
    if (last > first + COVENT_WORDS) entries += ", " + std::to_string(first + COVENT_WORDS) + ", ...";
    if (last > first) entries += (last > first + COVENT_WORDS ? " " : ", ") + std::to_string(last);
  }
  WRTX80(" " + entries + "; none: I0PHCV " + std::to_string(end) + ", I0PHCL " +
         std::to_string(last) + ".");
  error_stop(1);
}

[[gnu::cold, noreturn]] void stop_unknown_patch(int32_t v, float number) {
  WRTX40("COVAL for a PATCH that does not exist:");
  list_line_to_print_unit({"Variable ", NAME[v].view(), " PATCH number ", number, " NUMPAT=",
                           NUMPAT});
  error_stop(1);
}

[[gnu::cold, noreturn]] void stop_short_area() {
  WRTX40("PATCH area too short for its PATCHes:");
  list_line_to_print_unit({"NUMPAT=", NUMPAT, " NPATCV=", NPATCV});
  error_stop(1);
}

// Each cell range lies in the grid, first before last; all six 0 means the whole domain.
// The words 3 and 4 of a model-editor object (name "^...") hold its facetdat number and face
// code until the object set-up has placed it; the set-up checks the objects it does not place.
void check_extents() {
  for (int32_t ip = 1; ip <= NUMPAT; ++ip) {
    if (ASAP && NAMPAT[ip][0] == '^') continue;
    if (!check_patch_extent(ip)) return;
  }
}

// A parabolic march carries the flow from each step to the next through the steps' high faces:
// an outlet there (a mass COVAL of R1 that is a conductance, not FIXFLU) would drain every step
// of its range, where the march has no downstream boundary, its last step being its end. With
// IPARAB 0 the march takes each step's mean pressure from the step's mass flow, as in a
// confined flow: an outlet anywhere leaves that pressure without a rule (the march stopped at
// the outlet's first step, "ZERO F(KZAH+1) in comppp"). Checked in file order, before the
// sort, so that the patch's line is known.
void check_parabolic_outlets() {
  if (!PARAB || variable_count() < stdvar::R1) return;
  for (int64_t q = I0PHCV[stdvar::R1]; q <= I0PHCL[stdvar::R1]; q += COVENT_WORDS) {
    const int32_t ip = truncated_patch_number(F[q + 1]);
    if (ip < 1 || ip > NUMPAT) continue;
    const int32_t t = patch_type(ip);
    const float coefficient = F[q + 2];
    if (!(coefficient > 0.0f) || coefficient == FIXFLU) continue;
    if (t != TYPE_HIGH && IPARAB != 0) continue;
    const std::string name(trim_right(NAMPAT[ip].view()));
    WRTX40("An outlet where a march has none:");
    WRTX80(" PATCH " + name + " of type " + std::string(trim_right(patch_type_name(t).view())) +
           " has a pressure COVAL of R1, and PARAB is T.");
    if (t == TYPE_HIGH) {
      WRTX80(" The march carries the flow from step to step through the HIGH faces; its last");
      WRTX80(" step is its downstream end, where the flow leaves without a patch.");
    } else {
      WRTX80(" IPARAB 0 takes each step's mean pressure from the step's mass flow, as in a");
      WRTX80(" confined flow. A free boundary needs the pressure imposed: IPARAB 1.");
      const std::string iparab = setting_place("IDAT", 39, "IPARAB 0");
      if (!iparab.empty()) WRTX80(iparab);
    }
    if (patch_records_line > 0)
      WRTX80(run_data_value_place(patch_records_unit, patch_records_line,
                                  brxdat_format::PATCH_NUMBERS, int64_t{PATREC_WORDS} * (ip - 1) + 2,
                                  "type of PATCH " + name, "a pressure outlet"));
    error_stop(1);
  }
}

// Every variable's entries lie in the entry part of the area and name existing patches. A
// variable without entries has its last entry's pointer one entry before its first, which lies
// at an entry of the area or at its end; it is pointed at the end, where ADDCOV appends. A
// pointer anywhere else would drop the variable's entries, or take another's, without a word.
void check_covals() {
  const int64_t first_entry = static_cast<int64_t>(I0PAT) + PATREC_WORDS * NUMPAT;
  const int64_t entries = (NPATCV - int64_t{PATREC_WORDS} * NUMPAT) / COVENT_WORDS;
  const int64_t last_entry = first_entry + COVENT_WORDS * (entries - 1);
  const int32_t end = I0PAT + NPATCV;
  const auto at_entry = [&](int64_t q) {
    return q >= first_entry && (q - first_entry) % COVENT_WORDS == 0;
  };
  for (int32_t v = 1; v <= variable_count(); ++v) {
    const int64_t a = I0PHCV[v], b = I0PHCL[v];
    if (b < a) {
      if (!at_entry(a) || a > end) stop_bad_pointers(v, "I0PHCV");
      if (b != a - COVENT_WORDS) stop_bad_pointers(v, "I0PHCL");
      I0PHCV[v] = end;
      I0PHCL[v] = end - COVENT_WORDS;
      continue;
    }
    if (!at_entry(a) || a > last_entry) stop_bad_pointers(v, "I0PHCV");
    if (!at_entry(b) || b > last_entry) stop_bad_pointers(v, "I0PHCL");
    for (int64_t q = a; q <= b; q += COVENT_WORDS) {
      const int32_t ip = truncated_patch_number(F[q + 1]);
      if (ip < 1 || ip > NUMPAT) {
        stop_unknown_patch(v, F[q + 1]);
      }
    }
  }
}

// ---- Steps of the first phase ------------------------------------------------------------------
// Reserves and reads the area; false when the read failed (the run is then skipped).
bool read_patch_area() {
  if (NPATCV < PATREC_WORDS * int64_t{NUMPAT}) {
    stop_short_area();
  }
  if (int64_t{NPATCV} + NFTOT >= NFMAX) {
    WRTX40("Insufficient space in F-array even for");
    WRTX40("storage of patch and coval data.");
    FTOOSM(int64_t{NPATCV} + NFTOT, NFMAX);
    return false;
  }
  allocate_words(I0PAT, NPATCV);
  if (DBSODA) {
    WRTX40("npatcv is number of patch-related items");
    WRTX40("i0pat is starting location in f-array");
    WRNI2("npatcv", NPATCV, "i0pat", I0PAT);
  }
  // The file's pointers count from the area's start; one far outside it must not wrap round
  // into it (check_covals judges them).
  const auto moved = [](int32_t pointer) {
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{pointer} + I0PAT, INT32_MIN, INT32_MAX));
  };
  for (int32_t v = 1; v <= variable_count(); ++v) {
    I0PHCV[v] = moved(I0PHCV[v]);
    I0PHCL[v] = moved(I0PHCL[v]);
  }
  patch_records_unit = FREFTB[RUN_DATA_REFERENCE].LU;
  patch_records_line = run_data_next_line(patch_records_unit);
  RDDF10(2, I0PAT + 1, NFTOT);
  return LSWEEP != RUN_SKIPPED;
}

// No patch area: no patches, and every variable without COVALs.
void forget_patch_area() {
  I0PAT = 0;
  NPATCV = 0;
  NUMPAT = 0;
  IR1 = 0;
  IR2 = 0;
  for (int32_t v = 1; v <= variable_count(); ++v) {
    I0PHCV[v] = 0;
    I0PHCL[v] = 0;
  }
}

// Fine-grid volumes and thin plates add their patches before the sort.
void prepare_plates_and_fine_grids() {
  if (SEGMAL) {
    ASAP = true;
    CSG[3] = "FGEM";
  }
  LFGEM = CSG[3] == "FGEM";
  LCUTCL = static_cast<bool>(SEGMAL);
  if (LFGEM) {
    LFGEM5 = static_cast<bool>(LSG[5]);
    layout::take(layout_hooks.fine_grid_volumes, "DEFVRS");
  }
  LPLTPA = false;
  LPLTX = false;
  LPLTY = false;
  LPLTZ = false;
  LPLTVL = false;
  if (ASAP) layout::take(layout_hooks.plate_objects, "PLTOBJ");
  // Partners ("PLT_") and pressure-drop patches ("PPD") appended on the way are not plates.
  for (int32_t ip = 1; ip <= NUMPAT; ++ip) {
    if (!name_begins(NAMPAT[ip], "PLT*")) continue;
    LPLTPA = true;
    PlateFlags flags{};
    PPLATE(1, ip, flags);
  }
}

// ---- SORT ----------------------------------------------------------------------------------------
enum Group { INITIAL_VALUE, MASS_FLOW, WALL, OTHER, PRINT_OUT, GROUPS };

[[gnu::cold, noreturn]] void stop_bad_type(int32_t ip, int32_t t) {
  list_line_to_print_unit({"KPAT, IPT,I0PAT= ", I0PAT + PATREC_WORDS * (ip - 1), ip, I0PAT});
  list_line_to_print_unit({"PATCH type: ", t});
  list_line_to_print_unit({"PATCH name: ", NAMPAT[ip].view()});
  list_line_to_print_unit({t > 30 ? "TYPE too big in SORT" : "TYPE unknown in SORT"});
  error_stop(1, StopScope::program);
}

// Per patch number: some entry of variable v (read form) carries it.
std::vector<bool> patches_with_entries(int32_t v) {
  std::vector<bool> carried(static_cast<size_t>(NUMPAT) + 1, false);
  if (v > variable_count()) return carried;
  for (int64_t q = I0PHCV[v]; q <= I0PHCL[v]; q += COVENT_WORDS) {
    const int32_t ip = truncated_patch_number(F[q + 1]);
    if (ip >= 1 && ip <= NUMPAT) carried[static_cast<size_t>(ip)] = true;
  }
  return carried;
}

// The SKIP/STLS names and the "-HW" ... "-EW" walls that lie on the boundary they name.
bool dropped(int32_t ip) {
  const Text8& n = NAMPAT[ip];
  if (n[0] == '^') {
    const std::string_view code = n.view().substr(1, 4);
    return code == "SKIP" || code == "STLS";
  }
  const std::string_view head = n.view().substr(0, 4);
  if (head == "SKIP" || head == "STLS") return true;
  const int32_t l = NAMLEN(n);
  if (l < 4 || n[l - 3] != '-') return false;
  const std::string_view tail = n.view().substr(static_cast<size_t>(l - 2), 2);
  if (tail == "HW") return patch_extent(ip, 8) == NZ;
  if (tail == "LW") return patch_extent(ip, 7) == 1;
  if (tail == "NW") return patch_extent(ip, 6) == NY;
  if (tail == "SW") return patch_extent(ip, 5) == 1;
  if (tail == "WW") return patch_extent(ip, 3) == 1;
  if (tail == "EW") return patch_extent(ip, 4) == NX;
  return false;
}

// A scratch piece of `words` words after `top` must end within NFMAX.
bool scratch_fits(int64_t top, int64_t words) {
  if (top + words <= NFMAX) return true;
  FTOOSM(top + words, NFMAX);
  return false;
}

// COVALs that the new area keeps: those of stored variables and of R1, R2 and RS.
bool keeps_covals(int32_t v) { return (v >= stdvar::R1 && v <= stdvar::RS) || LSTORD(v); }

// Per old patch number, the first entry of variable v (read form) with a setting; 0 for none.
void settings_of(int32_t v, std::vector<int64_t>& first) {
  std::fill(first.begin(), first.end(), 0);
  for (int64_t q = I0PHCV[v]; q <= I0PHCL[v]; q += COVENT_WORDS) {
    const int32_t ip = truncated_patch_number(F[q + 1]);
    if (ip < 1 || ip > NUMPAT || first[ip] != 0) continue;
    first[ip] = q;
  }
  for (int64_t& q : first) {
    if (q != 0 && F[q + 2] == NO_COVAL) q = 0;
  }
}

}  // namespace

bool check_patch_extent(int32_t ip) {
  const int32_t cells[3] = {NX, NY, z_cells()};
  std::array<int32_t, 6> e{};
  for (int k = 0; k < 6; ++k) e[k] = patch_extent(ip, 3 + k);
  if (std::all_of(e.begin(), e.end(), [](int32_t w) { return w == 0; })) return true;
  for (int d = 0; d < 3; ++d) {
    if (e[2 * d] < 1 || e[2 * d + 1] > cells[d] || e[2 * d] > e[2 * d + 1]) {
      stop_bad_extent(ip, e);
    }
  }
  return true;
}

int32_t NAMLEN(const Text8& name) {
  int32_t l = 0;
  while (l < 8 && name[static_cast<size_t>(l)] != ' ') ++l;
  return l;
}

namespace {

// One SORT call: the group counts it returns and the scratch pieces it lays out above NFTOT.
struct SortCall {
  int32_t &ninit, &ntypes, &nprint, &nmass, &nwall;
  int32_t numpat = 0;
  std::vector<bool> mass_flow{};
  int64_t base = 0;  // the order list: F[base + j], j = 1..numpat
  std::array<int32_t, GROUPS> count{};
  std::array<int32_t, GROUPS + 1> start{};
  int32_t np = 0;  // patches kept
  int32_t nphi = 0;
  int64_t records = 0, counters = 0, names = 0, entries = 0, pointers = 0;
  int64_t entry_words = 0;
  std::vector<int32_t> kept{};  // old patch number of new patch K, K = 1..np
};

// Counting pass: groups, and the mass-flow mark (word 1 negated while the sort runs).
bool count_groups(SortCall& c) {
  const int32_t nv = ONEPHS ? stdvar::R1 : stdvar::R2;
  c.mass_flow.assign(static_cast<size_t>(c.numpat) + 1, false);
  const std::vector<bool> phase1_source = patches_with_entries(stdvar::R1);
  const std::vector<bool> phase2_source = nv == stdvar::R2
                                              ? patches_with_entries(stdvar::R2)
                                              : std::vector<bool>(c.mass_flow.size(), false);
  for (int32_t ip = 1; ip <= c.numpat; ++ip) {
    IREG = ip;
    const int32_t t = word_nint(patch_word_index(ip, 2));
    ITYPE = t;
    if (t > 30 || t < 1) {
      stop_bad_type(ip, t);
    }
    if (t >= 26) {
      ++c.ninit;
    } else if (t >= 24) {
      ++c.nprint;
    } else {
      ++c.ntypes;
      const size_t i = static_cast<size_t>(ip);
      const bool mass = phase1_source[i] || phase2_source[i] ||
                        (patch_word(ip, 1) > 0.0f && name_begins(NAMPAT[ip], "BFC"));
      if (mass) {
        patch_word(ip, 1) = -patch_word(ip, 1);
        c.mass_flow[static_cast<size_t>(ip)] = true;
        ++c.nmass;
      } else if (is_wall_type(t)) {
        ++c.nwall;
      }
    }
  }
  return true;
}

// Patches keep their order, names and numbers; the entry pointers become lengths.
void keep_read_order(SortCall& c) {
  c.nmass = 0;
  c.nwall = 0;
  for (int32_t v = 1; v <= variable_count(); ++v) {
    I0PHCL[v] = I0PHCL[v] - I0PHCV[v] + COVENT_WORDS;
  }
}

// The order list: five groups, each in the patches' read order.
bool order_list(SortCall& c) {
  c.base = NFTOT;
  if (!scratch_fits(c.base, c.numpat)) return false;
  c.count = {c.ninit, c.nmass, c.nwall, c.ntypes - c.nmass - c.nwall, c.nprint};
  for (int g = 0; g < GROUPS; ++g) c.start[g + 1] = c.start[g] + c.count[g];
  std::array<int32_t, GROUPS> fill{};
  for (int g = 0; g < GROUPS; ++g) fill[g] = c.start[g];
  for (int32_t ip = 1; ip <= c.numpat; ++ip) {
    const int32_t t = word_nint(patch_word_index(ip, 2));
    Group g = OTHER;
    if (t >= 26) {
      g = INITIAL_VALUE;
    } else if (t >= 24) {
      g = PRINT_OUT;
    } else if (c.mass_flow[static_cast<size_t>(ip)]) {
      g = MASS_FLOW;
      patch_word(ip, 1) = -patch_word(ip, 1);
    } else if (is_wall_type(t)) {
      g = WALL;
    }
    F[c.base + ++fill[g]] = static_cast<float>(ip);
  }
  return true;
}

// Dropping: the list entry is negated and its group shrinks.
void drop_patches(SortCall& c) {
  c.np = c.numpat;
  for (int32_t j = 1; j <= c.numpat; ++j) {
    const int32_t ip = static_cast<int32_t>(F[c.base + j]);
    if (!dropped(ip)) continue;
    if (DBINDX) {
      WRLINE(recio::format_text("(1X,A,A8,A)", {"Warning! PATCH Name= ", NAMPAT[ip].view(),
                                                " is canceled in SORT."}));
    }
    int g = 0;
    while (j > c.start[g + 1]) ++g;
    --c.count[g];
    F[c.base + j] = -F[c.base + j];
    --c.np;
  }
  c.ninit = c.count[INITIAL_VALUE];
  c.nmass = c.count[MASS_FLOW];
  c.nwall = c.count[WALL];
  c.nprint = c.count[PRINT_OUT];
  c.ntypes = c.count[MASS_FLOW] + c.count[WALL] + c.count[OTHER];
}

// Scratch pieces after the list: records, per-variable word counters and names; the kept
// patches' records and names copied there in their new order.
bool copy_kept_patches(SortCall& c) {
  c.records = c.base + c.numpat;
  if (!scratch_fits(c.records, int64_t{PATREC_WORDS} * c.np)) return false;
  c.counters = c.records + int64_t{PATREC_WORDS} * c.np;
  c.nphi = variable_count();
  if (!scratch_fits(c.counters, c.nphi)) return false;
  for (int32_t v = 1; v <= c.nphi; ++v) set_word_int(c.counters + v, 0);
  c.names = c.counters + c.nphi;
  if (!scratch_fits(c.names, int64_t{NAME_WORDS} * c.np)) return false;
  c.entries = c.names + int64_t{NAME_WORDS} * c.np;

  c.kept.reserve(static_cast<size_t>(c.np));
  for (int32_t j = 1; j <= c.numpat; ++j) {
    if (F[c.base + j] < 0.0f) continue;
    const int32_t ip = static_cast<int32_t>(F[c.base + j]);
    c.kept.push_back(ip);
    const int64_t k = static_cast<int64_t>(c.kept.size());
    F[c.records + PATREC_WORDS * (k - 1) + 1] = static_cast<float>(k);
    for (int32_t w = 2; w <= PATREC_WORDS; ++w) {
      F[c.records + PATREC_WORDS * (k - 1) + w] = patch_word(ip, w);
    }
    for (int32_t n = 0; n < NAME_WORDS; ++n) {
      F[c.names + NAME_WORDS * (k - 1) + n + 1] =
          static_cast<float>(static_cast<unsigned char>(NAMPAT[ip][static_cast<size_t>(n)]));
    }
  }
  return true;
}

// Entries, and per-variable first-entry pointers: the kept patches' first entry of each
// variable with a setting, renumbered; counters hold 4 words per such entry.
bool gather_entries(SortCall& c) {
  std::vector<int64_t> first(static_cast<size_t>(c.numpat) + 1, 0);
  c.entry_words = 0;
  for (int32_t v = 1; v <= c.nphi; ++v) {
    if (!keeps_covals(v)) continue;
    settings_of(v, first);
    int32_t words = 0;
    for (int32_t ip : c.kept) words += first[static_cast<size_t>(ip)] != 0 ? COVENT_WORDS : 0;
    set_word_int(c.counters + v, words);
    c.entry_words += words;
  }
  if (!scratch_fits(c.entries, c.entry_words)) return false;
  c.pointers = c.entries + c.entry_words;
  if (!scratch_fits(c.pointers, c.nphi)) return false;

  int64_t next = c.entries;
  for (int32_t v = 1; v <= c.nphi; ++v) {
    if (!keeps_covals(v) || word_int(c.counters + v) == 0) {
      set_word_int(c.pointers + v, static_cast<int32_t>(c.pointers));
      continue;
    }
    settings_of(v, first);
    set_word_int(c.pointers + v, static_cast<int32_t>(next));
    for (size_t k = 0; k < c.kept.size(); ++k) {
      const int64_t q = first[static_cast<size_t>(c.kept[k])];
      if (q == 0) continue;
      F[next + 1] = static_cast<float>(k + 1);
      F[next + 2] = F[q + 2];
      F[next + 3] = F[q + 3];
      F[next + 4] = F[q + 4];
      next += COVENT_WORDS;
    }
  }
  return true;
}

// The new area replaces the old one from the same start; the scratch lies above both.
void replace_area(const SortCall& c) {
  NFTOT -= NPATCV;
  NPATCV = static_cast<int32_t>(int64_t{PATREC_WORDS} * c.np + c.entry_words);
  allocate_words(I0PAT, NPATCV);
  NXNY = NXNYST;
  const int64_t record_words = int64_t{PATREC_WORDS} * c.np;
  std::memmove(&F[I0PAT + 1], &F[c.records + 1], static_cast<size_t>(record_words) * sizeof(float));
  std::memmove(&F[I0PAT + 1 + record_words], &F[c.entries + 1],
               static_cast<size_t>(c.entry_words) * sizeof(float));
  for (int32_t v = 1; v <= c.nphi; ++v) {
    const int64_t p = word_int(c.pointers + v);
    I0PHCV[v] = p == c.pointers ? I0PAT + NPATCV
                                : static_cast<int32_t>(I0PAT + record_words + (p - c.entries));
    I0PHCL[v] = word_int(c.counters + v);
  }

  for (int32_t ip = 1; ip <= c.numpat; ++ip) NAMPAT[ip] = "";
  for (int32_t k = 1; k <= c.np; ++k) {
    char text[NAME_WORDS];
    for (int32_t n = 0; n < NAME_WORDS; ++n) {
      text[n] = static_cast<char>(static_cast<int32_t>(F[c.names + NAME_WORDS * (k - 1) + n + 1]));
    }
    NAMPAT[k] = std::string_view(text, NAME_WORDS);
  }
  NUMPAT = c.np;
  std::fill(&F[NFTOT + 1], &F[c.pointers + c.nphi + 1], SCRATCH_FILL);
}

}  // namespace

void SORT(int32_t& ninit, int32_t& ntypes, int32_t& nprint, int32_t& nmass, int32_t& nwall) {
  if (DBINDX) BANNER(1, "SORT  ", 0);
  ninit = ntypes = nprint = nmass = nwall = 0;
  SortCall c{ninit, ntypes, nprint, nmass, nwall};
  c.numpat = NUMPAT;
  if (!count_groups(c)) return;
  if (LDAT[27]) {
    keep_read_order(c);
    return;
  }
  if (!order_list(c)) return;
  drop_patches(c);
  if (!copy_kept_patches(c) || !gather_entries(c)) return;
  replace_area(c);
  if (DBINDX) BANNER(2, "SORT  ", 0);
}

void INDPAT() {
  NAMSUB = "INDPAT";
  clear_patch_tables();
  INFPAT = 0;
  KTZPRF = 0;
  KPLOT = 0;
  if (DBINDX) {
    BANNER(1, "INDPAT", 0);
    WRNI3("npatcv", NPATCV, "nftot", NFTOT, "i0pat", I0PAT);
    WRBLNK();
  }
  if (NPATCV > 0) {
    if (!read_patch_area()) {
      forget_patch_area();
      return;
    }
    check_extents();
    check_covals();
    check_parabolic_outlets();
    prepare_plates_and_fine_grids();
    int32_t ninit = 0, ntypes = 0, nprint = 0;
    SORT(ninit, ntypes, nprint, NMFPAT, NMWALL);
    IR1 = ninit + 1;
    IR2 = ninit + ntypes;
    if (DBINDX) WRNI1("NFT PAT-1", NFTOT);
  } else {
    if (NUMPAT > 0) {
      stop_short_area();
    }
    forget_patch_area();
  }
  INDFRC();
  prepare_patches();
  if (DBINDX) BANNER(2, "INDPAT", 0);
}

}  // namespace braxo

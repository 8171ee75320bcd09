// PICKUP: the footprint a run leaves in the work array and the check of a later run against it.
#include "control/run_pickup.hpp"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "rundata/blocks.hpp"
#include "rundata/layout/layout_state.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_switches.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "util/messages/stop.hpp"

namespace braxo {
namespace {

// The counts of the run data that size the blocks laid out before the stores (fraction tables,
// patches and COVALs, the user's block), by their IDAT words: a later run whose count differs
// lays its stores elsewhere.
struct LayoutCount {
  const int32_t* word;
  const char* name;
  const char* what;
};
const LayoutCount LAYOUT_COUNTS[] = {
    {&NTFR1, "NTFR1", "time fractions"}, {&NXFR1, "NXFR1", "x fractions"},
    {&NYFR1, "NYFR1", "y fractions"},    {&NZFR1, "NZFR1", "z fractions"},
    {&NUMPAT, "NUMPAT", "patches"},      {&NPATCV, "NPATCV", "patch and COVAL words"},
    {&NFUSER, "NFUSER", "words of the user's block"}};

// Where a run's fields lie: enough to tell whether a later layout puts them in the same places.
struct Footprint {
  int32_t run = 0;  // IRUN of the run whose layout this is
  int32_t nx = 0, ny = 0, nz = 0, nphi = 0, domains = 0;
  // The stored variables' slabs, and the previous-time stores of a transient run, all in F:
  // scratch files of slabs end with their run.
  bool in_core = false;
  Logical stored[MAX_NPHI + 1] = {};
  Text4 names[MAX_NPHI + 1];
  int32_t flag_words[MAX_DOMAINS + 1] = {};
  int32_t slab_set[MAX_DOMAINS + 1] = {};
  int32_t slab_pointers[MAX_DOMAINS + 1][M0F_SIZE + 1] = {};
  // The settings that size what the layout puts before the stores.
  int32_t counts[std::size(LAYOUT_COUNTS)] = {};
};

// The footprint of the last run whose fields exist (valid), and that of the run being set up.
// Both live for the process: they carry a run's layout to the next run of the file.
Footprint fields_left, being_set_up;
bool fields_left_valid = false;
bool picking_up = false;

// The storage the run's models made after the property tables (patch-wise values, user and
// group storage, the rest up to NFMAK2), as the previous run left it: the layout of a run that
// picks up sets parts of it afresh, where a restart takes it from the field file.
struct MadeStorage {
  int32_t first = 0, end = 0;  // F(first+1) .. F(end)
  std::vector<float> words;
} made_left;

void keep_made_storage() {
  made_left.first = NFMAK1 + NPRPHI;
  made_left.end = NFMAK2;
  made_left.words.clear();
  if (made_left.first < 0 || made_left.end <= made_left.first || made_left.end > NFDIM) return;
  made_left.words.assign(F + made_left.first + 1, F + made_left.end + 1);
}

void take_footprint(Footprint& f) {
  f.run = IRUN;
  f.nx = NX;
  f.ny = NY;
  f.nz = NZ;
  f.nphi = std::clamp(NPHI, 0, MAX_NPHI);
  f.domains = std::clamp(NUMDMN, 1, MAX_DOMAINS);
  f.in_core = INCORM && (STEADY || INCORJ);
  for (int32_t n = 1; n <= f.nphi; ++n) {
    f.stored[n] = LSTORD(n);
    f.names[n] = NAME[n];
  }
  for (std::size_t k = 0; k < std::size(LAYOUT_COUNTS); ++k) f.counts[k] = *LAYOUT_COUNTS[k].word;
  for (int32_t d = 1; d <= f.domains; ++d) {
    f.flag_words[d] = L0FCDM[d];
    f.slab_set[d] = NFMDM[d];
    std::copy(M0FDM[d] + 1, M0FDM[d] + 1 + 4 * f.nphi, f.slab_pointers[d] + 1);
  }
}

// Empty when `now` lays its stores where `before` left its fields; else the reason why not.
std::string difference(const Footprint& before, const Footprint& now) {
  const std::string previous = "run " + std::to_string(before.run);
  if (!before.in_core) return previous + " kept its fields on scratch files, which end with it.";
  if (!now.in_core) return "this run keeps its fields on scratch files.";
  if (before.nx != now.nx || before.ny != now.ny || before.nz != now.nz) {
    auto cells = [](const Footprint& f) {
      return std::to_string(f.nx) + " x " + std::to_string(f.ny) + " x " + std::to_string(f.nz);
    };
    return "the grid is " + cells(now) + " cells, that of " + previous + " " + cells(before) + ".";
  }
  if (before.nphi != now.nphi) return "NPHI differs from that of " + previous + ".";
  for (int32_t n = 1; n <= now.nphi; ++n) {
    const std::string variable = "variable " + std::to_string(n);
    const std::string name(now.names[n].trimmed());
    if (before.stored[n] != now.stored[n]) {
      return variable + " (" + name + ") is " + (now.stored[n] ? "" : "not ") + "stored, in " +
             previous + " it was " + (before.stored[n] ? "." : "not.");
    }
    if (now.stored[n] && !(before.names[n] == now.names[n])) {
      return variable + " is " + name + ", in " + previous + " it was " +
             std::string(before.names[n].trimmed()) + ".";
    }
  }
  bool same = before.domains == now.domains;
  for (int32_t d = 1; same && d <= now.domains; ++d) {
    same = before.flag_words[d] == now.flag_words[d] && before.slab_set[d] == now.slab_set[d] &&
           std::equal(now.slab_pointers[d] + 1, now.slab_pointers[d] + 1 + 4 * now.nphi,
                      before.slab_pointers[d] + 1);
  }
  if (!same) {
    for (std::size_t k = 0; k < std::size(LAYOUT_COUNTS); ++k) {
      if (before.counts[k] == now.counts[k]) continue;
      const LayoutCount& c = LAYOUT_COUNTS[k];
      return std::string(c.name) + " (" + c.what + ") is " + std::to_string(now.counts[k]) +
             ", in " + previous + " it was " + std::to_string(before.counts[k]) +
             ": its stores lie elsewhere in F.";
    }
    return "its stores lie elsewhere in F than those of " + previous + ".";
  }
  return {};
}

}  // namespace

bool run_picks_up() { return picking_up; }

bool fields_carried_in() { return RSTFLD || picking_up; }

bool decide_pickup(int32_t imain) {
  picking_up = PICKUP && imain > 1 && fields_left_valid;
  // Nothing has touched F since the previous run ended: its layout words still stand.
  if (picking_up) keep_made_storage();
  // From here on the run lays out F anew (over the previous fields, or after the driver's reset):
  // what a later run may pick up are this run's fields once its start-up has made them.
  fields_left_valid = false;
  if (picking_up || !PICKUP || imain <= 1) return picking_up;
  // Two lines of 40 characters, for the printed output and the screen alike.
  const std::string lines[] = {"PICKUP: no earlier run left fields;",
                               "run " + std::to_string(IRUNN) + " starts from its initial values."};
  for (const std::string& line : lines) {
    WRTX40(line);
    WRTXU6(line);
  }
  return false;
}

void check_pickup_layout() {
  take_footprint(being_set_up);
  if (!picking_up) return;
  const std::string why = difference(fields_left, being_set_up);
  if (why.empty()) return;
  begin_stop_message();  // the stop shows these lines, not the layout's counts before them
  WRLINE(" PICKUP: run " + std::to_string(IRUN) + " cannot continue from the fields of run " +
         std::to_string(fields_left.run) + ":");
  WRLINE(" " + why);
  WRLINE(" Give both runs the same grid, variables and patches, or start the later run");
  WRLINE(" from the field file of the earlier one (FIINIT READFI).");
  error_stop(1);
}

void restore_made_storage() {
  if (!picking_up || made_left.words.empty()) return;
  if (made_left.first != NFMAK1 + NPRPHI || made_left.end != NFMAK2) return;
  std::copy(made_left.words.begin(), made_left.words.end(), F + made_left.first + 1);
}

void note_fields_left() {
  fields_left = being_set_up;
  fields_left_valid = true;
}

void note_no_fields_left() {
  fields_left_valid = false;
  picking_up = false;
}

}  // namespace braxo

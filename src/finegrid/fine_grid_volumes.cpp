// DEFVRS, FGPNAM and FGPADD: the objects of a fine-grid run prepared for their domains.
#include "finegrid/fine_grid_volumes.hpp"

#include <array>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "control/env/trace.hpp"
#include "util/messages/stop.hpp"
#include "finegrid/domain_tables.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/patches/patch_table_edits.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "util/access/named_data.hpp"
#include "util/messages/messages.hpp"

namespace braxo {
namespace {

constexpr int FACETDAT_UNIT = 90;
constexpr const char* FACETDAT = "facetdat";
constexpr int32_t DOMAIN_WORD = 5;    // record word of an object patch: its domain
constexpr int32_t FACETDAT_WORD = 3;  // record word of an object patch: its facetdat number
constexpr float PLATE_THICKNESS = 1.0e-6f;

// An object's box, x y z.
struct Box {
  float lo[3] = {}, hi[3] = {};
};

// The object patches in patch order, and which of them are fine-grid volumes (domains 2, 3, ...).
struct Survey {
  std::vector<int32_t> objects;
  std::vector<bool> volume;
  std::vector<int32_t> volumes;
};

std::string trimmed(const Text8& name) { return std::string(name.trimmed()); }

int32_t facetdat_number(int32_t ip) {
  return static_cast<int32_t>(std::lround(std::fabs(patch_word(ip, FACETDAT_WORD))));
}

[[gnu::cold, noreturn]] void stop_for_object(int32_t ip, const std::string& what) {
  WRLINE(" " + std::string(FACETDAT) + ", object " + trimmed(NAMPAT[ip]) + " (number " +
         std::to_string(facetdat_number(ip)) + "):");
  WRLINE(" " + what);
  error_stop(1);
}

// Step 1: every object patch in domain 1; the fine-grid volumes listed, at most nine.
bool survey_objects(Survey& s) {
  for (int32_t ip = 1; ip <= NUMPAT; ++ip) {
    if (NAMPAT[ip][0] != '^') continue;
    patch_word(ip, DOMAIN_WORD) = 1.0f;
    FixedText<14> type;
    SPDGTC("IGESTYPE", NAMPAT[ip].view(), type);
    const bool volume = type == "FINE_GRID_VOL";
    s.objects.push_back(ip);
    s.volume.push_back(volume);
    if (!volume) continue;
    if (static_cast<int32_t>(s.volumes.size()) == MAX_EMBEDDED_GRIDS) {
      WRLINE(" Fine-grid volume " + trimmed(NAMPAT[ip]) + " is one too many: a run holds at most " +
             std::to_string(MAX_EMBEDDED_GRIDS) + " embedded grids");
      error_stop(1);
    }
    s.volumes.push_back(ip);
  }
  NDOMFG = 1 + static_cast<int32_t>(s.volumes.size());
  return true;
}

// The box record after an object header: six reals from column 14 (1P6E13.4), none blank.
bool read_box_record(const std::string& line, Box& b) {
  constexpr size_t FIRST = 13, WIDTH = 13;
  if (line.size() < FIRST + 6 * WIDTH) return false;
  for (size_t f = 0; f < 6; ++f)
    if (line.find_first_not_of(' ', FIRST + f * WIDTH) >= FIRST + (f + 1) * WIDTH) return false;
  float v[6] = {};
  if (recio::read_internal_as_written(line, "(13X,1P6E13.4)", {std::span<float>(v, 6)}) !=
      recio::IO_OK)
    return false;
  for (int a = 0; a < 3; ++a) b.lo[a] = v[2 * a], b.hi[a] = v[2 * a + 1];
  return true;
}

// Step 2: the boxes of the objects by their facetdat numbers. The whole file is searched, so the
// sections may come in any order; the first section of a number counts. Optional frame and limb
// count lines may stand between the header and the box record.
bool read_boxes(const Survey& s, std::vector<Box>& boxes) {
  std::map<int32_t, int32_t> wanted;  // facetdat number -> first object index
  for (size_t k = 0; k < s.objects.size(); ++k) wanted.emplace(facetdat_number(s.objects[k]), 0);
  if (recio::open_unit(FACETDAT_UNIT, {.file = FACETDAT, .status = recio::FileStatus::Old,
                                       .action = recio::FileAction::Read}) != recio::IO_OK) {
    stop_for_object(s.volumes.front(), "the file cannot be opened; a fine-grid run needs the "
                                       "boxes of its objects");
  }
  std::map<int32_t, Box> found;
  std::map<int32_t, int32_t> bad_line;  // number -> line of a box record that does not read
  std::string line;
  int32_t number = 0;
  bool header = false;
  int32_t n = 0;
  while (recio::read_line(FACETDAT_UNIT, line) == recio::IO_OK) {
    ++number;
    if (header) {
      if (line.rfind("* NFRAME=", 0) == 0 || line.rfind("* NLIMBS=", 0) == 0) continue;
      header = false;
      Box b;
      if (read_box_record(line, b)) {
        found.emplace(n, b);
      } else {
        bad_line.emplace(n, number);
      }
      continue;
    }
    if (line.rfind("OBJECT", 0) != 0) continue;
    int32_t id = 0;
    if (recio::read_internal(line, "(7X,I6)", {id}) != recio::IO_OK) continue;
    if (wanted.count(id) != 0 && found.count(id) == 0 && bad_line.count(id) == 0) {
      header = true;
      n = id;
    }
  }
  recio::close_unit(FACETDAT_UNIT);
  if (header) bad_line.emplace(n, number + 1);
  boxes.resize(s.objects.size());
  for (size_t k = 0; k < s.objects.size(); ++k) {
    const int32_t ip = s.objects[k], id = facetdat_number(ip);
    const auto b = found.find(id);
    if (b != found.end()) {
      boxes[k] = b->second;
      continue;
    }
    const auto bad = bad_line.find(id);
    stop_for_object(ip, bad == bad_line.end()
                            ? "no OBJECT header of this number in the file"
                            : "its box record, line " + std::to_string(bad->second) +
                                  ", is short or does not read");
  }
  return true;
}

// Step 3: in a direction of one main-grid cell a fine-grid volume spans the whole grid.
bool volumes_span_single_cell_directions(const std::vector<Box>& domain_box) {
  const int32_t cells[3] = {NX, NY, NZ};
  const float extent[3] = {XULAST, YVLAST, ZWLAST};
  static const char* const message[3] = {"NX=1. Check domain sizes in X-direction!",
                                         "NY=1. Check domain sizes in Y-direction!",
                                         "NZ=1. Check domain sizes in Z-direction!"};
  for (int32_t d = 2; d <= NDOMFG; ++d) {
    for (int a = 0; a < 3; ++a) {
      if (cells[a] != 1) continue;
      const float t = 1.0e-5f * extent[a];
      const Box& b = domain_box[static_cast<size_t>(d)];
      if (std::fabs(b.lo[a]) <= t && std::fabs(b.hi[a] - extent[a]) <= t) continue;
      WRLINE(message[a]);
      list_line_to_print_unit({"The sizes of domain ", d, " and domain 1"});
      list_line_to_print_unit({"are different."});
      error_stop(1);
    }
  }
  return true;
}

bool inside(const Box& outer, const Box& inner) {
  for (int a = 0; a < 3; ++a)
    if (inner.hi[a] > outer.hi[a] || inner.lo[a] < outer.lo[a]) return false;
  return true;
}

// Positive overlap in every direction; in the first direction in which the object is a plate,
// touching is enough.
bool overlaps(const Box& object, const Box& domain) {
  int plate = -1;
  for (int a = 0; a < 3 && plate < 0; ++a)
    if (object.hi[a] - object.lo[a] < PLATE_THICKNESS) plate = a;
  for (int a = 0; a < 3; ++a) {
    const bool touch = a == plate;
    const bool above = touch ? object.hi[a] >= domain.lo[a] : object.hi[a] > domain.lo[a];
    const bool below = touch ? object.lo[a] <= domain.hi[a] : object.lo[a] < domain.hi[a];
    if (!above || !below) return false;
  }
  return true;
}

// Step 5.2: the named data of the object copied for its extra patch: every entry whose item is
// the object's name, again with the new name as item.
bool copy_named_data(const Text8& from, const Text8& to) {
  const FixedText<15> item(from.view()), new_item(to.view());
  const int32_t entries = NSPDAT;
  for (int32_t e = 1; e <= entries; ++e) {
    const std::string_view entry = SPEDAT[e].view();
    if (entry.substr(10, 15) != item.view()) continue;
    if (NSPDAT + 1 >= NSPM) {
      WRLINE("Error !!! SPEDAS array too small.");
      WRLINE("To continue increase SPEDAS array size.");
      error_stop(1);
    }
    std::string copy(entry);
    copy.replace(10, 15, new_item.view());
    SPEDAT[++NSPDAT] = copy;
  }
  return true;
}

// Step 5.2: an extra patch of the object at patch ip for domain d.
bool add_extra_patch(int32_t ip, int32_t d) {
  if (NUMPAT >= MAX_NPNAM) {
    WRLINE(" Object " + trimmed(NAMPAT[ip]) + " crosses fine-grid volume " + std::to_string(d) +
           ", but the patch tables are full (" + std::to_string(MAX_NPNAM) + " patches)");
    error_stop(1);
  }
  const int32_t inew = NUMPAT + 1;
  const Text8 name = FGPNAM(NAMPAT[ip], d);
  FGPADD(ip, inew, name);
  patch_word(inew, DOMAIN_WORD) = static_cast<float>(d);
  return copy_named_data(NAMPAT[ip], name);
}

// Steps 4 and 5: every object that is not a volume goes to the innermost volume that holds it;
// one that crosses a volume's boundary gets an extra patch in it.
bool assign_objects(const Survey& s, const std::vector<Box>& boxes,
                    const std::vector<Box>& domain_box) {
  const int32_t nd = NDOMFG;
  std::vector<std::vector<bool>> cont(nd + 1, std::vector<bool>(nd + 1, false));
  for (int32_t a = 1; a <= nd; ++a)
    for (int32_t b = 1; b <= nd; ++b)
      cont[a][b] = a != b && inside(domain_box[static_cast<size_t>(a)],
                                    domain_box[static_cast<size_t>(b)]);
  for (size_t k = 0; k < s.objects.size(); ++k) {
    if (s.volume[k]) continue;
    const int32_t ip = s.objects[k];
    for (int32_t d = 2; d <= nd; ++d) {
      const Box& box = domain_box[static_cast<size_t>(d)];
      if (inside(box, boxes[k])) {
        const int32_t c = static_cast<int32_t>(std::lround(patch_word(ip, DOMAIN_WORD)));
        if (c >= 1 && c <= nd && cont[c][d]) patch_word(ip, DOMAIN_WORD) = static_cast<float>(d);
      } else if (overlaps(boxes[k], box) && !add_extra_patch(ip, d)) {
        return false;
      }
    }
  }
  return true;
}

}  // namespace

void DEFVRS() {
  if (FLAG) {
    BANNER(1, "DEFVRS", 0);
    WRTX40("%% creates extra patches for fine grids");
  }
  Survey s;
  if (!survey_objects(s)) return;
  if (!s.volumes.empty()) {
    std::vector<Box> boxes;
    if (!read_boxes(s, boxes)) return;
    std::vector<Box> domain_box(static_cast<size_t>(NDOMFG) + 1);
    domain_box[1].hi[0] = XULAST, domain_box[1].hi[1] = YVLAST, domain_box[1].hi[2] = ZWLAST;
    for (size_t k = 0, d = 2; k < s.objects.size(); ++k)
      if (s.volume[k]) domain_box[d++] = boxes[k];
    if (!volumes_span_single_cell_directions(domain_box)) return;
    if (!assign_objects(s, boxes, domain_box)) return;
  }
  if (FLAG) BANNER(2, "defvrs", 0);
}

Text8 FGPNAM(const Text8& name, int32_t n) {
  if (n > 999) {
    WRLINE("Too many embedded Fine-Grid Volumes!");
    error_stop(1);
  }
  const std::string tag = "#" + std::to_string(n);
  std::string_view text = name.view();
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  const size_t room = 8 - text.size();
  if (room == 0) return name;
  if (tag.size() <= room) return Text8(std::string(text) + tag);
  return Text8(std::string(text) + "~");
}

void FGPADD(int32_t iold, int32_t inew, const Text8& name) {
  std::array<float, PATREC_WORDS + 1> record{};
  for (int32_t k = 2; k <= PATREC_WORDS; ++k) record[k] = patch_word(iold, k);
  // ADDPAT numbers the new patch NUMPAT + 1 (= inew) and moves the COVAL entries up.
  ADDPAT(name.view(), 0, 0, 0, 0, 0, 0, 0, 0, 0);
  patch_word(inew, 1) = static_cast<float>(inew);
  for (int32_t k = 2; k <= PATREC_WORDS; ++k) patch_word(inew, k) = record[k];
  const int32_t variables = std::min(NPHI, MAX_NPHI);
  for (int32_t v = 1; v <= variables; ++v) {
    const int64_t q = first_entry_as_read(iold, v);
    if (q == 0) continue;
    const float coef = F[q + 2], value = F[q + 3], fourth = F[q + 4];
    // The new patch has the highest number: its entry becomes the variable's last.
    ADDCOV(inew, v, coef, value);
    NPATCV += COVENT_WORDS;
    F[int64_t{I0PHCL[v]} + 4] = fourth;
  }
}

}  // namespace braxo

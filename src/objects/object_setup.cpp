// The object set-up VRBBOX, the object boxes DOMBOX and the plate shift PLTSFT.
#include "objects/object_setup.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "control/env/system_routines.hpp"
#include "control/run_defaults.hpp"
#include "util/messages/stop.hpp"
#include "finegrid/domain_services.hpp"
#include "finegrid/fine_grid_mesh.hpp"
#include "finegrid/fine_grid_start.hpp"
#include "objects/facet_measures.hpp"
#include "objects/facetdat_reader.hpp"
#include "objects/object_attributes.hpp"
#include "objects/object_classes.hpp"
#include "objects/object_domains.hpp"
#include "objects/object_masks.hpp"
#include "objects/object_placement.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_state.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/patches/patch_storage.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "util/access/named_data.hpp"
#include "util/messages/messages.hpp"
#include "util/scoped_word.hpp"

namespace braxo {
namespace {

// Without the objects (ASAP off) the set-up runs only to make the main grid the one domain of a
// fine-grid run, and no patch is an object.
bool object_name(const Text8& name) { return ASAP && name[0] == '^'; }

// A zeroed block of `words` words (none for 0 words).
void take_block(int32_t& l0, int64_t words) {
  allocate_words(l0, static_cast<int32_t>(words));
  if (words > 0) std::fill(F + l0 + 1, F + l0 + 1 + words, 0.0f);
}

void set_object_bit(int32_t ip) {
  if (INFPAT <= 0) return;
  int32_t w = word_int(int64_t{INFPAT} + ip);
  BITSET(w, 1);
  set_word_int(int64_t{INFPAT} + ip, w);
}

// Steps 1 and 2: the object count and the arrays.
void make_arrays() {
  NVROBJ = 0;
  for (int32_t ip = 1; ip <= NUMPAT; ++ip) {
    if (!object_name(NAMPAT[ip])) continue;
    ++NVROBJ;
    set_object_bit(ip);
  }
  OBJPRS = NVROBJ > 0;
  take_block(L0VRIN, int64_t{NVRINF} * NVROBJ);
  take_block(L0VRLM, int64_t{VRLIMS_WORDS} * NVROBJ);
  take_block(L0MSKX, NUMPAT);
  L0DMPT = L0FGBX = 0;
  object_domains = ObjectDomains{};
  // Domain 1 alone until the fine-grid volumes are counted.
  NDOMFG = 1;
  for (int32_t n = 1; n <= MAX_DOMAINS; ++n) {
    PARDOM[n] = 0;
    EMBED[n] = false;
    for (int32_t f = 1; f <= NFACES; ++f) FINEF[n][f] = IPLIM[n][f] = 0;
  }
  if (LFGEM || LCUTCL) take_block(L0DMPT, int64_t{DOMPAT_WORDS} * NUMPAT);
  if (LFGEM) take_block(L0FGBX, int64_t{FGBOX_WORDS} * NVROBJ);
}

// The class index that the run data give object patch ip (0 for none or an unknown class).
int32_t class_in_run_data(int32_t ip) {
  FixedText<14> c;
  int32_t ierr = 0, i = 0;
  float r = 0.0f;
  bool l = false;
  SPDGET("IGESTYPE", NAMPAT[ip].view(), 4, r, i, l, std::span<char>(c.c, 14), ierr);
  return ierr == 0 ? object_class_index(c) : 0;
}

// A refinement factor of a FINE_GRID_VOL object, into both faces of its direction (odd face f):
// below 1 stops the run, above 1 in a direction of one cell is refused.
bool refinement(int32_t ip, const char* item, int32_t cells, char axis, int32_t (&ratios)[NFACES + 1],
                int32_t f) {
  int32_t& factor = ratios[f];
  factor = 1;
  object_attribute(ip, NAMPAT[ip].view(), item, factor);
  if (factor < 1) {
    WRLINE(" Refinement factor " + std::string(item) + " = " + std::to_string(factor) +
           " of object " + std::string(NAMPAT[ip].trimmed()) + " must be at least 1");
    error_stop(1);
  }
  if (factor > 1 && cells == 1) {
    WRLINE(std::string("Refinement in ") + axis + "-direction disallowed");
    factor = 1;
  }
  ratios[f + 1] = factor;
  return true;
}

// A FINE_GRID_VOL object makes a domain; the eleventh stops the run.
bool add_domain(int32_t k, int32_t ip) {
  if (NDOMFG >= MAX_DOMAINS) {
    WRLINE(" Object " + std::string(NAMPAT[ip].trimmed()) + " would make domain " +
           std::to_string(NDOMFG + 1) + "; a run holds at most " + std::to_string(MAX_DOMAINS) +
           " domains");
    error_stop(1);
  }
  const int32_t n = ++NDOMFG;
  object_domains.DOMOBJ[n] = k;
  DOMPAT(ip, 1) = static_cast<float>(n);
  DOMPAT(ip, 2) = 1.0f;
  return refinement(ip, "FINEX", NX, 'x', FINEF[n], 3) &&
         refinement(ip, "FINEY", NY, 'y', FINEF[n], 1) &&
         refinement(ip, "FINEZ", NZ, 'z', FINEF[n], 5);
}

// Step 3: object numbers, VRINFO words 1..3, VRLIMS, names and the domains of fine-grid volumes.
bool number_objects() {
  int32_t k = 0;
  for (int32_t ip = 1; ip <= NUMPAT; ++ip) {
    F[int64_t{L0MSKX} + ip] = 0.0f;
    if (!object_name(NAMPAT[ip])) {
      FixedText<12> name("NOTSET");
      SPDGTC("OBJNAM", attribute_name('!', ip), name);
      OBJNMT[ip] = name;
      continue;
    }
    ++k;
    F[int64_t{L0MSKX} + ip] = static_cast<float>(k);
    VRINFO(k, 1) = static_cast<float>(ip);
    FixedText<12> name("NOTSET");
    SPDGTC("OBJNAM", NAMPAT[ip].view(), name);
    OBJNMT[ip] = name;
    if (LFGEM) {
      const int32_t index = class_in_run_data(ip);
      VRINFO(k, 2) = static_cast<float>(index);
      if (index == CLASS_FINE_GRID_VOL && !add_domain(k, ip)) return false;
    }
    VRINFO(k, 3) = static_cast<float>(SHAPELESS_OBJECT);  // until its facets place it
    for (int w = 1; w <= VRLIMS_WORDS; ++w) VRLIMS(k, w) = patch_word(ip, 2 + w);
  }
  return true;
}

// The sizes of domain n from its index limits, and the largest sizes over the domains.
void domain_sizes(int32_t n) {
  NXDOM[n] = IDLIM[n][3];
  NYDOM[n] = IDLIM[n][1];
  NZDOM[n] = IDLIM[n][5];
  NXNYD[n] = NXDOM[n] * NYDOM[n];
  NCELLD[n] = NXNYD[n] * NZDOM[n];
  NXMXD = std::max(NXMXD, NXDOM[n]);
  NYMXD = std::max(NYMXD, NYDOM[n]);
  NZMXD = std::max(NZMXD, NZDOM[n]);
  // The layout makes every domain's stores from its whole-field length, and sizes the stores that
  // serve every domain from the largest sizes.
  NXYZDM[n] = NCELLD[n];
  NXDMAX = std::max(NXDMAX, NXDOM[n]);
  NYDMAX = std::max(NYDMAX, NYDOM[n]);
  NZDMAX = std::max(NZDMAX, NZDOM[n]);
}

// Step 4: the cell ranges of domain 1 and the domain words of the object patches.
void domain_one() {
  // Domain 1 is the whole grid: its own box (the cell ranges of the objects' domain 1).
  const int32_t limits[7] = {0, NY, 1, NX, 1, NZ, 1};
  for (int32_t f = 1; f <= NFACES; ++f) IDLIM[1][f] = IPLIM[1][f] = limits[f];
  if (!(LFGEM || LCUTCL)) return;
  // Ratio 1, not embedded.
  for (int32_t f = 1; f <= NFACES; ++f) FINEF[1][f] = 1;
  EMBED[1] = false;
  NXMXD = NYMXD = NZMXD = 0;
  domain_sizes(1);
  FGMESH(1, 1);
  // The layout that follows lays out, and the main loop visits, every domain defined.
  NUMDMN = NDOMFG;
  IDMN = 1;
  ObjectDomains& d = object_domains;
  for (int32_t e = 1; e <= NDOMFG; ++e) {
    d.saved_fine[0][e] = FINEF[e][3];
    d.saved_fine[1][e] = FINEF[e][1];
    d.saved_fine[2][e] = FINEF[e][5];
  }
  for (int32_t k = 1; k <= NVROBJ; ++k) {
    const int32_t ip = patch_of_object(k);
    if (ip > 0) DOMPAT(ip, 2) = patch_word(ip, 5);
  }
}

// Step 7 for one found object: outside fine-grid runs placed and coded on the main grid; in them
// its box and measures go to FGBOX for step 8.
void place_found(int32_t k) {
  const int32_t ip = patch_of_object(k);
  if (ip == 0) return;
  ObjectShape s = object_shape(k);
  snap_plate(s);
  shape_measures(k, s);
  if (LFGEM) {
    const float words[8] = {s.box[3], s.box[2], s.box[1], s.box[0],
                            s.box[5], s.box[4], s.volume, s.surface};
    for (int w = 0; w < 8; ++w) FGBOX(k, 1 + w) = words[w];
    for (int w = 0; w < 6; ++w) FGBOX(k, 9 + w) = s.ratio[w];
    return;
  }
  code_object(k, ip, s);
}

bool found(int32_t k) { return static_cast<size_t>(k) < object_found.size() && object_found[k]; }

// Stops the set-up on object k (patch ip), which its facets cannot make, saying why.
[[noreturn]] void unbuilt(int32_t k, int32_t ip, const std::string& why,
                          const std::string& more = "") {
  WRLINE("VRBBOX: object " + std::string(NAMPAT[ip].trimmed()) + " (OBJECT " +
         std::to_string(facetdat_number(k)) + " of facetdat) cannot be built:");
  WRLINE(" " + why);
  if (!more.empty()) WRLINE(" " + more);
  error_stop(1);
}

// Why object k has no shape: what the reader found wrong with its section, or that no section
// named it.
std::string why_not_found(int32_t k) {
  const FacetdatPlace& place = object_facetdat[static_cast<size_t>(k)];
  if (!place.fault.empty()) return place.fault;
  if (facetdat_lines < 0) return "there is no facetdat file";
  if (facetdat_ended_early)
    return "facetdat was read to line " + std::to_string(facetdat_lines) +
           " only (a field there does not read), before any section of it";
  return "facetdat (" + std::to_string(facetdat_lines) + " lines) holds no OBJECT " +
         std::to_string(facetdat_number(k));
}

// A body whose facets cannot make it would leave the run without it: a BLOCKAGE, or a NULL object
// (whose cells are those its facets mark), that facetdat gives no shape (no file, no section of
// its number, a section cut short or holding a count that does not fit), or a solid one whose
// facets face inwards (they mark no cell) or whose box lies wholly outside the grid. Such a run
// stops at set-up naming the object, the file and the line. Objects of the other classes keep
// their run-data extent without a section, and a moving object may start outside the grid.
void refuse_unbuilt_bodies() {
  if (masks_from_restart()) return;
  const float length[3] = {XULAST, YVLAST, ZWLAST};
  for (int32_t k = 1; k <= NVROBJ; ++k) {
    const int32_t ip = patch_of_object(k);
    if (ip == 0) continue;
    const int32_t index = class_in_run_data(ip);
    if (index != CLASS_BLOCKAGE && index != CLASS_NULL) continue;
    if (!found(k)) unbuilt(k, ip, why_not_found(k));
    if (object_frames(k) > 1 || object_orientation(k) != 7) continue;
    const std::string section =
        "facetdat line " + std::to_string(object_facetdat[static_cast<size_t>(k)].line) + ": ";
    const ObjectShape s = object_shape(k);
    if (!BFC) {
      for (int32_t d = 0; d < 3; ++d) {
        if (std::min(s.box[2 * d + 1], length[d]) > std::max(s.box[2 * d], 0.0f)) continue;
        unbuilt(k, ip, section + "its BOUNDING BOX lies outside the grid in " + "xyz"[d] + ":",
                recio::format_text("(1P,E10.3,' to',E10.3,' against 0 to',E10.3)",
                                   {s.box[2 * d], s.box[2 * d + 1], length[d]}));
      }
    }
    const ScopedWord keep_count(NFACQ, s.nfacet), keep_table(L0FACQ, frame_facets(k, 1));
    const double volume = signed_volume();
    if (volume < 0.0)
      unbuilt(k, ip, section + "its facets face inwards (they enclose " +
                         recio::format_text("(1PE10.3)", {static_cast<float>(volume)}) + " m3)");
  }
}

// Box of domain d (0 the whole grid), XMIN XMAX YMIN YMAX ZMIN ZMAX.
std::array<float, 6> domain_box(int32_t d) {
  std::array<float, 6> b{};
  DOMBOX(d == 1 ? 0 : object_domains.DOMOBJ[d], b[0], b[1], b[2], b[3], b[4], b[5]);
  return b;
}

// e's box strictly inside d's box widened by 1e-4 of d's size.
bool box_inside(const std::array<float, 6>& d, const std::array<float, 6>& e) {
  for (int a = 0; a < 3; ++a) {
    const float margin = 1.0e-4f * (d[2 * a + 1] - d[2 * a]);
    if (!(e[2 * a] > d[2 * a] - margin && e[2 * a + 1] < d[2 * a + 1] + margin)) return false;
  }
  return true;
}

// Step 8: nesting of the fine-grid domains, their cell ranges and meshes, then the other objects
// on the grid of the domain that holds them.
void fine_grid_domains() {
  ObjectDomains& od = object_domains;
  const int32_t nd = NDOMFG;
  for (int32_t d = 1; d <= nd; ++d)
    for (int32_t e = 1; e <= nd; ++e)
      od.DOMINS[d][e] = d != e && box_inside(domain_box(d), domain_box(e));
  // Only the nearest container is kept.
  bool direct[MAX_DOMAINS + 1][MAX_DOMAINS + 1] = {};
  for (int32_t d = 1; d <= nd; ++d)
    for (int32_t f = 1; f <= nd; ++f) {
      direct[d][f] = od.DOMINS[d][f];
      for (int32_t e = 1; e <= nd && direct[d][f]; ++e)
        if (od.DOMINS[d][e] && od.DOMINS[e][f]) direct[d][f] = false;
    }
  for (int32_t d = 1; d <= nd; ++d)
    for (int32_t e = 1; e <= nd; ++e) od.DOMINS[d][e] = direct[d][e];
  for (int32_t e = 2; e <= nd; ++e) {
    int32_t parent = 1;
    for (int32_t d = 1; d <= nd; ++d)
      if (od.DOMINS[d][e]) {
        parent = d;
        break;
      }
    PARDOM[e] = parent;
    const int32_t k = od.DOMOBJ[e];
    const int32_t ip = patch_of_object(k);
    if (ip == 0) continue;
    DOMPAT(ip, 2) = static_cast<float>(parent);
    const std::array<float, 6> box = domain_box(e);
    int32_t range[6] = {1, NX, 1, NY, 1, NZ};
    FGRNGE(parent, box.data(), range);
    if (object_frames(k) > 1) {
      const int32_t whole[6] = {1, NX, 1, NY, 1, NZ};
      std::copy(whole, whole + 6, range);
    }
    for (int w = 0; w < 6; ++w) patch_word(ip, 3 + w) = static_cast<float>(range[w]);
    // The box of domain e in its parent, then its mesh.
    const int32_t box_faces[7] = {0, range[3], range[2], range[1], range[0], range[5], range[4]};
    for (int32_t f = 1; f <= NFACES; ++f) IPLIM[e][f] = box_faces[f];
    FGMESH(e, parent);
    EMBED[e] = true;
    domain_sizes(e);
  }
  // The main grid's settings are kept, and every domain's fraction tables made, before an object
  // is placed on the grid lines of its domain: DOMSWP(2) puts back what DOMSWP(1) kept.
  DOMSWP(1);
  FGFRAC();
  for (int32_t k = 1; k <= NVROBJ; ++k) {
    const int32_t ip = patch_of_object(k);
    if (!found(k) || ip == 0 || std::lround(VRINFO(k, 2)) == CLASS_FINE_GRID_VOL) continue;
    const int32_t domain = std::max(1, static_cast<int32_t>(std::lround(DOMPAT(ip, 2))));
    ObjectShape s = object_shape(k);
    if (domain > 1) {
      const ScopedWord keep_domain(IDMN, domain);
      DOMSWP(3);
      snap_plate(s);
      shape_measures(k, s);
      code_object(k, ip, s);
      DOMSWP(2);
    } else {
      snap_plate(s);
      shape_measures(k, s);
      code_object(k, ip, s);
    }
  }
  FGPRNB();
  // The neighbour and upwind tables are made once, for the largest sizes: each domain made current
  // fills them for its own cells.
  overall_grid = {NXDMAX, NYDMAX, NZDMAX, NXDMAX * NYDMAX};
}

}  // namespace

std::string attribute_name(char lead, int32_t ip) {
  return std::string(1, lead) + std::string(NAMPAT[ip].view().substr(0, 7));
}

void clear_object_setup() {
  LCUTCL = false;
  OBJPRS = false;
  clear_object_data();
  object_domains = ObjectDomains{};
}

void VRBBOX() {
  make_arrays();
  if (!number_objects()) return;
  domain_one();
  if (ASAP && !read_facetdat()) return;
  for (int32_t k = 1; k <= NVROBJ; ++k)
    if (found(k)) place_found(k);
  if (LFGEM) fine_grid_domains();
  refuse_unbuilt_bodies();
  // An object that facetdat did not place keeps its run-data extent, which must lie in the grid.
  for (int32_t k = 1; k <= NVROBJ; ++k) {
    const int32_t ip = patch_of_object(k);
    if (ip > 0 && !found(k) && !check_patch_extent(ip)) return;
  }
  PLTSFT();
  for (int32_t ip = 1; ip <= NUMPAT; ++ip) {
    if (!object_name(NAMPAT[ip])) continue;
    NAMPAT[ip] = Text8(std::string(NAMPAT[ip].view().substr(1, 7)));
  }
  NXNY = NXNYST;
}

void DOMBOX(int32_t n, float& xmin, float& xmax, float& ymin, float& ymax, float& zmin,
            float& zmax) {
  if (n <= 0 || n > NVROBJ || L0FGBX <= 0) {
    xmin = ymin = zmin = 0.0f;
    xmax = XULAST;
    ymax = YVLAST;
    zmax = ZWLAST;
    return;
  }
  ymax = FGBOX(n, 1);
  ymin = FGBOX(n, 2);
  xmax = FGBOX(n, 3);
  xmin = FGBOX(n, 4);
  zmax = FGBOX(n, 5);
  zmin = FGBOX(n, 6);
}

void PLTSFT() {
  struct Shift {
    char letter;
    int32_t type, user_prime;  // the PLATE's patch type; the USER_DEFINED object's prime
    int32_t word;                     // record word that moves (3 IXF .. 8 IZL)
    int32_t step;                     // +1 past the last cell, -1 before the first
    int32_t new_prime;
  };
  static constexpr Shift SHIFTS[6] = {{'E', 18, 19, 4, 1, 19}, {'W', 17, 17, 3, -1, 17},
                                      {'N', 20, 13, 6, 1, 13}, {'S', 19, 11, 5, -1, 11},
                                      {'H', 22, 29, 8, 1, 29}, {'L', 21, 23, 7, -1, 23}};
  const int32_t cells[3] = {NX, NY, NZ};
  for (int32_t k = 1; k <= NVROBJ; ++k) {
    const int32_t ip = patch_of_object(k);
    if (ip == 0 || !object_name(NAMPAT[ip])) continue;
    const std::string name(NAMPAT[ip].trimmed());
    const size_t bar = name.rfind('_');
    if (bar == std::string::npos || bar + 1 >= name.size()) continue;
    const char letter = name[bar + 1];
    FixedText<14> c;
    SPDGTC("IGESTYPE", NAMPAT[ip].view(), c);
    const bool plate = c == "PLATE", user = c == "USER_DEFINED";
    if (!plate && !user) continue;
    const int32_t type = patch_type(ip);
    const int32_t prime = static_cast<int32_t>(std::lround(VRINFO(k, 3) / 5.0f));
    for (const Shift& s : SHIFTS) {
      if (s.letter != letter || (plate && type != s.type) || (user && prime != s.user_prime))
        continue;
      // The face's neighbour cell, kept inside the grid.
      const int32_t axis = (s.word - 3) / 2;
      const int32_t from = patch_extent(ip, s.step > 0 ? 4 + 2 * axis : 3 + 2 * axis);
      const int32_t to = std::clamp(from + s.step, 1, std::max(cells[axis], 1));
      patch_word(ip, 3 + 2 * axis) = patch_word(ip, 4 + 2 * axis) = static_cast<float>(to);
      if (plate) {
        VRINFO(k, 3) = static_cast<float>(5 * s.new_prime);
        VRINFO(k, 4) = 1.0f;
      }
      break;
    }
  }
}

}  // namespace braxo

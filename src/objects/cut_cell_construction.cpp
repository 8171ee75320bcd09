// VRPBGMCC and its set-up: the work stores, the direction triple of two-dimensional runs, the
// solid-blockage test and "#FAC".
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "control/env/trace.hpp"
#include "util/messages/stop.hpp"
#include "control/storage_requests.hpp"
#include "finegrid/domain_services.hpp"
#include "objects/cut_cell_build.hpp"
#include "objects/object_classes.hpp"
#include "objects/object_data.hpp"
#include "objects/object_domains.hpp"
#include "objects/object_setup.hpp"
#include "objects/open_surface_ends.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/file_references.hpp"
#include "rundata/input/materials_table.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/access/work_array_guard.hpp"
#include "util/messages/messages.hpp"
#include "util/patch/patch_access.hpp"
#include "util/slab/slab_primitives.hpp"

namespace braxo {
namespace {

int32_t limb_store(int32_t k) {
  return k >= 1 && static_cast<size_t>(k) < LIMBL0.size() ? LIMBL0[static_cast<size_t>(k)] : 0;
}
// Word w (1..20) of limb record r of object k's first frame.
float& limb_word(int32_t k, int32_t r, int32_t w) {
  return F[int64_t{limb_store(k)} + 2 + int64_t{LIMB_RECORD_WORDS} * (r - 1) + w];
}
int32_t limb_count(int32_t k) { return limb_store(k) > 0 ? word_nint(int64_t{limb_store(k)} + 1) : 0; }

// How far a corner may lie from the plane of an open end of object block b: a millionth of the
// block's largest extent.
float flat_tolerance(int32_t b) {
  float extent = 0.0f;
  for (int32_t d = 0; d < 3; ++d)
    extent = std::max(extent, F[int64_t{b} + 3 + 2 * d] - F[int64_t{b} + 2 + 2 * d]);
  return 1.0e-6f * extent;
}

// The facets of limb r of object k (of block b) that lie in the block: a range that does not fit
// counts only its part inside (VRPBGMCC stops on it when it builds that object).
struct LimbRange {
  int32_t first, last;
};
LimbRange limb_range(int32_t k, int32_t r, int32_t b) {
  const int32_t count = word_nint(int64_t{b} + 1);
  return {std::max(1, static_cast<int32_t>(std::lround(limb_word(k, r, 1)))),
          std::min(count, static_cast<int32_t>(std::lround(limb_word(k, r, 2))))};
}

// The open ends of limb r of object k, which has a limb store and a facet block.
const SurfaceEnds& limb_ends(int32_t k, int32_t r) {
  auto& of_objects = cut_cell_build.limb_ends;
  if (of_objects.size() <= static_cast<size_t>(k)) of_objects.resize(static_cast<size_t>(k) + 1);
  auto& of_limbs = of_objects[static_cast<size_t>(k)];
  if (of_limbs.size() <= static_cast<size_t>(r)) of_limbs.resize(static_cast<size_t>(r) + 1);
  std::optional<SurfaceEnds>& ends = of_limbs[static_cast<size_t>(r)];
  if (!ends) {
    const int32_t b = facet_block(k);
    const LimbRange range = limb_range(k, r, b);
    ends = range.last >= range.first ? open_ends(b, range.first, range.last, flat_tolerance(b))
                                     : SurfaceEnds{};
  }
  return *ends;
}

// The largest limb of the objects that have a limb store and a facet block, with the faces that
// may close its open ends (a triangle for each open edge).
int32_t largest_limb() {
  int32_t most = 0;
  for (int32_t k = 1; k <= NVROBJ; ++k) {
    const int32_t b = facet_block(k);
    if (limb_store(k) <= 0 || b == 0) continue;
    for (int32_t r = 1; r <= limb_count(k); ++r) {
      const LimbRange range = limb_range(k, r, b);
      most = std::max(most, range.last - range.first + 1 + limb_ends(k, r).open_edges);
    }
  }
  return most;
}

// The cell counts of the domain that holds patch ip (the main grid's without domain tables).
void domain_counts(int32_t ip, int32_t& nxd, int32_t& nyd, int32_t& nzd) {
  const int32_t d = std::max(CELDOM(ip), 1);
  const bool domain = d <= MAX_DOMAINS && NXDOM[d] > 0;
  nxd = domain ? NXDOM[d] : NX;
  nyd = domain ? NYDOM[d] : NY;
  nzd = domain ? NZDOM[d] : NZ;
}

// The largest box of the objects, in cells.
int32_t largest_box() {
  int64_t most = 0;
  for (int32_t k = 1; k <= NVROBJ; ++k) {
    const int32_t ip = patch_of_object(k);
    if (ip <= 0) continue;
    int64_t cells = 1;
    for (int32_t w = 3; w <= 8; w += 2)
      cells *= std::max(0, patch_extent(ip, w + 1) - patch_extent(ip, w) + 1);
    most = std::max(most, cells);
  }
  return static_cast<int32_t>(std::min<int64_t>(most, NFDIM));
}

// The eleven work stores, sized once per run for every object. A limb whose facets all lie in
// one plane gives four segments per facet, and each segment at most two entries of a line, so
// the segment and line stores are sized for that and no count can pass its store.
void make_stores() {
  CutCellBuild& b = cut_cell_build;
  b.maxfac = std::max(largest_limb(), 1);
  b.maxdim = std::max({NX + 1, NY + 1, NZ + 1});
  for (int32_t d = 1; d <= std::min(NDOMFG, MAX_DOMAINS); ++d)
    b.maxdim = std::max({b.maxdim, NXDOM[d] + 1, NYDOM[d] + 1, NZDOM[d] + 1});
  b.maxcel = std::max(largest_box(), 1);
  const int32_t ni = std::max(b.maxfac, b.maxdim);
  b.segs_words = 20 * b.maxfac + 1;
  b.line_words = std::max(6 * ni, 24 * b.maxfac + 1);
  b.side_words = std::max(4 * ni, 16 * b.maxfac + 1);
  GXMAKE(b.segs, b.segs_words, "SEGS");
  GXMAKE(b.line, b.line_words, "INTSEC");
  GXMAKE(b.high, b.side_words, "INTSEC");
  GXMAKE(b.low, b.side_words, "INTSEC");
  GXMAKE(b.edge, 12 * b.maxcel, "EDGE");
  GXMAKE(b.closed, FACET_HEADER_WORDS + 12 * b.maxfac, "CLOSED");
  const char* names[6] = {"FCXF", "FCXL", "FCYF", "FCYL", "FCZF", "FCZL"};
  for (int32_t s = 0; s < 6; ++s) GXMAKE(b.fbox[s], b.maxfac, names[s]);
  b.stores_made = true;
}

void clear_stores() {
  const CutCellBuild& b = cut_cell_build;
  ZERON(b.segs, b.segs_words);
  ZERON(b.line, b.line_words);
  ZERON(b.high, b.side_words);
  ZERON(b.low, b.side_words);
  ZERON(b.edge, 12 * b.maxcel);
  for (int32_t s = 0; s < 6; ++s) ZERON(b.fbox[s], b.maxfac);
}

// Every limb's facet range must lie in the object's block before any facet is read.
void check_limbs(int32_t k, int32_t ipat) {
  const int32_t count = word_nint(int64_t{cut_cell_build.block} + 1);
  for (int32_t r = 1; r <= limb_count(k); ++r) {
    const int32_t first = static_cast<int32_t>(std::lround(limb_word(k, r, 1)));
    const int32_t last = static_cast<int32_t>(std::lround(limb_word(k, r, 2)));
    if (first >= 1 && first <= last && last <= count) continue;
    WRLINE("VRPBGMCC: limb " + std::to_string(r) + " of object " + std::to_string(k) + " (" +
           std::string(NAMPAT[ipat].trimmed()) + ") lists facets " + std::to_string(first) +
           " to " + std::to_string(last) + " of the " + std::to_string(count) + " in facetdat");
    error_stop(1);
  }
}

std::string object_named(int32_t k, int32_t ipat) {
  return "object " + std::to_string(k) + " (" + std::string(NAMPAT[ipat].trimmed()) + ")";
}

// A cut-cell body's surface must close, or a scan line through its gap sees an odd number of
// crossings and marks whole spans wrongly. The outward area vectors of a closed surface sum to
// zero whatever its facets' shapes (each edge is crossed once each way), so their sum, against
// the total area, measures the gap. An exact repeat of a facet adds nothing to the surface (the
// scan lines merge its crossings), so it is counted once. A one-cell-thick run uses only the
// section: the end facets, and the sum's component along the thin direction, do not matter. The
// faces that close ends on the edge of the grid (limb_end_faces, by limb) count as the body's own.
void check_closed(int32_t k, int32_t ipat, int32_t d3,
                  const std::vector<std::vector<FacetCorners>>& end_faces) {
  const int32_t blk = cut_cell_build.block;
  const int32_t n = word_nint(int64_t{blk} + 1);
  std::vector<FacetCorners> facets = distinct_facets(blk, 1, n);
  for (const std::vector<FacetCorners>& faces : end_faces)
    facets.insert(facets.end(), faces.begin(), faces.end());
  std::sort(facets.begin(), facets.end());
  facets.erase(std::unique(facets.begin(), facets.end()), facets.end());
  double sum[3] = {}, total = 0.0;
  for (const auto& f : facets) {
    double p[3], q[3];
    for (int32_t d = 0; d < 3; ++d) {
      p[d] = double{f[6 + d]} - f[d];      // P3 - P1
      q[d] = double{f[9 + d]} - f[3 + d];  // P4 - P2
    }
    const double a[3] = {0.5 * (p[1] * q[2] - p[2] * q[1]), 0.5 * (p[2] * q[0] - p[0] * q[2]),
                         0.5 * (p[0] * q[1] - p[1] * q[0])};
    for (int32_t d = 0; d < 3; ++d) sum[d] += a[d];
    total += std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
  }
  if (d3 >= 1 && d3 <= 3) sum[d3 - 1] = 0.0;
  const double gap = std::sqrt(sum[0] * sum[0] + sum[1] * sum[1] + sum[2] * sum[2]);
  if (gap <= 1.0e-4 * total) return;
  WRLINE("VRPBGMCC: the surface of " + object_named(k, ipat) + " does not close:");
  WRLINE("the area vectors of its " + std::to_string(n) + " facets sum to" +
         recio::format_text("(1PE10.3)", {static_cast<float>(gap)}) + " m2, of" +
         recio::format_text("(1PE10.3)", {static_cast<float>(total)}) + " m2 in all");
  error_stop(1);
}

// The faces that close the open ends of limb r of object k where they lie flat on, or beyond,
// a boundary plane of the object's grid: a body that runs out of the grid needs no end there, and
// is cut as its closed twin. An open end anywhere else is a gap in the body, and one whose
// centroid does not see all of it has no one face: both go to `gaps`. Open edges that do not
// join into loops are left as they are.
std::vector<FacetCorners> limb_end_faces(int32_t k, int32_t r, std::vector<OpenEnd>& gaps) {
  const CutCellBuild& b = cut_cell_build;
  const float tolerance = flat_tolerance(b.block);
  // check_limbs has found the limb's range inside the block.
  const SurfaceEnds& s = limb_ends(k, r);
  std::vector<FacetCorners> faces;
  if (s.tangled) return faces;
  const int32_t cells[3] = {b.nxd, b.nyd, b.nzd};
  for (const OpenEnd& end : s.ends) {
    bool outside = false;
    if (end.axis >= 0) {
      const float low = GETPL(end.axis + 1, 1), high = GETPL(end.axis + 1, cells[end.axis] + 1);
      const float near = std::max(tolerance, 1.0e-6f * std::max(std::fabs(low), std::fabs(high)));
      outside = end.at <= low + near || end.at >= high - near;
    }
    const std::vector<FacetCorners> face = outside ? end_face(end) : std::vector<FacetCorners>{};
    if (face.empty()) gaps.push_back(end);
    faces.insert(faces.end(), face.begin(), face.end());
  }
  return faces;
}

// Open ends that cannot be closed stop the build, naming where they lie.
[[noreturn]] void open_ends_stop(int32_t k, int32_t ipat, const std::vector<OpenEnd>& gaps) {
  WRLINE("VRPBGMCC: the surface of " + object_named(k, ipat) + " has open ends it cannot close:");
  const auto value = [](float v) { return recio::format_text("(1PE10.3)", {v}); };
  for (const OpenEnd& end : gaps) {
    std::string line = "open end of " + std::to_string(end.corners.size()) + " edges";
    if (end.axis >= 0) line += " in the plane " + std::string(1, "xyz"[end.axis]) + " =" + value(end.at);
    WRLINE(line + ",");
    line.clear();
    for (int32_t d = 0; d < 3; ++d) {
      if (d == end.axis) continue;
      if (!line.empty()) line += ", ";
      line += std::string(1, "xyz"[d]) + " from" + value(end.low[d]) + " to" + value(end.high[d]);
    }
    WRLINE(line);
  }
  WRLINE("an end lying flat on or beyond a boundary plane of the grid is closed there");
  WRLINE("when its centroid sees all of it; give the other ends their faces");
  error_stop(1);
}

// The current limb's facets and the faces that close its ends, copied into the store "CLOSED",
// which the kernels then read as the limb's block.
void use_closed_copy(const std::vector<FacetCorners>& faces) {
  CutCellBuild& b = cut_cell_build;
  const int32_t facets = b.limb_last - b.limb_first + 1;
  const int32_t count = facets + static_cast<int32_t>(faces.size());
  std::copy_n(F + int64_t{b.object_block} + 1, FACET_HEADER_WORDS, F + int64_t{b.closed} + 1);
  F[b.closed + 1] = static_cast<float>(count);
  std::copy_n(F + int64_t{b.object_block} + 12 * int64_t{b.limb_first} - 3, 12 * int64_t{facets},
              F + int64_t{b.closed} + FACET_HEADER_WORDS + 1);
  float* to = F + int64_t{b.closed} + FACET_HEADER_WORDS + 12 * int64_t{facets} + 1;
  for (const FacetCorners& f : faces) to = std::copy(f.begin(), f.end(), to);
  b.block = b.closed;
  b.limb_first = 1;
  b.limb_last = count;
}

void take_limb(int32_t k, int32_t r) {
  CutCellBuild& b = cut_cell_build;
  b.ilimb = r;
  b.limb_first = static_cast<int32_t>(std::lround(limb_word(k, r, 1)));
  b.limb_last = static_cast<int32_t>(std::lround(limb_word(k, r, 2)));
  for (int32_t w = 0; w < 6; ++w) b.limb_box[w] = limb_word(k, r, 3 + w);
}

int32_t segment_count() { return word_nint(int64_t{cut_cell_build.segs} + 1); }

bool cut_cells_wanted() {
  const CutCellBuild& b = cut_cell_build;
  return b.solid_code && LCUTCL && b.solid_blockage;
}

// One limb of a three-dimensional run: the centre planes mark the cells; for cut cells the z
// face planes give the x and y edges and the x face planes the z edges.
void three_dimensional_limb() {
  CutCellBuild& b = cut_cell_build;
  for (int32_t iz = b.izf; iz <= b.izl; ++iz) {
    PBSLIC(1, 2, 3, 0.5f * (PBPLNZ(iz) + PBPLNZ(iz + 1)));
    if (segment_count() >= 3) PBLINE(iz, 1, 1, 2, 3, false);
  }
  if (!cut_cells_wanted()) return;
  b.plane_first = b.izf;
  b.plane_last = b.izl + 1;
  for (int32_t iz = b.izf; iz <= b.izl + 1; ++iz) {
    PBSLIC(1, 2, 3, PBPLNZ(iz));
    PBLINE(iz, 1, 1, 2, 3, true);
    PBLINE(iz, 2, 1, 2, 3, true);
  }
  b.plane_first = b.ixf;
  b.plane_last = b.ixl + 1;
  for (int32_t ix = b.ixf; ix <= b.ixl + 1; ++ix) {
    PBSLIC(2, 3, 1, PBPLNX(ix));
    PBLINE(ix, 2, 2, 3, 1, true);
  }
  PBCLAS();
}

void two_dimensional_limb(int32_t d1, int32_t d2, int32_t d3) {
  CutCellBuild& b = cut_cell_build;
  b.plane_first = b.plane_last = 1;
  PBSEG2(d1, d2, d3);
  if (segment_count() < 3) {
    cut_cell_result_line("THE OBJECT CAN NOT BE DETECTED, IVRP=", b.ivrp);
    return;
  }
  PBLINE(1, 1, d1, d2, d3, false);
  if (!cut_cells_wanted()) return;
  PBLINE(1, 1, d1, d2, d3, true);
  PBLINE(1, 2, d1, d2, d3, true);
  PBEXTR(d1, d2, d3);
}

}  // namespace

void cut_cell_result_line(const char* text) {
  const int32_t unit = FREFTB[RESULT_REF].LU;
  if (unit > 0 && recio::unit_is_open(unit)) recio::write_list(unit, {std::string_view(text)});
}
void cut_cell_result_line(const char* text, int32_t value) {
  const int32_t unit = FREFTB[RESULT_REF].LU;
  if (unit > 0 && recio::unit_is_open(unit))
    recio::write_list(unit, {std::string_view(text), value});
}

int32_t PBFBAS(int32_t ivrp) { return facet_block(ivrp); }

void PBDIRS(bool x1, bool y1, bool z1, int32_t& d1, int32_t& d2, int32_t& d3) {
  d3 = x1 ? 1 : y1 ? 2 : z1 ? 3 : 3;
  d1 = d3 % 3 + 1;
  d2 = d1 % 3 + 1;
}

bool PBSOLB(int32_t ivrp) {
  if (ivrp < 1 || ivrp > NVROBJ || std::lround(VRINFO(ivrp, 2)) != CLASS_BLOCKAGE) return false;
  if (IPRPS <= 0) return false;
  float coef = 0.0f, val = 0.0f;
  GETCOV(patch_of_object(ivrp), IPRPS, coef, val);
  return coef != NO_COVAL && std::fabs(val) >= SOLPRP;
}

// Location of the "#FAC" word of cell (ix, iy, iz) of the current domain; 0 when not stored.
int64_t fac_word(int32_t ifac, int32_t ix, int32_t iy, int32_t iz) {
  if (ifac <= 0) return 0;
  const CutCellBuild& b = cut_cell_build;
  if (b.idom > 1) return int64_t{DOMLOC(b.idom, ifac)} + b.domain_cell(ix, iy, iz);
  return int64_t{L0WFZ(ifac, iz)} + int64_t{ix - 1} * b.nyd + iy;
}

int32_t fac_variable() {
  const int32_t n = IVARNM("#FAC");
  if (n <= 0 || !LSTORD(n)) return 0;
  // Only where its values have storage in the object's domain.
  const CutCellBuild& b = cut_cell_build;
  return (b.idom > 1 ? DOMLOC(b.idom, n) : L0WF(n)) > 0 ? n : 0;
}

void PBFACZ() {
  const int32_t ifac = fac_variable();
  if (ifac == 0) return;
  const CutCellBuild& b = cut_cell_build;
  for (int32_t iz = 1; iz <= b.nzd; ++iz)
    for (int32_t ix = 1; ix <= b.nxd; ++ix)
      for (int32_t iy = 1; iy <= b.nyd; ++iy) F[fac_word(ifac, ix, iy, iz)] = 0.0f;
}

void VRPBGMCC(int32_t ivrp, int32_t ipat, int32_t kind, const int32_t* box) {
  if (FLAG) BANNER(1, "VRPBGMCC", 0);
  CHKF1(0, "vrpbgmcc");
  CutCellBuild& b = cut_cell_build;
  b.ivrp = ivrp;
  b.ipat = ipat;
  b.idom = std::max(CELDOM(ipat), 1);
  b.solid_code = kind == 7;
  domain_counts(ipat, b.nxd, b.nyd, b.nzd);
  b.ixf = box[0], b.ixl = box[1], b.iyf = box[2], b.iyl = box[3], b.izf = box[4], b.izl = box[5];
  b.nxo = b.ixl - b.ixf + 1;
  b.nyo = b.iyl - b.iyf + 1;
  b.nzo = b.izl - b.izf + 1;
  int32_t nxmax = NX, nymax = NY, nzmax = NZ;
  for (int32_t d = 1; d <= std::min(NDOMFG, MAX_DOMAINS); ++d) {
    nxmax = std::max(nxmax, NXDOM[d]);
    nymax = std::max(nymax, NYDOM[d]);
    nzmax = std::max(nzmax, NZDOM[d]);
  }
  b.two_d = (nxmax == 1) + (nymax == 1) + (nzmax == 1) == 1;
  b.block = PBFBAS(ivrp);
  if (b.block == 0 || limb_store(ivrp) <= 0) return;
  check_limbs(ivrp, ipat);
  int32_t d1 = 1, d2 = 2, d3 = 3;
  if (b.two_d) PBDIRS(nxmax == 1, nymax == 1, nzmax == 1, d1, d2, d3);
  b.solid_blockage = PBSOLB(ivrp);
  b.object_block = b.block;
  // A solid's scan lines need a closed surface: in three dimensions its open ends on the edge of
  // the grid get their faces (a one-cell-thick run takes the section alone).
  std::vector<std::vector<FacetCorners>> end_faces(static_cast<size_t>(limb_count(ivrp)) + 1);
  std::vector<OpenEnd> gaps;
  if (!b.two_d && b.solid_code) {
    for (int32_t r = 1; r <= limb_count(ivrp); ++r)
      end_faces[static_cast<size_t>(r)] = limb_end_faces(ivrp, r, gaps);
  }
  if (cut_cells_wanted()) {
    check_closed(ivrp, ipat, b.two_d ? d3 : 0, end_faces);
    if (!gaps.empty()) open_ends_stop(ivrp, ipat, gaps);
  }
  if (b.two_d) PBCAPS(b.block, d1, d2, d3);
  for (int32_t r = 1; r <= limb_count(ivrp); ++r) {
    if (!b.stores_made) make_stores();
    clear_stores();
    b.block = b.object_block;
    take_limb(ivrp, r);
    if (!end_faces[static_cast<size_t>(r)].empty()) use_closed_copy(end_faces[static_cast<size_t>(r)]);
    PBFBOX();
    PBFACZ();
    if (b.two_d) two_dimensional_limb(d1, d2, d3);
    else three_dimensional_limb();
  }
  b.block = b.object_block;
  CHKF1(0, "vrpbgmcc");
  if (FLAG) BANNER(2, "VRPBGMCC", 0);
}

}  // namespace braxo

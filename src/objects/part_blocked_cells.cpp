// PBINTR: the geometry of one cut cell from the fluid fractions of its twelve edges.
//
// Everything is built in cell units (the cell is the unit cube, corner 1 at the origin) and
// converted to the cell's physical size at the end. The fluid part of each face is a polygon
// closed along the face's cut line; the cut lines (and the edges between a full and an empty
// face) are the sides of the cut face; the fluid volume is the sum of the pyramids from one
// inner point R over the fluid faces and the cut face.
#include <cmath>
#include <cstdlib>

#include "control/env/trace.hpp"
#include "finegrid/cut_cell_register.hpp"
#include "finegrid/domain_services.hpp"
#include "objects/cut_cell_build.hpp"
#include "objects/object_domains.hpp"
#include "rundata/blocks.hpp"
#include "util/messages/messages.hpp"
#include "util/misc/system_routines.hpp"

namespace braxo {

namespace {

constexpr float CORNER[9][3] = {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
constexpr int32_t EDGE_CORNERS[13][2] = {{0, 0}, {1, 2}, {2, 6}, {5, 6}, {1, 5}, {1, 4}, {2, 3},
                                         {6, 7}, {5, 8}, {4, 3}, {3, 7}, {8, 7}, {4, 8}};
enum Face { N = 1, S = 2, E = 3, W = 4, H = 5, L = 6 };
constexpr int32_t EDGE_FACES[13][2] = {{0, 0}, {S, L}, {S, E}, {S, H}, {S, W}, {W, L}, {E, L},
                                       {E, H}, {W, H}, {N, L}, {N, E}, {N, H}, {N, W}};
constexpr int32_t FACE_CORNERS[7][4] = {{0, 0, 0, 0}, {4, 8, 7, 3}, {1, 5, 6, 2}, {2, 3, 7, 6},
                                        {1, 4, 8, 5}, {5, 6, 7, 8}, {1, 2, 3, 4}};
constexpr int32_t FACE_EDGES[7][4] = {{0, 0, 0, 0},    {12, 11, 10, 9}, {4, 3, 2, 1},
                                      {6, 10, 7, 2},   {5, 12, 8, 4},   {3, 7, 11, 8},
                                      {1, 6, 9, 5}};
// Local corners c1..c4 of a face and the ends of its local edges k = 1..4 (corner numbers 1..4).
constexpr float LOCAL[5][2] = {{0, 0}, {0, 0}, {1, 0}, {1, 1}, {0, 1}};
constexpr int32_t LOCAL_EDGE[4][2] = {{1, 2}, {2, 3}, {4, 3}, {1, 4}};

// A face point (U, V) taken to the cube: N, S: x = V, y = 1 / 0, z = U; E, W: x = 1 / 0, y = U,
// z = V; H, L: x = U, y = V, z = 1 / 0.
void to_cube(int32_t f, float u, float v, float* p) {
  switch (f) {
    case N: case S: p[0] = v; p[1] = f == N ? 1.0f : 0.0f; p[2] = u; break;
    case E: case W: p[0] = f == E ? 1.0f : 0.0f; p[1] = u; p[2] = v; break;
    default: p[0] = u; p[1] = v; p[2] = f == H ? 1.0f : 0.0f; break;
  }
}

// The fluid polygon of one face.
struct FacePart {
  float area = 0.0f;      // fraction of the face
  float centroid[2] = {};  // local (U, V)
  float cut[2][2] = {};   // the cut line's two ends, when 0 < area < 1
  bool fluid_corner[5] = {};
};

// Builds face f's polygon; false when its fluid part leaves other than two free points.
bool face_polygon(int32_t f, const float* w, FacePart& part) {
  constexpr int32_t MAXP = 8;
  float pu[MAXP + 1], pv[MAXP + 1];
  int32_t uses[MAXP + 1] = {};
  int32_t seg[6][2];
  int32_t points = 4, segments = 0, fluid = 0, solid = 0;
  for (int32_t c = 1; c <= 4; ++c) {
    pu[c] = LOCAL[c][0];
    pv[c] = LOCAL[c][1];
  }
  for (int32_t k = 0; k < 4; ++k) {
    const float v = w[FACE_EDGES[f][k] - 1];
    const int32_t a = LOCAL_EDGE[k][0], b = LOCAL_EDGE[k][1];
    int32_t from = a, to = b;
    if (std::fabs(v) > 0.9999999f) {
      ++fluid;
    } else if (std::fabs(v) <= 1.0e-30f) {
      ++solid;
      continue;
    } else {
      const float t = v > 0.0f ? 1.0f - v : -v;
      const int32_t p = ++points;
      pu[p] = pu[a] + t * (pu[b] - pu[a]);
      pv[p] = pv[a] + t * (pv[b] - pv[a]);
      if (v > 0.0f) from = p; else to = p;
    }
    seg[segments][0] = from;
    seg[segments][1] = to;
    ++segments;
    ++uses[from];
    ++uses[to];
  }
  for (int32_t c = 1; c <= 4; ++c) part.fluid_corner[c] = uses[c] > 1;
  int32_t free_points[MAXP], nfree = 0;
  if (fluid < 3 && solid < 3) {
    for (int32_t s = 0; s < segments; ++s)
      for (int32_t e = 0; e < 2; ++e)
        if (uses[seg[s][e]] == 1 && nfree < MAXP) free_points[nfree++] = seg[s][e];
  }
  if (segments < 2 || solid > 2) {
    part.area = 0.0f;
    return true;
  }
  if (nfree == 0 || fluid > 2) {
    part.area = 1.0f;
    part.centroid[0] = part.centroid[1] = 0.5f;
    return true;
  }
  if (nfree != 2) return false;
  seg[segments][0] = free_points[0];
  seg[segments][1] = free_points[1];
  const int32_t n = segments + 1;
  float cu = 0.0f, cv = 0.0f;
  for (int32_t s = 0; s < n; ++s) {
    cu += 0.5f * (pu[seg[s][0]] + pu[seg[s][1]]);
    cv += 0.5f * (pv[seg[s][0]] + pv[seg[s][1]]);
  }
  cu /= static_cast<float>(n);
  cv /= static_cast<float>(n);
  float area = 0.0f, gu = 0.0f, gv = 0.0f;
  for (int32_t s = 0; s < n; ++s) {
    const int32_t p = seg[s][0], q = seg[s][1];
    const float cross = (pu[q] - pu[p]) * (pv[q] - cv) - (pv[q] - pv[p]) * (pu[q] - cu);
    const float a = 0.5f * std::fabs(cross);
    area += a;
    gu += a * (pu[p] + pu[q] + cu) / 3.0f;
    gv += a * (pv[p] + pv[q] + cv) / 3.0f;
  }
  part.area = area;
  if (area > 0.0f) {
    part.centroid[0] = gu / area;
    part.centroid[1] = gv / area;
  }
  part.cut[0][0] = pu[free_points[0]];
  part.cut[0][1] = pv[free_points[0]];
  part.cut[1][0] = pu[free_points[1]];
  part.cut[1][1] = pv[free_points[1]];
  return true;
}

void set_vrtc_bit(int32_t idom, int32_t cell, int32_t bit) {
  if (idom < 1 || idom > MAX_DOMAINS || L0VRTC[idom] == 0) return;
  const int64_t l = int64_t{L0VRTC[idom]} + cell;
  int32_t word = word_int(l);
  BITSET(word, bit);
  set_word_int(l, word);
}

// The cell in unit coordinates, from the faces to the classification and the cut face.
struct UnitCell {
  FacePart face[7];
  float fc3[7][3] = {};  // fluid centroids of the faces in the cube
  float side[7][2][3] = {};
  bool has_side[7] = {};
  float a7 = 0.0f, vec[3] = {}, n[3] = {}, g7[3] = {};
  float vf = 0.0f, gf[3] = {}, gs[3] = {};
  float df = 0.0f, ds = 0.0f;
};

bool open(const FacePart& p) { return p.area != 0.0f; }
bool full(const FacePart& p) { return p.area == 1.0f; }

// Sides of the cut face; false on a seventh side.
bool cut_sides(UnitCell& c) {
  int32_t sides = 0;
  for (int32_t e = 1; e <= 12; ++e) {
    const int32_t f1 = EDGE_FACES[e][0], f2 = EDGE_FACES[e][1];
    int32_t under = 0;
    if (full(c.face[f1]) && c.face[f2].area == 0.0f) under = f1;
    if (full(c.face[f2]) && c.face[f1].area == 0.0f) under = f2;
    if (under == 0) continue;
    if (++sides > 6) return false;
    for (int32_t q = 0; q < 3; ++q) {
      c.side[under][0][q] = CORNER[EDGE_CORNERS[e][0]][q];
      c.side[under][1][q] = CORNER[EDGE_CORNERS[e][1]][q];
    }
    c.has_side[under] = true;
  }
  for (int32_t f = 1; f <= 6; ++f) {
    const FacePart& p = c.face[f];
    if (!(p.area > 0.0f && p.area < 1.0f)) continue;
    if (++sides > 6) return false;
    to_cube(f, p.cut[0][0], p.cut[0][1], c.side[f][0]);
    to_cube(f, p.cut[1][0], p.cut[1][1], c.side[f][1]);
    c.has_side[f] = true;
  }
  return true;
}

// The cut face from its sides; false when it has no area.
bool cut_face(UnitCell& c) {
  const float sx = c.face[W].area <= c.face[E].area ? 1.0f : -1.0f;
  const float sy = c.face[S].area <= c.face[N].area ? 1.0f : -1.0f;
  const float sz = c.face[L].area <= c.face[H].area ? 1.0f : -1.0f;
  float centre[3] = {};
  int32_t m = 0;
  for (int32_t f = 1; f <= 6; ++f) {
    if (!c.has_side[f]) continue;
    ++m;
    for (int32_t q = 0; q < 3; ++q) centre[q] += 0.5f * (c.side[f][0][q] + c.side[f][1][q]);
  }
  if (m == 0) return false;
  for (float& v : centre) v /= static_cast<float>(m);
  float g[3] = {};
  for (int32_t f = 1; f <= 6; ++f) {
    if (!c.has_side[f]) continue;
    const float* p = c.side[f][0];
    const float* q = c.side[f][1];
    const float a[3] = {p[0] - centre[0], p[1] - centre[1], p[2] - centre[2]};
    const float b[3] = {q[0] - centre[0], q[1] - centre[1], q[2] - centre[2]};
    const float r[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2],
                        a[0] * b[1] - a[1] * b[0]};
    const float area = 0.5f * std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
    c.a7 += area;
    c.vec[0] += 0.5f * std::fabs(r[0]) * sx;
    c.vec[1] += 0.5f * std::fabs(r[1]) * sy;
    c.vec[2] += 0.5f * std::fabs(r[2]) * sz;
    for (int32_t k = 0; k < 3; ++k) g[k] += area * (p[k] + q[k] + centre[k]) / 3.0f;
  }
  // A cut face of no area has no centroid (and would give zero distances later).
  if (!(c.a7 > 0.0f)) return false;
  const float length =
      std::sqrt(c.vec[0] * c.vec[0] + c.vec[1] * c.vec[1] + c.vec[2] * c.vec[2]) + 1.0e-20f;
  for (int32_t k = 0; k < 3; ++k) {
    c.n[k] = c.vec[k] / length;
    c.g7[k] = g[k] / c.a7;
  }
  return true;
}

float dot(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Volumes and centroids from the pyramids on the fluid faces and the cut face.
void volumes(UnitCell& c) {
  float r[3] = {}, weight = 0.0f;
  for (int32_t f = 1; f <= 6; ++f) {
    if (!open(c.face[f])) continue;
    for (int32_t q = 0; q < 3; ++q) r[q] += c.face[f].area * c.fc3[f][q];
    weight += c.face[f].area;
  }
  for (int32_t q = 0; q < 3; ++q) r[q] = (r[q] + c.a7 * c.g7[q]) / (weight + c.a7);
  const float to_cut[3] = {c.g7[0] - r[0], c.g7[1] - r[1], c.g7[2] - r[2]};
  const float height[8] = {0.0f,         1.0f - r[1], r[1], 1.0f - r[0], r[0],
                           1.0f - r[2], r[2],        std::fabs(dot(c.n, to_cut))};
  float vf = 0.0f, g[3] = {};
  for (int32_t f = 1; f <= 7; ++f) {
    const float area = f == 7 ? c.a7 : c.face[f].area;
    if (area == 0.0f) continue;
    const float* base = f == 7 ? c.g7 : c.fc3[f];
    const float v = height[f] * area / 3.0f;
    // The x weights are the five-digit values the stored geometry was made with.
    const float centroid[3] = {0.66667f * base[0] + 0.33333f * r[0],
                               (2.0f / 3.0f) * base[1] + (1.0f / 3.0f) * r[1],
                               (2.0f / 3.0f) * base[2] + (1.0f / 3.0f) * r[2]};
    vf += v;
    for (int32_t q = 0; q < 3; ++q) g[q] += v * centroid[q];
  }
  c.vf = vf;
  if (vf > 0.0f)
    for (int32_t q = 0; q < 3; ++q) c.gf[q] = g[q] / vf;
}

void solid_centroid(UnitCell& c) {
  bool replace = false;
  for (int32_t q = 0; q < 3; ++q) {
    c.gs[q] = std::fabs(0.5f / (1.0f - c.vf) - c.gf[q] * c.vf / (1.0f - c.vf));
    replace = replace || c.gs[q] >= 1.0f || c.gs[q] == 0.0f;
  }
  if (!replace) return;
  // The mean of the cut centroid and the corners that are not fluid on all three of their faces.
  int32_t fluid_faces[9] = {};
  for (int32_t f = 1; f <= 6; ++f)
    for (int32_t k = 0; k < 4; ++k)
      if (c.face[f].fluid_corner[k + 1]) ++fluid_faces[FACE_CORNERS[f][k]];
  float sum[3] = {c.g7[0], c.g7[1], c.g7[2]};
  int32_t count = 1;
  for (int32_t k = 1; k <= 8; ++k) {
    if (fluid_faces[k] >= 3) continue;
    for (int32_t q = 0; q < 3; ++q) sum[q] += CORNER[k][q];
    ++count;
  }
  for (int32_t q = 0; q < 3; ++q) c.gs[q] = sum[q] / static_cast<float>(count);
}

// The cell's physical low corner and widths, from its domain's centre and width arrays.
struct CellFrame {
  float o[3], d[3];
  void map(const float* unit, float* out) const {
    for (int32_t q = 0; q < 3; ++q) out[q] = o[q] + unit[q] * d[q];
  }
};

CellFrame frame_of(int32_t idom, int32_t ix, int32_t iy, int32_t iz) {
  CellFrame fr{};
  const int32_t faces[3] = {3, 1, 5}, index[3] = {ix, iy, iz};
  for (int32_t q = 0; q < 3; ++q) {
    fr.d[q] = cell_width(idom, faces[q], index[q]);
    fr.o[q] = cell_centre(idom, faces[q], index[q]) - 0.5f * fr.d[q];
  }
  return fr;
}

// Steps 6 and 7: the results in physical units.
void physical(const UnitCell& c, const CellFrame& fr, PartBlockedCell& g) {
  const float* d = fr.d;
  fr.map(c.gs, g.solid_centroid);
  fr.map(c.gf, g.fluid_centroid);
  fr.map(c.g7, g.cut_centroid);
  const float scaled[3] = {c.n[0] * d[0], c.n[1] * d[1], c.n[2] * d[2]};
  const float stretch = std::sqrt(dot(scaled, scaled));
  g.fluid_distance = c.df * stretch;
  g.solid_distance = c.ds * stretch;
  const float face_area[7] = {0.0f,        d[0] * d[2], d[0] * d[2], d[1] * d[2],
                              d[1] * d[2], d[0] * d[1], d[0] * d[1]};
  g.cut_vector[0] = c.vec[0] * d[1] * d[2];
  g.cut_vector[1] = c.vec[1] * d[0] * d[2];
  g.cut_vector[2] = c.vec[2] * d[0] * d[1];
  g.cut_area = std::sqrt(dot(g.cut_vector, g.cut_vector));
  g.fluid_areas[6] = g.cut_area;
  const float volume = d[0] * d[1] * d[2];
  g.fluid_volume = c.vf * volume;
  g.solid_volume = volume - g.fluid_volume;
  // Distances along the face normals from the part centroids to the faces' part centroids:
  // outward positive (N, E, H: face minus centroid; S, W, L: centroid minus face).
  const int32_t axis[7] = {0, 1, 1, 0, 0, 2, 2};
  for (int32_t f = 1; f <= 6; ++f) {
    const FacePart& p = c.face[f];
    const float fluid = p.area * face_area[f];
    const float solid = face_area[f] - fluid;
    g.fluid_areas[f - 1] = fluid;
    g.solid_areas[f - 1] = solid;
    const int32_t q = axis[f];
    const float sign = f % 2 == 1 ? 1.0f : -1.0f;
    if (fluid != 0.0f) {
      float unit[3], at[3];
      to_cube(f, p.centroid[0], p.centroid[1], unit);
      fr.map(unit, at);
      g.fluid_face_distances[f - 1] = sign * (at[q] - g.fluid_centroid[q]);
    }
    if (solid != 0.0f) {
      const float su = (0.5f * face_area[f] - p.centroid[0] * fluid) / solid;
      const float sv = (0.5f * face_area[f] - p.centroid[1] * fluid) / solid;
      float unit[3], at[3];
      to_cube(f, su, sv, unit);
      fr.map(unit, at);
      g.solid_face_distances[f - 1] = sign * (at[q] - g.solid_centroid[q]);
    }
  }
}

}  // namespace

void PBINTR(int32_t ipat, int32_t ivrp, int32_t ix, int32_t iy, int32_t iz, const float* w,
            int32_t& icut, PartBlockedCell& g) {
  (void)ivrp;
  if (FLAG) {
    BANNER(1, "PBINTR", 0);
    WRTX40("sets part-blocked-cell geometry");
  }
  g = PartBlockedCell{};
  icut = 0;
  const int32_t idom = std::max(CELDOM(ipat), 1);
  UnitCell c;
  for (int32_t f = 1; f <= 6; ++f) {
    if (face_polygon(f, w, c.face[f])) continue;
    cut_cell_result_line("CELL MAY CONTAIN TWO FLUID/SOLID AREAS");
    WRNI3("IX", ix, "IY", iy, "IZ", iz);
    icut = ICUT_REJECTED;
    return;
  }
  const int32_t cell = (iz - 1) * NXNYD[idom] + (ix - 1) * NYDOM[idom] + iy;
  int32_t opened = 0, filled = 0;
  for (int32_t f = 1; f <= 6; ++f) {
    if (c.face[f].area == 0.0f) set_vrtc_bit(idom, cell, 12 + f);
    if (open(c.face[f])) ++opened;
    if (full(c.face[f])) ++filled;
    if (open(c.face[f])) to_cube(f, c.face[f].centroid[0], c.face[f].centroid[1], c.fc3[f]);
  }
  if (opened < 3) icut = ICUT_SOLID;
  else if (filled >= 4) icut = ICUT_FLUID;
  if (icut != 0) return;
  if (!cut_sides(c) || !cut_face(c)) {
    icut = ICUT_REJECTED;
    return;
  }
  volumes(c);
  if (c.vf < 0.001f) {
    icut = ICUT_SOLID;
    return;
  }
  if (c.vf > 0.999f) {
    icut = ICUT_FLUID;
    return;
  }
  icut = ICUT_CUT;
  solid_centroid(c);
  const float tf[3] = {c.g7[0] - c.gf[0], c.g7[1] - c.gf[1], c.g7[2] - c.gf[2]};
  const float ts[3] = {c.g7[0] - c.gs[0], c.g7[1] - c.gs[1], c.g7[2] - c.gs[2]};
  c.df = std::fabs(dot(c.n, tf));
  c.ds = std::fabs(dot(c.n, ts));
  physical(c, frame_of(idom, ix, iy, iz), g);
  // The cut-cell coefficients divide by both distances: a cell with a zero distance keeps its
  // centre classification instead.
  if (g.fluid_distance == 0.0f || g.solid_distance == 0.0f) icut = ICUT_REJECTED;
  if (FLAG) BANNER(2, "PBINTR", 0);
}

}  // namespace braxo

// Marker lines: refinement, loop cutting and the volume fraction of the marker-line case.
#include "models/particles/marker_lines.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "control/constant_tables.hpp"
#include "models/particles/cell_geometry.hpp"
#include "models/particles/particle_start.hpp"
#include "models/particles/start_records.hpp"
#include "models/particles/tracker_common.hpp"
#include "models/particles/tracker_messages.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_passes.hpp"
#include "rundata/layout/work_array.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"

namespace braxo {
namespace {

// ---- The plane of the line ------------------------------------------------------------------

// Record words of the two in-plane co-ordinates: z is dropped when NZ = 1, y when NY = 1, x when
// NX = 1.
void plane_words(int32_t& first, int32_t& second) {
  if (NZ == 1) {
    first = IXYZP + 1;
    second = IXYZP + 2;
  } else if (NY == 1) {
    first = IXYZP + 1;
    second = IXYZP + 3;
  } else {
    first = IXYZP + 2;
    second = IXYZP + 3;
  }
}

struct Point {
  double a = 0, b = 0;
};

Point vertex(int32_t k) {
  int32_t first = 0;
  int32_t second = 0;
  plane_words(first, second);
  const float* r = F + record_location(k);
  return {r[first], r[second]};
}

void set_vertex(int32_t k, Point p) {
  int32_t first = 0;
  int32_t second = 0;
  plane_words(first, second);
  float* r = F + record_location(k);
  r[first] = static_cast<float>(p.a);
  r[second] = static_cast<float>(p.b);
}

bool between(double x, double e1, double e2) {
  return std::min(e1, e2) <= x && x <= std::max(e1, e2);
}

// h of the segment ending at vertex k: GMKSPC times the least in-plane size of the cells of
// vertices k-1 and k.
float spacing(int32_t k) {
  float least = 1.0e30f;
  for (int32_t v : {k - 1, k}) {
    locate_vertex(v);
    float s1 = 0.0f;
    float s2 = 0.0f;
    in_plane_cell_sizes(s1, s2);
    least = std::min({least, s1, s2});
  }
  return TRKCOM.GMKSPC * least;
}

// n-1 new vertices between vertices i-1 and i, copies of record i at their new places.
void subdivide(int32_t i, int32_t n) {
  const TrackerCommon& t = TRKCOM;
  const Point p0 = vertex(i - 1);
  const Point p1 = vertex(i);
  for (int32_t j = 1; j < n; ++j) {
    const int32_t added = insert_record(i - 2 + j);
    const float* source = F + record_location(added + 1);
    float* target = F + record_location(added);
    for (int32_t w = REC_LABEL + 1; w <= t.NWREC; ++w) target[w] = source[w];
    const double f = static_cast<double>(j) / n;
    set_vertex(added, {p0.a + f * (p1.a - p0.a), p0.b + f * (p1.b - p0.b)});
  }
}

// ---- Refusal ----------------------------------------------------------------------------------

// The run cannot go on with a volume fraction that its tables cannot hold.
void refuse(const std::string& reason) {
  std::string heading = " TRAKON Marker line: ";
  heading.resize(message_rule().size(), '-');
  const std::string lines[] = {heading, " Marker-line case refused: " + reason,
                               " Tables: 45 x 35 cells, 1000 vertices, 100 in one cell",
                               message_rule()};
  tracker_fatal_block(lines);
}

// ---- The walk of GMKVOF ---------------------------------------------------------------------

struct Cell {
  double xw, xe, ys, yn;
  double width() const { return xe - xw; }
  double height() const { return yn - ys; }
};

struct Grid {
  const float* xu;  // east face of column ix: xu[(ix-1)*NY + 1]
  const float* yv;  // north face of row iy: yv[iy]
  double east(int32_t ix) const { return xu[(ix - 1) * NY + 1]; }
  double north(int32_t iy) const { return yv[iy]; }
  Cell cell(int32_t ix, int32_t iy) const {
    return {ix > 1 ? east(ix - 1) : 0.0, east(ix), iy > 1 ? north(iy - 1) : 0.0, north(iy)};
  }
};

// Position of a point of face `face` on the cell's boundary, measured clockwise from the
// north-west corner.
double perimeter_position(const Cell& c, int32_t face, Point p) {
  const double w = c.width();
  const double h = c.height();
  switch (face) {
    case ENTRY_NORTH: return std::clamp(p.a - c.xw, 0.0, w);
    case ENTRY_EAST: return w + std::clamp(c.yn - p.b, 0.0, h);
    case ENTRY_SOUTH: return w + h + std::clamp(c.xe - p.a, 0.0, w);
    default: return 2.0 * w + h + std::clamp(p.b - c.ys, 0.0, h);
  }
}

Point perimeter_point(const Cell& c, double s) {
  const double w = c.width();
  const double h = c.height();
  if (s <= w) return {c.xw + s, c.yn};
  if (s <= w + h) return {c.xe, c.yn - (s - w)};
  if (s <= 2.0 * w + h) return {c.xe - (s - w - h), c.ys};
  return {c.xw, c.ys + (s - 2.0 * w - h)};
}

// The area of the cell right of the piece p[0..m-1], which enters through `entry` and leaves
// through `exit`: the polygon of the piece closed by the cell boundary from the exit clockwise
// back to the entry is clockwise, and holds exactly the right-hand part.
double right_hand_area(const Cell& c, const Point* p, int32_t m, int32_t entry, int32_t exit) {
  std::array<Point, MARKER_MAX_PIECE + 8> poly;
  int32_t n = 0;
  for (int32_t k = 0; k < m; ++k) poly[n++] = p[k];
  const double w = c.width();
  const double h = c.height();
  const double perimeter = 2.0 * (w + h);
  const double s_exit = perimeter_position(c, exit, p[m - 1]);
  const double s_entry = perimeter_position(c, entry, p[0]);
  double run = std::fmod(s_entry - s_exit + perimeter, perimeter);
  const double corners[4] = {w, w + h, 2.0 * w + h, perimeter};
  for (int k = 0; k < 8 && run > 0.0; ++k) {
    const double corner = corners[k % 4] + (k >= 4 ? perimeter : 0.0);
    const double ahead = corner - s_exit;
    if (ahead > 0.0 && ahead < run) poly[n++] = perimeter_point(c, std::fmod(corner, perimeter));
  }
  poly[n++] = perimeter_point(c, s_entry);
  double twice = 0.0;
  for (int32_t k = 0; k < n; ++k) {
    const Point& u = poly[k];
    const Point& v = poly[(k + 1) % n];
    twice += u.a * v.b - v.a * u.b;
  }
  return std::clamp(-0.5 * twice, 0.0, w * h);
}

struct Exit {
  int32_t face = 0;  // 0: none
  Point at;
};

// Where the segment from `from` to `to` leaves the cell, tested west, east, south, north.
Exit segment_exit(const Cell& c, Point from, Point to) {
  const double dx = to.a - from.a;
  const bool vertical = std::fabs(dx) <= 1.0e-8;
  const double slope = vertical ? 0.0 : (to.b - from.b) / dx;
  const double yw = from.b + slope * (c.xw - from.a);
  if (between(yw, c.ys, c.yn) && to.a < c.xw) return {ENTRY_WEST, {c.xw, yw}};
  const double ye = from.b + slope * (c.xe - from.a);
  if (between(ye, c.ys, c.yn) && to.a >= c.xe) return {ENTRY_EAST, {c.xe, ye}};
  auto x_at = [&](double y) {
    if (vertical) return from.a;
    return slope == 0.0 ? NAN : from.a + (y - from.b) / slope;
  };
  const double xs = x_at(c.ys);
  if (between(xs, c.xw, c.xe) && to.b < c.ys) return {ENTRY_SOUTH, {xs, c.ys}};
  const double xn = x_at(c.yn);
  if (between(xn, c.xw, c.xe) && to.b >= c.yn) return {ENTRY_NORTH, {xn, c.yn}};
  return {};
}

// The face through which the neighbour across `exit` is entered, and that neighbour.
int32_t across(int32_t exit, int32_t& ix, int32_t& iy) {
  switch (exit) {
    case ENTRY_WEST: --ix; return ENTRY_EAST;
    case ENTRY_EAST: ++ix; return ENTRY_WEST;
    case ENTRY_SOUTH: --iy; return ENTRY_NORTH;
    default: ++iy; return ENTRY_SOUTH;
  }
}

using Areas = std::array<std::array<double, MARKER_MAX_NY + 1>, MARKER_MAX_NX + 1>;

// Walks the line through the cells and sums each cell's right-hand area.
void walk(const Grid& g, Areas& summed, int32_t& entry_face) {
  const int32_t n = TRKCOM.NTRACK;
  if (n < 2) return;
  Point current = vertex(1);
  int32_t ix = 1;
  while (ix <= NX && !(g.east(ix) > current.a)) ++ix;
  int32_t iy = 1;
  while (iy <= NY && !(g.north(iy) > current.b)) ++iy;
  if (ix > NX || iy > NY) refuse("its first vertex lies outside the grid");
  std::array<Point, MARKER_MAX_PIECE> piece;
  int32_t m = 0;
  piece[m++] = current;
  int32_t j = 2;
  const int64_t move_limit = 8 * (int64_t{NX} * NY + n);
  for (int64_t moves = 0;; ++moves) {
    if (moves > move_limit) refuse("the walk along the line does not end");
    const Cell c = g.cell(ix, iy);
    const Point next = vertex(j);
    const Exit e = segment_exit(c, current, next);
    if (e.face == 0) {
      if (m == MARKER_MAX_PIECE) refuse("more than 100 vertices in one cell");
      piece[m++] = next;
      current = next;
      if (++j > n) return;  // the line ends inside a cell: its last piece has no exit
      continue;
    }
    piece[m++] = e.at;
    double& sum = summed[ix][iy];
    sum += right_hand_area(c, piece.data(), m, entry_face, e.face);
    if (sum > c.width() * c.height()) sum -= c.width() * c.height();
    if (j == n) return;
    entry_face = across(e.face, ix, iy);
    if (ix < 1 || ix > NX || iy < 1 || iy > NY) refuse("the line leaves the grid");
    current = e.at;
    m = 0;
    piece[m++] = current;
  }
}

}  // namespace

// ---- Refinement -------------------------------------------------------------------------------

float vertex_distance(int32_t i, int32_t j) {
  const Point p = vertex(i);
  const Point q = vertex(j);
  return static_cast<float>(std::hypot(q.a - p.a, q.b - p.b));
}

void locate_vertex(int32_t k) {
  TrackerCommon& t = TRKCOM;
  const float* r = F + record_location(k);
  t.XCPARN = r[IXYZP + 1];
  t.YCPARN = r[IXYZP + 2];
  t.ZCPARN = r[IXYZP + 3];
  t.IXPARN = t.IYPARN = t.IZPARN = 1;
  int32_t state = 0;
  FRSTCL(state);
}

void in_plane_cell_sizes(float& first, float& second) {
  TrackerCommon& t = TRKCOM;
  FACECH(t.IXPARN, t.IYPARN, t.IZPARN);
  auto size = [&t](int f) {
    const float dx = t.FACCEN[f][0] - t.FACCEN[f + 1][0];
    const float dy = t.FACCEN[f][1] - t.FACCEN[f + 1][1];
    const float dz = t.FACCEN[f][2] - t.FACCEN[f + 1][2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
  };
  if (NZ == 1) {
    first = size(0);
    second = size(2);
  } else if (NY == 1) {
    first = size(0);
    second = size(4);
  } else {
    first = size(2);
    second = size(4);
  }
}

int32_t normal_sign(const float (&v)[3], int32_t face) {
  const float* n = TRKCOM.FACNRM[std::clamp(face, 1, 6) - 1];
  const float s = v[0] * n[0] + v[1] * n[1] + v[2] * n[2];
  return (s > 0.0f) - (s < 0.0f);
}

void GUNLOP() {
  for (int32_t i = 1; i < TRKCOM.NTRACK - 2; ++i) {
    const Point a = vertex(i), b = vertex(i + 1), c = vertex(i + 2), d = vertex(i + 3);
    const double a1 = b.b - a.b, b1 = a.a - b.a, c1 = a1 * a.a + b1 * a.b;
    const double a2 = d.b - c.b, b2 = c.a - d.a, c2 = a2 * c.a + b2 * c.b;
    const double det = a1 * b2 - a2 * b1;
    if (std::fabs(det) < 1.0e-20) continue;
    const Point x = {(c1 * b2 - c2 * b1) / det, (a1 * c2 - a2 * c1) / det};
    if (!between(x.a, a.a, b.a) || !between(x.b, a.b, b.b)) continue;
    set_vertex(i + 1, x);
    remove_record(i + 2);
  }
}

void ORGNSR() {
  GUNLOP();
  int32_t i = 2;
  while (i <= TRKCOM.NTRACK) {
    const float d = vertex_distance(i - 1, i);
    const float h = spacing(i);
    if (d < 0.01f * h) {
      remove_record(i);
      continue;
    }
    const double ratio = h > 0.0f ? static_cast<double>(d) / h : 0.0;
    const int32_t n = ratio < 2.0e9 ? static_cast<int32_t>(std::lround(ratio)) : 0;
    if (n >= 2) {
      subdivide(i, n);
      // On with the segment from the old vertex i to its successor: the new segments are short.
      i += n;
    } else {
      i += 1;
    }
  }
}

// ---- The marker-line case ---------------------------------------------------------------------

void check_marker_line_case() {
  if (NX > MARKER_MAX_NX || NY > MARKER_MAX_NY) refuse("the grid exceeds 45 x 35 cells");
  if (TRKCOM.NC1 == 0 || !LSTORD(TRKCOM.NC1)) refuse("the volume fraction C1 is not stored");
}

void marker_line_initial_density() {
  if (INDVAR != NPHI) return;
  float* value = F + L0F(VAL);
  const int32_t ixl = std::min(std::abs(IXL), NX);
  const int32_t iyl = std::min(IYL, NY);
  for (int32_t ix = std::max(IXF, 1); ix <= ixl; ++ix) {
    for (int32_t iy = std::max(IYF, 1); iy <= iyl; ++iy) {
      const float xg = F[int64_t{KXXG} + ix];
      const float yg = F[int64_t{KYYG} + iy];
      // A straight interface: liquid below it.
      value[(ix - 1) * NY + iy] = xg + 1.63177f * yg < RG[6] * XULAST ? RHO2 : RG[1];
    }
  }
}

void marker_line_density() {
  float* den = phase1_density_slab();
  if (den == nullptr || TRKCOM.NC1 == 0 || !LSTORD(TRKCOM.NC1)) return;
  const float* c1 = F + L0F(TRKCOM.NC1);
  for (int32_t i = 1; i <= NXNY; ++i) den[i] = RG[1] + (RHO2 - RG[1]) * c1[i];
}

void marker_line_end_points() {
  TrackerCommon& t = TRKCOM;
  if (t.IP == 1) {
    t.UCPARN = 0.0f;
    t.VCPARN = 0.73f * t.UCGASN;
  } else if (t.IP == t.NTRACK) {
    t.UCPARN = t.UCGASN;
    t.VCPARN = 0.0f;
  }
}

void marker_line_volume_fraction() {
  GMKVOF(TRKCOM.NC1, LB[layout::kword(KXYXU)], LB[layout::kword(KXYYV)], IG[30]);
}

void GMKVOF(int32_t c1, int32_t xu, int32_t yv, int32_t& entry_face) {
  if (NX > MARKER_MAX_NX || NY > MARKER_MAX_NY) refuse("the grid exceeds 45 x 35 cells");
  if (TRKCOM.NTRACK > MARKER_MAX_VERTICES) refuse("the line has more than 1000 vertices");
  float* fraction = F + L0F(c1);
  if (ISTEP == 1) {
    const float* den = phase1_density_slab();
    for (int32_t i = 1; i <= NXNY; ++i) fraction[i] = den != nullptr && den[i] >= RHO2 ? 1.0f : 0.0f;
    fraction[1] = 1.0f;
  }
  const Grid g{F + L0F(xu), F + L0F(yv)};
  Areas summed{};
  walk(g, summed, entry_face);
  for (int32_t ix = 1; ix <= NX; ++ix) {
    for (int32_t iy = 1; iy <= NY; ++iy) {
      const Cell c = g.cell(ix, iy);
      const double area = c.width() * c.height();
      float& f = fraction[(ix - 1) * NY + iy];
      if (summed[ix][iy] <= area / 100.0) {
        // A cell the line does not cross keeps its side.
        f = f < 0.5f ? 1.0e-6f : 0.999999f;
      } else {
        f = static_cast<float>(summed[ix][iy] / area);
      }
    }
  }
}

}  // namespace braxo

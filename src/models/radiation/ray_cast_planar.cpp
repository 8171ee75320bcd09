// Planar view factors by crossed strings: every face of a zone split into NSUB sub-segments, one
// ray walked edge by edge through the cells of the plane between each pair of sub-segment
// midpoints, and the crossed-strings value of the pair weighted by the ray's transmission.
#include <algorithm>
#include <cmath>
#include <span>

#include "util/messages/stop.hpp"
#include "models/radiation/gebhart_exchange.hpp"
#include "models/radiation/ray_cast_tables.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "util/messages/messages.hpp"
#include "util/messages/text_window.hpp"
#include "util/per_run.hpp"

namespace braxo {
namespace {

const RayCastTables& T = ray_cast_tables;

struct Point2 {
  float u = 0.0f, v = 0.0f;
};
Point2 lerp(Point2 a, Point2 b, float s) { return {a.u + s * (b.u - a.u), a.v + s * (b.v - a.v)}; }
float distance(Point2 a, Point2 b) { return std::hypot(b.u - a.u, b.v - a.v); }

// Inward normal of face type t: ((2 - d) q, (1 - d) q), q = (-1)^(d + s).
Point2 inward_normal(int32_t t) {
  const int32_t d = plane_direction(t), s = face_high(t);
  const float q = (d + s) % 2 == 0 ? 1.0f : -1.0f;
  return {static_cast<float>(2 - d) * q, static_cast<float>(1 - d) * q};
}

// The face types of the four edges of an in-plane cell: low and high along u, low and high
// along v.
struct PlaneFaces {
  int32_t low_u, high_u, low_v, high_v;
};
PlaneFaces plane_faces() {
  return {3 + 2 * T.axis_u, 2 + 2 * T.axis_u, 3 + 2 * T.axis_v, 2 + 2 * T.axis_v};
}

// One source face and one target face with their cells (whole-grid indices).
struct FacePair {
  int32_t itz, jtz;
  int32_t ts, tt;  // face types
  std::array<int32_t, 3> source, target;
  PlanarFace fs, ft;
};

// The ray between two sub-segment midpoints; the transmission in each band.
class PlanarRay {
 public:
  PlanarRay(const FacePair& p, Point2 from, Point2 to, std::span<float> trans)
      : p_(p), at_(from), to_(to), trans_(trans), f_(plane_faces()) {}

  void walk() {
    RayMaterials r = start_materials(p_.itz, p_.ts);
    std::array<int32_t, 3> cell = p_.source, prev{};
    bool has_prev = false;
    int32_t entered = p_.ts;
    const int32_t limit = 2 * (NX + NY + NZ);
    const bool materials = T.fields.read_by_rays();
    const auto u = static_cast<size_t>(T.axis_u), v = static_cast<size_t>(T.axis_v);
    for (int32_t steps = 0;;) {
      if (outside_grid(cell)) {
        if (has_prev && prev == p_.target) return;  // arrived
        // A ray that leaves the plane before its target is blocked.
        if (!BFC) WINLIN("ERROR! RAY HAS MISSED TARGET", true);
        block();
        return;
      }
      // Out of the target's cell through the target's face, the ray has arrived, whatever lies
      // beyond (a face between two gas cells too).
      if (has_prev && prev == p_.target && entered == opposite_face(p_.tt)) return;
      const Point2 d{to_.u - at_.u, to_.v - at_.v};
      if (materials) {
        std::array<int32_t, 3> moving{};
        moving[u] = d.u > 0.0f ? 1 : (d.u < 0.0f ? -1 : 0);
        moving[v] = d.v > 0.0f ? 1 : (d.v < 0.0f ? -1 : 0);
        const int32_t code = cell_code(r, CastWalk::planar, cell, prev, entered, moving);
        const bool from_target = has_prev && prev == p_.target;
        if (code >= 100 && code < 200) {
          if (!from_target) block();
          return;
        }
        if (code >= 200) consider_crossing(r, from_target, entered);
        // Advance: out through one of the other three edges.
        r.remembered = r.code;
      }
      const int32_t exit = exit_edge(cell[u], cell[v], entered, d);
      if (exit == 0) return;
      if (++steps > limit) return;  // the ray keeps what it carries
      if (r.pending && apply_crossing(r, trans_)) return;
      prev = cell;
      has_prev = true;
      cell[static_cast<size_t>(face_axis(exit))] += face_side(exit);
      entered = opposite_face(exit);
    }
  }

 private:
  void block() { std::fill(trans_.begin(), trans_.end(), 0.0f); }

  // The edge through which the line from the ray point to its target leaves in-plane cell
  // (i, j); the ray point moves there. 0 after the stop for a cell the ray cannot leave.
  int32_t exit_edge(int32_t i, int32_t j, int32_t entered, Point2 d) {
    // The opposite edge first, then the side edges, the one ahead of the ray first.
    const bool along_u = entered == f_.low_u || entered == f_.high_u;
    const float side = along_u ? d.v : d.u;
    const int32_t ahead = along_u ? (side >= 0.0f ? f_.high_v : f_.low_v)
                                  : (side >= 0.0f ? f_.high_u : f_.low_u);
    const int32_t order[3] = {opposite_face(entered), ahead, opposite_face(ahead)};
    for (int32_t e : order) {
      // The edge's corners: low u (i-1, j-1)-(i-1, j), high u (i, j-1)-(i, j), low v
      // (i-1, j-1)-(i, j-1), high v (i-1, j)-(i, j); the cell lies in the grid, so the corner
      // indices lie in the tables.
      const int32_t i0 = i - (e == f_.high_u ? 0 : 1), j0 = j - (e == f_.high_v ? 0 : 1);
      const int32_t i1 = e == f_.low_u ? i0 : i, j1 = e == f_.low_v ? j0 : j;
      const auto a = static_cast<size_t>(i0 + j0 * JCOR), b = static_cast<size_t>(i1 + j1 * JCOR);
      const float au = T.cu[a], av = T.cv[a], bu = T.cu[b], bv = T.cv[b];
      const float s = ((av - at_.v) * d.u - (au - at_.u) * d.v) /
                      ((av - bv) * d.u - (au - bu) * d.v + TINY);
      if (s >= 0.0f && s <= 1.0f) {
        at_ = {au + s * (bu - au), av + s * (bv - av)};
        return e;
      }
    }
    missed_cell({i, j});
    return 0;
  }

  [[gnu::cold]] void missed_cell(const std::array<int32_t, 2>& ij) const {
    const auto s = in_plane(p_.source), t = in_plane(p_.target);
    std::string line(80, ' ');
    recio::write_internal(line, "(3I6,A,3I6,A,2I6)",
                          {p_.itz, s[0], s[1], ".", p_.jtz, t[0], t[1], ".", ij[0], ij[1]});
    WINLIN(line, true);
    WRTX80("ERROR! RAY HAS MISSED CELL");
    error_stop(1);
  }

  const FacePair& p_;
  Point2 at_, to_;
  std::span<float> trans_;
  PlaneFaces f_;
};

// TRSUB(b, j, i): the transmission between source sub-segment i and target sub-segment j.
std::array<float, JLMX * NSUB_MAX * NSUB_MAX> trsub{};
const PerRun per_run{with_fields, trsub};
std::span<float> transmission(int32_t j, int32_t i) {
  return std::span<float>(&trsub[static_cast<size_t>(JLMX * ((j - 1) + NSUB_MAX * (i - 1)))],
                          static_cast<size_t>(std::clamp(view_factor_tables().nbst, 1, JLMX)));
}

bool facing(const FacePair& p) {
  if (BFC) {
    const bool same_first = p.fs.i0 == p.fs.i1 && p.ft.i0 == p.fs.i0 && p.ft.i1 == p.fs.i0;
    const bool same_second = p.fs.j0 == p.fs.j1 && p.ft.j0 == p.fs.j0 && p.ft.j1 == p.fs.j0;
    return !same_first && !same_second;
  }
  const Point2 d{0.5f * ((p.ft.su + p.ft.eu) - (p.fs.su + p.fs.eu)),
                 0.5f * ((p.ft.sv + p.ft.ev) - (p.fs.sv + p.fs.ev))};
  const float l = std::hypot(d.u, d.v);
  if (!(l > 0.0f)) return false;
  const Point2 ns = inward_normal(p.ts), nt = inward_normal(p.tt);
  return (ns.u * d.u + ns.v * d.v) / l >= 1.0E-4f && -(nt.u * d.u + nt.v * d.v) / l >= 1.0E-4f;
}

void face_pair(const FacePair& p) {
  const int32_t n = T.NSUB;
  const float scale = 1.0f / static_cast<float>(n);
  const Point2 ss{p.fs.su, p.fs.sv}, se{p.fs.eu, p.fs.ev}, ts{p.ft.su, p.ft.sv}, te{p.ft.eu, p.ft.ev};
  const auto ray_point = [&](Point2 s, Point2 e, int32_t m) {
    return lerp(s, e, (static_cast<float>(m) - 0.5f) * scale * 1.00001f);
  };
  for (int32_t i = 1; i <= n; ++i)
    for (int32_t j = 1; j <= n; ++j) {
      std::span<float> tr = transmission(j, i);
      std::fill(tr.begin(), tr.end(), 1.0f);
      PlanarRay(p, ray_point(ss, se, i), ray_point(ts, te, j), tr).walk();
    }
  const int32_t nbst = std::clamp(view_factor_tables().nbst, 1, JLMX);
  for (int32_t i = 1; i <= n; ++i)
    for (int32_t j = 1; j <= n; ++j) {
      const Point2 s0 = lerp(ss, se, static_cast<float>(i - 1) * scale),
                   s1 = lerp(ss, se, static_cast<float>(i) * scale);
      const Point2 t0 = lerp(ts, te, static_cast<float>(j - 1) * scale),
                   t1 = lerp(ts, te, static_cast<float>(j) * scale);
      const float strings = 0.5f * std::fabs((distance(s1, t1) + distance(s0, t0)) -
                                             (distance(s0, t1) + distance(s1, t0)));
      const std::span<float> tr = transmission(j, i);
      for (int32_t b = 1; b <= nbst; ++b)
        GVIEW(p.jtz, p.itz, b) += tr[static_cast<size_t>(b - 1)] * strings / ZAREA(p.itz);
    }
}

// The cells of a zone in the plane's order: first in-plane index outer, second inner.
template <class Cell>
void plane_cells(const ZoneCells& z, Cell cell) {
  const auto u = static_cast<size_t>(T.axis_u), v = static_cast<size_t>(T.axis_v);
  std::array<int32_t, 3> c = z.lo;
  for (c[u] = z.lo[u]; c[u] <= z.hi[u]; ++c[u])
    for (c[v] = z.lo[v]; c[v] <= z.hi[v]; ++c[v]) cell(c);
}

}  // namespace

void cast_planar() {
  for (int32_t itz = 1; itz <= T.nzone; ++itz) {
    clear_pair_range(itz);
    const ZoneCells zs = traced_zone(itz);
    for (int32_t jtz = first_target(itz); jtz <= T.nzone; ++jtz) {
      const ZoneCells zt = traced_zone(jtz);
      // Parallel faces of a regular grid facing the same way never see each other.
      if (BFC || zt.t != zs.t) {
        plane_cells(zs, [&](const std::array<int32_t, 3>& sc) {
          const auto s = in_plane(sc);
          const PlanarFace fs = planar_face(zs.t, s[0], s[1]);
          plane_cells(zt, [&](const std::array<int32_t, 3>& tc) {
            const auto t = in_plane(tc);
            const FacePair p{itz, jtz, zs.t, zt.t, sc, tc, fs, planar_face(zt.t, t[0], t[1])};
            if (facing(p)) face_pair(p);
          });
        });
      }
      reciprocal_fill(itz, jtz);
    }
    view_factor_test(itz);
  }
}

}  // namespace braxo

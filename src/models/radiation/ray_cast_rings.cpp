// Axisymmetric view factors: zones are surfaces of revolution, their factors exact configuration
// factors of rings, discs, cylinders and cones (AXIAL, AXIBF); rays, stepped ring cell by ring
// cell, only decide over which azimuths two surfaces see each other and what the semitransparent
// layers between them transmit. Half the revolution is split into 18 sectors of 10 degrees. A
// pair of zones whose test rays all pass takes one factor of the whole zones; any other pair is
// summed element by element (cell face against cell face), sector by sector.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>

#include "models/radiation/gebhart_exchange.hpp"
#include "models/radiation/ray_cast_tables.hpp"
#include "models/radiation/ring_configuration_factors.hpp"
#include "models/radiation/ring_ray_steps.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "util/messages/text_window.hpp"

namespace braxo {
namespace {

const RayCastTables& T = ray_cast_tables;
constexpr int32_t SECTORS = 18;
constexpr double DEGREE = std::numbers::pi / 180.0;

// Sector s (1..18): edges 190 - 10 s (upper) and 180 - 10 s degrees, mid-angle 185 - 10 s.
float upper_edge(int32_t s) { return static_cast<float>(190 - 10 * s); }
float lower_edge(int32_t s) { return static_cast<float>(180 - 10 * s); }
float mid_angle(int32_t s) { return static_cast<float>(185 - 10 * s); }

// ---- Zones as chains of elements --------------------------------------------------------------

struct Element {
  RingElement e;
  std::array<int32_t, 3> cell;
};

struct RingZone {
  ZoneCells z;
  std::vector<Element> elements;
  int32_t direction = 0;  // 1 NORTH/SOUTH, 2 HIGH/LOW
  bool high = false;      // NORTH or HIGH
};

RingZone ring_zone(int32_t k) {
  RingZone r;
  r.z = traced_zone(k);
  r.direction = ring_direction(r.z.t);
  r.high = r.z.t % 2 == 0;
  for (int32_t iy = r.z.lo[1]; iy <= r.z.hi[1]; ++iy)
    for (int32_t iz = r.z.lo[2]; iz <= r.z.hi[2]; ++iz)
      r.elements.push_back({ring_element(r.z.t, iy, iz), {1, iy, iz}});
  return r;
}

// The inward normal (radial, axial) of a face, from its own corners: perpendicular to the chord,
// on the side of the face type's normal (NORTH -r, SOUTH +r, HIGH -z, LOW +z).
struct Normal {
  double r = 0.0, z = 0.0;
};
Normal chord_normal(int32_t t, float ra, float za, float rb, float zb) {
  const Normal typed{t == 4 ? -1.0 : (t == 5 ? 1.0 : 0.0), t == 6 ? -1.0 : (t == 7 ? 1.0 : 0.0)};
  if (!BFC) return typed;
  Normal n{-(static_cast<double>(zb) - za), static_cast<double>(rb) - ra};
  if (n.r * typed.r + n.z * typed.z < 0.0) n = {-n.r, -n.z};
  return n;
}

// A point of a ray: axial xa, y, z (radius sqrt(y^2 + z^2)).
struct RingPoint {
  float r, xa;
};

// The facing test of a ray from source point s (azimuth 0) to target point t at azimuth phi.
bool faces(const Normal& ns, const Normal& nt, RingPoint s, RingPoint t, float cphi, float sphi) {
  const double dz = static_cast<double>(t.xa) - s.xa;
  const double dy = static_cast<double>(t.r) * cphi - s.r, dx = static_cast<double>(t.r) * sphi;
  const double source = ns.r * dy + ns.z * dz;
  const double target = -(nt.r * (cphi * dy + sphi * dx) + nt.z * dz);
  return source > 0.0 && target > 0.0;
}

// ---- The walk of one ray ----------------------------------------------------------------------

enum class RingEnd {
  complete,      // arrived (whole-zone test) or ended keeping its transmission
  blocked,       // ended with transmission 0
  element,       // the whole-zone test fails: element method
  whole_now,     // the whole-zone test ends at once with the whole-zone method
};

struct RingRayCase {
  int32_t itz;
  int32_t ts;                            // source face type
  std::array<int32_t, 3> source, target;  // cells
  int32_t tt;                             // target face type
  int32_t target_direction;
  int32_t sector;
  bool element_method;  // element rays keep and attenuate; test rays only decide
};

class RingRay {
 public:
  RingRay(const RingRayCase& c, RingPoint from, RingPoint to, float phi, std::span<float> trans)
      : c_(c), trans_(trans) {
    xa_ = from.xa;
    y_ = from.r;
    z_ = 0.0f;
    rad_ = from.r;
    dx_ = to.xa - from.xa;
    dy_ = static_cast<float>(to.r * std::cos(phi * DEGREE)) - from.r;
    dz_ = static_cast<float>(to.r * std::sin(phi * DEGREE));
    upper_ = static_cast<float>(std::cos(upper_edge(c.sector) * DEGREE));
    lower_ = static_cast<float>(std::cos(lower_edge(c.sector) * DEGREE));
  }

  bool crossing_applied() const { return crossing_applied_; }

  RingEnd walk() {
    RayMaterials r = start_materials(c_.itz, c_.ts);
    std::array<int32_t, 3> cell = c_.source, prev{};
    bool has_prev = false;
    int32_t entered = c_.ts;
    int32_t crossed_direction = 0;
    // RAYAXB: the side of the source cell the ray stands on.
    standing_side(c_.ts);
    const int32_t limit = 2 * (NX + NY + NZ);
    for (int32_t steps = 0;;) {
      const bool from_target = has_prev && prev == c_.target;
      if (outside_grid(cell)) {
        if (from_target && (!BFC || crossed_direction == c_.target_direction))
          return RingEnd::complete;
        // A ray that leaves the grid before its target (through the inner boundary, say) is
        // blocked.
        if (!BFC) WINLIN("ERROR! RAY HAS MISSED TARGET", true);
        return miss();
      }
      // Out of the target's cell through the target's face, the ray has arrived, whatever lies
      // beyond (a face between two gas cells too).
      if (from_target && entered == opposite_face(c_.tt)) return RingEnd::complete;
      const float cphi = rad_ > 0.0f ? y_ / rad_ : 1.0f;
      const bool in_sector = cphi >= upper_ && cphi <= lower_;
      const float radial = y_ * dy_ + z_ * dz_;
      const std::array<int32_t, 3> moving = {0, radial > 0.0f ? 1 : (radial < 0.0f ? -1 : 0),
                                             dx_ > 0.0f ? 1 : (dx_ < 0.0f ? -1 : 0)};
      const int32_t code = cell_code(r, CastWalk::rings, cell, prev, entered, moving);
      if (code >= 100 && code < 200) {
        if (from_target && in_sector) return RingEnd::complete;
        return miss();
      }
      if (code >= 200) {
        if (from_target) {
          if (!c_.element_method) {
            if (in_sector) return RingEnd::complete;
            return code == r.remembered ? RingEnd::whole_now : RingEnd::element;
          }
          if (in_sector) consider_crossing(r, true, entered);
          else if (code != r.remembered) consider_crossing(r, false, entered);
        } else if (!c_.element_method) {
          const bool surfaces = r.m != 0 && r.mp != 0 && r.m != r.mp &&
                                RELPAT(r.m, entered) >= 1 &&
                                RELPAT(r.mp, opposite_face(entered)) >= 1;
          if (code != r.remembered || surfaces) return RingEnd::element;
        } else {
          consider_crossing(r, false, entered);
        }
      }
      // Advance one ring cell.
      r.remembered = r.code;
      prev = cell;
      has_prev = true;
      if (!step(cell, entered, crossed_direction)) return RingEnd::complete;  // cancelled
      if (++steps > limit) return RingEnd::complete;
      if (c_.element_method && r.pending) {
        const bool arrival = r.arrival_mark;
        apply_crossing(r, trans_);
        crossing_applied_ = true;
        if (arrival) return RingEnd::complete;
      }
    }
  }

 private:
  RingEnd miss() {
    if (!c_.element_method) return RingEnd::element;
    std::fill(trans_.begin(), trans_.end(), 0.0f);
    return RingEnd::blocked;
  }

  void standing_side(int32_t t) {
    // Sides of a body-fitted ring cell: 1 low radial, 2 low axial, 3 high radial, 4 high axial.
    const int32_t side = t == 5 ? 1 : (t == 7 ? 2 : (t == 4 ? 3 : 4));
    ks1_ = side % 2 == 1 ? 1 : 2;
    ks2_ = side <= 2 ? 1 : 2;
  }

  // One step to the next ring cell: the cell, the face type it was entered through and the
  // direction index of the crossing. False for a ray RAYAXB cancels.
  bool step(std::array<int32_t, 3>& cell, int32_t& entered, int32_t& direction) {
    int32_t i = cell[1], j = cell[2], iold = 0, jold = 0, ierr = 0;
    if (BFC) {
      float rc[5], xc[5];
      const int32_t ci[4] = {i - 1, i - 1, i, i}, cj[4] = {j, j - 1, j - 1, j};
      for (int k = 0; k < 4; ++k) rc[k] = corner_u(ci[k], cj[k]), xc[k] = corner_v(ci[k], cj[k]);
      rc[4] = rc[0], xc[4] = xc[0];
      int32_t side = 0;
      RAYAXB(ks1_, ks2_, side, i, j, iold, jold, rc, xc, rad_, xa_, y_, z_, dx_, dy_, dz_, ierr);
      if (ierr == -1) return false;
      entered = side == 1 ? 4 : (side == 3 ? 5 : (side == 2 ? 6 : 7));
      direction = side % 2 == 1 ? 1 : 2;
    } else {
      int32_t kdir = 0;
      RAYSTP(kdir, kface_, i, j, iold, jold, rad_, xa_, y_, z_, dx_, dy_, dz_, ierr,
             &T.grid_y[1], &T.grid_z[1], JCOR);
      entered = kface_ == 1 ? 5 : (kface_ == 3 ? 4 : (dx_ > 0.0f ? 7 : 6));
      direction = kface_ == 2 ? 2 : 1;
    }
    cell = {1, i, j};
    return true;
  }

  const RingRayCase& c_;
  std::span<float> trans_;
  float xa_, y_, z_, rad_, dx_, dy_, dz_;
  float upper_, lower_;
  int32_t kface_ = 0, ks1_ = 1, ks2_ = 1;
  bool crossing_applied_ = false;
};

// ---- Factors --------------------------------------------------------------------------------

// The configuration factor of face 1 to face 2 over the azimuths upper..lower.
float ring_factor(const RingElement& a, const RingElement& b, float area_a, float area_b,
                  float upper, float lower, int32_t ta, int32_t tb) {
  float f = 0.0f;
  if (!BFC) {
    AXIAL(f, area_a, area_b, a.ra, a.za, a.rb, a.zb, b.ra, b.za, b.rb, b.zb, a.ia, a.ja, a.ib,
          a.jb, b.ia, b.ja, b.ib, b.jb, upper, lower);
  } else {
    // The slope terms: each face's chord normal against the line to the other face's middle.
    const Normal na = chord_normal(ta, a.ra, a.za, a.rb, a.zb);
    const Normal nb = chord_normal(tb, b.ra, b.za, b.rb, b.zb);
    const double dr = 0.5 * (b.ra + b.rb - a.ra - a.rb), dz = 0.5 * (b.za + b.zb - a.za - a.zb);
    const float g1 = static_cast<float>(na.r * dr + na.z * dz);
    const float g3 = static_cast<float>(-(nb.r * dr + nb.z * dz));
    AXIBF(f, area_a, area_b, g1, 0.0f, g3, 0.0f, a.ra, a.za, a.rb, a.zb, b.ra, b.za, b.rb, b.zb,
          a.ia, a.ja, a.ib, a.jb, b.ia, b.ja, b.ib, b.jb, upper, lower);
  }
  return std::isfinite(f) ? std::fabs(f) : 0.0f;
}

// The zone's two end corners as one face.
RingElement whole(const RingZone& z) {
  RingElement e = z.elements.front().e;
  const RingElement& last = z.elements.back().e;
  e.rb = last.rb, e.zb = last.zb, e.ib = last.ib, e.jb = last.jb;
  return e;
}

bool straight(const RingZone& z) {
  const RingElement w = whole(z);
  const bool exchanged = w.zb - w.za == 0.0f;
  const auto slope = [&](float r, float zz) {
    return exchanged ? (zz - w.za) / (r - w.ra + TINY) : (r - w.ra) / (zz - w.za + TINY);
  };
  const float chord = exchanged ? 0.0f : slope(w.rb, w.zb);
  for (const Element& e : z.elements)
    if (std::fabs(slope(e.e.rb, e.e.zb) - chord) > 1.0E-4f) return false;
  return true;
}

bool across_pair(const RingZone& s, const RingZone& t) {
  if (opposite_face(t.z.t) != s.z.t) return false;
  for (const Element& es : s.elements)
    for (const Element& et : t.elements)
      if (across(es.cell, s.z.t) == et.cell) return true;
  return false;
}

// An end of a zone pulled 0.1 of its end element towards the zone's middle.
RingPoint zone_end(const RingZone& z, int32_t end) {
  const RingElement& e = end == 1 ? z.elements.front().e : z.elements.back().e;
  if (end == 1) return {e.ra + 0.1f * (e.rb - e.ra), e.za + 0.1f * (e.zb - e.za)};
  return {e.rb - 0.1f * (e.rb - e.ra), e.zb - 0.1f * (e.zb - e.za)};
}

// Step 3: the 72 test rays. True: the whole-zone method.
bool whole_zone_test(int32_t itz, const RingZone& s, const RingZone& t) {
  const RingElement ws = whole(s), wt = whole(t);
  const Normal ns = chord_normal(s.z.t, ws.ra, ws.za, ws.rb, ws.zb);
  const Normal nt = chord_normal(t.z.t, wt.ra, wt.za, wt.rb, wt.zb);
  std::array<float, JLMX> unused{};
  for (int32_t sector = 1; sector <= SECTORS; ++sector) {
    const float phi = mid_angle(sector);
    const float cphi = static_cast<float>(std::cos(phi * DEGREE));
    const float sphi = static_cast<float>(std::sin(phi * DEGREE));
    for (int32_t e = 1; e <= 2; ++e)
      for (int32_t f = 1; f <= 2; ++f) {
        const RingPoint from = zone_end(s, e), to = zone_end(t, f);
        if (!faces(ns, nt, from, to, cphi, sphi)) return false;
        const RingRayCase c{itz, s.z.t, (e == 1 ? s.elements.front() : s.elements.back()).cell,
                            (f == 1 ? t.elements.front() : t.elements.back()).cell, t.z.t,
                            t.direction, sector, false};
        const RingEnd end = RingRay(c, from, to, phi, unused).walk();
        if (end == RingEnd::whole_now) return true;
        if (end != RingEnd::complete) return false;
      }
  }
  return true;
}

void add(int32_t jtz, int32_t itz, float value, std::span<const float> weight) {
  for (int32_t b = 1; b <= static_cast<int32_t>(weight.size()); ++b)
    GVIEW(jtz, itz, b) += value * weight[static_cast<size_t>(b - 1)] / ZAREA(itz);
}

// Step 4: one source element against one target element, sector by sector.
void element_pair(int32_t itz, int32_t jtz, const RingZone& s, const Element& es,
                  const RingZone& t, const Element& et) {
  const int32_t nbst = std::clamp(view_factor_tables().nbst, 1, JLMX);
  const int32_t n = T.NSUB;
  const Normal ns = chord_normal(s.z.t, es.e.ra, es.e.za, es.e.rb, es.e.zb);
  const Normal nt = chord_normal(t.z.t, et.e.ra, et.e.za, et.e.rb, et.e.zb);
  const auto point = [&](const RingElement& e, int32_t m) {
    const float f = (static_cast<float>(m) - 0.5f) / static_cast<float>(n);
    return RingPoint{e.ra + f * (e.rb - e.ra), e.za + f * (e.zb - e.za)};
  };
  std::array<std::array<float, JLMX>, SECTORS + 1> mean{};
  std::array<bool, SECTORS + 1> changed{};
  std::array<float, JLMX> trans{};
  const std::span<float> tr(trans.data(), static_cast<size_t>(nbst));
  for (int32_t sector = 1; sector <= SECTORS; ++sector) {
    const float phi = mid_angle(sector);
    const float cphi = static_cast<float>(std::cos(phi * DEGREE));
    const float sphi = static_cast<float>(std::sin(phi * DEGREE));
    const RingRayCase c{itz, s.z.t, es.cell, et.cell, t.z.t, t.direction, sector, true};
    for (int32_t i = 1; i <= n; ++i)
      for (int32_t j = 1; j <= n; ++j) {
        std::fill(tr.begin(), tr.end(), 1.0f);
        const RingPoint from = point(es.e, i), to = point(et.e, j);
        if (!faces(ns, nt, from, to, cphi, sphi)) {
          std::fill(tr.begin(), tr.end(), 0.0f);
        } else {
          RingRay ray(c, from, to, phi, tr);
          ray.walk();
          if (ray.crossing_applied()) changed[static_cast<size_t>(sector)] = true;
        }
        if (std::all_of(tr.begin(), tr.end(), [](float v) { return v == 0.0f; }))
          changed[static_cast<size_t>(sector)] = true;
        for (int32_t b = 0; b < nbst; ++b)
          mean[static_cast<size_t>(sector)][static_cast<size_t>(b)] +=
              tr[static_cast<size_t>(b)] / static_cast<float>(n * n);
      }
  }
  // Sectors grouped: unchanged runs are one range, changed sectors weighted by their
  // transmission, empty ones skipped.
  const std::array<float, JLMX> ones = {1, 1, 1, 1, 1, 1};
  const std::span<const float> unit(ones.data(), static_cast<size_t>(nbst));
  const auto factor = [&](float upper, float lower) {
    return ring_factor(es.e, et.e, es.e.area, et.e.area, upper, lower, s.z.t, t.z.t);
  };
  float h = 180.0f;
  for (int32_t sector = 1; sector <= SECTORS; ++sector) {
    const float a = lower_edge(sector), w = h - a;
    const auto& m = mean[static_cast<size_t>(sector)];
    float total = 0.0f;
    for (int32_t b = 0; b < nbst; ++b) total += m[static_cast<size_t>(b)];
    const std::span<const float> weight(m.data(), static_cast<size_t>(nbst));
    if (w == 10.0f && total == 0.0f) {
      h = a;
    } else if (!changed[static_cast<size_t>(sector)]) {
      if (a == 0.0f) add(jtz, itz, factor(h, 0.0f) * es.e.area, unit);
    } else if (w == 10.0f) {
      add(jtz, itz, factor(h, a) * es.e.area, weight);
      h = a;
    } else {
      add(jtz, itz, factor(h, a + 10.0f) * es.e.area, unit);
      add(jtz, itz, factor(a + 10.0f, a) * es.e.area, weight);
      h = a;
    }
  }
}

void zone_pair(int32_t itz, const RingZone& s, int32_t jtz, const RingZone& t) {
  const int32_t nbst = std::clamp(view_factor_tables().nbst, 1, JLMX);
  bool elements = (across_pair(s, t) && RELPAT(itz, 1) * RELPAT(jtz, 1) != 1) ||
                  (!BFC && s.z.t == t.z.t && (s.z.t == 6 || s.z.t == 7)) ||
                  (BFC && (!straight(s) || !straight(t)));
  if (!elements) elements = !whole_zone_test(itz, s, t);
  if (!elements) {
    const float f = ring_factor(whole(s), whole(t), ZAREA(itz), ZAREA(jtz), 180.0f, 0.0f, s.z.t,
                                t.z.t);
    for (int32_t b = 1; b <= nbst; ++b) {
      GVIEW(jtz, itz, b) = f;
      if (T.settings.RECIP && itz < jtz) GVIEW(itz, jtz, b) = f * ZAREA(itz) / ZAREA(jtz);
    }
    return;
  }
  for (const Element& es : s.elements)
    for (const Element& et : t.elements) {
      if (et.cell == across(es.cell, s.z.t) && t.z.t == opposite_face(s.z.t)) {
        // The face directly across: the element sees its twin whole.
        if (RELPAT(jtz, 1) != 1)
          for (int32_t b = 1; b <= nbst; ++b) GVIEW(jtz, itz, b) += es.e.area / ZAREA(itz);
        break;
      }
      element_pair(itz, jtz, s, es, t, et);
    }
  reciprocal_fill(itz, jtz);
}

}  // namespace

void cast_rings() {
  for (int32_t itz = 1; itz <= T.nzone; ++itz) {
    clear_pair_range(itz);
    const RingZone s = ring_zone(itz);
    for (int32_t jtz = first_target(itz); jtz <= T.nzone; ++jtz) zone_pair(itz, s, jtz, ring_zone(jtz));
    view_factor_test(itz);
  }
  recio::close_unit(15);
  recio::close_unit(16);
}

}  // namespace braxo

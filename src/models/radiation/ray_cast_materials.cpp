// What the ray walks of GXVIEW meet in a cell: zones as traced, cell values and markers, the
// material code of a cell and the crossings of semitransparent surfaces.
#include <algorithm>
#include <cmath>
#include <string>

#include "util/messages/stop.hpp"
#include "models/radiation/ray_cast_tables.hpp"
#include "models/radiation/surface_zones.hpp"
#include "rundata/blocks.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "util/messages/messages.hpp"
#include "util/misc/comparisons.hpp"
#include "util/patch/patch_access.hpp"

namespace braxo {
namespace {

RayCastTables& T = ray_cast_tables;

[[gnu::cold, noreturn]] void bad_marker(const std::array<int32_t, 3>& c, float v) {
  WRTX80("GXVIEW: cell (" + std::to_string(c[0]) + "," + std::to_string(c[1]) + "," +
         std::to_string(c[2]) + ") holds the zone marker " + CVTX13(v) + " in EMIS:");
  WRTX80("a marker must be a zone number from 0 to " + std::to_string(T.nzone) + ".");
  error_stop(1);
}

// Faces through which a ray moving along axis a (sign s) enters a cell: WEST for +x, EAST for
// -x, SOUTH for +y, NORTH for -y, LOW for +z, HIGH for -z.
int32_t entry_face(int32_t axis, int32_t sign) { return 2 + 2 * axis + (sign > 0 ? 1 : 0); }

int32_t porosity_code(CastWalk walk, const std::array<int32_t, 3>& cell,
                      const std::array<int32_t, 3>& prev, int32_t entered) {
  const CellFields& f = T.fields;
  int64_t field = 0;
  if (entered == 2 || entered == 3) field = walk == CastWalk::rings ? 0 : f.epor;
  if (entered == 4 || entered == 5) field = f.npor;
  if (entered == 6 || entered == 7) field = f.hpor;
  if (field == 0) return -1;
  // The east (north, high) fraction of the cell on the high side of the crossing decides.
  const float open = cell_value(field, entered % 2 == 0 ? cell : prev);
  return open < TINY ? 100 : 0;
}

}  // namespace

int32_t number_of(float v) {
  const float x = v + 0.1f;
  if (!(std::fabs(x) < 2.0E9f)) return -1;
  return static_cast<int32_t>(x);
}

std::array<int32_t, 3> across(const std::array<int32_t, 3>& cell, int32_t t) {
  std::array<int32_t, 3> c = cell;
  c[static_cast<size_t>(face_axis(t))] += face_side(t);
  return c;
}

bool outside_grid(const std::array<int32_t, 3>& c) {
  return c[0] < 1 || c[0] > NX || c[1] < 1 || c[1] > NY || c[2] < 1 || c[2] > NZ;
}

ZoneCells traced_zone(int32_t k) {
  const int32_t ip = T.zone_patch[static_cast<size_t>(k)];
  const ZoneRange r = patch_range(ip);
  ZoneCells z;
  z.patch = ip;
  const float type = patch_word(ip, 2);
  const int32_t whole = T.geometry == CastGeometry::axisymmetric ? number_of(type)
                                                                 : number_of(type - 0.1f);
  z.t = whole % 15;
  z.lo = {r.ixf, r.iyf, r.izf};
  z.hi = {r.ixl, r.iyl, r.izl};
  float ct = 0.0f, vt = 0.0f;
  GETCVN(NAMPAT[ip].view(), T.fields.n_tem1, ct, vt);
  const bool moved =
      ((ISTLPN(1, ct) || ISTLPN(2, ct)) && ISTLPN(1, vt)) || ISTLPN(4, ct);
  if (moved && z.t >= 2 && z.t <= 7) {
    const auto a = static_cast<size_t>(face_axis(z.t));
    z.lo[a] += face_side(z.t);
    z.hi[a] += face_side(z.t);
    z.t = opposite_face(z.t);
  }
  return z;
}

float cell_value(int64_t field, const std::array<int32_t, 3>& c) {
  return F[field + int64_t{c[2] - 1} * NFM + int64_t{c[0] - 1} * NY + c[1]];
}

int32_t cell_marker(const std::array<int32_t, 3>& c) {
  if (T.fields.emis == 0) return 0;
  const float v = cell_value(T.fields.emis, c);
  const int32_t m = number_of(v);
  if (m < 0 || m > T.nzone) {
    bad_marker(c, v);
  }
  return m;
}

RayMaterials start_materials(int32_t itz, int32_t t) {
  RayMaterials r;
  r.itz = itz;
  const int32_t behind = RELPAT(itz, opposite_face(t));
  // No zone behind the source surface: the ray starts in gas.
  r.remembered = behind >= 1 ? number_of(PPROP(behind, 2)) : 0;
  return r;
}

int32_t cell_code(RayMaterials& r, CastWalk walk, const std::array<int32_t, 3>& cell,
                  const std::array<int32_t, 3>& prev, int32_t entered,
                  const std::array<int32_t, 3>& moving) {
  const CellFields& f = T.fields;
  int32_t code = 0;
  if (!f.read_by_rays()) {
    // Nothing stored that a ray could meet: every cell is gas.
  } else if (f.emis == 0) {
    if (f.prps != 0) {
      code = number_of(cell_value(f.prps, cell));
      if (code >= 200) {
        WRTX80("Must use EMIS for semitransparent media");
        error_stop(1);
      }
    }
    if (f.vpor != 0) {
      const bool closed = cell_value(f.vpor, cell) < TINY;
      if (closed) code = 100;
      else if (walk == CastWalk::planar) code = 0;
    }
    if (code < 100 && !r.first) {
      const int32_t p = porosity_code(walk, cell, prev, entered);
      if (p >= 0) code = p;
    }
  } else {
    r.m = cell_marker(cell);
    r.mp = r.first ? r.itz : cell_marker(prev);
    if (r.m == r.mp) {
      code = r.remembered;
    } else if (r.m == 0) {
      code = 0;
    } else {
      const int32_t z = RELPAT(r.m, entered);
      if (z < 0) {
        code = r.remembered;
      } else if (z > 0) {
        code = number_of(PPROP(z, 2));
      } else if (!r.first) {
        int32_t largest = 0;
        for (int32_t a = 0; a < 3; ++a)
          if (moving[static_cast<size_t>(a)] != 0)
            largest = std::max(largest, RELPAT(r.m, entry_face(a, moving[static_cast<size_t>(a)])));
        code = largest >= 1 ? number_of(PPROP(largest, 2)) : 0;
      }
    }
  }
  r.first = false;
  r.code = code;
  return code;
}

void consider_crossing(RayMaterials& r, bool leaving_target, int32_t entered) {
  bool cross = false;
  if (leaving_target) {
    cross = true;
  } else if (r.code != r.remembered) {
    cross = true;
  } else {
    cross = r.m != 0 && r.mp != 0 && r.m != r.mp && RELPAT(r.m, entered) >= 1 &&
            RELPAT(r.mp, opposite_face(entered)) >= 1;
  }
  if (!cross) return;
  r.pending = true;
  r.arrival_mark = leaving_target;
  // The zone whose surface lies on the face the ray came in through.
  r.pending_zone = r.m >= 1 ? RELPAT(r.m, entered) : 0;
}

bool apply_crossing(RayMaterials& r, std::span<float> trans) {
  if (!r.pending) return false;
  r.pending = false;
  if (r.arrival_mark) return true;
  const int32_t z = r.pending_zone;
  if (z < 1 || z > T.nzone) return false;  // no zone whose optics could attenuate
  const ViewFactorTables& v = view_factor_tables();
  int32_t taken = 0;
  for (int32_t k = 1; k <= std::min(v.nball, NSPINT); ++k) {
    const int32_t b = IBST(k);
    if (b <= taken || b > static_cast<int32_t>(trans.size())) continue;
    taken = b;
    trans[static_cast<size_t>(b - 1)] *= std::max(0.0f, 1.0f - EMS(z, k) - RFL(z, k));
  }
  if (RELPAT(z, 1) == 1) r.remembered = 0;
  return false;
}

}  // namespace braxo

// The open ends of a faceted surface: the facets' edges that no neighbour closes, joined into
// loops, and the flat faces that close the loops lying in a plane.
#include "objects/open_surface_ends.hpp"

#include <algorithm>
#include <cmath>
#include <map>

#include "rundata/layout/work_array.hpp"

namespace braxo {
namespace {

using Corner = std::array<float, 3>;
using Edge = std::pair<Corner, Corner>;

Corner corner(const FacetCorners& f, int32_t i) { return {f[3 * i], f[3 * i + 1], f[3 * i + 2]}; }

// The loop's corners in the plane normal to `axis`, in the two directions that follow it
// cyclically (so that a loop turning counter-clockwise seen from +axis has positive area).
struct PlanePoint {
  double u, v;
};
double cross(const PlanePoint& a, const PlanePoint& b, const PlanePoint& c) {
  return (b.u - a.u) * (c.v - a.v) - (b.v - a.v) * (c.u - a.u);
}

}  // namespace

std::vector<FacetCorners> distinct_facets(int32_t block, int32_t first, int32_t last) {
  std::vector<FacetCorners> facets(static_cast<size_t>(std::max(last - first + 1, 0)));
  for (int32_t j = first; j <= last; ++j) {
    FacetCorners& f = facets[static_cast<size_t>(j - first)];
    std::copy_n(F + int64_t{block} + 12 * int64_t{j} - 3, 12, f.begin());
  }
  std::sort(facets.begin(), facets.end());
  facets.erase(std::unique(facets.begin(), facets.end()), facets.end());
  return facets;
}

SurfaceEnds open_ends(int32_t block, int32_t first, int32_t last, float flat_tolerance) {
  const std::vector<FacetCorners> facets = distinct_facets(block, first, last);
  // Each directed edge counts +1, its reverse -1: what is left unmatched is open.
  std::map<Edge, int32_t> edges;
  for (const FacetCorners& f : facets) {
    for (int32_t i = 0; i < 4; ++i) {
      const Corner a = corner(f, i), b = corner(f, (i + 1) % 4);
      if (a == b) continue;
      if (a < b) {
        ++edges[{a, b}];
      } else {
        --edges[{b, a}];
      }
    }
  }
  std::multimap<Corner, Corner> open;  // from corner -> to corner
  SurfaceEnds s;
  for (const auto& [e, count] : edges) {
    for (int32_t k = 0; k < std::abs(count); ++k) {
      if (count > 0) open.emplace(e.first, e.second);
      else open.emplace(e.second, e.first);
      ++s.open_edges;
    }
  }
  // Join the open edges into loops: from each corner exactly one edge must go on.
  while (!open.empty()) {
    OpenEnd end;
    auto at = open.begin();
    const Corner start = at->first;
    for (;;) {
      end.corners.push_back(at->first);
      const Corner next = at->second;
      open.erase(at);
      if (next == start) break;
      if (open.count(next) != 1) {
        s.tangled = true;
        return s;
      }
      at = open.find(next);
    }
    for (int32_t d = 0; d < 3; ++d) {
      end.low[d] = end.high[d] = end.corners.front()[d];
      for (const Corner& c : end.corners) {
        end.low[d] = std::min(end.low[d], c[d]);
        end.high[d] = std::max(end.high[d], c[d]);
      }
    }
    for (int32_t d = 0; d < 3 && end.axis < 0; ++d) {
      if (end.high[d] - end.low[d] <= flat_tolerance) {
        end.axis = d;
        end.at = 0.5f * (end.low[d] + end.high[d]);
      }
    }
    s.ends.push_back(std::move(end));
  }
  return s;
}

std::vector<FacetCorners> end_face(const OpenEnd& end) {
  std::vector<FacetCorners> face;
  if (end.axis < 0) return face;
  const int32_t du = (end.axis + 1) % 3, dv = (end.axis + 2) % 3;
  // The face runs round its loop the other way from the facets that meet it there.
  std::vector<Corner> corners(end.corners.rbegin(), end.corners.rend());
  std::vector<PlanePoint> p;
  for (const Corner& c : corners) p.push_back({c[du], c[dv]});
  // Twice the signed area, and the centroid's moments.
  double area = 0.0, cu = 0.0, cv = 0.0;
  for (size_t i = 0; i < p.size(); ++i) {
    const PlanePoint& a = p[i];
    const PlanePoint& b = p[(i + 1) % p.size()];
    const double w = a.u * b.v - b.u * a.v;
    area += w;
    cu += (a.u + b.u) * w;
    cv += (a.v + b.v) * w;
  }
  if (area == 0.0) return face;
  const double sense = area > 0.0 ? 1.0 : -1.0;
  // The face is a fan of triangles about the centroid, as an end face is usually made, when the
  // centroid sees the whole end; the scan lines then cross its inner edges at a good angle.
  const PlanePoint centre{cu / (3.0 * area), cv / (3.0 * area)};
  for (size_t i = 0; i < p.size(); ++i)
    if (sense * cross(centre, p[i], p[(i + 1) % p.size()]) <= 0.0) return face;
  Corner middle{};
  middle[static_cast<size_t>(end.axis)] = end.at;
  middle[static_cast<size_t>(du)] = static_cast<float>(centre.u);
  middle[static_cast<size_t>(dv)] = static_cast<float>(centre.v);
  for (size_t i = 0; i < corners.size(); ++i) {
    const Corner& b = corners[i];
    const Corner& c = corners[(i + 1) % corners.size()];
    FacetCorners t;
    std::copy_n(middle.begin(), 3, t.begin());
    std::copy_n(b.begin(), 3, t.begin() + 3);
    std::copy_n(c.begin(), 3, t.begin() + 6);
    std::copy_n(c.begin(), 3, t.begin() + 9);
    face.push_back(t);
  }
  return face;
}

}  // namespace braxo

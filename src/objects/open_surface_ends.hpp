// The open ends of a faceted surface and the flat faces that close them. A body that runs out of
// the grid is often given without the faces that would end it there (a prism through the domain
// has only its sides); the scan lines of the cut-cell construction need a closed surface, and
// close such an end with the flat face a user would have given.
//
// An edge of a facet is open when no other facet runs along it the other way (facets turn
// counter-clockwise seen from outside, so two neighbours run along their shared edge in opposite
// directions). Facets repeated exactly count once; edges of no length (a triangle's repeated
// corner) are no edges. Corners are matched exactly, as the facet file writes shared corners.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace braxo {

using FacetCorners = std::array<float, 12>;  // four corners x, y, z; a triangle repeats one

// One loop of open edges, its corners in the order the facets run along it.
struct OpenEnd {
  std::vector<std::array<float, 3>> corners;
  int32_t axis = -1;  // 0 x, 1 y, 2 z when every corner lies in one plane normal to it, else -1
  float at = 0.0f;    // that plane's coordinate
  float low[3] = {}, high[3] = {};  // the corners' box
};

struct SurfaceEnds {
  std::vector<OpenEnd> ends;
  int32_t open_edges = 0;
  bool tangled = false;  // open edges that do not join into loops (corners not shared exactly)
};

// Facets first..last of the facet block at base `block` (facet j at F(block+12j-3 ..
// block+12j+8)), sorted, an exact repeat kept once; none when last < first.
std::vector<FacetCorners> distinct_facets(int32_t block, int32_t first, int32_t last);

// The open ends of facets first..last of the facet block at base `block`. `flat_tolerance`: how
// far a corner may lie from its end's plane.
SurfaceEnds open_ends(int32_t block, int32_t first, int32_t last, float flat_tolerance);

// The triangles that close an end lying flat in its plane: a fan about the end's centroid, each
// turned so that its normal points out of the closed body (facets of four corners, the last
// repeated); empty when the centroid does not see the whole end (a U, say).
std::vector<FacetCorners> end_face(const OpenEnd& end);

}  // namespace braxo

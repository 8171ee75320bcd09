// Placement of a faceted object in the grid, the object set-up's step after facetdat is read:
// the box and orientation of the object's first frame, a plate snapped onto a grid plane, the
// volume, surface and projected areas of its facets (POLCAR), and from them the geometry-type code
// (VRINFO word 3), word 4 and the cell extent of its patch record.
#pragma once

#include <array>
#include <cstdint>

namespace braxo {

struct ObjectShape {
  int32_t nfacet = 0, orientation = 0;
  std::array<float, 6> box{};       // XMIN XMAX YMIN YMAX ZMIN ZMAX, plates snapped
  std::array<float, 6> file_box{};  // as read
  float volume = 0.0f, surface = 0.0f;
  std::array<float, 6> ratio{};     // projected areas +y -y +x -x +z -z
};

// The first frame of object k's facet block (nothing for an object without one).
ObjectShape object_shape(int32_t k);
// A plate (orientation 1..6) within one cell onto the cell's far side; one that spans cells onto
// the face of its first cell.
void snap_plate(ObjectShape& s);
// Volume, surface and projected areas of object k's first frame about the box centre.
void shape_measures(int32_t k, ObjectShape& s);
// VRINFO words 3 and 4 of object k (patch ip) and words 3..8 of the patch record, on the grid that
// is current.
void code_object(int32_t k, int32_t ip, const ObjectShape& s);

}  // namespace braxo

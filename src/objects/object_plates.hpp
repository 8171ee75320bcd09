// Stand-in for the object list of the immersed objects until they are built: the run has no
// object patch, so no wall plate acts on a face flux and no cut cell changes an area. Tests put
// in the object patches a case with plates would have.
#pragma once

#include <cstdint>
#include <vector>

#include "finegrid/domain_tables.hpp"
#include "objects/object_masks.hpp"

namespace braxo {

// One entry of the object list: its patch number, type code and cell ranges.
struct ObjectPatch {
  int32_t patch = 0;
  float type = 0.0f;
  int32_t ixf = 0, ixl = 0, iyf = 0, iyl = 0, izf = 0, izl = 0;
};
inline std::vector<ObjectPatch> object_list;

// The open (cut-cell) areas of face K of slab IZ into slab L: no cut cells, nothing written.
inline void PBCAREA(int32_t /*domain*/, int32_t /*iz*/, int32_t /*k*/, int32_t /*l*/) {}

}  // namespace braxo

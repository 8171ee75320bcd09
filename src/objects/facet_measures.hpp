// The facets of an object: the facet table of the current object and the measures of the closed
// surface its facets form.
//
// The facet table holds NFACQ quadrilateral facets, facet K given by its four corner points
// (x, y, z each) at F[L0FACQ + 12*(K-1) + 1 .. + 12]. The object set-up fills both words for the
// object it measures.
#pragma once

#include <cstdint>

#include "util/per_run.hpp"

namespace braxo {

inline int32_t NFACQ = 0, L0FACQ = 0;
inline const PerRun facet_measures_per_run{NFACQ, L0FACQ};

// p[0..11] = the four corner points of facet k (1..NFACQ) of the facet table. False, with p
// zeroed, for a facet the table does not hold.
bool GET4PT(int32_t k, float* p);
// Enclosed volume v, surface s and projected areas pa[0..5] (seen in the directions N S E W H L:
// +y -y +x -x +z -z) of the object whose facets are in the facet table, by pyramids from the
// reference point (p1, p2, p3). In a polar grid the reference point is given as (angle, radius
// offset from RINNER, z) and is converted to Cartesian coordinates in place.
void POLCAR(float& p1, float& p2, float& p3, float& v, float& s, float* pa);
// The volume the facets of the table enclose, in the file's coordinates, signed: positive when
// they face outwards (turn counter-clockwise seen from outside), negative when they face inwards.
double signed_volume();

}  // namespace braxo

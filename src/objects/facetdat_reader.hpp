// The facetdat reader of the object set-up: the sections of the model editor's facet file
// (formatted, unit 90) of the objects whose facetdat number (VRLIMS word 1) they name, into facet
// blocks at the top of F, limb stores and the normal stores (object_data.hpp).
//
// A section that is cut short (end of file, a read error, no BOUNDING BOX, fewer facets than its
// NFACET before the next section) or that holds a count or index that does not fit (NFACET,
// NFRAME or NLIMBS below 1, a LIMB ID outside 1..NLIMBS, a FRAME above NFRAME) leaves its objects
// not found, with a message naming the file, the line and the object; the fault is kept for each
// object (object_facetdat), and the set-up stops on a body left without its shape, while an
// object of another class keeps its run-data extent and GEOTYP 1. A block or store for which F
// has no room stops the run with " F() conflict, enlarge its size".
#pragma once

#include <cstdint>

namespace braxo {

inline constexpr int FACETDAT_UNIT = 90;

// Reads "facetdat" from the working directory when it exists; object_found[k] tells which objects
// got their shape. Returns false after a stop.
bool read_facetdat();

}  // namespace braxo

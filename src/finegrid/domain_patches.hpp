// The cells of an ordinary patch in each domain. A patch is given on the main grid; PATDOM (its
// declaration is with the domain services) makes the patch record describe, during each domain
// pass, the cells of the current domain that lie in the patch's region:
// - domain 1: the patch's own cells;
// - an embedded domain: in each direction the fine cells whose parent cell lies in the patch's
//   range (the interface cells beyond the box included), found through the chain of parents;
//   a patch on a face (EAST .. LOW and the walls EWALL .. LWALL) keeps, in the direction normal
//   to its face, only the fine cells whose own face lies on a parent face of the patch: the last
//   fine cell of a parent cell for a high face, the first for a low one. So a wall on the main
//   grid's boundary is the wall of the embedded grid's boundary cells where the grid reaches it;
// - a patch whose region misses the domain gets an empty range (first cell 1, last 0 in every
//   direction), which the slab loops pass over.
// Object patches (information bit 1) keep their cells: the object set-up gives each object the
// cells of its own domain. The signs that the run data keep in the range words (marks of coded
// and mass-flow patches) stay as they were.
#pragma once

#include <cstdint>

namespace braxo {

// Keeps the run's own cells of every patch (record words 3..8) for the domain passes; the
// storage preliminaries call it once per run, after the object set-up has placed the objects.
void keep_patch_cells();

// The fine cells first..last (0 when none) of embedded domain n along odd face f's direction
// whose parent cells lie in first..last of the parent's index space; face 0 the whole cells, f
// a high face and f + 1 a low face of that direction keep the fine cells on a parent face.
struct CellRange {
  int32_t first = 1, last = 0;
  bool empty() const { return last < first; }
};
CellRange fine_cells_of(int32_t n, int32_t f, CellRange parent, int32_t face);

}  // namespace braxo

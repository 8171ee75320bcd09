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
//
// Between the domain passes of MAIN2 the main grid is current and every patch has its own cells
// again (end_domain_passes): the end of the sweep, the whole-field solution and the print-outs
// read the patches as the run gave them. The running source totals of the COVAL entries (their
// fourth word, which the "Nett source" lines print) are those of the pass of the domain that
// carries the patch's cells: the innermost embedded grid whose box holds all of them, else the
// main grid. The main grid holds the patch's whole region, its cells under an embedded grid with
// the means of the fine values, which serve where the patch reaches beyond the grid; a patch
// wholly under a grid has its flow in the grid's cells alone (the means of a fixed-pressure
// outlet's fine pressures do not give its flow).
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

// The per-domain blocks of the patch-wise variables (rundata/patches/patchwise_domain_blocks.hpp):
// for every ordinary patch the words of its block in each domain, from the cells PATDOM gives it
// there (a grid that slides, or lies in one that slides, along a direction: its whole extent
// there). Nothing in a run of one domain. The storage layout calls it before it lays out the
// blocks, when the domains are placed and the records hold the run's own cells.
void size_patch_domain_blocks();

// MAIN2's domain passes: domain d made current with its patch cells (IDMN, PATDOM, CELLRG); after
// the last pass the main grid with the patches' own cells and the carrying domains' totals.
void begin_domain_pass(int32_t d);
void end_domain_passes();

}  // namespace braxo

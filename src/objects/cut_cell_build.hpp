// The cut-cell geometry of faceted objects: VRPBGMCC turns the facets of one object into the
// centre mask of the cells it holds and, for solid blockages of a SEGMAL run, into the cut-cell
// register of its domain.
//
// The work goes limb by limb and grid plane by grid plane:
//   facet slicing (facet_slicing.cpp)   the facets of a limb cut by a grid plane into segments;
//   scan lines (scan_lines.cpp)         grid lines of the plane crossed with the segments, the
//                                       crossings sorted, cleaned and turned into states;
//   edge values (centre_marking.cpp)    solid spans mark cell centres, or give the solid part of
//                                       each cell edge on a face line;
//   classification (cut_cell_classes.cpp)   cells from their twelve edge values, cut cells
//                                       registered with the geometry of PBINTR
//                                       (part_blocked_cells.cpp).
//
// Facets turn counter-clockwise seen from outside the object (outward normal by the right-hand
// rule); every scan-line code relies on it.
//
// The object's box is its patch extent, which its mask words address. For a cut-cell solid the
// set-up makes it one cell wider on every side than the cells whose centres the object's bounding
// box holds, kept in the grid (object_placement.cpp): the surface cuts cells up to half a cell
// beyond those (a body reaching less than half a cell into the next row), and the scan lines,
// the edge values and the classification must reach every cell the surface crosses.
//
// Cells of the box are numbered n = (IZ-IZF)*NXo*NYo + (IX-IXF)*NYo + (IY-IYF) + 1. Cell
// corners 1..8 are (x, y, z) = 000 100 110 010 001 101 111 011 in cell units; edges 1..12 run
// between corners 1-2 2-6 5-6 1-5 1-4 2-3 6-7 5-8 4-3 3-7 8-7 4-8 (from the low end to the high
// end); faces are 1 N (y high), 2 S, 3 E (x high), 4 W, 5 H (z high), 6 L.
//
// Edge value (the "EDGE" store, 12 words per cell): 0.0 wholly fluid (also an edge no line
// reached), 1.1 wholly solid, f in (0.01, 1.01) solid over the fraction f at the high end, -f
// solid over f at the low end, -999.0 crossed more than once.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "objects/open_surface_ends.hpp"
#include "util/per_run.hpp"

namespace braxo {

inline constexpr float EDGE_SOLID = 1.1f;
inline constexpr int32_t FACET_HEADER_WORDS = 8;  // count, box, orientation code
inline constexpr float EDGE_AMBIGUOUS = -999.0f;

// What the kernels of one VRPBGMCC call share. The store locations and sizes are per run: made
// at the first call of a run (VRMASK forgets them at its start) and reused for later objects.
struct CutCellBuild {
  // The object: number, patch, domain; its box and the box's cell counts.
  int32_t ivrp = 0, ipat = 0, idom = 1;
  int32_t ixf = 1, ixl = 0, iyf = 1, iyl = 0, izf = 1, izl = 0;
  int32_t nxo = 0, nyo = 0, nzo = 0;
  // Cell counts of the domain (the main grid's without domain tables).
  int32_t nxd = 0, nyd = 0, nzd = 0;
  int32_t block = 0;   // facet block base B (facet j at F(B+12j-3 .. B+12j+8))
  int32_t object_block = 0;  // the object's own block, when `block` is a limb's closed copy
  int32_t ilimb = 0;   // current limb; its facet range and box
  int32_t limb_first = 1, limb_last = 0;
  float limb_box[6] = {};
  bool solid_code = false;      // orientation code 7
  bool solid_blockage = false;  // PBSOLB of the object
  bool two_d = false;
  int32_t plane_first = 1, plane_last = 1;  // the plane loop's range
  // Work stores (locations before their first word) and their sizes in words.
  bool stores_made = false;
  int32_t maxfac = 0, maxdim = 0, maxcel = 0;
  int32_t segs = 0, line = 0, high = 0, low = 0, edge = 0;
  int32_t closed = 0;  // "CLOSED": a facet block holding a limb and the faces that close its ends
  int32_t fbox[6] = {};  // FCXF FCXL FCYF FCYL FCZF FCZL
  int32_t segs_words = 0, line_words = 0, side_words = 0;
  // The open ends of limb r of object k at [k][r], each searched for once per run: sizing the
  // stores needs every limb's, the object's build those of its own limbs.
  std::vector<std::vector<std::optional<SurfaceEnds>>> limb_ends;

  // The box index of a cell and the direction's box limits (d = 1 x, 2 y, 3 z).
  int32_t box_cell(int32_t ix, int32_t iy, int32_t iz) const {
    return (iz - izf) * nxo * nyo + (ix - ixf) * nyo + (iy - iyf) + 1;
  }
  int32_t first(int32_t d) const { return d == 1 ? ixf : d == 2 ? iyf : izf; }
  int32_t last(int32_t d) const { return d == 1 ? ixl : d == 2 ? iyl : izl; }
  // The box-index offset of index i along direction d (the y offset carries the +1).
  int32_t offset(int32_t d, int32_t i) const {
    return d == 1 ? (i - ixf) * nyo : d == 2 ? (i - iyf) + 1 : (i - izf) * nxo * nyo;
  }
  // Cell number in the domain's whole-field numbering (pbcl, vrtc, CLVR, CLIM).
  int32_t domain_cell(int32_t ix, int32_t iy, int32_t iz) const {
    return (iz - 1) * nxd * nyd + (ix - 1) * nyd + iy;
  }
  bool in_box(int32_t ix, int32_t iy, int32_t iz) const {
    return ixf <= ix && ix <= ixl && iyf <= iy && iy <= iyl && izf <= iz && iz <= izl;
  }
  // Offset of the cell's mask word from its slab's mask block (L0PVAR), counted from 1.
  int32_t mask_cell(int32_t ix, int32_t iy) const { return (ix - ixf) * nyo + (iy - iyf) + 1; }
};

inline CutCellBuild cut_cell_build;
inline const PerRun cut_cell_build_per_run{cut_cell_build};

// A list-directed line on the result file (the diagnostics of the cut-cell geometry never stop
// the run); dropped while the result file is not open. With a value, the value follows the text.
void cut_cell_result_line(const char* text);
void cut_cell_result_line(const char* text, int32_t value);

// ---- Construction ------------------------------------------------------------------------------
// The object ivrp of patch ipat, orientation code kind (7 solid, 1..6 plate), box IXF IXL IYF IYL
// IZF IZL: mask bits, CLVR/CLIM and, for a solid blockage with SEGMAL, its cut cells.
void VRPBGMCC(int32_t ivrp, int32_t ipat, int32_t kind, const int32_t* box);
// The facet block base of object ivrp.
int32_t PBFBAS(int32_t ivrp);
// The direction triple of a two-dimensional run: the first of x1, y1, z1 that is true (one cell
// in that direction in every domain) is D3.
void PBDIRS(bool x1, bool y1, bool z1, int32_t& d1, int32_t& d2, int32_t& d3);
// The object is a BLOCKAGE whose patch gives a solid material index (|PRPS COVAL| >= SOLPRP).
bool PBSOLB(int32_t ivrp);
// "#FAC" to 0.0 in every cell of the current domain, when it is stored.
void PBFACZ();
// The stored variable "#FAC" (0 when absent) and its word for cell (ix, iy, iz) of the domain.
int32_t fac_variable();
int64_t fac_word(int32_t ifac, int32_t ix, int32_t iy, int32_t iz);

// ---- Facet slicing -----------------------------------------------------------------------------
void PBFBOX();
// Segments of the current limb in the plane of coordinate v along dc; (da, db) in-plane.
void PBSLIC(int32_t da, int32_t db, int32_t dc, float v);
// Deletes the facets of block b that are flat in d3 (two-dimensional runs).
void PBCAPS(int32_t b, int32_t d1, int32_t d2, int32_t d3);
// The cross-section of the current limb on the far end plane in d3 (two-dimensional runs).
void PBSEG2(int32_t d1, int32_t d2, int32_t d3);

// ---- Scan lines ---------------------------------------------------------------------------------
// Lines of family k (1 along da, 2 along db) of plane idx normal to dc, on cell faces (face) or
// through cell centres.
void PBLINE(int32_t idx, int32_t k, int32_t da, int32_t db, int32_t dc, bool face);
// Position of grid plane i along dir (1 x, 2 y, 3 z); -1.0E30 with a message for another dir.
float GETPL(int32_t dir, int32_t i);
float PBPLNX(int32_t i);
float PBPLNY(int32_t j);
float PBPLNZ(int32_t k);
// The list steps; a list is the location before its count word (entries of `width` words).
// Crossing of the line c of family k with segment (a1, b1, a2, b2) widened: position p, code q.
void PBXSEG(int32_t k, float c, float a1, float b1, float a2, float b2, float& p, float& q);
void PBSORT(int32_t list, int32_t width);
void PBTAGD(int32_t list);
void PBSPLT(int32_t list, int32_t high, int32_t low);
void PBPACK(int32_t list);
void PBCLEN(int32_t list);
void PBSTAT(int32_t list);

// ---- Centre marking and edge values ----------------------------------------------------------
void PBMARK(int32_t list, int32_t idx, int32_t dc, int32_t l, int32_t sd, int32_t ld,
            int32_t code);
void PBMSKS(int32_t i, int32_t j, int32_t k, int32_t mode);
void PBOBJL(int32_t i, int32_t j, int32_t k);
// Edge values along one face line; low_side marks the low-side list (plane idx the cells' high
// face).
void PBEDGE(int32_t list, int32_t idx, int32_t dc, int32_t l, int32_t sd, int32_t ld,
            int32_t offs, bool low_side);
void PBENUM(bool low_side, int32_t ld, int32_t dc, int32_t& e1, int32_t& e2);
// The pieces of an edge: (fraction, state) from its low end; at most EDGE_PIECES.
inline constexpr int32_t EDGE_PIECES = 64;
struct EdgePieces {
  int32_t n = 0;
  float fraction[EDGE_PIECES];
  int32_t state[EDGE_PIECES];
  void add(float f, int32_t s);  // merged into the last piece when its state is s
};
// Pieces of the edge x1..x2 from the list (p, state entries), carrying the entries passed (k)
// and the state after them (s).
void PBEPCS(int32_t list, float x1, float x2, int32_t& k, int32_t& s, EdgePieces& pieces);
// The pieces seen from the cell at L (a) and at L-1 (b): states 0 fluid, 1 solid.
void PBEVIW(const EdgePieces& pieces, EdgePieces& a, EdgePieces& b);
float PBEVAL(const EdgePieces& view);

// ---- Classification ------------------------------------------------------------------------------
void PBCLAS();
void PBEXTR(int32_t d1, int32_t d2, int32_t d3);
void PBOVLP(int32_t ix, int32_t iy, int32_t iz, int32_t mw, int32_t cidx, int32_t& icut);
void PBUNRG(int32_t idom, int32_t ix, int32_t iy, int32_t iz, int32_t cidx);
bool PBMSKT(int32_t o, int32_t ix, int32_t iy, int32_t iz, int32_t bit);

// ---- Part-blocked cell geometry -------------------------------------------------------------------
// The results of PBINTR in physical units, in SETPBS's order.
struct PartBlockedCell {
  float solid_centroid[3] = {};
  float fluid_centroid[3] = {};
  float cut_area = 0.0f;
  float solid_distance = 0.0f;
  float fluid_distance = 0.0f;
  float fluid_areas[7] = {};  // faces N S E W H L, then the cut area
  float cut_vector[3] = {};
  float fluid_volume = 0.0f;
  float cut_centroid[3] = {};
  float fluid_face_distances[6] = {};
  float solid_face_distances[6] = {};
  float solid_areas[6] = {};
  float solid_volume = 0.0f;
};
inline constexpr int32_t ICUT_SOLID = 1, ICUT_FLUID = 2, ICUT_CUT = 3, ICUT_REJECTED = 4;
// Cell (ix, iy, iz) of patch ipat's domain from the fluid fractions w[0..11] of its edges (1.0
// fluid, 0.0 solid, +f fluid at the high end, -f at the low end): icut and, for a cut cell, g.
void PBINTR(int32_t ipat, int32_t ivrp, int32_t ix, int32_t iy, int32_t iz, const float* w,
            int32_t& icut, PartBlockedCell& g);

}  // namespace braxo

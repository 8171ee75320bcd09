// Placement of a faceted object in the grid: plates onto a grid plane, the geometry-type code
// (VRINFO word 3), the projected area or volume (word 4) and the cell extent of the patch.
#include "objects/object_placement.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "objects/facet_measures.hpp"
#include "objects/object_data.hpp"
#include "rundata/blocks.hpp"
#include "rundata/patches/object_numbers.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "util/misc/vectors.hpp"

namespace braxo {
namespace {

int32_t cells_of(int32_t dir) { return dir == 1 ? NX : dir == 2 ? NY : PARAB ? NZSTEP : NZ; }

// Position of the high face of cell i in direction dir.
float grid_face(int32_t dir, int32_t i) {
  const int32_t fractions = dir == 1 ? XFRAC : dir == 2 ? YFRAC : ZFRAC;
  const float length = dir == 1 ? XULAST : dir == 2 ? YVLAST : ZWLAST;
  const int32_t n = cells_of(dir);
  if (fractions <= 0 || n < 1 || i < 1) return 0.0f;
  return length * F[int64_t{fractions} + std::min(i, n)];
}

using Codes = std::array<int32_t, 3>;
bool one_of(int32_t v, const Codes& set) { return std::find(set.begin(), set.end(), v) != set.end(); }

// The side prime and the area word of a planar object normal to direction dir.
struct PlaneSide {
  Codes shifted_faces;  // FACE codes that move the plate up by one
  int32_t low_prime, high_prime;                  // low: at most the centre of its cell
  int32_t high_ratio, low_ratio;                  // ratio taken with the high or low prime
};
const PlaneSide PLANE_SIDES[3] = {{{21, 6, 12}, 19, 17, 3, 4},
                                  {{23, 8, 14}, 13, 11, 1, 2},
                                  {{25, 10, 16}, 29, 23, 5, 6}};

// The prime of a solid given as a wall: by TYPE, else by FACE, first match in this order.
struct SolidSide {
  int32_t type;
  Codes faces;
  int32_t prime, ratio;
};
const SolidSide SOLID_SIDES[6] = {{17, {20, 13, 5}, 17, 3},  {18, {21, 12, 6}, 19, 3},
                                  {19, {22, 15, 7}, 11, 1},  {20, {23, 14, 8}, 13, 1},
                                  {21, {24, 17, 9}, 23, 5},  {22, {25, 16, 10}, 29, 5}};

// Cell range of the coordinates a..b in direction dir, kept inside the grid: an empty range stays
// empty, and no index lands outside 1..N.
void cell_range(float a, float b, int32_t dir, int32_t& first, int32_t& last) {
  GRDLOC(a, b, first, last, dir);
  const int32_t n = cells_of(dir);
  const bool empty = last < first;
  first = std::clamp(first, 1, std::max(n, 1));
  last = empty ? first - 1 : std::clamp(last, first, std::max(n, 1));
}

// A cut-cell solid's surface cuts cells up to half a cell beyond those whose centres its box
// holds (a cap reaching less than half a cell into the next row or column): those cells belong
// to the body too, to its mask, its cut cells and the sources of its patches (a hold among them),
// so its extent takes one cell more on every side, kept in the grid. A box between two centres
// (an empty range) becomes the two cells it lies in.
void widen_by_a_cell(int32_t* r) {
  for (int32_t dir = 1; dir <= 3; ++dir) {
    const int32_t n = std::max(cells_of(dir), 1);
    int32_t& first = r[2 * (dir - 1)];
    int32_t& last = r[2 * (dir - 1) + 1];
    first = std::max(first - 1, 1);
    last = std::min(last + 1, n);
  }
}

}  // namespace

ObjectShape object_shape(int32_t k) {
  ObjectShape s;
  const int32_t b = facet_block(k);
  if (b == 0) return s;
  s.nfacet = word_nint(int64_t{b} + 1);
  for (int j = 0; j < 6; ++j) s.box[j] = F[int64_t{b} + 2 + j];
  s.orientation = word_nint(int64_t{b} + FRAME_HEADER_WORDS);
  s.file_box = s.box;
  return s;
}

void snap_plate(ObjectShape& s) {
  if (s.orientation < 1 || s.orientation > 6) return;
  const int32_t dir = (s.orientation + 1) / 2;
  float& lo = s.box[2 * (dir - 1)];
  float& hi = s.box[2 * (dir - 1) + 1];
  int32_t i1 = 0, i2 = 0;
  GRDLOC(lo, hi, i1, i2, dir);
  if (i1 == i2) {
    // Within one cell: onto its far side.
    if (s.orientation % 2 == 1) {
      lo = hi;
    } else {
      hi = lo;
    }
  } else {
    lo = hi = grid_face(dir, std::clamp(i1, 1, std::max(cells_of(dir), 1)));
  }
}

void shape_measures(int32_t k, ObjectShape& s) {
  const int32_t saved_count = NFACQ, saved_table = L0FACQ;
  NFACQ = s.nfacet;
  L0FACQ = frame_facets(k, 1);
  float cx = 0.5f * (s.box[0] + s.box[1]), cy = 0.5f * (s.box[2] + s.box[3]),
        cz = 0.5f * (s.box[4] + s.box[5]);
  POLCAR(cx, cy, cz, s.volume, s.surface, s.ratio.data());
  NFACQ = saved_count;
  L0FACQ = saved_table;
}

void code_object(int32_t k, int32_t ip, const ObjectShape& s) {
  int32_t r[6];
  for (int32_t dir = 1; dir <= 3; ++dir)
    cell_range(s.box[2 * (dir - 1)], s.box[2 * (dir - 1) + 1], dir, r[2 * (dir - 1)],
               r[2 * (dir - 1) + 1]);
  const int32_t type = patch_type(ip);
  const int32_t face = static_cast<int32_t>(std::lround(patch_word(ip, 4)));
  float& code = VRINFO(k, 3);
  float& size = VRINFO(k, 4);
  if (s.orientation >= 1 && s.orientation <= 6) {
    const int32_t dir = (s.orientation + 1) / 2;
    const PlaneSide& side = PLANE_SIDES[dir - 1];
    int32_t& i1 = r[2 * (dir - 1)];
    int32_t& i2 = r[2 * (dir - 1) + 1];
    const float lo = s.box[2 * (dir - 1)];
    if (type == 1 && lo > 0.0f && one_of(face, side.shifted_faces)) {
      // Onto the next cell, but never beyond the grid.
      const int32_t n = std::max(cells_of(dir), 1);
      i1 = std::min(i1 + 1, n);
      i2 = std::min(i2 + 1, n);
    }
    const int32_t prime = LECEN(i1, lo, dir) ? side.low_prime : side.high_prime;
    code = static_cast<float>(5 * prime);
    size = s.ratio[(prime == side.high_prime ? side.high_ratio : side.low_ratio) - 1];
    if (dir == 2 && !CARTES && i1 == i2) {
      const float span = s.file_box[3] - s.file_box[2];
      const float f = span > 0.0f ? (lo - s.file_box[2]) / span : 0.0f;
      size = s.ratio[1] + (s.ratio[0] - s.ratio[1]) * f;
    }
  } else if (s.orientation == 7) {
    const bool wall = type >= 17 && type <= 22;
    if ((type == 1 && (face == 18 || face == 19)) || (type != 1 && !wall)) {
      code = 7.0f;
      size = s.volume;
    } else {
      code = 0.0f;
      size = 0.0f;
      for (const SolidSide& side : SOLID_SIDES) {
        if (type == side.type || one_of(face, side.faces)) {
          code = static_cast<float>(5 * side.prime);
          size = s.ratio[side.ratio - 1];
          break;
        }
      }
    }
  }
  if (LCUTCL && s.orientation == 7) widen_by_a_cell(r);
  if (object_frames(k) > 1) {
    // A moving object may reach every cell.
    const int32_t whole[6] = {1, NX, 1, NY, 1, NZ};
    std::copy(whole, whole + 6, r);
  }
  for (int w = 0; w < 6; ++w) patch_word(ip, 3 + w) = static_cast<float>(r[w]);
}

}  // namespace braxo

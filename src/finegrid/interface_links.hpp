// The fine-coarse interface links of the embedded grids (FGLINK).
//
// One link joins a parent cell just outside an embedded grid's box with the patch of fine cells
// of that grid that touch the box face inside the neighbouring (covered) parent cell. The links of
// a set follow their header contiguously in F: header F(L0STLN+1) = record count, F(L0STLN+2) =
// record length LKRLEN (13), then the records. A record is 13 integers kept as reals:
//   1 parent domain   2 the parent cell's face towards the box (opposite of 7)
//   3, 4, 5 the parent cell's IX, IY, IZ (outside the box)
//   6 the embedded domain   7 the box face the link crosses
//   8..9 fine IX first..last, 10..11 fine IY first..last, 12..13 fine IZ first..last
// The patch is one fine layer thick normal to face 7; the ghost of a patch cell is one step
// across face 7 (NBWFD in whole-field numbering, NBSLB in slab storage).
//
// SETLNK_F(1, false) builds set 1 at the storage preliminaries; SETLNK_F(1, true) rewrites the
// same number of records in place (a sliding grid keeps the size of its box). GETSTF reads a
// record and, for a staggered velocity, moves the indices that a velocity stored with the cell
// on its low side needs.
#pragma once

#include <cstdint>

#include "finegrid/domain_tables.hpp"
#include "rundata/layout/work_array.hpp"

namespace braxo {

// The words of one record, o[1..13] as in the table above.
using LinkWords = int32_t[LKRLEN + 1];

void SETLNK_F(int32_t nset, bool redo);
// Writes v[1..13] at l+1..l+13. redo false: a new record store is made first (l becomes its
// pointer) and the header's count goes up by one; redo true: l then steps to the next record.
void PUTSTF(bool redo, int32_t& l, const LinkWords& v, int32_t nset);
// Reads the record at l+1..l+13 into o, adjusted for velocity ivar (no adjustment otherwise).
void GETSTF(int32_t l, LinkWords& o, int32_t ivar);

// The records of link set 1: count and the pointer of record r (r = 1..count, each record at
// pointer+1..pointer+13). A run without links has count 0.
struct LinkList {
  int32_t count = 0, length = LKRLEN, first = 0;
  int32_t at(int32_t r) const { return first + (r - 1) * length; }
};
LinkList link_list();

// fn(o) for every record of set 1 in order, o read by GETSTF for variable ivar.
template <class Fn>
void for_each_link(int32_t ivar, Fn&& fn) {
  const LinkList list = link_list();
  LinkWords o{};
  for (int32_t r = 1; r <= list.count; ++r) {
    GETSTF(list.at(r), o, ivar);
    fn(static_cast<const LinkWords&>(o));
  }
}

// The cell of a record's patch: fn(ix, iy, iz) over IZ o[12..13], IX o[8..9], IY o[10..11].
template <class Fn>
void for_each_patch_cell(const LinkWords& o, Fn&& fn) {
  for (int32_t iz = o[12]; iz <= o[13]; ++iz)
    for (int32_t ix = o[8]; ix <= o[9]; ++ix)
      for (int32_t iy = o[10]; iy <= o[11]; ++iy) fn(ix, iy, iz);
}

}  // namespace braxo

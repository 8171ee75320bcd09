// Cell geometry of the domains from their Cartesian cell widths and centres (L0WID, L0CEN):
// faces 1..6 north, south, east, west, high, low; a face's direction is y for 1, 2, x for 3, 4
// and z for 5, 6. The functions of the "current cell" read its indices from ICURF (SETCUR_CELL).
#pragma once

#include <cstdint>

#include "finegrid/domain_tables.hpp"

namespace braxo {

// Area of face f of cell (i, j, k) of domain n: faces 1, 2 width-x * width-z, 3, 4 width-y *
// width-z, 5, 6 width-x * width-y.
float FGFARE(int32_t n, int32_t i, int32_t j, int32_t k, int32_t f);
// Volume of cell (i, j, k) of domain n.
float FGCVOL(int32_t n, int32_t i, int32_t j, int32_t k);
// Centre coordinate and width of the current cell in face f's direction.
float FGCCEN(int32_t n, int32_t f);
float FGCSIZ(int32_t n, int32_t f);
// Width and centre of the current cell's neighbour across face f (index ICURF(f) + ISIGNF(f)).
float FGNSIZ(int32_t n, int32_t f);
float FGNCEN(int32_t n, int32_t f);
// Position of a variable in the current cell: xyz[1] = y, xyz[3] = x, xyz[5] = z (the even
// entries are not written). f = 0: the cell centre; f = 1..6: the centre moved half the cell's
// width towards face f in that face's direction only (a staggered velocity's position).
void FGVPOS(int32_t n, int32_t f, float (&xyz)[NFACES + 1]);

}  // namespace braxo

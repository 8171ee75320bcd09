// Transfers between the grids after a fine-grid solution step.
//
// SFNCRS(IVAR): in every embedded domain's parent, each covered parent cell takes the arithmetic
// mean of the fine cells it holds (each parent cell is split into equal fine cells, so this is
// also their volume-weighted mean). A staggered velocity is averaged over the one fine layer
// that lies on the parent's face in its own direction; when the box does not start at the
// parent's first cell, the velocity on the box's low face is averaged too.
//
// FGVLCR(IVAR), IVAR a velocity 3..8: in every domain, over the velocity's active cells that are
// not solid, u := u - (X(across the velocity's face) - X)*coefficient of that face (L0QDF), X
// the pressure correction just solved (solver array 1). A value location of the velocity that is
// not in (0, 1.0E10) is a corrupt store table: three message lines, then the program stops at
// once with every unit closed (exit status 1).
//
// SRSTRT(MORE): the restart between two outer passes of the fine-grid solver for INDVAR: the
// relaxed correction applied (interface cells included), the interfaces and parent averages
// refreshed, their changes carried into the residual R at both ends of every link, SU := R and
// X := 0 in every domain; MORE when the residual sum over the active cells still exceeds
// TINY + RESREF. For the pressure correction the velocities are corrected first.
#pragma once

#include <cstdint>

#include "finegrid/domain_services.hpp"

namespace braxo {

void SFNCRS(int32_t ivar);

// The parent cells of embedded domain n's box along odd face f and the fine cells of each: the
// parent cells parent_first..parent_last, the first one's first fine index fine_first (the
// caller's active start), then ratio fine cells further per parent cell, count of them used. A
// velocity in its own direction (own_velocity) uses one fine face per parent face: the fine
// faces ratio, 2*ratio, ... when the box starts at the parent's first cell, otherwise the box's
// low face too (one parent cell more on the low side).
struct BoxSpan {
  int32_t parent_first, parent_last, fine_first, ratio, count;
};
BoxSpan box_span(int32_t n, int32_t f, int32_t fine_first, bool own_velocity);

// The fine cells of one parent cell: the first fine cell and the count along x, y, z.
struct FineCells {
  int32_t fx, fy, fz, nx, ny, nz;
};
// Every parent cell (cx, cy, cz) of embedded domain n that variable ivar reaches, IZ outermost and
// IY innermost, with its fine cells: step(cx, cy, cz, fine cells).
template <class Step>
void for_each_covered_parent(int32_t n, int32_t ivar, Step&& step) {
  const ActiveLimits a = active_limits(ivar, n);
  const int32_t own = VELFCE(ivar);
  const BoxSpan x = box_span(n, 3, a.ixf, own == 3), y = box_span(n, 1, a.iyf, own == 1),
                z = box_span(n, 5, a.izf, own == 5);
  for (int32_t cz = z.parent_first; cz <= z.parent_last; ++cz)
    for (int32_t cx = x.parent_first; cx <= x.parent_last; ++cx)
      for (int32_t cy = y.parent_first; cy <= y.parent_last; ++cy)
        step(cx, cy, cz,
             FineCells{x.fine_first + x.ratio * (cx - x.parent_first),
                       y.fine_first + y.ratio * (cy - y.parent_first),
                       z.fine_first + z.ratio * (cz - z.parent_first), x.count, y.count, z.count});
}
void FGVLCR(int32_t ivar);
void SRSTRT(bool& more);

}  // namespace braxo

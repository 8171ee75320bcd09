// The nett sources of the patches: what each COVAL entry puts into its variable's balance, the
// one rule the printed balance (and whoever else sums a balance) reads.
//
// An entry's nett source is its fourth word, summed over the slabs of its patch at the last
// iteration of each slab (the source assembly, SORCFO and the models write it). An ordinary
// entry sums its terms there. An entry that fixes its cells' values, COVAL(..., FIXVAL, V) or a
// SOURCE statement with !FIXV, has no term worth summing: a coefficient of 1E10 times a
// difference at round-off. Its nett source is what holds the cells at V: minus everything else
// their equations hold (the links to the neighbours, the other entries' sources, the time term),
// taken from the assembled residual before the solve. It adds to what the entry carries in by
// an inflow of its own. So a cell held at a value beside a wall prints the heat the wall takes,
// with its sign changed, and the printed sum of a steady balance closes.
#pragma once

#include <cstdint>

namespace braxo {

// Entry q's nett source at the time step in hand (its fourth word).
float entry_nett_source(int64_t q);

// Entry q acts on its variable's balance at the time step in hand: it names a patch of the run,
// is no connection between the phases (names "&..." and "GP12..."), and the step lies within the
// patch's ITF..ITL.
bool entry_in_balance(int64_t q);

// Whether variable n's fixed cells are given their hold: where the residual SU that CMPSOL finds
// is the whole of the variable's equation. Not in the cut-cell energy equation, whose cut cells'
// fluid and solid parts are linked by a solution of their own, nor in the methods that form
// their equations anew (the multi-block, collocated and Cartesian-velocity methods): there a
// fixed-value entry prints nothing of its own, as before.
bool holds_apply(int32_t n);

// The source assembly's side. At the last iteration of a slab, each fixing of entry q (for
// variable n) notes the cells it holds: `hold_cells_begin` before the fixing changes the residual
// SU (F(su + i)) of the cells of the patch range (IXF..IXL, IYF..IYL), `hold_cells_end` after it;
// or `hold_cell` for one cell with the change it made.
void hold_cells_begin(int64_t q, int32_t n, int32_t su);
void hold_cells_end(int32_t su);
void hold_cell(int64_t q, int32_t n, int64_t i, float change);
// Drops variable n's cells noted before: its sources are assembled afresh (an assembly that
// ended before its solve leaves them unsettled).
void forget_holds(int32_t n);

// Before variable n's slab equation is solved, with its residual complete in F(su + ..): each
// held cell's hold, minus its residual less the fixings' own changes, into the fourth word of
// the cell's first fixing entry. Solid cells hold nothing.
void settle_holds(int32_t n, int32_t su);

}  // namespace braxo

// Out-of-core slab stores: when the work array cannot hold every slab of a group of stores, the
// storage layout keeps only a few slab sets in F and the rest on a direct-access scratch file,
// where slab IZ owns a fixed run of S blocks (one per slab store) after record
// (IZ-1)·S·blocks(NXNY):
//
//   reference 2 (unit IDAT(14))  previous-time (OLD) stores, S = NJ, in core while INCORJ
//   reference 4 (unit IDAT(15))  dependent variables, S = NM, in core while INCORM
//   reference 7 (unit IDAT(16))  whole-field coefficients, S = NWHF, in core while INCORP
//   reference 8 (unit IDAT(17))  d(vel)/dp coefficients, S = NDVDP, in core while INCORQ
//
// The solution cycle moves the slabs in and out at the start and the end of each slab.
#pragma once

#include <cstdint>

#include "rundata/blocks.hpp"
#include "util/per_run.hpp"
#include "util/word_types.hpp"

namespace braxo {

// IDAT word of the unit of the dependent variables' scratch file (reference 4).
inline constexpr int32_t DEPENDENT_SCRATCH_UNIT_WORD = 15;

// Per variable: an unsolved stored variable has been changed since its slab was last written.
// Set by the routines that change such a variable; WRTSLB writes the slab and clears it.
inline Logical variable_changed[MAX_NPHI + 1];
inline const PerRun slab_movers_per_run{variable_changed};

// Reads the s consecutive slab stores F(l0+1..), F(l0+NXNY+1..), ... of slab iz.
void REDSLB(int32_t unit, int32_t iz, int32_t l0, int32_t s);
// Writes the stored variables' slab stores of slab iz (the j-th stored variable's store at
// l0 + (j-1)·NXNY). A negative unit writes every one; a positive unit leaves out whole-field
// variables and unsolved variables that have not changed.
void WRTSLB(int32_t unit, int32_t iz, int32_t l0, int32_t s);

// Reads stored variable n's store of slab iz from the dependent variables' scratch file into
// F(l0+1..l0+NXNY): the slab as the last pass left it.
void read_stored_slab(int32_t n, int32_t iz, int32_t l0);

// Dependent variables: MODE 1 at the start of slab IZ (shift the low, current and high slab sets
// and read the next slab), any other MODE after it (write the slab back).
void DSKVAR(int32_t mode, int32_t unit);
// Previous-time values: MODE 2 stores the OLD values at the end of a time step; any other MODE
// brings slab IZ's OLD stores in at the slab's first iteration.
void OLDVAR(int32_t mode, int32_t unit);
// d(vel)/dp coefficients of slab IZSTEP + IZOFF - 1: MODE 2 writes, any other MODE reads.
void DSKDVL(int32_t mode, int32_t izoff, int32_t unit);
// Writes every slab's d(vel)/dp blocks with the layout's fill value RDAT(60), which the stores
// hold in core before their first solution: a slab read before it is first solved then reads
// those, not records never written.
void start_velocity_correction_file(int32_t unit);
// Where slab iz keeps its d(vel)/dp blocks on that file: the record before the block of U1, V1,
// W1, U2, V2, W2 in this order, -1 for a block the file does not hold.
void velocity_correction_records(int32_t iz, int32_t (&records)[6]);
// Whole-field coefficients: MODE 2 writes the current slab's, any other MODE reads every slab
// back into the whole-field stores.
void DSKWHF(int32_t mode, int32_t unit);

}  // namespace braxo

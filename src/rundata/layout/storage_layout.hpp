// The storage layout of a run: INDX decides, from the run's settings, which arrays exist, how
// long each is, where it starts and which live in core, and fills the pointer tables that every
// other subsystem reads (the variable tables, the K-pointer block, the storage-state block, M0F
// and the per-domain tables).
//
// Groups, in this order: set-up words and variable tables; patches and COVALs; restart fields,
// property tables and patch-wise tables; the user block and the first dispatcher call GR(1,1);
// patch-wise variables, roughness, objects and GR(1,3). Then the economy loop, laid out again
// from recorded marks when the array does not fit: per domain the permanent arrays (INDXYZ), 3D
// convection, inflow and phase-diffusion stores and the face flags; domain 1 made current
// (INDINI); neighbour and upwind indices; the whole-field solver stores (3DD), then the K group
// (INDK); porosity and area stores; the d(vel)/dp stores (mark NFTOTQ); the
// enthalpy and radiation stores; previous-time (J) and dependent-variable (M) slab stores with
// M0F; whole-field coefficient stores (P); block-correction stores; plot buffers. Last the
// economy cuts, the body-fitted storage start, the scratch files and the completion.
#pragma once

#include <cstdint>

#include "util/per_run.hpp"

namespace braxo {

// Lays out F for the run. On return the layout is complete, or the run is marked to be skipped
// (LSWEEP = -999) after the "F-array too small" report.
void INDX();

// The problem class of IOPTN (not 0) forces the grid counts, steadiness, marching (PARAB), one
// phase and the body-fitted switch it implies. The run set-up applies it before anything reads
// those settings: the direction switches (ONEZ), NZSTEP and the sweep counts of its first pass
// would otherwise follow the settings as given, and a run marked PARAB whose class clears it
// would be laid out without the high and low coefficient stores its slabs then assemble. INDX
// applies it again, so a layout made on its own sees the same settings.
void force_problem_class();
// The problem class forced STEADY over the run data's F (set by the run set-up). The file holds
// what STEADY F writes, the time fractions (record 33), which the layout then does not read: a
// record after them that it would read (the x-cyclic offsets) stops the run naming both.
inline bool steady_forced_by_class = false;
inline const PerRun storage_layout_per_run{steady_forced_by_class};
// The problem class IOPTN makes the run steady whatever STEADY says (IOPTN 2, 4, 6, 8 and 11,
// 13, 15, 17): the file of such a run has no time fractions (record 33), which are read only
// for a run that is transient as its class leaves it.
bool class_makes_steady(int32_t ioptn);
// The directions (x, y, z) that the problem class makes one cell wide, whatever the run data
// say: their face lists were written for the file's own cell counts.
struct OneCellDirections {
  bool x = false, y = false, z = false;
};
OneCellDirections directions_of_one_cell();

// The K group: slab stores of the assembly, properties, two-phase interaction, work slabs and
// the low-face tables. Called once per pass of the economy loop.
void INDK();

// The permanent x-, y-, z-, xy- and yz-wise arrays of domain IDMN.
void INDXYZ();

// Makes domain 1 current for the pointers the layout needs after its per-domain groups.
void INDINI();
// Makes domain IDMN current for the whole program: sizes, direction words, neighbour offsets and
// tables, per-domain K-pointers and the sections of M0F.
void CELLRG();

// The wall patch number of entry iw of the wall list; an iw outside 1..NMWALL ends the run.
int32_t CHKIND(int32_t iw);

// Where the run set-up builds the variable tables for the layout to copy: section 4 the stored
// list, 5 the solved list, 6 the stored index, 7 the solved index, each NPHI words from the
// returned pointer + 1. They lie after the guard words F(1)..F(9).
int32_t scratch_variable_table(int32_t section);

}  // namespace braxo

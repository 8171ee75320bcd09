// Access to the patch-wise variables (quantities stored only on the patches of their group), a
// word of a patch record, and the patch bit set that marks the walls whose skin friction is
// calculated.
//
// A patch-wise variable N has a table at L0PWV(N) with one entry per patch of its group
// (mass-flow variables 1..10, wall variables 11..21, ordinary 23..30) or, for MASK (22), per
// object mask entry. An entry holds the location L0 of the patch's block: one block of
// (IXL-IXF+1)*(IYL-IYF+1) values per slab of the patch's z range, the first for slab IZF (a
// parabolic run keeps one block). A location handed out here is used like any storage location;
// a patch-wise variable number N <= 0 stands for the location -N.
//
// In a run of several domains an ordinary patch keeps such a block per domain
// (rundata/patches/patchwise_domain_blocks.hpp): L0PVAR hands out the current domain's, sized to
// the patch's range in that domain, and PVFILL fills every domain's.
#pragma once

#include <cstdint>

namespace braxo {

// Location of patch-wise variable n for patch ip at slab iz (iz <= 0: the current slab IZSTEP).
// A patch outside 1..NUMPAT, a number above NPVMX or a variable without table is reported and
// ends the run; 0 when the patch is not of the variable's group. So is a patch whose range in the
// current domain does not fit in the block kept for it there (message naming the patch and the
// domain), never a location beyond the store.
int32_t L0PVAR(int32_t n, int32_t ip, int32_t iz);
// The stop of a patch-wise variable n that patch ip has no storage for (" L0PVAR: failure because
// an unallocated" ...): for callers that find a block location that is not positive.
int32_t report_unallocated_patchwise(int32_t n, int32_t ip);
// Patch-wise variable n has storage for patch ip. n <= 0 is reported and ends the run.
bool STORPV(int32_t n, int32_t ip);
// Sets patch-wise variable n to x on every patch that has storage for it.
void PVFILL(int32_t n, float x);
// NINT of word k of the record of patch ip; 0 for a word or patch outside the table.
int32_t PATINF(int32_t k, int32_t ip);

// ---- Patch bit set at NDSKN ---------------------------------------------------------------------
// Set and clear do nothing while there is no set, or for a patch outside 1..NUMPAT.
void PBSET(int32_t ip);
void PBCLR(int32_t ip);
// True when the set exists, IR1 <= ip <= IR2 and the bit of ip is set.
bool PBTEST(int32_t ip);
// Lists the marked patches on the print unit.
void PBPRNT();

}  // namespace braxo

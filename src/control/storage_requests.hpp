// Storage and field requests of models and user routines.
//
// During the storage layout: GXMAKE hands out a block of F, MAKE marks an entry of the
// storage-number table LB so that the layout lays the store out; FTOOSM, which ends the run when
// F cannot hold what is asked, is the layout's own (rundata/layout/work_array_limits.hpp). During
// the solution: GETONE, GETZ and GETWHF copy stored values into the caller's variables, PRN
// prints a stored slab, GETCRT refreshes the Cartesian velocity components of a body-fitted grid.
// A request that would read outside F, outside the slab or write past the caller's array is
// refused with a message naming the service and an error stop.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "rundata/layout/work_array_limits.hpp"

namespace braxo {

// One block of n words; l0 is the F-array index before it. A request beyond NFMAX ends the run
// with the "F-array too small" report and hands out nothing.
int GXMAKE(int32_t& l0, int32_t n, std::string_view name);
// k := the integer part of TLPX (truncated); only at group 1, sections 1 and 3 of the dispatcher,
// anywhere else an error stop.
int MAKE(int32_t& k);
// value := cell (ix, iy) of the slab store of storage number n.
int GETONE(int32_t n, float& value, int32_t iy, int32_t ix);
// array[i-1] := F(L0F(n) + i), i = 1..nval.
int GETZ(int32_t n, std::span<float> array, int32_t nval);
// array[(ix-1)*ndim + iy-1] := cell (ix, iy) of the slab store of n, for the NX*NY cells: a
// two-dimensional array of first dimension ndim (>= NY). Nothing while IXL is negative.
int GETWHF(int32_t n, std::span<float> array, int32_t ndim);
// The slab store of n printed under its four-character title. Nothing while IXL is negative.
int PRN(std::string_view title, int32_t n);
// The Cartesian velocity components of phase 1 and, unless ONEPHS, of phase 2.
int GETCRT();

}  // namespace braxo

// Storage requests of models and user routines during the storage layout: GXMAKE hands out a
// block of F, MAKE marks an entry of the storage-number table LB so that the layout lays the
// store out, FTOOSM ends the run when F cannot hold what is asked.
#pragma once

#include <cstdint>
#include <string_view>

namespace braxo {

// One block of n words; l0 is the F-array index before it. A request beyond NFMAX ends the run
// with the "F-array too small" report.
int GXMAKE(int32_t& l0, int32_t n, std::string_view name);
// k := the integer part of TLPX (truncated); only at group 1, sections 1 and 3 of the dispatcher,
// anywhere else an error stop.
int MAKE(int32_t& k);
// The "F-array too small" report, with the factor need/have by which NFDIM would have to grow;
// then an error stop.
int FTOOSM(int32_t need, int32_t have);

// The integer part of TLPX, truncated toward zero: the mark of a requested store.
int32_t truncated_tlpx();

}  // namespace braxo

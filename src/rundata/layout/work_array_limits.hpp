// The limits of the work array F as the storage layout meets them: the report that ends the run
// when F cannot hold the stores asked for, and the mark by which a model asks for a store.
#pragma once

#include <cstdint>
#include <string>

namespace braxo {

// The "F-array too small" report, with the factor need/have by which NFDIM would have to grow
// and the line of work_array_need_line; then an error stop. The words needed are counted in
// 64 bits: a large grid asks for more words than an INTEGER holds, and the factor must be the
// true one.
int FTOOSM(int64_t need, int32_t have);
// The message line that follows a report that F is too small for the run: the words the run
// needs and the command that configures a build whose F holds them (the work array's length is
// the build setting BRAXO_NFDIM); or, when this build's F would hold them, that the run's own
// limit NFMAX is what ran out; or that no build holds them.
std::string work_array_need_line(int64_t need);

// The integer part of TLPX, truncated toward zero: the mark of a requested store.
int32_t truncated_tlpx();

}  // namespace braxo

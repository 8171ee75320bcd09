// The limits of the work array F as the storage layout meets them: the report that ends the run
// when F cannot hold the stores asked for, and the mark by which a model asks for a store.
#pragma once

#include <cstdint>
#include <string>

#include "rundata/layout/work_array.hpp"

namespace braxo {

// The "F-array too small" report, with the factor need/have by which NFDIM would have to grow,
// the line that names what fixed F's length, and the line of work_array_need_line; then an error
// stop. The words needed are counted in 64 bits: a large grid asks for more words than an
// INTEGER holds, and the factor must be the true one.
int FTOOSM(int64_t need, int32_t have);

// The length of F and what fixed it, as the report of a run that does not fit names them.
struct WorkArrayCeiling {
  int32_t length = 0;  // NFDIM
  WorkArrayBound bound = WorkArrayBound::Build;
  std::string settings_file;  // the CONFIG file's name, for WorkArrayBound::Settings
};
WorkArrayCeiling current_work_array_ceiling();

// The message line that follows a report that F is too small for the run: the words the run
// needs and how F gets them: the command that configures a build with that ceiling, the setting
// of the installation's that raises its lower one, or more memory where a memory limit fixed F;
// or, when F holds them, that the run's own limit NFMAX is what ran out; or that no F holds them.
std::string work_array_need_line(int64_t need, const WorkArrayCeiling& ceiling);
std::string work_array_need_line(int64_t need);

// The integer part of TLPX, truncated toward zero: the mark of a requested store.
int32_t truncated_tlpx();

}  // namespace braxo

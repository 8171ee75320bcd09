// FTOOSM and the line that tells how large F must be; the TLPX mark of a requested store.
#include "rundata/layout/work_array_limits.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "util/messages/messages.hpp"
#include "util/files/file_settings.hpp"
#include "util/messages/stop.hpp"

namespace braxo {

int32_t truncated_tlpx() {
  // A special value outside the integer range (never one a pre-processor writes) gives 0.
  return std::fabs(TLPX) < 2.0e9f ? static_cast<int32_t>(TLPX) : 0;
}

namespace {

// The report's line after "please increase NFDIM": what fixed it (40 columns).
const char* bound_line(WorkArrayBound bound) {
  switch (bound) {
    case WorkArrayBound::Settings:
      return "the settings' ceiling NFDIM=, currently ";
    case WorkArrayBound::MemoryLimit:
      return "as the memory limit leaves it, currently";
    case WorkArrayBound::Build:
      break;
  }
  return "the build setting BRAXO_NFDIM, currently";
}

}  // namespace

WorkArrayCeiling current_work_array_ceiling() {
  return {NFDIM, work_array_bound(), std::string(prefix_settings.CONFIG.trimmed())};
}

int FTOOSM(int64_t need, int32_t have) {
  // While a layout is counted past its end NFMAX stands at NFDIM: the report names the run's own.
  if (counting_past_work_array() && have == NFMAX) have = run_in_core_limit();
  WRBLNK();
  WRSTAR();
  WRTX40("F-array too small. If your computer has ");
  WRTX40("sufficient memory, please increase NFDIM");
  WRTX40(bound_line(work_array_bound()));
  // A ceiling of more than eight digits (a memory limit of a few GB leaves one) keeps every
  // digit: the line widens rather than print asterisks.
  const std::string digits = std::to_string(have);
  WRLINE(recio::format_text("(1X,A8,'=',I" + std::to_string(std::max<std::size_t>(8, digits.size())) +
                                ")",
                            {"   nfdim", have}));
  WRTX40("by at least the following multiplying   ");
  WRNR1("factor", static_cast<float>(static_cast<double>(need) / have));
  WRLINE(work_array_need_line(need));
  error_stop(1);
}

std::string work_array_need_line(int64_t need) {
  return work_array_need_line(need, current_work_array_ceiling());
}

std::string work_array_need_line(int64_t need, const WorkArrayCeiling& ceiling) {
  const std::string words = std::to_string(need);
  if (need <= ceiling.length) {
    return " Needs " + words + " words of the " + std::to_string(ceiling.length) +
           " in F: the run's NFMAX is the limit";
  }
  if (need > NFDIM_LARGEST) {
    return " Needs " + words + " words, more than any build's F holds (at most " +
           std::to_string(NFDIM_LARGEST) + ")";
  }
  // A round size at or above the need: the stores laid out after the one that did not fit ask
  // for a little more.
  constexpr int64_t step = 1000000;
  const int64_t round = (need + step - 1) / step * step;
  if (need > NFDIM_BUILD || ceiling.bound == WorkArrayBound::Build) {
    return " Needs " + words + " words: cmake -DBRAXO_NFDIM=" +
           std::to_string(std::min<int64_t>(round, NFDIM_LARGEST)) + " build/release; make";
  }
  if (ceiling.bound == WorkArrayBound::Settings) {
    return " Needs " + words + " words: NFDIM=" +
           std::to_string(std::min<int64_t>(round, NFDIM_BUILD)) + " in the settings file " +
           ceiling.settings_file;
  }
  return " Needs " + words + " words (" + std::to_string((need * 4 + 500000) / 1000000) +
         " MB): allow the program more memory (ulimit -v)";
}

}  // namespace braxo

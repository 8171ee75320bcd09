// Line-printer graphs in the printed output.
#pragma once

#include <cstdint>
#include <string_view>

namespace braxo {

// One line of a running graph on `unit`: the index, the value and a row of ncol characters
// (at most 101) framed by colons, with the first character of `mark` at the value's place
// between prfmin and prfmax. A range that is not positive is reported and prfmax becomes
// prfmin + 1.0.
void PRFPLT(int32_t index, float value, float prfmin, float& prfmax, int32_t ncol,
            std::string_view mark, int32_t unit);

}  // namespace braxo

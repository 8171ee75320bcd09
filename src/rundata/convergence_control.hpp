// The automatic convergence control.
#pragma once

#include <cstdint>
#include <string_view>

namespace braxo {

// Called with the tag "SOLV" from the built-in solver's over-relaxed iterations.
void EXPSOL(std::string_view tag, int32_t length);

}  // namespace braxo

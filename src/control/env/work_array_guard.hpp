// The check point of the work array: the guard words at its start must be unharmed.
#pragma once

#include <cstdint>
#include <string_view>

namespace braxo {

// Verifies the guard words F(1)..F(9); when they have been overwritten, reports the caller's
// name, the location tag and the loop indices and ends the run with an error stop.
int CHKF1(int32_t loc, std::string_view name);

}  // namespace braxo

// The entry and exit trace of routines whose debug switch is set.
#pragma once

#include <cstdint>
#include <string_view>

namespace braxo {

// mode 1 or -1: entry of routine `name`; any other mode: exit. `tag` is the caller's number.
int BANNER(int32_t mode, std::string_view name, int32_t tag);

}  // namespace braxo

// The version banner; the version texts themselves are in rundata/version_texts.hpp.
#pragma once

#include <cstdint>

#include "rundata/version_texts.hpp"

namespace braxo {

// MODE 1 builds the version texts; any other mode writes the banner block to the window.
int VERBAN(int32_t MODE);

}  // namespace braxo

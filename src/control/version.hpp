// The program's version texts: the 5-character version and the 27-character banner.
#pragma once

#include <cstdint>

#include "util/word_types.hpp"

namespace braxo {

struct VersionTexts {
  FixedText<5> version;
  FixedText<27> banner;
};
inline VersionTexts version_texts;  // lives for the process

// MODE 1 builds the version texts; any other mode writes the banner block to the window.
int VERBAN(int32_t MODE);

}  // namespace braxo

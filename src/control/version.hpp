// The program's version texts and the version banner.
#pragma once

#include <cstdint>

#include "util/word_types.hpp"

namespace braxo {

struct VersionTexts {
  FixedText<5> version;  // "3.5.0": written into the field-file header
  FixedText<27> banner;  // "Version 3.5.0;  02 Apr 2002": printed by the run summary
};
inline VersionTexts version_texts;  // lives for the process

// MODE 1 builds the version texts; any other mode writes the banner block to the window.
int VERBAN(int32_t MODE);

}  // namespace braxo

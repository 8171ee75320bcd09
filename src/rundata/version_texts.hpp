// The program's version texts: the main program builds them at start-up (VERBAN), the field dump
// writes the version into its header. Kept here, below the main program, so that the dump reads
// them without reaching up.
#pragma once

#include "util/word_types.hpp"

namespace braxo {

struct VersionTexts {
  FixedText<5> version;  // "3.5.0": written into the field-file header
  FixedText<27> banner;  // "Version 3.5.0;  02 Apr 2002": printed by the run summary
};
inline VersionTexts version_texts;  // lives for the process

}  // namespace braxo

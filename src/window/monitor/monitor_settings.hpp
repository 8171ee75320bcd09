// Settings that the steering menu changes: the plot patch chosen for the patch plots
// (SETPLT with a negative task reads it) and the variable that a contour plot shows.
#pragma once

#include "util/word_types.hpp"

namespace braxo {

inline FixedText<8> NAMPLT;
inline FixedText<8> NAMVAR;

}  // namespace braxo

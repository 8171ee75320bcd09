// Settings of the run-time monitor that the steering menu changes: the plot shown on the screen
// and the variable that a contour plot shows.
//
// Stand-in: only the words are declared here; the monitor that reads them comes with the
// run-time monitor.
#pragma once

#include "util/word_types.hpp"

namespace braxo {

inline FixedText<8> NAMPLT;
inline FixedText<8> NAMVAR;

}  // namespace braxo

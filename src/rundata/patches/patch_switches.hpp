// Stand-in for the run-wide switches of the patch preparation until it is built.
#pragma once

#include "util/word_types.hpp"

namespace braxo {

inline Logical LBUOYP;  // a patch whose name begins with "BUOY" exists
inline Logical LRADZP;  // a patch whose name begins with "@R" exists

}  // namespace braxo

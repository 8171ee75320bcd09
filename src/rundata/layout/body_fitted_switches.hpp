// Stand-in for the body-fitted storage switches of the storage layout until the layout's state
// is built: the two switch arrays that a body-fitted run's data carry, which the Q1 re-read may
// change.
#pragma once

#include "util/word_types.hpp"

namespace braxo {

inline Logical STORSA[7];
inline Logical STORWD[7];

}  // namespace braxo

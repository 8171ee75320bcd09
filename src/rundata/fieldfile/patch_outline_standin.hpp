// Stand-in for the outlet listing GROULS until it is built: records its call and writes nothing.
#pragma once

#include "control/not_built.hpp"

namespace braxo {

inline void GROULS() { not_built_calls.emplace_back("GROULS"); }

}  // namespace braxo

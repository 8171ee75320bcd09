#include "assembly/patch_sources.hpp"

namespace braxo {

// Finds no patch source yet: the entries are turned into sources in the next step.
void SODATA(int32_t /*mphi*/, int32_t /*kapdv*/) {}

}  // namespace braxo

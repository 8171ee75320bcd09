// Stand-in for the patch sources until they are built: SODATA finds no patch source for any
// variable, so no inflow, outflow, mass coefficient, source or fixed value is set.
#include "assembly/patch_sources.hpp"

namespace braxo {

void SODATA(int32_t /*mphi*/, int32_t /*kapdv*/) {}

}  // namespace braxo

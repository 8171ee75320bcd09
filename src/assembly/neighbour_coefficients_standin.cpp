// Stand-in for the neighbour coefficients until they are built: COMPNS and COMPHL leave AP, SU
// and the neighbour coefficients as they are.
#include "assembly/neighbour_coefficients.hpp"

namespace braxo {

void COMPNS(int32_t /*n*/) {}
void COMPHL(int32_t /*vr*/) {}

}  // namespace braxo

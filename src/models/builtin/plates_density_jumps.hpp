// Pressure-drop plates and density-jump faces: two momentum sources that act on a velocity
// through the source coefficient CO (and, for the density jump, the value VAL) of the current
// patch and slab; the assembly turns them into CO*(VAL - velocity).
//
// GXPDRP: a patch whose name begins "PPD*" (entered by GR at group 13 when the run has plates)
// is a plate of loss coefficient C and power P, read from the named data "PDROP_COE" and
// "PDROP_PWR" by PDRDAT. Section 2 (coefficient TLPX1): CO = C*|u + TINY|^(P-1), a pressure drop
// C*|u|^(P-1)*u. Section 3 (TLPX2): CO = 0.5*C*rho*(|u| + TINY) with the upwind density of the
// face, a drop 0.5*C*rho*|u|*u. Other sections do nothing.
//
// DENDIF: a patch whose name begins "DENDIF" (entered by DORE3 for U1..W2) keeps its coefficient
// only at faces across which the density jumps by more than 1.0 (there VAL = 0 drives the
// velocity to zero); elsewhere CO = 0.
//
// The downstream neighbour of a face (east for U, north for V, the next slab for W) lies outside
// the field at the last column, row or slab: the cell's own density stands for it there.
#pragma once

#include <cstdint>

namespace braxo {

void GXPDRP();
// The plate's loss coefficient (KIND 0) or power (any other KIND) from the named data; 0.0 when
// neither the item "PLT*xxxx" (obj: "^PLT*xxx") nor the same with "_" for "*" is there.
float PDRDAT(int32_t KIND, int32_t IPAT, bool OBJ);
void DENDIF();

}  // namespace braxo

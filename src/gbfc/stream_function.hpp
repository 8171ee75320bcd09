// Last-step output fields of the collocated body-fitted method: the stream function of one grid
// plane and the radial velocity about the z axis.
#pragma once

namespace braxo {

// The first stored variable named SFab or sfab (a, b each X, Y or Z in either case; a the flux
// direction, b the integration direction) gets, in the plane of index 1 along the third
// direction, the running sum of the a-face mass fluxes along b (the mean of its two b faces);
// the last cells along a copy their neighbour's value on outflow patches of the a face. Another
// name, or a = b, leaves the field untouched; every other plane is 0.0.
void STRFN();
// VRCM = (x u + y v) / sqrt(x^2 + y^2) at every cell centre (u, v = UCRT, VCRT); a blocked cell
// or a centre on the axis gets 0.0. Nothing without a stored VRCM.
void SVRCM();

}  // namespace braxo

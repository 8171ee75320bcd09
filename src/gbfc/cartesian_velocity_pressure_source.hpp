// The pressure-gradient source of the Cartesian components UC1, VC1, WC1: the value of a patch
// named DPDC (COVAL value TLPX9, group 13 section 21), for the current variable INDVAR, the
// current slab and the patch's cell range IXF..IXL x IYF..IYL.
//
// SORCMP keeps the component's linearised source for momentum interpolation: "SPu" := KAP less
// rho*IVOL/DTFALS when DTFALS > 0, "SUu" := KSU + SP*phi (the patches assembled after DPDC do not
// enter). PRSDIF (grids not body-fitted) writes into VAL the pressure at the cell's low face less
// that at its high face, times the face area of the component's direction, or with SMS its
// smoothed form. BPRSDF (body-fitted grids) forms the pressure differences across the cell along
// each active grid direction ("DP1P".."DP3P") on the calls of the first variable it sees, and
// writes into VAL their sum weighted by the mid-section area vectors' component of the variable.
//
// A DPDC value for another variable, or on a body-fitted grid for a component whose own
// direction has one cell (its difference and mid-section stores do not exist), stops the run
// naming the patch and the variable.
#pragma once

namespace braxo {

void SORCMP();
void PRSDIF();
void BPRSDF();

}  // namespace braxo

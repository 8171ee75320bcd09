// The energy sources of the CONV library at group 13 section 13 (COVAL value TLPX1) for H1 or
// TEM1: a DPDT patch gets the pressure's rate of change times HUNIT, an ENTSOR patch the
// pressure work of the fluid entrained through each face (GXENTX, GXENTY, GXENTZ, declared with
// the library).
#pragma once

namespace braxo {

void convection_energy_sources();

}  // namespace braxo

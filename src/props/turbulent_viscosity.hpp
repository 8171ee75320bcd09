// Turbulent viscosity (VISTRB): the slab routine SLBVST, the point function VSTVAL with the
// low-Reynolds-number corrections that IENUTA selects and the two-phase addition, and the
// start-up INIVST of the turbulence-model constants.
//
// Options: -1 the setting; 1 linear in the length scale; 2 mixing length; 3 one-equation; 4
// ENUTA*L*S*R1*R2; 5 k-e; 6 k over the vorticity; 7 k-omega; 8 law of the wall; 9 ENUTA; 10
// the multi-fluid model.
#pragma once

#include <cstdint>

#include "util/per_run.hpp"

namespace braxo {

void SLBVST(int32_t iopt, bool ldbg);
float VSTVAL(int32_t i);
void INIVST();

// The scratch stores that INIVST made (0 when not made): the damping stores FONE, FTWO, FMU, RE
// and RET of IENUTA 3, 4, 8, 11. (The wall friction-velocity slab of IENUTA 5 is L0WALS.)
inline int32_t scratch_fone = 0, scratch_ftwo = 0, scratch_fmu = 0, scratch_re = 0,
               scratch_ret = 0;
inline const PerRun turbulent_viscosity_per_run{
    scratch_fone, scratch_ftwo, scratch_fmu, scratch_re, scratch_ret};

}  // namespace braxo

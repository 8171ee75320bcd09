// GXCVD: the chemical-vapour-deposition module, the application of code "CVD " that the built-in
// library DORE3 calls, with no arguments, at the end of every one of its calls. It reads the
// dispatch state (IGR, ISC, INDVAR) and does the work of the call point; at the others it returns
// at once. On every entry it makes IXL non-negative; after the start-up it refreshes the slab
// pointers of the gas species and TEM1 at every entry past group 1.
//
//   group 1   section 1  start-up: settings of the named-data set "CVD", species list, stores,
//                        data files, banner, chemistry report; section 2 the plasma's variables
//   group 8   section 11 face diffusion fluxes of the species being assembled
//             section 12 multicomponent and thermal-diffusion sources, enthalpy transport
//             section 14 the point-by-point species are not solved by the linear solvers
//   group 9   section 7  thermal-diffusion coefficients; the output copies of the last sweep
//   group 13  section 2  coefficients of the chemistry (CHEM) and relaxation (RELT) patches
//             section 8  coefficients of the shower heads (TLPX7)
//             section 13 values of the chemistry patches and of the deposition surfaces (TLPX1)
//             section 19 values of the shower heads (TLPX7)
//   group 19  section 2  start of sweep: the Soret phase; the first sweep's patch conversion
//             section 3  start of slab: the slab pointers
//             section 6  finish of slab: the stored species' closure and output copies
//             section 7  finish of sweep: the surface-results file of the last sweep completed
//             section 9  per variable: the current species; for TEM1 the chemistry sources reset
//             section 10 per variable: the point-by-point chemistry solution
// and the plasma sub-model GXPLAS where its fields are stored (T0 present).
#pragma once

namespace braxo {

void GXCVD();

}  // namespace braxo

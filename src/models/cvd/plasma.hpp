// The plasma sub-model of the deposition module: an oscillating electric potential carried by
// the two components PHI1 and PHI2, the electron density NE and the electron temperature T0.
//
// GXPLAS does the work of the call point the dispatch state names (IGR, ISC, INDVAR, the current
// patch CURPAT and range IXF..IXL, IYF..IYL, the slab IZ, the stores VAL and CO):
//   group 1 section 1   the stores, the settings of the named-data set "CVD";
//   group 1 section 2   the variable numbers;
//   group 9 section 7   laminar exchange coefficients of NE, T0, PHI1, PHI2 (PRNDTL = +-TLPX7):
//                       1 for NE, PHIPAR(2) NE for PHI1/PHI2, T0PAR(2) NE for T0, per density;
//   group 13 section 8  source coefficients: FIXFLU at "COOL" and "IONI" patches (T0PAR(3) NE for
//                       T0 at "COOL"); the wall loss NEPAR(1)/(1 + NEPAR(1) d/2) of NE at face
//                       patches, d the node distance normal to the face;
//   group 13 section 19 source values: the PHI1/PHI2 coupling (and the electrode potential at
//                       "ELE" patches), ionisation and heating at "IONI", cooling at "COOL";
//   group 19 section 4  for T0, the squared gradients of PHI1 and PHI2 on the slab (PLSGRD);
//   group 19 section 6  the outputs PHIT, GAMM and GION of the slab.
// Where the coefficient is FIXFLU the value is the source divided by FIXFLU. Every quantity it
// writes is 0 in a blocked cell (PRPS >= 100 or VPOR <= TINY, where they are stored); a variable
// that is not stored has number 0 and the steps that need it do nothing.
#pragma once

#include <cstdint>

#include "util/per_run.hpp"
#include "util/word_types.hpp"

namespace braxo::cvd {

// Settings (1-based), absent items keeping the value they had (0.0 at the start of the process).
inline float PHIPAR[5] = {};  // 1, 2: coupling ratio PHIPAR(2)/PHIPAR(1); 3, 4: electrode phase, amplitude
inline float NEPAR[6] = {};   // 1 wall loss; 2 ionisation cap; 3, 4 ionisation rate and energy; 5 COOL source
inline float T0PAR[5] = {};   // 1 heating; 2 exchange factor; 3, 4 cooling coefficient and target
inline Logical LNELIM;        // NE taken as at least 0.001 in the exchange coefficients

// The variables of the sub-model, set at group 1 section 2 of every run (0: not stored).
struct PlasmaVariables {
  int32_t NE = 0, T0 = 0, PHI1 = 0, PHI2 = 0;
  int32_t VPOR = 0, PRPS = 0;
  int32_t GION = 0, GAMM = 0, PHIT = 0;
};
inline PlasmaVariables plasma_variables;

// Its slab stores in F (locations before word 1; 0 before they are made): the squared gradients
// of PHI1 and PHI2 and the three gradient components.
struct PlasmaStores {
  int32_t GRAD1 = 0, GRAD2 = 0;
  int32_t DRDX = 0, DRDY = 0, DRDZ = 0;
};
inline PlasmaStores plasma_stores;
inline const PerRun plasma_per_run{plasma_variables, plasma_stores};

void GXPLAS();

// Group 1 section 1: makes the three gradient slabs. Group 19 section 4: the squared gradient of
// `variable` on slab IZ into the slab at location `store`, the directions of one cell left out.
void PLSGRD(int32_t store, int32_t variable);

}  // namespace braxo::cvd

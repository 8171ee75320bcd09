// Stand-in for the moving blockages and the moving-object motion until they are built: each
// records its call and stops a real run with "not built yet". The plate temperatures of every
// step are PLTTIN (plate_temperatures.hpp). The words the moving-obstacle models of the built-in
// library share with the moving-blockage treatment, and the slab-pointer step SHFTL0, are real.
#pragma once

#include <cstdint>

#include "control/not_built.hpp"
#include "objects/plate_temperatures.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_tables.hpp"

namespace braxo {

// Porosities changed: the moving-obstacle models (GXMOBS, GXPORA, GXPOTC) raise it, and MOVBLK
// rebuilds the blockage data at the start of the next time step and clears it. Reset at every
// run's start. LMVBLK is the moving-blockage treatment's name for the same word.
inline bool PORCHG = false;
inline bool& LMVBLK = PORCHG;

// The material index MOVBLK gives a cell whose volume porosity became zero, and the index of a
// cell that has porosity again. GXMOBS sets them at the first step of a run (PORPRP and 1.0).
inline float PRPBLK = 0.0f;
inline float PRPOPN = 1.0f;

// Steps the current-slab pointers M0F(1..NPHI) of every stored variable on to the next slab
// (NFM words), or back to slab 1 when k is the last slab NZ (or beyond).
inline void SHFTL0(int32_t k) {
  const int32_t step = k >= NZ ? -(NZ - 1) * NFM : NFM;
  for (int32_t n = 1; n <= NPHI && n <= MAX_NPHI; ++n)
    if (M0F[n] != 0) M0F[n] += step;
}

// The moving-blockage treatment at the start of each time step.
inline void MOVBLK() { MODEL_NOT_BUILT("MOVBLK"); }
// The motion update of the moving objects for time tim.
inline void MOVOBJ(float /*tim*/) { MODEL_NOT_BUILT("MOVOBJ"); }

}  // namespace braxo

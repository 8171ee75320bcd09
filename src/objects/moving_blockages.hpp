// Moving blockages: blockages that move from step to step are described by the porosity fields
// and the material field PRPS, which the moving-obstacle models of the built-in library rewrite.
// At the start of such a step MOVBLK brings the rest of the solver into line: materials where
// porosities changed (PRPVPR), the contents of cells swept by a piston patch ("PISTON..."), the
// cell flag words and the per-slab feature words ZBLK (SLBPRM), and the check of the patches
// against the new blockages (PATCHK). SHFTL0 steps the slab pointers. The motion of the moving
// objects is MOVOBJ (joint_motion.hpp); the plate temperatures of every step are PLTTIN
// (plate_temperatures.hpp).
#pragma once

#include <cstdint>

#include "objects/plate_temperatures.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "util/per_run.hpp"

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
inline const PerRun moving_blockages_per_run{PORCHG, PRPBLK, PRPOPN};

// Steps the current-slab pointers M0F(1..NPHI) of every stored variable on to the next slab
// (NFM words), or back to slab 1 when k is the last slab NZ (or beyond).
inline void SHFTL0(int32_t k) {
  const int32_t step = k >= NZ ? -(NZ - 1) * NFM : NFM;
  for (int32_t n = 1; n <= NPHI && n <= MAX_NPHI; ++n)
    if (M0F[n] != 0) M0F[n] += step;
}

// ZBLK(IZ) := 1.0 times each prime whose feature the current slab of the porosity and material
// fields has somewhere: 2, 3, 5 an east, north, high area porosity other than 1.0, 7 a volume
// porosity other than 1.0, 13 one at most 1E-6 (a wholly blocked cell), 11 a material index of
// magnitude at least SOLPRP. Only fields that exist (LEPOR.., LPRPS) are scanned; KZBLK must exist.
void SLBPRM(int32_t iz);
// Materials and volume porosity of the current slabs of PRPS and VPOR kept consistent (IZ unused,
// the caller steps the slab pointers). MODE 1: a porous or vacant material closes the cell
// (VPOR 0). MODE 2: a closed cell of a fluid material gets PRPBLK; an open cell of a porous,
// vacant or solid index (at least PORPRP) gets PRPOPN.
void PRPVPR(int32_t mode, int32_t iz);
// The moving-blockage treatment at the start of time step ISTP (after the time is advanced): needs
// the dependent variables in core; restores materials, pushes the previous-step contents of cells
// a piston has just reached into the next cell ahead of it, refills cells it has just left from
// the cell behind, rebuilds the flag and feature words, clears LMVBLK and checks the patches. The
// slab pointers M0F and L0FACZ end where they started.
void MOVBLK(int32_t istp);

}  // namespace braxo

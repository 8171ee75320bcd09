// The temperatures of the fluid and solid parts of cut cells, solved from their coefficient sets
// (cut_cell_coefficients.hpp) once TEM1 has been assembled for the last slab. The two parts meet
// at the cut surface through the object's surface resistance R (cloth layers and an air gap,
// PUTCLOTH); the cell's own TEM1 becomes the surface temperature on the solid side.
#pragma once

#include <cstdint>

namespace braxo {

// Passes of PBCTEMP over all cut cells.
inline constexpr int32_t PBC_PASSES = 20;
// The passes that settle the parts of a run whose fields come from an earlier run without them:
// at least PBC_PASSES, at most PBC_SETTLING_PASSES, until a pass moves no part by more than
// PBC_SETTLED of the largest part temperature (two spacings of the field store).
inline constexpr int32_t PBC_SETTLING_PASSES = 2000;
inline constexpr float PBC_SETTLED = 2.4e-7f;
// Thermal conductivity of the air gap under the cloth layers.
inline constexpr float AIR_CONDUCTIVITY = 0.0258f;

// The fluid and solid temperatures of every cut cell of the current domain, and TEM1 of the cell.
// The first sweep of a run starts them by INITEMP, or, in a run that picks up, from those the run
// before it left, cut cell by cut cell.
void PBCTEMP();
// Previous-step part temperatures of the record at l (taken afresh in a steady run or the first
// sweep of a step).
void PBCTOL(int32_t l, float& tfo, float& tso);
// Fluid- and solid-side cut-surface temperatures to start pass ipass from.
void PBCTSU(int32_t l, int32_t ij, float tfo, float tso, float& tsf, float& tss, int32_t ipass);
// The part temperatures at the run's first step: fluid from TEM1, solid from the object's INIVAL.
void INITEMP();
// R of the cloth layers ("CLOTH", "CLOTH1".., "AIRGAP") into word 67 of every cut cell.
void PUTCLOTH();

}  // namespace braxo

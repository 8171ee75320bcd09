// What the patch sources do with the fields SODATA prepares: the linearised source of an entry
// (ADDCV), the mass flux of a mass-flow entry of a phase-fraction equation (ADDMAS), the wall's
// relative velocity (WALVEL) and the check that the user routine set what it was asked to
// (CHKSET).
#pragma once

#include <cstdint>

#include "util/word_types.hpp"

namespace braxo {

// Adds the entry's source to KAP and KSU (and to the store of KAPDV with ADDFLG); sumso gains
// the entry's total of the last iteration. XYVEL is the patch-wise mass-flux variable of the
// phase.
void ADDCV(float& sumso, int32_t xyvel, bool addflg, int32_t kapdv);
// Turns the mass coefficient and value fields into the patch mass flux (into the store of FLX)
// and the phase's inflow, outflow and mass-coefficient stores MIN, MOUT and CM.
void ADDMAS(int32_t min, int32_t mout, int32_t cm, int32_t flx, float& sumso);
// The magnitude of the fluid velocity relative to the wall over the patch, into KD7.
void WALVEL(int32_t itype, bool phase1, int32_t ixy0, float tlpx, int32_t iusg, bool debug);
// Stops the run when F(N) still holds the marker TLPX that the user routine was to replace.
void CHKSET(int32_t n, const Text8& patnam);

}  // namespace braxo

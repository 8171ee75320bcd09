// Words of the LUXOMERE radiation model: the radiation temperature T3 solved with a diffusion term
// only, coupled cell by cell to the gas energy, across solid-fluid faces and at walls.
//
// The model is on when the run stores a variable named T3 (LBT3, control/run_state.hpp). The
// start-up LXMINI sets these words, the other index words of the model are found by the start-up's
// name scan: LBWGAP (control/auxiliary_indices.hpp), IEMISS and ISCATT (rundata/layout/
// property_selectors.hpp); the slab pointers KEMISS, KSCATT are layout words. Every temperature
// of the solver is stored relative to TEMP0; the model's radiative terms use the stored value plus
// TEMP0.
//
// The words live for the process: LXMINI sets them again in every run that stores T3. T3ONLY and
// ENTHEQ start false; a run without T3 leaves them as the last run with T3 set them (the
// simultaneous-solution set-up reads T3ONLY in every run).
#pragma once

#include <cstdint>

#include "rundata/patches/patch_tables.hpp"
#include "util/per_run.hpp"
#include "util/word_types.hpp"

namespace braxo {

// The Stefan-Boltzmann constant when the named data (set "LUXOMERE", item "STEFAN-BOLTZMANN")
// give none.
inline constexpr float DEFAULT_SIGMA = 5.6697E-08f;

// Variable numbers of the radiative flux components QRX, QRY, QRZ (0: not stored).
inline int32_t IQRX = 0, IQRY = 0, IQRZ = 0;
// The Stefan-Boltzmann constant of the model, and 4 times it.
inline float SIGMA = DEFAULT_SIGMA;
inline float FOURSG = 4.0f * DEFAULT_SIGMA;
// The variable that carries the phase-1 gas temperature for the model: ITEM1 when TEM1 is a
// variable, else TEMP1 when H1 is solved (a stored TMP1, or the property code of the phase-1
// temperature slab), else 0.
inline int32_t ITEMPR = 0;
// T3 is solved without a gas-energy partner (ITEMPR = 0).
inline Logical T3ONLY;
// The partner of T3 is the enthalpy H1 (the run has no TEM1 variable).
inline Logical ENTHEQ;
// Location before the whole-field store of NX*NY*NZ words (slab IZ at (IZ-1)*NX*NY + 1..) that
// couples T3 with the phase-1 energy variable in the point-coupled simultaneous solution: a fluid
// cell holds the exchange coefficient K of phase 1, a solid cell the difference T3 - T (both
// absolute). 0 when there is none (T3ONLY).
inline int32_t TLINK = 0;
inline const PerRun radiation_words_per_run{
    with_fields, IQRX, IQRY, IQRZ, SIGMA, FOURSG, ITEMPR, T3ONLY, ENTHEQ, TLINK};
// The patch-wise wall temperature (one real per cell of each wall patch that holds it, per slab of
// the patch's range), relative to TEMP0, shared by the T3 and the energy equations.
inline constexpr int32_t IPVTW = PV_TEMP;

}  // namespace braxo

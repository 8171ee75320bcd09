// The two-phase properties: the interphase friction coefficient INTFCO (SLBFRC, FRCVAL and the
// start-up INIFRC), the interphase mass-transfer rate INTMTR (SLBIMS, IMSVAL), the virtual-mass
// coefficient IVRMCO (SLBVRM, VRMVAL), the interface values INTVL1, INTVL2 (SLBIVL, IVLVAL) and
// the interphase transfer coefficients INTRC1, INTRC2 (SLBIDF, IDFVAL).
//
// The slab routines follow the common slab-routine pattern without the materials table (with a
// stored material index, solid cells get TINY); their options are checked once at start-up by
// INIFRC, so a slab meets only the options listed here:
//   friction        -1 the setting per unit mass (or volume), 1..6 laws in the relative speed,
//                   7 and 8 particle and bubble drag laws (selector NINT(CFIPD), 0..7);
//   mass transfer   -1..6;  virtual mass -1, 1, 2;  interface value -1, 1, 2;
//   transfer coefficient -1, 1, 7, 8 (particle heat-transfer correlations), 9.
//
// The drag laws write their side fields (diameter SIZE, Reynolds number REYD, drag coefficient
// CD, projected area APRJ, relative speed VREL, Weber number WEB, Eötvös number EOTV) into the
// stored variables of those names, or into scratch slabs that INIFRC makes ("DIAM", "REYD",
// "CD", "APRJ", "VSLP"); the transfer coefficients read them back.
#pragma once

#include <cstdint>

#include "util/per_run.hpp"

namespace braxo {

// ---- Interphase friction ------------------------------------------------------------------------
// Slab routine of INTFCO at call point group 10, section 1.
void SLBFRC(int32_t iopt, bool ldbg);
// The friction coefficient of cell i for the option in ITLPX; writes the side fields.
float FRCVAL(int32_t i);
// value into cell i of the stored variable's slab (stored > 0: its location before the slab),
// else of the scratch slab (scratch > 0); nothing when neither exists.
void PUTCEL(int32_t stored, int32_t scratch, float value, int32_t i);
// Start-up: the relative-speed function, the options' checks and the scratch slabs.
void INIFRC();

// The friction option INIFRC found (0 for a plain setting or a one-phase run).
inline int32_t interphase_friction_option = 0;

// Scratch slabs of the side fields that the run does not store (0: not made).
struct SideFieldScratch {
  int32_t vslp = 0, diam = 0, reyd = 0, cd = 0, aprj = 0;
};
inline SideFieldScratch side_field_scratch;
inline const PerRun two_phase_properties_per_run{interphase_friction_option, side_field_scratch};

// ---- Mass transfer, virtual mass, interface values, transfer coefficients ----------------------
void SLBIMS(int32_t iopt, bool ldbg);  // group 10, section 2
void SLBVRM(int32_t iopt, bool ldbg);  // group 10, section 5
void SLBIVL(int32_t iopt, bool ldbg);  // group 9, section INTVL1 or INTVL2
void SLBIDF(int32_t iopt, bool ldbg);  // group 10, section 3 (phase 1) or 4 (phase 2)
float IMSVAL(int32_t i);
float VRMVAL(int32_t i);
float IVLVAL(int32_t i);
float IDFVAL(int32_t i);

}  // namespace braxo

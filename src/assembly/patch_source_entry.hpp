// The COVAL entry that SODATA is handing over: what it has prepared and chosen for the entry,
// read by ADDCV, ADDMAS, LNKVAL and the wall routines while the entry is being applied.
#pragma once

#include <cstdint>

#include "util/per_run.hpp"
#include "util/word_types.hpp"

namespace braxo {

struct PatchSourceEntry {
  int64_t q = 0;          // the COVAL entry: its four words are F(q+1)..F(q+4)
  Text8 name;             // patch name
  int32_t ireg = 0;       // patch number
  int32_t itype = 0;      // patch type code
  float cphi = 0.0f;      // coefficient (CMASS for a mass-flow entry)
  float vphi = 0.0f;      // value (VMASS for a mass-flow entry)
  int32_t geom = 0;       // geometry store (location), 0 for none
  int32_t izf = 0, izl = 0;
  bool massor = false;    // mass-flow patch of the phase, and the variable is convected
  bool wall = false;      // a velocity parallel to the patch face
  bool lastit = false;    // last hydrodynamic iteration of the slab
  bool nocp = false;      // the name code "NOCP"
  bool mask = false;      // '%' patch
  bool link = false;      // '+' patch
  bool fixval = false;    // coefficient FIXVAL
  bool phase1 = true;     // the first phase's equation
  bool r2solved = false;  // variable 10 is solved (and not a one-phase R1)
  int32_t iusg = 0;       // rotation code of polar U velocities
  int32_t rfrac = 0;      // phase-fraction store (location) of the phase, or of R2 for RGRAD
  int32_t rho = 0;        // density store of the phase (high copy on the high-slab path)
  int32_t cp = 0;         // specific-heat store
  int32_t phi = 0;        // the variable's own slab (location)
  // z-face flags of W mass-flow patches: IZF = IZL, IZF - 1 = IZSTEP, IZSTEP = IZL.
  bool w_single = false, w_below = false, w_last = false;
  bool debug = false;     // the patch sources' debug switch
};

inline PatchSourceEntry source_entry;

// Rotation code of polar U velocities of the patch in hand: 0, +1 for values given as U*r
// ("UMR"), -1 for values given as U/r ("UDR"); set by SODATA, read by ADDCV and WALVEL.
inline int32_t IUSG = 0;
inline const PerRun patch_source_entry_per_run{source_entry, IUSG};

}  // namespace braxo

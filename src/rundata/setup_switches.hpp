// Run switches that the first pass of the run set-up derives from the settings before the
// storage layout; the layout, the main loop and the assembly read them.
#pragma once

#include <cstdint>

#include "util/per_run.hpp"
#include "util/word_types.hpp"

namespace braxo {

// Directions that the grid lacks: NX = 1, NY = 1, NZ = 1 or a parabolic run. The storage layout
// knows them as NOXDIR, NOYDIR, NOZDIR.
inline Logical ONEX, ONEY, ONEZ;
inline Logical& NOXDIR = ONEX;
inline Logical& NOYDIR = ONEY;
inline Logical& NOZDIR = ONEZ;

// The grid varies along one direction only: x (no y, no z), y (no x, no z), z (no x, no y).
inline Logical XONLY, YONLY, ZONLY;

// P1 is solved whole-field.
inline Logical WHOLEP;

// A whole-field coefficient (conjugate-gradient) solver is chosen through CSG(3) or the special
// values of ENDIT. The storage layout knows it as CGSOLV.
inline Logical WHFCOF;
inline Logical& CGSOLV = WHFCOF;

// Fields named GEN1 and GEN2 are stored.
inline Logical GEN1ON, GEN2ON;
// Some slab holds solid material (a PRPS field is stored with solid materials in it), and some
// cell is porous: found by the start-up's initial-field pass.
inline Logical TSTSLD, TSTPOR;

// The phase-1 and phase-2 densities are stored fields (DEN1, DEN2 name stored variables): the
// slab solve driver then leaves them to their own equations.
inline Logical RHO1FL, RHO2FL;
inline const PerRun setup_switches_per_run{
    ONEX, ONEY, ONEZ, XONLY, YONLY, ZONLY, WHOLEP, WHFCOF, GEN1ON, GEN2ON, RHO1FL, RHO2FL};
// Found from the fields: a run that picks them up keeps them, as it keeps no initial-field pass.
inline const PerRun field_switches_per_run{with_fields, TSTPOR, TSTSLD};

}  // namespace braxo

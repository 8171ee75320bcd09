// Case kit: the cases of the formula language's guide (docs/formulas.md), whose statements are the
// run data's named data: the example examples/formula_conduction, and the box moved through still
// fluid with the same box fixed in a stream.
#pragma once

#include "support/brxdat_writer.hpp"

namespace braxo::testing_support {

// Steady 1-D conduction over x in [0, 1] on n cells (the example: 20) with a conductivity and a
// heat source given by formulas: k = 1 + T (PROPERTY ENUL = 1 + H1, H1 standing for the
// temperature), q = 10 sin(pi x) W/m3 (SOURCE on the VOLUME patch HEAT), both faces at T = 0, and
// the Kirchhoff transform T + T^2/2 of the result in the stored variable KIRC (STORED).
BrxdatFile formula_conduction(int n = 20);
// The example's slab without its statements: conductivity ENUL / PRNDTL of H1 (ENUL 1, PRNDTL
// `prndtl`, H1 the temperature), both faces held at 0 through their wall links (COLDL, COLDH),
// and the VOLUME patch HEAT over the slab, whose COVAL(H1, 0, 0) lets SOURCE statements act.
// Along z the slab is n slabs of one cell, marched in turn (LSWEEP 4000 for 200).
BrxdatRun& formula_slab(BrxdatFile& file, int n, double prndtl = 1.0, bool along_z = false);

// A square box of side 1 in a channel 16 long and 4 wide (slip walls, the box centred across it)
// on 64 x 16 cells at Re 5 (U = 1, nu = 0.2), from an impulsive start over eight time steps of
// 0.25 s, the box held at its velocity by the linearised source 1000 (V - u) per unit volume on
// U1 and V1, whose nett source at the patch BODY is the force on the fluid. Fixed: the box at
// x = 5..6, the fluid entering at the west at U = 1 and leaving at the east. Moving: the box a
// formula-driven moving object from x = 7 at -U through fluid at rest, the west face closed.
// Pinned (moving only): the box's velocity held by !FIXV sources instead.
BrxdatFile box_in_channel(bool moving, bool pinned = false);

}  // namespace braxo::testing_support

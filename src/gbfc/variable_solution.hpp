// SOLVBF: the collocated body-fitted method's solution of the variable the slab solver offers at
// group 8 section 14 (INDVAR). The grid-direction velocities U1..W2 are only marked (the velocity
// correction and the face-velocity interpolation make them); the pressure solves the pressure
// correction (once a Cartesian velocity has been solved) and corrects pressure and face
// velocities; every other variable gets the method's diffusion, body-force and boundary terms and
// is solved by CRJLBF, a Cartesian component then taking its increment.
#pragma once

namespace braxo {

void SOLVBF();

}  // namespace braxo

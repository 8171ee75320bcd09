// TWIN: the state of the carrier gas at the current particle (cell IXPARN, IYPARN, IZPARN and the
// new position): velocity (Cartesian, and polar on polar grids), density, kinematic viscosity,
// temperature, vapour mass fraction, turbulence energy and dissipation, absolute pressure and,
// with the pressure-gradient force, the pressure gradient.
//
// The velocity comes from the staggered face velocities of the particle's cell (U1, V1, W1; on
// body-fitted grids the Cartesian UCRT, VCRT, WCRT): a face without a stored value, a closed
// domain face and a wall take 0, an x-cyclic seam takes U(NX), an exit patch ("GX") copies the
// opposite face (zero gradient). Structured grids interpolate each component linearly between
// its two faces at the particle; body-fitted grids take the mean of the two faces (a wall face
// the opposite face's value) and correct it near walls and symmetry patches (VLCLIP).
//
// Density and viscosity: the stored fields named by DEN1 and VISL, else RHO1 and ENUL. Neither
// gives "RHO of the cont. phase is not available" ("ENUL ...") and ends the program; so does a
// value that is not positive (a formula divides by both), the message naming the cell.
#pragma once

namespace braxo {

void TWIN();
// The near-wall correction of body-fitted grids.
void VLCLIP();

// a + (b - a)(x - xa)/(xb - xa): the value at x between a at xa and b at xb (a when xa = xb).
float interpolate_linear(float a, float xa, float b, float xb, double x);

}  // namespace braxo

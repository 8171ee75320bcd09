// The particle's momentum and the length of its integration steps.
//
// Each Cartesian velocity component obeys du/dt = GVCSBB u_gas - GVCSAA u + C, with GVCSAA =
// GVCSBB = 1/TAO from the drag law and C the body acceleration: gravity (with buoyancy when
// GBUOYA), the pressure-gradient force (PGFORC), the fictitious forces of a rotating frame and,
// for swirling axisymmetric tracking, the centrifugal force. PARVEL mode 1 sets the coefficients
// (the user hook may change them at point 8, sub-point 1) and limits the step to VSTFRC times
// each component's time scale; mode 2 integrates over the step with the coefficients held, and
// keeps the velocity reached under drag alone (DRAGVL) for the momentum source.
//
// TRAKDT: CELMIN/NSTPCL, cut by the momentum, mass-transfer and heat-transfer limits (not for
// lazy particles, GPTYPE 10); in a transient run a whole number of at least two steps per
// Eulerian step; never beyond the rest of the Eulerian step, never below GDTMIN = 1E-7, and
// finally at most GDTMAX.
#pragma once

#include <cstdint>

namespace braxo {

// TRAKDT(DT, TPSTEP): the step length for an Eulerian step DT of which TPSTEP is spent.
float TRAKDT(float DT, float TPSTEP);
// PARVEL(MODE): 1 coefficients and step limit, 2 the new velocity over GDT.
void PARVEL(int32_t MODE);
// TAO: the relaxation time; sets REYNOL and CDRG.
float TAO();
// ROTFOR: the fictitious acceleration of the rotating frame at the old position.
void ROTFOR(float ACC[3]);
// ROTVEL: the angular-velocity vector and the frame velocity at (X, Y, Z).
void ROTVEL(float X, float Y, float Z, float OMEGA[3], float VFRAME[3]);

// One component over dt: mode 1 exact for constant coefficients, mode 2 implicit. In double, as
// the particle's state: a step may change it by less than a single-precision spacing.
double integrate_component(double u0, double ug, double a, double b, double c, double dt,
                           int32_t mode);
// Mode 1 with the decay e = exp(-a dt) given (the same for all components of a step).
double integrate_decayed(double u0, double ug, double a, double b, double c, double dt, double e);
// The time in which a component would change by about its own size; `width` is the cell's least
// width, used when the particle and the gas are nearly at rest.
float component_time_scale(float ug, float u0, float a, float b, float c, float width);

}  // namespace braxo

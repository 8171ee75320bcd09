// The residual a slab's solution leaves: the last sweep of a time step judged by the fields it
// ends with.
//
// A sweep's residuals are taken before its solution, of the fields the sweep before left; a later
// sweep judges the fields a sweep leaves. The last sweep LSWEEP allows has none after it, and its
// step ended on the residuals of the sweep before's fields: a step that reached its answer in its
// last sweep ended "not converged", while the same fields ended converged under a larger LSWEEP.
// Where the slabs are solved in turn (one domain, the slab-wise solution) the equations the sweep
// solved give the residual of the fields it leaves: that of each slab's equation before its
// solution less what the corrections moved, every link acting through its neighbour's correction
// (the link to the slab above through the correction that slab takes later in the sweep), the
// false step's share of the centre coefficient left out (the residual is that of the unrelaxed
// equation).
//
// That is the residual of the fields the sweep leaves only where the equation does not follow the
// fields. The sweep after tells: where the residual the solution of the step's last sweep but one
// left and the residual the last sweep's assembly finds at the same fields (each slab's less what
// the slab below has moved since) agree within the residual's round-off floor, the equation did
// not follow that sweep's change, and the residual the last sweep's solution leaves is judged in
// place of the one of its start. A variable whose equation follows its own or another field
// beyond that (a property, a source, the convection of a flow still moving, the pressure
// correction that moves the velocities after their solution) keeps the residual of the sweep's
// start.
#pragma once

#include <cstdint>

namespace braxo {

// Whether the slab's solution of variable n gives the residual its fields are left with: one
// domain, the slab-wise staggered method (not a parabolic march), a variable of one phase that no
// later stage of the sweep moves (not the pressure, the velocities or the phase fractions), not
// solved over the whole field nor by a model's own method, x-cyclic or not; over several slabs,
// joined by conduction and by the built-in upwind convection. The caller solves it alone, not
// with a group. A sweep is measured only where every slab's solution was: a slab left unsolved,
// its residual below the solve's threshold, leaves the sweep's residual untold.
bool own_residual_measurable(int32_t n);

// Around the slab solution of variable n (its equation in KSU, KAP and the link stores): before
// it, the equation and the field kept; after it, the residual the correction leaves measured (in
// a step's last two sweeps), and in its last, where the sweep before's agreed with this sweep's
// assembly, given to the sweep test (sweep_verdicts.hpp) to judge the sweep by at its end.
void keep_equation_before_solution(int32_t n);
void measure_residual_after_solution(int32_t n);

}  // namespace braxo

// REFINE: mesh refinement of the two-point solver.
//
// After a converged solution on the present mesh it judges, for each active and significant
// component, the change of its value across every interval and of its slope across every
// interior point against the component's whole range of values and slopes, and halves the
// intervals that need it most (at most NEWLIM new points, and never more than PMAX points).
//
// Calling cycle as for NEWTON: RESUME false starts a refinement; after inserting points it
// returns with REMESH (XFER holds the solution on the new mesh; POINTS, MESH, NEWPT, UPPER and
// LOWER are already updated; what the caller leaves in XFER is taken back as the solution), and
// it may return with SHOSOL. The final return sets NEWMSH (points were added) and RESOLV (no
// interval needed points); both false means there was no room for the points wanted.
//
// The component arrays hold U(c, k), c = 1..COMPS at point k = 1..POINTS, point after point:
// U(c, k) is element [(k-1)*COMPS + c-1]. MESH, NEWPT and the work arrays hold PMAX values,
// point k in element [k-1]. State is static: one refinement at a time.
#pragma once

#include <cstdint>

#include "util/word_types.hpp"

namespace braxo {

// REFINE's arguments, in the order of its argument list.
struct RefineArguments {
  Logical ERROR;                   //  1 out: an error stopped the refinement
  int32_t PRUNIT = 0;              //  2 in: print unit
  double* UPPER = nullptr;         //  3 in/out: upper bounds, component part, moved with the points
  const Logical* ACTIVE = nullptr; //  4 in: components that steer refinement, COMPS values
  double* LOWER = nullptr;         //  5 in/out: lower bounds, component part
  double* XFER = nullptr;          //  6 in/out: exchange vector, component part
  int32_t COMPS = 0;               //  7 in: components per point
  int32_t LEVELM = 0;              //  8 in: message level
  int32_t LEVELD = 0;              //  9 in: solution-print level
  Logical* NEWPT = nullptr;        // 10 in/out: interval marks, then the new-point flags
  double* MESH = nullptr;          // 11 in/out: the mesh
  Logical NEWMSH;                  // 12 out: points were added
  int32_t NEWLIM = 0;              // 13 in: most points to add, >= 0
  int32_t PMAX = 0;                // 14 in: most points allowed
  int32_t POINTS = 0;              // 15 in/out: number of points
  double* VARY1 = nullptr;         // 16 work: largest relative value change per interval
  double* VARY2 = nullptr;         // 17 work: largest relative slope change per point
  Logical RESUME;                  // 18 in/out: own resume flag
  Logical SHOSOL;                  // 19 out: request: show XFER
  Logical RESOLV;                  // 20 out: no interval needed points
  double TOLER0 = 0.0;             // 21 in: significance level, >= 0
  double TOLER1 = 0.0;             // 22 in: bound on relative value changes, 0..1
  double TOLER2 = 0.0;             // 23 in: bound on relative slope changes, 0..1
  Logical REMESH;                  // 24 out: request: the mesh has changed
  int32_t* NEED = nullptr;         // 25 work: weight of each interval
  int32_t* NVALUE = nullptr;       // 26 work: failed value tests per interval
  int32_t* NSLOPE = nullptr;       // 27 work: failed slope tests per point
  double* SOLN = nullptr;          // 28 in/out: solution, component part
};

void REFINE(RefineArguments& a);

}  // namespace braxo

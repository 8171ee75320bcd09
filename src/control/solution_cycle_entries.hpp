// The routines of other subsystems that the solution cycle (MAIN2, MSOLVE, SOLWHF) enters for the
// slab step, the continuity stage, the coefficient assembly, the pressure correction, the
// whole-field solution and the property updates. The cycle calls them through this one table so
// that a test can put its own routine in place of any of them (one that records the call, or
// leaves fabricated increments); a run keeps the routines themselves.
#pragma once

#include <cstdint>

#include "assembly/coefficient_assembly.hpp"
#include "assembly/continuity.hpp"
#include "assembly/pressure_correction.hpp"
#include "assembly/slab_step.hpp"
#include "props/property_routing.hpp"
#include "solvers/solver_driver.hpp"

namespace braxo {

struct SolutionCycleEntries {
  void (*MZSTEP)() = &braxo::MZSTEP;
  void (*FLUX)(int32_t ngoto, int32_t mphi) = &braxo::FLUX;
  void (*COMP)(int32_t n) = &braxo::COMP;
  void (*COMPPP)() = &braxo::COMPPP;
  void (*SLBNXT)() = &braxo::SLBNXT;
  void (*SLBGET)() = &braxo::SLBGET;
  void (*SOLVER)(int32_t n, int32_t nx, int32_t ny, int32_t nz) = &braxo::SOLVER;
  void (*INDPRP)(int32_t iprop, int32_t ishift) = &braxo::INDPRP;
};
inline SolutionCycleEntries solution_cycle;  // lives for the process

}  // namespace braxo

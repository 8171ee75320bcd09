// Moving obstacles and porosity updates: built-in routines that change the porosity fields during
// a run and raise PORCHG, so that the moving-blockage treatment rebuilds the blockage data at the
// start of the next time step.
//
// GXMOBS (DORE3, start of each time step, IPORIB 1 or 2) rewrites the porosities of every slab:
//   IPORIB 1: a polar-type area distribution over a Cartesian grid, each existing porosity of
//   cell (IX, IY) = (RINNER + y)*sin(XG(IX))/(YVLAST + RINNER), y the cell's YG (EPOR, HPOR,
//   VPOR) or YV (NPOR).
//   IPORIB 2: the patch "PISTON" moves through its box by half a cell a step in the direction of
//   its type (EAST, WEST, NORTH, SOUTH, HIGH, LOW): the cells behind its leading plane are closed
//   (VPOR 0), the plane itself is half open on odd steps and closed on even ones, the cells ahead
//   keep their porosity. A WEST, SOUTH or LOW piston enters from the high end of its box and
//   mirrors an EAST, NORTH or HIGH one. Outside its steps ITF..ITL it changes nothing.
// GXPORA (DORE3, start of each slab, IPORIA non-zero): VPOR from the pressure,
//   PORIA + PORIB*P1 (cells already closed stay closed; only slabs up to IPORIA) or, with P2
//   stored, PORIA + PORIB*(P1 - P2); then clipped to the bounds of VPOR and copied to EPOR and
//   NPOR.
// GXMOVE_MOTION and GXMOVE_VELOCITIES are the two library routines of the moving objects (their
// shared name GXMOVE made distinct): the first advances the objects' motion at the start of each
// step, the second writes the objects' velocities into U1, V1 and W1. No built-in call point
// enters them; user routines may.
#pragma once

#include <cstdint>

#include "util/per_run.hpp"

namespace braxo {

void GXMOBS();
void GXPORA(bool& CHANGED);
void GXMOVE_MOTION(bool KINEV);
void GXMOVE_VELOCITIES();

// What GXMOBS keeps from the first step of a run: the PISTON record, the axis it travels along
// (0 x, 1 y, 2 z; -1 none read) and whether it travels towards the high end of that axis.
struct PistonPatch {
  int32_t first[3] = {0, 0, 0};  // IXF, IYF, IZF
  int32_t last[3] = {0, 0, 0};   // IXL, IYL, IZL
  int32_t itf = 0, itl = 0;
  int32_t axis = -1;
  bool towards_high = true;
};
inline PistonPatch piston_patch;
inline const PerRun moving_obstacles_per_run{piston_patch};

}  // namespace braxo

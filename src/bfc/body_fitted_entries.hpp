// The body-fitted entries that the solution cycle, the dispatcher and the built-in library call:
// the grid set-up GXBFC and GXBFGR, the geometry driver BGEOM, the cell-centre slabs CENFLD and
// the volumes VOLUM; the Cartesian velocities BCARTC and the gravity source BFBUOH.
#pragma once

#include "bfc/cartesian_velocities.hpp"
#include "bfc/cell_geometry.hpp"
#include "bfc/geometry_driver.hpp"
#include "bfc/grid_generation.hpp"
#include "bfc/library_entry.hpp"
#include "bfc/rotation_buoyancy.hpp"
#include "bfc/volumes.hpp"

// Body-fitted grids of simple shapes from the named data of the set "GRIDS".
//
// GXBFGR builds the corners of a box (optionally sheared), a spherical shell or a cylinder-like
// annulus at group 1 section 2 (reading the shape's items once), then has the geometry passes
// compute every item; on a moving grid (MOVBFC) it regrows the shape at the start of each step by
// constant factors, after keeping the corners as the old corners. The circumferential extent is
// 6.28318 (0.01, a thin wedge, when NX = 1); pi is taken as 3.14159 throughout.
#pragma once

#include "util/per_run.hpp"

namespace braxo {

void GXBFGR();

// The shape and its parameters as read and regrown (kept for the run).
struct GridShape {
  char kind[11] = "          ";  // CASEGRIDS over 10 characters
  float xcmin = 0, ycmin = 0, zcmin = 0, xcmax = 1, ycmax = 1, zcmax = 1;
  float dxcdzc = 0, dycdxc = 0, dycdzc = 0;
  float tfcxmn = 0, tfcxmx = 0, tfcymn = 0, tfcymx = 0, tfczmn = 0, tfczmx = 0;
  float radinn = 0, radout = 1, tfcrin = 0, tfcrou = 0;
  float radin0 = 0, zlengt = 1, xaxfac = 0, yaxfac = 0, zpower = 0, eccfac = 0, drdz = 0,
        gapfac = 0;
  float tmfcri = 0, tmfcro = 0, tmfczl = 0, tmfcxf = 0, tmfcyz = 0, tmfczp = 0;
};
inline GridShape grid_shape;
inline const PerRun grid_generation_per_run{grid_shape};

}  // namespace braxo

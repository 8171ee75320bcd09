// One step of a straight ray through a ring cell of an axisymmetric grid: RAYSTP for a regular
// grid (ring cell (I, J) between radii R(I), R(I+1) and axial planes X(J), X(J+1)), RAYAXB for a
// body-fitted one (the cell's meridian quadrilateral given by its corners). The caller repeats the
// step until the ray reaches a surface; a step moves the ray to the first cell boundary it meets
// and changes the cell indices.
//
// The ray is a line in three dimensions: x along the axis, y and z across it, the radius RAD =
// sqrt(y^2 + z^2) kept alongside; (DX, DY, DZ) its direction. Where two boundaries are met within
// 1.0E-6 of each other the ray passes a corner: it steps 0.001 % beyond the farther one and both
// indices change.
#pragma once

#include <cstdint>

namespace braxo {

// The calls of RAYAXB since the process started.
inline int64_t rayaxb_calls = 0;

// kface (in/out): 1 outer cylinder, 2 axial plane, 3 inner cylinder, the boundary crossed last
// (3 on entry: the ray stands on this ring's outer cylinder); kdir (out) 1 when dx < 0, else 2;
// iold, jold the indices before the step; ierr 0, or -1 after "EXIT OF RAY !!!" (a ray outside
// its ring, the step is still made) or for indices whose boundaries the tables do not hold
// (nothing moves). rtab(1..n), xtab(1..n): the radii and axial planes (the first column of the
// caller's tables of leading dimension n).
void RAYSTP(int32_t& kdir, int32_t& kface, int32_t& i, int32_t& j, int32_t& iold, int32_t& jold,
            float& rad, float& xa, float& y, float& z, float dx, float dy, float dz,
            int32_t& ierr, const float* rtab, const float* xtab, int32_t n);

// rc(1..5), xc(1..5): radii and axial positions of the cell's four corners in order, the fifth
// repeating the first; side k joins corners k and k+1, and crossing it changes (I, J) by side 1
// (-1, 0), 2 (0, -1), 3 (+1, 0), 4 (0, +1). ks1 + 2*ks2 - 2 is the side the ray stands on (in)
// and the side of the next cell it enters (out); kside (out) the side crossed. A search that
// finds no side moves the ray 10 % towards the cell centre, turns its radial direction (dy*1.1,
// dz*1.2) and tries once more; a second failure cancels the ray: ierr = -1.
void RAYAXB(int32_t& ks1, int32_t& ks2, int32_t& kside, int32_t& i, int32_t& j, int32_t& iold,
            int32_t& jold, const float* rc, const float* xc, float& rad, float& xa, float& y,
            float& z, float dx, float& dy, float& dz, int32_t& ierr);

}  // namespace braxo

// The view factor between two quadrilateral cell faces by the double contour integral
//   A_P F_PQ = (1 / 2 pi) sum over edge pairs (E_i . F_j) integral integral ln r ds dt,
// which is exact for faces that see each other whole, however close they are; the
// three-dimensional ray casting uses it where its point estimate would be poor.
#pragma once

#include "models/radiation/hexahedral_cells.hpp"

namespace braxo {

// fa (in/out): the caller's point estimate of A_P F_PQ, replaced by the contour integral when
// lforce is true or the faces are close: the largest signed coordinate difference along the
// diagonals of either face (corner 1 - corner 3, corner 2 - corner 4) reaches 0.3 sqrt(dist),
// dist the caller's squared distance between the faces. p1..p4 and q1..q4 are the corners in
// cyclic order; the sign of the result follows their orientation.
void QUADVF(float& fa, bool lforce, float dist, Vec3 p1, Vec3 p2, Vec3 p3, Vec3 p4, Vec3 q1,
            Vec3 q2, Vec3 q3, Vec3 q4);

// The integrand of QUADVF at t in [0, 1] for the faces of the call in progress: over the 16 edge
// pairs (i, j) whose dot product is 1.0E-20 or more in magnitude, (E_i . F_j) times the integral
// of ln |P_i + t E_i - Q_j - s F_j| over s in [0, 1] (in closed form), divided by 2 pi.
double EDGINT(double t);

}  // namespace braxo

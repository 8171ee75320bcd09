// The turbulent example cases of the repository, composed by the case kit (k-e model with
// log-law walls): examples/<case>/brxdat holds what these functions write. Each case's README
// states its physics and every setting made here.
#pragma once

#include <vector>

#include "support/brxdat_writer.hpp"

namespace braxo::testing_support {

// The developed turbulent plane channel at Re 1E5 on the bulk velocity and the full height, on
// nx x ny cells of the lower half (the example: 80 x 20).
BrxdatFile turbulent_channel(int nx = 80, int ny = 20);

// The backward-facing step of expansion ratio 1.125 at Re_h 37500 on 70 x 45 cells over 30 step
// heights downstream of the step (graded grid).
BrxdatFile backward_step();

// The same step on a uniform grid over `length` step heights downstream: columns of 1/per_h and
// rows of 1/rows_per_h step heights, U1 and V1 convected by the limited scheme `scheme` (6 SMART;
// 0 leaves them upwind) without the hybrid cut of the diffusion (DIFCUT 0), every solved
// variable relaxed by a false time step of one column passage at the inlet velocity.
BrxdatFile backward_step_uniform(int per_h, int rows_per_h, int length, int scheme);

// The reattachment point of a step: where the velocity of the first cell row above the lower
// wall turns from upstream to downstream, linear between the east faces of the columns, whose
// positions `face_x` gives (face_x[ix], ix = 1..nx). -1 when it never turns.
double reattachment(const std::vector<float>& u, int ny, const std::vector<double>& face_x);

// The fully developed plane channel of the Reynolds-stress model (IPM with wall damping): flow
// along z between walls normal to y, driven by a uniform pressure gradient, on one column of ny
// cells across the full height; with `half` the lower half only on ny cells, its centre plane a
// symmetry plane ("SMPLN").
BrxdatFile rsm_channel(int ny = 40, bool half = false);

}  // namespace braxo::testing_support

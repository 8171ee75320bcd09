// Cyclic ghost cells and link-face geometry of the multi-block method.
//
// LOCFR1 expresses a vector in the oblique frame of two edges A, B (and their cross product),
// LOCFR2 rebuilds it. XCYGEO computes, once per run, the outer corners of the ghost cells beyond
// the west and east boundaries of an x-cyclic body-fitted grid: each is the cell just inside the
// opposite boundary carried over by the frames of the two boundary faces. PRARIN gives the link
// set-up, for each link face, the cosine between the face normal and the line between the
// centres, and the distance of the centres (303030.0 as the cosine of a one-to-many face).
#pragma once

#include <cstdint>

#include "multiblock/vector_frames.hpp"

namespace braxo {

// LOCFR1 and LOCFR2 are in vector_frames.hpp.
void XCYGEO();
float LNKCOS(const int32_t i[3], int32_t f, const int32_t j[3], int32_t g);
void PRARIN(int32_t ix, int32_t iy, int32_t iz, int32_t f, int32_t l, float& cosn, float& dist);

}  // namespace braxo

// Dense block kernels of the coupled multigrid library.
//
// Blocks are c x c arrays of REAL words, column-major (row l, column m at word (l-1) + c*(m-1)),
// c at most 10. The kernels work in static scratch blocks, so neither they nor the level routines
// built on them may run for two systems at once.
#pragma once

#include <cstdint>

namespace braxo {

// The largest block the kernels take (the library refuses NV above it).
inline constexpr int32_t MAX_BLOCK = 10;

// B := B^-1, through LUFACT_DENSE and one LUSOLV_DENSE per unit column; a pivot below 1.0E-20 in
// magnitude is taken as 1.0E-20, so a singular block gives large but finite entries.
void BLKINV(float* B, int32_t c);

// Y := A X for the c x c block A and the c x m array X; Y may be X itself.
void BLKMUL(const float* A, const float* X, float* Y, int32_t c, int32_t m);

// V := V - P Q R for c x c blocks.
void BLKTRI(float* V, const float* P, const float* Q, const float* R, int32_t c);

// v := v - P (Q r) for c-vectors v and r.
void BLKPQV(float* v, const float* P, const float* Q, const float* r, int32_t c);

// v := v - P q.
void BLKMVS(float* v, const float* P, const float* q, int32_t c);

}  // namespace braxo

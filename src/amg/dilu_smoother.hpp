// DILU smoother of a level: NIT Richardson steps X := X + omega M^-1 (B - A X), with
// M = (D~ + L) D~^-1 (D~ + U) from the set-up's inverse diagonal blocks and the face-neighbour
// blocks of A (L the west, south and low entries, U the east, north and high ones).
//
// In the substitutions a cell subtracts its south and low (north and high) terms before the west
// (east) one, whose neighbour was finished just before it.
//
// R must hold B - A X on entry and holds it for the returned X on return (or 0, see below).
// After the steps the reduction ratio rho is the smaller of the rms and the L1 ratio of the
// residual to the entry residual; a final sum of squares above 1.0E35 (on the way to overflow)
// counts as rho = 1000 (divergence). LEVEL is the caller's signed level number: with LEVEL > 1 a
// residual that grew (rho > 1) or, with any LEVEL other than 1, one that diverged makes the call
// return X = 0 and R = 0, so that the caller adds nothing from this level. IPRINT > 0 writes one
// line per call ("[ L]  -> NIT" with L1 and rms per cell and rho, or stars for divergence) to
// IUNIT, IPRINT = -1 only the divergence warning of a level other than 1.
//
// UNITDG: IAR 0 takes the inverted diagonal from A's centre entries (the scaled finest level)
// instead of D; for IAR 1..5 it reaches only the residual routine. The members 1..5 return at
// once, X and R untouched, when the entry residual is zero in every word.
#pragma once

#include <cstdint>

namespace braxo {

void DILUS0(const float* A, const float* B, float* X, float* R, const float* D, float omega,
            int32_t NIT, int32_t NI, int32_t NJ, int32_t NK, int32_t NPTS, int32_t NV, bool UNITDG,
            int32_t LEVEL, int32_t IUNIT, int32_t IPRINT);

void DILUS1(const float* A, const float* B, float* X, float* R, const float* D, float omega,
            int32_t NIT, int32_t NI, int32_t NJ, int32_t NK, int32_t NPTS, bool UNITDG,
            int32_t LEVEL, int32_t IUNIT, int32_t IPRINT);
void DILUS2(const float* A, const float* B, float* X, float* R, const float* D, float omega,
            int32_t NIT, int32_t NI, int32_t NJ, int32_t NK, int32_t NPTS, bool UNITDG,
            int32_t LEVEL, int32_t IUNIT, int32_t IPRINT);
void DILUS3(const float* A, const float* B, float* X, float* R, const float* D, float omega,
            int32_t NIT, int32_t NI, int32_t NJ, int32_t NK, int32_t NPTS, bool UNITDG,
            int32_t LEVEL, int32_t IUNIT, int32_t IPRINT);
void DILUS4(const float* A, const float* B, float* X, float* R, const float* D, float omega,
            int32_t NIT, int32_t NI, int32_t NJ, int32_t NK, int32_t NPTS, bool UNITDG,
            int32_t LEVEL, int32_t IUNIT, int32_t IPRINT);
void DILUS5(const float* A, const float* B, float* X, float* R, const float* D, float omega,
            int32_t NIT, int32_t NI, int32_t NJ, int32_t NK, int32_t NPTS, bool UNITDG,
            int32_t LEVEL, int32_t IUNIT, int32_t IPRINT);

// The member of arrangement IAR (0..5; other values do nothing); NV is used by IAR 0 only.
// With `stale`, R does not hold B - A X on entry (X has just gained a correction): the member
// forms it first, the compressed ones within their first step's forward pass.
void smoother_of_arrangement(int32_t IAR, const float* A, const float* B, float* X, float* R,
                             const float* D, float omega, int32_t NIT, int32_t NI, int32_t NJ,
                             int32_t NK, int32_t NPTS, int32_t NV, bool UNITDG, int32_t LEVEL,
                             int32_t IUNIT, int32_t IPRINT, bool stale = false);

}  // namespace braxo

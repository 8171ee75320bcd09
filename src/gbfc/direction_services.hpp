// Direction-vector and velocity services of the collocated body-fitted method: the direction
// vectors CI (east), CJ (north), CK (high) of a cell, ghost cells beyond the x-cyclic planes
// included; contravariant and reciprocal vectors; the velocity read in either representation
// (UC1, VC1, WC1 Cartesian when LSG(2) is off, along the unit grid directions when it is on) and
// turned into the other; the flux swept by a turning face; centre distances and weights.
//
// D is a direction code 1..6 (1, 2 -> CJ; 3, 4 -> CI; 5, 6 -> CK). A store that was not made reads
// as 0.0. The divisions by a direction vector's length or by the triple product have no guard:
// the start-up geometry stops on a cell whose vectors are not independent.
#pragma once

#include <cstdint>

#include "gbfc/gbfs_words.hpp"
#include "rundata/layout/work_array.hpp"

namespace braxo {

// CI, CJ, CK of the cell into gbfs_base (ghost cells from the cyclic stores).
void BFBASV(int32_t IX, int32_t IY, int32_t IZ);
// The direction vector D of a ghost cell (IX 0 or NX+1), from the cyclic stores.
void ghost_direction(int32_t IX, int32_t IY, int32_t IZ, int32_t D, float& X, float& Y, float& Z);
// Inline: the face terms read it several times per face.
inline void BFDVEC(int32_t IX, int32_t IY, int32_t IZ, int32_t C, int32_t D, float& X, float& Y,
                   float& Z) {
  if (D < 1 || D > 6) return;
  if (IX == 0 || IX == NX + 1) {
    ghost_direction(IX, IY, IZ, D, X, Y, Z);
    return;
  }
  X = gbpt.dir_x[D] ? F[gbpt.dir_x[D] + C] : 0.0f;
  Y = gbpt.dir_y[D] ? F[gbpt.dir_y[D] + C] : 0.0f;
  Z = gbpt.dir_z[D] ? F[gbpt.dir_z[D] + C] : 0.0f;
}
void BFUDVG(int32_t IX, int32_t IY, int32_t IZ, int32_t C, int32_t D, float& X, float& Y,
            float& Z);
void BFUDV(int32_t C, int32_t D, float& X, float& Y, float& Z);
float BFDVLN(int32_t C, int32_t D);
float BFDVLG(int32_t IX, int32_t IY, int32_t IZ, int32_t C, int32_t D);
// (CK x CI), (CJ x CK) or (CI x CJ) over CI . (CJ x CK) + TINY for D = 1-2, 3-4, 5-6; another D
// leaves the outputs alone.
void BFCNTV(int32_t IX, int32_t IY, int32_t IZ, int32_t D, float& BX, float& BY, float& BZ);
// Component K (1 x, 3 y, 5 z) of R1 = -(E2 x E3), R2 = -(E3 x E1), R3 = -(E1 x E2), each over
// TINY + J. The six arrays are indexed 1..6 with x, y, z at entries 1, 3, 5.
void BFCNTR(int32_t K, const float* E1, const float* E2, const float* E3, float J, float* R1,
            float* R2, float* R3);
// UC1, VC1, WC1 of the cell; IX = 0 reads column NX, IX = NX+1 column 1.
void BFUC3(int32_t IX, int32_t IY, int32_t IZ, float& U, float& V, float& W);
// UCRT, VCRT, WCRT of the cell.
void BFUCRT(int32_t IX, int32_t IY, int32_t IZ, float& U, float& V, float& W);
// Projections of (UCRT, VCRT, WCRT) on the unit vectors of CI, CJ, CK.
void BFUPRJ(int32_t IX, int32_t IY, int32_t IZ, float& P1, float& P2, float& P3);
// The Cartesian velocity whose projections on the unit CI, CJ, CK are UC1, VC1, WC1.
void BFUCOV(int32_t IX, int32_t IY, int32_t IZ, float& VX, float& VY, float& VZ);
// One Cartesian component of the vector whose projections are S1, S2, S3: x for IVAR = UC1 or
// UCRT, y for VC1 or VCRT, z for any other IVAR.
float BFUCAR(int32_t IVAR, int32_t IX, int32_t IY, int32_t IZ, float S1, float S2, float S3);
// M * ((U . G)/|G| - phi), U the Cartesian velocity and phi variable IVAR at the cell.
float BFUPCR(int32_t IX, int32_t IY, int32_t IZ, float GX, float GY, float GZ, int32_t IVAR,
             float M);
// Flux of the grid velocity (GBRSGA*y, -GBRSGA*x, 0) through face K.
float BFROTF(int32_t IX, int32_t IY, int32_t IZ, int32_t K);
// Distance between the corner-based centres of the cell and its neighbour across K.
float BFDPN(int32_t IX, int32_t IY, int32_t IZ, int32_t K);
// Inverse-distance weights of the cell (WP) and its neighbour (WN) at face K.
void BFWINT(int32_t IX, int32_t IY, int32_t IZ, int32_t C, int32_t K, float& WP, float& WN);

// V with CI.V = s1*|CI|, CJ.V = s2*|CJ|, CK.V = s3*|CK| for the base vectors b (CI, CJ, CK), by
// Cramer's rule over the triple product `det` (the caller's CI . (CJ x CK)).
void grid_to_cartesian(const float (&b)[3][3], float s1, float s2, float s3, float det, float* v);

}  // namespace braxo

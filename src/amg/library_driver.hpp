// The entry of the coupled multigrid library RARUR, its argument checks and its sizing.
//
// MGSOLV solves one coupled system A X = S on a structured grid of NI x NJ x NK points with NV
// values per point and an NPTS-point stencil. Nothing of the hierarchy survives between calls;
// only the library's record below does, so the library is not reentrant. Every failure writes
// its message on the library's unit and stops the program at once: no error code is returned.
#pragma once

#include <cstdint>

namespace braxo {

// The library's own storage: rewritten by every call of MGSOLV (the sizes by MGCHCK), kept
// between calls. Lives for the process.
struct MultigridRecord {
  int32_t nc = 0, nwfine = 0, nwcrs = 0, nlev = 0, lwmin = 0;  // from MGCHCK
  int32_t nbrelax = 0, iout = 6;
  float first[3] = {0.0f, 0.0f, 0.0f};  // max, mean, rms of the initial residual
  float last[3] = {0.0f, 0.0f, 0.0f};   // and of the latest residual computed
  float target = 0.0f;                  // RESFAC times the initial rms; 0.0 when norms are off
};
inline MultigridRecord multigrid_record;

// Solves A X = S with the control words CTRL[0..21] (words 1..22):
//   1-3 NI NJ NK, 4 NV, 5 NPTS (3, 5, 7, 9, 27), 6 the message unit (its absolute value; printing
//   on when positive), 7 ICYCLE (0, 1), 8 NBGRID, 9 NBCYCLE (cycle budget), 10 NBRELAX,
//   11 0 = negate the off-centre blocks first, 12 IGMRES (0..50; 0 plain cycles), 13 IPRECO,
//   14 IAR (0..5), 15 ISM (0), 16 RESFAC (real), 17 RELAX (real, > 0), 18 not read, 19 NBPRER,
//   20 idbgop, 21 ITYPE (0, 1), 22 IGMS (0..50).
// Every word but 16 and 17 is an integer kept as a real, truncated toward zero.
// W (LW words; LW <= 0 switches the length test off) receives the hierarchy; A and S are scaled
// in place; X is the initial guess on entry and the solution on return; R the residual of the
// scaled system. With printing on or RESFAC > 0 the residual norms are computed: the cycles stop
// once the rms has fallen to RESFAC times the initial rms, a header and a line per cycle are
// printed when printing is on, and W[0..2], W[3..5] return max, mean, rms of the initial and
// the last residual (as many of these words as W has). Otherwise exactly NBCYCLE cycles run.
void MGSOLV(float* W, float* A, float* X, float* S, float* R, const float* CTRL, int32_t LW);

// Checks the size and method arguments and derives the work layout: NC words per stencil block,
// NWFINE extra words per finest point, NWCRS smoother-store words per coarse point, NLEV levels
// and the least work length LWMIN. A failing check writes its message on IOUT (6 when IOUT <= 0)
// and stops the program; NC, NWFINE and NWCRS are set before any check.
void MGCHCK(int32_t NI, int32_t NJ, int32_t NK, int32_t NPTS, int32_t NV, int32_t IAR, int32_t LW,
            int32_t NBGRID, int32_t ISM, int32_t IGMRES, int32_t IGMS, int32_t IOUT, int32_t& NC,
            int32_t& NWFINE, int32_t& NWCRS, int32_t& NLEV, int32_t& LWMIN);

// The driver's own checks of a control record (ITYPE 0 or 1, RELAX > 0, NBCYCLE >= 0, ICYCLE 0
// or 1, NBRELAX >= 0), each refusal written on IUNIT, then the stop; MGSOLV makes them after
// MGCHCK's, and a caller can make them before it asks for its work array.
void check_driver_settings(const float* CTRL, int32_t IUNIT);

// Makes IUNIT the library's message unit.
void MGUNIT(int32_t IUNIT);

// The library's version number.
float MGLVER();

// The least work length of one solution, through MGCHCK without a length test (invalid settings
// stop the program there, with the library's message on IUNIT).
int32_t MGSIZE(int32_t NI, int32_t NJ, int32_t NK, int32_t NPTS, int32_t NV, int32_t IAR,
               int32_t NBGRID, int32_t ISM, int32_t IGMRES, int32_t IGMS, int32_t IUNIT);

}  // namespace braxo

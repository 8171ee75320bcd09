// Parabolic marching output and the expanding-grid velocity terms.
//
// GXPARA turns a march that keeps one slab (a parabolic run, PARAB) or one time step (a
// transient run of one slab, NZ = 1) into a three-dimensional result: every sampled slab (or
// step) is appended as one plane of NX x NY cells to a field file of its own, which the
// post-processor reads. DORE3 calls it at the storage requests of group 1 (set-up), after every
// slab (group 19 section 6, PARAB) and after every time step (group 19 section 8).
//
// Sampling: slabs IDISPB..IDISPC (1 and the last of the march when out of range); IDISPA 1
// samples every slab, a larger IDISPA groups STRIDE = IDISPA rounded up to odd slabs into one
// plane sampled at the middle of the group: NPLANES = COUNT/STRIDE planes, exactly that many
// written whatever COUNT is. Plane positions (the high face of the last slab of each group,
// measured from the low face of slab IDISPB) come from one of four modes, fixed at set-up:
//   expanding grid (AZXU or AZYV non-zero): the corner coordinates of every plane go to the grid
//     file (NPLANES+1 corner planes, the first at z 0); the field file's positions hold 0.9999;
//   marched z (AZDZ non-zero): from the slab thicknesses met in the march; the planes are parked
//     in a direct-access scratch file and copied into the field file at the last slab;
//   region list (the fraction list begins with a negative count): (count, increment) pairs;
//     a list counting past the end of the march is refused;
//   plain: the fraction list itself.
//
// Files (by reference; the direct-access pair when the run's PHIDA, reference 23, is
// configured): 31 or 35 the field file, 32 or 36 the grid file, 33 the scratch file. The layouts
// are the post-processor's:
//   formatted field file: title (1X,19A4); CARTES, ONEPHS, expanding, XCYCLE (1X,79L1); NX, NY,
//     NPLANES, NPHI, DEN1, DEN2, EPOR, NPOR, HPOR, VPOR, LENREC (1X,7I10); RINNER (1PE13.6);
//     the names (1X,19A4); x, y, z positions and NPLANES values 0.9999 (6(1PE13.6)); the flags
//     (1X,79L1); per plane and flagged variable its NX*NY values (6(1PE13.6));
//   direct-access field file: records 1-5 the title, logicals, integers, real and names, then
//     from record 6 the same blocks in records of LENREC values, each block from a new record;
//   grid file: NX+1, NY+1, NPLANES+1 (3I5), then per corner plane the x, y and z blocks of
//     (NX+1)*(NY+1) values (5(1PE13.6)); direct access: record 1 the counts, each block in
//     records of LENREC values through PARREC, every block after the first beginning (records
//     per block - 1) records after the end of the one before it.
// A variable is in the file when it is stored and its name does not end in "**". In
// expanding-grid mode the names of U1, V1, W1, U2, V2, W2 become UCRT, VCRT, WCRT, U2CR, V2CR,
// W2CR, and on a polar grid of NX > 1 the U and V values are multiplied by cos(XU) and cos(XG).
//
// The field and grid files are written whole: a run that ends before the last slab of the range
// leaves no such file (the previous one stays), and the end of the run says so.
//
// GXPVAD (DORE3, group 8 sections 1-4, the velocity's convection addition TLPX1): the sideways
// speed of the grid lines of an expanding parabolic grid, C*X*W with C = -(1 - 1/RAT)/DZ, into
// the convection-addition store over the patch range less its last column (or row).
#pragma once

#include <cstdint>

namespace braxo {

void GXPARA();

// Writes NREC direct-access records to IUNIT with numbers IREC+1, IREC+2, ... (IREC raised by one
// a record): record r holds the values (r-1)*NVAL+1 .. min(r*NVAL, NTOT), F(L0+i) for MODE 0,
// the current corner-plane position for MODE 1; any other MODE writes nothing and only counts.
void PARREC(int32_t NVAL, int32_t NREC, int32_t& IREC, int32_t MODE, int32_t IUNIT, int32_t NTOT,
            int32_t L0);

// SLAST, RAT: the extent and expansion ratio of the direction; IX the storage number of the face
// positions (XU or YV), IW the W velocity; DIR 'X' or 'Y'.
void GXPVAD(float SLAST, float RAT, int32_t IX, int32_t IW, char DIR);

// Called at the end of every run: a field file still being written (the run ended before the
// last slab of the range) is given up and reported on the printed output.
void parabolic_output_end_of_run();

}  // namespace braxo

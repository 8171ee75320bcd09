// The second half of the deposition module's view-factor routine GXVIEW: the accuracy test and
// normalisation of the traced view factors, one Gebhart system per spectral band, and the
// radiation exchange matrix RFAC that the zone routine uses at every sweep, with the report
// "rad.dat" on unit 3 (opened by GXVIEW at entry, closed here).
//
// RFAC(a, j), j /= a, is the power that zone a absorbs, per unit of its area and per unit of
// Ta_j^4, of the radiation zone j emits, after any number of reflections; RFAC(a, a) is minus the
// power zone a emits and the others absorb. Its negative diagonal marks the Gebhart form for the
// zone routine. A saved rad.dat is read back as RADI.DAT in layout D: its count header " GVIEW",
// band headers "    GV" and matrix header " Radia" are fixed, and no other record carries those
// characters in those columns.
//
// The tables (GVIEW, EMS, RFL, WGT, ZAREA, the band maps, VFNORM) are those of
// view_factor_tables.hpp; NZONE and the zone list RPNO those of the zone routine.
#pragma once

#include <cstdint>

namespace braxo {

inline constexpr int32_t RAD_DAT_UNIT = 3;
inline constexpr float STEFAN_BOLTZMANN = 5.67051E-8f;

// Source zone itz, once its column of GVIEW is complete: the test sums VFSUM of every band
// (records 1 and 2 of rad.dat and their window lines) and, with VFNORM, the column scaled by
// them. A band in which the zone sees nothing (VFSUM 0) keeps its column unscaled, with a
// warning.
void view_factor_test(int32_t itz);
// After the last source zone: the closing dashes of the test (record 3).
void view_factor_test_end();
// GVIEW printed (records 4 to 8); per spectral band the Gebhart system solved by GAUSJC and its
// test (records 9 to 11, without VFNORM); EXCH summed over the bands; RFAC = EXCH / SFRAC
// (records 12 and 13) into the zone block; unit 3 closed. A zone whose black-body fractions sum
// to 0 gets a column of zeros, with a warning.
void exchange_matrix_from_view_factors();

}  // namespace braxo

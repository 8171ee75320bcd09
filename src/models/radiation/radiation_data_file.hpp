// RADI.DAT, the optional radiation data file of the zone routines: looked up in the working
// directory at set-up, opened on unit 33 (status old, sequential, formatted) and read partly at
// group 1 section 1 and partly at section 2, where it is closed. The program never writes it.
//
// Layout G (general routine): record 1 any text, record 2 NZONE in columns 1-3 (I3), then NZONE
// rows of RFAC. Layout D (deposition-module variant) is the view-factor report rad.dat: records
// are recognised by markers in their first six characters, " GVIEW" (count header: the next
// record holds NZONE in free format), "    GV" (block header: the next NZONE rows are the view
// factors of one semitransparent band) and " Radia" (matrix header: the next NZONE rows are
// RFAC); every other record is passed over.
//
// A row of NZONE values fills ceil(NZONE/5) records of (5(1PE13.6)), every row beginning a new
// record. Every field a row needs must be present and read as a finite number; a matrix in
// exchange-coefficient form (RFAC(1,1) >= 0) and view factors are not negative. A record that
// breaks these rules, an end of file inside the data, or a negative count is reported with the
// file and the record number, and the run ends with an error stop.
#pragma once

#include <cstdint>

namespace braxo {

inline constexpr int32_t RADI_UNIT = 33;

// Opens RADI.DAT when it exists; false when there is none. A file that is there but cannot be
// opened is reported and stops the run.
bool open_radiation_data_file();
void close_radiation_data_file();

// Layout G: skips record 1, returns NZONE from record 2.
int32_t read_layout_g_count();

// Reads nzone rows into a matrix whose element (i, j) is store[(i-1) + (j-1)*column_step]; row i
// fills (i, 1..nzone). `matrix`: the rows are an exchange matrix, whose first value tells its
// form; otherwise view factors.
void read_matrix_rows(float* store, int32_t nzone, int32_t column_step, bool matrix);

// Layout D, set-up: scans from the start for the count header (NZONE from the next record) and
// the matrix header. True (kind matrix) when a matrix header was found, and the file stays after
// it; false (kind view factors) when only a count header was, and the file stays after the count
// record. nzone is 0 when no count header came before the end of the scan.
bool scan_layout_d(int32_t& nzone);

// Layout D, view factors: from the current position to the end of the file, at every block header
// the next nzone rows into band m = 1, 2, ... of GVIEW. Returns the number of blocks. A count above
// the view-factor store's 350 zones or a seventh block is reported and stops the run.
int32_t read_view_factor_blocks(int32_t nzone);

}  // namespace braxo

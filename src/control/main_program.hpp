// Program start: the connection of two fixed units before the window exists (OPNLUN), the main
// program (MAIN), the copy of the configured units into the run's settings (BRXSET).
//
// MAIN fixes the length of the work array and the built-in limits of the user-dimensionable
// arrays, reads the settings files, points the printed output at the window, opens the window
// output and hands over to the run driver MAIN1. BRXSET copies the unit numbers of the
// file-reference table into the settings block: in mode 1 at program start, with the printed
// output going to the window; in mode 2 after each run's data have been read, with the printed
// output going to the result file and the restart, dump and geometry files renamed as the run
// data ask.
#pragma once

#include <cstdint>

#include "util/word_types.hpp"

namespace braxo {

// ---- Built-in limits (set by MAIN; live for the process) ---------------------------------------
// The user-dimensionable arrays, in the order that MAIN hands them to MAIN1.
inline constexpr int32_t LIMIT_NPHI = 150;
inline constexpr int32_t LIMIT_NLSG = 100;
inline constexpr int32_t LIMIT_NISG = 100;
inline constexpr int32_t LIMIT_NRSG = 150;
inline constexpr int32_t LIMIT_NCSG = 10;
inline constexpr int32_t LIMIT_NLG = 100;
inline constexpr int32_t LIMIT_NIG = 200;
inline constexpr int32_t LIMIT_NRG = 200;
inline constexpr int32_t LIMIT_NCG = 100;
inline constexpr int32_t LIMIT_NPNAM = 5000;

// The length of the work array in use: the compiled length unless the main program's argument
// asks for less.
inline int32_t work_array_length = 0;
// The multi-block method's limits NDM and NDMB and its domain count NUMDOM are in
// multiblock/multiblock_data.hpp.

// ---- Unit words ---------------------------------------------------------------------------------
// The body-fitted geometry unit word: minus the unit of reference 12 (the text geometry file)
// when it has one, else the unit of reference 13 (the direct-access one). Set by BRXSET.
inline int32_t geometry_unit_word = 0;
// The geometry-file word last used by the run driver (NAMXYZ of the run that last opened the
// geometry file; "QELM" at the first run): BRXSET keeps the geometry file's name while a run's
// NAMXYZ equals it.
inline Text4 geometry_file_word;

// ---- Routines ----------------------------------------------------------------------------------
// Sets a single process and connects unit 2 to "lunit2" and unit 6 to "lunit6" (or their spares,
// where those cannot be opened). 0; 1, with the reason on standard error, when either is a
// symbolic link: the run then writes nothing.
int OPNLUN();
// Removes the spares this process made that stayed empty (at the process's end, its units closed):
// a run that could not open lunit2 or lunit6 leaves in the folder only what it had to say.
void remove_empty_spares();
// The main program; NREQ the work-array length asked for, 0 for the compiled one. Returns when
// the runs have ended without a stop; the caller then ends the program.
int MAIN(int32_t NREQ);
// MODE 1 at program start, 2 after each run's data have been read. Result 0.
int BRXSET(int32_t MODE);

// For a fresh start of the process state of BRXSET (tests).
void reset_brxset();

}  // namespace braxo

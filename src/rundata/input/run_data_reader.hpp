// The run-data reader RDDF10: reads BRXDAT, the unit of file reference 10, strictly forwards,
// one run after another.
//
//   mode 1  the run's settings: LDAT, IDAT (a run whose LSWEEP is -999 ends there), NHDAT, RDAT,
//           the per-variable arrays (variables the file leaves out get their defaults), the
//           debug blocks, the special settings, the named data (SPEDAT), the user's arrays and
//           the patch names;
//   mode 2  the patch records and COVAL entries into F[first]..F[last], the reserved patch block;
//   mode 3  one array of reals into F[first]..F[last].
//
// A failure is not a stop: the reader writes its message to the printed output and to the
// result file, sets LSWEEP to -999 and returns, and the run loop skips the run. The one stop
// is a file whose counts exceed the compiled array sizes: the dimension report, then BRXOUT(2).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"

namespace braxo {

// The line formats of the run-data file: every record is made of lines of one of these kinds.
namespace brxdat_format {
inline constexpr std::string_view LOGICALS = "(78L1)";
inline constexpr std::string_view INTEGERS = "(7I10)";
inline constexpr std::string_view NAMES = "(19A4)";
inline constexpr std::string_view REALS = "(1P6E13.6)";
inline constexpr std::string_view PATCH_NUMBERS = "(10F7.0)";
inline constexpr std::string_view PATCH_NAMES = "(9A8)";
inline constexpr std::string_view COUNT = "(I6)";
inline constexpr std::string_view TEXT_LINE = "(A)";
// Read by the storage layout after the fraction records.
inline constexpr std::string_view BFC_SWITCHES = "(13L1)";
inline constexpr std::string_view XCYCLIC_OFFSETS = "(6E13.6)";
}  // namespace brxdat_format

void RDDF10(int32_t mode, int32_t first, int32_t last);

// The file reference of the run-data file.
inline constexpr int32_t RUN_DATA_REFERENCE = 10;

// The line (1-based) that the next group read on the run-data `unit` begins on.
inline int64_t run_data_next_line(int32_t unit) { return recio::unit_record(unit) + 1; }

// Counts of the user-dimensionable arrays: NPHI, the special-settings arrays, the user arrays
// and the patch names.
struct ArrayCounts {
  int32_t nphi, nlsg, nisg, nrsg, ncsg, nlg, nig, nrg, ncg, npnam;
};
// The limits a file's counts are checked against: the main program's built-in limits, which the
// run driver stores here before each run. A limit above the capacity of its array counts as the
// capacity.
inline ArrayCounts run_data_limits = {MAX_NPHI, MAX_NLSG, MAX_NISG, MAX_NRSG, MAX_NCSG,
                                      MAX_NLG,  MAX_NIG,  MAX_NRG,  MAX_NCG,  MAX_NPNAM};

// One group of the run-data file on `unit` (the reader's and the storage layout's reads), in one
// of the line formats above. The pre-processor writes every field of a line in full, so a last
// line shorter than its fields is a file cut inside a record: the read fails (IO_END_OF_FILE)
// instead of taking the blanks of the missing columns for values.
//
// The columns of a line are its only structure, so nothing that would shift or hide them is
// taken: a line holding a tab or any byte other than printable ASCII, or text beyond its last
// field (column 66 of a named-data entry, the end of its 40-character value), is refused
// (IO_BAD_INPUT) before any of its fields is read. A real is the number written: without an
// exponent it takes neither the scale factor of 1P nor implied decimals ("1.0" and "1" are 1).
int read_run_data_group(int32_t unit, std::string_view format, recio::InList items);

// Names the value a failed read stopped at, from its number among the read's values; empty where
// the values have no names of their own.
using ValueName = std::string (*)(int item);
// The line that says where the latest failed group read on `unit` stopped: the refused character
// or text with its line and column, or read_failure_line's account of a value that does not
// convert or a file that ends.
std::string run_data_failure_line(int32_t unit, ValueName name = nullptr);

// The solver factor ENDIT of a variable that the file leaves out: the built-in solvers' own.
inline constexpr float DEFAULT_ENDIT = 1.0E-8f;

// Where a value of the current run's settings stands in the run-data file, for a stop on a value
// that reads but that the run cannot take:
//   " File brxdat, line 23, columns 14-26 (RDAT(8) ENUL): `what`."
// `block` is LDAT, IDAT, NHDAT or RDAT (the index 1-based). Empty when the run's file did not
// carry the value.
std::string setting_place(std::string_view block, int index, std::string_view what);
// The same for a per-variable setting of variable v that the file carries: ITERMS, LITER, I0PHCV,
// I0PHCL, ISLN, IPRN (record 6) or DTFALS, RESREF, PRNDTL, PRT, ENDIT, VARMIN, VARMAX, FIINIT
// (record 8), named "I0PHCV(9) R1".
std::string variable_setting_place(std::string_view array, int v, std::string_view what);

// The same for value k (1-based) of a group that began on line `first` of the file on `unit`
// and was read in the line format `format` (the storage layout's records).
std::string run_data_value_place(int32_t unit, int64_t first, std::string_view format, int64_t k,
                                 std::string_view name, std::string_view what);

// The values of a record of reals that mode 3 read from line `first` of the file on `unit`
// since the last mode 1, counted as its lines passed the read, the way the writer lays a record
// out: lines of six fields, the last one shorter. A full line holds no end mark, so the record
// also ends at the full line that brings it to its count word or more: the lines after it may be
// the next record's. For a message on a count word that disagrees with the values it counts.
// values is 0 for a record not read there.
struct RecordExtent {
  int64_t values = 0;
  int64_t last_line = 0;
};
RecordExtent real_record_extent(int32_t unit, int64_t first);

// The reals of the current run's RDAT block and of the latest array of reals that mode 3 read,
// as the file writes them, in double precision (NaN where a field does not read so): a float
// keeps seven digits at best, and a time step that is the difference of two time fractions near
// 1, or a small step added to a long time, needs the digits the file gives. A word the run has
// since changed is no longer its file's: compare the float with the word before using it.
struct RealsAsWritten {
  std::array<double, NRDAT + 1> rdat{};  // 1-based, as RDAT
  std::vector<double> last_array;        // of the latest mode-3 read, in file order
};
const RealsAsWritten& reals_as_written();

// For a fresh start of reference 10 at its first record: forgets that an earlier failure left
// the file inside a run's records (after which every call refuses to read).
void restart_run_data_file();

}  // namespace braxo

// The field and restart file, written by DUMP and read back by the restart reader and the
// post-processor, in two forms with the same content and order:
//
//   PHI    formatted sequential text: header words (19A4), header logicals (79L1), header
//          integers (7I10), header reals (1P6E13.6), variable names (19A4), the four grid
//          arrays, the written flags (79L1), the fields domain by domain, slab by slab, variable
//          by variable, then the made storage and the moving objects; every array through
//          CMPWRT, six values per line, packed when the number compression is on;
//   PHIDA  direct access, records of LENREC values: record 1 the header words, 2 the logicals,
//          3 the integers, 4 the reals, 5 the names, from 6 the grid blocks, then the flag record
//          R_f = 5 + blocks(NX) + blocks(NY) + 2·blocks(NZ) + 1 and the field blocks after it.
//
// PHI is written as file reference 22 and read as 20; PHIDA is written as 23 and read as 21.
// DUMP writes PHIDA when reference 23 has a unit, else PHI.
#pragma once

#include <cstdint>
#include <string_view>

#include "rundata/blocks.hpp"
#include "rundata/file_references.hpp"
#include "util/per_run.hpp"
#include "util/word_types.hpp"

namespace braxo {

// The references of the file-reference table's one rule for the field files.
inline constexpr int32_t PHI_READ_REF = TEXT_RESTART_REF;
inline constexpr int32_t PHIDA_READ_REF = DIRECT_RESTART_REF;
inline constexpr int32_t PHI_WRITE_REF = TEXT_DUMP_REF;
inline constexpr int32_t PHIDA_WRITE_REF = DIRECT_DUMP_REF;

inline constexpr int32_t HEADER_WORDS = 15;
inline constexpr int32_t HEADER_LOGICALS = 6;
inline constexpr int32_t HEADER_INTEGERS = 14;
inline constexpr int32_t HEADER_REALS = 6;
// Files written before the new-format mark: 4 logicals and 12 integers.
inline constexpr int32_t OLD_HEADER_LOGICALS = 4;
inline constexpr int32_t OLD_HEADER_INTEGERS = 12;
inline constexpr int32_t DOMAIN_GRID_LINES = 6;
inline constexpr int32_t OBJECT_VALUES = 16;  // values of a moving object in the file

// Record formats of PHI.
inline constexpr std::string_view PHI_WORDS = "(19A4)";
inline constexpr std::string_view PHI_LOGICALS = "(79L1)";
inline constexpr std::string_view PHI_INTEGERS = "(7I10)";
inline constexpr std::string_view PHI_REALS = "(1P6E13.6)";
inline constexpr std::string_view PHI_KINEV = "(A8,I6)";
inline constexpr std::string_view PHI_OBJECT_NAME = "(A16)";
inline constexpr std::string_view NEW_FORMAT_MARK = "VORT";

// Written flag of each variable in the last dump: the variable's slabs are in the file.
inline Logical DMPFLG[MAX_NPHI + 1];
inline const PerRun field_file_per_run{DMPFLG};

// Writes the field file (PHIDA when reference 23 has a unit, else PHI), closes it and reports it.
void DUMP();
// Before the first sweep of a run that saves its fields (SAVE): the file DUMP will write can be
// written, or the run stops now, saying what is wrong with it, rather than after its last sweep.
void require_field_file_writable();

// Record arithmetic of PHIDA. The flag record of a file with grid nx × ny × nz, and the records
// that a further domain's header takes (header record, an unwritten one, six grid-line blocks,
// the flag record, an unwritten one).
int64_t phida_flag_record(int32_t nx, int32_t ny, int32_t nz);
int64_t phida_domain_header_records(int32_t nx, int32_t ny, int32_t nz);

// Location of a stored variable's slab store of slab iz (1-based) in domain d, while the
// dependent variables are held in core: the domain's slab sets follow one another.
int32_t in_core_slab(int32_t d, int32_t n, int32_t iz);

}  // namespace braxo

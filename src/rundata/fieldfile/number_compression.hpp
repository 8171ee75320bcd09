// Number compression of the formatted field file PHI, and the three routines through which every
// PHI array is written, read and passed over.
//
// A plain PHI line holds up to six values in the form (1P6E13.6). With the compression on, each
// line is packed: recurring patterns of digits and signs (templates with the wildcard digits X, Y
// and Z) become two characters of an 86-character alphabet, and what no template matches is
// copied behind "_" (two characters) or "^" (one character). Unpacking gives back exactly the
// plain line, so a packed file reads to the same numbers as a plain one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "util/per_run.hpp"

namespace braxo {

// The run's compression switch: set at start-up from the settings file and, while a restart file
// is read, from that file's header. Header logical 6 of every field file records it.
inline bool CMPPHI = false;
inline const PerRun number_compression_per_run{CMPPHI};

// The switch at start-up (read_compression_setting, control/env/settings_ini.hpp) is kept only
// for the formatted restart file.

// ---- The template table -------------------------------------------------------------------------
inline constexpr int32_t MAX_TEMPLATES = 20;
inline constexpr int32_t MAX_TEMPLATE_LENGTH = 26;
inline constexpr int32_t CODE_LIMIT = 86 * 86;  // codes a pair of alphabet characters can hold

struct CompressionTemplate {
  char text[MAX_TEMPLATE_LENGTH] = {};
  int32_t length = 0;
  int32_t ix = 0, iy = 0, iz = 0;  // 1-based positions of the wildcards X, Y, Z; 0 when absent
  int32_t kind = 0;                // number of wildcard digits: 3, 2 or 0
  int32_t base = 0;                // first code of the entry; it owns base .. base + 10^kind - 1
  std::string_view view() const { return {text, static_cast<size_t>(length)}; }
};

struct CompressionTable {
  CompressionTemplate entry[MAX_TEMPLATES];  // in search order once sorted
  int32_t count = 0;
  int32_t next_base = 0;  // the base the next entry gets
  bool full = false;      // an entry beyond the last was refused
  bool built = false;     // INICMP has filled and sorted the table
};
inline CompressionTable compression_table;

// The 86 characters of the packed form, position 0 to 85.
inline constexpr std::string_view CMP_ALPHABET =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+-*/=().:;@#[]&{}$%<>?|\"";

// Clears the table, enters the twenty templates and sorts them longest first; stops the program
// when their codes do not fit into two alphabet characters.
void INICMP();
// Appends one template of `length` characters of `text`.
void CMPTPL(std::string_view text, int32_t length);
// Packs the first n characters of `in` into `out`; m is the packed length.
void CMPENC(std::string_view in, int32_t n, std::string& out, int32_t& m);
// Unpacks the line `in` into `out`; m is the unpacked length.
void CMPDEC(std::string_view in, std::string& out, int32_t& m);

// ---- Arrays of the formatted field file --------------------------------------------------------
// Writes F(l0+1 .. l0+n) as ceil(n/6) lines (at least one), packed while CMPPHI is on. A write
// that fails is reported with the file's name and stops the run.
void CMPWRT(int32_t unit, int32_t l0, int32_t n);
// Reads n values into F(l0+1 .. l0+n) from ceil(n/6) lines.
void RSTRD1(int32_t unit, int32_t l0, int32_t n);
// Passes over the ceil(n/6) lines written for n values.
void RSTRD2(int32_t unit, int32_t n);

// Removes every blank from the first n characters of `text` (at most 500), keeping the order of
// the others and blank-filling the rest of those n; n becomes the number of characters kept.
void STRIPC(std::string& text, int32_t& n);

}  // namespace braxo

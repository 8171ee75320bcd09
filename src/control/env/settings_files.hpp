// The settings files PREFIX and CONFIG and the program's reference file.
//
// CONFGZZ reads, once at start-up, PREFIX (where the installation lives, the CONFIG file's
// name, device names, the colour-data file, switches), CONFIG (the program prefix, the
// delimiter of the reference lines, the direct-access record length, the texts put around file
// names) and the reference file (for this solver "*brxcon"), which fills the file-reference
// table. A line is read as text, of which the first 80 characters count; blank lines and lines
// beginning with "*" are skipped; all blanks are removed before a key is looked for, so values
// cannot hold blanks.
//
// PREFIX is looked for in the working directory, then in the installation folder. When it came
// from the installation folder, the CONFIG and reference files that it names by a relative path
// are the installation's too, and so is a relative program prefix: "*" names are then files of
// the installation folder.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "util/files/file_settings.hpp"
#include "util/word_types.hpp"

namespace braxo {

// ---- The family's programs ---------------------------------------------------------------------
// CONFGZZ is shared by the family: the program number selects a row (sign ignored). The upper
// case code forms the keys code+"CON" (PREFIX), code+"PRE=" (CONFIG) and code+"REF" (the
// reference file); the lower case code the default reference-file name "*" + code + "con".
struct ProgramRow {
  FixedText<12> name;
  FixedText<3> upper;
  FixedText<3> lower;
};
inline constexpr int NPROGRAMS = 6;
inline constexpr ProgramRow PROGRAM_TABLE[NPROGRAMS + 1] = {
    {"", "", ""},          {"QUINTAREL", "QTL", "qtl"}, {"BRAXO", "BRX", "brx"},
    {"TOLMA", "TLM", "tlm"}, {"LUMBIX", "LBX", "lbx"},  {"GRENDAVO", "GDV", "gdv"},
    {"FESKO", "FSK", "fsk"}};
inline constexpr int32_t BRAXO_PROGRAM = 2;

// The row of the program that read the settings (0 when none matched); per process.
inline int32_t settings_program = 0;
// ---- Readers -----------------------------------------------------------------------------------
// Reads PREFIX, CONFIG and the reference file for program IPROG. Result 0; a failure stops the
// program with its message.
int CONFGZZ(int32_t IPROG);
// One squeezed reference line S(1:L) (no blanks) into the file-reference or alternative table.
int RDFREF(std::string_view S, int32_t L, char DELIM, int32_t MAXREF, int32_t LINENO, int32_t IPROG);
// The error stop of the settings readers: closes reference REF, writes the line number with the
// file's name, the line, the pass and the message of CODE (1..14) to unit 6, and stops the
// program.
[[noreturn]] void CFGERR(int32_t REF, int32_t CODE, int32_t LINENO, std::string_view LINE,
                         int32_t IPASS);
// The 40-character message of an error code; blank outside 1..14.
std::string_view cfgerr_message(int32_t code);

// Values of a key line S(1:L) whose key ends in column C: the text after column C in `width`
// characters (blank when the line is no longer than C); the ten characters after C read as an
// integer, "(I10)" (an unreadable one stops with CFGERR code 7 and the number of the line being
// read); true when either of the two
// characters after C is "T" or "t".
std::string KEYTXT(std::string_view S, int32_t L, int32_t C, std::size_t width);
int32_t KEYINT(std::string_view S, int32_t L, int32_t C);
bool KEYLOG(std::string_view S, int32_t L, int32_t C);
bool CFGTRU(std::string_view two);
// The defaults of the PREFIX reading: file "prefix" on unit 7, messages on unit 6, the program
// prefix and the texts put around file names blank.
void PRFDEF();

}  // namespace braxo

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

// ---- Settings kept from PREFIX (live for the process) ------------------------------------------
struct PrefixSettings {
  FixedText<48> CONFIG;          // the CONFIG file's name; "NOTSET" until given
  FixedText<48> reference_file;  // code+"CON": the reference file's name
  FixedText<8> VDUNAM;           // display device of the run-time monitor
  FixedText<8> PLTNAM;           // plotter device
  FixedText<48> COLDAT;          // colour-data file of the window; "NOTSET" until given
  // Read and kept; nothing in this program uses them.
  int32_t NPLOT = 0, NTABLE = 0, NPHIDA = 0, NXYZDA = 0, NPHI = 0, NXYZ = 0, NDF09 = 0,
          NDF12 = 0;
  bool DBGFIL = false;  // trace every open and close
  bool PHIDA = false;   // the field files are the direct-access ones
  bool XYZDA = false;   // the grid-geometry file is the direct-access one
  bool DF09US = false;  // used only by the post-processor's rules
  bool DBGVGI = false, IPRE = false, LPHI = false, LXYZ = false, VQXHLP = false;
  bool echo = false;    // a "debug" line: both files' lines are echoed to unit 6
};
inline PrefixSettings prefix_settings;

// ---- Settings kept from CONFIG (live for the process) ------------------------------------------
inline constexpr std::string_view DEFAULT_SERVICE_ADDRESS = "http://www.vortanex.com/support";

struct ConfigSettings {
  FixedText<80> program_prefix;  // code+"PRE=": replaces a leading "*" of file names
  char DELIM = ';';              // field delimiter of the reference lines
  int32_t LENREC = 100;          // values per direct-access record
  int32_t NBYT = 0;              // multiplier of "LENREC*NBYT" record lengths
  FixedText<40> CPOST;           // appended to names that began with "*"
  FixedText<80> LPRE;            // replaces a leading "PRIVATE/"
  FixedText<40> LPOST;           // appended to names that began with "PRIVATE/"
  FixedText<48> SITE;            // site name of the field-file number compression
  // Read for the pre-processor (program 1) only.
  FixedText<80> VRGEOM, VRPILC, VRPILM, VRLIBC, VRLIBM, BROWSER;
  FixedText<80> VQXASP{DEFAULT_SERVICE_ADDRESS};
};
inline ConfigSettings config_settings;

// The row of the program that read the settings (0 when none matched).
inline int32_t settings_program = 0;
// The folder of the PREFIX that was read, with its '/': empty for the working directory's
// PREFIX, the installation folder for the installation's. Relative names of the CONFIG and
// reference files are taken in it.
inline std::string settings_folder;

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
// A stop of the settings readers: the lines (each a record as it stands) to unit 6, and, as
// nothing else shows them before the window output is open, in an error box.
[[noreturn]] void settings_stop(std::initializer_list<std::string> lines);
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

// The settings of PREFIX and CONFIG that opening files by reference reads (kept for the
// process; the settings readers of control/env fill them once at start-up), and the stop of
// the settings readers.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "util/word_types.hpp"

namespace braxo {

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
  int32_t NFDIM = 0;             // the work array's ceiling in words; 0: the build's
  FixedText<40> CPOST;           // appended to names that began with "*"
  FixedText<80> LPRE;            // replaces a leading "PRIVATE/"
  FixedText<40> LPOST;           // appended to names that began with "PRIVATE/"
  FixedText<48> SITE;            // site name of the field-file number compression
  // Read for the pre-processor (program 1) only.
  FixedText<80> VRGEOM, VRPILC, VRPILM, VRLIBC, VRLIBM, BROWSER;
  FixedText<80> VQXASP{DEFAULT_SERVICE_ADDRESS};
};
inline ConfigSettings config_settings;

// The folder of the PREFIX that was read, with its '/': empty for the working directory's
// PREFIX, the installation folder for the installation's. A "*" name of a file reference through
// a relative program prefix is taken in it (the settings files themselves are looked for in the
// working directory first: settings_file_path).
inline std::string settings_folder;

// The settings file that reference 1 is pointed at for an open of kind 1, as a failed open names
// it: its kind ("config", "reference") and the PREFIX key that names it ("CONFIG", "BRXCON").
struct SettingsFileNaming {
  std::string kind = "config";
  std::string prefix_key = "CONFIG";
};
inline SettingsFileNaming settings_file_naming;  // per process, set by the settings readers

// The text of an error box that shows message lines: each without its trailing blanks, one a
// line.
std::string message_box_text(std::span<const std::string> lines);

// A stop of the settings readers: the lines (each a record as it stands) to unit 6, and, as
// nothing else shows them before the window output is open, in an error box.
[[noreturn]] void settings_stop(std::initializer_list<std::string> lines);

}  // namespace braxo

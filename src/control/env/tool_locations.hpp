// Where the programs and tools of the family live, read from the CONFIG file, and the full names
// of their executables and of the shared settings files derived from it; two path routines; and
// the placing of a family program's source file into the working directory.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "util/word_types.hpp"

namespace braxo {

// The tool-location block (lives for the process). Programs: 1 pre-processor, 2 solver, 3 graphics
// post-processor, 4 FESKO; tools: 5 shape maker, 6 plant-menu tool, 7 AC3D modeller.
struct ToolLocations {
  FixedText<48> preprocessor_prefix;   // QTLPRE=
  FixedText<48> solver_prefix;         // BRXPRE=
  FixedText<48> postprocessor_prefix;  // LBXPRE=
  FixedText<48> fesko_prefix;          // FSKPRE=
  FixedText<48> source_suffix;         // FTNSUF=
  FixedText<48> common_prefix;         // ALLPRE=
  FixedText<48> documentation_prefix;  // KRVPRE=
  FixedText<80> environment_prefix;    // ENVPRE=
  FixedText<48> executable_suffix;     // EXESUF=
  FixedText<3> wildcard{"*"};          // WILDCA=
  FixedText<1> file_separator{"/"};    // FILSEP=
  FixedText<80> shape_maker_directory; // BROSKELDER=
  FixedText<80> plant_menu_directory;  // DUMREKSAL=, else the pre-processor prefix
  FixedText<80> ac3d_directory;        // AC3D=
  FixedText<48> window_subdirectory{"d_windf/"};
  // Derived names: executable[k][0] the name, executable[k][1] the full name of program k;
  // tool[k] of tool k.
  FixedText<80> executable[5][2];
  FixedText<80> tool[8];
  FixedText<80> documentation_page;
  FixedText<80> prefix_file;
  FixedText<80> family_settings_file;
  FixedText<80> saved_settings_file;
  FixedText<80> config_file;
  FixedText<80> model_input;
  FixedText<80> library_directory;
  FixedText<80> settings_ini_file;
  FixedText<80> utilities_directory;
  FixedText<5> listing_pattern;     // the file separator followed by the wildcard
  FixedText<80> working_directory;  // at start the current directory; the file selector moves it
  char current_drive = ' ';         // the current directory's first character at start, upper case
};
inline ToolLocations tool_locations;

// Fills the block from the CONFIG file (opened through file reference 1) and derives the names.
// Result 0.
int RDPREF();
// The window-program subdirectory: "d_windf/".
void WINSUB();
// dir, the file separator and name, and "." and ext when ext is not blank (all trimmed).
void MKPATH(std::string_view dir, std::string_view name, std::string_view ext,
            std::string& result);
// The part of path after its last file separator, or the whole path.
void BASNAM(std::string_view path, std::string& result);
// Copies a family program's source file (or, for any other name, the file name names) into the
// working directory when no file of that name is there yet; name becomes the file's name.
void DIRNMS(std::string& name);

}  // namespace braxo

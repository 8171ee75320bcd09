// Texts of the installation's configuration that the window layer's documentation services
// read: where the documentation and the family's programs live, the on-line service address
// and the browser.
#pragma once

#include <cstdint>

#include "util/word_types.hpp"

namespace braxo {

struct ConfigurationTexts {
  bool read = false;                     // PREFIX and CONFIG have been read
  FixedText<48> preprocessor_prefix;     // QTLPRE=
  FixedText<48> solver_prefix;           // BRXPRE=
  FixedText<48> postprocessor_prefix;    // LBXPRE=
  FixedText<48> fesko_prefix;            // FSKPRE=
  FixedText<48> common_prefix;           // ALLPRE=
  FixedText<48> documentation_prefix;    // KRVPRE=
  FixedText<48> executable_suffix;       // EXESUF=
  FixedText<48> window_subdirectory;     // "d_windf/"
  FixedText<80> shape_maker_directory;
  FixedText<80> plant_menu_directory;
  FixedText<80> ac3d_directory;
  FixedText<80> service_address;         // VQXASP
  FixedText<80> browser;                 // BROWSER
  // Derived names: the four programs' executables (1 pre-processor, 2 solver, 3 post-processor,
  // 4 FESKO), each as its name and as its full name, and the three tools (5 shape maker,
  // 6 plant-menu tool, 7 AC3D modeller).
  FixedText<80> executable[5][2];
  FixedText<80> tool[8];
  FixedText<80> utilities_directory;
};
inline ConfigurationTexts configuration_texts;  // lives for the process

// Reads the tool locations of CONFIG and builds the derived names. Result 0.
int RDPREF();

}  // namespace braxo

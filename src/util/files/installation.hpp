// The installation folder: the settings files that a run falls back on when the working
// directory has none (prefix, config, brxcon, qelm.ini).
//
// It is found without configuration: the folder named by the environment variable BRAXO_HOME
// when that is set, otherwise share/braxo beside the program's own bin folder
// (<prefix>/bin/braxo reads <prefix>/share/braxo; the build tree is laid out the same way).
#pragma once

#include <string>
#include <string_view>

namespace braxo {

// The folder with a trailing '/'; empty when neither BRAXO_HOME nor the program's path is known.
const std::string& installation_folder();
// A file of the installation folder.
std::string installation_file(std::string_view name);

}  // namespace braxo

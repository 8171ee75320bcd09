// Stand-in for the tool-location reader until it is built: the configured texts stay as they are
// (blank in a run; tests fill them), RDPREF only builds the derived names from them and marks the
// configuration as read.
#include "control/env/configuration_texts.hpp"

#include <string>

namespace braxo {

int RDPREF() {
  ConfigurationTexts& c = configuration_texts;
  c.window_subdirectory = "d_windf/";
  if (c.plant_menu_directory.is_blank()) c.plant_menu_directory = c.preprocessor_prefix.trimmed();
  const std::string suffix(c.executable_suffix.trimmed());
  const std::string_view names[5] = {"", "qtlexe", "brxexe", "lbxexe", "fskexe"};
  const FixedText<48>* prefixes[5] = {nullptr, &c.preprocessor_prefix, &c.solver_prefix,
                                      &c.postprocessor_prefix, &c.fesko_prefix};
  for (int k = 1; k <= 4; ++k) {
    const std::string executable = std::string(names[k]) + suffix;
    c.executable[k][0] = executable;
    c.executable[k][1] = std::string(prefixes[k]->trimmed()) +
                         std::string(c.window_subdirectory.trimmed()) + executable;
  }
  c.tool[5] = std::string(c.shape_maker_directory.trimmed()) + "broskeld" + suffix;
  c.tool[6] = std::string(c.plant_menu_directory.trimmed()) + "dumreksl" + suffix;
  c.tool[7] = std::string(c.ac3d_directory.trimmed()) + "ac3d" + suffix;
  c.utilities_directory = c.window_subdirectory.is_blank() ? "../d_utils" : "../d_utils/";
  c.read = true;
  return 0;
}

}  // namespace braxo

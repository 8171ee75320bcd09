// Texts of the installation's configuration that CONFGZZ keeps from PREFIX and CONFIG and that
// the window layer's documentation services and the tool-location reader read: the CONFIG file's
// name, the on-line service address and the browser.
#pragma once

#include <cstdint>

#include "util/word_types.hpp"

namespace braxo {

struct ConfigurationTexts {
  bool read = false;                   // PREFIX and CONFIG have been read
  FixedText<48> config_file{"config"};  // the CONFIG file's name as PREFIX gives it
  FixedText<80> service_address;       // VQXASP
  FixedText<80> browser;               // BROWSER
};
inline ConfigurationTexts configuration_texts;  // lives for the process

// Reads PREFIX, CONFIG and the file-reference table for program IPROG. Result 0.
int CONFGZZ(int32_t IPROG);

}  // namespace braxo

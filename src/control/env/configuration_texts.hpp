// Texts of the installation's configuration that the window layer's documentation services read:
// the on-line service address and the browser.
#pragma once

#include "util/word_types.hpp"

namespace braxo {

struct ConfigurationTexts {
  bool read = false;              // PREFIX and CONFIG have been read
  FixedText<80> service_address;  // VQXASP
  FixedText<80> browser;          // BROWSER
};
inline ConfigurationTexts configuration_texts;  // lives for the process

}  // namespace braxo

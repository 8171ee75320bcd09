// Stand-in for the PREFIX and CONFIG readers until the settings-file readers are built: the
// configured texts stay as they are (the CONFIG file's name that the installation's PREFIX gives,
// the others blank in a run; tests fill them), and the configuration counts as read.
#include "control/env/configuration_texts.hpp"

namespace braxo {

int CONFGZZ(int32_t /*IPROG*/) {
  configuration_texts.read = true;
  return 0;
}

}  // namespace braxo

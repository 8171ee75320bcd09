// Stand-in for the version banner until the program start is built: mode 1 builds the version
// texts; the banner block of the other modes is not written.
#include "control/version.hpp"

#include <string>

namespace braxo {

int VERBAN(int32_t MODE) {
  if (MODE == 1) {
    version_texts.version = "3.5.0";
    const std::string banner = std::string("Version 3.5.0").substr(0, 8) + "3.5.0" + ";  02 Apr 2002";
    version_texts.banner = banner;
  }
  return 0;
}

}  // namespace braxo

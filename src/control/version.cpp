// The version texts and the banner block of the window.
#include "control/version.hpp"

#include <string>
#include <string_view>

#include "util/messages/text_window.hpp"

namespace braxo {

namespace {

constexpr std::string_view VERSION = "3.5.0";
constexpr std::string_view VERSION_WORD = "Version 3.5.0";  // its first 8 characters lead
constexpr std::string_view VERSION_DATE = ";  02 Apr 2002";

}  // namespace

// Call with MODE 1 before any other mode: the window block ends with version_texts.banner, which
// that call fills. Both paths return 0.
int VERBAN(int32_t MODE) {
  if (MODE == 1) {
    version_texts.version = VERSION;
    // The 8 characters kept are "Version " with its blank, so the number in the banner comes from
    // VERSION: changing the digits in VERSION_WORD alone leaves the banner as it was.
    version_texts.banner =
        std::string(VERSION_WORD.substr(0, 8)) + std::string(VERSION) + std::string(VERSION_DATE);
    return 0;
  }
  WINLIN(" VORTANEX VORTANEX VORTANEX VORTANEX VORTANEX ", false);
  WINLIN(" ", false);
  WINLIN("This VORTANEX resides in the source", false);
  WINLIN("account of the VORTANEX makers (vortanex/src),", false);
  WINLIN("and is the master version from which those for", false);
  WINLIN("installation are created", false);
  WINLIN(" ", false);
  WINLIN("       " + std::string(version_texts.banner.view()), true);
  return 0;
}

}  // namespace braxo

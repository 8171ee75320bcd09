// The patch outline file that the library writes at group 1 section 2, sent to a directory of its
// own so that the library's tests leave no file behind.
#pragma once

#include <cstdint>

#include "control/env/file_references.hpp"
#include "control/env/settings_files.hpp"
#include "support/case_directory.hpp"

namespace braxo::testing_support {

class OutlineFile {
 public:
  // Points reference 52 into the directory; call after the global state is reset.
  void install() const {
    config_settings.program_prefix = dir_.path() + "/";
    FREFTB[52] = {.name = "*outline", .LU = kUnit, .IOPEN = 3, .ICLOSE = 1};
  }
  bool written() const { return dir_.has_file("outline"); }

 private:
  static constexpr int32_t kUnit = 49;
  CaseDirectory dir_{CaseDirectory::installation_settings};
};

}  // namespace braxo::testing_support

// The independent readers that some tests check the system's files with: Python 3 (its struct
// module for record files), the Python imaging library of the Debian package python3-pil, and
// Ghostscript. `make test` installs them; a machine without one skips the tests that need it
// with one line naming the package, instead of failing them.
//
//   TEST(ImageFiles, ...) {
//     BRAXO_NEEDS_PILLOW();
//     ...
#pragma once

#include <gtest/gtest.h>

namespace braxo::testing_support {

// Each asks the machine once per process.
bool python_available();       // /usr/bin/python3 runs
bool pillow_available();       // and imports PIL
bool ghostscript_available();  // /usr/bin/gs runs

}  // namespace braxo::testing_support

#define BRAXO_NEEDS_PYTHON()                                                       \
  if (!::braxo::testing_support::python_available())                               \
  GTEST_SKIP() << "/usr/bin/python3 is missing: install the Debian package python3"
#define BRAXO_NEEDS_PILLOW()                                                             \
  if (!::braxo::testing_support::pillow_available())                                     \
  GTEST_SKIP() << "the Python imaging library is missing: install the Debian package " \
                  "python3-pil"
#define BRAXO_NEEDS_GHOSTSCRIPT()                                         \
  if (!::braxo::testing_support::ghostscript_available())                 \
  GTEST_SKIP() << "Ghostscript is missing: install the Debian package ghostscript"

// Whether the tests' independent readers are on the machine.
#include "support/test_readers.hpp"

#include <string>
#include <vector>

#include "support/run_solver.hpp"

namespace braxo::testing_support {
namespace {

// Judges each reader by running a trivial command through it: exit status 0 means present. The
// answers sit in function-local statics, so each probe runs at most once per process.
bool runs(const std::string& program, const std::vector<std::string>& arguments) {
  return run_program(program, arguments, ".", 30).exit_status == 0;
}

}  // namespace

bool python_available() {
  static const bool available = runs("/usr/bin/python3", {"-c", "import struct"});
  return available;
}

bool pillow_available() {
  // Without Python the && stops early and no second process is started.
  static const bool available =
      python_available() && runs("/usr/bin/python3", {"-c", "import PIL.Image"});
  return available;
}

bool ghostscript_available() {
  static const bool available = runs("/usr/bin/gs", {"-q", "-dNODISPLAY", "-dBATCH", "-c", "quit"});
  return available;
}

}  // namespace braxo::testing_support

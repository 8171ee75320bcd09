// Fuzz target: the settings files read at start-up (CONFGZZ): PREFIX, CONFIG and the reference
// file brxcon. This source makes three targets; FUZZED_FILE names the file the input stands for
// (prefix_fuzz, config_fuzz, brxcon_fuzz), and the other two are the installation's.
// Seeds: share/braxo/<the file>.
#include "control/env/settings_files.hpp"
#include "fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace braxo;
  fuzz::fresh_state();
  for (const char* name : {"prefix", "config", "brxcon"}) {
    if (std::string_view(name) == FUZZED_FILE) {
      fuzz::write_input(name, data, size);
    } else {
      const std::string text = fuzz::installation_text(name);
      fuzz::write_input(name, reinterpret_cast<const uint8_t*>(text.data()), text.size());
    }
  }
  fuzz::run([] { CONFGZZ(BRAXO_PROGRAM); });
  return 0;
}

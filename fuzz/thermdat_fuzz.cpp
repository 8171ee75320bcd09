// Fuzz target: THERMDAT, the deposition module's thermodynamic database (GETTHD): the element
// composition, molecular weight and fits of each species, keyed by its name (cvd_databases.hpp).
// Seeds: examples/*/THERMDAT.
#include "cvd_databases.hpp"
#include "fuzz_support.hpp"
#include "models/cvd/deposition_databases.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace braxo;
  fuzz::fresh_state();
  fuzz::write_input("THERMDAT", data, size);
  const int32_t n = fuzz::name_database_species(fuzz::input_text(data, size));
  cvd::L0MOLW = 1000;  // the store of the molecular weights
  fuzz::run([n] { cvd::GETTHD("THERMDAT", cvd::SPNAME, n, cvd::module_thermo_outputs(n)); });
  return 0;
}

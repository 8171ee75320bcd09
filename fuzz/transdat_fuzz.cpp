// Fuzz target: TRANSDAT, the deposition module's transport database (GETTRD), keyed by the
// species name (cvd_databases.hpp).
// Seeds: examples/*/TRANSDAT.
#include "cvd_databases.hpp"
#include "fuzz_support.hpp"
#include "models/cvd/deposition_databases.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace braxo;
  fuzz::fresh_state();
  fuzz::write_input("TRANSDAT", data, size);
  const int32_t n = fuzz::name_database_species(fuzz::input_text(data, size));
  fuzz::run([n] { cvd::GETTRD("TRANSDAT", cvd::SPNAME, n, cvd::TRPAR); });
  return 0;
}

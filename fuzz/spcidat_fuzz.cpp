// Fuzz target: SPCIDAT, the deposition module's species database (GETSPC), keyed by the species
// number: the first four numbers are looked up.
// Seeds: examples/*/SPCIDAT.
#include "fuzz_support.hpp"
#include "models/cvd/deposition_databases.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace braxo;
  fuzz::fresh_state();
  fuzz::write_input("SPCIDAT", data, size);
  constexpr int32_t n = 4;
  for (int32_t j = 1; j <= n; ++j) cvd::SPNUM[j] = j;
  fuzz::run([] { cvd::GETSPC("SPCIDAT", n, cvd::SPNUM, cvd::SPCODE, cvd::SPNAME); });
  return 0;
}

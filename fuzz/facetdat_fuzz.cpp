// Fuzz target: the facet file of the faceted objects (read_facetdat): sections of the four
// objects numbered 1 to 4 into facet blocks at the top of F, limb and normal stores, in a layout
// whose room ends at two million words.
// Seeds: examples/*/facetdat.
#include "fuzz_support.hpp"
#include "objects/facetdat_reader.hpp"
#include "objects/object_data.hpp"
#include "rundata/run_state.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace braxo;
  fuzz::fresh_state();
  fuzz::write_input("facetdat", data, size);
  clear_object_data();
  NVROBJ = 4;
  L0VRLM = 1000;
  for (int32_t k = 1; k <= NVROBJ; ++k) VRLIMS(k, 1) = static_cast<float>(k);
  NFTOT = 20000;
  NFMAX = 2000000;
  fuzz::run([] { (void)read_facetdat(); });
  return 0;
}

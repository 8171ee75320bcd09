// Fuzz target: the materials file read for one material (GETMAT): the material looked for is the
// first whole number of the input, so that the reader finds its header line and goes on to the
// coefficient lines of its special values.
// Seeds: examples/*/props.
#include <cctype>

#include "fuzz_support.hpp"
#include "props/material_reader.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace braxo;
  fuzz::fresh_state();
  fuzz::write_input("props", data, size);
  int32_t material = 0;
  std::size_t i = 0;
  while (i < size && !std::isdigit(data[i])) ++i;
  for (int digits = 0; i < size && std::isdigit(data[i]) && digits < 6; ++i, ++digits)
    material = 10 * material + (data[i] - '0');
  fuzz::run([material] {
    MaterialEntries entries{};
    MaterialCoefficients coefficients{};
    GETMAT(material, entries, coefficients);
  });
  return 0;
}

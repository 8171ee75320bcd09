// Fuzz target: the fan data file of the electronics-cooling module (FANDAT). The fan type looked
// up is the first line's text, so that the reader finds it and goes on to the point count and the
// pairs of the characteristic.
// Seeds: examples/*/fandata.
#include "apps/fan_data.hpp"
#include "fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace braxo;
  fuzz::fresh_state();
  fuzz::write_input("fandata", data, size);
  std::string type = fuzz::input_text(data, size);
  type = type.substr(0, std::min(type.find('\n'), std::size_t{16}));
  fuzz::run([&] { FANDAT(type, 1); });
  return 0;
}

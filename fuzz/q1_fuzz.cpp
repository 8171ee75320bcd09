// Fuzz target: the readers of the user's input file Q1: the block readers of every kind of
// setting (logical, integer, real, text) and the line reader over a block, as the models use
// them.
// Seeds: examples/*/q1.
#include "fuzz_support.hpp"
#include "rundata/input/q1_readers.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace braxo;
  fuzz::fresh_state();
  fuzz::write_input("q1", data, size);
  fuzz::run([] {
    int32_t ns = 0;
    float nr = 0.0f;
    bool on = false;
    std::string text;
    char fixed[8] = {};
    Q1BLKI("NOXD", "NS", ns);
    Q1BLKR("NOXD", "NR", nr);
    Q1BLKL("NOXD", "NS", on);
    Q1BLKC("CHEM", "SPECIES", text);
    Q1BLKC("CHEM", "SIUNIT", std::span<char>(fixed));
    int32_t status = 0;
    Q1FIND("CHEMBEGIN", status);
    while (status == 0) {
      Q1LINE("CHEMEND", status);
      float value = 0.0f;
      Q1VALR(1, "THERM", value);
    }
  });
  return 0;
}

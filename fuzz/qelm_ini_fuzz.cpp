// Fuzz target: qelm.ini (INIRD): every kind of value (real, integer, switch, text) of the keys
// the program asks for, and the model view's backdrop colour (VRBGCL, VRBGPX).
// Seeds: share/braxo/qelm.ini.
#include "control/env/settings_ini.hpp"
#include "fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace braxo;
  fuzz::fresh_state();
  fuzz::write_input("qelm.ini", data, size);
  fuzz::run([] {
    const struct {
      const char* section;
      const char* key;
    } keys[] = {{"[Monitor]", "Pause"},          {"[Compression]", "Compress"},
                {"[WINDOWS]", "InitWinSizeX"},   {"[WINDOWS]", "Font"},
                {"[Postscript]", "Linewidth"},   {"[FTN386]", "PCX_Background"}};
    for (const auto& k : keys) {
      for (int32_t kind = 1; kind <= 4; ++kind) {
        float r = 0.0f;
        int32_t i = 0;
        bool l = false;
        std::string text(20, ' ');
        INIRD(kind, k.section, k.key, r, i, l, text);
      }
    }
    int32_t red = 0, green = 0, blue = 0, index = 0;
    VRBGCL(red, green, blue);
    VRBGPX(index);
  });
  return 0;
}

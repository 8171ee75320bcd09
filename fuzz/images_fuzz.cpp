// Fuzz target: the readers of the image files a user draws into the window (GIF, BMP and PCX).
// The input is handed to all three as the same file; each checks its own signature, so a seed of
// one format reaches past the others' refusal only in its own reader.
// Seeds: fuzz/seeds/images (small pictures written by Python's imaging library).
#include "fuzz_support.hpp"
#include "window/display/bmp_files.hpp"
#include "window/display/gif_files.hpp"
#include "window/display/pcx_files.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace braxo;
  fuzz::fresh_state();
  fuzz::write_input("picture", data, size);
  fuzz::run([] {
    (void)ReadGifFile("picture");
    (void)ReadBmpFile("picture");
    (void)LoadPcxFile("picture");
  });
  return 0;
}

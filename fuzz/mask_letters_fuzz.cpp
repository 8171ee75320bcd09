// Fuzz target: the mask-definition file of the letter masks (LETMSK): the picture of the letter
// that follows the input's first "@", then of "A" and of "Z", each read afresh from the file.
// Seeds: fuzz/seeds/mask_letters.
#include <cstring>

#include "fuzz_support.hpp"
#include "models/builtin/mask_patches.hpp"
#include "rundata/run_state.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace braxo;
  fuzz::fresh_state();
  fuzz::write_input("maskdef", data, size);
  const void* at = std::memchr(data, '@', size);
  const std::size_t after = at ? static_cast<std::size_t>(static_cast<const uint8_t*>(at) - data) + 1 : size;
  const char letter = after < size ? static_cast<char>(data[after]) : 'B';
  letter_masks = LetterMasks{};
  NFTOT = 20000;
  NFMAX = 2000000;  // room for the largest picture
  fuzz::run([letter] {
    for (const char l : {letter, 'A', 'Z'})
      LETMSK(letter_masks.letters, l, letter_masks.pointers, MASK_LETTERS);
  });
  return 0;
}

// Fuzz target: the materials file as the run reads it: the property-key table (RDPKEY: the
// SOLPRP, PORPRP and VACPRP lines), the materials table of a run that names materials 0, 1, 199
// and the first whole number of the input (REDPRP over the file, then the check that every
// entry was filled), and one material read on its own (GETMAT), whose header line and the
// coefficient lines of its special values the input can then hold.
// Seeds: examples/*/props.
#include <cctype>
#include <vector>

#include "fuzz_support.hpp"
#include "props/material_reader.hpp"
#include "rundata/blocks.hpp"
#include "rundata/input/materials_table.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"

namespace {

// The run's table with an unfilled entry per material, as the set-up lays it out.
void lay_out_table(const std::vector<int32_t>& materials) {
  using namespace braxo;
  NMATST = static_cast<int32_t>(materials.size());
  for (int32_t k = 0; k < NMATST; ++k) {
    const int64_t e = int64_t{NFTOT} + int64_t{MATERIAL_ENTRY_WORDS} * k + 1;
    F[e] = static_cast<float>(materials[static_cast<std::size_t>(k)]);
    for (int32_t w = 2; w <= MATERIAL_ENTRY_WORDS; ++w)
      set_word_int(e + w - 1, static_cast<int32_t>(UNFILLED_WORD));
  }
  allocate_words(NFPRPS, MATERIAL_ENTRY_WORDS * NMATST);
  IMAT1 = NFPRPS + 1;
  IMAT2 = NFPRPS + MATERIAL_ENTRY_WORDS * NMATST - 7;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace braxo;
  fuzz::fresh_state();
  fuzz::write_input("props", data, size);
  int32_t material = 0;
  std::size_t i = 0;
  while (i < size && !std::isdigit(data[i])) ++i;
  for (int digits = 0; i < size && std::isdigit(data[i]) && digits < 6; ++i, ++digits)
    material = 10 * material + (data[i] - '0');
  fuzz::run([] { RDPKEY(); });
  NFTOT = 20000;
  NFMAX = 2000000;
  std::vector<int32_t> materials = {0, 1, 199};
  if (material > 1 && material != 199) materials.push_back(material);
  fuzz::run([&materials] {
    lay_out_table(materials);
    REDPRP("PROPS", true);
    check_material_entries();
  });
  fuzz::run([material] {
    MaterialEntries entries{};
    MaterialCoefficients coefficients{};
    GETMAT(material, entries, coefficients);
  });
  return 0;
}

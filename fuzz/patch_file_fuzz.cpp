// Fuzz target: the patch source file (RDPFIL) that a patch named *PFILE... reads its
// coefficients or values from: the block of a variable found by its INDVAR line, the CO or VAL
// line, then the values of the patch's cells. The first byte chooses the variable (1 to 4) and
// the kind of values (coefficients, values, or the line after INDVAR); the rest is the file.
// Seeds: fuzz/seeds/patch_file.
#include "assembly/patch_source_entry.hpp"
#include "assembly/patch_source_services.hpp"
#include "fuzz_support.hpp"
#include "rundata/blocks.hpp"
#include "rundata/run_state.hpp"

namespace {
constexpr int32_t kTarget = 20000;  // the slab the values go to
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace braxo;
  if (size < 1) return 0;
  fuzz::fresh_state();
  fuzz::write_input("PFILE", data + 1, size - 1);
  NX = NXST = 4;
  NY = NYST = 3;
  NXNY = NXNYST = 12;
  source_entry.name = "*PFILE";
  const int32_t variable = 1 + data[0] % 4;
  const int32_t mode = 1 + (data[0] / 4) % 3;
  fuzz::run([variable, mode] { RDPFIL(variable, mode, kTarget, 1, 4, 1, 3, 1, 1, 1); });
  return 0;
}

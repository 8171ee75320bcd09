// Fuzz target: the VF-DATA initial-field file (VFDATA) of variable U1 on a 9 x 5 x 4 grid: its
// header checked against the run, its table of values, the key lines of the slabs before the one
// read passed over and that slab's keys. The first byte chooses the slab (1 to 4), the rest is
// the file.
// Seeds: fuzz/seeds/vf_data.
#include "fuzz_support.hpp"
#include "rundata/blocks.hpp"
#include "rundata/fieldfile/initial_field_file.hpp"
#include "rundata/file_references.hpp"
#include "rundata/run_state.hpp"

namespace {
constexpr int32_t kReference = 9;
constexpr int32_t kUnit = 47;
constexpr int32_t kSlab = 15000;  // the variable's slab store
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace braxo;
  if (size < 1) return 0;
  fuzz::fresh_state();
  fuzz::write_input("vfu1", data + 1, size - 1);
  NX = 9;
  NY = 5;
  NZ = 4;
  NXNY = 45;
  NPHI = 3;
  NAME[3] = "U1";
  MVAR = kSlab;
  IZ = 1 + data[0] % 4;
  FREFTB[kReference] = {.name = "configured-name", .LU = kUnit, .IOPEN = 2, .ICLOSE = 1};
  fuzz::run([] {
    bool fail = false;
    VFDATA(3, kReference, fail);
  });
  return 0;
}

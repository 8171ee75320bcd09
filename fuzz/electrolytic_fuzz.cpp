// Fuzz target: the electrolytic-cell module's row files (the cathode currents, read as the other
// row files are: NY records of NX values, the north row first), from a file of its own or from
// the run's Q1 after the marker line "  *JZC". The first byte chooses the source and the grid's
// NX and NY (1 to 35 each, the module's limit), the rest is the file.
// Seeds: fuzz/seeds/electrolytic.
#include "apps/electrolytic_cell.hpp"
#include "fuzz_support.hpp"
#include "rundata/blocks.hpp"
#include "rundata/file_references.hpp"
#include "rundata/run_state.hpp"

namespace {
constexpr float kUnit = 12.7f;  // RG(9): the file's unit, 12
constexpr int32_t kQ1Reference = 58;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace braxo;
  if (size < 2) return 0;
  fuzz::fresh_state();
  reset_electrolytic_cell();
  const bool in_q1 = (data[0] & 1) != 0;
  fuzz::write_input(in_q1 ? "q1" : "jzc1", data + 2, size - 2);
  NX = 1 + (data[0] >> 1) % NXM;
  NY = 1 + data[1] % NYM;
  NZ = 3;
  FREFTB[kQ1Reference] = {.name = "q1", .LU = kQ1Reference, .IOPEN = 2, .ICLOSE = 1};
  RG[9] = kUnit;
  CG[2] = in_q1 ? "q1" : "jzc1";
  fuzz::run([] { electrolytic::read_cathode_currents(); });
  reset_electrolytic_cell();
  return 0;
}

// Fuzz target: the NOx model's mechanism and thermodynamic data file (GXCRK0): elements, species
// fits, reactions or the reactant stream, into the model's state block.
// Seeds: examples/nox_zeldovich/ch4dat.
#include "fuzz_support.hpp"
#include "models/chemistry/nox/equilibrium_block.hpp"
#include "models/chemistry/nox/mechanism_file.hpp"
#include "rundata/run_state.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace braxo;
  constexpr int32_t unit = 29;  // the unit of the NOx data file's reference
  fuzz::fresh_state();
  fuzz::write_input("ch4dat", data, size);
  CRKBLK = CrkBlock{};
  fuzz::run([] {
    if (recio::open_unit(unit, {.file = "ch4dat", .status = recio::FileStatus::Old}) != recio::IO_OK)
      return;
    GXCRK0(unit, LUPRT);
  });
  return 0;
}

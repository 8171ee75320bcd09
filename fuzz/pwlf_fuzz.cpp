// Fuzz target: the PWLF( tables of the formula language, read from a text file of (x, y) pairs
// on the unit that the compiler opened for it, then interpolated at points below, inside and
// beyond the table.
// Seeds: fuzz/seeds/pwlf.
#include "formula/pwlf_tables.hpp"
#include "formula/statement_words.hpp"
#include "fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace braxo;
  constexpr int32_t unit = 80;  // the first unit the compiler gives a table
  fuzz::fresh_state();
  fuzz::write_input("table", data, size);
  held_pwlf_unit = 0;  // a run starts without tables
  fuzz::run([] {
    if (recio::open_unit(unit, {.file = "table", .status = recio::FileStatus::Old}) != recio::IO_OK)
      return;
    for (const float v : {-1.0e30f, -1.0f, 0.0f, 0.5f, 1.0f, 2.5f, 1.0e4f, 1.0e30f}) (void)PWLFDT(unit, v);
  });
  return 0;
}

// Fuzz target: the run-data file BRXDAT (RDDF10). A run's settings are read as the run loop reads
// them (mode 1); a run that is not skipped then has its patch and COVAL area (mode 2) and its
// grid fractions (mode 3) read where the storage layout would put them, for counts that the
// layout's room of a million words would take.
// Seeds: examples/*/brxdat.
#include "fuzz_support.hpp"
#include "rundata/blocks.hpp"
#include "rundata/file_references.hpp"
#include "rundata/input/run_data_reader.hpp"
#include "rundata/run_state.hpp"

namespace {
constexpr int32_t kRunDataReference = 10;
constexpr int32_t kRoom = 1000000;
constexpr int32_t kFirst = 20000;  // where the layout's reads start
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace braxo;
  fuzz::fresh_state();
  fuzz::write_input("brxdat", data, size);
  fuzz::run([] {
    const int32_t unit = FREFTB[kRunDataReference].LU;
    if (recio::open_unit(unit, {.file = "brxdat", .status = recio::FileStatus::Old}) != recio::IO_OK)
      return;
    restart_run_data_file();
    RDDF10(1, 0, 0);
    if (LSWEEP == -999) return;
    int32_t next = kFirst;
    if (NPATCV < 0 || NPATCV > kRoom) return;
    RDDF10(2, next + 1, next + NPATCV);
    next += NPATCV;
    for (const int32_t count : {NXFR1, NYFR1, NZFR1, NTFR1}) {
      if (LSWEEP == -999 || count < 0 || count > kRoom) return;
      RDDF10(3, next + 1, next + count);
      next += count;
    }
  });
  return 0;
}

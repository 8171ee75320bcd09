// Fuzz target: the run-data file BRXDAT as a run takes it in. Its settings are read as the run
// loop reads them (RDDF10 mode 1); a run that is not skipped then goes through the set-up's
// checks of its settings (START1: among them the property settings) and its storage layout
// (INDX), which reads the patch and COVAL area and checks its extents and COVAL pointers, reads
// and checks the grid fractions and the x-cyclic offsets; last come the named-data entries that
// nothing read. The layout's room ends at two million words, so that a grid that needs more is
// counted and reported rather than filled, and grids of more than a million cells are passed
// over unread.
// Seeds: examples/*/brxdat, and fuzz/seeds/brxdat: the plane channel made x-cyclic, with a
// proper offset and a refused one.
#include <algorithm>
#include <cstdint>

#include "control/solution_startup.hpp"
#include "finegrid/domain_tables.hpp"
#include "fuzz_support.hpp"
#include "rundata/blocks.hpp"
#include "rundata/file_references.hpp"
#include "rundata/input/run_data_reader.hpp"
#include "rundata/layout/storage_layout.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "util/access/named_data.hpp"

namespace {
constexpr int32_t kRunDataReference = 10;
constexpr int32_t kRoom = 2000000;
constexpr int64_t kMostCells = 1000000;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace braxo;
  fuzz::fresh_state();
  fuzz::write_input("brxdat", data, size);
  bool read = false;
  fuzz::run([&read] {
    const int32_t unit = FREFTB[kRunDataReference].LU;
    if (recio::open_unit(unit, {.file = "brxdat", .status = recio::FileStatus::Old}) != recio::IO_OK)
      return;
    restart_run_data_file();
    RDDF10(1, 0, 0);
    if (LSWEEP == -999) return;
    read = true;
    if (NX < 1 || NY < 1 || NZ < 1 || int64_t{NX} * NY * NZ > kMostCells) return;
    IDAT[8] = unit;
    IMAIN = 1;
    NFMAX = std::min(in_core_limit(NFMAX, NX, NY, NZ), kRoom);
    std::fill(&F[1], &F[kRoom + 1], 0.0f);
    fill_guard_words();
    force_problem_class();
    START1(1, IMAIN);
    DOMINI();
    INDX();
  });
  if (read) fuzz::run([] { report_unread_named_data(); });
  return 0;
}

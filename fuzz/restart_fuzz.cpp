// Fuzz target: the restart reader (READFL) on the field file of a one-dimensional conduction run
// of 20 slabs and 14 variables: the header, every slab of every variable the file says it holds,
// then the tail of made storage. The input is read both as the text file PHI and as the
// direct-access file PHIDA (records of LENREC words).
// Seeds: fuzz/seeds/restart (PHI and PHIDA of examples/conduction).
#include "fuzz_support.hpp"
#include "rundata/blocks.hpp"
#include "rundata/fieldfile/restart_reader.hpp"
#include "rundata/layout/layout_state.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"

namespace {

constexpr int32_t kText = 20, kDirect = 21;  // the units of the two restart references
constexpr int32_t kSlabs = 20000;             // where the slabs are read, one after another

// The run that the seeds' files were written by, laid out as far as the reader looks.
void conduction_run() {
  using namespace braxo;
  NX = NY = 1;
  NZ = 20;
  NXNY = NXNYST = 1;
  NPHI = 14;
  NUMBLK = 0;
  LENREC = 100;
  NFTOT = 30000;
  NFMAX = 1000000;
  NFMAK1 = NFMAK2 = 10000;
}

void read_whole_file(int32_t unit) {
  using namespace braxo;
  READFL(0, -1, 0, unit);
  int32_t l0 = kSlabs;
  for (int32_t m = 1; m <= NPHI; ++m) {
    if (!DMPIN[m]) continue;
    for (int32_t iz = 1; iz <= NZ; ++iz, l0 += NXNY) READFL(l0, m, iz, unit);
  }
  READFL(NFMAK1, 0, 0, unit);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace braxo;
  fuzz::fresh_state();
  fuzz::write_input("phi", data, size);
  fuzz::write_input("phida", data, size);
  conduction_run();
  fuzz::run([] {
    if (recio::open_unit(kText, {.file = "phi", .status = recio::FileStatus::Old}) == recio::IO_OK)
      read_whole_file(-kText);
  });
  fuzz::fresh_state();
  conduction_run();
  fuzz::run([] {
    const recio::OpenOptions direct = {.file = "phida",
                                       .status = recio::FileStatus::Old,
                                       .form = recio::FileForm::Unformatted,
                                       .access = recio::FileAccess::Direct,
                                       .recl = 4 * LENREC};
    if (recio::open_unit(kDirect, direct) == recio::IO_OK) read_whole_file(kDirect);
  });
  return 0;
}
